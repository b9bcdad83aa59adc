/*
 * Checks the aRC4 cipher through its one entry point, RC4(data, key), which changes a byte vector
 * in place by XOR with a keystream. The helpers turn hex text into bytes, turn bytes into a key
 * string and turn a zero buffer into raw keystream, so known streams can be compared at fixed
 * offsets. One instance keeps its stream position between calls. A non-empty key restarts the
 * stream, an empty key continues it, and an instance that was never keyed leaves data unchanged.
 * The tests also cover key length: a key repeats over 256 schedule positions, is cut after 256,
 * and fails past 32767 characters.
 */
#include "algorithms/aRC4.h"
#include "runtime/RuntimeError.h"

#include <QtTest>

#include <random>

using velomark::aRC4;
using velomark::RuntimeError;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Reads two hex digits per byte. A trailing odd digit is dropped because the loop needs both p[0]
// and p[1], so "0a1" gives the single byte 0x0a.
Bytes fromHex(const char* hex)
{
    Bytes out;
    for (const char* p = hex; p[0] && p[1]; p += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}

// Copies each byte into one char of the key, so zero bytes stay inside the string instead of
// ending it.
std::string keyOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Keystream of a fresh key: RC4 applied to zeros.
Bytes keystream(const std::string& key, std::size_t length)
{
    // XOR with zeros leaves the keystream itself, so the buffer ends up holding the first length
    // bytes of the stream for this key.
    Bytes data(length, 0);
    aRC4 cipher;
    cipher.RC4(data, key);
    return data;
}

// The same seed always gives the same bytes, so a failing row repeats exactly. Each byte is the
// low 8 bits of one mt19937 output.
Bytes randomBytes(std::size_t length, unsigned seed)
{
    std::mt19937 gen(seed);
    Bytes out(length);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(gen());
    return out;
}

} // namespace

