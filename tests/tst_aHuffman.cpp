/*
 * Checks aHuffman's in-place byte compressor: EncodeByte encodes the first byteLen bytes of a
 * vector and leaves only the stored form there, and DecodeByte turns a stored form back in the
 * same vector. The helpers read the stored form directly: four identification bytes, an XOR
 * checksum byte, a 32-bit little-endian length, and a 16-bit value count. After these come (value,
 * code length) pairs, then code bits and data bits packed from the lowest bit up. This lets tests
 * pin exact codes and bytes, not only round trips. Error tests check the error's number, source
 * and text, and that a refused call leaves the vector unchanged. The percentages passed to the
 * codec's Progress callback are pinned too.
 */
#include "algorithms/aHuffman.h"
#include "runtime/RuntimeError.h"

#include "support/ExpectError.h"

#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using velomark::aHuffman;
using velomark::RuntimeError;
namespace err = velomark::err;

using Bytes = std::vector<std::uint8_t>;

// Registers the byte vector and the progress list as QTest column types.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::vector<std::int16_t>)

namespace QTest {
// Prints byte vectors as space-separated two-digit hex in QCOMPARE failures; QTest frees the
// returned buffer, hence the qstrdup copy.
template <> char* toString(const Bytes& bytes)
{
    QByteArray text;
    for (std::uint8_t b : bytes)
        text += QByteArray::number(b, 16).rightJustified(2, '0') + ' ';
    return qstrdup(text.trimmed().constData());
}
} // namespace QTest

using velomark::testing::expectError;
using velomark::testing::expectRuntimeError;

namespace {

// Source and text expected when the identification bytes are wrong; the checksum pair below is
// expected when the XOR of the decoded bytes differs from the stored byte.
const char* const kIdentSource = "HuffmanDecode()";
const char* const kIdentText
    = "The data either was not compressed with HE3 or is corrupt (identification string not found)";
const char* const kChecksumSource = "clsHuffman.Decode()";
const char* const kChecksumText = "The data might be corrupted (checksum did not match expected value)";

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Narrows each int to a byte, so byte tables can be written as plain int literals.
Bytes hexBytes(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Builds the form stored when fewer than two distinct values occur: the identification with 0x30
// at offset 2, then the input unchanged, with no checksum, length or code table.
Bytes plainForm(const Bytes& input)
{
    Bytes out(input.size() + 4);
    out[0] = 0x48;
    out[1] = 0x45;
    out[2] = 0x30;
    out[3] = 0x0D;
    std::copy(input.begin(), input.end(), out.begin() + 4);
    return out;
}

// Encodes a copy of the whole input, so the caller's bytes stay as they were.
Bytes encoded(const Bytes& input)
{
    Bytes work = input;
    aHuffman().EncodeByte(work, static_cast<std::int32_t>(work.size()));
    return work;
}

// Code of every value in a compressed stored form, as a text of '0' and '1'
// in the order the entries are taken from the root.
std::map<int, std::string> codeTable(const Bytes& stored)
{
    std::map<int, std::string> codes;
    // The value count comes from offsets 9 and 10, low byte first; the (value, length) pairs start
    // at offset 11, and the code bits follow right after them.
    const int n = stored[9] | (stored[10] << 8);
    std::size_t bit = 0;
    const std::size_t codeStart = 11 + 2 * static_cast<std::size_t>(n);
    for (int k = 0; k < n; ++k) {
        std::string code;
        // Codes of successive entries follow each other bit by bit, with no byte alignment; in
        // kAabStored the byte 0x02 gives 'a' = 0 and 'b' = 1.
        for (int j = 0; j < stored[12 + 2 * k]; ++j, ++bit)
            code += ((stored[codeStart + bit / 8] >> (bit % 8)) & 1) ? '1' : '0';
        // Keyed by value, so the map lists codes in increasing value order.
        codes[stored[11 + 2 * k]] = code;
    }
    return codes;
}

// English prose, a few sentences mixed by a fixed-seed generator.
Bytes englishText(std::size_t size)
{
    const std::vector<std::string> sentences = {
        "The committee met on a cold morning to decide what the town would do with the old mill. ",
        "Nobody could remember when the wheel had last turned, but everyone had an opinion about it. ",
        "Some wanted a museum, others a market hall, and a few simply wanted the building gone. ",
        "In the end they agreed to ask the children, who, as usual, had the most sensible answer of all. ",
        "Rain fell for three days; the river rose, and the bridge was closed until Thursday. ",
    };
    // A fixed seed keeps the sentence order, and so every stored form built from it, the same on
    // each run.
    std::mt19937 generator(1234);
    Bytes out;
    while (out.size() < size) {
        const std::string& s = sentences[generator() % sentences.size()];
        out.insert(out.end(), s.begin(), s.end());
    }
    // The last sentence is cut so the size is exact.
    out.resize(size);
    return out;
}

// Keeps the low 8 bits of each 32-bit draw.
Bytes randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(generator());
    return out;
}

// Counts along the Fibonacci numbers give the deepest trees: codes of more than 20 bits.
Bytes fibonacciBytes()
{
    Bytes out;
    std::uint32_t a = 1;
    std::uint32_t b = 1;
    // Value v appears a times while a runs 1, 1, 2, 3, 5, ..., so the 26 values total 317,810
    // bytes.
    for (int v = 0; v < 26; ++v) {
        out.insert(out.end(), a, static_cast<std::uint8_t>(v));
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    // Shuffled so the bytes of one value do not sit in one run.
    std::shuffle(out.begin(), out.end(), std::mt19937(99));
    return out;
}

// The suite's sentence as 16-bit little-endian code units.
Bytes wideSentence()
{
    const std::string text = "This whole String should be converted into Huffman Compression Algorithm to check the "
                             "Darudovevorev for compression.";
    Bytes out;
    // Each character is followed by a zero byte, so zero makes up half the input.
    for (char c : text) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(0);
    }
    return out;
}

// "aab": 'a' twice, 'b' once; the first leaf ('a') becomes the zero branch.
const Bytes kAabStored
    = {0x48, 0x45, 0x33, 0x0D, 0x62, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x61, 0x01, 0x62, 0x01, 0x02, 0x04};

} // namespace

