/*
 * Runs the command-line tool as a separate process against a fresh store for each test and checks
 * its exact output, its exit codes and what ends up stored. Values are written either by the
 * tool's add command or directly with RegSetValueExA. They are read back through the tool, through
 * rRegistry, or raw with RegQueryValueExA, so the tool's text forms are compared with the bytes
 * and types the registry layer holds. The exit codes checked here are 0 for success, 1 for a
 * missing key or value, 2 for a rejected command line and 3 for an export file that cannot be
 * written.
 */
#include "StoreFixture.h"
#include "WinRegistry.h"
#include "rRegistry.h"

#include <QtTest>

#include <string>

using namespace hivelink;

namespace {

const QString kTestKey = QStringLiteral("HKCU\\SOFTWARE\\Test");

// Writes raw bytes under any type code, including codes the tool cannot add, and creates the key
// first. A failing QCOMPARE returns only from this helper, but it still marks the test as failed.
void putValue(HKEY root, const char* path, const char* name, DWORD type, const QByteArray& data)
{
    HKEY key = 0;
    QCOMPARE(RegCreateKeyA(root, path, &key), ERROR_SUCCESS);
    QCOMPARE(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.constData()),
                            static_cast<DWORD>(data.size())),
             ERROR_SUCCESS);
    RegCloseKey(key);
}

// Asks for the size first with a null buffer, then reads exactly that many bytes and fills type. A
// missing key or value gives the marker text "<missing>" instead of data.
QByteArray rawValue(HKEY root, const char* path, const char* name, DWORD& type)
{
    HKEY key = 0;
    DWORD size = 0;
    if (RegOpenKeyA(root, path, &key) != ERROR_SUCCESS
        || RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return "<missing>";
    }
    QByteArray data(int(size), '\0');
    RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(key);
    return data;
}

} // namespace

class tst_HivelinkTool : public QObject {
    Q_OBJECT

private slots:
    void addedDwordReadsAsTextEverywhere();
    void addAndQueryEachType_data();
    void addAndQueryEachType();
    void queryListsValuesAndSubkeys();
    void rootSpellings_data();
    void rootSpellings();
    void deleteRemovesTheValue();
    void badCommandsChangeNothing_data();
    void badCommandsChangeNothing();
    void exportWritesRegText();
    void exportReplacesFileWhole();
    void exportThatCannotWriteLeavesNothing();
};

// 70000 is 0x11170, so the DWORD is held as the little-endian bytes 70 11 01 00. Both the tool's
// query and rRegistry render it back as the text "70000".
void tst_HivelinkTool::addedDwordReadsAsTextEverywhere()
{
    StoreFixture store;
    const ToolResult added = runTool({"add", "HKCU\\SOFTWARE\\Test", "/v", "N", "/t", "REG_DWORD", "/d", "70000"});
    QCOMPARE(added.exitCode, 0);
    QCOMPARE(added.out, QByteArray("The operation completed successfully.\n"));
    const ToolResult queried = runTool({"query", "HKCU\\SOFTWARE\\Test", "/v", "N"});
    QCOMPARE(queried.exitCode, 0);
    QCOMPARE(queried.out, QByteArray("HKEY_CURRENT_USER\\SOFTWARE\\Test\n    N    REG_DWORD    70000\n"));
    QCOMPARE(rRegistry().RegQueryStringValue(HKEY_CURRENT_USER, "SOFTWARE\\Test", "N"), std::string("70000"));
}

