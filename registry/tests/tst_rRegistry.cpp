/*
 * Runs rRegistry through QtTest against a temporary store that a StoreFixture sets up, and checks
 * results both through rRegistry's calls and through the Reg* functions from WinRegistry.h, which
 * work on the same store. Every test creates its StoreFixture before it creates any rRegistry or
 * calls any registry function. Separate temporary rRegistry objects read each other's writes, so
 * saved values live in the store and not in the object. Each data-driven test is a pair: the _data
 * slot declares columns and adds rows, and the test slot reads one row with QFETCH. addManySubkeys
 * skips the API and inserts into the SQLite keys table directly, so it depends on that table's
 * parent, name, fold and written columns.
 */
#include "StoreFixture.h"
#include "WinRegistry.h"
#include "rRegistry.h"

#include <QtTest>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

using namespace hivelink;

namespace {

// Key path shared by most tests. A single backslash separates key levels.
const std::string kVelomark = "SOFTWARE\\Quillon Inc.\\Velomark";

// Builds the string with an explicit size, so embedded NULs and bytes past them are kept. Building
// it from constData alone would stop at the first NUL.
std::string bytes(const QByteArray& data)
{
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

// Writes a value of any type with the registry functions.
void putValue(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& data)
{
    // Starts at 0, the same state keyExists relies on when an open fails.
    HKEY key = 0;
    // A failing QCOMPARE returns only from this helper, so the calling test keeps running with the
    // failure already recorded.
    QCOMPARE(RegCreateKeyA(root, path.c_str(), &key), ERROR_SUCCESS);
    // Passes exactly data.size() bytes and adds no terminator, so each row decides for itself
    // whether a trailing NUL is stored.
    QCOMPARE(RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                            static_cast<DWORD>(data.size())),
             ERROR_SUCCESS);
    QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
}

void save(RegistryKeys root, std::string path, std::string name, std::string data)
{
    // Uses a fresh rRegistry for each save. This works because the value goes to the shared store.
    rRegistry().RegSaveStringValue(root, path, name, data);
}

bool keyExists(HKEY root, const std::string& path)
{
    HKEY key = 0;
    // Only ERROR_SUCCESS counts as existing.
    const bool exists = RegOpenKeyA(root, path.c_str(), &key) == ERROR_SUCCESS;
    // Closes unconditionally. After a failed open, key still holds the 0 it started with.
    RegCloseKey(key);
    return exists;
}

// Gives the key SOFTWARE\Many the subkeys k00000, k00001, ... in one
// transaction, as a program would have made them one by one.
void addManySubkeys(const QString& store, int count)
{
    // Creates SOFTWARE\Many so the subselect below can find its id. The value v="1" is what the
    // overflow test reads back afterwards.
    save(HKEY_CURRENT_USER, "SOFTWARE\\Many", "v", "1");
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(store.toUtf8().constData(), &db), SQLITE_OK);
    // The recursive CTE yields i = 0 .. count-1. For count 3 it inserts k00000, k00001, k00002
    // with fold K00000 .. K00002. The parent is found through its upper-case fold 'MANY', so
    // exactly one key may carry that fold.
    const std::string sql = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < "
        + std::to_string(count)
        + ") INSERT INTO keys(parent, name, fold, written) SELECT (SELECT id FROM keys WHERE fold = 'MANY'), "
          "printf('k%05d', i), printf('K%05d', i), 0 FROM n";
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    // Copies the error text before sqlite3_close, because the handle is invalid after closing.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    // Checks only after closing, so a failed insert does not leave the database open.
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// Covers the half-open range [from, to) and ends each name with \r\n, the same form the
// enumeration returns. For example, manyNames(3, 5) gives "k00003\r\nk00004\r\n". Each entry is 8
// characters plus NUL, which fits in the 16-byte buffer.
std::string manyNames(int from, int to)
{
    std::string names;
    char name[16];
    for (int i = from; i < to; ++i) {
        std::snprintf(name, sizeof name, "k%05d\r\n", i);
        names += name;
    }
    return names;
}

} // namespace

