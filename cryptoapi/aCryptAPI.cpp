/*
 * Enciphers or deciphers a text with the stored password by taking a provider through a fixed
 * chain: acquire the container, create an MD5 hash, hash the password, derive an RC4 key, then
 * encrypt or decrypt in place. The two public methods only update the password and call crypt().
 * Handles releases whatever the chain has opened so far, however the call ends, and each failing
 * step raises its own description.
 */
#include "cryptoapi/aCryptAPI.h"

#include "cryptoapi/CryptoApiProvider.h"
#include "runtime/RuntimeError.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace velomark {

namespace {

// The container and provider names passed to both acquire attempts below.
constexpr const char* kContainer = "Qyylrcevp";
constexpr const char* kProvider = "Microsoft Base Cryptographic Provider v1.0";

constexpr const char* kErrAcquire = "Error during CryptAcquireContext for a new key container.\r\n"
                                    "A container with this name probably already exists.";
constexpr const char* kErrCreateHash = "Could not create a Hash Object (CryptCreateHash API)";
constexpr const char* kErrHashData = "Could not calculate a Hash Value (CryptHashData API)";
constexpr const char* kErrDeriveKey = "Could not create a session key (CryptDeriveKey API)";
constexpr const char* kErrEncrypt = "Error during CryptEncrypt.";
constexpr const char* kErrDecrypt = "Error during CryptDecrypt.";

// Every step's failure raises the same number with an empty source, so callers can tell the steps
// apart only by the description.
[[noreturn]] void raise(const char* description)
{
    throw RuntimeError(err::ObjectErrorBase, "", description);
}

// The handles of one call, released in the order key, hash, context however
// the call ends, so a failing step leaves nothing open behind it.
struct Handles {
    // The fields start at 0, meaning not acquired; the destructor skips those, so a chain that
    // fails at step two releases only the context.
    explicit Handles(CryptoProvider& p) : provider(p) { }
    ~Handles()
    {
        if (key != 0)
            provider.CryptDestroyKey(key);
        if (hash != 0)
            provider.CryptDestroyHash(hash);
        if (context != 0)
            provider.CryptReleaseContext(context, 0);
    }
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;

    CryptoProvider& provider;
    HCRYPTPROV context = 0;
    HCRYPTHASH hash = 0;
    HCRYPTKEY key = 0;
};

// For example, 4294967295 bytes fit and 4294967296 do not.
bool fitsLength(std::size_t size)
{
    return size <= std::numeric_limits<std::uint32_t>::max();
}

} // namespace

aCryptAPI::aCryptAPI() : aCryptAPI(CryptoApiProvider::instance())
{
}

aCryptAPI::aCryptAPI(CryptoProvider& provider) : provider_(&provider)
{
}

std::string aCryptAPI::EncryptString(const std::string& strText, const std::string& strPassword)
{
    // Returning before the password is stored means an empty text passed with a new password
    // leaves the old password in place.
    if (strText.empty())
        return {};
    if (!strPassword.empty())
        password_ = strPassword;
    return crypt(strText, true);
}

std::string aCryptAPI::DecryptString(const std::string& strText, const std::string& strPassword)
{
    if (strText.empty())
        return {};
    if (!strPassword.empty())
        password_ = strPassword;
    return crypt(strText, false);
}

std::string aCryptAPI::crypt(const std::string& strText, bool encrypt) const
{
    // The platform counts bytes in 32 bits; a longer text would be cut short.
    if (!fitsLength(strText.size()) || !fitsLength(password_.size()))
        RuntimeError::raise(err::Overflow);

    CryptoProvider& p = *provider_;
    Handles h(p);

    // The first call on a machine creates the container; later ones open it.
    HCRYPTPROV context = 0;
    // CRYPT_NEWKEYSET fails when the container already exists. The code then opens it with flags 0
    // and raises only when both attempts fail.
    if (!p.CryptAcquireContextA(&context, kContainer, kProvider, PROV_RSA_FULL, CRYPT_NEWKEYSET)) {
        // The second attempt starts from 0, as the first did.
        context = 0;
        if (!p.CryptAcquireContextA(&context, kContainer, kProvider, PROV_RSA_FULL, 0))
            raise(kErrAcquire);
    }
    // Each handle is given to Handles only after its call succeeded, so the destructor never
    // releases a value from a failed call.
    h.context = context;

    HCRYPTHASH hash = 0;
    if (!p.CryptCreateHash(h.context, CALG_MD5, 0, 0, &hash))
        raise(kErrCreateHash);
    h.hash = hash;

    // The length check above keeps this cast exact. An empty password hashes zero bytes.
    if (!p.CryptHashData(h.hash, reinterpret_cast<const std::uint8_t*>(password_.data()),
                         static_cast<std::uint32_t>(password_.size()), 0))
        raise(kErrHashData);

    HCRYPTKEY key = 0;
    if (!p.CryptDeriveKey(h.context, CALG_RC4, h.hash, 0, &key))
        raise(kErrDeriveKey);
    h.key = key;

    std::vector<std::uint8_t> bytes(strText.begin(), strText.end());
    const auto size = static_cast<std::uint32_t>(bytes.size());
    std::uint32_t length = size;
    if (encrypt) {
        // No hash, a final flag of 1 and a buffer capacity of size; length goes in as the byte
        // count and comes back as the count produced.
        if (!p.CryptEncrypt(h.key, 0, 1, 0, bytes.data(), &length, size))
            raise(kErrEncrypt);
    } else {
        if (!p.CryptDecrypt(h.key, 0, 1, 0, bytes.data(), &length))
            raise(kErrDecrypt);
    }
    // A stream cipher gives back as many bytes as it took; never read past them.
    return std::string(bytes.begin(), bytes.begin() + std::min(length, size));
}

} // namespace velomark
