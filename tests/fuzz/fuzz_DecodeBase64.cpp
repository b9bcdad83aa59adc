// Arbitrary text into DecodeBase64: it either decodes exactly as a plain
// group-by-group decoder does, or fails with that decoder's error, and only
// with error 5, 6 or 9. The same bytes as plain text must survive an
// EncodeBase64/DecodeBase64 round trip while the encoding fits the limit.
#include "algorithms/aCrypting.h"
#include "runtime/RuntimeError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Straight from the rules, one character at a time: returns the error
// number, or 0 with the decoded text in out.
int referenceDecode(const std::string& in, std::string& out)
{
    if (in.size() > 32767)
        return 6;
    unsigned table[234];
    for (unsigned& v : table)
        v = 255;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned>(i);
    table[static_cast<unsigned char>('=')] = 64;
    out.clear();
    for (std::size_t p = 0; p < in.size(); p += 4) {
        unsigned s[4];
        for (int i = 0; i < 4; ++i) {
            if (p + i >= in.size())
                return 5;
            const unsigned code = static_cast<unsigned char>(in[p + i]);
            if (code > 233)
                return 9;
            s[i] = table[code];
        }
        const unsigned b0 = s[0] * 4 | ((s[1] / 16) & 3);
        const unsigned b1 = ((s[1] & 15) * 16) | ((s[2] / 4) & 15);
        const unsigned b2 = ((s[2] & 3) * 64) | s[3];
        if (b0 > 255 || b1 > 255 || b2 > 255)
            return 6;
        out += static_cast<char>(b0);
        if (s[2] == 64)
            continue;
        out += static_cast<char>(b1);
        if (s[3] == 64)
            continue;
        out += static_cast<char>(b2);
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const velomark::aCrypting crypting;

    std::string expected;
    const int expectedError = referenceDecode(text, expected);
    try {
        const std::string decoded = crypting.DecodeBase64(text);
        if (expectedError != 0 || decoded != expected)
            std::abort();
    } catch (const velomark::RuntimeError& e) {
        const int n = e.number();
        if (n != 5 && n != 6 && n != 9)
            std::abort();
        if (n != expectedError)
            std::abort();
    }

    // Encoding never fails within the limit, and decodes back while the
    // encoding itself is within the limit.
    try {
        const std::string encoded = crypting.EncodeBase64(text);
        if (encoded.size() != (size + 2) / 3 * 4)
            std::abort();
        for (const char c : encoded)
            if (kAlphabet.find(c) == std::string::npos && c != '=')
                std::abort();
        if (encoded.size() <= 32767 && crypting.DecodeBase64(encoded) != text)
            std::abort();
    } catch (const velomark::RuntimeError&) {
        std::abort();
    }
    return 0;
}