// Each row gives the /t type, the /d text, an optional /s separator, the text that query must
// show, and the type and exact bytes expected in the store.
void tst_HivelinkTool::addAndQueryEachType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<DWORD>("storedType");
    QTest::addColumn<QByteArray>("stored");

    // "hello wörld" is 12 UTF-8 bytes (ö takes two), so with its terminating NUL the stored value
    // is 13 bytes.
    QTest::newRow("REG_SZ") << "REG_SZ"
                            << "hello wörld"
                            << "" << QByteArray("hello wörld") << REG_SZ << QByteArray("hello wörld\0", 13);
    // An empty REG_SZ is still stored as a single NUL, and query shows nothing after the type.
    QTest::newRow("REG_SZ empty") << "REG_SZ"
                                  << ""
                                  << "" << QByteArray() << REG_SZ << QByteArray("\0", 1);
    QTest::newRow("type in lower case") << "reg_sz"
                                        << "x"
                                        << "" << QByteArray("x") << REG_SZ << QByteArray("x\0", 2);
    QTest::newRow("REG_EXPAND_SZ") << "REG_EXPAND_SZ"
                                   << "%HOME%/bin"
                                   << "" << QByteArray("%HOME%/bin") << REG_EXPAND_SZ << QByteArray("%HOME%/bin\0", 11);
    QTest::newRow("REG_DWORD decimal") << "REG_DWORD"
                                       << "70000"
                                       << "" << QByteArray("70000") << REG_DWORD << QByteArray::fromHex("70110100");
    QTest::newRow("REG_DWORD hex") << "REG_DWORD"
                                   << "0xFFFFFFFF"
                                   << "" << QByteArray("4294967295") << REG_DWORD << QByteArray::fromHex("ffffffff");
    // -2147483648 is accepted as 0x80000000 and stored as 00 00 00 80; query shows it unsigned, as
    // 2147483648. The hex row likewise reads 0xFFFFFFFF back as 4294967295.
    QTest::newRow("REG_DWORD negative") << "REG_DWORD"
                                        << "-2147483648"
                                        << "" << QByteArray("2147483648") << REG_DWORD
                                        << QByteArray::fromHex("00000080");
    // Hex digits are accepted in either case, stored as the three bytes 0a 1b 2c, and shown in
    // upper case.
    QTest::newRow("REG_BINARY") << "REG_BINARY"
                                << "0a1B2c"
                                << "" << QByteArray("0A1B2C") << REG_BINARY << QByteArray::fromHex("0a1b2c");
    QTest::newRow("REG_BINARY empty") << "REG_BINARY"
                                      << ""
                                      << "" << QByteArray() << REG_BINARY << QByteArray();
    // The two characters backslash and zero in /d separate items. The stored value is 5+1+6+1
    // bytes plus the closing NUL, 14 in all, and query joins the items with a literal \0 again.
    QTest::newRow("REG_MULTI_SZ") << "REG_MULTI_SZ"
                                  << "first\\0second"
                                  << "" << QByteArray("first\\0second") << REG_MULTI_SZ
                                  << QByteArray("first\0second\0\0", 14);
    // With /s the given character separates the items instead, so a,b,c becomes a\0b\0c\0\0, which
    // is 7 bytes.
    QTest::newRow("REG_MULTI_SZ with /s")
        << "REG_MULTI_SZ"
        << "a,b,c"
        << "," << QByteArray("a\\0b\\0c") << REG_MULTI_SZ << QByteArray("a\0b\0c\0\0", 7);
    // An empty multi-string is stored as one NUL, not two.
    QTest::newRow("REG_MULTI_SZ empty") << "REG_MULTI_SZ"
                                        << ""
                                        << "" << QByteArray() << REG_MULTI_SZ << QByteArray("\0", 1);
}

void tst_HivelinkTool::addAndQueryEachType()
{
    QFETCH(QString, type);
    QFETCH(QString, data);
    QFETCH(QString, separator);
    QFETCH(QByteArray, shown);
    QFETCH(DWORD, storedType);
    QFETCH(QByteArray, stored);
    StoreFixture store;
    QStringList arguments{"add", kTestKey, "/v", "Value", "/t", type, "/d", data};
    if (!separator.isEmpty())
        arguments << "/s" << separator;
    QCOMPARE(runTool(arguments).exitCode, 0);
    // The name is asked for in lower case; the lookup ignores case, and the output keeps the
    // stored spelling Value.
    const ToolResult queried = runTool({"query", kTestKey, "/v", "value"});
    QCOMPARE(queried.exitCode, 0);
    QCOMPARE(queried.out,
             "HKEY_CURRENT_USER\\SOFTWARE\\Test\n    Value    " + type.toUpper().toUtf8() + "    " + shown + "\n");
    DWORD readType = 0;
    QCOMPARE(rawValue(HKEY_CURRENT_USER, "SOFTWARE\\Test", "Value", readType), stored);
    QCOMPARE(readType, storedType);
}

