// The compression, conversion and crypt suites: their set-up, their inputs
// and the data files the build makes for them.

#include "algorithms/aConverting.h"
#include "algorithms/aCrypting.h"
#include "algorithms/aHuffman.h"
#include "algorithms/aMD5.h"
#include "algorithms/aRC4.h"
#include "algorithms/aRLE.h"
#include "platform/FileSystem.h"
#include "runtime/RunState.h"
#include "runtime/Text.h"
#include "suites/SuiteInputs.h"
#include "suites/rTestsCompress.h"
#include "suites/rTestsConvert.h"
#include "suites/rTestsCrypt.h"
#include "support/FakeClock.h"
#include "support/RecordingGauge.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <functional>

using namespace velomark;
using velomark::testing::FakeClock;
using velomark::testing::RecordingGauge;

namespace {

// Every FakeClock starts at this fixed instant, so each run sees the same times.
const DateTime kMorning = DateTime::fromParts(2026, 12, 12, 10, 0, 0);
// This one-minute span is passed to every suite call as its time limit.
const DateTime kOneMinute = DateTime::timeSerial(0, 1, 0);
const std::string kKey = inputs::kCryptKey;
// The build places the encoded decode inputs in the Data folder under VELOMARK_BIN_DIR.
const std::string kData = std::string(VELOMARK_BIN_DIR) + "/Data";

using FileTest = std::function<void(ProgressGauge&, const std::string&, std::int32_t&)>;

// Each entry holds a name, a data file name and a call. The lambdas capture this, so the vector
// from all() must not outlive the FileTests object it came from.
struct FileTests {
    rTestsCompress compress;
    rTestsCrypt crypt;
    std::vector<std::tuple<QString, QString, FileTest>> all()
    {
        return {
            {"Huffman", "Decode.huf",
             [this](auto& g, auto& p, auto& r) { compress.GetResultHuffmanDecode(g, p, kOneMinute, r); }},
            {"RLE", "Decode.rle",
             [this](auto& g, auto& p, auto& r) { compress.GetResultRLEDecode(g, p, kOneMinute, r); }},
            {"MD5", "Decode.md5",
             [this](auto& g, auto& p, auto& r) { crypt.GetResultMD5Decode(g, p, kKey, kOneMinute, r); }},
            {"RC4", "Decode.RC4",
             [this](auto& g, auto& p, auto& r) { crypt.GetResultRC4Decode(g, p, kKey, kOneMinute, r); }},
        };
    }
};

// Binary mode writes the bytes without newline translation. Open and write failures are not
// checked.
void writeFile(const QString& path, const std::string& bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

class TestSuites : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() before each slot. It resets the shared run state so that no slot's flag
    // leaks into the next, then sets running, which the suites consult each round.
    void init()
    {
        runState() = RunState{};
        runState().running = true;
    }

    // The build's data files are what the encode tests make of their inputs,
    // and each decodes back to its sentence.
    void dataFilesDecodeToTheirSentences()
    {
        std::vector<std::uint8_t> huf = FileSystem::ReadAllBytes(kData + "/Decode.huf");
        // DecodeByte decodes the buffer in place, taking the length separately.
        aHuffman().DecodeByte(huf, static_cast<std::int32_t>(huf.size()));
        QCOMPARE(huf, toCodeUnitBytes(inputs::kHuffmanSentence));

        QCOMPARE(aRLE().GetRLEDecode(FileSystem::ReadAllText(kData + "/Decode.rle")),
                 std::string(inputs::kRLESentence));

        std::vector<std::uint8_t> rc4 = FileSystem::ReadAllBytes(kData + "/Decode.RC4");
        // RC4 with the same key both encrypts and decrypts, so the single call recovers the plain
        // bytes.
        aRC4().RC4(rc4, kKey);
        QCOMPARE(rc4, toCodeUnitBytes(inputs::kRC4Sentence));

        aMD5 md5;
        const std::string plain = md5.Decrypt(FileSystem::ReadAllText(kData + "/Decode.md5"), kKey);
        // The decrypted text is a 16-character signature followed by the sentence. The signature
        // must equal a fresh signature computed over the key followed by the sentence.
        const std::string body = plain.substr(16);
        QCOMPARE(body, std::string(inputs::kMD5Sentence));
        QCOMPARE(plain.substr(0, 16), md5.Signature(true, kKey + body, 16));
    }

    // A missing file reports 0 at once: no gauge, no tick, no clock read.
    void missingFileReportsZero()
    {
        FileTests tests;
        for (auto& [name, file, test] : tests.all()) {
            FakeClock clock(kMorning);
            // The clock moves forward by 1 on each yield, so the one-minute limit ends after a
            // fixed number of rounds. This is why the slots below can expect exact counts.
            clock.advanceOnYield(1);
            RecordingGauge gauge;
            // Starting at -1 shows that a missing file actively writes 0 rather than leaving the
            // result untouched.
            std::int32_t result = -1;
            test(gauge, "/nonexistent/Data/" + file.toStdString(), result);
            QVERIFY2(result == 0, qPrintable(name));
            QVERIFY2(gauge.MaxValue() == 0.0 && gauge.valueWrites == 0, qPrintable(name));
            // No clock read means timing never began, so the missing file was detected before the
            // first round.
            QVERIFY2(clock.reads() == 0, qPrintable(name));
        }
    }

    // A folder is not a file, and counts as missing.
    void folderInsteadOfFile()
    {
        // The temporary directory exists, so the Huffman call gets a real path that names a folder
        // rather than a file.
        QTemporaryDir dir;
        FileTests tests;
        RecordingGauge gauge;
        std::int32_t result = -1;
        tests.compress.GetResultHuffmanDecode(gauge, dir.path().toStdString(), kOneMinute, result);
        QCOMPARE(result, 0);
    }

    // An empty or rejected Huffman file and an empty RC4 file report 0 as a
    // missing one would, instead of ending the run.
    void unusableFilesReportZero_data()
    {
        QTest::addColumn<bool>("huffman");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty huf") << true << QByteArray();
        QTest::newRow("huf without identification") << true << QByteArray("not compressed");
        // This row's bytes are meant to be refused by the Huffman decoder's checksum check.
        QTest::newRow("huf with bad checksum") << true << QByteArray::fromHex("4845330d00010000000200");
        QTest::newRow("empty RC4") << false << QByteArray();
    }
    void unusableFilesReportZero()
    {
        QFETCH(bool, huffman);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("file");
        writeFile(path, content.toStdString());
        FakeClock clock(kMorning);
        clock.advanceOnYield(1);
        FileTests tests;
        RecordingGauge gauge;
        std::int32_t result = -1;
        if (huffman)
            tests.compress.GetResultHuffmanDecode(gauge, path.toStdString(), kOneMinute, result);
        else
            tests.crypt.GetResultRC4Decode(gauge, path.toStdString(), kKey, kOneMinute, result);
        QCOMPARE(result, 0);
        // valueWrites of 0 shows the gauge was never updated, just as for a missing file.
        QCOMPARE(gauge.valueWrites, 0);
    }

    // An empty RLE file is read as an empty text and decoded every round.
    void emptyRLEFileIsDecoded()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("Decode.rle"), "");
        FakeClock clock(kMorning);
        clock.advanceOnYield(1);
        FileTests tests;
        RecordingGauge gauge;
        std::int32_t result = 0;
        tests.compress.GetResultRLEDecode(gauge, dir.filePath("Decode.rle").toStdString(), kOneMinute, result);
        // An empty text still goes through the full timed loop and reaches the same round count as
        // real data.
        QCOMPARE(result, 61);
    }

    // A signature that does not verify still counts every round.
    void unverifiedMD5FileStillCounts()
    {
        QTemporaryDir dir;
        // The first 16 characters are arbitrary, so the embedded signature cannot match the rest
        // of the text and verification fails.
        writeFile(dir.filePath("Decode.md5"), aMD5().Encrypt("0123456789abcdefnot signed", kKey));
        FakeClock clock(kMorning);
        clock.advanceOnYield(1);
        FileTests tests;
        RecordingGauge gauge;
        std::int32_t result = 0;
        tests.crypt.GetResultMD5Decode(gauge, dir.filePath("Decode.md5").toStdString(), kKey, kOneMinute, result);
        QCOMPARE(result, 61);
    }

    // Every test counts one per round on the build's data and the inputs the
    // driver passes; with the run flag False each reports 0 (files still read).
    void everyTestCounts_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("running") << true;
        QTest::newRow("run flag False") << false;
    }
    void everyTestCounts()
    {
        QFETCH(bool, running);
        rTestsCompress compress;
        rTestsConvert convert;
        rTestsCrypt crypt;
        const aConverting converting;
        // The decode tests get their inputs from the matching encoders, so their inputs are
        // produced from the sentences at run time.
        const std::string binary = converting.ASCII_To_Binary(inputs::kBinaryBackSentence);
        const std::string ebcdic = converting.ASCII_To_EBCDIC(inputs::kEBCDICBackSentence);
        const std::string base64 = aCrypting().EncodeBase64(inputs::kBase64DecodeSentence);
        using Test = std::function<void(ProgressGauge&, std::int32_t&)>;
        const std::vector<std::pair<const char*, Test>> tests = {
            {"HuffmanDecode",
             [&](auto& g, auto& r) { compress.GetResultHuffmanDecode(g, kData + "/Decode.huf", kOneMinute, r); }},
            {"HuffmanEncode",
             [&](auto& g, auto& r) { compress.GetResultHuffmanEncode(g, inputs::kHuffmanSentence, kOneMinute, r); }},
            {"RLEDecode",
             [&](auto& g, auto& r) { compress.GetResultRLEDecode(g, kData + "/Decode.rle", kOneMinute, r); }},
            {"RLEEncode",
             [&](auto& g, auto& r) { compress.GetResultRLEEncode(g, inputs::kRLESentence, kOneMinute, r); }},
            {"ASCIIToBINARY",
             [&](auto& g, auto& r) { convert.GetResultASCIIToBINARY(g, inputs::kBinarySentence, kOneMinute, r); }},
            {"BinaryToASCII", [&](auto& g, auto& r) { convert.GetResultBinaryToASCII(g, binary, kOneMinute, r); }},
            {"ASCIIToEBCDIC",
             [&](auto& g, auto& r) { convert.GetResultASCIIToEBCDIC(g, inputs::kEBCDICSentence, kOneMinute, r); }},
            {"EBCDICToASCII", [&](auto& g, auto& r) { convert.GetResultEBCDICToASCII(g, ebcdic, kOneMinute, r); }},
            {"BinaryToDenary", [&](auto& g, auto& r) { convert.GetResultBinaryToDenary(g, kOneMinute, r); }},
            {"DenaryToBinary", [&](auto& g, auto& r) { convert.GetResultDenaryToBinary(g, kOneMinute, r); }},
            {"Base64Decode", [&](auto& g, auto& r) { crypt.GetResultBase64Decode(g, base64, kOneMinute, r); }},
            {"Base64Encode",
             [&](auto& g, auto& r) { crypt.GetResultBase64Encode(g, inputs::kBase64EncodeSentence, kOneMinute, r); }},
            {"RC4Decode",
             [&](auto& g, auto& r) { crypt.GetResultRC4Decode(g, kData + "/Decode.RC4", kKey, kOneMinute, r); }},
            {"MD5Decode",
             [&](auto& g, auto& r) { crypt.GetResultMD5Decode(g, kData + "/Decode.md5", kKey, kOneMinute, r); }},
            {"MD5Encode",
             [&](auto& g, auto& r) { crypt.GetResultMD5Encode(g, inputs::kMD5Sentence, kKey, kOneMinute, r); }},
            {"RC4Encode",
             [&](auto& g, auto& r) { crypt.GetResultRC4Encode(g, inputs::kRC4Sentence, kKey, kOneMinute, r); }},
            {"XORDeEncode cipher",
             [&](auto& g, auto& r) {
                 crypt.GetResultXORDeEncode(g, rTestsCrypt::storedXORCipher(), kKey, kOneMinute, r);
             }},
            {"XORDeEncode plain",
             [&](auto& g, auto& r) { crypt.GetResultXORDeEncode(g, inputs::kXORSentence, kKey, kOneMinute, r); }},
        };
        for (const auto& [name, test] : tests) {
            // The flag is set for each call, so every test starts with this row's value whatever
            // an earlier test left behind.
            runState().running = running;
            FakeClock clock(kMorning);
            clock.advanceOnYield(1);
            RecordingGauge gauge;
            std::int32_t result = -1;
            test(gauge, result);
            QVERIFY2(result == (running ? 61 : 0), (std::string(name) + " gave " + std::to_string(result)).c_str());
            // The gauge reaches 60 even with the run flag false, so the timed loop still runs
            // while the result stays 0.
            QVERIFY2(gauge.MaxValue() == 60.0, name);
        }
        // The converter is made at the first round that needs it.
        QCOMPARE(convert.hasConverter(), running);
    }

    // The first XOR call's stored cipher text: 109 characters, a double
    // quote, 11 characters; it deciphers to a sentence with the crypt key.
    void storedXORCipher()
    {
        // The length and the double quote at index 109 pin down the stored text exactly, since a
        // quote inside it is easy to mangle.
        const std::string cipher = rTestsCrypt::storedXORCipher();
        QCOMPARE(cipher.size(), std::size_t(121));
        QCOMPARE(cipher[109], '"');
        const std::string plain = aCrypting().DeEnCryptXOR(cipher, kKey);
        QCOMPARE(plain,
                 std::string("This stored String was converted into XOR Crytp Algorithm to check the "
                             "Darudovevorev for de/encryption, part 2 of 2 runs."));
        // XOR with the same key is its own inverse, so enciphering the plain text must give back
        // the stored cipher exactly.
        QCOMPARE(aCrypting().DeEnCryptXOR(plain, kKey), cipher);
    }
};

// Generates a GUI-less main() that runs these slots in order, each after init().
QTEST_GUILESS_MAIN(TestSuites)
#include "tst_Suites.moc"
