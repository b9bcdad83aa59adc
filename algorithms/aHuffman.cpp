#include "algorithms/aHuffman.h"

#include "runtime/Conversions.h"
#include "runtime/RuntimeError.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace velomark {

namespace {

// Identification: "HE", a form digit and a carriage return.
constexpr std::uint8_t kIdH = 0x48;
constexpr std::uint8_t kIdE = 0x45;
constexpr std::uint8_t kIdPlain = 0x30;
constexpr std::uint8_t kIdPacked = 0x33;
constexpr std::uint8_t kIdCr = 0x0D;
constexpr std::size_t kIdSize = 4;

// Identification, checksum, uncompressed length and number of values.
constexpr std::size_t kHeaderSize = 11;

// Node limit of a rebuilt tree; a proper code of 256 values needs 511.
constexpr int kMaxNodes = 512;

// Longest code the encoder's bit writer takes in one piece.
constexpr unsigned kMaxPiece = 56;

// Bits resolved by one look-up while decoding; longer codes go bit by bit.
constexpr unsigned kMaxTableBits = 12;

[[noreturn]] void raiseIdentification()
{
    throw RuntimeError(err::ObjectErrorBase, "HuffmanDecode()",
                       "The data either was not compressed with HE3 or is corrupt (identification string not found)");
}

[[noreturn]] void raiseChecksum()
{
    throw RuntimeError(err::ObjectErrorBase, "clsHuffman.Decode()",
                       "The data might be corrupted (checksum did not match expected value)");
}

// A stored form whose code table or data cannot be followed.
[[noreturn]] void raiseCorrupt()
{
    RuntimeError::raise(err::SubscriptOutOfRange);
}

void storeLE64(std::uint8_t* p, std::uint64_t value)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &value, 8);
    } else {
        for (int i = 0; i < 8; ++i)
            p[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t loadLE64(const std::uint8_t* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t value;
        std::memcpy(&value, p, 8);
        return value;
    } else {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value |= static_cast<std::uint64_t>(p[i]) << (8 * i);
        return value;
    }
}

// Raises a changed percentage only; every call starts from 0. Without a
// listener nothing is computed at all.
class ProgressReport {
public:
    explicit ProgressReport(const std::function<void(std::int16_t)>& sink) : sink_(sink) { }

    bool active() const { return static_cast<bool>(sink_); }

    void raise(double procent)
    {
        if (!sink_)
            return;
        const std::int16_t value = CInt(procent);
        if (value != last_) {
            last_ = value;
            sink_(value);
        }
    }

    void finish()
    {
        if (sink_ && last_ != 100) {
            last_ = 100;
            sink_(100);
        }
    }

private:
    std::function<void(std::int16_t)> sink_;
    std::int16_t last_ = 0;
};

// ---------------------------------------------------------------- encoding

using Counts = std::array<std::uint32_t, 256>;

// Four interleaved tables so that runs of one value do not stall on a single counter.
void countRange(const std::uint8_t* p, std::size_t n, std::array<Counts, 4>& c)
{
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++c[0][p[i]];
        ++c[1][p[i + 1]];
        ++c[2][p[i + 2]];
        ++c[3][p[i + 3]];
    }
    for (; i < n; ++i)
        ++c[0][p[i]];
}

Counts countValues(const std::uint8_t* in, std::size_t len, ProgressReport& progress)
{
    std::array<Counts, 4> partial{};
    if (!progress.active()) {
        countRange(in, len, partial);
    } else {
        // Checked at every 1,000th position, before that position is counted.
        const double total = static_cast<double>(len);
        for (std::size_t i = 0; i < len; i += 1000) {
            progress.raise(static_cast<double>(i) / total * 7.0);
            countRange(in + i, std::min<std::size_t>(1000, len - i), partial);
        }
    }
    Counts counts{};
    for (int v = 0; v < 256; ++v)
        counts[v] = partial[0][v] + partial[1][v] + partial[2][v] + partial[3][v];
    return counts;
}

std::uint8_t xorRange(const std::uint8_t* p, std::size_t n)
{
    std::uint64_t wide = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        wide ^= loadLE64(p + i);
    std::uint8_t x = 0;
    for (int k = 0; k < 8; ++k)
        x ^= static_cast<std::uint8_t>(wide >> (8 * k));
    for (; i < n; ++i)
        x ^= p[i];
    return x;
}