void tst_HivelinkTool::queryListsValuesAndSubkeys()
{
    StoreFixture store;
    // The first creation fixes the spelling Software\Test. Later paths in other cases reach the
    // same keys, which is why every listed path below reads Software.
    QCOMPARE(runTool({"add", "HKCU\\Software\\Test\\Sub"}).exitCode, 0);
    QCOMPARE(runTool({"add", "HKCU\\SOFTWARE\\TEST\\another"}).exitCode, 0);
    QCOMPARE(runTool({"add", "HKCU\\SOFTWARE\\Test", "/v", "N", "/t", "REG_DWORD", "/d", "7"}).exitCode, 0);
    QCOMPARE(runTool({"add", "HKCU\\SOFTWARE\\Test", "/ve", "/d", "default text"}).exitCode, 0);
    // 01 00 00 00 01 00 00 00 is the little-endian QWORD 0x100000001, shown below as 4294967297.
    putValue(HKEY_CURRENT_USER, "SOFTWARE\\Test", "Q", REG_QWORD, QByteArray::fromHex("0100000001000000"));
    // A type code the tool has no name for is listed as 0x99, with its data in upper-case hex.
    putValue(HKEY_CURRENT_USER, "SOFTWARE\\Test", "Odd", 0x99, QByteArray::fromHex("beef"));
    // A lower-case root and path with a trailing backslash still name the key.
    const ToolResult queried = runTool({"query", "hkcu\\software\\test\\"});
    QCOMPARE(queried.exitCode, 0);
    // Values come first: (Default) leads, and the rest follow in name order. An empty line then
    // separates them from the subkeys, which are ordered without regard to case, so another
    // precedes Sub.
    QCOMPARE(queried.out,
             QByteArray("HKEY_CURRENT_USER\\Software\\Test\n"
                        "    (Default)    REG_SZ    default text\n"
                        "    N    REG_DWORD    7\n"
                        "    Odd    0x99    BEEF\n"
                        "    Q    REG_QWORD    4294967297\n"
                        "\n"
                        "HKEY_CURRENT_USER\\Software\\Test\\another\n"
                        "HKEY_CURRENT_USER\\Software\\Test\\Sub\n"));
    // /ve limits the listing to the default value.
    const ToolResult defaultValue = runTool({"query", kTestKey, "/ve"});
    QCOMPARE(defaultValue.out,
             QByteArray("HKEY_CURRENT_USER\\Software\\Test\n    (Default)    REG_SZ    default text\n"));
}

void tst_HivelinkTool::rootSpellings_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::addColumn<RegistryKeys>("root");

    // Short and long root names are accepted in any case, and every spelling must reach the
    // RegistryKeys root in its row.
    QTest::newRow("HKCU") << "HKCU" << HKEY_CURRENT_USER;
    QTest::newRow("hkcu") << "hkcu" << HKEY_CURRENT_USER;
    QTest::newRow("HKEY_CURRENT_USER") << "HKEY_CURRENT_USER" << HKEY_CURRENT_USER;
    QTest::newRow("Hkey_Current_User") << "Hkey_Current_User" << HKEY_CURRENT_USER;
    QTest::newRow("HKCR") << "HKCR" << HKEY_CLASSES_ROOT;
    QTest::newRow("HKEY_CLASSES_ROOT") << "HKEY_CLASSES_ROOT" << HKEY_CLASSES_ROOT;
    QTest::newRow("HKLM") << "HKLM" << HKEY_LOCAL_MACHINE;
    QTest::newRow("HKEY_LOCAL_MACHINE") << "HKEY_LOCAL_MACHINE" << HKEY_LOCAL_MACHINE;
    QTest::newRow("HKU") << "HKU" << HKEY_USERS;
    QTest::newRow("HKEY_USERS") << "HKEY_USERS" << HKEY_USERS;
    QTest::newRow("HKEY_VELOMARK_DATA") << "HKEY_VELOMARK_DATA" << HKEY_VELOMARK_DATA;
}

