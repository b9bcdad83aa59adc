#pragma once

#include <string>

namespace velomark {

class CryptoProvider;

// Enciphers and deciphers texts with a password through the CryptoAPI: the
// password's MD5 hash becomes the Base provider's RC4 session key. Every call
// starts the stream anew, so the same text and password always give the same
// cipher text, of the text's length, and enciphering twice restores the text.
// Texts are 8-bit codes, one byte per character; cipher texts hold any code.
//
// Errors: number 0x80040000, no source, one description per failing step.
class aCryptAPI {
public:
    // Through the program's CryptoAPI.
    aCryptAPI();
    // Through the given provider, which must outlive the object.
    explicit aCryptAPI(CryptoProvider& provider);

    // The cipher text of strText. A non-empty strPassword is stored and used;
    // an empty one uses the stored password (initially empty). An empty
    // strText returns "" and touches nothing, the password included.
    std::string EncryptString(const std::string& strText, const std::string& strPassword = {});
    // The plain text of the cipher text strText; the password as above.
    std::string DecryptString(const std::string& strText, const std::string& strPassword = {});

private:
    std::string crypt(const std::string& strText, bool encrypt) const;

    CryptoProvider* provider_;
    std::string password_;
};

} // namespace velomark
