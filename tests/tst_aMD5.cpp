#include "algorithms/aMD5.h"
#include "runtime/RandomGenerator.h"
#include "runtime/RuntimeError.h"

#include <QtTest>

#include <bit>
#include <cmath>
#include <functional>
#include <random>

using velomark::aMD5;
using velomark::RuntimeError;

namespace {

const std::string kKey = "Wub5HexaPlum";
const std::string kSuiteText = "This whole String should be converted into MD5 Compression Algorithm to check the "
                               "Darudovevorev for compression.";

std::string randomText(std::size_t length, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string out(length, '\0');
    for (char& ch : out)
        ch = static_cast<char>(gen());
    return out;
}

std::string allCodes()
{
    std::string out;
    for (int c = 0; c < 256; ++c)
        out.push_back(static_cast<char>(c));
    return out;
}

QByteArray hexOf(const std::string& s)
{
    return QByteArray::fromStdString(s).toHex();
}

void setGenerator(std::uint32_t state)
{
    velomark::processRandom().setState(state);
}

// The state whose next draw is 0: inverts state * a + c (mod 2^24).
std::uint32_t stateBeforeZeroDraw()
{
    const std::uint32_t a = 1140671485u, c = 12820163u;
    std::uint32_t inverse = a;
    for (int k = 0; k < 5; ++k)
        inverse *= 2u - a * inverse;
    const std::uint32_t state = ((0u - c) * inverse) & 0xFFFFFFu;
    velomark::RandomGenerator probe;
    probe.setState(state);
    if (probe.draw() != 0.0f)
        qFatal("no state found that draws 0 next");
    return state;
}

// Runs f and returns the error it raised (number, source, description).
std::tuple<int, std::string, std::string> errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return {e.number(), e.source(), e.description()};
    }
    return {0, "", ""};
}

// The MD5 compression function written plainly from its definition, to check
// the class's unrolled one against.
struct Md5State {
    std::uint32_t w[4];
};
constexpr Md5State kInitial{{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u}};

Md5State referenceCompress(Md5State st, const std::string& block)
{
    Q_ASSERT(block.size() == 64);
    static const int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    std::uint32_t m[16];
    for (int k = 0; k < 16; ++k) {
        m[k] = 0;
        for (int b = 3; b >= 0; --b)
            m[k] = (m[k] << 8) | static_cast<unsigned char>(block[4 * k + b]);
    }
    std::uint32_t a = st.w[0], b = st.w[1], c = st.w[2], d = st.w[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const auto k = static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
        const std::uint32_t sum = a + f + k + m[g];
        a = d;
        d = c;
        c = b;
        b = b + std::rotl(sum, shifts[i / 16][i % 4]);
    }
    st.w[0] += a;
    st.w[1] += b;
    st.w[2] += c;
    st.w[3] += d;
    return st;
}

std::string hex32(const Md5State& st)
{
    return QString::asprintf("%08x%08x%08x%08x", st.w[0], st.w[1], st.w[2], st.w[3]).toStdString();
}

// Byte k of a word as the signature forms take it: (word div 256^k) and 255,
// dividing toward zero.
int signatureByte(std::uint32_t word, int k)
{
    const auto w = static_cast<std::int64_t>(static_cast<std::int32_t>(word));
    return static_cast<int>((w / (std::int64_t{1} << (8 * k))) & 255);
}

// The 4- and 16-character forms derived from the 32-character one.
std::pair<std::string, std::string> shortForms(const std::string& hex)
{
    std::uint32_t w[4];
    for (int n = 0; n < 4; ++n)
        w[n] = static_cast<std::uint32_t>(std::stoul(hex.substr(8 * n, 8), nullptr, 16));
    const std::uint32_t x = w[0] ^ w[1] ^ w[2] ^ w[3];
    std::string four, sixteen;
    for (int k = 0; k < 4; ++k) {
        four.push_back(static_cast<char>(signatureByte(x, k)));
        for (std::uint32_t word : w)
            sixteen.push_back(static_cast<char>(signatureByte(word, k)));
    }
    return {four, sixteen};
}