void tst_HivelinkTool::rootSpellings()
{
    QFETCH(QString, spelling);
    QFETCH(RegistryKeys, root);
    StoreFixture store;
    // Without /t the value is REG_SZ. Reading "x" back under the expected root proves the spelling
    // chose that root.
    QCOMPARE(runTool({"add", spelling + "\\SOFTWARE\\Spelling", "/v", "N", "/d", "x"}).exitCode, 0);
    QCOMPARE(rRegistry().RegQueryStringValue(root, "SOFTWARE\\Spelling", "N"), std::string("x"));
    const ToolResult listed = runTool({"query", spelling});
    QCOMPARE(listed.exitCode, 0);
    // A root alone lists its subkeys last, and SOFTWARE is the only one.
    QVERIFY2(listed.out.endsWith("\\SOFTWARE\n"), listed.out.constData());
}

void tst_HivelinkTool::deleteRemovesTheValue()
{
    StoreFixture store;
    QCOMPARE(runTool({"add", kTestKey, "/v", "Gone", "/d", "1"}).exitCode, 0);
    QCOMPARE(runTool({"add", kTestKey, "/v", "Kept", "/d", "2"}).exitCode, 0);
    QCOMPARE(runTool({"add", kTestKey, "/ve", "/d", "3"}).exitCode, 0);
    // The upper-case name still removes Gone, and /f is accepted.
    const ToolResult deleted = runTool({"delete", kTestKey, "/v", "GONE", "/f"});
    QCOMPARE(deleted.exitCode, 0);
    QCOMPARE(deleted.out, QByteArray("The operation completed successfully.\n"));
    // Querying the removed value exits with 1.
    QCOMPARE(runTool({"query", kTestKey, "/v", "Gone"}).exitCode, 1);
    // /ve removes the default value, leaving only Kept in the listing.
    QCOMPARE(runTool({"delete", kTestKey, "/ve"}).exitCode, 0);
    QCOMPARE(runTool({"query", kTestKey}).out,
             QByteArray("HKEY_CURRENT_USER\\SOFTWARE\\Test\n    Kept    REG_SZ    2\n"));
}