class tst_rRegistry : public QObject {
    Q_OBJECT

private slots:
    void savedNameReadsBackExactly();
    void valueOfEachType_data();
    void valueOfEachType();
    void enumeration_data();
    void enumeration();
    void enumerationIndexOverflows_data();
    void enumerationIndexOverflows();
    void saveCreatesWholePath();
    void deleteRemovesOnlyThatValue();
    void deleteOfMissingValueOrKeyIsSilent();
    void namesIgnoreCase_data();
    void namesIgnoreCase();
    void distinctNamesStayDistinct_data();
    void distinctNamesStayDistinct();
    void textKeepsItsBytes_data();
    void textKeepsItsBytes();
    void namesWithNulNameNothing();
    void everyRootIsItsOwnTree_data();
    void everyRootIsItsOwnTree();
    void openKeyHandleServesAsRoot();
    void unknownRootGivesEmptyResults();
    void unusableStoreGivesEmptyResults();
};

// Checks that a missing value reads as empty, that leading and trailing blanks survive a save, and
// that saving "" stores a zero-length value.
void tst_rRegistry::savedNameReadsBackExactly()
{
    StoreFixture store;
    const rRegistry registry;
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, "Username"), std::string());

    save(HKEY_CURRENT_USER, kVelomark, "Username", "  Anna Berg ");
    save(HKEY_CURRENT_USER, kVelomark, "E-Mail", "anna@example.org");
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, "Username"), std::string("  Anna Berg "));
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, "E-Mail"), std::string("anna@example.org"));

    save(HKEY_CURRENT_USER, kVelomark, "Username", "");
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, "Username"), std::string());

    // The saved text has no terminating NUL.
    DWORD type = 0;
    // Starts at 99 so the test proves the query overwrites the size.
    DWORD size = 99;
    HKEY key = 0;
    QCOMPARE(RegOpenKeyA(HKEY_CURRENT_USER, kVelomark.c_str(), &key), ERROR_SUCCESS);
    QCOMPARE(RegQueryValueExA(key, "E-Mail", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    QCOMPARE(type, REG_SZ);
    QCOMPARE(size, DWORD(16));
    QCOMPARE(RegQueryValueExA(key, "Username", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    QCOMPARE(size, DWORD(0));
    RegCloseKey(key);
}

void tst_rRegistry::valueOfEachType_data()
{
    QTest::addColumn<DWORD>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("expected");

    // DWORD bytes are read low byte first. 70 11 01 00 is 0x00011170 = 70000. FFFFFFFF giving -1
    // shows the number is printed as signed 32-bit. A REG_DWORD of 8 bytes is expected to read as
    // empty.
    QTest::newRow("REG_DWORD 70000") << REG_DWORD << QByteArray::fromHex("70110100") << QByteArray("70000");
    QTest::newRow("REG_DWORD FFFFFFFF") << REG_DWORD << QByteArray::fromHex("ffffffff") << QByteArray("-1");
    QTest::newRow("REG_DWORD 80000000") << REG_DWORD << QByteArray::fromHex("00000080") << QByteArray("-2147483648");
    QTest::newRow("REG_DWORD of 8 bytes") << REG_DWORD << QByteArray::fromHex("0100000000000000") << QByteArray();
    // REG_BINARY of up to four bytes is read as a little-endian integer: 34 12 becomes 0x1234 =
    // 4660. No bytes reads as "0", and five bytes read as empty.
    QTest::newRow("REG_BINARY two bytes fill the low ones")
        << REG_BINARY << QByteArray::fromHex("3412") << QByteArray("4660");
    QTest::newRow("REG_BINARY empty") << REG_BINARY << QByteArray() << QByteArray("0");
    QTest::newRow("REG_BINARY five bytes") << REG_BINARY << QByteArray::fromHex("0102030405") << QByteArray();
    // The explicit length 14 keeps the embedded NULs. Only the first string, "first", is expected
    // back.
    QTest::newRow("REG_MULTI_SZ two strings")
        << REG_MULTI_SZ << QByteArray("first\0second\0\0", 14) << QByteArray("first");
    QTest::newRow("REG_SZ zero length") << REG_SZ << QByteArray() << QByteArray();
    // REG_SZ rows expect reading to stop at the first NUL, and the terminator to be optional.
    QTest::newRow("REG_SZ with terminator") << REG_SZ << QByteArray("abc\0", 4) << QByteArray("abc");
    QTest::newRow("REG_SZ without terminator") << REG_SZ << QByteArray("abc") << QByteArray("abc");
    QTest::newRow("REG_SZ with a NUL inside") << REG_SZ << QByteArray("ab\0cd", 5) << QByteArray("ab");
    // These three types are expected to read as empty, whatever their bytes.
    QTest::newRow("REG_EXPAND_SZ") << REG_EXPAND_SZ << QByteArray("%HOME%\\x\0", 9) << QByteArray();
    QTest::newRow("REG_QWORD") << REG_QWORD << QByteArray::fromHex("0100000000000000") << QByteArray();
    QTest::newRow("REG_NONE") << REG_NONE << QByteArray("x") << QByteArray();
}

void tst_rRegistry::valueOfEachType()
{
    QFETCH(DWORD, type);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, expected);
    StoreFixture store;
    // Writes through putValue instead of RegSaveStringValue, which can store any type, not only
    // REG_SZ.
    putValue(HKEY_CURRENT_USER, "SOFTWARE\\Types", "Value", type, bytes(data));
    QCOMPARE(rRegistry().RegQueryStringValue(HKEY_CURRENT_USER, "SOFTWARE\\Types", "Value"), bytes(expected));
}

void tst_rRegistry::enumeration_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("expected");

    // The filter is a case-sensitive substring match on each direct subkey name. "a" matches both
    // Alpha and Beta, "Al" matches only Alpha, and "ETA" matches nothing. Every listed name, the
    // last one included, ends with \r\n.
    QTest::newRow("no filter") << "SOFTWARE\\Enum"
                               << "" << QByteArray("Alpha\r\nBeta\r\n");
    QTest::newRow("filter eta") << "SOFTWARE\\Enum"
                                << "eta" << QByteArray("Beta\r\n");
    QTest::newRow("filter ETA is case-sensitive") << "SOFTWARE\\Enum"
                                                  << "ETA" << QByteArray();
    QTest::newRow("filter a") << "SOFTWARE\\Enum"
                              << "a" << QByteArray("Alpha\r\nBeta\r\n");
    QTest::newRow("filter Al") << "SOFTWARE\\Enum"
                               << "Al" << QByteArray("Alpha\r\n");
    QTest::newRow("only direct subkeys") << "SOFTWARE\\Enum\\Alpha"
                                         << "" << QByteArray("Inner\r\n");
    QTest::newRow("key without subkeys") << "SOFTWARE\\Enum\\Beta"
                                         << "" << QByteArray();
    // A key that does not exist lists as empty and does not fail.
    QTest::newRow("missing key") << "SOFTWARE\\Nowhere"
                                 << "" << QByteArray();
    // The 255-character name must come back whole. It is expected before Zed, although in plain
    // byte order a lower-case k sorts after Z.
    QTest::newRow("longest names whole") << "SOFTWARE\\Long"
                                         << "" << QByteArray(255, 'k') + "\r\nZed\r\n";
}

void tst_rRegistry::enumeration()
{
    QFETCH(QString, path);
    QFETCH(QString, filter);
    QFETCH(QByteArray, expected);
    StoreFixture store;
    // Made out of order: the list is in name order.
    save(HKEY_CURRENT_USER, "SOFTWARE\\Enum\\Beta", "v", "1");
    save(HKEY_CURRENT_USER, "SOFTWARE\\Enum\\Alpha\\Inner", "v", "2");
    save(HKEY_CURRENT_USER, "SOFTWARE\\Long\\Zed", "v", "3");
    // A 255-character subkey name, used by the "longest names whole" row.
    save(HKEY_CURRENT_USER, "SOFTWARE\\Long\\" + std::string(255, 'k'), "v", "4");
    QCOMPARE(rRegistry().RegQueryEnumKeyExValue(HKEY_CURRENT_USER, path.toStdString(), filter.toStdString()),
             bytes(expected));
}

void tst_rRegistry::enumerationIndexOverflows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("overflows");
    QTest::addColumn<QByteArray>("expected");

    // The index is a 16-bit signed number: 0 .. 32767 are fine, the step past
    // the last one fails even when the key has no further subkeys.
    QTest::newRow("32767 subkeys") << 32767 << "" << false << QByteArray::fromStdString(manyNames(0, 32767));
    QTest::newRow("32767 subkeys, filter")
        << 32767 << "k3276" << false << QByteArray::fromStdString(manyNames(32760, 32767));
    QTest::newRow("32768 subkeys") << 32768 << "" << true << QByteArray();
    // The filter matches only an early name, yet the call still throws. Filtering does not end the
    // walk before the index overflows.
    QTest::newRow("32768 subkeys, filter") << 32768 << "k00001" << true << QByteArray();
}

