#include "algorithms/aRC4.h"

#include "runtime/RuntimeError.h"

#include <bit>
#include <cstring>

namespace velomark {

namespace {

// Longest key the cipher accepts; its length is kept in a 16-bit integer.
constexpr std::size_t kMaxKeyLength = 32767;

} // namespace

void aRC4::setKey(const std::string& key)
{
    // Sums modulo 256 are plain 8-bit wrap-around arithmetic: the same values
    // an addition table would hold, without its 64 KiB first-call cost.
    for (int n = 0; n < 256; ++n)
        s_[n] = static_cast<std::uint8_t>(n);
    if (key.size() > kMaxKeyLength)
        RuntimeError::raise(err::Overflow);

    // Key characters past the 256th never reach the schedule.
    std::array<std::uint8_t, 256> expanded;
    const std::size_t length = key.size();
    for (std::size_t n = 0, p = 0; n < 256; ++n) {
        expanded[n] = static_cast<std::uint8_t>(key[p]);
        if (++p == length)
            p = 0;
    }

    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t si = s_[i];
        j = static_cast<std::uint8_t>(j + si + expanded[i]);
        s_[i] = s_[j];
        s_[j] = si;
    }
    i_ = 0;
    j_ = 0;
}

void aRC4::RC4(std::vector<std::uint8_t>& ByteArray, const std::string& PASSWORD)
{
    if (!PASSWORD.empty())
        setKey(PASSWORD);

    // Work on locals so the compiler keeps the indexes in registers.
    std::uint8_t* const s = s_.data();
    unsigned i = i_;
    unsigned j = j_;
    std::uint8_t* data = ByteArray.data();
    std::size_t remaining = ByteArray.size();

    auto next = [&]() -> std::uint8_t {
        i = (i + 1) & 0xFFu;
        const std::uint8_t si = s[i];
        j = (j + si) & 0xFFu;
        const std::uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        return s[(si + sj) & 0xFFu];
    };

    // Eight keystream bytes are gathered and applied as one 64-bit word.
    while (remaining >= 8) {
        std::uint64_t word;
        std::memcpy(&word, data, 8);
        std::uint64_t stream = 0;
        for (int k = 0; k < 8; ++k)
            stream |= static_cast<std::uint64_t>(next()) << (8 * k);
        if constexpr (std::endian::native == std::endian::big)
            stream = __builtin_bswap64(stream);
        word ^= stream;
        std::memcpy(data, &word, 8);
        data += 8;
        remaining -= 8;
    }
    while (remaining > 0) {
        *data++ ^= next();
        --remaining;
    }

    i_ = static_cast<std::uint8_t>(i);
    j_ = static_cast<std::uint8_t>(j);
}

} // namespace velomark
