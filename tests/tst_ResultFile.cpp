// The result file: its plain text, the enciphered file on disk, and the
// import's checks and what it applies to the results list.

#include "cryptoapi/CryptoApi.h"
#include "cryptoapi/KeyContainerStore.h"
#include "cryptoapi/aCryptAPI.h"
#include "exchange/MachineDescription.h"
#include "exchange/RecordedResults.h"
#include "exchange/ResultFile.h"
#include "support/ExpectError.h"
#include "support/FakeSystemInfo.h"
#include "vocabulary/Catalogue.h"
#include "vocabulary/Version.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velomark;
using velomark::testing::expectError;
using velomark::testing::expectRuntimeError;
using velomark::testing::FakeSystemInfo;

Q_DECLARE_METATYPE(velomark::Selection)

namespace {

// Fixed system facts, so the WINDOWS, CPU and RAM lines are predictable. plainTextOfFixture shows
// how they print: "Test System (2600, 3)", each CPU list with trailing semicolons, and sizes in KB
// with the virtual total of -1 printed as it is.
FakeSystemInfo fixtureSystem()
{
    FakeSystemInfo fake;
    fake.osName = "Test System";
    fake.osBuild = "2600";
    fake.servicePack = std::string("3");
    fake.cpuNames = {"Alpha", "Beta"};
    fake.cpuIdentifiers = {"Id A", "Id B"};
    fake.cpuSpeeds = {"1000", "2400"};
    fake.cpuVendors = {"Maker", "Maker"};
    fake.physicalTotal = 1048576;
    fake.pageFileTotal = 2097152;
    fake.virtualTotal = -1;
    return fake;
}

// Gathers a MachineDescription from the fixed fake facts, so every call gives the same description
// lines.
MachineDescription fixtureMachine()
{
    FakeSystemInfo fake = fixtureSystem();
    return MachineDescription::gather(fake, 2);
}

// The 31 rows of a list as the caller reads them: initial texts, and for
// each test row a text of its own.
ResultFile::ResultRows distinctRows()
{
    ResultFile::ResultRows rows;
    // n counts test rows only, so the k-th test row gets k*1000, or "k*100 / k*100+1" for a
    // two-call row. For example, a two-call first test row reads "100 / 101". With 22 test rows,
    // the last one gets "22000", as everyTestRowInListOrder expects.
    int n = 0;
    for (const CatalogueRow& row : Catalogue::rows()) {
        std::string text(Catalogue::initialResultText(row));
        if (row.kind == RowKind::Test) {
            ++n;
            // Two-call rows get two numbers joined by " / ", the same form as their initial text
            // (COMPRESSHUFFMAN starts as "0 / 0").
            text = row.calls == 2 ? std::to_string(n * 100) + " / " + std::to_string(n * 100 + 1)
                                  : std::to_string(n * 1000);
        }
        // Every catalogue row is kept, including blank ones, so the indices match the list:
        // rows[1] is COMPRESSHUFFMAN, rows[2] is COMPRESSRLE and rows[4] is CONVERT.
        rows.emplace_back(std::string(row.key), text);
    }
    return rows;
}

// Keeps the rows whose catalogue kind is Test, in their order; roundTrip expects exactly these as
// the target's writes. Every key must be in the catalogue, because the find result is
// dereferenced.
ResultFile::ResultRows testRowsOf(const ResultFile::ResultRows& rows)
{
    ResultFile::ResultRows tests;
    for (const auto& row : rows)
        if (Catalogue::find(row.first)->kind == RowKind::Test)
            tests.push_back(row);
    return tests;
}

// The header lines of a well-formed anonymous file, lines 0 to 13.
std::string anonymousHead(const std::string& option = "ALL")
{
    return "Velomark Result File (Version 1.00.0000)\r\n"
           "--------------------------------------------\r\n"
           "\r\n"
           "WINDOWS = \r\n"
           "CPU     = \r\n"
           "GRAPHIC = \r\n"
           "RAM     = \r\n"
           "HDD     = \r\n"
           "CDROM   = \r\n"
           "NAME    = \r\n"
           "EMAIL   = \r\n"
           "\r\n"
           "OPTION  = "
        + option
        + "\r\n"
          "\r\n";
}

// One result block made of a NAME line, a RESULT line and a blank line, each ending in CR LF, so
// each row adds three lines after the head.
std::string row(const std::string& key, const std::string& result)
{
    return "NAME    = " + key + "\r\nRESULT  = " + result + "\r\n\r\n";
}

// The closing rule of 25 dashes; everyTestRowInListOrder compares it without its CR LF via
// substr(0, 25).
const std::string kEnd = "-------------------------\r\n";

// Reports the first differing line with its index before comparing sizes and whole texts, so a
// mismatch names the line instead of printing two long strings.
void compareLines(const std::string& actual, const std::string& expected)
{
    const auto a = ResultFile::SplitLines(actual);
    const auto e = ResultFile::SplitLines(expected);
    for (std::size_t i = 0; i < std::min(a.size(), e.size()); ++i)
        QVERIFY2(a[i] == e[i],
                 qPrintable(QString("line %1: \"%2\" instead of \"%3\"")
                                .arg(i)
                                .arg(QString::fromLatin1(a[i].c_str()))
                                .arg(QString::fromLatin1(e[i].c_str()))));
    QCOMPARE(a.size(), e.size());
    QVERIFY(actual == expected);
}

std::string readBytes(const QString& path)
{
    // Binary mode keeps CR LF and cipher bytes unchanged; a file that cannot be opened yields an
    // empty string.
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const QString& path, const std::string& bytes)
{
    // Creates or truncates the file and writes the bytes unaltered, bypassing ResultFile so a test
    // can plant foreign, empty or oversized content.
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

QStringList entriesOf(const QTemporaryDir& dir)
{
    // Lists every entry, hidden ones included and . and .. left out, sorted by name, so a
    // temporary file left behind by Write or CheckTarget would show up.
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool untouched(const RecordedResults& target)
{
    // True when nothing was applied: no category, no writes, export still enabled, and rows equal
    // to those of a fresh RecordedResults. The refusal tests use this to show that a rejected file
    // changes nothing.
    return !target.category() && target.writes().empty() && !target.exportDisabled()
        && target.rows() == RecordedResults().rows();
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows for the slot of
// the same name.
class tst_ResultFile : public QObject {
    Q_OBJECT

private slots:
    // The cipher's key container is recorded in this process only, not in the user's store.
    void initTestCase() { setKeyContainerStore(std::make_shared<KeyContainerStore>("")); }
    // Removes the store once all slots have run, so nothing later in the process uses it.
    void cleanupTestCase() { setKeyContainerStore(nullptr); }

    void plainTextOfFixture()
    {
        // COMPRESS and SPACE0 carry only blanks and are left out of the text. The name and the
        // address lose their outer blanks, and GRAPHIC, HDD and CDROM stay empty even with a
        // machine.
        const ResultFile::ResultRows rows{
            {"COMPRESS", " "}, {"COMPRESSHUFFMAN", "12 / 34"}, {"SPACE0", " "}, {"MATHPI", "567"}};
        const std::string text
            = ResultFile::BuildText(fixtureMachine(), "  Jane Doe ", " jane@example.org  ", Selection::Crypt, rows);
        compareLines(text,
                     "Velomark Result File (Version 1.00.0000)\r\n"
                     "--------------------------------------------\r\n"
                     "\r\n"
                     "WINDOWS = Test System (2600, 3)\r\n"
                     "CPU     = Number (2), Type (Alpha;Beta;), Identifier (Id A;Id B;), Speed (1000;2400;), "
                     "Vendor (Maker;Maker;)\r\n"
                     "GRAPHIC = \r\n"
                     "RAM     = Physical (1048576 KB), Pagefile (2097152 KB), Virtual (-1 KB)\r\n"
                     "HDD     = \r\n"
                     "CDROM   = \r\n"
                     "NAME    = Jane Doe\r\n"
                     "EMAIL   = jane@example.org\r\n"
                     "\r\n"
                     "OPTION  = CRYPT\r\n"
                     "\r\n"
                     "NAME    = COMPRESSHUFFMAN\r\n"
                     "RESULT  = 12 / 34\r\n"
                     "\r\n"
                     "NAME    = MATHPI\r\n"
                     "RESULT  = 567\r\n"
                     "\r\n"
                     "-------------------------\r\n");
    }

    void anonymousPlainText()
    {
        // With no machine, the description values, the name and the address are all empty, even
        // though a name and an address are passed.
        const std::string text
            = ResultFile::BuildText(std::nullopt, "Jane Doe", "jane@example.org", Selection::VB, {{"VBRANDOM", "42"}});
        compareLines(text, anonymousHead("VB") + row("VBRANDOM", "42") + kEnd);
    }

    void noResultRows()
    {
        // With no rows, the closing rule follows the head directly.
        const std::string text = ResultFile::BuildText(std::nullopt, "", "", Selection::All, {});
        compareLines(text, anonymousHead() + kEnd);
    }

    // A file carries every test row, in list order, whatever was run; the rows
    // of blanks (categories and spacers) stay out and results are not trimmed.
    void everyTestRowInListOrder()
    {
        ResultFile::ResultRows rows = distinctRows();
        rows[1].second = " 7 "; // COMPRESSHUFFMAN
        rows[2].second = "   "; // COMPRESSRLE: blanks only, left out
        rows[4].second = ""; // CONVERT: empty, left out
        // The category does not filter rows: Math is selected, yet the compress rows and every
        // other test row still appear.
        const std::string text = ResultFile::BuildText(fixtureMachine(), "a", "", Selection::Math, rows);
        const auto lines = ResultFile::SplitLines(text);

        std::vector<std::string> keys, results;
        for (std::size_t i = 14; i + 1 < lines.size() && lines[i].rfind("NAME", 0) == 0; i += 3) {
            keys.push_back(lines[i].substr(10));
            results.push_back(lines[i + 1].substr(10));
            QCOMPARE(lines[i + 2], std::string());
        }
        std::vector<std::string> expectedKeys;
        for (const CatalogueRow& row : Catalogue::rows())
            if (row.kind == RowKind::Test && row.key != "COMPRESSRLE")
                expectedKeys.push_back(std::string(row.key));
        QCOMPARE(keys, expectedKeys);
        QCOMPARE(results.front(), std::string(" 7 "));
        QCOMPARE(results.back(), std::string("22000"));
        // 14 head lines, plus 21 rows of three (the 22 test rows minus COMPRESSRLE), plus the
        // rule, plus the empty string after its final CR LF.
        QCOMPARE(lines.size(), std::size_t(14 + 3 * 21 + 2));
        QCOMPARE(lines[14 + 3 * 21], std::string(kEnd.substr(0, 25)));
    }

    void twentyTwoRowsFromTheInitialList()
    {
        // Initial texts are "0" or "0 / 0" for test rows and blank for the other rows, so exactly
        // the 22 test rows are written.
        ResultFile::ResultRows rows;
        for (const CatalogueRow& row : Catalogue::rows())
            rows.emplace_back(std::string(row.key), std::string(Catalogue::initialResultText(row)));
        const auto lines = ResultFile::SplitLines(ResultFile::BuildText(std::nullopt, "", "", Selection::All, rows));
        QCOMPARE(lines.size(), std::size_t(14 + 3 * 22 + 2));
        QCOMPARE(lines[14], std::string("NAME    = COMPRESSHUFFMAN"));
        QCOMPARE(lines[15], std::string("RESULT  = 0 / 0"));
        QCOMPARE(lines[14 + 3 * 21], std::string("NAME    = VBRANDOM"));
        QCOMPARE(lines[15 + 3 * 21], std::string("RESULT  = 0"));
    }

    // The plain text is Windows-1252; what the code page lacks becomes "?".
    void textsInWindows1252()
    {
        // UTF-8 input comes out as one Windows-1252 byte per character, and the address holds a
        // character the code page lacks, so it becomes "?". Apply converts back, so the result
        // reads as the UTF-8 it was built from.
        MachineDescription machine = fixtureMachine();
        machine.systemName = "Syst\xC3\xA8me";
        const std::string text = ResultFile::BuildText(machine, "J\xC3\xBCrgen \xE2\x82\xAC", "\xC4\x89@x",
                                                       Selection::All, {{"MATHPI", "\xC3\xA4"}});
        const auto lines = ResultFile::SplitLines(text);
        QCOMPARE(lines[3], std::string("WINDOWS = Syst\xE8me (2600, 3)"));
        QCOMPARE(lines[9], std::string("NAME    = J\xFCrgen \x80"));
        QCOMPARE(lines[10], std::string("EMAIL   = ?@x"));
        QCOMPARE(lines[15], std::string("RESULT  = \xE4"));

        RecordedResults target;
        QCOMPARE(ResultFile::Apply(text, target), ReadResult::Imported);
        QCOMPARE(*target.result("MATHPI"), std::string("\xC3\xA4"));
    }

    void categoryWords_data()
    {
        // Each selection paired with the upper-case word written for it on the OPTION line.
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<QString>("word");
        QTest::newRow("all") << Selection::All << "ALL";
        QTest::newRow("compress") << Selection::Compress << "COMPRESS";
        QTest::newRow("convert") << Selection::Convert << "CONVERT";
        QTest::newRow("crypt") << Selection::Crypt << "CRYPT";
        QTest::newRow("math") << Selection::Math << "MATH";
        QTest::newRow("vb") << Selection::VB << "VB";
    }
    void categoryWords()
    {
        QFETCH(Selection, selection);
        QFETCH(QString, word);
        const std::string text = ResultFile::BuildText(std::nullopt, "", "", selection, {});
        QCOMPARE(ResultFile::SplitLines(text)[12], "OPTION  = " + word.toStdString());
        RecordedResults target;
        QCOMPARE(ResultFile::Apply(text, target), ReadResult::Imported);
        QCOMPARE(target.category(), std::optional<Selection>(selection));
    }

    // Any other word selects nothing; the results are still imported.
    void unknownCategoryWord_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("lower case") << "all";
        QTest::newRow("trailing blank") << "MATH ";
        QTest::newRow("long name") << "VBSPECIFIC";
        QTest::newRow("empty") << "";
    }
    void unknownCategoryWord()
    {
        QFETCH(QString, option);
        RecordedResults target;
        const std::string text = anonymousHead(option.toStdString()) + row("MATHADD", "5") + kEnd;
        QCOMPARE(ResultFile::Apply(text, target), ReadResult::Imported);
        // The rows are applied even though no category is selected, and export is disabled as
        // after any import.
        QVERIFY(!target.category());
        QCOMPARE(*target.result("MATHADD"), std::string("5"));
        QVERIFY(target.exportDisabled());
    }

    // The reader gives what a file records: the category word as written, the
    // eight description lines with their keys, and the rows in file order.
    void readsWhatTheFileRecords()
    {
        // readRecorded reads the enciphered file without a target. It returns the values in UTF-8
        // and trimmed as BuildText wrote them, and only the rows whose result was not blank.
        QTemporaryDir dir;
        const std::string path = dir.filePath("recorded.ptr").toStdString();
        ResultFile::Write(path,
                          ResultFile::BuildText(fixtureMachine(), " J\xC3\xBCrgen ", "j@x.example", Selection::Crypt,
                                                {{"MATHPI", "7"}, {"MATHADD", " "}, {"CRYPTRC4", "1 / 2"}}));
        const auto file = ResultFile::readRecorded(path);
        QVERIFY(file);
        QCOMPARE(file->categoryWord, std::string("CRYPT"));
        const std::vector<std::pair<std::string, std::string>> expected{
            {"WINDOWS", "Test System (2600, 3)"},
            {"CPU",
             "Number (2), Type (Alpha;Beta;), Identifier (Id A;Id B;), Speed (1000;2400;), Vendor (Maker;Maker;)"},
            {"GRAPHIC", ""},
            {"RAM", "Physical (1048576 KB), Pagefile (2097152 KB), Virtual (-1 KB)"},
            {"HDD", ""},
            {"CDROM", ""},
            {"NAME", "J\xC3\xBCrgen"},
            {"EMAIL", "j@x.example"},
        };
        QCOMPARE(file->description.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(file->description[i].key, expected[i].first);
            QCOMPARE(file->description[i].value, expected[i].second);
        }
        const ResultFile::ResultRows rows{{"MATHPI", "7"}, {"CRYPTRC4", "1 / 2"}};
        QCOMPARE(file->results, rows);

        // A word the program does not know stays as written; a value shorter
        // than its key's field is empty.
        const auto odd = ResultFile::parse(anonymousHead("VB\xC4") + "NAME\r\nRESULT  = 3\r\n\r\n" + kEnd);
        QVERIFY(odd);
        QCOMPARE(odd->categoryWord, std::string("VB\xC3\x84"));
        QCOMPARE(odd->results, (ResultFile::ResultRows{{"", "3"}}));

        // Twelve lines with no header fail the check and give an empty optional. A single line
        // throws error 9, because the check indexes lines that are not there.
        QVERIFY(!ResultFile::parse("not a result file\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
        expectRuntimeError([] { ResultFile::parse("too short\r\n"); }, 9);
    }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<Selection>("selection");
        QTest::newRow("described, crypt") << false << Selection::Crypt;
        QTest::newRow("anonymous, all") << true << Selection::All;
    }
    void roundTrip()
    {
        QFETCH(bool, anonymous);
        QFETCH(Selection, selection);
        QTemporaryDir dir;
        const QString path = dir.filePath("results.ptr");
        const ResultFile::ResultRows rows = distinctRows();
        // std::nullopt gives the anonymous head; the fixture machine gives the described one.
        const std::string text = ResultFile::BuildText(anonymous ? std::nullopt : std::optional(fixtureMachine()),
                                                       "Jane", "jane@example.org", selection, rows);
        ResultFile::Write(path.toStdString(), text);

        // On disk: the cipher text and nothing else.
        const std::string bytes = readBytes(path);
        // The cipher text has the plain text's length but different bytes, and it equals
        // aCryptAPI's encryption with kFileDescription as password, so Write adds no header or
        // padding.
        QCOMPARE(bytes.size(), text.size());
        QVERIFY(bytes != text);
        QCOMPARE(bytes, aCryptAPI().EncryptString(text, kFileDescription));

        RecordedResults target;
        QCOMPARE(ResultFile::Read(path.toStdString(), target), ReadResult::Imported);
        QCOMPARE(target.category(), std::optional<Selection>(selection));
        // writes holds only the test rows in list order, while rows() holds all rows with the
        // texts as built. The import disables export, and no temporary file remains next to the
        // result.
        QCOMPARE(target.writes(), testRowsOf(rows));
        QCOMPARE(target.rows(), rows);
        QVERIFY(target.exportDisabled());
        QCOMPARE(entriesOf(dir), QStringList{"results.ptr"});
    }

    // Only the header's presence, the rule and the keys of lines 3 to 10 are
    // checked, case-sensitively.
    void layoutCheck_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("text before the header")
            << 0 << QByteArray("xx Velomark Result File (Version 1.00.0000)") << true;
        QTest::newRow("text after the header") << 0 << QByteArray("Velomark Result File (Version 1.00.0000)!") << true;
        QTest::newRow("header in lower case") << 0 << QByteArray("velomark result file (version 1.00.0000)") << false;
        QTest::newRow("other version") << 0 << QByteArray("Velomark Result File (Version 1.00.0001)") << false;
        QTest::newRow("rule within text") << 1 << QByteArray("=---------------------------------------------=") << true;
        QTest::newRow("rule of 43") << 1 << QByteArray(43, '-') << false;
        QTest::newRow("line 2 not checked") << 2 << QByteArray("anything") << true;
        QTest::newRow("values not checked") << 3 << QByteArray("WINDOWS = whatever it says") << true;
        // The key check looks at the start of each line: an indented key and a bare key pass, and
        // a longer key fails even when it begins with the right one.
        QTest::newRow("key indented") << 4 << QByteArray(" CPU   = ") << true;
        QTest::newRow("key alone") << 5 << QByteArray("GRAPHIC") << true;
        QTest::newRow("key in lower case") << 6 << QByteArray("ram     = ") << false;
        QTest::newRow("key too long") << 7 << QByteArray("HDDX    = ") << false;
        QTest::newRow("key missing") << 8 << QByteArray("") << false;
        QTest::newRow("keys swapped") << 9 << QByteArray("EMAIL   = ") << false;
        QTest::newRow("long key cut at 7") << 10 << QByteArray("EMAILSX = ") << false;
        QTest::newRow("line 11 not checked") << 11 << QByteArray("anything") << true;
        QTest::newRow("line 13 not checked") << 13 << QByteArray("anything") << true;
    }
    void layoutCheck()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        // Replaces one line and rejoins the lines with CR LF, keeping the line count and the
        // missing final break of the split text.
        auto lines = ResultFile::SplitLines(anonymousHead("MATH") + row("MATHPI", "9") + kEnd);
        lines[static_cast<std::size_t>(line)] = content.toStdString();
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");

        RecordedResults target;
        // ReadContent takes cipher text, so the altered plain text is enciphered first.
        const ReadResult result = ResultFile::ReadContent(ResultFile::Encipher(text), target);
        if (accepted) {
            QCOMPARE(result, ReadResult::Imported);
            QCOMPARE(target.category(), std::optional<Selection>(Selection::Math));
            QCOMPARE(*target.result("MATHPI"), std::string("9"));
            QVERIFY(target.exportDisabled());
        } else {
            // A failed check returns WrongFormat before anything is applied to the target.
            QCOMPARE(result, ReadResult::WrongFormat);
            QVERIFY(untouched(target));
        }
    }

    // A file of another password deciphers to garbage: too few lines even for
    // the layout check, hence the index error.
    void otherPassword()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("other.ptr");
        const std::string text = ResultFile::BuildText(fixtureMachine(), "Jane", "", Selection::All, distinctRows());
        // Enciphered with a different password; Read deciphers with the program's own password and
        // gets too few lines.
        writeBytes(path, aCryptAPI().EncryptString(text, "Another program"));
        RecordedResults target;
        expectRuntimeError([&] { ResultFile::Read(path.toStdString(), target); }, err::SubscriptOutOfRange);
        QVERIFY(untouched(target));
    }

    // The same text with CR LF only where the layout needs them, enciphered
    // with another password, fails the check itself.
    void otherPasswordWithEnoughLines()
    {
        const std::string text = ResultFile::BuildText(std::nullopt, "", "", Selection::All, {});
        // Decipher applies the program's password to cipher text made with another one, which
        // gives garbled bytes.
        const std::string garbled = ResultFile::Decipher(aCryptAPI().EncryptString(text, "Another program"));
        std::string lines;
        // Twenty overlapping 5-byte slices joined by CR LF make 21 lines. That is enough for the
        // check to index every line it needs, so the outcome is WrongFormat rather than an index
        // error.
        for (std::size_t i = 0; i < 20; ++i)
            lines += garbled.substr(i, 5) + "\r\n";
        RecordedResults target;
        QCOMPARE(ResultFile::Apply(lines, target), ReadResult::WrongFormat);
        QVERIFY(untouched(target));
    }

    void emptyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("empty.ptr");
        // An empty file deciphers to no lines (SplitLines of "" is empty), so the check's first
        // index throws error 9 and nothing is applied.
        writeBytes(path, "");
        RecordedResults target;
        expectRuntimeError([&] { ResultFile::Read(path.toStdString(), target); }, err::SubscriptOutOfRange);
        QVERIFY(untouched(target));
    }

