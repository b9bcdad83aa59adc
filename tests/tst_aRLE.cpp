/*
 * Checks the aRLE codec, which run-length encodes a std::string and decodes it again. From the
 * rows, a run item is three bytes: the marker 0xFF, a count byte and the repeated character, built
 * here by item(). Runs of 3 to 255 become one item, and longer runs split into pieces of 255.
 * Leftovers of 1 or 2 stay literal unless the character is the marker. Decoding expands items,
 * gives nothing for count 0, and throws InvalidProcedureCall when a marker lacks its count or its
 * character.
 */
#include "algorithms/aRLE.h"
#include "runtime/RuntimeError.h"

#include "support/ExpectError.h"

#include <QtTest>

#include <random>
#include <string>

using velomark::aRLE;
using velomark::RuntimeError;
namespace err = velomark::err;

// Registers std::string so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(std::string)

namespace QTest {
// Makes QCOMPARE failures print std::string values. Printable ASCII is shown as it is, while other
// bytes and the backslash become \xNN, so "a\xFF" prints as a\xff. The text is returned through
// qstrdup because QTest frees it with delete[].
template <> char* toString(const std::string& text)
{
    QByteArray out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\')
            out += static_cast<char>(c);
        else
            out += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
    }
    return qstrdup(out.constData());
}
} // namespace QTest

namespace {

// A run of count copies of c.
std::string run(std::size_t count, char c)
{
    return std::string(count, c);
}

std::string item(int count, char c)
{
    // One encoded run item: marker, count, character. The int count is narrowed to one byte, and
    // the rows use counts from 0 to 255.
    return std::string{'\xFF', static_cast<char>(count), c};
}

} // namespace