void tst_rRegistry::enumerationIndexOverflows()
{
    QFETCH(int, count);
    QFETCH(QString, filter);
    QFETCH(bool, overflows);
    QFETCH(QByteArray, expected);
    StoreFixture store;
    addManySubkeys(store.path(), count);
    const rRegistry registry;
    if (overflows) {
        QVERIFY_THROWS_EXCEPTION(
            std::overflow_error,
            registry.RegQueryEnumKeyExValue(HKEY_CURRENT_USER, "SOFTWARE\\Many", filter.toStdString()));
        // The failed call left no key open behind it.
        QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, "SOFTWARE\\Many", "v"), std::string("1"));
    } else {
        // Compares the whole list, up to 32767 lines of \r\n-terminated names.
        QCOMPARE(registry.RegQueryEnumKeyExValue(HKEY_CURRENT_USER, "SOFTWARE\\Many", filter.toStdString()),
                 bytes(expected));
    }
}

void tst_rRegistry::saveCreatesWholePath()
{
    StoreFixture store;
    std::string path = "SOFTWARE\\New Maker\\New Product\\Settings";
    std::string name = "Name";
    std::string data = "x";
    // Passes named variables instead of temporaries so the test can check afterwards that the call
    // did not change them.
    rRegistry().RegSaveStringValue(HKEY_LOCAL_MACHINE, path, name, data);
    // Both intermediate levels have to exist after one save of the deepest path.
    QVERIFY(keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\New Maker"));
    QVERIFY(keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\New Maker\\New Product"));
    QCOMPARE(rRegistry().RegQueryStringValue(HKEY_LOCAL_MACHINE, path, "Name"), std::string("x"));
    // The caller's variables come back unchanged.
    QCOMPARE(path, std::string("SOFTWARE\\New Maker\\New Product\\Settings"));
    QCOMPARE(name, std::string("Name"));
    QCOMPARE(data, std::string("x"));
}

void tst_rRegistry::deleteRemovesOnlyThatValue()
{
    StoreFixture store;
    const rRegistry registry;
    save(HKEY_CURRENT_USER, kVelomark, "Username", "Anna");
    save(HKEY_CURRENT_USER, kVelomark, "E-Mail", "anna@example.org");
    // Deleting one value must leave its neighbour, E-Mail, untouched.
    registry.RegDeleteThisValue(HKEY_CURRENT_USER, kVelomark, "Username");
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, "Username"), std::string());
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, "E-Mail"), std::string("anna@example.org"));
    HKEY key = 0;
    QCOMPARE(RegOpenKeyA(HKEY_CURRENT_USER, kVelomark.c_str(), &key), ERROR_SUCCESS);
    // ERROR_FILE_NOT_FOUND shows the value is gone from the store, not merely emptied.
    QCOMPARE(RegQueryValueExA(key, "Username", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

void tst_rRegistry::deleteOfMissingValueOrKeyIsSilent()
{
    StoreFixture store;
    const rRegistry registry;
    save(HKEY_CURRENT_USER, kVelomark, "E-Mail", "anna@example.org");
    // A missing value in an existing key: the call must neither throw nor change anything else.
    registry.RegDeleteThisValue(HKEY_CURRENT_USER, kVelomark, "Username");
    registry.RegDeleteThisValue(HKEY_CURRENT_USER, "SOFTWARE\\Nowhere", "Username");
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, "E-Mail"), std::string("anna@example.org"));
    QVERIFY(!keyExists(HKEY_CURRENT_USER, "SOFTWARE\\Nowhere"));
}

