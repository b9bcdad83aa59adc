// Deciphers arbitrary bytes with an arbitrary key, then checks that the
// bytes' tail survives an encipher/decipher round trip.
// Input: first byte = key length n, the next n bytes the key, the rest data.
#include "algorithms/aMD5.h"
#include "runtime/RandomGenerator.h"
#include "runtime/RuntimeError.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool allowed(const velomark::RuntimeError& e)
{
    switch (e.number()) {
    case velomark::aMD5::kErrKeyMissing:
    case velomark::aMD5::kErrKeyUnusable:
    case velomark::err::Overflow: return true;
    default: return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t keyLength = std::min<std::size_t>(data[0], size - 1);
    const std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
    const std::string body(reinterpret_cast<const char*>(data + 1 + keyLength), size - 1 - keyLength);

    // The generator's state must not matter: every call starts from another.
    velomark::aMD5 cipher;
    try {
        velomark::processRandom().setState(0x5A5A5A);
        const std::string plain = cipher.Decrypt(body, key);
        if (plain.size() > body.size() * 8)
            std::abort();
        // What came out enciphers back to the bits it was read from.
        velomark::processRandom().setState(0xA5A5A5);
        const std::string again = cipher.Encrypt(plain, key);
        if (again.size() > body.size()
            || (!again.empty() && body.compare(0, again.size() - 1, again, 0, again.size() - 1) != 0))
            std::abort();

        const std::string encrypted = cipher.Encrypt(body, key);
        velomark::processRandom().setState(0x123456);
        if (cipher.Decrypt(encrypted, key) != body)
            std::abort();
        if (cipher.MinCodeLength() < 1 || cipher.MaxCodeLength() < 8 || cipher.MinCodeLength() > 8)
            std::abort();
    } catch (const velomark::RuntimeError& e) {
        if (!allowed(e))
            std::abort();
    }
    return 0;
}
