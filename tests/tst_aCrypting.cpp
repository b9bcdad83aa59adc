/*
 * Checks the Base64 and XOR routines of aCrypting with Qt Test data-driven slots. Each *_data slot
 * fills a table of rows, and the slot of the same name fetches one row at a time. It then compares
 * the result, or the RuntimeError number thrown. The Base64 rows pin exact padding, how '=' and
 * characters outside the alphabet are read, which fault is met first, and the 32,767-character
 * limits. The XOR rows pin how the key is folded into a mask and that applying the cipher twice
 * restores the text.
 */
#include "algorithms/aCrypting.h"
#include "runtime/RuntimeError.h"

#include "support/ExpectError.h"

#include <QtTest>

#include <random>
#include <string>

using velomark::aCrypting;
using velomark::RuntimeError;

// Lets std::string serve as a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(std::string)

using velomark::testing::expectError;
using velomark::testing::expectRuntimeError;

namespace {

// Returns the byte values 0 to 255 in order, one per character, so a round trip covers every code
// including NUL.
std::string allCodes()
{
    std::string s(256, '\0');
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<char>(i);
    return s;
}

// Fills a text of the given length with uniformly drawn bytes; callers seed the generator, so each
// row is the same on every run.
std::string randomText(std::mt19937& rng, std::size_t length)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s(length, '\0');
    for (char& c : s)
        c = static_cast<char>(byte(rng));
    return s;
}

const std::string kSuiteKey = "Wub5HexaPlum";

} // namespace