// The code tree of the encoder. Leaves come first, in increasing value order;
// inner nodes follow in the order they are made.
struct EncodeTree {
    std::array<std::uint32_t, kMaxNodes> weight{};
    std::array<std::int16_t, kMaxNodes> zero{};
    std::array<std::int16_t, kMaxNodes> one{};
    std::array<std::int16_t, kMaxNodes> value{};
    int count = 0;
    int root = -1;
};

EncodeTree buildTree(const Counts& counts)
{
    EncodeTree t;
    for (int v = 0; v < 256; ++v) {
        if (counts[v] == 0)
            continue;
        t.weight[t.count] = counts[v];
        t.zero[t.count] = -1;
        t.one[t.count] = -1;
        t.value[t.count] = static_cast<std::int16_t>(v);
        ++t.count;
    }

    // The parentless nodes, in index order: scanning them is the same as
    // scanning every node and skipping those that have a parent.
    std::array<std::int16_t, kMaxNodes> open{};
    int openCount = t.count;
    for (int k = 0; k < openCount; ++k)
        open[k] = static_cast<std::int16_t>(k);

    while (openCount >= 2) {
        int first = -1;
        int second = -1;
        std::uint32_t w1 = 0;
        std::uint32_t w2 = 0;
        for (int k = 0; k < openCount; ++k) {
            const int node = open[k];
            const std::uint32_t w = t.weight[node];
            if (first < 0) {
                first = node;
                w1 = w;
            } else if (second < 0) {
                second = node;
                w2 = w;
            } else if (w < w1) {
                // Of the two candidates the heavier one gives way; on equal
                // weights the first one does.
                if (w >= w2 || !(w1 < w2)) {
                    first = node;
                    w1 = w;
                } else {
                    second = node;
                    w2 = w;
                }
            } else if (w < w2) {
                second = node;
                w2 = w;
            }
        }

        const int made = t.count++;
        t.weight[made] = w1 + w2;
        t.zero[made] = static_cast<std::int16_t>(first);
        t.one[made] = static_cast<std::int16_t>(second);
        t.value[made] = -1;

        int kept = 0;
        for (int k = 0; k < openCount; ++k) {
            if (open[k] != first && open[k] != second)
                open[kept++] = open[k];
        }
        open[kept++] = static_cast<std::int16_t>(made);
        openCount = kept;
    }
    t.root = t.count - 1;
    return t;
}

// A code as written: its first entry in bit 0 of word 0.
struct Code {
    std::array<std::uint64_t, 4> words{};
    unsigned length = 0;
};

using Codes = std::array<Code, 256>;

void collectCodes(const EncodeTree& t, int node, unsigned depth, Code& path, Codes& codes)
{
    if (t.value[node] >= 0) {
        codes[t.value[node]] = path;
        codes[t.value[node]].length = depth;
        return;
    }
    const std::uint64_t bit = std::uint64_t{1} << (depth % 64);
    std::uint64_t& word = path.words[depth / 64];
    collectCodes(t, t.zero[node], depth + 1, path, codes);
    word |= bit;
    collectCodes(t, t.one[node], depth + 1, path, codes);
    word &= ~bit;
}

// Packs bits least significant first. Writes up to 8 bytes past the current
// position, so its buffer carries 8 spare bytes at the end.
class BitWriter {
public:
    explicit BitWriter(std::uint8_t* out) : p_(out) { }

    // At most kMaxPiece bits, nothing set above them.
    void put(std::uint64_t bits, unsigned n)
    {
        acc_ |= bits << fill_;
        fill_ += n;
        storeLE64(p_, acc_);
        p_ += fill_ >> 3;
        acc_ >>= fill_ & ~7u;
        fill_ &= 7u;
    }

    void put(const Code& code)
    {
        for (unsigned done = 0; done < code.length; done += 32) {
            const unsigned n = std::min(32u, code.length - done);
            const std::uint64_t piece = (code.words[done / 64] >> (done % 64)) & ((std::uint64_t{1} << n) - 1);
            put(piece, n);
        }
    }

private:
    std::uint8_t* p_;
    std::uint64_t acc_ = 0;
    unsigned fill_ = 0;
};