void tst_HivelinkTool::badCommandsChangeNothing_data()
{
    // Each row holds the arguments, the expected exit code, and a text that standard error must
    // contain.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");

    const QByteArray notFound = "ERROR: The system was unable to find the specified registry key or value.";
    // /? is the only row that succeeds, and its usage text goes to standard output.
    QTest::newRow("help") << QStringList{"/?"} << 0 << QByteArray();
    QTest::newRow("no arguments") << QStringList{} << 2 << QByteArray("Usage:");
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << QByteArray("Invalid command");
    QTest::newRow("query missing key") << QStringList{"query", "HKCU\\SOFTWARE\\Missing"} << 1 << notFound;
    QTest::newRow("query missing value") << QStringList{"query", kTestKey, "/v", "Absent"} << 1 << notFound;
    // The delete rows have to match names exactly as far as existence goes; Absent and the Missing
    // key are both reported with the same not-found text.
    QTest::newRow("delete missing value") << QStringList{"delete", kTestKey, "/v", "Absent"} << 1 << notFound;
    QTest::newRow("delete in missing key")
        << QStringList{"delete", "HKCU\\SOFTWARE\\Missing", "/v", "Present"} << 1 << notFound;
    QTest::newRow("export missing key") << QStringList{"export", "HKCU\\SOFTWARE\\Missing", "never.reg"} << 1
                                        << notFound;
    QTest::newRow("delete without a value")
        << QStringList{"delete", kTestKey} << 2 << QByteArray("needs /v NAME or /ve");
    QTest::newRow("export without a file")
        << QStringList{"export", kTestKey} << 2 << QByteArray("needs a KEY and a FILE");
    QTest::newRow("query without a key") << QStringList{"query"} << 2 << QByteArray("A KEY is needed");
    QTest::newRow("unknown root") << QStringList{"add", "HKXX\\SOFTWARE", "/v", "N"} << 2
                                  << QByteArray("Invalid key name");
    QTest::newRow("root missing") << QStringList{"add", "SOFTWARE\\Test", "/v", "N"} << 2
                                  << QByteArray("Invalid key name");
    // Two backslashes in a row make an empty key name in the path.
    QTest::newRow("empty key name") << QStringList{"add", "HKCU\\SOFTWARE\\\\Test", "/v", "N"} << 2
                                    << QByteArray("empty name");
    // A name of 256 characters is one over the limit of 255.
    QTest::newRow("key name too long") << QStringList{"add", "HKCU\\" + QString(256, 'k')} << 2
                                       << QByteArray("longer than 255");
    // REG_QWORD can be listed by query, but add refuses it.
    QTest::newRow("type not for add") << QStringList{"add", kTestKey, "/v", "N", "/t", "REG_QWORD", "/d", "1"} << 2
                                      << QByteArray("Invalid type");
    QTest::newRow("unknown type") << QStringList{"add", kTestKey, "/v", "N", "/t", "TEXT", "/d", "1"} << 2
                                  << QByteArray("Invalid type");
    QTest::newRow("DWORD not a number") << QStringList{"add", kTestKey, "/v", "N", "/t", "REG_DWORD", "/d", "12x"} << 2
                                        << QByteArray("Invalid REG_DWORD");
    // 4294967296 is 2^32, one over the largest DWORD. -2147483649 is one below the smallest signed
    // one, and 0x100000000 is the upper bound again in hex.
    QTest::newRow("DWORD too large") << QStringList{"add", kTestKey, "/v", "N", "/t", "REG_DWORD", "/d", "4294967296"}
                                     << 2 << QByteArray("Invalid REG_DWORD");
    QTest::newRow("DWORD too small") << QStringList{"add", kTestKey, "/v", "N", "/t", "REG_DWORD", "/d", "-2147483649"}
                                     << 2 << QByteArray("Invalid REG_DWORD");
    QTest::newRow("DWORD hex too large") << QStringList{"add", kTestKey,    "/v", "N",
                                                        "/t",  "REG_DWORD", "/d", "0x100000000"}
                                         << 2 << QByteArray("Invalid REG_DWORD");
    // A DWORD with no /d at all is rejected rather than taken as zero.
    QTest::newRow("DWORD empty") << QStringList{"add", kTestKey, "/v", "N", "/t", "REG_DWORD"} << 2
                                 << QByteArray("Invalid REG_DWORD");
    // Three digits cannot split into whole bytes.
    QTest::newRow("binary odd digits") << QStringList{"add", kTestKey, "/v", "N", "/t", "REG_BINARY", "/d", "abc"} << 2
                                       << QByteArray("Invalid REG_BINARY");
    QTest::newRow("binary not hex") << QStringList{"add", kTestKey, "/v", "N", "/t", "REG_BINARY", "/d", "zz"} << 2
                                    << QByteArray("Invalid REG_BINARY");
    // Two separators in a row would make an empty item between them.
    QTest::newRow("multi-string with empty item")
        << QStringList{"add", kTestKey, "/v", "N", "/t", "REG_MULTI_SZ", "/d", "a\\0\\0b"} << 2
        << QByteArray("is empty");
    QTest::newRow("separator for REG_SZ") << QStringList{"add", kTestKey, "/v", "N", "/s", ",", "/d", "a"} << 2
                                          << QByteArray("/s is only for REG_MULTI_SZ");
    QTest::newRow("long separator") << QStringList{"add",          kTestKey, "/v", "N",  "/t",
                                                   "REG_MULTI_SZ", "/s",     ",,", "/d", "a"}
                                    << 2 << QByteArray("one character");
    QTest::newRow("data without value name")
        << QStringList{"add", kTestKey, "/d", "a"} << 2 << QByteArray("need a value name");
    QTest::newRow("switch without its value") << QStringList{"add", kTestKey, "/v"} << 2 << QByteArray("needs a value");
    // The repeated /d is reported even though /v comes after it.
    QTest::newRow("switch given twice") << QStringList{"add", kTestKey, "/d", "a", "/d", "b", "/v", "N"} << 2
                                        << QByteArray("given twice");
    QTest::newRow("/v and /ve") << QStringList{"add", kTestKey, "/v", "N", "/ve"} << 2
                                << QByteArray("Give one of /v NAME and /ve");
    QTest::newRow("switch of another command")
        << QStringList{"query", kTestKey, "/t", "REG_SZ"} << 2 << QByteArray("Invalid switch");
    QTest::newRow("unknown switch") << QStringList{"query", kTestKey, "-z"} << 2 << QByteArray("Invalid switch");
    QTest::newRow("extra argument") << QStringList{"query", kTestKey, "extra"} << 2
                                    << QByteArray("Unexpected argument");
}