class TestACrypting : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a plain text and its exact encoding; 'A' is 0x41 = 010000 01, so its six-bit
    // groups are 16 and 16 (zero-filled), both 'Q', then two '=' for the missing bytes.
    void encodePadding_data()
    {
        QTest::addColumn<std::string>("plain");
        QTest::addColumn<std::string>("encoded");
        QTest::newRow("empty") << std::string() << std::string();
        QTest::newRow("one") << std::string("A") << std::string("QQ==");
        QTest::newRow("two") << std::string("AB") << std::string("QUI=");
        QTest::newRow("three") << std::string("ABC") << std::string("QUJD");
        QTest::newRow("four") << std::string("ABCD") << std::string("QUJDRA==");
        QTest::newRow("five") << std::string("ABCDE") << std::string("QUJDREU=");
        // FF FE 00 splits into 111111 111111 111000 000000 = 63, 63, 56, 0, pinning '/' for 63;
        // the NUL is kept because the string is built with an explicit length of 3.
        QTest::newRow("high codes") << std::string("\xFF\xFE\x00", 3) << std::string("//4A");
        // FB EF BE is 111110 repeated four times, so every six-bit group is 62 and must come out
        // as '+'.
        QTest::newRow("last alphabet") << std::string("\xFB\xEF\xBE") << std::string("++++");
    }
    // A fresh codec per row; the comparison includes the padding characters.
    void encodePadding()
    {
        QFETCH(std::string, plain);
        QFETCH(std::string, encoded);
        QCOMPARE(aCrypting().EncodeBase64(plain), encoded);
    }

    // Rows pin what the decoder accepts beyond strict Base64: padding inside the text, '=' in odd
    // places and bytes outside the alphabet.
    void decode_data()
    {
        QTest::addColumn<std::string>("encoded");
        QTest::addColumn<std::string>("plain");
        QTest::newRow("empty") << std::string() << std::string();
        QTest::newRow("double pad") << std::string("QQ==") << std::string("A");
        QTest::newRow("single pad") << std::string("QUI=") << std::string("AB");
        QTest::newRow("no pad") << std::string("QUJD") << std::string("ABC");
        // A padded group does not end the walk.
        QTest::newRow("pad then more") << std::string("QQ==QQ==") << std::string("AA");
        QTest::newRow("pad mid text") << std::string("QQ==QUJD") << std::string("AABC");
        // The third character decides one byte even if the fourth is not "=".
        QTest::newRow("pad third only") << std::string("QQ=Q") << std::string("A");
        // Non-alphabet characters after the first are not skipped: they count as 255.
        QTest::newRow("bang fourth") << std::string("QUJ!") << std::string("AB\xFF");
        QTest::newRow("space third") << std::string("QU A") << std::string("A\x4F\xC0");
        // "=" in second place is just the value 64.
        QTest::newRow("pad second") << std::string("Q=AA") << std::string("@\0\0", 3);
        // Code 233 in fourth place reads like '!', while codes from 234 up are refused (see the
        // error rows).
        QTest::newRow("code 233 fourth") << std::string("QUJ\xE9") << std::string("AB\xFF");
    }
    void decode()
    {
        QFETCH(std::string, encoded);
        QFETCH(std::string, plain);
        QCOMPARE(aCrypting().DecodeBase64(encoded), plain);
    }

    // Each row pairs an input with the RuntimeError number it must raise; together they fix which
    // fault is met first when a text has several.
    void decodeErrors_data()
    {
        QTest::addColumn<std::string>("encoded");
        QTest::addColumn<int>("number");
        // A length that is not a multiple of four raises 5, whether the text is a single character
        // or ends in a short group after a whole one.
        QTest::newRow("one char") << std::string("Q") << 5;
        QTest::newRow("three chars") << std::string("QQ=") << 5;
        QTest::newRow("short second group") << std::string("QUJDRA") << 5;
        QTest::newRow("lone pad") << std::string("=") << 5;
        // A group whose first character is '=' or outside the alphabet raises 6.
        QTest::newRow("pad first") << std::string("====") << 6;
        QTest::newRow("pad group first") << std::string("QUJD=AAA") << 6;
        QTest::newRow("bang first") << std::string("!AAA") << 6;
        // A line break is not skipped: it becomes the first character of the second group and is
        // refused.
        QTest::newRow("line break first") << std::string("QUJD\nQUJD") << 6;
        QTest::newRow("nul first") << std::string("\0AAA", 4) << 6;
        QTest::newRow("code 233 first") << std::string("\xE9"
                                                       "AAA")
                                        << 6;
        // Codes from 234 up raise 9 wherever they stand in a group, here in third place.
        QTest::newRow("code 234") << std::string("QQ\xEA=") << 9;
        QTest::newRow("code 255 first") << std::string("\xFF"
                                                       "AAA")
                                        << 9;
        // The lookup of an existing character comes before the missing one.
        QTest::newRow("code 255 then missing") << std::string("Q\xFF") << 9;
        // The earlier group's fault is met first.
        QTest::newRow("overflow before short") << std::string("=AAAQ") << 6;
        // Two padded groups decode; then 0xF0 in the fourth place of the second group still raises
        // 9, so padding does not stop the lookup.
        QTest::newRow("subscript after pads") << std::string("QQ==QQ=\xF0") << 9;
    }
    void decodeErrors()
    {
        QFETCH(std::string, encoded);
        QFETCH(int, number);
        // expectRuntimeError runs the lambda and checks the thrown number; the decoded text is
        // thrown away.
        expectRuntimeError([&] { aCrypting().DecodeBase64(encoded); }, number);
    }

    // Long texts are decoded many groups at a time; every code at every place
    // of such a stretch must come out as it does in a text of one group.
    void everyCodeInLongText()
    {
        const aCrypting crypting;
        const std::string plainBlock = "QUJDREVGR0hJSktM"; // "ABCDEFGHIJKL"
        for (int code = 0; code < 256; ++code) {
            for (int place = 0; place < 16; ++place) {
                // Replaces one of the 16 characters of the middle block by the code, giving 256 ×
                // 16 = 4,096 cases.
                std::string block = plainBlock;
                block[place] = static_cast<char>(code);
                std::string expected = "ABCDEFGHIJKL";
                int expectedError = 0;
                // Decodes the four groups of the block one at a time, stopping at the first error,
                // to get what short texts would give.
                for (int group = 0; group < 4 && expectedError == 0; ++group) {
                    try {
                        expected += crypting.DecodeBase64(block.substr(group * 4, 4));
                    } catch (const RuntimeError& e) {
                        expectedError = e.number();
                    }
                }
                expected += "ABCDEFGHIJKL";
                // Whole groups before and after put the changed block in the middle of a
                // 48-character text.
                const std::string text = plainBlock + block + plainBlock;
                try {
                    const std::string decoded = crypting.DecodeBase64(text);
                    // A successful long decode is right only if no short decode raised and the
                    // bytes agree; a thrown error must carry the number that the group-by-group
                    // walk met first.
                    QVERIFY2(expectedError == 0 && decoded == expected,
                             qPrintable(QStringLiteral("code %1 at %2").arg(code).arg(place)));
                } catch (const RuntimeError& e) {
                    QVERIFY2(e.number() == expectedError,
                             qPrintable(QStringLiteral("code %1 at %2").arg(code).arg(place)));
                }
                // Codes without a table entry are always refused.
                if (code >= 234)
                    QCOMPARE(expectedError, 9);
            }
        }
    }

    void roundTrip_data()
    {
        QTest::addColumn<std::string>("plain");
        std::mt19937 rng(20240611);
        QTest::newRow("empty") << std::string();
        QTest::newRow("one byte") << std::string("\x80");
        QTest::newRow("nul byte") << std::string(1, '\0');
        QTest::newRow("all 256 codes") << allCodes();
        QTest::newRow("suite sentence") << std::string(
            "This whole Base 64 Security Algorithm should be converted to a String to check "
            "the Darudovevorev for encryption.");
        // The longest text whose encoding (32,764 characters) still decodes.
        QTest::newRow("longest decodable") << randomText(rng, 24573);
        // Eight texts of random length from 0 to 600; the seeded generator keeps them fixed
        // between runs.
        for (int i = 0; i < 8; ++i) {
            std::uniform_int_distribution<std::size_t> length(0, 600);
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(i))) << randomText(rng, length(rng));
        }
    }
    void roundTrip()
    {
        QFETCH(std::string, plain);
        const aCrypting crypting;
        const std::string encoded = crypting.EncodeBase64(plain);
        // The encoded text must be whole groups of four: 1 byte gives (1 + 2) / 3 * 4 = 4
        // characters, and 4 bytes give 8.
        QCOMPARE(encoded.size(), (plain.size() + 2) / 3 * 4);
        QCOMPARE(crypting.DecodeBase64(encoded), plain);
    }

    void lengthLimits()
    {
        const aCrypting crypting;
        std::mt19937 rng(7);
        // Encoding takes up to 32,767 characters.
        const std::string longest = randomText(rng, 32767);
        const std::string encoded = crypting.EncodeBase64(longest);
        // 32,767 bytes make 10,923 groups, the last holding one byte, so 43,692 characters.
        QCOMPARE(encoded.size(), std::size_t(43692));
        expectRuntimeError([&] { crypting.EncodeBase64(longest + "x"); }, 6);

        // Decoding too: the longest whole number of groups is 32,764 characters.
        const std::string groups(32764, 'A');
        // 8,191 groups of "AAAA" each decode to three zero bytes: 24,573 NULs.
        QCOMPARE(crypting.DecodeBase64(groups), std::string(24573, '\0'));
        expectRuntimeError([&] { crypting.DecodeBase64(groups + "AAAA"); }, 6);
        expectRuntimeError([&] { crypting.DecodeBase64(std::string(32768, 'A')); }, 6);
        // Within the limit but not whole groups.
        expectRuntimeError([&] { crypting.DecodeBase64(std::string(32767, 'A')); }, 5);
        // So an encoding longer than the limit cannot be decoded.
        expectRuntimeError([&] { crypting.DecodeBase64(encoded); }, 6);
    }

    void xorKnownAnswers_data()
    {
        QTest::addColumn<std::string>("plain");
        QTest::addColumn<std::string>("key");
        QTest::addColumn<std::string>("cipher");
        // Key "ab": all codes fold to 0x03, then position 1 ("a") every time: mask 0x62.
        QTest::newRow("two-char key") << std::string("AB") << std::string("ab") << std::string("# ");
        // Key "abc": fold 0x60, positions 1, 2, 1, 2: the last key character is
        // never used on its own.
        QTest::newRow("three-char key") << std::string("AAAAA") << std::string("abc") << std::string("@C@C@");
        // Key "abcd": fold 0x04, positions 1, 2, 3, 1.
        QTest::newRow("four-char key") << std::string("\0\0\0\0", 4) << std::string("abcd") << std::string("efge");
        // With one character the folded mask is zero, so every code comes back unchanged.
        QTest::newRow("one-char key leaves text") << allCodes() << std::string("K") << allCodes();
        // An empty text comes back empty even with an empty key, while a non-empty text with an
        // empty key raises 5 (see xorEmptyKey).
        QTest::newRow("empty text, empty key") << std::string() << std::string() << std::string();
        QTest::newRow("empty text") << std::string() << kSuiteKey << std::string();
    }
    void xorKnownAnswers()
    {
        QFETCH(std::string, plain);
        QFETCH(std::string, key);
        QFETCH(std::string, cipher);
        QCOMPARE(aCrypting().DeEnCryptXOR(plain, key), cipher);
    }

    void xorRoundTrip_data()
    {
        QTest::addColumn<std::string>("plain");
        QTest::addColumn<std::string>("key");
        std::mt19937 rng(99);
        QTest::newRow("suite sentence") << std::string(
            "This whole String should be converted into XOR Crytp Algorithm and back to check the "
            "Darudovevorev for de/encryption.")
                                        << kSuiteKey;
        QTest::newRow("one byte") << std::string("\x01") << kSuiteKey;
        QTest::newRow("all codes, all-codes key") << allCodes() << allCodes();
        // No length limit: the cipher counts beyond 16 bits.
        QTest::newRow("long") << randomText(rng, 100000) << randomText(rng, 37);
        QTest::newRow("random") << randomText(rng, 513) << randomText(rng, 2);
    }
    void xorRoundTrip()
    {
        QFETCH(std::string, plain);
        QFETCH(std::string, key);
        const aCrypting crypting;
        const std::string cipher = crypting.DeEnCryptXOR(plain, key);
        // The cipher works byte for byte, so it keeps the length, and a second pass with the same
        // key restores the text.
        QCOMPARE(cipher.size(), plain.size());
        QCOMPARE(crypting.DeEnCryptXOR(cipher, key), plain);
    }

    void xorEmptyKey()
    {
        // A non-empty text with an empty key raises 5.
        expectRuntimeError([] { aCrypting().DeEnCryptXOR("x", ""); }, 5);
    }
};

// Runs the slots with a core application and no GUI.
QTEST_GUILESS_MAIN(TestACrypting)
#include "tst_aCrypting.moc"