// Writes the codes of in[begin, end). Short codes go through one combined entry.
void writeDataRange(BitWriter& writer, const std::uint8_t* in, std::size_t begin, std::size_t end, const Codes& codes,
                    const std::array<std::uint64_t, 256>& packed, unsigned longest)
{
    if (longest <= kMaxPiece) {
        std::size_t i = begin;
        if (longest <= kMaxPiece / 2) {
            // Two codes in one write.
            for (; i + 2 <= end; i += 2) {
                const std::uint64_t a = packed[in[i]];
                const std::uint64_t b = packed[in[i + 1]];
                const unsigned la = static_cast<unsigned>(a >> 56);
                const unsigned lb = static_cast<unsigned>(b >> 56);
                writer.put((a & 0x00FFFFFFFFFFFFFFu) | ((b & 0x00FFFFFFFFFFFFFFu) << la), la + lb);
            }
        }
        for (; i < end; ++i) {
            const std::uint64_t a = packed[in[i]];
            writer.put(a & 0x00FFFFFFFFFFFFFFu, static_cast<unsigned>(a >> 56));
        }
    } else {
        for (std::size_t i = begin; i < end; ++i)
            writer.put(codes[in[i]]);
    }
}

// ---------------------------------------------------------------- decoding

// The tree rebuilt from a stored code table. Node 0 is the root.
struct DecodeTree {
    std::array<std::int16_t, kMaxNodes> zero;
    std::array<std::int16_t, kMaxNodes> one;
    std::array<std::int16_t, kMaxNodes> value;
    int count = 0;

    int make()
    {
        if (count >= kMaxNodes)
            raiseCorrupt();
        zero[count] = -1;
        one[count] = -1;
        value[count] = -1;
        return count++;
    }
};

// Look-up over the next `bits` data bits (first bit in bit 0): the value in
// bits 0..7 and the code length in bits 8..15 when a code ends within them;
// 0 where the walk must go on bit by bit (a longer code, or a missing branch).
struct DecodeTable {
    std::array<std::uint32_t, std::size_t{1} << kMaxTableBits> entry;
    unsigned bits = 0;
};

void fillTable(const DecodeTree& t, int node, unsigned depth, std::uint32_t prefix, DecodeTable& table)
{
    if (t.value[node] >= 0) {
        const std::uint32_t e = static_cast<std::uint32_t>(t.value[node]) | (depth << 8);
        for (std::uint32_t rest = 0; rest < (1u << (table.bits - depth)); ++rest)
            table.entry[prefix | (rest << depth)] = e;
        return;
    }
    if (depth == table.bits)
        return;
    if (t.zero[node] >= 0)
        fillTable(t, t.zero[node], depth + 1, prefix, table);
    if (t.one[node] >= 0)
        fillTable(t, t.one[node], depth + 1, prefix | (1u << depth), table);
}

// What the header of a stored form says. A plain form keeps the bytes behind
// its identification; a packed one of length 0 stands for no bytes at all.
struct StoredHeader {
    enum Form {
        Plain,
        Empty,
        Packed
    };
    Form form = Plain;
    std::uint8_t checksum = 0;
    std::size_t original = 0; // the decoded length, above 0 when packed
    int used = 0; // values in the code table, 1 to 256 when packed
};

StoredHeader readHeader(const std::uint8_t* in, std::size_t len)
{
    if (len < kIdSize || in[0] != kIdH || in[1] != kIdE || in[3] != kIdCr || (in[2] != kIdPlain && in[2] != kIdPacked))
        raiseIdentification();

    StoredHeader header;
    if (in[2] == kIdPlain)
        return header;

    if (len < kHeaderSize)
        raiseCorrupt();
    header.checksum = in[4];
    const std::int32_t original = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(in[5]) | (static_cast<std::uint32_t>(in[6]) << 8)
        | (static_cast<std::uint32_t>(in[7]) << 16) | (static_cast<std::uint32_t>(in[8]) << 24));
    const std::int16_t used = static_cast<std::int16_t>(in[9] | (in[10] << 8));
    if (original == 0) {
        // Nothing was stored, so the decoded data is empty. (Handing back the
        // stored form as if it were the data would be a wrong result.) The
        // checksum of no bytes is 0.
        if (header.checksum != 0)
            raiseChecksum();
        header.form = StoredHeader::Empty;
        return header;
    }
    if (original < 0 || used < 1 || used > 256)
        raiseCorrupt();
    header.form = StoredHeader::Packed;
    header.original = static_cast<std::size_t>(original);
    header.used = used;
    return header;
}

