#include "algorithms/aConverting.h"

#include "runtime/Conversions.h"
#include "runtime/RandomGenerator.h"
#include "runtime/RuntimeError.h"

#include <array>
#include <bit>
#include <cstring>

namespace velomark {

namespace {

// The two binary-digit conversions keep lengths and positions in 16-bit
// signed counters.
constexpr std::size_t kMaxBinaryLength = 32767;
// Binary_To_ASCII steps its position by 8: from a last group starting at
// 32,761 the next step would pass 32,767, so such inputs overflow as well.
constexpr std::size_t kMaxBinaryDigitsLength = 32760;

// ASCII to EBCDIC, indexed by the ASCII code; a permutation of 0 to 255.
constexpr std::array<std::uint8_t, 256> kAsciiToEbcdic = {
    0x00, 0x01, 0x02, 0x03, 0x37, 0x2D, 0x2E, 0x2F, 0x16, 0x05, 0x25, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12,
    0x13, 0x3C, 0x3D, 0x32, 0x26, 0x18, 0x19, 0x3F, 0x27, 0x1C, 0x1D, 0x1E, 0x1F, 0x40, 0x4F, 0x7F, 0x7B, 0x5B, 0x6C,
    0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B, 0x60, 0x4B, 0x61, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
    0xF9, 0x7A, 0x5E, 0x4C, 0x7E, 0x6E, 0x6F, 0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1, 0xD2,
    0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0x4A, 0xE0, 0x5A, 0x5F,
    0x6D, 0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98,
    0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xC0, 0x6A, 0xD0, 0xA1, 0x07, 0x20, 0x21, 0x22, 0x23, 0x24,
    0x15, 0x06, 0x17, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x09, 0x0A, 0x1B, 0x30, 0x31, 0x1A, 0x33, 0x34, 0x35, 0x36, 0x08,
    0x38, 0x39, 0x3A, 0x3B, 0x04, 0x14, 0x3E, 0xE1, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x51, 0x52,
    0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x70, 0x71, 0x72, 0x73,
    0x74, 0x75, 0x76, 0x77, 0x78, 0x80, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB,
    0xBC, 0xBD, 0xBE, 0xBF, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xEA, 0xEB, 0xEC,
    0xED, 0xEE, 0xEF, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

constexpr std::array<std::uint8_t, 256> invert(const std::array<std::uint8_t, 256>& table)
{
    std::array<std::uint8_t, 256> inverse{};
    for (std::size_t code = 0; code < 256; ++code)
        inverse[table[code]] = static_cast<std::uint8_t>(code);
    return inverse;
}

constexpr bool isPermutation(const std::array<std::uint8_t, 256>& table)
{
    std::array<bool, 256> seen{};
    for (const std::uint8_t code : table) {
        if (seen[code])
            return false;
        seen[code] = true;
    }
    return true;
}

static_assert(isPermutation(kAsciiToEbcdic), "the EBCDIC translation must be reversible");

constexpr std::array<std::uint8_t, 256> kEbcdicToAscii = invert(kAsciiToEbcdic);

// The eight digits of every code, most significant first.
constexpr std::array<std::array<char, 8>, 256> makeDigitTable()
{
    std::array<std::array<char, 8>, 256> digits{};
    for (std::size_t code = 0; code < 256; ++code)
        for (std::size_t bit = 0; bit < 8; ++bit)
            digits[code][bit] = (code >> (7 - bit)) & 1 ? '1' : '0';
    return digits;
}

constexpr std::array<std::array<char, 8>, 256> kDigits = makeDigitTable();

// The value of eight digit characters read from memory in order, the first
// being worth 128. Only an exact "1" counts; any other character is a "0".
unsigned onesOfGroup(std::uint64_t chars)
{
    constexpr std::uint64_t kOnes = 0x3131313131313131ull;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    // Bytes equal to "1" become zero; then each byte's top bit tells whether
    // it is non-zero, without carries between bytes.
    const std::uint64_t diff = chars ^ kOnes;
    const std::uint64_t nonZero = ((diff & kLow7) + kLow7) | diff;
    const std::uint64_t isOne = (~nonZero >> 7) & 0x0101010101010101ull;
    // Gathers byte i's bit to bit 63 - i of the product.
    static_assert(std::endian::native == std::endian::little, "the digits are read as a little-endian word");
    return static_cast<unsigned>((isOne * 0x8040201008040201ull) >> 56);
}

std::string translate(const std::string& text, const std::array<std::uint8_t, 256>& table)
{
    std::string result(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        result[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
    return result;
}

} // namespace

std::string aConverting::ASCII_To_Binary(const std::string& strValue) const
{
    if (strValue.size() > kMaxBinaryLength)
        RuntimeError::raise(err::Overflow);
    std::string result(strValue.size() * 8, '\0');
    char* out = result.data();
    for (const char c : strValue) {
        std::memcpy(out, kDigits[static_cast<unsigned char>(c)].data(), 8);
        out += 8;
    }
    return result;
}

std::string aConverting::ASCII_To_EBCDIC(const std::string& strValue) const
{
    return translate(strValue, kAsciiToEbcdic);
}

std::string aConverting::Binary_To_ASCII(const std::string& strValue) const
{
    const std::size_t length = strValue.size();
    if (length > kMaxBinaryDigitsLength)
        RuntimeError::raise(err::Overflow);
    std::string result((length + 7) / 8, '\0');
    const char* in = strValue.data();
    const std::size_t wholeGroups = length / 8;
    for (std::size_t group = 0; group < wholeGroups; ++group) {
        std::uint64_t chars;
        std::memcpy(&chars, in + group * 8, 8);
        result[group] = static_cast<char>(onesOfGroup(chars));
    }
    if (wholeGroups < result.size()) {
        // A short last group: the missing digits count as "0".
        unsigned sum = 0;
        unsigned weight = 128;
        for (std::size_t p = wholeGroups * 8; p < length; ++p, weight >>= 1)
            if (in[p] == '1')
                sum += weight;
        result[wholeGroups] = static_cast<char>(sum);
    }
    return result;
}

double aConverting::BINARY_To_DENARY() const
{
    Randomize();
    // Eight digits, one draw each, most significant first. Leading zeros are
    // dropped as they come, which leaves the value unchanged.
    unsigned value = 0;
    for (int i = 0; i < 8; ++i) {
        const unsigned digit = static_cast<unsigned>(Int(static_cast<double>(Rnd()) * 2.0));
        value = (value << 1) | digit;
    }
    // Eight zero draws leave no digit at all, which reads as "1".
    if (value == 0)
        value = 1;
    return static_cast<double>(value);
}

std::string aConverting::Denary_To_Binary(std::int16_t intNumber) const
{
    // value mod 2 and floor(value / 2), eight times: the low 8 bits, which for
    // a negative number are those of its two's complement.
    const auto low = static_cast<std::uint8_t>(static_cast<std::uint16_t>(intNumber) & 0xFFu);
    const auto& digits = kDigits[low];
    std::size_t first = 0;
    while (first < 7 && digits[first] == '0')
        ++first;
    return std::string(digits.data() + first, digits.data() + 8);
}

std::string aConverting::EBCDIC_To_ASCII(const std::string& strValue) const
{
    return translate(strValue, kEbcdicToAscii);
}

} // namespace velomark