// Every command runs against a store holding one value, Present. Afterwards the key's listing and
// the tree above it must be unchanged.
void tst_HivelinkTool::badCommandsChangeNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    StoreFixture store;
    QCOMPARE(runTool({"add", kTestKey, "/v", "Present", "/d", "yes"}).exitCode, 0);
    const QByteArray before = runTool({"query", kTestKey}).out;

    const ToolResult result = runTool(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), result.err.constData());
    // Failed commands print nothing to standard output; only help does.
    if (exitCode == 0)
        QVERIFY(result.out.contains("hivelink query KEY"));
    else
        QVERIFY(result.out.isEmpty());

    QCOMPARE(runTool({"query", kTestKey}).out, before);
    // The root lists only SOFTWARE, and SOFTWARE lists only Test, so no command created a key,
    // such as the missing ones named in the rows.
    QCOMPARE(runTool({"query", "HKCU"}).out, QByteArray("HKEY_CURRENT_USER\n\nHKEY_CURRENT_USER\\SOFTWARE\n"));
    QCOMPARE(runTool({"query", "HKCU\\SOFTWARE"}).out,
             QByteArray("HKEY_CURRENT_USER\\SOFTWARE\n\nHKEY_CURRENT_USER\\SOFTWARE\\Test\n"));
}

void tst_HivelinkTool::exportWritesRegText()
{
    StoreFixture store;
    const char* key = "SOFTWARE\\Quillon Inc.\\Velomark";
    // An empty value name is the default value, exported first as @=.
    putValue(HKEY_CURRENT_USER, key, "", REG_SZ, "Velomark settings");
    putValue(HKEY_CURRENT_USER, key, "Username", REG_SZ, "Anna \"A.\" C:\\x");
    // The NUL stored at the end of this text is dropped from the exported string.
    putValue(HKEY_CURRENT_USER, key, "E-Mail", REG_SZ, QByteArray("anna@example.org\0", 17));
    putValue(HKEY_CURRENT_USER, key, "Runs", REG_DWORD, QByteArray::fromHex("70110100"));
    QByteArray blob;
    // Forty bytes counting up from 00 to 27 hex, enough to force a line break in the export.
    for (char i = 0; i < 40; ++i)
        blob += i;
    putValue(HKEY_CURRENT_USER, key, "Blob", REG_BINARY, blob);
    putValue(HKEY_CURRENT_USER, key, "Path", REG_EXPAND_SZ, QByteArray("%HOME%\0", 7));
    putValue(HKEY_CURRENT_USER, key, "List", REG_MULTI_SZ, QByteArray("a\0b\0\0", 5));
    // Text with a line break is not written as a quoted string. It goes out as hex(1), the REG_SZ
    // type code.
    putValue(HKEY_CURRENT_USER, key, "Lines", REG_SZ, "one\r\ntwo");
    putValue(HKEY_CURRENT_USER, key, "Big", REG_QWORD, QByteArray::fromHex("0100000000000000"));
    // A DWORD of only two bytes cannot be a dword: line, so it is exported as hex(4) with its two
    // bytes.
    putValue(HKEY_CURRENT_USER, key, "Short", REG_DWORD, QByteArray::fromHex("0102"));
    // Sub has no values of its own but still gets a section because Leaf lies under it. The
    // sibling Other lies outside the exported key and must not appear.
    putValue(HKEY_CURRENT_USER, "SOFTWARE\\Quillon Inc.\\Velomark\\Sub\\Leaf", "x", REG_SZ, "y");
    putValue(HKEY_CURRENT_USER, "SOFTWARE\\Quillon Inc.\\Other", "not", REG_SZ, "exported");

    const QString file = store.folder() + "/velomark.reg";
    // The path matches in any case, and the section headers keep the stored spelling.
    const ToolResult exported = runTool({"export", "hkcu\\software\\quillon inc.\\VELOMARK", file});
    QCOMPARE(exported.exitCode, 0);
    QCOMPARE(exported.out, QByteArray("The operation completed successfully.\n"));
    // Each line ends in CR LF. The blob breaks after 22 bytes with a trailing backslash and
    // continues after two spaces. Inside strings, quotes and backslashes are escaped. dword:
    // prints the four bytes most significant first, so 70 11 01 00 becomes 00011170.
    const QByteArray expected = "REGEDIT4\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\SOFTWARE\\Quillon Inc.\\Velomark]\r\n"
                                "@=\"Velomark settings\"\r\n"
                                "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                                "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
                                "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27\r\n"
                                "\"E-Mail\"=\"anna@example.org\"\r\n"
                                "\"Lines\"=hex(1):6f,6e,65,0d,0a,74,77,6f\r\n"
                                "\"List\"=hex(7):61,00,62,00,00\r\n"
                                "\"Path\"=hex(2):25,48,4f,4d,45,25,00\r\n"
                                "\"Runs\"=dword:00011170\r\n"
                                "\"Short\"=hex(4):01,02\r\n"
                                "\"Username\"=\"Anna \\\"A.\\\" C:\\\\x\"\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\SOFTWARE\\Quillon Inc.\\Velomark\\Sub]\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\SOFTWARE\\Quillon Inc.\\Velomark\\Sub\\Leaf]\r\n"
                                "\"x\"=\"y\"\r\n"
                                "\r\n";
    QCOMPARE(fileBytes(file), expected);
    // Split at LF, each line keeps its CR. The longest, the first Blob line, is 11 + 22×3 + 1 = 78
    // characters plus the CR.
    for (const QByteArray& line : expected.split('\n'))
        QVERIFY(line.size() <= 80);
}