// The code table of a packed form: (value, length) pairs after the header,
// then the codes' bits, then the data.
struct CodeTable {
    const std::uint8_t* pairs = nullptr;
    const std::uint8_t* codeBits = nullptr;
    int used = 0;
    std::size_t dataStart = 0; // offset of the data in the stored form
    unsigned shortest = 255;
    unsigned longest = 0;
};

CodeTable readCodeTable(const std::uint8_t* in, std::size_t len, int used)
{
    // The (value, length) pairs, values strictly increasing, no empty code.
    std::size_t pos = kHeaderSize;
    if (len - pos < 2 * static_cast<std::size_t>(used))
        raiseCorrupt();
    CodeTable table;
    table.used = used;
    std::size_t codeBits = 0;
    int previous = -1;
    for (int k = 0; k < used; ++k) {
        const int value = in[pos + 2 * k];
        const unsigned length = in[pos + 2 * k + 1];
        if (length == 0 || value <= previous)
            raiseCorrupt();
        previous = value;
        codeBits += length;
        table.shortest = std::min(table.shortest, length);
        table.longest = std::max(table.longest, length);
    }
    table.pairs = in + pos;
    pos += 2 * static_cast<std::size_t>(used);
    const std::size_t codeBytes = (codeBits + 7) / 8;
    if (len - pos < codeBytes)
        raiseCorrupt();
    table.codeBits = in + pos;
    table.dataStart = pos + codeBytes;
    return table;
}

// Every code must end on a fresh node of its own.
DecodeTree rebuildTree(const CodeTable& codes)
{
    DecodeTree tree;
    tree.make();
    std::size_t bit = 0;
    for (int k = 0; k < codes.used; ++k) {
        const unsigned length = codes.pairs[2 * k + 1];
        int node = 0;
        for (unsigned j = 0; j < length; ++j, ++bit) {
            if (tree.value[node] >= 0)
                raiseCorrupt(); // runs through another value's code
            std::int16_t& next = ((codes.codeBits[bit >> 3] >> (bit & 7)) & 1) ? tree.one[node] : tree.zero[node];
            if (next < 0) {
                const int made = tree.make();
                next = static_cast<std::int16_t>(made);
            }
            node = next;
        }
        if (tree.value[node] >= 0 || tree.zero[node] >= 0 || tree.one[node] >= 0)
            raiseCorrupt(); // the same code twice, or a prefix of another code
        tree.value[node] = static_cast<std::int16_t>(codes.pairs[2 * k]);
    }
    return tree;
}

DecodeTable buildDecodeTable(const DecodeTree& tree, unsigned longest)
{
    DecodeTable table;
    table.bits = std::min(longest, kMaxTableBits);
    std::fill_n(table.entry.begin(), std::size_t{1} << table.bits, 0u);
    fillTable(tree, 0, 0, 0, table);
    return table;
}

// Raises the percentages of the stored form's bytes up to a given data byte;
// they are checked at every 10,000th byte of the stored form.
class DataProgress {
public:
    DataProgress(ProgressReport& progress, std::size_t dataStart, std::size_t storedLen)
        : progress_(progress)
        , dataStart_(dataStart)
        , storedTotal_(static_cast<double>(storedLen))
    {
    }

    void bytesRead(std::size_t count)
    {
        if (!progress_.active() || count == 0)
            return;
        const std::size_t firstP = dataStart_ + 1;
        const std::size_t lastP = dataStart_ + count;
        for (std::size_t p = (firstP + 9999) / 10000 * 10000; p <= lastP; p += 10000)
            progress_.raise(static_cast<double>(p) / storedTotal_ * 89.0);
    }

private:
    ProgressReport& progress_;
    std::size_t dataStart_;
    double storedTotal_;
};

