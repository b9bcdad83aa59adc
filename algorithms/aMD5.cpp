#include "algorithms/aMD5.h"

#include "runtime/Conversions.h"
#include "runtime/RandomGenerator.h"
#include "runtime/RuntimeError.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace velomark {

namespace {

constexpr const char* kSource = "cEncDec";

// Each try of a leaf's weight loop takes two draws; the generator's period is
// 2^24, so after 2^23 fruitless tries the loop is back where it began.
constexpr std::uint32_t kWeightTriesPerCycle = 1u << 23;

// Leaf 0 is seeded with -code XOR 1, which for code 0 would be +1: a draw that
// does not reseed but goes on from the generator's state, so the cipher text
// could only be read from that same state. Code 0 is taken as 256 instead:
// -256 XOR 1 = -255 is negative and the one seed from -256 to -1 that no other
// first character gives, so every other key draws exactly as before.
constexpr std::int32_t kLeadingZeroSeed = -256 ^ 1;

[[noreturn]] void raiseUnusableKey(const char* description)
{
    throw RuntimeError(aMD5::kErrKeyUnusable, kSource, description);
}

// round(r^11 * 473 * c + 1) for r = m / 2^24, from the exact product
// N = m^11 * 473 * c: the value is N / 2^264, and N is never an odd multiple
// of 2^263, so it never lies exactly halfway and rounds to floor(+ 1/2).
std::int32_t exactWeightModulus(std::uint32_t m, std::uint32_t c)
{
    std::uint64_t limb[5] = {1, 0, 0, 0, 0};
    auto multiply = [&limb](std::uint32_t factor) {
        unsigned __int128 carry = 0;
        for (std::uint64_t& l : limb) {
            const unsigned __int128 t = static_cast<unsigned __int128>(l) * factor + carry;
            l = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
    };
    for (int k = 0; k < 11; ++k)
        multiply(m);
    multiply(473);
    multiply(c);
    // N < 2^281, so the top limb holds everything from bit 256 on.
    return static_cast<std::int32_t>((limb[4] + 128) >> 8) + 1;
}

// The modulus of a leaf's weight, round(r^11 * 473 * c + 1). Doubles give it
// directly unless the value comes within reach of their rounding error of a
// half; then the exact product decides, so the result never depends on the
// floating-point library.
std::int32_t weightModulus(float r, unsigned c)
{
    const double r1 = r;
    const double r2 = r1 * r1;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double x = r8 * r2 * r1 * 473.0 * static_cast<double>(c);
    const double fraction = x - std::floor(x);
    if (std::fabs(fraction - 0.5) < 1e-6)
        return exactWeightModulus(static_cast<std::uint32_t>(r * 16777216.0f), c);
    return static_cast<std::int32_t>(std::floor(x + 0.5)) + 1;
}

// The chain value that follows a character: round(draw * 128 + leaf div 2).
std::int32_t nextChain(std::int32_t leaf)
{
    return CLng(static_cast<double>(Rnd()) * 128.0 + static_cast<double>(leaf / 2));
}

[[noreturn]] void raiseSignatureLength(std::int16_t length)
{
    throw RuntimeError(aMD5::kErrSignatureLength, "",
                       "Signature Lenght " + std::to_string(length) + " is not available.");
}

inline std::uint32_t rotl(std::uint32_t x, int s)
{
    return std::rotl(x, s);
}

inline std::uint32_t loadLE(const unsigned char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

} // namespace

std::int32_t aMD5::leafWeight(std::int32_t base, std::int32_t leaf, const std::string& key)
{
    // base + leaf is never 0 (every w would then give weight 0, and the loop
    // below would end with "cannot be used"): leaves above 0 add their index,
    // and leaf 0's base comes from one of 256 fixed seeds, none of which draws
    // below 1 / 2,674,317.
    const double length = static_cast<double>(key.size());
    for (std::uint32_t tries = 0; tries < kWeightTriesPerCycle; ++tries) {
        const float r1 = Rnd();
        const double position = std::floor(static_cast<double>(r1) * length + 1.0);
        const std::size_t p = std::min(static_cast<std::size_t>(position), key.size());
        const unsigned c = static_cast<unsigned char>(key[p - 1]);
        const float r2 = Rnd();
        const std::int32_t weight = (base + leaf) % weightModulus(r2, c);
        if (weight != 0)
            return weight;
    }
    // Only keys made almost wholly of code 0 get here: the draws repeat and
    // the loop would never end.
    raiseUnusableKey("The key cannot be used.");
}

std::int32_t aMD5::setUpKey(const std::string& key)
{
    if (key.empty())
        throw RuntimeError(kErrKeyMissing, kSource, "The key is missing.");
    // With every character 0 each weight would be 0 mod 1 for ever.
    if (std::all_of(key.begin(), key.end(), [](char ch) { return ch == '\0'; }))
        raiseUnusableKey("The key must contain a character other than code 0.");

    const std::size_t length = key.size();
    std::int32_t total = 0;
    std::size_t kp = 0;
    for (std::int32_t i = 0; i < kNodes; ++i) {
        if (kp == length)
            kp = 0;
        ++kp;
        Node& node = nodes_[i];
        node = Node{0, 0, 0, 0};
        if (i < kLeaves) {
            // kp is at most 256 here: the leaves never get further into the key.
            const std::int32_t code = static_cast<unsigned char>(key[kp - 1]);
            const std::int32_t seed = code + i == 0 ? kLeadingZeroSeed : -(code + i) ^ static_cast<std::int32_t>(kp);
            const std::int32_t base
                = static_cast<std::int32_t>(std::floor(static_cast<double>(Rnd(static_cast<float>(seed))) * 2674317.0));
            node.weight = leafWeight(base, i, key);
            total += node.weight;
        }
    }
    chain_ = ((total >> 24) ^ (total >> 16) ^ (total >> 8) ^ total) & 255;
    Rnd(static_cast<float>(-mulLong(chain_, total)));
    return buildTree(total);
}

std::int32_t aMD5::buildTree(std::int32_t total)
{
    // Each step joins the two lightest free records, the lower index winning
    // on equal weights. Joined weights never decrease, so the inner records
    // come out already in (weight, index) order: two sorted queues give the
    // same picks as scanning every record.
    std::array<std::int32_t, kLeaves> leaves;
    for (std::int32_t i = 0; i < kLeaves; ++i)
        leaves[i] = i;
    std::sort(leaves.begin(), leaves.end(), [this](std::int32_t x, std::int32_t y) {
        return nodes_[x].weight != nodes_[y].weight ? nodes_[x].weight < nodes_[y].weight : x < y;
    });
    int leafHead = 0;
    std::int32_t innerHead = kLeaves;

    auto pick = [&](std::int32_t next) -> std::int32_t {
        const bool leafLeft = leafHead < kLeaves;
        const bool innerLeft = innerHead < next;
        if (!leafLeft && !innerLeft)
            return -1;
        // A leaf's index is below every inner index, so it wins equal weights.
        if (leafLeft && (!innerLeft || nodes_[leaves[leafHead]].weight <= nodes_[innerHead].weight))
            return leaves[leafHead++];
        return innerHead++;
    };

    for (std::int32_t n = kLeaves; n < kNodes; ++n) {
        Node& joined = nodes_[n];
        const std::int32_t first = pick(n);
        if (first >= 0) {
            nodes_[first].parent = n;
            joined.weight += nodes_[first].weight;
            joined.child0 = first;
        }
        const std::int32_t second = pick(n);
        if (second >= 0) {
            nodes_[second].parent = n;
            joined.weight += nodes_[second].weight;
            joined.child1 = second;
        }
        if (joined.weight == total)
            return n;
    }
    return kNodes - 1; // not reached: 256 leaves of positive weight meet at 510
}

void aMD5::buildCodeTable(std::int32_t root)
{
    shortest_ = std::numeric_limits<std::int32_t>::max();
    longest_ = -1;
    for (std::int32_t i = 0; i < kLeaves; ++i) {
        if (nodes_[i].parent == 0)
            continue;
        std::string code;
        std::int32_t node = i;
        std::int32_t parent;
        do {
            parent = nodes_[node].parent;
            code.push_back(nodes_[parent].child0 == node ? '0' : '1');
            node = parent;
        } while (parent != root);
        std::reverse(code.begin(), code.end()); // read from the root down
        const auto length = static_cast<std::int32_t>(code.size());
        shortest_ = std::min(shortest_, length);
        longest_ = std::max(longest_, length);
        if (length >= 8)
            paddingLeaf_ = i;
        codes_[i] = std::move(code);
    }
}

void aMD5::release()
{
    for (std::string& code : codes_)
        code.clear();
    a_ = b_ = c_ = d_ = 0;
}

std::string aMD5::Decrypt(const std::string& Data, const std::string& Key)
{
    const std::int32_t root = setUpKey(Key);
    std::string result;
    result.reserve(Data.size() + 16);
    // Every inner record has both children and every path ends in a leaf, so
    // any bytes walk the tree within its 511 records.
    std::int32_t node = root;
    for (const char ch : Data) {
        const auto byte = static_cast<unsigned char>(ch);
        for (unsigned mask = 128; mask != 0; mask >>= 1) {
            node = (byte & mask) ? nodes_[node].child1 : nodes_[node].child0;
            if (nodes_[node].child0 == 0 && nodes_[node].child1 == 0) {
                result.push_back(static_cast<char>(node ^ chain_));
                chain_ = nextChain(node);
                node = root;
            }
        }
    }
    release();
    return result;
}

std::string aMD5::Encrypt(const std::string& Data, const std::string& Key)
{
    const std::int32_t root = setUpKey(Key);
    buildCodeTable(root);
    std::string result;
    result.reserve(Data.size() + 16);
    unsigned acc = 1; // a leading 1 marks how many bits are pending
    for (const char ch : Data) {
        const std::int32_t leaf = static_cast<unsigned char>(ch) ^ chain_;
        chain_ = nextChain(leaf);
        for (const char bit : codes_[leaf]) {
            acc = acc * 2 + (bit == '1' ? 1u : 0u);
            if (acc > 255) {
                result.push_back(static_cast<char>(acc & 255));
                acc = 1;
            }
        }
    }
    if (acc >= 2) {
        // Complete the byte with the start of a code too long to end in it,
        // which Decrypt therefore never reads as a character.
        const std::string& padding = codes_[paddingLeaf_];
        for (std::size_t k = 0; acc <= 255; ++k)
            acc = acc * 2 + (k < padding.size() && padding[k] == '1' ? 1u : 0u);
        result.push_back(static_cast<char>(acc & 255));
    }
    release();
    return result;
}

std::string aMD5::LastSignature(std::int16_t Length) const
{
    const std::string* stored = nullptr;
    switch (Length) {
    case 4: stored = &last4_; break;
    case 16: stored = &last16_; break;
    case 32: stored = &last32_; break;
    default: break;
    }
    if (stored == nullptr || stored->empty())
        raiseSignatureLength(Length);
    return *stored;
}

std::string aMD5::Signature(bool Reset, const std::string& Data, std::int16_t LenSignature)
{
    if (Reset) {
        a_ = 0x67452301u;
        b_ = 0xEFCDAB89u;
        c_ = 0x98BADCFEu;
        d_ = 0x10325476u;
    }
    const std::size_t length = Data.size();
    if (length == 0)
        RuntimeError::raise(err::InvalidProcedureCall); // there is no middle character

    // The filler, built from its end: the middle character, and in front of
    // each character the one its code points at.
    const auto* text = reinterpret_cast<const unsigned char*>(Data.data());
    unsigned char filler[63];
    filler[62] = text[(length + 1) / 2 - 1];
    for (int k = 62; k > 0; --k)
        filler[k - 1] = text[filler[k] % length];

    const std::size_t whole = length / 64;
    for (std::size_t k = 0; k < whole; ++k)
        transform(text + 64 * k);
    if (const std::size_t rest = length % 64; rest != 0) {
        unsigned char block[64];
        std::memcpy(block, text + 64 * whole, rest);
        std::memcpy(block + rest, filler, 64 - rest);
        transform(block);
    }

    // Byte k of a word is (word div 256^k) and 255 with div truncating toward
    // zero, which for a negative word is not its two's-complement byte.
    const std::int32_t words[4] = {static_cast<std::int32_t>(a_), static_cast<std::int32_t>(b_),
                                   static_cast<std::int32_t>(c_), static_cast<std::int32_t>(d_)};
    constexpr std::int32_t divisors[4] = {1, 1 << 8, 1 << 16, 1 << 24};
    const std::int32_t x = words[0] ^ words[1] ^ words[2] ^ words[3];
    last4_.clear();
    for (const std::int32_t divisor : divisors)
        last4_.push_back(static_cast<char>((x / divisor) & 255));
    last16_.clear();
    for (const std::int32_t divisor : divisors)
        for (const std::int32_t word : words)
            last16_.push_back(static_cast<char>((word / divisor) & 255));
    char hex[33];
    std::snprintf(hex, sizeof hex, "%08x%08x%08x%08x", a_, b_, c_, d_);
    last32_.assign(hex, 32);

    switch (LenSignature) {
    case 4: return last4_;
    case 16: return last16_;
    case 32: return last32_;
    default: raiseSignatureLength(LenSignature);
    }
}

// The MD5 compression function of one 64-byte block.
void aMD5::transform(const unsigned char* block)
{
    std::uint32_t x[16];
    for (int k = 0; k < 16; ++k)
        x[k] = loadLE(block + 4 * k);
    std::uint32_t a = a_, b = b_, c = c_, d = d_;

#define VM_STEP(f, a, b, c, d, k, s, t) a = b + rotl(a + f(b, c, d) + x[k] + (t), s)
#define VM_F(b, c, d) ((((c) ^ (d)) & (b)) ^ (d))
#define VM_G(b, c, d) ((((b) ^ (c)) & (d)) ^ (c))
#define VM_H(b, c, d) ((b) ^ (c) ^ (d))
#define VM_I(b, c, d) ((c) ^ ((b) | ~(d)))

    VM_STEP(VM_F, a, b, c, d, 0, 7, 0xd76aa478u);
    VM_STEP(VM_F, d, a, b, c, 1, 12, 0xe8c7b756u);
    VM_STEP(VM_F, c, d, a, b, 2, 17, 0x242070dbu);
    VM_STEP(VM_F, b, c, d, a, 3, 22, 0xc1bdceeeu);
    VM_STEP(VM_F, a, b, c, d, 4, 7, 0xf57c0fafu);
    VM_STEP(VM_F, d, a, b, c, 5, 12, 0x4787c62au);
    VM_STEP(VM_F, c, d, a, b, 6, 17, 0xa8304613u);
    VM_STEP(VM_F, b, c, d, a, 7, 22, 0xfd469501u);
    VM_STEP(VM_F, a, b, c, d, 8, 7, 0x698098d8u);
    VM_STEP(VM_F, d, a, b, c, 9, 12, 0x8b44f7afu);
    VM_STEP(VM_F, c, d, a, b, 10, 17, 0xffff5bb1u);
    VM_STEP(VM_F, b, c, d, a, 11, 22, 0x895cd7beu);
    VM_STEP(VM_F, a, b, c, d, 12, 7, 0x6b901122u);
    VM_STEP(VM_F, d, a, b, c, 13, 12, 0xfd987193u);
    VM_STEP(VM_F, c, d, a, b, 14, 17, 0xa679438eu);
    VM_STEP(VM_F, b, c, d, a, 15, 22, 0x49b40821u);

    VM_STEP(VM_G, a, b, c, d, 1, 5, 0xf61e2562u);
    VM_STEP(VM_G, d, a, b, c, 6, 9, 0xc040b340u);
    VM_STEP(VM_G, c, d, a, b, 11, 14, 0x265e5a51u);
    VM_STEP(VM_G, b, c, d, a, 0, 20, 0xe9b6c7aau);
    VM_STEP(VM_G, a, b, c, d, 5, 5, 0xd62f105du);
    VM_STEP(VM_G, d, a, b, c, 10, 9, 0x02441453u);
    VM_STEP(VM_G, c, d, a, b, 15, 14, 0xd8a1e681u);
    VM_STEP(VM_G, b, c, d, a, 4, 20, 0xe7d3fbc8u);
    VM_STEP(VM_G, a, b, c, d, 9, 5, 0x21e1cde6u);
    VM_STEP(VM_G, d, a, b, c, 14, 9, 0xc33707d6u);
    VM_STEP(VM_G, c, d, a, b, 3, 14, 0xf4d50d87u);
    VM_STEP(VM_G, b, c, d, a, 8, 20, 0x455a14edu);
    VM_STEP(VM_G, a, b, c, d, 13, 5, 0xa9e3e905u);
    VM_STEP(VM_G, d, a, b, c, 2, 9, 0xfcefa3f8u);
    VM_STEP(VM_G, c, d, a, b, 7, 14, 0x676f02d9u);
    VM_STEP(VM_G, b, c, d, a, 12, 20, 0x8d2a4c8au);

    VM_STEP(VM_H, a, b, c, d, 5, 4, 0xfffa3942u);
    VM_STEP(VM_H, d, a, b, c, 8, 11, 0x8771f681u);
    VM_STEP(VM_H, c, d, a, b, 11, 16, 0x6d9d6122u);
    VM_STEP(VM_H, b, c, d, a, 14, 23, 0xfde5380cu);
    VM_STEP(VM_H, a, b, c, d, 1, 4, 0xa4beea44u);
    VM_STEP(VM_H, d, a, b, c, 4, 11, 0x4bdecfa9u);
    VM_STEP(VM_H, c, d, a, b, 7, 16, 0xf6bb4b60u);
    VM_STEP(VM_H, b, c, d, a, 10, 23, 0xbebfbc70u);
    VM_STEP(VM_H, a, b, c, d, 13, 4, 0x289b7ec6u);
    VM_STEP(VM_H, d, a, b, c, 0, 11, 0xeaa127fau);
    VM_STEP(VM_H, c, d, a, b, 3, 16, 0xd4ef3085u);
    VM_STEP(VM_H, b, c, d, a, 6, 23, 0x04881d05u);
    VM_STEP(VM_H, a, b, c, d, 9, 4, 0xd9d4d039u);
    VM_STEP(VM_H, d, a, b, c, 12, 11, 0xe6db99e5u);
    VM_STEP(VM_H, c, d, a, b, 15, 16, 0x1fa27cf8u);
    VM_STEP(VM_H, b, c, d, a, 2, 23, 0xc4ac5665u);

    VM_STEP(VM_I, a, b, c, d, 0, 6, 0xf4292244u);
    VM_STEP(VM_I, d, a, b, c, 7, 10, 0x432aff97u);
    VM_STEP(VM_I, c, d, a, b, 14, 15, 0xab9423a7u);
    VM_STEP(VM_I, b, c, d, a, 5, 21, 0xfc93a039u);
    VM_STEP(VM_I, a, b, c, d, 12, 6, 0x655b59c3u);
    VM_STEP(VM_I, d, a, b, c, 3, 10, 0x8f0ccc92u);
    VM_STEP(VM_I, c, d, a, b, 10, 15, 0xffeff47du);
    VM_STEP(VM_I, b, c, d, a, 1, 21, 0x85845dd1u);
    VM_STEP(VM_I, a, b, c, d, 8, 6, 0x6fa87e4fu);
    VM_STEP(VM_I, d, a, b, c, 15, 10, 0xfe2ce6e0u);
    VM_STEP(VM_I, c, d, a, b, 6, 15, 0xa3014314u);
    VM_STEP(VM_I, b, c, d, a, 13, 21, 0x4e0811a1u);
    VM_STEP(VM_I, a, b, c, d, 4, 6, 0xf7537e82u);
    VM_STEP(VM_I, d, a, b, c, 11, 10, 0xbd3af235u);
    VM_STEP(VM_I, c, d, a, b, 2, 15, 0x2ad7d2bbu);
    VM_STEP(VM_I, b, c, d, a, 9, 21, 0xeb86d391u);

#undef VM_STEP
#undef VM_F
#undef VM_G
#undef VM_H
#undef VM_I

    a_ += a;
    b_ += b;
    c_ += c;
    d_ += d;
}

} // namespace velomark