void tst_rRegistry::namesIgnoreCase_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("otherPath");
    QTest::addColumn<QString>("otherName");

    // Each row spells the same key path and value name in two case forms. The Greek row also pairs
    // final sigma ς with capital Σ, and the y-diaeresis row pairs ÿ with Ÿ. The literals are
    // UTF-8, and toStdString passes them on as UTF-8 bytes.
    QTest::newRow("ASCII") << QString::fromStdString(kVelomark) << "Username"
                           << "software\\QUILLON INC.\\velomark"
                           << "USERNAME";
    QTest::newRow("Latin-1") << "SOFTWARE\\Äpfel"
                             << "Ölpreis"
                             << "software\\äPFEL"
                             << "ÖLPREIS";
    QTest::newRow("y diaeresis") << "SOFTWARE\\ÿ"
                                 << "ÿ"
                                 << "SOFTWARE\\Ÿ"
                                 << "Ÿ";
    QTest::newRow("Latin Extended-A") << "SOFTWARE\\Šťastný"
                                      << "Œuvre"
                                      << "SOFTWARE\\šŤASTNÝ"
                                      << "œUVRE";
    QTest::newRow("Greek") << "SOFTWARE\\Αλφα"
                           << "Ωμέγα ς"
                           << "SOFTWARE\\αΛΦΑ"
                           << "ωΜΈΓΑ Σ";
    QTest::newRow("Cyrillic") << "SOFTWARE\\Привет"
                              << "Ёж"
                              << "SOFTWARE\\пРИВЕТ"
                              << "ёЖ";
}