void tst_HivelinkTool::exportReplacesFileWhole()
{
    StoreFixture store;
    QCOMPARE(runTool({"add", kTestKey, "/v", "N", "/d", "new"}).exitCode, 0);
    const QString file = store.folder() + "/out.reg";
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // 100000 bytes, far more than the export, so any leftover tail would show.
    old.write(QByteArray(100000, 'o'));
    old.close();
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(file, permissions));

    // /y allows the existing file to be overwritten.
    QCOMPARE(runTool({"export", kTestKey, file, "/y"}).exitCode, 0);
    QCOMPARE(fileBytes(file),
             QByteArray("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Test]\r\n\"N\"=\"new\"\r\n\r\n"));
    // 0x7077 keeps Qt's owner, group and other permission bits. The mode set above must survive
    // the replacement.
    QCOMPARE(QFile::permissions(file) & 0x7077, permissions & 0x7077);
    // Only out.reg sits beside the store, so no temporary file was left behind.
    QCOMPARE(QDir(store.folder()).entryList(QDir::Files), QStringList({"out.reg", "registry.db"}));
}

void tst_HivelinkTool::exportThatCannotWriteLeavesNothing()
{
    StoreFixture store;
    QCOMPARE(runTool({"add", kTestKey, "/v", "N", "/d", "x"}).exitCode, 0);
    // Exporting into a folder that does not exist gives exit code 3 and a "cannot create" message.
    const ToolResult noFolder = runTool({"export", kTestKey, store.folder() + "/missing/out.reg"});
    QCOMPARE(noFolder.exitCode, 3);
    QVERIFY2(noFolder.err.contains("cannot create"), noFolder.err.constData());

    // When a folder holds the file's name, the export fails and names the path. The folder stays,
    // and no stray file appears.
    QVERIFY(QDir(store.folder()).mkdir("taken.reg"));
    const ToolResult folder = runTool({"export", kTestKey, store.folder() + "/taken.reg"});
    QCOMPARE(folder.exitCode, 3);
    QVERIFY2(folder.err.contains("taken.reg"), folder.err.constData());
    QVERIFY(QFileInfo(store.folder() + "/taken.reg").isDir());
    QCOMPARE(QDir(store.folder()).entryList(QDir::Files), QStringList({"registry.db"}));
}

QTEST_GUILESS_MAIN(tst_HivelinkTool)
#include "tst_HivelinkTool.moc"
