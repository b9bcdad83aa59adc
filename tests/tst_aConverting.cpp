/*
 * Checks aConverting's conversions between text and strings of binary digits, between ASCII and
 * EBCDIC, from a 16-bit number to binary digits, and the random 8-bit number from
 * BINARY_To_DENARY. Most slots pair a _data function that adds rows with a body that fetches one
 * row per run. Round-trip and limit tests fix the length bounds of the binary conversions. The
 * random tests install a FixedClock with setClock and set the process generator's state, then
 * rebuild the expected draws with a local RandomGenerator seeded the same way; cleanup removes the
 * clock after each test.
 */
#include "algorithms/aConverting.h"
#include "runtime/Clock.h"
#include "runtime/Conversions.h"
#include "runtime/RandomGenerator.h"
#include "runtime/RuntimeError.h"

#include "support/ExpectError.h"

#include <QtTest>

#include <random>
#include <set>
#include <string>

using velomark::aConverting;
using velomark::RuntimeError;

// Lets std::string be used as a QTest data column type and fetched with QFETCH.
Q_DECLARE_METATYPE(std::string)

using velomark::testing::expectError;
using velomark::testing::expectRuntimeError;

namespace {

// Builds the 256 byte values 0 to 255 in order, so index i holds code i; several tests use it as
// the full input alphabet.
std::string allCodes()
{
    std::string s(256, '\0');
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<char>(i);
    return s;
}

// Turns pairs of hex digits into bytes; the loop stops as soon as fewer than two characters
// remain, so an odd trailing digit is dropped.
std::string fromHex(const char* hex)
{
    std::string s;
    for (const char* p = hex; p[0] && p[1]; p += 2)
        s += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    return s;
}

// A clock whose timer reading the test sets.
class FixedClock : public velomark::Clock {
public:
    // Set by each test before the code under test reads timer(), which lets the reseed value be
    // chosen exactly.
    double timerValue = 0.0;
    // A fixed wall-clock reading; only timer() varies in these tests.
    std::int64_t nowSeconds() override { return 0; }
    double timer() override { return timerValue; }
};

// The ASCII-to-EBCDIC translation of the codes 00 to FF.
const char* const kEbcdicOfAllCodes = "00010203372D2E2F1605250B0C0D0E0F101112133C3D322618193F271C1D1E1F"
                                      "404F7F7B5B6C507D4D5D5C4E6B604B61F0F1F2F3F4F5F6F7F8F97A5E4C7E6E6F"
                                      "7CC1C2C3C4C5C6C7C8C9D1D2D3D4D5D6D7D8D9E2E3E4E5E6E7E8E94AE05A5F6D"
                                      "79818283848586878889919293949596979899A2A3A4A5A6A7A8A9C06AD0A107"
                                      "202122232415061728292A2B2C090A1B30311A333435360838393A3B04143EE1"
                                      "4142434445464748495152535455565758596263646566676869707172737475"
                                      "767778808A8B8C8D8E8F909A9B9C9D9E9FA0AAABACADAEAFB0B1B2B3B4B5B6B7"
                                      "B8B9BABBBCBDBEBFCACBCCCDCECFDADBDCDDDEDFEAEBECEDEEEFFAFBFCFDFEFF";

// Sentences fed through the round-trip tests, so ordinary mixed-case text is covered alongside the
// byte tables.
const std::string kBinarySentence
    = "This whole String should be converted into Binary Algorithm to check the Darudovevorev for conversion.";
const std::string kToAsciiSentence
    = "This Binary Algorithm should be converted into a String to check the Darudovevorev for conversion.";
const std::string kEbcdicSentence
    = "This whole String should be converted into EBCDIC Algorithm to check the Darudovevorev for conversion.";
const std::string kFromEbcdicSentence
    = "This whole String should be converted into ASCII Algorithm to check the Darudovevorev for conversion.";

} // namespace

class TestAConverting : public QObject {
    Q_OBJECT
private slots:
    // Tests pass setClock the address of a local FixedClock that ends with the test, so it is
    // cleared before the next test runs.
    void cleanup() { velomark::setClock(nullptr); }