// A 256-character key whose leaf weights add up to 27,964,342 with a chain
// value of 174: their product does not fit in 32 bits.
const char* const kOverflowKeyHex
    = "d8d4d4d0d0ccccd8d8d4d4d0d0ccccb8b8b4b4b0b0acacb8b8b4f7b0b0acacd8d8d4d4d0d0ccccd8d8d4d4d0d0cccc"
      "b8b8b4b4b0b0acacb8b8b40cb0b0acac5858545450504c4c5858545450504c4c3838343430302c2c3838343430302c"
      "2c5858545450504c4c5858545450504cf03838343430302c2c38ef343430302c2c60605c5c5858545450504c4c4848"
      "444440403c3c3838343430fe2c2c2828e52460605c5c5858545450504c4c4848444440403c3c3838343430302c2c28"
      "282424c7c5c7c5bfbdfdbdc7c5d4c5bfbdbfbdc7fffdfbf9f7f5f3f1efedebe9ffe5e3c7c5c7c5bfbdbfbdc7c5c7c5"
      "bfbdbfbdc7fffdfbf9f7f5f3f1efedebe9e7e5e3d8";

} // namespace

class TestMD5 : public QObject {
    Q_OBJECT
private slots:
    // ---- cipher ------------------------------------------------------------

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        const QByteArray keys[] = {
            QByteArray::fromStdString(kKey), QByteArray("k"),
            QByteArray::fromStdString(randomText(300, 4)), // only the first 256 characters drive the leaves
            QByteArray("\0\x01\xff", 3), // first character code 0
        };
        const std::pair<const char*, std::string> texts[] = {
            {"empty", ""},
            {"one char", "A"},
            {"code 0", std::string(1, '\0')},
            {"all 256 codes", allCodes()},
            {"suite sentence", kSuiteText},
            {"long", randomText(20000, 1)},
            {"random", randomText(777, 2)},
            {"one code repeated", std::string(500, '\xE9')},
        };
        for (int k = 0; k < 4; ++k)
            for (const auto& [name, text] : texts)
                QTest::addRow("key %d, %s", k, name) << QByteArray::fromStdString(text) << keys[k];
    }
    void roundTrip()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        aMD5 cipher;
        // Another process deciphers from whatever state its generator is in.
        setGenerator(0x2468AC);
        const std::string encrypted = cipher.Encrypt(text.toStdString(), key.toStdString());
        if (text.isEmpty())
            QVERIFY(encrypted.empty());
        else
            QVERIFY(encrypted.size() * 8 >= static_cast<std::size_t>(text.size()));
        setGenerator(velomark::RandomGenerator::kInitialState);
        const std::string decrypted = cipher.Decrypt(encrypted, key.toStdString());
        QCOMPARE(hexOf(decrypted), text.toHex());
    }

    void otherKeyGivesOtherText()
    {
        aMD5 cipher;
        const std::string encrypted = cipher.Encrypt(kSuiteText, kKey);
        QVERIFY(cipher.Decrypt(encrypted, "Wub5HexaPluM") != kSuiteText);
        QVERIFY(encrypted.find("This whole") == std::string::npos);
    }

    // Pins the cipher bytes: any change to a draw, a tie rule or the bit
    // order alters them.
    void fixedCipherText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("minCode");
        QTest::addColumn<int>("maxCode");
        QTest::newRow("suite sentence")
            << QByteArray::fromStdString(kSuiteText) << QByteArray::fromStdString(kKey)
            << QByteArray(
                   "a90632501070ea3922af1243899f7d7662457e260e46ea58df81c4c0090f0d49a9cffc4711520dff89ed771229520cf1"
                   "337c4cb26a967899d82564ea554829a04a7579d420af1f07c7dff7255fd7bc5ff11520d367133ca9003ede67826a5b12"
                   "45687575c64b71301ff89b89c93ebe3f5f01538e260f1391ffc7713929b649fa412f89cff5fd4effd9c820dc4ceffc52"
                   "459b4756e2674ea1ff14eaeea906f09b64fe260f4a203abae4afc4cd7130e533899ee4")
            << 5 << 20;
        QTest::newRow("all codes, one-char key")
            << QByteArray::fromStdString(allCodes()) << QByteArray("z")
            << QByteArray(
                   "a2a55ee01a1b12c3a483c90f21774bdd0b210743959f28c8a232106c68a8acdddc0166d1a5d7f6bae1eaf854541a8f4a"
                   "f819aeb695835f0d41a29ee022f81a69ee95448d89271d2bd9a8a950ed2b183624be056e8f455ec4d7c04b7b80fa2323"
                   "4542f70382e430f03a2a55c5f70ee88e77df75ba8a87fade5dc9dee0b3dc1dc0751522eebdc04841d45406d1527d9fba"
                   "9a8a98f8e95868a94a8a2fd4493807b454ae74a1f21af83905115d6fad15261e05dcd145c3bb8e8d5fbb80d45692d8d4"
                   "3bbb80e847c2bba335f01e8a91420f5135f043c8f7cbe0eaeb64928820790d2c73626728a935cf6f7b62632f83a5f076"
                   "f8443f0b454acbfc31e4c790b726bada7a2a4ebad6e1d420bbc7929eeab17c1dec7dc610094574145878293a2a4eba8a"
                   "2a1610a4a8ab38a248f028448bb1e295d6f78b2d0e88c85863c0b469b1de35f2d4542dd6c76ff2d75db103c9f70c2a89"
                   "e15dfd1534fa1a21e425544cacfae89d7c052d2b07dddc3f")
            << 5 << 20;
        QTest::newRow("key starting with code 0")
            << QByteArray("Velomark") << QByteArray("\0Key", 4) << QByteArray("f68f8c70b53ef7f7ba20dd31") << 4 << 20;
    }
    void fixedCipherText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        QFETCH(int, minCode);
        QFETCH(int, maxCode);
        aMD5 cipher;
        setGenerator(0x123456);
        QCOMPARE(hexOf(cipher.Encrypt(text.toStdString(), key.toStdString())), expected);
        QCOMPARE(cipher.MinCodeLength(), minCode);
        QCOMPARE(cipher.MaxCodeLength(), maxCode);
    }

    // Cipher texts as the keys gave them before keys starting with code 0
    // were mended: no other key may change its output. The first row is the
    // suite's stored Decode.md5.
    void cipherTextOfOrdinaryKeys_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");
        aMD5 md5;
        const std::string signed_ = md5.Signature(true, kKey + kSuiteText, 16) + kSuiteText;
        QTest::newRow("suite's stored cipher")
            << QByteArray::fromStdString(signed_) << QByteArray::fromStdString(kKey)
            << QByteArray("a906f1333277824a90fff06a923f130789dca75392abebe1ebeba757740228b92aea40922b66ce26040dd4813a71"
                          "396a7053abb7fc5f042a6d4f7d7c8f92922e4a3c4cc82d93a906c1448ad9b9b3ebf82fd648f1bc139280e1a904"
                          "245091543d4807c4cc821e3aa41389c8f8981fae7fc4d5383abbf89860acf3b24561d57899751520112fd73f7d"
                          "f637fcd4936aa4008f133f1b1c4f013c4e4648adf8250fab899ff130d4e3fe1531f7e267d520c5beb548317e26"
                          "5b7341e75752456427c11a9efaff");
        QTest::newRow("code 0 inside the key")
            << QByteArray("Velomark") << QByteArray("A\0B", 3) << QByteArray("7419bf813bce83b76fc5ba9a");
        QTest::newRow("first character code 1")
            << QByteArray("Velomark") << QByteArray("\x01Key") << QByteArray("c6268ea76d05dbb5b26bb79076ed6d");
        QTest::newRow("first character code 255")
            << QByteArray("Velomark") << QByteArray("\xffKey") << QByteArray("54e36b832c13fc77e9a97b1138c9");
        QTest::newRow("300-character key") << QByteArray("Velomark") << QByteArray::fromStdString(randomText(300, 4))
                                           << QByteArray("09ade75ba809d33713b591");
    }
    void cipherTextOfOrdinaryKeys()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        aMD5 cipher;
        for (std::uint32_t state : {0x123456u, 0x654321u}) {
            setGenerator(state);
            QCOMPARE(hexOf(cipher.Encrypt(text.toStdString(), key.toStdString())), expected);
        }
    }

    void keyWithoutLeadingZeroIgnoresGeneratorState()
    {
        aMD5 cipher;
        setGenerator(1);
        const std::string first = cipher.Encrypt(kSuiteText, kKey);
        setGenerator(0xABCDEF);
        QCOMPARE(hexOf(cipher.Encrypt(kSuiteText, kKey)), hexOf(first));
    }

    void codeLengths()
    {
        aMD5 cipher;
        QCOMPARE(cipher.MinCodeLength(), 0);
        QCOMPARE(cipher.MaxCodeLength(), 0);
        cipher.Encrypt("", kKey); // an empty text still builds the tree
        const int shortest = cipher.MinCodeLength();
        const int longest = cipher.MaxCodeLength();
        // 256 leaves: some code is at most 8 bits long and some at least 8.
        QVERIFY(shortest >= 1 && shortest <= 8);
        QVERIFY(longest >= 8 && longest < 64);
        cipher.Decrypt("abc", "another key");
        QCOMPARE(cipher.MinCodeLength(), shortest);
        QCOMPARE(cipher.MaxCodeLength(), longest);
    }

    // The bits a text's codes take are measured from the outside: the last
    // byte of the cipher of the first k characters holds the end of character
    // k's code, and of the 256 values that byte can take in the full cipher,
    // 2^(free bits after that end) still decipher character k.
    void paddingOnlyCompletesAPartialByte()
    {
        const std::string text = randomText(48, 9);
        aMD5 cipher;
        const std::string whole = cipher.Encrypt(text, kKey);
        int boundaries = 0;
        int partial = 0;
        for (std::size_t k = 1; k < text.size(); ++k) {
            const std::string prefix = text.substr(0, k);
            const std::string encrypted = cipher.Encrypt(prefix, kKey);
            const std::size_t m = encrypted.size();
            QVERIFY(m >= 1);
            int matching = 0;
            for (int b = 0; b < 256; ++b) {
                const std::string trial = whole.substr(0, m - 1) + static_cast<char>(b);
                if (cipher.Decrypt(trial, kKey).substr(0, k) == prefix)
                    ++matching;
            }
            // 256 would mean the cipher ends a byte after the codes do.
            QVERIFY2(matching >= 1 && matching <= 128 && std::has_single_bit(unsigned(matching)),
                     qPrintable(QString("k=%1 matching=%2").arg(k).arg(matching)));
            const int freeBits = std::countr_zero(unsigned(matching));
            QCOMPARE(encrypted.substr(0, m - 1), whole.substr(0, m - 1));
            const unsigned keep = 0xFFu << freeBits & 0xFFu;
            QCOMPARE(static_cast<unsigned char>(encrypted[m - 1]) & keep,
                     static_cast<unsigned char>(whole[m - 1]) & keep);
            QCOMPARE(cipher.Decrypt(encrypted, kKey), prefix);
            (freeBits == 0 ? boundaries : partial)++;
        }
        // Both cases occur for this text.
        QVERIFY(boundaries > 0);
        QVERIFY(partial > 0);
    }

    void decryptOfArbitraryBytes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("zeros") << QByteArray(1000, '\0');
        QTest::newRow("ones") << QByteArray(1000, '\xFF');
        QTest::newRow("random") << QByteArray::fromStdString(randomText(5000, 3));
        QTest::newRow("one byte") << QByteArray("\x80");
    }
    void decryptOfArbitraryBytes()
    {
        QFETCH(QByteArray, data);
        aMD5 cipher;
        const std::string out = cipher.Decrypt(data.toStdString(), kKey);
        // Every code takes at least one bit.
        QVERIFY(out.size() <= static_cast<std::size_t>(data.size()) * 8);
        // Whatever comes out enciphers back to the bits it was read from.
        const std::string again = cipher.Encrypt(out, kKey);
        const std::string bytes = data.toStdString();
        QVERIFY(again.size() <= bytes.size());
        if (!again.empty())
            QCOMPARE(hexOf(again.substr(0, again.size() - 1)), hexOf(bytes.substr(0, again.size() - 1)));
    }

    // ---- cipher errors -----------------------------------------------------

    void keyErrors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("description");
        QTest::newRow("empty") << QByteArray() << 1001 << "cEncDec"
                               << "The key is missing.";
        QTest::newRow("one code 0") << QByteArray(1, '\0') << 1002 << "cEncDec"
                                    << "The key must contain a character other than code 0.";
        QTest::newRow("many codes 0") << QByteArray(300, '\0') << 1002 << "cEncDec"
                                      << "The key must contain a character other than code 0.";
        QTest::newRow("product overflows") << QByteArray::fromHex(kOverflowKeyHex) << 6 << "Velomark"
                                           << "Overflow";
    }
    void keyErrors()
    {
        QFETCH(QByteArray, key);
        QFETCH(int, number);
        QFETCH(QString, source);
        QFETCH(QString, description);
        const std::string k = key.toStdString();
        for (bool encrypt : {true, false}) {
            aMD5 cipher;
            cipher.Signature(true, "abc", 4);
            const std::string before = cipher.Signature(false, "abc", 32);
            setGenerator(0x777777);
            const auto [n, s, d] = errorOf([&] { encrypt ? cipher.Encrypt("text", k) : cipher.Decrypt("text", k); });
            QCOMPARE(n, number);
            QCOMPARE(QString::fromStdString(s), source);
            QCOMPARE(QString::fromStdString(d), description);
            if (number != 6) // refused before any work: no draw made
                QCOMPARE(velomark::processRandom().state(), 0x777777u);
            QCOMPARE(cipher.MinCodeLength(), 0);
            // The digest state survives a refused call.
            QCOMPARE(cipher.LastSignature(32), before);
        }
    }

    // A key starting with code 0 seeds its first leaf like any other key: the
    // cipher text does not depend on the generator's state and deciphers after
    // the generator has moved on.
    void leadingCodeZeroKeyAcrossGeneratorStates_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<quint32>("encryptState");
        QTest::addColumn<int>("draws"); // made between the two calls
        QTest::addColumn<float>("reseed"); // then, unless 0, a reseed with it
        const QByteArray twoCodes("\0A", 2);
        QTest::newRow("draws between") << twoCodes << 0x2468ACu << 1000 << 0.0f;
        QTest::newRow("reseed between") << QByteArray("\0\x01\xff", 3) << 0x2468ACu << 0 << -7.0f;
        QTest::newRow("long key, both") << QByteArray(1, '\0') + QByteArray::fromStdString(randomText(299, 8))
                                        << 0x13579Bu << 3 << -123456.0f;
        // From this state the next draw is 0: the first leaf used to get no
        // weight at all and the key was refused.
        QTest::newRow("state that draws 0 next") << twoCodes << stateBeforeZeroDraw() << 5 << 0.0f;
    }
    void leadingCodeZeroKeyAcrossGeneratorStates()
    {
        QFETCH(QByteArray, key);
        QFETCH(quint32, encryptState);
        QFETCH(int, draws);
        QFETCH(float, reseed);
        const std::string k = key.toStdString();
        aMD5 cipher;
        setGenerator(encryptState);
        const std::string encrypted = cipher.Encrypt(kSuiteText, k);
        for (int n = 0; n < draws; ++n)
            velomark::Rnd();
        if (reseed != 0.0f)
            velomark::Rnd(reseed);
        QVERIFY(velomark::processRandom().state() != encryptState);
        QCOMPARE(cipher.Decrypt(encrypted, k), kSuiteText);
        setGenerator(velomark::RandomGenerator::kInitialState);
        QCOMPARE(hexOf(cipher.Encrypt(kSuiteText, k)), hexOf(encrypted));
    }

    // Leaf 0's seed depends on the first character alone: each of the 256
    // gives a usable key whose cipher text deciphers from another state.
    void everyFirstCharacterGivesAUsableKey()
    {
        aMD5 cipher;
        for (int c = 0; c < 256; ++c) {
            const std::string key{static_cast<char>(c), 'K'};
            setGenerator(0x2468AC);
            const std::string encrypted = cipher.Encrypt(kSuiteText, key);
            setGenerator(velomark::RandomGenerator::kInitialState);
            QVERIFY2(cipher.Decrypt(encrypted, key) == kSuiteText, qPrintable(QString("code %1").arg(c)));
        }
    }

    // A draw r picks key position int(r * L + 1); with L = 2^25 that is
    // always odd, so a key whose only other character than code 0 sits at
    // position 2 never gives a weight: the draws run round their whole cycle.
    void keyWhoseOnlyUsableCharacterCannotBeDrawn()
    {
        std::string key(std::size_t{1} << 25, '\0');
        key[1] = 'K';
        aMD5 cipher;
        setGenerator(0x13579B);
        const auto [n, s, d] = errorOf([&] { cipher.Encrypt("x", key); });
        QCOMPARE(n, 1002);
        QCOMPARE(s, std::string("cEncDec"));
        QCOMPARE(d, std::string("The key cannot be used."));
    }

    // ---- signature ---------------------------------------------------------

    void signatureBlocks_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<QByteArray>>("blocks");
        const std::string s64 = randomText(64, 5);
        const std::string s128 = randomText(128, 6);
        const std::string s65 = randomText(65, 7);
        auto qb = [](const std::string& s) { return QByteArray::fromStdString(s); };
        // 64 characters: one block and no filler; 128: two.
        QTest::newRow("64 chars") << qb(s64) << QList<QByteArray>{qb(s64)};
        QTest::newRow("128 chars") << qb(s128) << QList<QByteArray>{qb(s128.substr(0, 64)), qb(s128.substr(64))};
        // One character X: X followed by 63 more.
        QTest::newRow("one char") << QByteArray("Q") << QList<QByteArray>{QByteArray(64, 'Q')};
        // "abc": the filler starts at the middle "b" (98); 98 mod 3 = 2 puts
        // "c" in front, 99 mod 3 = 0 then "a", 97 mod 3 = 1 then "b" again.
        QTest::newRow("abc") << QByteArray("abc")
                             << QList<QByteArray>{QByteArray("abc") + QByteArray("acb").repeated(20) + "a"};
        // 65 characters: the second block is the last one and 63 filler
        // characters. All "A" but the middle "B" (66, and 66 mod 65 = 1
        // points at position 2, "A", whose 65 mod 65 = 0 points at "A").
        std::string s65b(65, 'A');
        s65b[32] = 'B';
        QTest::newRow("65 chars, hand-made filler")
            << qb(s65b) << QList<QByteArray>{qb(s65b.substr(0, 64)), QByteArray(63, 'A') + "B"};
        // The filler never holds characters that are not in the text: a
        // 65-character text gets 63 of its own characters after the last.
        std::string filler;
        filler.push_back(s65[32]);
        while (filler.size() < 63)
            filler.insert(filler.begin(), s65[static_cast<unsigned char>(filler[0]) % 65]);
        QTest::newRow("65 chars") << qb(s65) << QList<QByteArray>{qb(s65.substr(0, 64)), qb(s65.substr(64) + filler)};
    }
    void signatureBlocks()
    {
        QFETCH(QByteArray, data);
        QFETCH(QList<QByteArray>, blocks);
        Md5State st = kInitial;
        for (const QByteArray& block : blocks)
            st = referenceCompress(st, block.toStdString());
        const std::string expected = hex32(st);

        aMD5 md5;
        QCOMPARE(md5.Signature(true, data.toStdString(), 32), expected);
        const auto [four, sixteen] = shortForms(expected);
        QCOMPARE(hexOf(md5.LastSignature(16)), hexOf(sixteen));
        QCOMPARE(hexOf(md5.LastSignature(4)), hexOf(four));
    }

    void signatureOfSuiteText()
    {
        aMD5 md5;
        const std::string signature = md5.Signature(true, kKey + kSuiteText, 16);
        QCOMPARE(hexOf(signature), QByteArray("b0a759dd3e322bb069e6708ed4441ab2"));
        QCOMPARE(md5.LastSignature(32), std::string("d3683db044e632a71a702b59b18dafdd"));
    }

    // Bytes of negative words come from division toward zero.
    void signatureBytesOfNegativeWords_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<QList<int>>("bytes");
        QTest::newRow("-1") << 0xFFFFFFFFu << QList<int>{255, 0, 0, 0};
        QTest::newRow("-256") << 0xFFFFFF00u << QList<int>{0, 255, 0, 0};
        QTest::newRow("min") << 0x80000000u << QList<int>{0, 0, 0, 128};
        QTest::newRow("-0x12345678") << 0xEDCBA988u << QList<int>{0x88, 0xAA, 0xCC, 0xEE};
        QTest::newRow("positive") << 0x12345678u << QList<int>{0x78, 0x56, 0x34, 0x12};
    }
    void signatureBytesOfNegativeWords()
    {
        QFETCH(quint32, word);
        QFETCH(QList<int>, bytes);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(signatureByte(word, k), bytes[k]);
    }
    // ... and the class applies that rule to every word of real digests.
    void signatureFormsOfManyDigests()
    {
        aMD5 md5;
        int negative = 0;
        for (unsigned seed = 0; seed < 40; ++seed) {
            const std::string data = randomText(1 + seed * 7, 100 + seed);
            const std::string hex = md5.Signature(true, data, 32);
            const auto [four, sixteen] = shortForms(hex);
            QCOMPARE(hexOf(md5.LastSignature(4)), hexOf(four));
            QCOMPARE(hexOf(md5.LastSignature(16)), hexOf(sixteen));
            negative += hex[0] >= '8';
        }
        QVERIFY(negative > 0);
    }

    void lastSignatureAfterShortSignature()
    {
        aMD5 md5;
        const std::string four = md5.Signature(true, kSuiteText, 4);
        QCOMPARE(four.size(), std::size_t(4));
        const std::string sixteen = md5.LastSignature(16);
        aMD5 other;
        QCOMPARE(hexOf(sixteen), hexOf(other.Signature(true, kSuiteText, 16)));
        QCOMPARE(md5.LastSignature(4), four);
    }

    void signatureChainsWithoutReset()
    {
        const std::string first = randomText(70, 11);
        const std::string second = randomText(64, 12);
        aMD5 md5;
        md5.Signature(true, first, 32);
        const std::string chained = md5.Signature(false, second, 32);
        aMD5 fresh;
        const std::string firstHex = fresh.Signature(true, first, 32);
        Md5State st;
        for (int n = 0; n < 4; ++n)
            st.w[n] = static_cast<std::uint32_t>(std::stoul(firstHex.substr(8 * n, 8), nullptr, 16));
        QCOMPARE(chained, hex32(referenceCompress(st, second)));
    }

    void cipherCallsClearTheDigestState()
    {
        const std::string data = randomText(64, 13);
        aMD5 md5;
        md5.Signature(true, "something", 16);
        md5.Encrypt("x", kKey);
        QCOMPARE(md5.Signature(false, data, 32), hex32(referenceCompress(Md5State{{0, 0, 0, 0}}, data)));
        md5.Signature(true, "something", 16);
        md5.Decrypt("x", kKey);
        QCOMPARE(md5.Signature(false, data, 32), hex32(referenceCompress(Md5State{{0, 0, 0, 0}}, data)));
    }

    void signatureLengthErrors_data()
    {
        QTest::addColumn<int>("length");
        for (int length : {8, 0, -1, 15, 33, 32767})
            QTest::addRow("%d", length) << length;
    }
    void signatureLengthErrors()
    {
        QFETCH(int, length);
        const std::string expected = "Signature Lenght " + std::to_string(length) + " is not available.";
        aMD5 md5;
        auto [n, s, d] = errorOf([&] { md5.LastSignature(static_cast<std::int16_t>(length)); });
        QCOMPARE(n, 1003);
        QCOMPARE(s, std::string());
        QCOMPARE(d, expected);
        std::tie(n, s, d) = errorOf([&] { md5.Signature(true, kSuiteText, static_cast<std::int16_t>(length)); });
        QCOMPARE(n, 1003);
        QCOMPARE(s, std::string());
        QCOMPARE(d, expected);
        // The three signatures were stored all the same.
        aMD5 other;
        QCOMPARE(md5.LastSignature(32), other.Signature(true, kSuiteText, 32));
    }

    void lastSignatureBeforeAnySignature()
    {
        aMD5 md5;
        for (std::int16_t length : {4, 16, 32}) {
            const auto [n, s, d] = errorOf([&] { md5.LastSignature(length); });
            QCOMPARE(n, 1003);
            QCOMPARE(d, "Signature Lenght " + std::to_string(length) + " is not available.");
        }
    }

    void signatureOfEmptyText()
    {
        aMD5 md5;
        const auto [n, s, d] = errorOf([&] { md5.Signature(true, "", 16); });
        QCOMPARE(n, 5);
        QCOMPARE(s, std::string("Velomark"));
        QCOMPARE(d, std::string("Invalid procedure call or argument"));
    }

    // ---- the suite's scheme ------------------------------------------------

    void signedCipherVerifies()
    {
        aMD5 md5;
        const std::string signature = md5.Signature(true, kKey + kSuiteText, 16);
        const std::string cipher = md5.Encrypt(signature + kSuiteText, kKey);
        const std::string plain = md5.Decrypt(cipher, kKey);
        QCOMPARE(plain.substr(0, 16), md5.Signature(true, kKey + plain.substr(16), 16));
        QCOMPARE(plain.substr(16), kSuiteText);
    }
};

QTEST_GUILESS_MAIN(TestMD5)
#include "tst_aMD5.moc"