    void missingFile()
    {
        QTemporaryDir dir;
        RecordedResults target;
        const std::string path = dir.filePath("none.ptr").toStdString();
        // A missing file gives FileNotFound, with the path appended to the description.
        expectError([&] { ResultFile::Read(path, target); }, err::FileNotFound, kRuntimeErrorSource,
                    "File not found: " + path);
    }

    // What is not a regular file of at most 1 MiB is refused before it is
    // read, with error 75 and a description naming the path; a FIFO does not
    // block and a huge sparse file is not read.
    void refusesWhatIsNoResultFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("description"); // after "Path/File access error: " + the path
        QTest::newRow("folder") << "folder"
                                << " is a folder, not a result file";
        QTest::newRow("fifo") << "fifo"
                              << " is a named pipe (FIFO), not a result file";
        QTest::newRow("device") << "device"
                                << " is a device, not a result file";
        QTest::newRow("symlink loop") << "loop"
                                      << ": Too many levels of symbolic links";
        QTest::newRow("one byte too large") << "large"
                                            << " is larger than a result file can be (at most 1 MiB)";
        QTest::newRow("4 GiB sparse") << "sparse"
                                      << " is larger than a result file can be (at most 1 MiB)";
    }
    void refusesWhatIsNoResultFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, description);
        QTemporaryDir dir;
        // Every case places an unsuitable object at path, or points path at one, before Read is
        // tried.
        std::string path = dir.filePath("r.ptr").toStdString();
        if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("r.ptr"));
        } else if (kind == "fifo") {
            QVERIFY(::mkfifo(path.c_str(), 0600) == 0);
        } else if (kind == "device") {
            // A character device, which would never reach end of file if it were read.
            path = "/dev/zero";
        } else if (kind == "loop") {
            // Two links pointing at each other, so resolving either fails, and the system's text
            // for that failure ends the description.
            std::filesystem::create_symlink(dir.filePath("b").toStdString(), dir.filePath("a").toStdString());
            std::filesystem::create_symlink(dir.filePath("a").toStdString(), dir.filePath("b").toStdString());
            path = dir.filePath("a").toStdString();
        } else {
            writeBytes(QString::fromStdString(path), "");
            // resize_file extends the file without writing data. kMaxFileBytes + 1 is one byte
            // over the limit, and 4 GiB leaves a sparse file that only the size check keeps from
            // being loaded.
            std::filesystem::resize_file(path, kind == "large" ? ResultFile::kMaxFileBytes + 1 : 4ull << 30);
        }
        RecordedResults target;
        // Read and readRecorded refuse with the same number and description, and neither touches
        // the target.
        expectError([&] { ResultFile::Read(path, target); }, err::PathFileAccess, kRuntimeErrorSource,
                    "Path/File access error: " + path + description.toStdString());
        expectError([&] { ResultFile::readRecorded(path); }, err::PathFileAccess, kRuntimeErrorSource,
                    "Path/File access error: " + path + description.toStdString());
        QVERIFY(untouched(target));
    }

    // A file of exactly the limit is still read.
    void readsAFileOfTheLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("r.ptr");
        const auto textOf
            = [](std::size_t pad) { return anonymousHead() + row("MATHPI", std::string(pad, '7')) + kEnd; };
        // The cipher's length grows with the text's; fit the padding to the limit.
        std::size_t pad = ResultFile::kMaxFileBytes / 2;
        for (int i = 0; i < 8 && ResultFile::Encipher(textOf(pad)).size() != ResultFile::kMaxFileBytes; ++i)
            pad += ResultFile::kMaxFileBytes - ResultFile::Encipher(textOf(pad)).size();
        const std::string bytes = ResultFile::Encipher(textOf(pad));
        QCOMPARE(bytes.size(), ResultFile::kMaxFileBytes);
        writeBytes(path, bytes);
        RecordedResults target;
        QCOMPARE(ResultFile::Read(path.toStdString(), target), ReadResult::Imported);
        // The first write is MATHPI with the whole padded result, which shows the full file was
        // read.
        QCOMPARE(target.writes().at(0).second.size(), pad);
    }

    // Line breaks and other control characters (C0, DEL, C1) in a name or an
    // address are refused, naming the field; BuildText refuses them too.
    void userTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("found"); // empty when the text is accepted
        // found is the code point reported for the first control character; for CR LF that is the
        // CR.
        QTest::newRow("CR LF") << QByteArray("Anna\r\nX") << "U+000D";
        QTest::newRow("LF") << QByteArray("Anna\nX") << "U+000A";
        QTest::newRow("tab") << QByteArray("Anna\tX") << "U+0009";
        QTest::newRow("NUL") << QByteArray("Anna\0X", 6) << "U+0000";
        QTest::newRow("ESC") << QByteArray("\x1b[2J") << "U+001B";
        QTest::newRow("DEL") << QByteArray("Anna\x7f") << "U+007F";
        // The C1 rows are two-byte UTF-8 sequences, so the check works on decoded code points
        // rather than bytes; the no-break space lies above the C1 range and passes.
        QTest::newRow("C1 CSI") << QByteArray("Anna\xc2\x9b"
                                              "2J")
                                << "U+009B";
        QTest::newRow("C1 NEL") << QByteArray("\xc2\x85") << "U+0085";
        QTest::newRow("plain") << QByteArray("Anna Smith") << "";
        QTest::newRow("address") << QByteArray("anna@example.org") << "";
        QTest::newRow("umlaut, euro, no-break space") << QByteArray("J\xc3\xbcrgen \xe2\x82\xac\xc2\xa0") << "";
        QTest::newRow("empty") << QByteArray("") << "";
    }
    void userTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, found);
        const std::string utf8 = text.toStdString();
        // The first argument names the field in the message, here the option "--name".
        const std::string problem = ResultFile::userTextProblem("--name", utf8);
        if (found.isEmpty()) {
            QCOMPARE(problem, std::string());
            const auto lines
                = ResultFile::SplitLines(ResultFile::BuildText(fixtureMachine(), utf8, utf8, Selection::All, {}));
            // 16 lines: the 14 head lines, the closing rule, and the empty string after its CR LF.
            QCOMPARE(lines.size(), 16u);
            return;
        }
        QCOMPARE(problem,
                 "--name must not contain line breaks or other control characters (found " + found.toStdString() + ")");
        // BuildText reports InvalidProcedureCall and names the field in words instead of the
        // option, once for the name and once for the address.
        expectError([&] { ResultFile::BuildText(fixtureMachine(), utf8, "", Selection::All, {}); },
                    err::InvalidProcedureCall, kRuntimeErrorSource,
                    "Invalid procedure call or argument: the user name must not contain line breaks or other "
                    "control characters (found "
                        + found.toStdString() + ")");
        expectError([&] { ResultFile::BuildText(fixtureMachine(), "Ann", utf8, Selection::All, {}); },
                    err::InvalidProcedureCall, kRuntimeErrorSource,
                    "Invalid procedure call or argument: the e-mail address must not contain line breaks or "
                    "other control characters (found "
                        + found.toStdString() + ")");
        // Anonymous files carry neither.
        QVERIFY(!ResultFile::BuildText(std::nullopt, utf8, utf8, Selection::All, {}).empty());
    }

    // Too few lines for the check is an index error, not a wrong format;
    // too few for the category line is one too, before anything is applied.
    void tooFewLines_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<bool>("wellFormed");
        // Well-formed rows take the head's first lineCount lines; the other row uses lines of
        // plain text.
        QTest::newRow("1") << 1 << true;
        QTest::newRow("10") << 10 << true;
        QTest::newRow("10, not a result file") << 10 << false;
        QTest::newRow("11") << 11 << true;
        QTest::newRow("12") << 12 << true;
    }
    void tooFewLines()
    {
        QFETCH(int, lineCount);
        QFETCH(bool, wellFormed);
        const auto all = ResultFile::SplitLines(anonymousHead("MATH"));
        std::string text;
        for (int i = 0; i < lineCount; ++i)
            text += (wellFormed ? all[static_cast<std::size_t>(i)] : std::string("plain text"))
                + (i + 1 < lineCount ? "\r\n" : "");
        RecordedResults target;
        expectRuntimeError([&] { ResultFile::ReadContent(ResultFile::Encipher(text), target); },
                           err::SubscriptOutOfRange);
        QVERIFY(untouched(target));
    }

    // Eleven lines that fail the check give the format outcome.
    void elevenLinesOfAnotherKind()
    {
        std::string text;
        for (int i = 0; i < 11; ++i)
            text += "plain text\r\n";
        RecordedResults target;
        QCOMPARE(ResultFile::Apply(text, target), ReadResult::WrongFormat);
        QVERIFY(untouched(target));
    }

    // Thirteen lines: a category and no results.
    void noRows()
    {
        const auto all = ResultFile::SplitLines(anonymousHead("CONVERT"));
        std::string text;
        for (int i = 0; i < 13; ++i)
            text += all[static_cast<std::size_t>(i)] + (i < 12 ? "\r\n" : "");
        RecordedResults target;
        QCOMPARE(ResultFile::Apply(text, target), ReadResult::Imported);
        QCOMPARE(target.category(), std::optional<Selection>(Selection::Convert));
        QVERIFY(target.writes().empty());
        QVERIFY(target.exportDisabled());
    }

    // The list refuses a key it lacks; what was written before stays, the
    // category is selected and the export stays enabled.
    void unknownKey()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("unknown.ptr");
        // Write enciphers whatever plain text it gets, which allows a file whose second key the
        // list refuses.
        ResultFile::Write(path.toStdString(),
                          anonymousHead("CRYPT") + row("CRYPTRC4", "11 / 12") + row("CRYPTAES", "1")
                              + row("MATHPI", "99") + kEnd);
        RecordedResults target;
        try {
            ResultFile::Read(path.toStdString(), target);
            QFAIL("no error was raised");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), RecordedResults::kElementNotFound);
            QCOMPARE(e.source(), std::string("ListView"));
            // errorMessage puts the number and the description on separate lines joined by CR LF.
            QCOMPARE(ResultFile::errorMessage(e), std::string("Number: 35601\r\nDescription: Element not found"));
        }
        // The category is set before the rows, CRYPTRC4 is written, and MATHPI keeps its initial
        // "0". Export stays enabled because the failing row stops the import before export is
        // disabled.
        QCOMPARE(target.category(), std::optional<Selection>(Selection::Crypt));
        QCOMPARE(target.writes(), (ResultFile::ResultRows{{"CRYPTRC4", "11 / 12"}}));
        QCOMPARE(*target.result("MATHPI"), std::string("0"));
        QVERIFY(!target.exportDisabled());
    }

    // Rows are read while their NAME line lies at least three lines before
    // the last line; the keys "NAME" and "RESULT" are not checked.
    void lastRowRead_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("written");
        QTest::newRow("as written") << QByteArray("\r\n-------------------------\r\n") << 2;
        QTest::newRow("no final line break") << QByteArray("\r\n-------------------------") << 2;
        QTest::newRow("no closing rule") << QByteArray("\r\n") << 2;
        QTest::newRow("rule right after the row") << QByteArray("-------------------------\r\n") << 2;
        QTest::newRow("ends after the result line") << QByteArray("") << 1;
    }
    void lastRowRead()
    {
        QFETCH(QByteArray, tail);
        QFETCH(int, written);
        const std::string text
            = anonymousHead() + row("MATHADD", "1") + "KEY     = MATHPI\r\nVALUE   = 2\r\n" + tail.toStdString();
        RecordedResults target;
        QCOMPARE(ResultFile::Apply(text, target), ReadResult::Imported);
        // written counts the rows applied: 2 when the second row is read, else 1.
        QCOMPARE(target.writes().size(), std::size_t(written));
        QCOMPARE(*target.result("MATHADD"), std::string("1"));
        if (written == 2)
            QCOMPARE(*target.result("MATHPI"), std::string("2"));
    }

    // Short lines in the rows give empty keys and results; the row loop counts
    // past 32767 lines without overflowing.
    void manyAndShortRows()
    {
        // Lines shorter than the ten-character prefix give an empty key, which the list refuses
        // with 35601 from ListView.
        std::string text = anonymousHead() + "NAME\r\nRESULT\r\n\r\n";
        RecordedResults target;
        expectError([&] { ResultFile::Apply(text + kEnd, target); }, 35601, "ListView", "Element not found");

        text = anonymousHead();
        // 11001 rows make 14 + 3 * 11001 + 2 lines, past 32767.
        for (int i = 0; i < 11000; ++i)
            text += row("MATHPI", std::to_string(i));
        text += row("VBRANDOM", "last") + kEnd;
        RecordedResults many;
        QCOMPARE(ResultFile::Apply(text, many), ReadResult::Imported);
        QCOMPARE(many.writes().size(), std::size_t(11001));
        // Repeated keys overwrite the row, so the last MATHPI value stays, while every write is
        // recorded.
        QCOMPARE(*many.result("MATHPI"), std::string("10999"));
        QCOMPARE(*many.result("VBRANDOM"), std::string("last"));
    }

    void messages()
    {
        // The wrong-format text has a blank after the 0, which errorMessage's output does not
        // have.
        QCOMPARE(std::string(ResultFile::kWrongFormatMessage),
                 std::string("Number: 0 \r\nDescription: Wrong File-Format."));
        QCOMPARE(ResultFile::errorMessage(RuntimeError::fromNumber(err::SubscriptOutOfRange)),
                 std::string("Number: 9\r\nDescription: Subscript out of range"));
        // ObjectErrorBase shows as the negative number given in the expected text.
        QCOMPARE(ResultFile::errorMessage(RuntimeError(err::ObjectErrorBase, "", "Error during CryptDecrypt.")),
                 std::string("Number: -2147221504\r\nDescription: Error during CryptDecrypt."));
    }

    void splitLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines");
        // Only CR LF splits a line. Empty text gives no lines while a lone CR LF gives two empty
        // ones, and in CR CR LF the first CR stays in the line.
        QTest::newRow("empty") << QByteArray("") << QStringList{};
        QTest::newRow("one") << QByteArray("a") << QStringList{"a"};
        QTest::newRow("line break") << QByteArray("\r\n") << QStringList{"", ""};
        QTest::newRow("lone CR and LF stay") << QByteArray("a\rb\nc\r\nd") << QStringList{"a\rb\nc", "d"};
        QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << QStringList{"a\r", "b"};
    }
    void splitLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, lines);
        QStringList actual;
        for (const std::string& line : ResultFile::SplitLines(text.toStdString()))
            actual << QString::fromStdString(line);
        QCOMPARE(actual, lines);
    }

    // The old file goes even when it is read-only.
    void replacesReadOnlyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("old.ptr");
        writeBytes(path, "old contents");
        // Mode 0444 makes the file read-only to its owner as well; Write still replaces its
        // content, and no second entry is left in the folder.
        QVERIFY(::chmod(path.toLocal8Bit().constData(), 0444) == 0);
        const std::string text = anonymousHead() + row("MATHPI", "3") + kEnd;
        ResultFile::Write(path.toStdString(), text);
        QCOMPARE(readBytes(path), ResultFile::Encipher(text));
        QCOMPARE(entriesOf(dir), QStringList{"old.ptr"});
        RecordedResults target;
        QCOMPARE(ResultFile::Read(path.toStdString(), target), ReadResult::Imported);
        QCOMPARE(*target.result("MATHPI"), std::string("3"));
    }

    // Writing over a file keeps who may read it; a new file gets what the
    // umask allows.
    void keepsPermissions_data()
    {
        QTest::addColumn<int>("oldMode"); // -1: no old file
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");
        QTest::newRow("private") << 0600 << 022 << 0600;
        QTest::newRow("group may read") << 0640 << 077 << 0640;
        QTest::newRow("wider than the umask") << 0666 << 022 << 0666;
        QTest::newRow("read-only") << 0444 << 022 << 0444;
        // Set-user and set-group bits of the old file are not carried over: 06755 becomes 0755.
        QTest::newRow("set-id bits stay behind") << 06755 << 022 << 0755;
        // New files get 0666 masked by the umask: 022 gives 0644, and 077 gives 0600.
        QTest::newRow("new, usual umask") << -1 << 022 << 0644;
        QTest::newRow("new, private umask") << -1 << 077 << 0600;
    }
    void keepsPermissions()
    {
        QFETCH(int, oldMode);
        QFETCH(int, umask);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath("results.ptr");
        const QByteArray local = path.toLocal8Bit();
        if (oldMode >= 0) {
            writeBytes(path, "old contents");
            QVERIFY(::chmod(local.constData(), static_cast<mode_t>(oldMode)) == 0);
        }
        const std::string text = anonymousHead() + row("MATHPI", "3") + kEnd;
        // The umask is process-wide, so it is restored on both paths, including when Write throws.
        const mode_t saved = ::umask(static_cast<mode_t>(umask));
        try {
            ResultFile::Write(path.toStdString(), text);
        } catch (...) {
            ::umask(saved);
            throw;
        }
        ::umask(saved);
        struct stat info { };
        QVERIFY(::stat(local.constData(), &info) == 0);
        // Masking with 07777 keeps the permission and special bits and drops the file type.
        QCOMPARE(static_cast<int>(info.st_mode & 07777), mode);
        QCOMPARE(readBytes(path), ResultFile::Encipher(text));
        QCOMPARE(entriesOf(dir), QStringList{"results.ptr"});
    }

    void refusedPaths()
    {
        QTemporaryDir dir;
        const std::string text = anonymousHead() + kEnd;
        // An empty path gives BadFileNameOrNumber. A missing parent folder gives kPathNotFound
        // with the bare description and no path, and neither case leaves a file behind.
        expectRuntimeError([&] { ResultFile::Write("", text); }, err::BadFileNameOrNumber);
        expectError([&] { ResultFile::Write(dir.filePath("missing/results.ptr").toStdString(), text); },
                    ResultFile::kPathNotFound, kRuntimeErrorSource, "Path not found");
        QVERIFY(entriesOf(dir).isEmpty());

        // A folder in the file's place stays as it was.
        QVERIFY(QDir(dir.path()).mkdir("results.ptr"));
        writeBytes(dir.filePath("results.ptr/inside"), "kept");
        // The folder in the file's place is refused with PathFileAccess, and its content is left
        // in place.
        expectRuntimeError([&] { ResultFile::Write(dir.filePath("results.ptr").toStdString(), text); },
                           err::PathFileAccess);
        QCOMPARE(entriesOf(dir), QStringList{"results.ptr"});
        QCOMPARE(readBytes(dir.filePath("results.ptr/inside")), std::string("kept"));
    }

    // Before a long run: a target that Write would refuse is refused at
    // once, naming the path, and the check leaves nothing behind.
    void checkTarget_data()
    {
        QTest::addColumn<QString>("target"); // below the temporary folder
        QTest::addColumn<int>("number"); // 0: accepted
        QTest::addColumn<QString>("description"); // with DIR for the temporary folder
        QTest::newRow("new file") << "r.ptr" << 0 << "";
        QTest::newRow("existing file") << "old.ptr" << 0 << "";
        // CheckTarget names the path, where Write in refusedPaths gives the bare "Path not found".
        QTest::newRow("missing folder") << "missing/r.ptr" << int(err::PathNotFound)
                                        << "Path not found: DIR/missing: No such file or directory";
        QTest::newRow("a file as folder")
            << "old.ptr/r.ptr" << int(err::PathNotFound) << "Path not found: DIR/old.ptr/r.ptr: Not a directory";
        QTest::newRow("a folder") << "sub" << int(err::PathFileAccess)
                                  << "Path/File access error: DIR/sub is a folder, not a file";
        QTest::newRow("name too long") << QString(300, 'a') << int(err::PathFileAccess)
                                       << "Path/File access error: DIR/" + QString(300, 'a') + ": File name too long";
        // An empty target is passed as an empty path instead of being joined with the folder.
        QTest::newRow("empty") << "" << int(err::BadFileNameOrNumber) << "Bad file name or number";
    }
    void checkTarget()
    {
        QFETCH(QString, target);
        QFETCH(int, number);
        QFETCH(QString, description);
        QTemporaryDir dir;
        writeBytes(dir.filePath("old.ptr"), "kept");
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        const std::string path = target.isEmpty() ? std::string() : dir.filePath(target).toStdString();
        if (number == 0)
            ResultFile::CheckTarget(path);
        else
            expectError([&] { ResultFile::CheckTarget(path); }, number, kRuntimeErrorSource,
                        QString(description).replace("DIR", dir.path()).toStdString());
        // Accepted or refused, the folder still holds just old.ptr and sub, with old.ptr's content
        // unchanged, so CheckTarget leaves no probe file.
        QCOMPARE(entriesOf(dir), (QStringList{"old.ptr", "sub"}));
        QCOMPARE(readBytes(dir.filePath("old.ptr")), std::string("kept"));
    }

    // A folder that takes no new file (permissions bind only a user other than root).
    void checkTargetInAReadOnlyFolder()
    {
        // root ignores the folder's 0555 mode, so the refusal cannot be observed.
        if (::geteuid() == 0)
            QSKIP("root writes into any folder");
        QTemporaryDir dir;
        QVERIFY(::chmod(dir.path().toLocal8Bit().constData(), 0555) == 0);
        expectError([&] { ResultFile::CheckTarget(dir.filePath("r.ptr").toStdString()); }, err::PathFileAccess,
                    kRuntimeErrorSource,
                    "Path/File access error: cannot create a file in " + dir.path().toStdString()
                        + ": Permission denied");
        ::chmod(dir.path().toLocal8Bit().constData(), 0700);
    }

    // A write that fails half-way leaves the old file as it was and no
    // partial file behind. The file size limit makes the write fail, root or not.
    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("results.ptr");
        const std::string old = ResultFile::Encipher(anonymousHead() + row("MATHPI", "1") + kEnd);
        writeBytes(path, old);
        ResultFile::ResultRows rows = distinctRows();
        const std::string text = ResultFile::BuildText(fixtureMachine(), "Jane", "", Selection::All, rows);

        // A file size limit of 64 bytes makes any write past 64 bytes fail. SIGXFSZ, whose default
        // action ends the process, is ignored so the write returns an error instead.
        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 64;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        // number stays 0 if Write does not throw, and the comparison below reports that.
        std::int32_t number = 0;
        try {
            ResultFile::Write(path.toStdString(), text);
        } catch (const RuntimeError& e) {
            number = e.number();
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QCOMPARE(number, err::PathFileAccess);
        // The old file's bytes are unchanged and it is the only entry, so the partial write left
        // nothing behind.
        QCOMPARE(readBytes(path), old);
        QCOMPARE(entriesOf(dir), QStringList{"results.ptr"});
    }
};

// Runs the slots without a GUI application; the moc include supplies the meta-object code for the
// class defined in this source file.
QTEST_GUILESS_MAIN(tst_ResultFile)
#include "tst_ResultFile.moc"