// Each slot builds its own aRC4 instance, so no stream position carries over from one test to the
// next.
class TestRC4 : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a key, a byte offset into its stream, and the 16 stream bytes expected at
    // that offset.
    void publishedVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("expected");
        struct Row {
            const char* key;
            int offset;
            const char* stream;
        };
        // The keys are 5, 16 and 32 bytes long, and no offset is greater than 4096.
        const Row rows[] = {
            // 40-bit key
            {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
            {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
            {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
            {"0102030405", 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
            {"0102030405", 496, "42b7d0cdd918a8a33dd51781c81f4041"},
            {"0102030405", 512, "6459844432a7da923cfb3eb4980661f6"},
            {"0102030405", 752, "ec10327bde2beefd18f9277680457e22"},
            {"0102030405", 768, "eb62638d4f0ba1fe9fca20e05bf8ff2b"},
            {"0102030405", 1008, "45129048e6a0ed0b56b490338f078da5"},
            {"0102030405", 1024, "30abbcc7c20b01609f23ee2d5f6bb7df"},
            // 128-bit key
            {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
            {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
            {"0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b"},
            {"0102030405060708090a0b0c0d0e0f10", 256, "d39d566bc6bce3010768151549f3873f"},
            {"0102030405060708090a0b0c0d0e0f10", 4080, "ff38265c1642c1abe8d3c2fe5e572bf8"},
            {"0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
            // 256-bit key
            {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 0, "eaa6bd25880bf93d3f5d1e4ca2611d91"},
            {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 16,
             "cfa45c9f7e714b54bdfa80027cb14380"},
            {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 240,
             "114ae344ded71b35f2e60febad727fd8"},
            {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 256,
             "02e1e7056b0f623900496422943e97b6"},
            {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 4080,
             "a13a7c79c7e119b5ab0296ab28c300b9"},
            {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 4096,
             "f3e4c0a2e02d1d01f7f0a74618af2b48"},
        };
        for (const Row& r : rows) {
            const QByteArray key = QByteArray::fromHex(r.key);
            // A row name reads, for example, "5-byte key @240", so a failure shows both the key
            // size and the offset.
            QTest::addRow("%d-byte key @%d", int(key.size()), r.offset)
                << key << r.offset << QByteArray::fromHex(r.stream);
        }
    }
    void publishedVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(int, offset);
        QFETCH(QByteArray, expected);
        // 4112 is 4096 + 16, which covers the window of the last row: offset 4096 plus 16 bytes.
        const Bytes stream = keystream(key.toStdString(), 4112);
        // Takes the 16 bytes that start at the row's offset and views them as chars for
        // QByteArray.
        const QByteArray got(reinterpret_cast<const char*>(stream.data()) + offset, 16);
        // Comparing hex text makes a mismatch print as readable digits instead of raw bytes.
        QCOMPARE(got.toHex(), expected.toHex());
    }

    void xorsDataWithKeystream()
    {
        // A classic plaintext example: the keystream is applied by XOR, not just produced.
        Bytes data{'P', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'};
        // A fresh instance keyed with "Key" turns the nine plaintext bytes into the nine bytes
        // expected below.
        aRC4 cipher;
        cipher.RC4(data, "Key");
        QCOMPARE(data, fromHex("bbf316e8d940af0ad3"));
    }

    // The lengths sit around the 8-byte blocks: below one block, at one, just past one, and many
    // blocks.
    void sameKeyTwiceRestores_data()
    {
        QTest::addColumn<int>("length");
        for (int length : {0, 1, 7, 8, 9, 64, 1000, 8192})
            QTest::addRow("%d bytes", length) << length;
    }
    void sameKeyTwiceRestores()
    {
        QFETCH(int, length);
        // The seed depends on length, so each row gets different random data.
        const Bytes original = randomBytes(length, 7u + length);
        Bytes data = original;
        aRC4 cipher;
        cipher.RC4(data, "Wub5HexaPlum");
        // A very short buffer could by chance come out unchanged. From 8 bytes up, an unchanged
        // buffer counts as a failure.
        if (length >= 8)
            QVERIFY(data != original);
        // The same key restarts the stream from its first byte, so this second XOR undoes the
        // first.
        cipher.RC4(data, "Wub5HexaPlum");
        QCOMPARE(data, original);
    }

    void emptyKeyContinuesKeystream_data()
    {
        QTest::addColumn<int>("firstLength");
        // Splits inside, at and across the 8-byte blocks of the fast path.
        for (int first : {0, 1, 5, 8, 13, 300})
            QTest::addRow("first %d", first) << first;
    }
    // Splits the keystream into three calls on one instance. Only the first call carries the key,
    // and the joined result must equal one unbroken 1100-byte stream.
    void emptyKeyContinuesKeystream()
    {
        QFETCH(int, firstLength);
        const std::string key = keyOf(fromHex("0102030405"));
        const Bytes whole = keystream(key, 1100);

        aRC4 cipher;
        Bytes first(firstLength, 0);
        cipher.RC4(first, key);
        Bytes second(400, 0);
        cipher.RC4(second, "");
        // Makes the total 1100 bytes. With firstLength 300 this part is 1100 - 300 - 400 = 400
        // bytes; with 0 it is 700.
        Bytes third(1100 - firstLength - 400, 0);
        cipher.RC4(third, "");

        Bytes joined = first;
        joined.insert(joined.end(), second.begin(), second.end());
        joined.insert(joined.end(), third.begin(), third.end());
        QCOMPARE(joined, whole);
    }

    // Giving the same key again does not continue the stream. The second 100 bytes repeat the
    // first 100.
    void newKeyRestartsKeystream()
    {
        aRC4 cipher;
        Bytes data(100, 0);
        cipher.RC4(data, "Wub5HexaPlum");
        Bytes again(100, 0);
        cipher.RC4(again, "Wub5HexaPlum");
        QCOMPARE(again, data);
    }

    // Keying with an empty array still sets up the key, and it uses up no stream bytes.
    void emptyArrayWithKeyLeavesInstanceKeyed()
    {
        const std::string key = keyOf(fromHex("0102030405"));
        aRC4 cipher;
        Bytes empty;
        cipher.RC4(empty, key);
        QVERIFY(empty.empty());
        // The stream then starts at its first byte.
        Bytes data(16, 0);
        cipher.RC4(data, "");
        // Matches the offset-0 row of the 5-byte key, which shows the later empty-key call started
        // at stream byte 0.
        QCOMPARE(data, fromHex("b2396305f03dc027ccc3524a0a1118a8"));
    }

    // With no key ever given, an empty key leaves the 50 random bytes unchanged.
    void freshInstanceWithoutKeyChangesNothing()
    {
        const Bytes original = randomBytes(50, 3);
        Bytes data = original;
        aRC4 cipher;
        cipher.RC4(data, "");
        QCOMPARE(data, original);
    }

    void keyLengthsRepeatToTheSchedule_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("equivalent");
        // A key is repeated over the 256 schedule positions; past 256 it is cut.
        QTest::newRow("1 char") << QByteArray("\xA7", 1) << QByteArray(256, '\xA7');
        // "xy" repeated 128 times is exactly 256 characters, one full pass of the schedule.
        QTest::newRow("2 chars") << QByteArray("xy") << QByteArray("xy").repeated(128);
        // A single zero byte is a key of length 1, not an empty key, so it restarts the stream and
        // does not leave data unchanged.
        QTest::newRow("code 0") << QByteArray(1, '\0') << QByteArray(256, '\0');
        const Bytes longKey = randomBytes(300, 11);
        const QByteArray k300(reinterpret_cast<const char*>(longKey.data()), 300);
        // Only the first 256 of the 300 characters take part, so dropping the last 44 changes
        // nothing.
        QTest::newRow("300 chars") << k300 << k300.left(256);
        // 300 × 110 = 33000 characters, cut to 32767, the longest key accepted. Its first 256
        // characters are those of k300, so it matches k300.left(256).
        QTest::newRow("32767 chars") << k300.repeated(110).left(32767) << k300.left(256);
    }
    void keyLengthsRepeatToTheSchedule()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, equivalent);
        // 600 bytes of stream from each key of the row are compared whole.
        const Bytes a = keystream(key.toStdString(), 600);
        const Bytes b = keystream(equivalent.toStdString(), 600);
        QCOMPARE(a, b);
        // ...and a key differing in its 256th character gives another stream.
        QByteArray changed = equivalent;
        // Flips the lowest bit of index 255, the last schedule position, to show that this
        // position takes part in the key.
        changed[255] = static_cast<char>(changed[255] ^ 1);
        QVERIFY(keystream(changed.toStdString(), 600) != a);
    }

    // A key of 32768 characters, one more than the limit, raises RuntimeError number 6 from source
    // "Velomark".
    void keyOver32767CharsIsOverflow()
    {
        const Bytes original = randomBytes(20, 5);
        Bytes data = original;
        aRC4 cipher;
        try {
            cipher.RC4(data, std::string(32768, 'k'));
            // Reached only if RC4 returned without throwing.
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), 6);
            QCOMPARE(e.source(), std::string("Velomark"));
        }
        // The throw happens before any byte of the data changes.
        QCOMPARE(data, original);
    }
};

// Runs the slots with QCoreApplication only, since none of them needs widgets.
QTEST_GUILESS_MAIN(TestRC4)
#include "tst_aRC4.moc"