// Decodes up to `wanted` values from the data; fewer when the data ends first.
std::vector<std::uint8_t> decodeData(const DecodeTree& tree, const DecodeTable& table, const std::uint8_t* data,
                                     std::size_t dataLen, std::size_t wanted, unsigned shortest, DataProgress& progress)
{
    const std::uint32_t mask = (1u << table.bits) - 1;
    const std::uint64_t totalBits = static_cast<std::uint64_t>(dataLen) * 8;
    // Each value takes at least `shortest` bits: a forged length cannot make
    // the result larger than the data can fill.
    const std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, totalBits / shortest));
    std::vector<std::uint8_t> result(capacity);
    std::uint8_t* outp = result.data();
    std::size_t produced = 0;
    std::uint64_t bitPos = 0;

    for (;;) {
        // Four codes per load: 57 valid bits cover four table look-ups.
        while (produced + 4 <= capacity && (bitPos >> 3) + 8 <= dataLen) {
            std::uint64_t window = loadLE64(data + (bitPos >> 3)) >> (bitPos & 7);
            std::uint32_t e = table.entry[window & mask];
            if (e == 0)
                break;
            outp[produced++] = static_cast<std::uint8_t>(e);
            window >>= e >> 8;
            bitPos += e >> 8;
            e = table.entry[window & mask];
            if (e == 0)
                break;
            outp[produced++] = static_cast<std::uint8_t>(e);
            window >>= e >> 8;
            bitPos += e >> 8;
            e = table.entry[window & mask];
            if (e == 0)
                break;
            outp[produced++] = static_cast<std::uint8_t>(e);
            window >>= e >> 8;
            bitPos += e >> 8;
            e = table.entry[window & mask];
            if (e == 0)
                break;
            outp[produced++] = static_cast<std::uint8_t>(e);
            bitPos += e >> 8;
        }
        if (produced == wanted)
            break;

        // One code bit by bit: long codes, missing branches and the last bytes.
        int node = 0;
        std::uint64_t walk = bitPos;
        while (tree.value[node] < 0 && walk < totalBits) {
            const int next = ((data[walk >> 3] >> (walk & 7)) & 1) ? tree.one[node] : tree.zero[node];
            if (next < 0) {
                progress.bytesRead(static_cast<std::size_t>(walk >> 3) + 1);
                raiseCorrupt(); // the data leads off the code tree
            }
            node = next;
            ++walk;
        }
        if (tree.value[node] < 0)
            break; // the data ended within a code
        if (produced >= capacity)
            raiseCorrupt(); // cannot happen: each value takes at least `shortest` bits
        outp[produced++] = static_cast<std::uint8_t>(tree.value[node]);
        bitPos = walk;
        if (produced == wanted)
            break;
    }

    // Bytes read: up to the one holding the last bit used, or all when the data ran out first.
    progress.bytesRead(produced == wanted ? static_cast<std::size_t>((bitPos + 7) >> 3) : dataLen);
    result.resize(produced);
    return result;
}

void verifyChecksum(const std::vector<std::uint8_t>& result, std::uint8_t checksum, ProgressReport& progress)
{
    const std::uint8_t* p = result.data();
    const std::size_t count = result.size();
    std::uint8_t sum = 0;
    if (!progress.active()) {
        sum = xorRange(p, count);
    } else {
        const double total = static_cast<double>(count);
        for (std::size_t i = 0; i < count; i += 10000) {
            progress.raise(static_cast<double>(i) / total * 11.0 + 89.0);
            sum ^= xorRange(p + i, std::min<std::size_t>(10000, count - i));
        }
    }
    if (sum != checksum)
        raiseChecksum();
}

} // namespace