void tst_rRegistry::namesIgnoreCase()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, otherPath);
    QFETCH(QString, otherName);
    StoreFixture store;
    const rRegistry registry;
    save(HKEY_CURRENT_USER, path.toStdString(), name.toStdString(), "first");
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, otherPath.toStdString(), otherName.toStdString()),
             std::string("first"));

    // Saving under the other spelling replaces the value; key and value keep
    // the spelling they were made with.
    save(HKEY_CURRENT_USER, otherPath.toStdString(), otherName.toStdString(), "second");
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, path.toStdString(), name.toStdString()),
             std::string("second"));
    // Splits at the last backslash: "SOFTWARE\Äpfel" gives parent "SOFTWARE" and leaf "Äpfel".
    const auto parent = path.section(QLatin1Char('\\'), 0, -2).toStdString();
    const auto leaf = path.section(QLatin1Char('\\'), -1).toStdString();
    const auto listed = registry.RegQueryEnumKeyExValue(HKEY_CURRENT_USER, parent, "");
    // A single line with the first spelling proves the second save found the existing key instead
    // of adding another one.
    QCOMPARE(listed, leaf + "\r\n");
    HKEY key = 0;
    QCOMPARE(RegOpenKeyA(HKEY_CURRENT_USER, otherPath.toStdString().c_str(), &key), ERROR_SUCCESS);
    DWORD size = 0;
    QCOMPARE(RegQueryValueExA(key, otherName.toStdString().c_str(), nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    // Opened through the other spelling, the value is 6 bytes long, the length of "second".
    QCOMPARE(size, DWORD(6));
    RegCloseKey(key);
}

void tst_rRegistry::distinctNamesStayDistinct_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("other");

    // Pairs that only a wider matching than case-insensitive comparison could merge. They must
    // stay two separate values: ß against SS, an accent, dotless ı, and a trailing blank.
    QTest::newRow("sharp s") << "Straße"
                             << "STRASSE";
    QTest::newRow("accent") << "a"
                            << "á";
    QTest::newRow("dotless i") << "i"
                               << "ı";
    QTest::newRow("trailing blank") << "Name"
                                    << "Name ";
}