    void asciiToBinary_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("digits");
        QTest::newRow("empty") << std::string() << std::string();
        // 'T' is 84 = 0x54, giving 01010100: eight digits per byte, most significant bit first,
        // leading zeros kept.
        QTest::newRow("T") << std::string("T") << std::string("01010100");
        QTest::newRow("Th") << std::string("Th") << std::string("0101010001101000");
        QTest::newRow("nul") << std::string(1, '\0') << std::string("00000000");
        // High codes are treated as unsigned bytes: 0xFF gives eight ones, not a sign-extended
        // value.
        QTest::newRow("code 255") << std::string("\xFF") << std::string("11111111");
        QTest::newRow("code 128") << std::string("\x80") << std::string("10000000");
    }
    void asciiToBinary()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, digits);
        QCOMPARE(aConverting().ASCII_To_Binary(text), digits);
    }

    void binaryToAscii_data()
    {
        QTest::addColumn<std::string>("digits");
        QTest::addColumn<std::string>("text");
        QTest::newRow("empty") << std::string() << std::string();
        // A short last group is padded with zeros on the right: "1" reads as 10000000 = 0x80.
        QTest::newRow("single 1") << std::string("1") << std::string("\x80");
        // Ten digits make one full group 01000001 = 'A' and a short group "01" padded to 01000000
        // = 0x40 = '@'.
        QTest::newRow("ten digits") << std::string("0100000101") << std::string("A@");
        // Any digit other than the character '1' counts as a zero bit, so "01200001" reads as
        // 01000001.
        QTest::newRow("two counts as 0") << std::string("01200001") << std::string("A");
        QTest::newRow("space counts as 0") << std::string(" 1 00001") << std::string("A");
        QTest::newRow("all zeros") << std::string("00000000") << std::string(1, '\0');
        // Eight non-digit characters give eight zero bits, so one NUL byte comes out rather than
        // an empty string.
        QTest::newRow("not digits") << std::string("abcdefgh") << std::string(1, '\0');
        // Only the exact code of "1" counts, not codes that share its low bits.
        QTest::newRow("near ones") << std::string("\xB1\x71\x11\x30\x33\x21\x01\x31") << std::string("\x01");
        // Groups are split every eight characters: 10000000 = 0x80, 01111111 = 0x7F, and "101"
        // padded to 10100000 = 0xA0.
        QTest::newRow("two groups and a short one") << std::string("10000000"
                                                                   "01111111"
                                                                   "101")
                                                    << std::string("\x80\x7F\xA0");
    }
    void binaryToAscii()
    {
        QFETCH(std::string, digits);
        QFETCH(std::string, text);
        QCOMPARE(aConverting().Binary_To_ASCII(digits), text);
    }

    void binaryRoundTrip_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::newRow("one byte") << std::string("\x7F");
        QTest::newRow("all 256 codes") << allCodes();
        QTest::newRow("binary sentence") << kBinarySentence;
        QTest::newRow("to-ascii sentence") << kToAsciiSentence;
        // A fixed seed keeps the random row the same on every run.
        std::mt19937 rng(5);
        std::string random(4095, '\0');
        for (char& c : random)
            c = static_cast<char>(rng());
        // 4,095 characters: 32,760 digits, the longest that converts back.
        QTest::newRow("longest") << random;
    }
    void binaryRoundTrip()
    {
        QFETCH(std::string, text);
        const aConverting converting;
        const std::string digits = converting.ASCII_To_Binary(text);
        // Every byte becomes exactly eight digits, with no separators or dropped leading zeros.
        QCOMPARE(digits.size(), text.size() * 8);
        QCOMPARE(converting.Binary_To_ASCII(digits), text);
    }

    void binaryLimits()
    {
        const aConverting converting;
        // 32,767 bytes is the longest input accepted, giving 32,767 × 8 = 262,136 digits; one byte
        // more raises runtime error 6.
        QCOMPARE(converting.ASCII_To_Binary(std::string(32767, '\x01')).size(), std::size_t(262136));
        expectRuntimeError([&] { converting.ASCII_To_Binary(std::string(32768, 'a')); }, 6);

        // 32,760 ones make 4,095 full groups of 0xFF; the next three calls expect error 6 for any
        // longer digit string.
        QCOMPARE(converting.Binary_To_ASCII(std::string(32760, '1')), std::string(4095, '\xFF'));
        // A last group starting at 32,761 overflows the position counter.
        expectRuntimeError([&] { converting.Binary_To_ASCII(std::string(32761, '1')); }, 6);
        expectRuntimeError([&] { converting.Binary_To_ASCII(std::string(32767, '1')); }, 6);
        expectRuntimeError([&] { converting.Binary_To_ASCII(std::string(32768, '1')); }, 6);
    }

    void ebcdicTable()
    {
        const aConverting converting;
        const std::string ebcdic = fromHex(kEbcdicOfAllCodes);
        QCOMPARE(converting.ASCII_To_EBCDIC(allCodes()), ebcdic);
        QCOMPARE(converting.EBCDIC_To_ASCII(ebcdic), allCodes());
        // Both directions are permutations and exact inverses.
        QCOMPARE(std::set<char>(ebcdic.begin(), ebcdic.end()).size(), std::size_t(256));
        // The reverse direction is checked as well: converting every code to ASCII and back
        // reproduces each code.
        QCOMPARE(converting.ASCII_To_EBCDIC(converting.EBCDIC_To_ASCII(allCodes())), allCodes());
    }

    void ebcdicToAscii_data()
    {
        // Each row is checked in both directions by ebcdicToAscii, so these pairs pin single
        // entries of both tables.
        QTest::addColumn<int>("ebcdic");
        QTest::addColumn<int>("ascii");
        QTest::newRow("space") << 0x40 << 0x20;
        QTest::newRow("left bracket") << 0x4A << 0x5B;
        QTest::newRow("exclamation") << 0x4F << 0x21;
        QTest::newRow("right bracket") << 0x5A << 0x5D;
        QTest::newRow("circumflex") << 0x5F << 0x5E;
        QTest::newRow("vertical bar") << 0x6A << 0x7C;
        QTest::newRow("tilde") << 0xA1 << 0x7E;
        QTest::newRow("line feed") << 0x25 << 0x0A;
        for (int i = 0; i < 9; ++i)
            QTest::newRow(qPrintable(QStringLiteral("letter %1").arg(QChar('A' + i)))) << 0xC1 + i << 0x41 + i;
        for (int i = 0; i < 10; ++i)
            QTest::newRow(qPrintable(QStringLiteral("digit %1").arg(i))) << 0xF0 + i << 0x30 + i;
    }
    void ebcdicToAscii()
    {
        QFETCH(int, ebcdic);
        QFETCH(int, ascii);
        const aConverting converting;
        QCOMPARE(converting.EBCDIC_To_ASCII(std::string(1, char(ebcdic))), std::string(1, char(ascii)));
        QCOMPARE(converting.ASCII_To_EBCDIC(std::string(1, char(ascii))), std::string(1, char(ebcdic)));
    }

    void ebcdicSentences()
    {
        const aConverting converting;
        // Converts character by character: 'A', '!' and space each map to one byte in order.
        QCOMPARE(converting.ASCII_To_EBCDIC("A! "), std::string("\xC1\x4F\x40"));
        QCOMPARE(converting.ASCII_To_EBCDIC(""), std::string());
        QCOMPARE(converting.EBCDIC_To_ASCII(""), std::string());
        for (const std::string& sentence : {kEbcdicSentence, kFromEbcdicSentence}) {
            const std::string ebcdic = converting.ASCII_To_EBCDIC(sentence);
            QCOMPARE(ebcdic.size(), sentence.size());
            // The EBCDIC form must differ from the input, so a conversion that returned its input
            // unchanged would fail here.
            QVERIFY(ebcdic != sentence);
            QCOMPARE(converting.EBCDIC_To_ASCII(ebcdic), sentence);
        }
        // No length limit on the table conversions.
        const std::string longText(100000, 'z');
        QCOMPARE(converting.ASCII_To_EBCDIC(longText), std::string(100000, '\xA9'));
    }

    void denaryToBinary_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<std::string>("digits");
        QTest::newRow("0") << 0 << std::string("0");
        QTest::newRow("1") << 1 << std::string("1");
        QTest::newRow("6") << 6 << std::string("110");
        QTest::newRow("128") << 128 << std::string("10000000");
        QTest::newRow("255") << 255 << std::string("11111111");
        // Only the low 8 bits are converted and leading zeros are dropped: 256 = 0x100 has low
        // byte 0, printed as a single "0".
        QTest::newRow("256 keeps low 8 bits") << 256 << std::string("0");
        // 300 = 0x12C keeps 0x2C = 44, which is 101100 with no leading zeros.
        QTest::newRow("300") << 300 << std::string("101100");
        // 32767 = 0x7FFF keeps its low byte 0xFF.
        QTest::newRow("32767") << 32767 << std::string("11111111");
        // Negative numbers give the low 8 bits of their two's complement.
        QTest::newRow("-1") << -1 << std::string("11111111");
        QTest::newRow("-2") << -2 << std::string("11111110");
        // -32768 is 0x8000 as 16 bits, whose low byte is 0.
        QTest::newRow("-32768") << -32768 << std::string("0");
    }
    void denaryToBinary()
    {
        QFETCH(int, number);
        QFETCH(std::string, digits);
        // The int column is narrowed to std::int16_t, the parameter type of Denary_To_Binary.
        QCOMPARE(aConverting().Denary_To_Binary(static_cast<std::int16_t>(number)), digits);
    }

    // Reseeds from the clock and draws exactly eight numbers, most significant
    // digit first; the process generator is left after those eight draws.
    void binaryToDenaryDraws_data()
    {
        QTest::addColumn<double>("timer");
        QTest::addColumn<unsigned>("stateBefore");
        // stateBefore is the process generator's state before the call; the expected result is
        // rebuilt from the same state.
        QTest::newRow("midnight") << 0.0 << 0x50000u;
        QTest::newRow("morning") << 36000.25 << 0x123456u;
        QTest::newRow("evening") << 72817.5 << 0xABCDEFu;
        // Same timer as "evening", with only the low byte of the starting state changed.
        QTest::newRow("low byte kept") << 72817.5 << 0xABCD00u;
    }
    void binaryToDenaryDraws()
    {
        QFETCH(double, timer);
        QFETCH(unsigned, stateBefore);
        FixedClock fixed;
        fixed.timerValue = timer;
        velomark::setClock(&fixed);
        velomark::processRandom().setState(stateBefore);

        velomark::RandomGenerator expected;
        expected.setState(stateBefore);
        // The local generator is reseeded with the timer reading cast to float, the same seed the
        // test expects BINARY_To_DENARY to use.
        expected.randomize(static_cast<float>(timer));
        unsigned value = 0;
        // Each draw of 0.5 or more adds a 1 bit, the first draw becoming the most significant bit.
        for (int i = 0; i < 8; ++i)
            value = value * 2 + (expected.draw() >= 0.5f ? 1 : 0);

        const double result = aConverting().BINARY_To_DENARY();
        // A value of 0 from eight zero bits is reported as 1, so the result never falls below 1.
        QCOMPARE(result, static_cast<double>(value == 0 ? 1 : value));
        // The process generator must end in the same state as the local one, so no extra draws are
        // allowed.
        QCOMPARE(velomark::processRandom().state(), expected.state());
    }

    void binaryToDenaryRange()
    {
        FixedClock fixed;
        velomark::setClock(&fixed);
        const aConverting converting;
        std::set<double> seen;
        for (int i = 0; i < 20000; ++i) {
            // Timer readings step by 4.3125 to reach many different seeds across the 20,000 calls.
            fixed.timerValue = i * 4.3125;
            const double value = converting.BINARY_To_DENARY();
            QVERIFY(value >= 1.0 && value <= 255.0);
            QCOMPARE(value, std::floor(value));
            seen.insert(value);
        }
        // All 255 values from 1 to 255 must appear, so no result is out of reach and 0 is never
        // returned.
        QCOMPARE(seen.size(), std::size_t(255));
    }

    // The same clock reading and generator state give the same number: the
    // reseed happens on every call.
    void binaryToDenaryReseedsEveryCall()
    {
        FixedClock fixed;
        fixed.timerValue = 4321.5;
        velomark::setClock(&fixed);
        const aConverting converting;
        // The two states differ, yet the results must match, so the state before the call has no
        // effect on the result here.
        velomark::processRandom().setState(0x000042);
        const double first = converting.BINARY_To_DENARY();
        velomark::processRandom().setState(0x999942);
        QCOMPARE(converting.BINARY_To_DENARY(), first);
    }

    // Eight zero draws leave no digit and read as 1.
    void binaryToDenaryAllZeroDraws()
    {
        velomark::RandomGenerator probe;
        double timer = -1.0;
        // Searches timer readings in steps of 0.25, from generator state 0, for one whose eight
        // draws all fall below 0.5.
        for (int i = 0; i < 200000 && timer < 0; ++i) {
            probe.setState(0);
            probe.randomize(static_cast<float>(i * 0.25));
            bool allZero = true;
            for (int d = 0; d < 8 && allZero; ++d)
                allZero = probe.draw() < 0.5f;
            if (allZero)
                timer = i * 0.25;
        }
        // Fails the test if no such reading was found in 200,000 tries.
        QVERIFY(timer >= 0);
        FixedClock fixed;
        fixed.timerValue = timer;
        velomark::setClock(&fixed);
        // Uses the same starting state as the search, so the call makes the same eight draws the
        // search found.
        velomark::processRandom().setState(0);
        QCOMPARE(aConverting().BINARY_To_DENARY(), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestAConverting)
#include "tst_aConverting.moc"
