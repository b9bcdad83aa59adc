#include "algorithms/aCrypting.h"

#include "runtime/RuntimeError.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELOMARK_BASE64_SSSE3 1
#endif

namespace velomark {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every 12-bit value as its two alphabet characters.
struct PairTable {
    char chars[4096][2];
};

constexpr PairTable makePairTable()
{
    PairTable table{};
    for (unsigned v = 0; v < 4096; ++v) {
        table.chars[v][0] = kAlphabet[v >> 6];
        table.chars[v][1] = kAlphabet[v & 63];
    }
    return table;
}

constexpr PairTable kPairs = makePairTable();

// The Base64 operations count with 16-bit signed integers: a longer text
// overflows the length counter before any work is done.
constexpr std::size_t kMaxBase64Length = 32767;

// Decoding table entries: the alphabet's values 0 to 63, the padding mark, and
// the value every other code up to 233 gets. Codes 234 to 255 have no entry.
constexpr std::size_t kDecodeTableSize = 234;
constexpr std::uint8_t kPadMark = 64;
constexpr std::uint8_t kNotInAlphabet = 255;

struct DecodeTable {
    std::uint8_t value[kDecodeTableSize];
};

// Built on every call rather than kept: the decode test times the whole
// operation, table included.
void buildDecodeTable(DecodeTable& table)
{
    std::memset(table.value, kNotInAlphabet, sizeof table.value);
    for (std::uint8_t i = 0; i < 64; ++i)
        table.value[static_cast<unsigned char>(kAlphabet[i])] = i;
    table.value[static_cast<unsigned char>('=')] = kPadMark;
}

// One group of four characters at offset p, read strictly in order so that
// the first fault met is the one reported: character by character a missing
// one or one without a table entry, then a first byte that does not fit.
// Returns the number of bytes written to out.
std::size_t decodeGroupChecked(const DecodeTable& table, const unsigned char* in, std::size_t length, std::size_t p,
                               unsigned char* out)
{
    unsigned s[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (p + i >= length)
            RuntimeError::raise(err::InvalidProcedureCall);
        const unsigned code = in[p + i];
        if (code >= kDecodeTableSize)
            RuntimeError::raise(err::SubscriptOutOfRange);
        s[i] = table.value[code];
    }
    const unsigned b0 = (s[0] * 4) | ((s[1] / 16) & 3);
    if (b0 > 255)
        RuntimeError::raise(err::Overflow);
    // Neither of these can exceed 255 whatever the table values are.
    const unsigned b1 = ((s[1] & 15) * 16) | ((s[2] / 4) & 15);
    const unsigned b2 = ((s[2] & 3) * 64) | s[3];
    out[0] = static_cast<unsigned char>(b0);
    if (s[2] == kPadMark)
        return 1;
    out[1] = static_cast<unsigned char>(b1);
    if (s[3] == kPadMark)
        return 2;
    out[2] = static_cast<unsigned char>(b2);
    return 3;
}

#ifdef VELOMARK_BASE64_SSSE3
bool haveSsse3()
{
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

// Decodes whole blocks of 16 alphabet characters (four groups without
// padding) 16 at a time, and stops before the first block that holds any
// other character; that block is left to the group-by-group path, which
// knows the padding and the errors. Each output block takes 16 bytes of
// room of which 12 are kept. Returns the number of characters consumed.
__attribute__((target("ssse3"))) std::size_t decodeAlphabetBlocks(const unsigned char* in, std::size_t length,
                                                                  unsigned char* out)
{
    // Classify by nibbles: a character is in the alphabet exactly when the
    // bits picked by its low nibble and by its high nibble do not meet.
    const __m128i lutLow
        = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m128i lutHigh
        = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    // What to add to a character to get its value, by high nibble ("/" has
    // its own entry, chosen through the comparison below).
    const __m128i lutRoll = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i zero = _mm_setzero_si128();
    const __m128i pairWeights = _mm_set1_epi32(0x01400140);
    const __m128i quadWeights = _mm_set1_epi32(0x00011000);
    const __m128i packOrder = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);

    std::size_t p = 0;
    for (; p + 16 <= length; p += 16, out += 12) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + p));
        const __m128i high = _mm_and_si128(_mm_srli_epi32(chars, 4), nibble);
        const __m128i low = _mm_and_si128(chars, nibble);
        const __m128i clash = _mm_and_si128(_mm_shuffle_epi8(lutLow, low), _mm_shuffle_epi8(lutHigh, high));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(clash, zero)) != 0xFFFF)
            break;
        const __m128i roll = _mm_shuffle_epi8(lutRoll, _mm_add_epi8(_mm_cmpeq_epi8(chars, slash), high));
        const __m128i values = _mm_add_epi8(chars, roll);
        // Four 6-bit values to one 24-bit group per 32-bit lane, then the
        // groups' three bytes, most significant first, packed together.
        const __m128i pairs = _mm_maddubs_epi16(values, pairWeights);
        const __m128i groups = _mm_madd_epi16(pairs, quadWeights);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(groups, packOrder));
    }
    return p;
}
#endif

} // namespace