void tst_rRegistry::distinctNamesStayDistinct()
{
    QFETCH(QString, name);
    QFETCH(QString, other);
    StoreFixture store;
    const rRegistry registry;
    save(HKEY_CURRENT_USER, "SOFTWARE\\Distinct", name.toStdString(), "one");
    save(HKEY_CURRENT_USER, "SOFTWARE\\Distinct", other.toStdString(), "two");
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, "SOFTWARE\\Distinct", name.toStdString()),
             std::string("one"));
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, "SOFTWARE\\Distinct", other.toStdString()),
             std::string("two"));
}

void tst_rRegistry::textKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("umlauts and euro") << QByteArray("Grüße € 100");
    QTest::newRow("CJK") << QByteArray("日本語のテキスト");
    QTest::newRow("control characters") << QByteArray("tab\tline\r\nend");
    // Bytes that are not valid UTF-8 have to round-trip unchanged. The 100 KB row checks that a
    // large value is not cut short.
    QTest::newRow("bytes that are not UTF-8") << QByteArray("\xff\xfe\x80 A");
    QTest::newRow("100 KB") << QByteArray(100 * 1024, 'z');
}

void tst_rRegistry::textKeepsItsBytes()
{
    QFETCH(QByteArray, text);
    StoreFixture store;
    std::string path = "SOFTWARE\\Bytes";
    std::string name = "Text";
    std::string data = bytes(text);
    rRegistry().RegSaveStringValue(HKEY_CURRENT_USER, path, name, data);
    // The caller's data string must still hold its original bytes after the save.
    QCOMPARE(data, bytes(text));
    QCOMPARE(rRegistry().RegQueryStringValue(HKEY_CURRENT_USER, path, name), bytes(text));
}

void tst_rRegistry::namesWithNulNameNothing()
{
    StoreFixture store;
    const rRegistry registry;
    save(HKEY_CURRENT_USER, kVelomark, "User", "kept");
    // The name holds a NUL at index 4. Saving under it is expected to store nothing, and in
    // particular not to overwrite User.
    save(HKEY_CURRENT_USER, kVelomark, std::string("User\0name", 9), "lost");
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, "User"), std::string("kept"));
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, std::string("User\0name", 9)), std::string());
    // A path with a NUL creates no key, not even SOFTWARE\Other from the bytes after the NUL.
    save(HKEY_CURRENT_USER, std::string("SOFTWARE\0Other", 14), "User", "lost");
    QVERIFY(!keyExists(HKEY_CURRENT_USER, "SOFTWARE\\Other"));
    // kVelomark is 30 characters, and the 31st is a NUL. The query is expected to be empty rather
    // than cut at the NUL and read "kept".
    QCOMPARE(
        registry.RegQueryStringValue(HKEY_CURRENT_USER, std::string("SOFTWARE\\Quillon Inc.\\Velomark\0", 31), "User"),
        std::string());
    // Deleting under a name containing a NUL must leave User in place.
    registry.RegDeleteThisValue(HKEY_CURRENT_USER, kVelomark, std::string("User\0x", 6));
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, "User"), std::string("kept"));
}

void tst_rRegistry::everyRootIsItsOwnTree_data()
{
    QTest::addColumn<RegistryKeys>("root");
    QTest::addColumn<RegistryKeys>("other");

    // Every root appears once as root and once as other, so each tree is checked for leaks into
    // one neighbour.
    QTest::newRow("HKEY_CLASSES_ROOT") << HKEY_CLASSES_ROOT << HKEY_CURRENT_USER;
    QTest::newRow("HKEY_CURRENT_USER") << HKEY_CURRENT_USER << HKEY_LOCAL_MACHINE;
    QTest::newRow("HKEY_LOCAL_MACHINE") << HKEY_LOCAL_MACHINE << HKEY_USERS;
    QTest::newRow("HKEY_USERS") << HKEY_USERS << HKEY_VELOMARK_DATA;
    QTest::newRow("HKEY_VELOMARK_DATA") << HKEY_VELOMARK_DATA << HKEY_CLASSES_ROOT;
}