class TestAHuffman : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<Bytes>("input");
        Bytes all(256);
        for (int v = 0; v < 256; ++v)
            all[v] = static_cast<std::uint8_t>(v);
        Bytes allThrice;
        for (int k = 0; k < 3; ++k)
            allThrice.insert(allThrice.end(), all.begin(), all.end());
        std::shuffle(allThrice.begin(), allThrice.end(), std::mt19937(5));
        // 70,000 bytes is more than 16 bits can count, and the single 7 gives two values with very
        // uneven counts.
        Bytes mostlyZero(70000, 0);
        mostlyZero[12345] = 7;

        QTest::newRow("empty") << Bytes{};
        QTest::newRow("one byte") << Bytes{0x41};
        QTest::newRow("two distinct bytes") << Bytes{0xFF, 0x00};
        QTest::newRow("all 256 codes") << all;
        QTest::newRow("all 256 codes shuffled, three times") << allThrice;
        QTest::newRow("suite sentence, 16-bit units") << wideSentence();
        QTest::newRow("english 300 KB") << englishText(300000);
        QTest::newRow("random 100 KB") << randomBytes(100000, 7);
        QTest::newRow("random 13 bytes") << randomBytes(13, 8);
        QTest::newRow("codes longer than 20 bits") << fibonacciBytes();
        QTest::newRow("one odd byte among zeros") << mostlyZero;
    }
    void roundTrip()
    {
        QFETCH(Bytes, input);
        Bytes work = encoded(input);
        const std::size_t distinct = std::set<std::uint8_t>(input.begin(), input.end()).size();
        // Offset 2 of the identification tells the two forms apart: 0x33 with a code table, 0x30
        // for the plain form that empty and one-value inputs get.
        QCOMPARE(work[2], distinct >= 2 ? std::uint8_t{0x33} : std::uint8_t{0x30});
        // Decoding works in place and must resize the vector back to the original bytes.
        aHuffman().DecodeByte(work, static_cast<std::int32_t>(work.size()));
        QVERIFY(work == input);
    }

    void longCodesGetLongerThanTwentyBits()
    {
        const auto codes = codeTable(encoded(fibonacciBytes()));
        std::size_t longest = 0;
        for (const auto& [value, code] : codes)
            longest = std::max(longest, code.size());
        // 25 is one less than the 26 values, the depth that a tree built as a single chain
        // reaches.
        QCOMPARE(longest, std::size_t{25});
    }

    void emptyInput()
    {
        Bytes work{1, 2, 3};
        // byteLen 0 encodes nothing even though the vector holds three bytes, leaving only the
        // plain identification.
        aHuffman().EncodeByte(work, 0);
        QCOMPARE(work, hexBytes({0x48, 0x45, 0x30, 0x0D}));
        aHuffman().DecodeByte(work, 4);
        QVERIFY(work.empty());
    }

    void oneValueIsStoredPlain_data()
    {
        QTest::addColumn<Bytes>("input");
        QTest::newRow("one byte") << Bytes{0x00};
        QTest::newRow("two FF") << Bytes{0xFF, 0xFF};
        QTest::newRow("5000 x") << Bytes(5000, 'x');
    }
    void oneValueIsStoredPlain()
    {
        QFETCH(Bytes, input);
        QCOMPARE(encoded(input), plainForm(input));
    }

    void twoValuesGetOneBitEach_data()
    {
        QTest::addColumn<Bytes>("input");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("AB") << bytesOf("AB") << int('A') << int('B');
        QTest::newRow("BA") << bytesOf("BA") << int('A') << int('B');
        QTest::newRow("higher value more frequent") << bytesOf("ABBBBBBBBB") << int('A') << int('B');
        QTest::newRow("lower value more frequent") << bytesOf("BAAAAAAAAA") << int('A') << int('B');
        QTest::newRow("00 and FF") << Bytes{0xFF, 0xFF, 0x00, 0xFF} << 0x00 << 0xFF;
    }
    void twoValuesGetOneBitEach()
    {
        QFETCH(Bytes, input);
        QFETCH(int, low);
        QFETCH(int, high);
        const Bytes stored = encoded(input);
        // Two entries in the table, with the count stored low byte first.
        QCOMPARE(stored[9], std::uint8_t{2});
        QCOMPARE(stored[10], std::uint8_t{0});
        // The smaller value gets 0 and the larger 1, whatever their order or counts in the input.
        const std::map<int, std::string> expected{{low, "0"}, {high, "1"}};
        QVERIFY(codeTable(stored) == expected);
    }

    // Which candidate gives way while the tree is built decides every code.
    void codeAssignment_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("codes"); // "value=code", increasing values
        QTest::newRow("lighter than both, first heavier") << QByteArray("ABACAB") // A3 B2 C1
                                                          << QStringList{"A=0", "B=11", "C=10"};
        QTest::newRow("between the two: first gives way") << QByteArray("AAABCC") // A3 B1 C2
                                                          << QStringList{"A=0", "B=11", "C=10"};
        QTest::newRow("lighter than both, second heavier") << QByteArray("AABBBC") // A2 B3 C1
                                                           << QStringList{"A=10", "B=0", "C=11"};
        QTest::newRow("equal to first, lighter than second") << QByteArray("ABBC") // A1 B2 C1
                                                             << QStringList{"A=10", "B=0", "C=11"};
        QTest::newRow("all equal") << QByteArray("DCBA") << QStringList{"A=00", "B=01", "C=10", "D=11"};
        QTest::newRow("leaf before equal inner node") << QByteArray("ABCCDDDD") // A1 B1 C2 D4
                                                      << QStringList{"A=110", "B=111", "C=10", "D=0"};
    }
    void codeAssignment()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, codes);
        QStringList actual;
        // codeTable orders by value, so the list matches rows written in increasing value order.
        for (const auto& [value, code] : codeTable(encoded(Bytes(input.begin(), input.end()))))
            actual << QString(QChar(value)) + "=" + QString::fromStdString(code);
        QCOMPARE(actual, codes);
    }

    // Stored forms worked out by hand from the format.
    void storedForm_data()
    {
        QTest::addColumn<Bytes>("input");
        QTest::addColumn<Bytes>("stored");
        // Checksum 0x61 ^ 0x61 ^ 0x62 = 0x62, length 3, two one-bit codes packed as 0x02, and data
        // bits 0 0 1 packed as 0x04.
        QTest::newRow("aab") << bytesOf("aab") << kAabStored;
        // A=0, B=11, C=10; codes 0 11 10 -> 0E; data 0 11 0 10 0 11 -> 96 01.
        QTest::newRow("ABACAB") << bytesOf("ABACAB")
                                << hexBytes({0x48, 0x45, 0x33, 0x0D, 0x02, 0x06, 0x00, 0x00, 0x00, 0x03,
                                             0x00, 0x41, 0x01, 0x42, 0x02, 0x43, 0x02, 0x0E, 0x96, 0x01});
    }
    void storedForm()
    {
        QFETCH(Bytes, input);
        QFETCH(Bytes, stored);
        QCOMPARE(encoded(input), stored);
        Bytes work = stored;
        aHuffman().DecodeByte(work, static_cast<std::int32_t>(work.size()));
        // The hand-made form must also decode back, so the encoder and decoder agree on the
        // layout.
        QCOMPARE(work, input);
    }

    void onlyTheFirstByteLenBytesCount()
    {
        Bytes work = bytesOf("aabXYZ");
        // Only "aab" is encoded; "XYZ" past byteLen is dropped, and the vector holds just the
        // stored form.
        aHuffman().EncodeByte(work, 3);
        QCOMPARE(work, kAabStored);

        // The appended byte lies past byteLen and must not be read as more data.
        work.push_back(0x99);
        aHuffman().DecodeByte(work, static_cast<std::int32_t>(kAabStored.size()));
        QCOMPARE(work, bytesOf("aab"));

        work = plainForm(bytesOf("qqq"));
        work.push_back(0x99);
        // 7 is the four identification bytes plus three plain bytes.
        aHuffman().DecodeByte(work, 7);
        QCOMPARE(work, bytesOf("qqq"));
    }

    void lengthOutsideArray_data()
    {
        QTest::addColumn<int>("byteLen");
        QTest::newRow("negative") << -1;
        // kAabStored has 17 bytes, so 18 is one past the end.
        QTest::newRow("past the end") << 18;
        QTest::newRow("most negative") << int(INT32_MIN);
    }
    void lengthOutsideArray()
    {
        QFETCH(int, byteLen);
        Bytes work = kAabStored;
        expectError([&] { aHuffman().DecodeByte(work, byteLen); }, err::SubscriptOutOfRange, "Velomark",
                    "Subscript out of range");
        // A refused byteLen must leave the vector untouched for both calls.
        QCOMPARE(work, kAabStored);
        expectError([&] { aHuffman().EncodeByte(work, byteLen); }, err::SubscriptOutOfRange, "Velomark",
                    "Subscript out of range");
        QCOMPARE(work, kAabStored);
    }

    void identificationError_data()
    {
        QTest::addColumn<Bytes>("stored");
        // Fewer than four bytes cannot hold the identification.
        QTest::newRow("empty") << Bytes{};
        QTest::newRow("three bytes") << hexBytes({0x48, 0x45, 0x30});
        QTest::newRow("offset 0") << hexBytes({0x49, 0x45, 0x30, 0x0D, 1});
        QTest::newRow("offset 1") << hexBytes({0x48, 0x65, 0x33, 0x0D, 1});
        // Offset 2 accepts only 0x30 and 0x33; 0x31, 0x32 and 0x00 are all refused.
        QTest::newRow("offset 2 is 31") << hexBytes({0x48, 0x45, 0x31, 0x0D, 1});
        QTest::newRow("offset 2 is 32") << hexBytes({0x48, 0x45, 0x32, 0x0D, 1});
        QTest::newRow("offset 2 is 00") << hexBytes({0x48, 0x45, 0x00, 0x0D, 1});
        QTest::newRow("offset 3") << hexBytes({0x48, 0x45, 0x30, 0x0A, 1});
    }
    void identificationError()
    {
        QFETCH(Bytes, stored);
        Bytes work = stored;
        expectError([&] { aHuffman().DecodeByte(work, static_cast<std::int32_t>(work.size())); }, err::ObjectErrorBase,
                    kIdentSource, kIdentText);
        QCOMPARE(work, stored);
    }

    void identificationBeyondByteLen()
    {
        Bytes work = plainForm(bytesOf("xyz"));
        const Bytes before = work;
        // byteLen 3 cuts the identification short, so a full header in the vector is not enough.
        expectError([&] { aHuffman().DecodeByte(work, 3); }, err::ObjectErrorBase, kIdentSource, kIdentText);
        QCOMPARE(work, before);
    }

    void checksumError_data()
    {
        QTest::addColumn<Bytes>("stored");
        // "AB" repeated: both codes one bit long, so any changed data bit changes one value.
        Bytes ab;
        for (int k = 0; k < 500; ++k) {
            ab.push_back('A');
            ab.push_back('B');
        }
        Bytes flipped = encoded(ab);
        // Data starts at offset 16 (11, then two pairs, then one code-bit byte), so offset 30 is a
        // data byte; flipping one bit swaps an A and a B, and the XOR changes by 0x03.
        flipped[30] ^= 0x10;
        QTest::newRow("changed data byte") << flipped;
        Bytes sum = kAabStored;
        // Changing the stored checksum byte alone must also fail.
        sum[4] ^= 0x01;
        QTest::newRow("changed checksum") << sum;
        Bytes english = encoded(englishText(5000));
        // Flips the low bit of the byte 100 places before the end of a larger stored form.
        english[english.size() - 100] ^= 0x01;
        QTest::newRow("changed byte in english") << english;
    }
    void checksumError()
    {
        QFETCH(Bytes, stored);
        Bytes work = stored;
        expectError([&] { aHuffman().DecodeByte(work, static_cast<std::int32_t>(work.size())); }, err::ObjectErrorBase,
                    kChecksumSource, kChecksumText);
        // A failed checksum leaves the vector as stored.
        QCOMPARE(work, stored);
    }

    // A zero length means nothing was stored: the decoded data is empty, and
    // the checksum of no bytes must be 0.
    void zeroLengthDecodesToNothing()
    {
        Bytes work = kAabStored;
        // Bytes 6 to 8 are already zero, so clearing offset 5 makes the length 0, and offset 4
        // holds the checksum of nothing.
        work[5] = 0;
        work[4] = 0;
        aHuffman().DecodeByte(work, static_cast<std::int32_t>(work.size()));
        QVERIFY(work.empty());

        Bytes mismatched = kAabStored;
        mismatched[5] = 0;
        // Length 0 with checksum 0x03 must be refused.
        mismatched[4] = 0x03;
        const Bytes before = mismatched;
        expectError([&] { aHuffman().DecodeByte(mismatched, static_cast<std::int32_t>(mismatched.size())); },
                    err::ObjectErrorBase, kChecksumSource, kChecksumText);
        QCOMPARE(mismatched, before);
    }

    // When the data ends before the stored length is reached, the bytes produced
    // so far are the result, provided they pass the checksum.
    void dataEndingEarly_data()
    {
        QTest::addColumn<int>("checksum");
        QTest::addColumn<bool>("accepted");
        // The one data byte 04 decodes to a a b a a a a a: XOR 03.
        QTest::newRow("checksum of the bytes produced") << 0x03 << true;
        QTest::newRow("checksum of the whole input") << 0x62 << false;
    }
    void dataEndingEarly()
    {
        QFETCH(int, checksum);
        QFETCH(bool, accepted);
        Bytes work = kAabStored;
        work[4] = static_cast<std::uint8_t>(checksum);
        work[5] = 0xFF;
        work[6] = 0xFF;
        work[7] = 0xFF;
        work[8] = 0x7F; // 2,147,483,647 bytes claimed
        const Bytes before = work;
        if (accepted) {
            // Decoding ends when the 8 bits of the single data byte run out, long before the
            // claimed length.
            aHuffman().DecodeByte(work, static_cast<std::int32_t>(work.size()));
            QCOMPARE(work, bytesOf("aabaaaaa"));
        } else {
            expectError([&] { aHuffman().DecodeByte(work, static_cast<std::int32_t>(work.size())); },
                        err::ObjectErrorBase, kChecksumSource, kChecksumText);
            QCOMPARE(work, before);
        }
    }

    // Codes far longer than one look-up: value 2 has 200 zero bits, value 1 the single bit 1.
    void veryLongCodeDecodes()
    {
        // Checksum 0x01 = 2 ^ 1 ^ 2, length 3, and two entries: value 1 with a 1-bit code and
        // value 2 with a 200-bit code.
        Bytes work
            = hexBytes({0x48, 0x45, 0x33, 0x0D, 0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x01, 0x02, 200});
        Bytes codeBits(26, 0); // 201 bits: "1", then 200 zeros
        codeBits[0] = 0x01;
        work.insert(work.end(), codeBits.begin(), codeBits.end());
        Bytes data(51, 0); // value 2, value 1, value 2: 401 bits, only bit 200 set
        // Only bit 200 is 1: value 2 takes bits 0 to 199, value 1 bit 200, and value 2 bits 201 to
        // 400.
        data[200 / 8] |= 1 << (200 % 8);
        work.insert(work.end(), data.begin(), data.end());
        aHuffman().DecodeByte(work, static_cast<std::int32_t>(work.size()));
        QCOMPARE(work, hexBytes({2, 1, 2}));
    }

    // Code tables that do not describe a prefix code, or that run past the data.
    void corruptStoredForm_data()
    {
        QTest::addColumn<Bytes>("stored");
        // Each row starts from the valid kAabStored and overwrites a few offsets.
        auto changed = [](std::initializer_list<std::pair<int, int>> edits) {
            Bytes b = kAabStored;
            for (auto [offset, value] : edits)
                b[offset] = static_cast<std::uint8_t>(value);
            return b;
        };
        // Ten bytes end before offset 10, the high byte of the value count.
        QTest::newRow("header cut short") << Bytes(kAabStored.begin(), kAabStored.begin() + 10);
        QTest::newRow("no values") << changed({{9, 0}});
        QTest::newRow("257 values") << changed({{9, 1}, {10, 1}});
        // 0xFFFF is read as a negative count.
        QTest::newRow("negative value count") << changed({{9, 0xFF}, {10, 0xFF}});
        // 0x80 at offset 8 sets the top bit of the 32-bit length.
        QTest::newRow("negative length") << changed({{8, 0x80}});
        QTest::newRow("code length 0") << changed({{12, 0}});
        QTest::newRow("values out of order") << changed({{11, 0x62}, {13, 0x61}});
        QTest::newRow("value twice") << changed({{13, 0x61}});
        // Four pairs need offsets 11 to 18, but the form ends at 16.
        QTest::newRow("pairs past the data") << changed({{9, 4}});
        // Two 255-bit codes need 510 bits, far more than the two bytes left.
        QTest::newRow("code bits past the data") << changed({{12, 0xFF}, {14, 0xFF}});
        // Byte 15 = 0x00 gives both one-bit codes the bit 0.
        QTest::newRow("same code twice") << changed({{15, 0x00}});
        // b gets two bits, and 0x00 makes a = 0 and b = 00.
        QTest::newRow("code is a prefix of a later one") << changed({{14, 2}, {15, 0x00}});
        // a gets two bits, and 0x00 makes a = 00 and b = 0.
        QTest::newRow("code extends an earlier one") << changed({{12, 2}, {15, 0x00}});
        // a = 0, b = 10: the data bits 1 1 lead to a branch that no code uses.
        QTest::newRow("data off the code tree") << changed({{14, 2}, {15, 0x02}, {16, 0x03}});

        // Three codes of 255 bits that part early need more than 512 nodes.
        Bytes deep = hexBytes(
            {0x48, 0x45, 0x33, 0x0D, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0xFF, 0x02, 0xFF, 0x03, 0xFF});
        Bytes codeBits(96, 0); // code 1: all zeros; code 2: 1 then zeros; code 3: 0 1 then zeros
        // Bit 255 is code 2's leading 1; code 3 starts at bit 510, so bit 511 is its 1.
        codeBits[255 / 8] |= 1 << (255 % 8);
        codeBits[511 / 8] |= 1 << (511 % 8);
        deep.insert(deep.end(), codeBits.begin(), codeBits.end());
        deep.push_back(0);
        QTest::newRow("more than 512 nodes") << deep;
    }
    void corruptStoredForm()
    {
        QFETCH(Bytes, stored);
        Bytes work = stored;
        expectError([&] { aHuffman().DecodeByte(work, static_cast<std::int32_t>(work.size())); },
                    err::SubscriptOutOfRange, "Velomark", "Subscript out of range");
        QCOMPARE(work, stored);
    }

    void progress_data()
    {
        QTest::addColumn<Bytes>("input");
        QTest::addColumn<std::vector<std::int16_t>>("encoding");
        QTest::addColumn<std::vector<std::int16_t>>("decoding");
        // All A with every third byte from the second set to B, so the input always has two values
        // and a code table.
        auto twoValues = [](std::size_t size) {
            Bytes b(size, 'A');
            for (std::size_t i = 1; i < size; i += 3)
                b[i] = 'B';
            return b;
        };
        // 30000 / 32000 * 88 + 12 = 94.5 is raised as 94.
        QTest::newRow("32000 bytes") << twoValues(32000)
                                     << std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 40, 67, 94, 100}
                                     << std::vector<std::int16_t>{89, 92, 96, 99, 100};
        // 50000 / 100000 * 11 + 89 = 94.5 is raised as 94.
        QTest::newRow("100000 bytes") << twoValues(100000)
                                      << std::vector<std::int16_t>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                                   12, 21, 30, 38, 47, 56, 65, 74, 82, 91, 100}
                                      << std::vector<std::int16_t>{71, 89, 90, 91, 92, 93, 94, 96, 97, 98, 99, 100};
        QTest::newRow("1000000 bytes") << twoValues(
            1000000) << std::vector<std::int16_t>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                                  18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                                                  35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
                                                  52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68,
                                                  69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85,
                                                  86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100}
                                       << std::vector<std::int16_t>{7,  14, 21, 28, 36, 43, 50, 57, 64, 71, 78, 85,
                                                                    89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100};
        // A plain form ends without the closing 100.
        QTest::newRow("one value") << Bytes(32000, 'z') << std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7}
                                   << std::vector<std::int16_t>{};
    }
    void progress()
    {
        QFETCH(Bytes, input);
        QFETCH(std::vector<std::int16_t>, encoding);
        QFETCH(std::vector<std::int16_t>, decoding);
        std::vector<std::int16_t> raised;
        aHuffman codec;
        // The callback collects each percentage in the order raised.
        codec.Progress = [&](std::int16_t procent) { raised.push_back(procent); };
        Bytes work = input;
        codec.EncodeByte(work, static_cast<std::int32_t>(work.size()));
        // The sequence is pinned exactly, so any change in how often or where progress is reported
        // changes these rows.
        QCOMPARE(raised, encoding);
        raised.clear();
        // Decoding uses the same codec and callback; raised was cleared, so only decode reports
        // remain.
        codec.DecodeByte(work, static_cast<std::int32_t>(work.size()));
        QCOMPARE(raised, decoding);
        QVERIFY(work == input);
    }
};

// Runs the slots with a core application and no GUI.
QTEST_GUILESS_MAIN(TestAHuffman)
#include "tst_aHuffman.moc"