std::string aCrypting::DecodeBase64(const std::string& strValue) const
{
    const std::size_t length = strValue.size();
    if (length > kMaxBase64Length)
        RuntimeError::raise(err::Overflow);

    DecodeTable table;
    buildDecodeTable(table);

    // Room for every group's three bytes, and for the block decoder's wider stores.
    std::string result(length / 4 * 3 + 4, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(strValue.data());
    auto* out = reinterpret_cast<unsigned char*>(result.data());
#ifdef VELOMARK_BASE64_SSSE3
    const bool blocks = haveSsse3();
#endif
    std::size_t written = 0;
    std::size_t p = 0;
    while (p < length) {
#ifdef VELOMARK_BASE64_SSSE3
        if (blocks && length - p >= 16) {
            const std::size_t consumed = decodeAlphabetBlocks(in + p, length - p, out + written);
            p += consumed;
            written += consumed / 4 * 3;
            if (p == length)
                break;
        }
#endif
        // Common case: a whole group of four alphabet characters. Codes below
        // 128 always have a table entry; anything else takes the checked path.
        if (p + 4 <= length) {
            std::uint32_t word;
            std::memcpy(&word, in + p, 4);
            if ((word & 0x80808080u) == 0) {
                const unsigned s0 = table.value[in[p]];
                const unsigned s1 = table.value[in[p + 1]];
                const unsigned s2 = table.value[in[p + 2]];
                const unsigned s3 = table.value[in[p + 3]];
                if ((s0 | s1 | s2 | s3) < 64) {
                    out[written] = static_cast<unsigned char>((s0 << 2) | (s1 >> 4));
                    out[written + 1] = static_cast<unsigned char>((s1 << 4) | (s2 >> 2));
                    out[written + 2] = static_cast<unsigned char>((s2 << 6) | s3);
                    written += 3;
                    p += 4;
                    continue;
                }
            }
        }
        written += decodeGroupChecked(table, in, length, p, out + written);
        p += 4;
    }
    result.resize(written);
    return result;
}

std::string aCrypting::EncodeBase64(const std::string& strValue) const
{
    const std::size_t length = strValue.size();
    if (length > kMaxBase64Length)
        RuntimeError::raise(err::Overflow);

    std::string result((length + 2) / 3 * 4, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(strValue.data());
    char* out = result.data();
    const std::size_t whole = length - length % 3;
    std::size_t p = 0;
    // Three bytes are two 12-bit halves, each one lookup of two characters.
    for (; p < whole; p += 3) {
        const unsigned bits = (unsigned(in[p]) << 16) | (unsigned(in[p + 1]) << 8) | in[p + 2];
        std::memcpy(out, kPairs.chars[bits >> 12], 2);
        std::memcpy(out + 2, kPairs.chars[bits & 0xFFF], 2);
        out += 4;
    }
    if (length - whole == 2) {
        const unsigned c1 = in[p], c2 = in[p + 1];
        out[0] = kAlphabet[c1 >> 2];
        out[1] = kAlphabet[((c1 & 3) << 4) | (c2 >> 4)];
        out[2] = kAlphabet[(c2 & 15) << 2];
        out[3] = '=';
    } else if (length - whole == 1) {
        const unsigned c1 = in[p];
        out[0] = kAlphabet[c1 >> 2];
        out[1] = kAlphabet[(c1 & 3) << 4];
        out[2] = '=';
        out[3] = '=';
    }
    return result;
}

std::string aCrypting::DeEnCryptXOR(const std::string& strValue, const std::string& bytKey) const
{
    if (strValue.empty())
        return {};
    const std::size_t keyLength = bytKey.size();
    // The first character needs the key character at position 1.
    if (keyLength == 0)
        RuntimeError::raise(err::InvalidProcedureCall);

    const auto* key = reinterpret_cast<const unsigned char*>(bytKey.data());
    // Every character is first XORed with each key code in turn: the same as
    // one XOR with all key codes folded together.
    unsigned char whole = 0;
    for (std::size_t i = 0; i < keyLength; ++i)
        whole ^= key[i];

    // Then with one key character, the key position running 1, 2, ..., L - 1
    // and wrapping to 1 when it reaches L, so the last key character is never
    // used on its own (a one-character key uses position 1 every time).
    const std::size_t period = keyLength > 1 ? keyLength - 1 : 1;

    std::string result(strValue.size(), '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(strValue.data());
    auto* out = reinterpret_cast<unsigned char*>(result.data());
    std::size_t k = 0;
    for (std::size_t i = 0; i < strValue.size(); ++i) {
        out[i] = static_cast<unsigned char>(in[i] ^ whole ^ key[k]);
        if (++k == period)
            k = 0;
    }
    return result;
}

} // namespace velomark