void tst_rRegistry::everyRootIsItsOwnTree()
{
    QFETCH(RegistryKeys, root);
    QFETCH(RegistryKeys, other);
    StoreFixture store;
    const rRegistry registry;
    save(root, "SOFTWARE\\Microsoft\\Shared Tools\\MsInfo", "Path", "/usr/bin/msinfo");
    QCOMPARE(registry.RegQueryStringValue(root, "SOFTWARE\\Microsoft\\Shared Tools\\MsInfo", "Path"),
             std::string("/usr/bin/msinfo"));
    // The same path under the other root must read as empty.
    QCOMPARE(registry.RegQueryStringValue(other, "SOFTWARE\\Microsoft\\Shared Tools\\MsInfo", "Path"), std::string());
    // The key's default value is named "".
    save(root, "SOFTWARE", "", "default");
    QCOMPARE(registry.RegQueryStringValue(root, "SOFTWARE", ""), std::string("default"));
    // The empty path names the root itself. Listing only SOFTWARE shows that the tree holds
    // nothing but what this test saved.
    QCOMPARE(registry.RegQueryEnumKeyExValue(root, "", ""), std::string("SOFTWARE\r\n"));
}

void tst_rRegistry::openKeyHandleServesAsRoot()
{
    StoreFixture store;
    const rRegistry registry;
    save(HKEY_CURRENT_USER, kVelomark, "Username", "Anna");
    HKEY maker = 0;
    QCOMPARE(RegOpenKeyA(HKEY_CURRENT_USER, "SOFTWARE\\Quillon Inc.", &maker), ERROR_SUCCESS);
    // A handle from RegOpenKeyA, cast to RegistryKeys, takes a root's place. Paths given with it
    // are relative to the opened key.
    const auto handle = static_cast<RegistryKeys>(maker);
    QCOMPARE(registry.RegQueryStringValue(handle, "Velomark", "Username"), std::string("Anna"));
    QCOMPARE(registry.RegQueryEnumKeyExValue(handle, "", ""), std::string("Velomark\r\n"));
    // A save through the handle has to appear under the full path from HKEY_CURRENT_USER.
    save(handle, "Velomark", "E-Mail", "anna@example.org");
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, "E-Mail"), std::string("anna@example.org"));
    QCOMPARE(RegCloseKey(maker), ERROR_SUCCESS);
    // A closed handle names nothing any more.
    QCOMPARE(registry.RegQueryStringValue(handle, "Velomark", "Username"), std::string());
}

void tst_rRegistry::unknownRootGivesEmptyResults()
{
    StoreFixture store;
    const rRegistry registry;
    // None of these four values is one of the listed roots or an open handle. Saving is expected
    // to store nothing, reading and listing to give empty, and deleting not to throw.
    for (const std::uint32_t value : {0u, 0x12345u, 0x80000005u, 0xFFFFFFFFu}) {
        const auto root = static_cast<RegistryKeys>(value);
        save(root, "SOFTWARE", "Name", "x");
        QCOMPARE(registry.RegQueryStringValue(root, "SOFTWARE", "Name"), std::string());
        QCOMPARE(registry.RegQueryEnumKeyExValue(root, "", ""), std::string());
        registry.RegDeleteThisValue(root, "SOFTWARE", "Name");
    }
}

void tst_rRegistry::unusableStoreGivesEmptyResults()
{
    StoreFixture store;
    // A store below a plain file cannot be made.
    QFile blocker(store.folder() + "/file");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The store path runs through a regular file, so the folder for the database cannot be
    // created.
    store.use(store.folder() + "/file/registry.db");
    const rRegistry registry;
    // Each call below must end quietly with empty results instead of throwing.
    save(HKEY_CURRENT_USER, kVelomark, "Username", "Anna");
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, kVelomark, "Username"), std::string());
    QCOMPARE(registry.RegQueryEnumKeyExValue(HKEY_CURRENT_USER, "", ""), std::string());
    registry.RegDeleteThisValue(HKEY_CURRENT_USER, kVelomark, "Username");
    // No store file may have been created by any of these calls.
    QVERIFY(!QFileInfo::exists(store.path()));
}

QTEST_GUILESS_MAIN(tst_rRegistry)
#include "tst_rRegistry.moc"