void aHuffman::EncodeByte(std::vector<std::uint8_t>& ByteArray, std::int32_t ByteLen)
{
    if (ByteLen < 0 || static_cast<std::size_t>(ByteLen) > ByteArray.size())
        RuntimeError::raise(err::SubscriptOutOfRange);
    ProgressReport progress(Progress);

    if (ByteLen == 0) {
        ByteArray = {kIdH, kIdE, kIdPlain, kIdCr};
        return;
    }

    const std::uint8_t* in = ByteArray.data();
    const std::size_t len = static_cast<std::size_t>(ByteLen);
    const double total = static_cast<double>(len);

    const Counts counts = countValues(in, len, progress);
    const EncodeTree tree = buildTree(counts);

    Codes codes{};
    Code path;
    collectCodes(tree, tree.root, 0, path, codes);

    std::uint64_t dataBits = 0;
    std::uint64_t codeBits = 0;
    unsigned longest = 0;
    int used = 0;
    for (int v = 0; v < 256; ++v) {
        if (counts[v] == 0)
            continue;
        ++used;
        dataBits += static_cast<std::uint64_t>(counts[v]) * codes[v].length;
        codeBits += codes[v].length;
        longest = std::max(longest, codes[v].length);
    }
    const std::uint64_t dataBytes = (dataBits + 7) / 8;

    if (dataBytes == 0 || dataBytes > len) {
        // Nothing to gain from coding: keep the bytes behind the plain identification.
        ByteArray.resize(len + kIdSize);
        std::memmove(ByteArray.data() + kIdSize, ByteArray.data(), len);
        ByteArray[0] = kIdH;
        ByteArray[1] = kIdE;
        ByteArray[2] = kIdPlain;
        ByteArray[3] = kIdCr;
        return;
    }

    const std::size_t tableSize = kHeaderSize + 2 * static_cast<std::size_t>(used);
    const std::size_t codeBytes = static_cast<std::size_t>((codeBits + 7) / 8);
    const std::size_t storedSize = tableSize + codeBytes + static_cast<std::size_t>(dataBytes);
    std::vector<std::uint8_t> out(storedSize + 8);

    std::uint8_t checksum = 0;
    if (!progress.active()) {
        checksum = xorRange(in, len);
    } else {
        for (std::size_t i = 0; i < len; i += 10000) {
            progress.raise(static_cast<double>(i) / total * 5.0 + 7.0);
            checksum ^= xorRange(in + i, std::min<std::size_t>(10000, len - i));
        }
    }

    out[0] = kIdH;
    out[1] = kIdE;
    out[2] = kIdPacked;
    out[3] = kIdCr;
    out[4] = checksum;
    for (int k = 0; k < 4; ++k)
        out[5 + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(ByteLen) >> (8 * k));
    out[9] = static_cast<std::uint8_t>(used & 0xFF);
    out[10] = static_cast<std::uint8_t>(used >> 8);
    std::size_t pos = kHeaderSize;
    for (int v = 0; v < 256; ++v) {
        if (counts[v] == 0)
            continue;
        out[pos++] = static_cast<std::uint8_t>(v);
        out[pos++] = static_cast<std::uint8_t>(codes[v].length);
    }

    BitWriter codeWriter(out.data() + tableSize);
    for (int v = 0; v < 256; ++v) {
        if (counts[v] != 0)
            codeWriter.put(codes[v]);
    }

    // Code and length in one word for the short-code loops: code in bits 0..55, length above.
    std::array<std::uint64_t, 256> packed{};
    if (longest <= kMaxPiece) {
        for (int v = 0; v < 256; ++v)
            packed[v] = codes[v].words[0] | (static_cast<std::uint64_t>(codes[v].length) << 56);
    }

    BitWriter dataWriter(out.data() + tableSize + codeBytes);
    if (!progress.active()) {
        writeDataRange(dataWriter, in, 0, len, codes, packed, longest);
    } else {
        for (std::size_t i = 0; i < len; i += 10000) {
            progress.raise(static_cast<double>(i) / total * 88.0 + 12.0);
            writeDataRange(dataWriter, in, i, std::min<std::size_t>(i + 10000, len), codes, packed, longest);
        }
    }

    out.resize(storedSize);
    ByteArray = std::move(out);
    progress.finish();
}

void aHuffman::DecodeByte(std::vector<std::uint8_t>& ByteArray, std::int32_t ByteLen)
{
    if (ByteLen < 0 || static_cast<std::size_t>(ByteLen) > ByteArray.size())
        RuntimeError::raise(err::SubscriptOutOfRange);
    const std::uint8_t* in = ByteArray.data();
    const std::size_t len = static_cast<std::size_t>(ByteLen);

    // Every check comes before the array is touched: on error it stays as it was.
    const StoredHeader header = readHeader(in, len);
    if (header.form == StoredHeader::Plain) {
        std::memmove(ByteArray.data(), ByteArray.data() + kIdSize, len - kIdSize);
        ByteArray.resize(len - kIdSize);
        return;
    }
    if (header.form == StoredHeader::Empty) {
        ByteArray.clear();
        return;
    }

    const CodeTable codes = readCodeTable(in, len, header.used);
    const DecodeTree tree = rebuildTree(codes);
    const DecodeTable table = buildDecodeTable(tree, codes.longest);

    ProgressReport progress(Progress);
    DataProgress dataProgress(progress, codes.dataStart, len);
    std::vector<std::uint8_t> result = decodeData(tree, table, in + codes.dataStart, len - codes.dataStart,
                                                  header.original, codes.shortest, dataProgress);
    verifyChecksum(result, header.checksum, progress);

    ByteArray = std::move(result);
    progress.finish();
}

} // namespace velomark
