/*
 * Qt test suite that drives the registry calls RegCreateKeyA, RegOpenKeyA, RegQueryValueExA,
 * RegSetValueExA, RegEnumKeyExA, RegDeleteValueA and RegCloseKey, then compares their return codes
 * and output parameters with expected results. Every test builds a StoreFixture before any
 * registry call, opens keys through the self-closing Key helper, and writes values through
 * setValue. Some tests check what was stored by going back to it: one reconnects with
 * RegReopenStore, and another reads the tree directly through RegistryStore. Table-driven tests
 * pair each test slot with a _data slot whose rows QTest feeds in one at a time.
 */
#include "RegistryStore.h"
#include "StoreFixture.h"
#include "WinRegistry.h"

#include <QtTest>

#include <chrono>
#include <string>

using namespace hivelink;

namespace {

// Copies exactly data.size() bytes, so embedded and trailing NULs survive. Building the string
// from constData() alone would stop at the first NUL and lose rows such as "a\0bc\0\0".
std::string bytes(const QByteArray& data)
{
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

// The stored length is data.size(), so a terminating NUL is written only when the caller puts it
// in the string. For example, "hello\0" with length 6 stores 6 bytes, while "deep" stores 4.
LONG setValue(HKEY key, const char* name, DWORD type, const std::string& data)
{
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
}

// An open key that closes itself.
class Key {
public:
    // RegCreateKeyA opens the key if it already exists, so the helper works for new and existing
    // paths. The return code is kept for tests to check through result() instead of failing here.
    Key(HKEY root, const char* path) { m_rc = RegCreateKeyA(root, path, &m_handle); }
    // If creation failed the handle is 0; closing it then returns ERROR_INVALID_HANDLE, which is
    // ignored here.
    ~Key() { RegCloseKey(m_handle); }
    // Copying is deleted so that each handle is closed by exactly one destructor.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY handle() const { return m_handle; }
    LONG result() const { return m_rc; }

private:
    HKEY m_handle = 0;
    LONG m_rc = -1;
};

std::uint64_t fileTimeNow()
{
    using namespace std::chrono;
    // Dividing nanoseconds by 100 gives 100-nanosecond ticks, and the fixed offset puts the count
    // on the same scale as the FILETIME that RegEnumKeyExA reports. enumerationInNameOrder relies
    // on this to bracket the write times.
    return static_cast<std::uint64_t>(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100)
        + 116444736000000000ULL;
}

} // namespace

// QTest runs each private slot as a test, and a slot named X_data supplies the rows for the slot
// X.
class tst_WinRegistry : public QObject {
    Q_OBJECT

private slots:
    void sizeQueryAndBufferSizes();
    void valuesKeepTypeAndRawBytes_data();
    void valuesKeepTypeAndRawBytes();
    void badHandles();
    void badParameters();
    void openFailsWithHandleZero();
    void createMakesEveryMissingParent();
    void keyPaths_data();
    void keyPaths();
    void enumerationInNameOrder();
    void enumerationBufferSizes();
    void enumerationGoesOnWhereItStopped();
    void namesIgnoreCaseAndKeepSpelling();
    void deleteValue();
    void storeThatCannotOpenFailsEveryCall();
};

void tst_WinRegistry::sizeQueryAndBufferSizes()
{
    StoreFixture store;
    Key key(HKEY_CURRENT_USER, "SOFTWARE\\Sizes");
    QCOMPARE(setValue(key.handle(), "Text", REG_SZ, std::string("hello\0", 6)), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer with a size pointer asks only for the type and the needed size. The 6
    // counts the stored trailing NUL.
    QCOMPARE(RegQueryValueExA(key.handle(), "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    QCOMPARE(type, REG_SZ);
    QCOMPARE(size, DWORD(6));

    // The buffer is prefilled with 'x' to show that on ERROR_MORE_DATA nothing is written. The
    // size is still updated to the 6 bytes needed.
    char small[3] = {'x', 'x', 'x'};
    size = sizeof small;
    QCOMPARE(RegQueryValueExA(key.handle(), "Text", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
             ERROR_MORE_DATA);
    QCOMPARE(size, DWORD(6));
    QCOMPARE(std::string(small, 3), std::string("xxx"));

    // A buffer of exactly the stored size is enough, because no extra terminator is added beyond
    // the stored bytes.
    char exact[6] = {};
    size = sizeof exact;
    QCOMPARE(RegQueryValueExA(key.handle(), "Text", nullptr, &type, reinterpret_cast<BYTE*>(exact), &size),
             ERROR_SUCCESS);
    QCOMPARE(std::string(exact, size), std::string("hello\0", 6));

    // Only asks whether the value exists.
    QCOMPARE(RegQueryValueExA(key.handle(), "Text", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // A missing name gives ERROR_FILE_NOT_FOUND even when type and size pointers are passed.
    QCOMPARE(RegQueryValueExA(key.handle(), "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

// The rows cover the common types, an empty value, a type number outside the named ones, and data
// with embedded NULs and high bytes. Together they check that type and bytes come back exactly as
// written.
void tst_WinRegistry::valuesKeepTypeAndRawBytes_data()
{
    QTest::addColumn<DWORD>("type");
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("REG_SZ") << REG_SZ << QByteArray("text\0", 5);
    // An empty QByteArray becomes a zero-length write, and the read-back buffer below then has
    // size 0.
    QTest::newRow("REG_SZ empty") << REG_SZ << QByteArray();
    QTest::newRow("REG_EXPAND_SZ") << REG_EXPAND_SZ << QByteArray("%HOME%/bin\0", 11);
    QTest::newRow("REG_BINARY") << REG_BINARY << QByteArray::fromHex("00ff00807f");
    QTest::newRow("REG_DWORD") << REG_DWORD << QByteArray::fromHex("70110100");
    QTest::newRow("REG_MULTI_SZ") << REG_MULTI_SZ << QByteArray("a\0bc\0\0", 6);
    QTest::newRow("REG_QWORD") << REG_QWORD << QByteArray::fromHex("0102030405060708");
    QTest::newRow("any other type number") << DWORD(0x12345678) << QByteArray("\0\1\2", 3);
}

void tst_WinRegistry::valuesKeepTypeAndRawBytes()
{
    QFETCH(DWORD, type);
    QFETCH(QByteArray, data);
    StoreFixture store;
    {
        // The Key lives only in this block, so its handle is closed before the store is reopened.
        Key key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Raw");
        // The REG_NONE placeholder turns the second write into an overwrite. Type and data must
        // both be replaced, including the 11-byte placeholder by shorter or empty data.
        QCOMPARE(setValue(key.handle(), "V", REG_NONE, "placeholder"), ERROR_SUCCESS);
        QCOMPARE(setValue(key.handle(), "V", type, bytes(data)), ERROR_SUCCESS);
    }
    // Read back through a new connection to the store.
    RegReopenStore();
    HKEY key = 0;
    QCOMPARE(RegOpenKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Raw", &key), ERROR_SUCCESS);
    DWORD readType = 0;
    DWORD size = 0;
    QCOMPARE(RegQueryValueExA(key, "V", nullptr, &readType, nullptr, &size), ERROR_SUCCESS);
    // The buffer length comes from the first query. Any byte not written would stay '?' and fail
    // the comparison at the end.
    std::string buffer(size, '?');
    QCOMPARE(RegQueryValueExA(key, "V", nullptr, &readType, reinterpret_cast<BYTE*>(buffer.data()), &size),
             ERROR_SUCCESS);
    QCOMPARE(readType, type);
    QCOMPARE(buffer, bytes(data));
    RegCloseKey(key);
}

void tst_WinRegistry::badHandles()
{
    StoreFixture store;
    HKEY closed = 0;
    // Creating and then closing a key yields a handle that is no longer valid, for the loop below.
    QCOMPARE(RegCreateKeyA(HKEY_CURRENT_USER, "SOFTWARE", &closed), ERROR_SUCCESS);
    QCOMPARE(RegCloseKey(closed), ERROR_SUCCESS);

    // The four bad handles are zero, the closed handle, and two fixed numbers. Every call in the
    // loop, including RegCloseKey, must reject each of them with ERROR_INVALID_HANDLE.
    for (const HKEY bad : {HKEY(0), closed, HKEY(0x80000005), HKEY(0x7FFFFFFF)}) {
        // The result is preset to 123 so the next check shows a failed open still writes 0 to its
        // output.
        HKEY result = 123;
        char name[16];
        DWORD length = sizeof name;
        DWORD size = 0;
        QCOMPARE(RegOpenKeyA(bad, "", &result), ERROR_INVALID_HANDLE);
        QCOMPARE(result, HKEY(0));
        QCOMPARE(RegCreateKeyA(bad, "X", &result), ERROR_INVALID_HANDLE);
        QCOMPARE(RegQueryValueExA(bad, "V", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
        QCOMPARE(setValue(bad, "V", REG_SZ, "x"), ERROR_INVALID_HANDLE);
        QCOMPARE(RegEnumKeyExA(bad, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
        QCOMPARE(RegDeleteValueA(bad, "V"), ERROR_INVALID_HANDLE);
        QCOMPARE(RegCloseKey(bad), ERROR_INVALID_HANDLE);
    }
    // The roots are never closed.
    QCOMPARE(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    // After RegCloseKey on the root, the root is still usable for opening subkeys.
    HKEY software = 0;
    QCOMPARE(RegOpenKeyA(HKEY_CURRENT_USER, "SOFTWARE", &software), ERROR_SUCCESS);
    RegCloseKey(software);
}

void tst_WinRegistry::badParameters()
{
    StoreFixture store;
    Key key(HKEY_CURRENT_USER, "SOFTWARE");
    DWORD reserved = 0;
    BYTE buffer[4];
    DWORD size = sizeof buffer;
    char name[8];
    DWORD length = sizeof name;
    char className[8];
    // Each call carries exactly one bad argument: a missing output pointer, a non-null reserved
    // pointer, a data buffer without a size pointer, a nonzero Reserved, or null data with a
    // nonzero length.
    QCOMPARE(RegOpenKeyA(key.handle(), "", nullptr), ERROR_INVALID_PARAMETER);
    QCOMPARE(RegCreateKeyA(key.handle(), "X", nullptr), ERROR_INVALID_PARAMETER);
    QCOMPARE(RegQueryValueExA(key.handle(), "V", &reserved, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);
    QCOMPARE(RegQueryValueExA(key.handle(), "V", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    QCOMPARE(RegSetValueExA(key.handle(), "V", 1, REG_SZ, buffer, 1), ERROR_INVALID_PARAMETER);
    QCOMPARE(RegSetValueExA(key.handle(), "V", 0, REG_SZ, nullptr, 1), ERROR_INVALID_PARAMETER);
    QCOMPARE(RegEnumKeyExA(key.handle(), 0, nullptr, &length, nullptr, nullptr, nullptr, nullptr),
             ERROR_INVALID_PARAMETER);
    QCOMPARE(RegEnumKeyExA(key.handle(), 0, name, nullptr, nullptr, nullptr, nullptr, nullptr),
             ERROR_INVALID_PARAMETER);
    QCOMPARE(RegEnumKeyExA(key.handle(), 0, name, &length, &reserved, nullptr, nullptr, nullptr),
             ERROR_INVALID_PARAMETER);
    // A class-name buffer passed without its length pointer is rejected too.
    QCOMPARE(RegEnumKeyExA(key.handle(), 0, name, &length, nullptr, className, nullptr, nullptr),
             ERROR_INVALID_PARAMETER);
    // No data at all is an empty value.
    QCOMPARE(RegSetValueExA(key.handle(), "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    // The size is preset to 99 so the check shows the query overwrites it with 0.
    size = 99;
    QCOMPARE(RegQueryValueExA(key.handle(), "Empty", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    QCOMPARE(size, DWORD(0));
    // A value name may be as long as the registry allows, not longer.
    const std::string longest(MAX_VALUE_NAME, 'n');
    QCOMPARE(setValue(key.handle(), longest.c_str(), REG_SZ, "x"), ERROR_SUCCESS);
    // One byte over MAX_VALUE_NAME is rejected with ERROR_INVALID_PARAMETER.
    QCOMPARE(setValue(key.handle(), (longest + "n").c_str(), REG_SZ, "x"), ERROR_INVALID_PARAMETER);
}

void tst_WinRegistry::openFailsWithHandleZero()
{
    StoreFixture store;
    // The output is preset to 77 so the zero check is meaningful.
    HKEY key = 77;
    QCOMPARE(RegOpenKeyA(HKEY_CURRENT_USER, "SOFTWARE\\Missing", &key), ERROR_FILE_NOT_FOUND);
    QCOMPARE(key, HKEY(0));
    // Opening did not create anything.
    char name[32];
    DWORD length = sizeof name;
    // Index 0 under the root returns ERROR_NO_MORE_ITEMS, so the failed open left neither SOFTWARE
    // nor Missing behind.
    QCOMPARE(RegEnumKeyExA(HKEY_CURRENT_USER, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
             ERROR_NO_MORE_ITEMS);
}

void tst_WinRegistry::createMakesEveryMissingParent()
{
    StoreFixture store;
    HKEY deep = 0;
    // One call creates all four levels, and the loop below checks each intermediate key opens.
    QCOMPARE(RegCreateKeyA(HKEY_CURRENT_USER, "A\\B\\C\\D", &deep), ERROR_SUCCESS);
    QVERIFY(deep != 0);
    QCOMPARE(setValue(deep, "V", REG_SZ, "deep"), ERROR_SUCCESS);
    for (const char* path : {"A", "A\\B", "A\\B\\C"}) {
        HKEY key = 0;
        QCOMPARE(RegOpenKeyA(HKEY_CURRENT_USER, path, &key), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Creating an existing key opens it; a path below an open key works as below a root.
    HKEY b = 0;
    QCOMPARE(RegOpenKeyA(HKEY_CURRENT_USER, "A\\B", &b), ERROR_SUCCESS);
    HKEY again = 0;
    QCOMPARE(RegCreateKeyA(b, "C\\D", &again), ERROR_SUCCESS);
    // Creating the same key again returns a new handle, yet it sees the value written through the
    // first handle. That value is 4 bytes, because "deep" is stored without a NUL.
    QVERIFY(again != deep);
    DWORD size = 0;
    QCOMPARE(RegQueryValueExA(again, "V", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    QCOMPARE(size, DWORD(4));
    // An empty path opens the key itself again.
    HKEY self = 0;
    QCOMPARE(RegOpenKeyA(deep, "", &self), ERROR_SUCCESS);
    QCOMPARE(RegQueryValueExA(self, "V", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    // A null subkey path behaves like the empty path, reopening the key itself.
    QCOMPARE(RegOpenKeyA(deep, nullptr, &self), ERROR_SUCCESS);
    for (const HKEY key : {deep, b, again, self})
        QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
}

void tst_WinRegistry::keyPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<LONG>("created");
    QTest::addColumn<LONG>("opened");

    // 255 bytes is the longest accepted name component; the next row adds one byte and is
    // rejected.
    const QString name255(255, QLatin1Char('n'));
    QTest::newRow("plain") << "SOFTWARE\\Maker" << ERROR_SUCCESS << ERROR_SUCCESS;
    // A trailing backslash is accepted, while a leading one or an empty component between two
    // backslashes gives ERROR_BAD_PATHNAME.
    QTest::newRow("trailing backslash") << "SOFTWARE\\Maker\\" << ERROR_SUCCESS << ERROR_SUCCESS;
    QTest::newRow("leading backslash") << "\\SOFTWARE" << ERROR_BAD_PATHNAME << ERROR_BAD_PATHNAME;
    QTest::newRow("empty name inside") << "SOFTWARE\\\\Maker" << ERROR_BAD_PATHNAME << ERROR_BAD_PATHNAME;
    QTest::newRow("name of 255 bytes") << "SOFTWARE\\" + name255 << ERROR_SUCCESS << ERROR_SUCCESS;
    QTest::newRow("name of 256 bytes") << "SOFTWARE\\" + name255 + "n" << ERROR_INVALID_PARAMETER
                                       << ERROR_INVALID_PARAMETER;
    QTest::newRow("512 levels") << QStringList(512, QStringLiteral("k")).join(QLatin1Char('\\')) << ERROR_SUCCESS
                                << ERROR_SUCCESS;
    // 513 levels fails to create with ERROR_INVALID_PARAMETER. The later open reports
    // ERROR_FILE_NOT_FOUND instead.
    QTest::newRow("513 levels") << QStringList(513, QStringLiteral("k")).join(QLatin1Char('\\'))
                                << ERROR_INVALID_PARAMETER << ERROR_FILE_NOT_FOUND;
}

void tst_WinRegistry::keyPaths()
{
    QFETCH(QString, path);
    QFETCH(LONG, created);
    QFETCH(LONG, opened);
    StoreFixture store;
    // The output is preset to 1 so the next check shows create writes 0 on failure and a nonzero
    // handle on success.
    HKEY key = 1;
    QCOMPARE(RegCreateKeyA(HKEY_CURRENT_USER, path.toStdString().c_str(), &key), created);
    QCOMPARE(key == 0, created != ERROR_SUCCESS);
    // When create failed the handle is 0, and the error from closing it is ignored.
    RegCloseKey(key);
    // The open runs after the create, so on success rows it opens the key just made.
    QCOMPARE(RegOpenKeyA(HKEY_CURRENT_USER, path.toStdString().c_str(), &key), opened);
    RegCloseKey(key);
}

void tst_WinRegistry::enumerationInNameOrder()
{
    StoreFixture store;
    // The two timestamps bracket the creations, and each subkey's last-write time must fall
    // between them.
    const auto before = fileTimeNow();
    // The names are created in mixed order and mixed case, but they must come back
    // case-insensitively sorted: "alpha", "Beta", "beta2", "Delta", "gamma". "Beta" comes before
    // "beta2" because it is a prefix of it.
    for (const char* name : {"gamma", "Beta", "alpha", "Delta", "beta2"}) {
        Key key(HKEY_CURRENT_USER, (std::string("SOFTWARE\\Order\\") + name).c_str());
        QCOMPARE(key.result(), ERROR_SUCCESS);
    }
    const auto after = fileTimeNow();
    Key parent(HKEY_CURRENT_USER, "SOFTWARE\\Order");
    QStringList names;
    for (DWORD index = 0;; ++index) {
        char name[64];
        DWORD length = sizeof name;
        // The class buffer is prefilled so the checks show it is set to an empty string with a
        // class length of 0.
        char className[4] = {'x', 'x', 'x', 'x'};
        DWORD classLength = sizeof className;
        FILETIME written{};
        const LONG rc
            = RegEnumKeyExA(parent.handle(), index, name, &length, nullptr, className, &classLength, &written);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        QCOMPARE(rc, ERROR_SUCCESS);
        // The returned length counts the name's characters without the NUL.
        QCOMPARE(length, DWORD(std::strlen(name)));
        QCOMPARE(classLength, DWORD(0));
        QCOMPARE(className[0], '\0');
        // The high and low halves of the FILETIME are joined into one 64-bit tick count.
        const auto time = std::uint64_t(written.dwHighDateTime) << 32 | written.dwLowDateTime;
        QVERIFY(time >= before && time <= after);
        names << QString::fromUtf8(name, length);
    }
    QCOMPARE(names, QStringList({"alpha", "Beta", "beta2", "Delta", "gamma"}));
}

void tst_WinRegistry::enumerationBufferSizes()
{
    StoreFixture store;
    // Creating Child also creates its parent Sized.
    Key child(HKEY_CURRENT_USER, "SOFTWARE\\Sized\\Child");
    Key parent(HKEY_CURRENT_USER, "SOFTWARE\\Sized");
    char name[8] = "???????";
    DWORD length = 5; // "Child" needs 6 with its NUL
    QCOMPARE(RegEnumKeyExA(parent.handle(), 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    QCOMPARE(std::string(name), std::string("???????"));
    length = 6;
    QCOMPARE(RegEnumKeyExA(parent.handle(), 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // With 6 bytes allowed the call succeeds and reports 5, the length without the NUL.
    QCOMPARE(length, DWORD(5));
    QCOMPARE(std::string(name), std::string("Child"));
    length = sizeof name;
    QCOMPARE(RegEnumKeyExA(parent.handle(), 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    // The largest DWORD index also gives ERROR_NO_MORE_ITEMS.
    QCOMPARE(RegEnumKeyExA(parent.handle(), 0xFFFFFFFFu, name, &length, nullptr, nullptr, nullptr, nullptr),
             ERROR_NO_MORE_ITEMS);
}

void tst_WinRegistry::enumerationGoesOnWhereItStopped()
{
    StoreFixture store;
    for (const char* path : {"SOFTWARE\\Walk\\b", "SOFTWARE\\Walk\\d", "SOFTWARE\\Walk\\f", "SOFTWARE\\Walk\\h",
                             "SOFTWARE\\Other\\x", "SOFTWARE\\Other\\y"}) {
        Key key(HKEY_CURRENT_USER, path);
        QCOMPARE(key.result(), ERROR_SUCCESS);
    }
    Key walk(HKEY_CURRENT_USER, "SOFTWARE\\Walk");
    Key other(HKEY_CURRENT_USER, "SOFTWARE\\Other");
    // On failure the lambda returns "error N", so a mismatch prints the return code in the
    // QCOMPARE output.
    auto nameAt = [](HKEY key, DWORD index) {
        char name[64];
        DWORD length = sizeof name;
        const LONG rc = RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        return rc == ERROR_SUCCESS ? std::string(name, length) : "error " + std::to_string(rc);
    };
    const std::string noMore = "error " + std::to_string(ERROR_NO_MORE_ITEMS);

    QCOMPARE(nameAt(walk.handle(), 0), std::string("b"));
    QCOMPARE(nameAt(walk.handle(), 1), std::string("d"));
    // Another key in between, an index asked again, one back, one skipped.
    QCOMPARE(nameAt(other.handle(), 0), std::string("x"));
    QCOMPARE(nameAt(walk.handle(), 2), std::string("f"));
    // Asking the same index twice returns the same name, and going one back at the next line
    // returns "d" again.
    QCOMPARE(nameAt(walk.handle(), 2), std::string("f"));
    QCOMPARE(nameAt(walk.handle(), 1), std::string("d"));
    QCOMPARE(nameAt(walk.handle(), 3), std::string("h"));
    QCOMPARE(nameAt(walk.handle(), 4), noMore);
    // Index 0 after the end starts the walk over.
    QCOMPARE(nameAt(walk.handle(), 0), std::string("b"));
    QCOMPARE(nameAt(walk.handle(), 1), std::string("d"));

    // A subkey made during the walk: one ahead of it is met, one behind it is
    // not, and no name comes twice.
    {
        // Both keys are closed at the end of the block. The last name the walk returned was "d" at
        // index 1; "a" sorts before it and is never met, while "e" sorts after it.
        Key behind(HKEY_CURRENT_USER, "SOFTWARE\\Walk\\a");
        Key ahead(HKEY_CURRENT_USER, "SOFTWARE\\Walk\\e");
    }
    // Index 2 continues after "d", so it yields "e" rather than the "d" it would hold in a fresh
    // walk of a, b, d, e, f, h.
    QCOMPARE(nameAt(walk.handle(), 2), std::string("e"));
    QCOMPARE(nameAt(walk.handle(), 3), std::string("f"));
    QCOMPARE(nameAt(walk.handle(), 4), std::string("h"));
    QCOMPARE(nameAt(walk.handle(), 5), noMore);
    // A new walk sees them all.
    QStringList names;
    // Starting again at index 0 begins a new walk. Each index is asked twice in this loop, which
    // works because a repeated index returns the same name.
    for (DWORD index = 0; nameAt(walk.handle(), index) != noMore; ++index)
        names << QString::fromStdString(nameAt(walk.handle(), index));
    QCOMPARE(names, QStringList({"a", "b", "d", "e", "f", "h"}));
}

void tst_WinRegistry::namesIgnoreCaseAndKeepSpelling()
{
    StoreFixture store;
    {
        Key first(HKEY_CURRENT_USER, "Software\\Mixed");
        QCOMPARE(setValue(first.handle(), "Name", REG_SZ, "one"), ERROR_SUCCESS);
        // The differently cased path reaches the same key. Writing "NAME" then replaces the type
        // and data of "Name", as the REG_DWORD read through "nAmE" shows.
        Key second(HKEY_CURRENT_USER, "SOFTWARE\\MIXED");
        QCOMPARE(setValue(second.handle(), "NAME", REG_DWORD, std::string("\1\0\0\0", 4)), ERROR_SUCCESS);
        DWORD type = 0;
        QCOMPARE(RegQueryValueExA(first.handle(), "nAmE", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
        QCOMPARE(type, REG_DWORD);
    }
    // Reads the store file directly, bypassing the registry calls.
    RegistryStore reader(store.pathString());
    KeyId key = 0;
    // An empty path gives the id of the root key itself.
    QCOMPARE(reader.findKey(RegistryStore::rootKey(HKEY_CURRENT_USER), "", key), ERROR_SUCCESS);
    KeySnapshot tree;
    // With true, the snapshot holds nested subkeys, which the checks two levels down rely on.
    QCOMPARE(reader.snapshot(key, true, tree), ERROR_SUCCESS);
    QCOMPARE(tree.subkeys.size(), std::size_t(1));
    // Only one key and one value exist, and each keeps the spelling from its first creation:
    // "Software", "Mixed", "Name".
    QCOMPARE(tree.subkeys[0].name, std::string("Software"));
    QCOMPARE(tree.subkeys[0].subkeys.size(), std::size_t(1));
    QCOMPARE(tree.subkeys[0].subkeys[0].name, std::string("Mixed"));
    QCOMPARE(tree.subkeys[0].subkeys[0].values.size(), std::size_t(1));
    QCOMPARE(tree.subkeys[0].subkeys[0].values[0].name, std::string("Name"));
}

void tst_WinRegistry::deleteValue()
{
    StoreFixture store;
    Key key(HKEY_CURRENT_USER, "SOFTWARE\\Delete");
    // The empty name stores the key's default value.
    QCOMPARE(setValue(key.handle(), "", REG_SZ, "default"), ERROR_SUCCESS);
    QCOMPARE(setValue(key.handle(), "Other", REG_SZ, "other"), ERROR_SUCCESS);
    // A null name deletes that same default value, so deleting it again by "" gives
    // ERROR_FILE_NOT_FOUND.
    QCOMPARE(RegDeleteValueA(key.handle(), nullptr), ERROR_SUCCESS);
    QCOMPARE(RegDeleteValueA(key.handle(), ""), ERROR_FILE_NOT_FOUND);
    QCOMPARE(RegQueryValueExA(key.handle(), "", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    // The other value is untouched by the delete.
    QCOMPARE(RegQueryValueExA(key.handle(), "Other", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
}

void tst_WinRegistry::storeThatCannotOpenFailsEveryCall()
{
    StoreFixture store;
    // Points the fixture at a path the test expects cannot be opened, so every call must return
    // ERROR_CANTOPEN.
    store.use(QStringLiteral("/proc/hivelink-cannot-be-here/registry.db"));
    // The output is preset to 5 so the checks show failed open and create both write 0.
    HKEY key = 5;
    QCOMPARE(RegOpenKeyA(HKEY_CURRENT_USER, "SOFTWARE", &key), ERROR_CANTOPEN);
    QCOMPARE(key, HKEY(0));
    QCOMPARE(RegCreateKeyA(HKEY_CURRENT_USER, "SOFTWARE", &key), ERROR_CANTOPEN);
    QCOMPARE(key, HKEY(0));
    // Even calls on a root handle itself fail once the store cannot open.
    QCOMPARE(setValue(HKEY_CURRENT_USER, "V", REG_SZ, "x"), ERROR_CANTOPEN);
    DWORD size = 0;
    QCOMPARE(RegQueryValueExA(HKEY_CURRENT_USER, "V", nullptr, nullptr, nullptr, &size), ERROR_CANTOPEN);
}

// Supplies main() without a GUI application. The .moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_WinRegistry)
#include "tst_WinRegistry.moc"
