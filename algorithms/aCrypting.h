#pragma once

#include <string>

namespace velomark {

// Base64 decoding and encoding and a symmetric XOR cipher with a text key,
// timed by the crypt tests. Texts are 8-bit codes; the class keeps no state.
class aCrypting {
public:
    // Decodes one unbroken Base64 line. Each group of four characters yields
    // three bytes, or fewer when it carries padding; decoding goes on after a
    // padded group. Characters outside the alphabet are not skipped: they take
    // part in the arithmetic. Errors: longer than 32,767 characters (6), a code
    // of 234 or above (9), a group that starts with "=" or a non-alphabet
    // character (6), a length that is not a multiple of 4 (5).
    std::string DecodeBase64(const std::string& strValue) const;
    // Standard Base64 with "=" padding and no line breaks. Inputs longer than
    // 32,767 characters raise error 6.
    std::string EncodeBase64(const std::string& strValue) const;
    // Enciphers and deciphers alike (applying it twice restores the text).
    // An empty key with a non-empty text raises error 5.
    std::string DeEnCryptXOR(const std::string& strValue, const std::string& bytKey) const;
};

} // namespace velomark