class TestARLE : public QObject {
    Q_OBJECT
private slots:
    void encode_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("encoded");
        QTest::newRow("empty") << std::string() << std::string();
        QTest::newRow("one") << std::string("a") << std::string("a");
        QTest::newRow("run of 2") << run(2, 'a') << run(2, 'a');
        QTest::newRow("run of 3") << run(3, 'a') << item(3, 'a');
        QTest::newRow("run of 255") << run(255, 'a') << item(255, 'a');
        // 256 = 255 + 1: one full item, then a single literal, because a leftover of 1 is too
        // short for an item.
        QTest::newRow("run of 256") << run(256, 'a') << item(255, 'a') + "a";
        QTest::newRow("run of 257") << run(257, 'a') << item(255, 'a') + "aa";
        // 258 = 255 + 3: the leftover of 3 is long enough for a second item.
        QTest::newRow("run of 258") << run(258, 'a') << item(255, 'a') + item(3, 'a');
        QTest::newRow("runs between literals")
            << std::string("xaaaabbyccc") << std::string("x") + item(4, 'a') + "bby" + item(3, 'c');
        // A zero character still forms a normal item, so NUL gets no special treatment.
        QTest::newRow("NUL run") << std::string(5, '\0') << item(5, '\0');
        QTest::newRow("FF run of 3") << run(3, '\xFF') << item(3, '\xFF');
        // The marker character never stands alone: short runs of it become run items.
        QTest::newRow("single FF") << std::string("a\xFF") << std::string("a") + item(1, '\xFF');
        QTest::newRow("two FF") << std::string("\xFF\xFFz") << item(2, '\xFF') + "z";
        // For the marker a leftover of 1 becomes an item with count 1, never a literal 0xFF.
        QTest::newRow("FF run of 256") << run(256, '\xFF') << item(255, '\xFF') + item(1, '\xFF');
        QTest::newRow("FF run of 257") << run(257, '\xFF') << item(255, '\xFF') + item(2, '\xFF');
        // Character codes above 0x7F are negative as char, and the count and character bytes must
        // still come out right.
        QTest::newRow("codes above 7F") << std::string("\x80\x80\x80\xE0\xE0\xE0") << item(3, '\x80') + item(3, '\xE0');
    }
    void encode()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, encoded);
        // A fresh codec is built for each call, so no state carries over from earlier rows.
        QCOMPARE(aRLE().GetRLEEncode(text), encoded);
    }

    void decode_data()
    {
        QTest::addColumn<std::string>("encoded");
        QTest::addColumn<std::string>("text");
        QTest::newRow("empty") << std::string() << std::string();
        QTest::newRow("literals") << std::string("abc") << std::string("abc");
        // Count 0 expands to nothing, and the literals around the item are kept.
        QTest::newRow("count 0 gives nothing") << std::string("x") + item(0, 'c') + "y" << std::string("xy");
        QTest::newRow("count 1 gives one") << item(1, 'c') << std::string("c");
        QTest::newRow("count 2") << item(2, 'c') << std::string("cc");
        QTest::newRow("count 255") << item(255, 'c') << run(255, 'c');
        QTest::newRow("marker as run character") << item(4, '\xFF') << run(4, '\xFF');
        // A 0xFF in the count position is read as the count 255, not as a new marker.
        QTest::newRow("marker as count") << item(255, '\xFF') + "z" << run(255, '\xFF') + "z";
        // The explicit lengths keep the embedded zero bytes in both strings.
        QTest::newRow("NUL characters") << std::string("a\0b", 3) + item(3, '\0') << std::string("a\0b\0\0\0", 6);
    }
    void decode()
    {
        QFETCH(std::string, encoded);
        QFETCH(std::string, text);
        QCOMPARE(aRLE().GetRLEDecode(encoded), text);
    }

    void markerWithoutItsCharacters_data()
    {
        QTest::addColumn<std::string>("encoded");
        QTest::newRow("marker alone") << std::string("\xFF");
        QTest::newRow("marker last") << std::string("abc\xFF");
        QTest::newRow("character missing") << std::string("abc\xFF\x03");
        // The explicit length 2 keeps the zero count byte, so the only thing missing is the
        // character.
        QTest::newRow("count 0, character missing") << std::string("\xFF\x00", 2);
        QTest::newRow("after a full item") << item(3, 'a') + "\xFF";
    }
    void markerWithoutItsCharacters()
    {
        QFETCH(std::string, encoded);
        // Requires the decode to throw with that number, the source "Velomark" and that
        // description text.
        velomark::testing::expectError([&] { aRLE().GetRLEDecode(encoded); }, err::InvalidProcedureCall, "Velomark",
                                       "Invalid procedure call or argument");
    }

    void roundTrip_data()
    {
        QTest::addColumn<std::string>("text");
        // Every byte value from 0 to 255 appears once, in order.
        std::string all;
        for (int c = 0; c < 256; ++c)
            all += static_cast<char>(c);
        // A fixed seed makes the random runs the same on every run of the test.
        std::mt19937 generator(17);
        std::string runs;
        // Builds at least 100000 characters. Runs of up to 600 cross the 255 limit, so splitting
        // is exercised too.
        while (runs.size() < 100000) {
            // Runs of 1 to 600 over a small alphabet that includes the marker.
            const char c = "ab\x00\xFF"[generator() % 4];
            runs += std::string(1 + generator() % 600, c);
        }
        QTest::newRow("empty") << std::string();
        QTest::newRow("one character") << std::string("q");
        QTest::newRow("every code") << all;
        QTest::newRow("suite sentence") << std::string(
            "This whole String should be converted into RLE Compression Algorithm to check the "
            "Darudovevorev for compression.");
        QTest::newRow("random runs") << runs;
        QTest::newRow("long FF run") << run(1000, '\xFF');
        // 511 = 255 + 255 + 1, which leaves one marker byte at the end.
        QTest::newRow("FF run of 511") << run(511, '\xFF');
        // The literal is split after each \xFF so that the following b or c is not read as part of
        // the hex escape.
        QTest::newRow("FF between literals") << std::string("a\xFF"
                                                            "b\xFF\xFF"
                                                            "c\xFF");
        // Found by fuzzing: decoded runs of FF whose length leaves 1 or 2 after the runs of 255.
        QTest::newRow("decoded FF runs") << aRLE().GetRLEDecode(std::string(
            "\x06\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
            "\xFF\xFF\x02\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x82\x82\x82\xFF\xFF\xFF"
            "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
            "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x08\x00",
            95));
    }
    void roundTrip()
    {
        QFETCH(std::string, text);
        aRLE codec;
        // One codec instance handles both directions.
        QCOMPARE(codec.GetRLEDecode(codec.GetRLEEncode(text)), text);
    }
};

// Runs the slots with QCoreApplication only, since none of them needs widgets.
QTEST_GUILESS_MAIN(TestARLE)
#include "tst_aRLE.moc"
