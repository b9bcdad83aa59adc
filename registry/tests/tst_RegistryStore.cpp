#include "RegistryStore.h"
#include "StoreFixture.h"
#include "TestData.h"
#include "WinRegistry.h"
#include "rRegistry.h"

#include <QtTest>

#include <sqlite3.h>

#include <functional>
#include <string>

using namespace hivelink;
using hivelink::testing::pattern;

Q_DECLARE_METATYPE(std::function<void(const QString&)>)

namespace {

using Damage = std::function<void(const QString&)>;

void writeBytes(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

// A store with a few values, closed so that everything is in the main file.
void makeStore(const QString& path)
{
    RegistryStore store(path.toStdString());
    KeyId key = 0;
    QCOMPARE(store.createKey(RegistryStore::rootKey(HKEY_CURRENT_USER), "SOFTWARE\\Quillon Inc.\\Velomark", key),
             ERROR_SUCCESS);
    for (int i = 0; i < 50; ++i) {
        const std::string data = pattern("V", static_cast<unsigned>(i));
        QCOMPARE(store.setValue(key, "Value" + std::to_string(i), REG_SZ,
                                std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size())),
                 ERROR_SUCCESS);
    }
}

void runSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// Every value under key whose name starts with prefix must be whole.
int countWholeValues(const KeySnapshot& key, const std::string& prefix)
{
    int whole = 0;
    for (const auto& value : key.values) {
        if (value.name.rfind(prefix, 0) != 0)
            continue;
        const auto number = static_cast<unsigned>(std::stoul(value.name.substr(prefix.size())));
        const std::string data(value.data.begin(), value.data.end());
        if (value.type == REG_SZ && data == pattern(prefix, number))
            ++whole;
    }
    return whole;
}

} // namespace

class tst_RegistryStore : public QObject {
    Q_OBJECT

private slots:
    void defaultPath_data();
    void defaultPath();
    void makesMissingFolders();
    void unusableFileIsLeftAsItIs_data();
    void unusableFileIsLeftAsItIs();
    void twoProcessesWritingAtOnceLoseNothing();
    void writerKilledMidWriteLeavesIntactStore();
};

void tst_RegistryStore::defaultPath_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("expected");

    QTest::newRow("HIVELINK_STORE first") << QByteArray("/tmp/x.db") << QByteArray("/xdg") << QByteArray("/home/u")
                                          << "/tmp/x.db";
    QTest::newRow("XDG_DATA_HOME") << QByteArray() << QByteArray("/xdg") << QByteArray("/home/u")
                                   << "/xdg/hivelink/registry.db";
    QTest::newRow("relative XDG_DATA_HOME is ignored") << QByteArray() << QByteArray("data") << QByteArray("/home/u")
                                                       << "/home/u/.local/share/hivelink/registry.db";
    QTest::newRow("home") << QByteArray() << QByteArray() << QByteArray("/home/u")
                          << "/home/u/.local/share/hivelink/registry.db";
}

void tst_RegistryStore::defaultPath()
{
    QFETCH(QByteArray, store);
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, expected);
    const QByteArray savedStore = qgetenv("HIVELINK_STORE");
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    auto set = [](const char* name, const QByteArray& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("HIVELINK_STORE", store);
    set("XDG_DATA_HOME", dataHome);
    set("HOME", home);
    const QString path = QString::fromStdString(RegistryStore::defaultPath());
    set("HIVELINK_STORE", savedStore);
    set("XDG_DATA_HOME", savedDataHome);
    set("HOME", savedHome);
    QCOMPARE(path, expected);
}

void tst_RegistryStore::makesMissingFolders()
{
    StoreFixture fixture;
    const QString path = fixture.folder() + "/one/two/registry.db";
    RegistryStore store(path.toStdString());
    KeyId key = 0;
    QCOMPARE(store.createKey(RegistryStore::rootKey(HKEY_CURRENT_USER), "SOFTWARE", key), ERROR_SUCCESS);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(QFileInfo(fixture.folder() + "/one").permissions() & QFile::ReadOther, QFile::Permissions());
    QCOMPARE(store.path(), path.toStdString());
}

void tst_RegistryStore::unusableFileIsLeftAsItIs_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("message");

    QTest::newRow("not a database") << Damage([](const QString& path) {
        QByteArray noise;
        for (int i = 0; i < 8192; ++i)
            noise += char((i * 7919) % 251);
        writeBytes(path, noise);
    }) << "is damaged";
    QTest::newRow("text file") << Damage([](const QString& path) {
        writeBytes(path, "Username=Anna\nE-Mail=anna@example.org\n");
    }) << "is damaged";
    QTest::newRow("damaged pages") << Damage([](const QString& path) {
        makeStore(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.size() > 8192);
        file.seek(4096); // keep the header page, spoil the tables
        file.write(QByteArray(int(file.size()) - 4096, '\x55'));
    }) << "is damaged";
    QTest::newRow("some other program's database") << Damage([](const QString& path) {
        runSql(path, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine');");
    }) << "other program's database";
    QTest::newRow("store of a newer version") << Damage([](const QString& path) {
        makeStore(path);
        runSql(path, "PRAGMA user_version = 99");
    }) << "newer version of Hivelink";
}

void tst_RegistryStore::unusableFileIsLeftAsItIs()
{
    QFETCH(Damage, damage);
    QFETCH(QString, message);
    StoreFixture fixture;
    damage(fixture.path());
    const QByteArray before = fileBytes(fixture.path());
    QVERIFY(!before.isEmpty());

    // The program sees empty results and its saves do nothing.
    const rRegistry registry;
    std::string path = "SOFTWARE\\Quillon Inc.\\Velomark";
    std::string name = "Value1";
    std::string data = "new";
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, path, name), std::string());
    QCOMPARE(registry.RegQueryEnumKeyExValue(HKEY_CURRENT_USER, "SOFTWARE", ""), std::string());
    registry.RegSaveStringValue(HKEY_CURRENT_USER, path, name, data);
    registry.RegDeleteThisValue(HKEY_CURRENT_USER, path, "Value2");
    RegReopenStore();

    // The tool says what is wrong.
    const ToolResult added = runTool({"add", "HKCU\\SOFTWARE\\Quillon Inc.\\Velomark", "/v", "Value3", "/d", "x"});
    QCOMPARE(added.exitCode, 3);
    QVERIFY2(added.err.contains(fixture.path().toUtf8()), added.err.constData());
    QVERIFY2(added.err.contains(message.toUtf8()), added.err.constData());
    QVERIFY2(added.err.contains("left as it is"), added.err.constData());
    QCOMPARE(runTool({"query", "HKCU\\SOFTWARE"}).exitCode, 3);

    QCOMPARE(fileBytes(fixture.path()), before);
}

void tst_RegistryStore::twoProcessesWritingAtOnceLoseNothing()
{
    StoreFixture fixture;
    // Both writers also race to set up the new store file.
    QProcess first;
    QProcess second;
    first.start(QStringLiteral(HIVELINK_WRITER), {"batch", "A", "500"});
    second.start(QStringLiteral(HIVELINK_WRITER), {"batch", "B", "500"});
    QVERIFY(first.waitForStarted());
    QVERIFY(second.waitForStarted());
    first.write("go\n");
    second.write("go\n");
    first.closeWriteChannel();
    second.closeWriteChannel();
    QVERIFY(first.waitForFinished(60000));
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(first.readAllStandardError().isEmpty() && second.readAllStandardError().isEmpty(), "a writer complained");

    QCOMPARE(integrityCheck(fixture.path()), QStringLiteral("ok"));
    RegistryStore store(fixture.pathString());
    KeyId key = 0;
    QCOMPARE(store.findKey(RegistryStore::rootKey(HKEY_CURRENT_USER), testing::kParallelKey, key), ERROR_SUCCESS);
    KeySnapshot tree;
    QCOMPARE(store.snapshot(key, false, tree), ERROR_SUCCESS);
    QCOMPARE(tree.values.size(), std::size_t(1000));
    QCOMPARE(countWholeValues(tree, "A"), 500);
    QCOMPARE(countWholeValues(tree, "B"), 500);
}

void tst_RegistryStore::writerKilledMidWriteLeavesIntactStore()
{
    StoreFixture fixture;
    unsigned reported = 0; // the writer has finished saves 0 .. reported - 1
    for (int round = 0; round < 3; ++round) {
        // Each round goes on in the store the killed writer before it left.
        QProcess writer;
        writer.start(QStringLiteral(HIVELINK_WRITER), {"endless"});
        QVERIFY(writer.waitForStarted());
        QByteArray lastLine;
        unsigned written = 0;
        while (written < 150) {
            if (!writer.canReadLine())
                QVERIFY(writer.waitForReadyRead(30000));
            while (writer.canReadLine()) {
                lastLine = writer.readLine().trimmed();
                ++written;
            }
        }
        writer.kill(); // SIGKILL, in the middle of the next save
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        reported = lastLine.toUInt() + 1;

        QCOMPARE(integrityCheck(fixture.path()), QStringLiteral("ok"));
        RegistryStore store(fixture.pathString());
        KeyId key = 0;
        QCOMPARE(store.findKey(RegistryStore::rootKey(HKEY_CURRENT_USER), testing::kKillKey, key), ERROR_SUCCESS);
        KeySnapshot tree;
        QCOMPARE(store.snapshot(key, true, tree), ERROR_SUCCESS);

        // Every key path was made whole, every value is whole, and every save
        // the writer finished is there.
        QVERIFY(tree.subkeys.size() >= reported);
        QSet<unsigned> saved;
        for (const auto& subkey : tree.subkeys) {
            QVERIFY(subkey.name.rfind("K", 0) == 0);
            const auto number = static_cast<unsigned>(std::stoul(subkey.name.substr(1)));
            QCOMPARE(subkey.subkeys.size(), std::size_t(1));
            QCOMPARE(subkey.subkeys[0].name, std::string("Deep"));
            QCOMPARE(subkey.subkeys[0].subkeys.size(), std::size_t(1));
            const auto& leaf = subkey.subkeys[0].subkeys[0];
            QCOMPARE(leaf.name, std::string("Er"));
            QVERIFY(leaf.values.size() <= 1);
            if (!leaf.values.empty()) {
                QCOMPARE(leaf.values[0].name, std::string("Data"));
                QCOMPARE(std::string(leaf.values[0].data.begin(), leaf.values[0].data.end()), pattern("K", number));
                saved.insert(number);
            }
        }
        for (unsigned i = 0; i < reported; ++i)
            QVERIFY2(saved.contains(i), qPrintable(QStringLiteral("save %1 is lost").arg(i)));
        QCOMPARE(tree.values.size(), std::size_t(1));
        const std::string counter(tree.values[0].data.begin(), tree.values[0].data.end());
        const auto number = static_cast<unsigned>(std::stoul(counter.substr(1)));
        QVERIFY(number + 1 >= reported);
        QCOMPARE(counter, pattern("C", number));
    }
}

QTEST_GUILESS_MAIN(tst_RegistryStore)
#include "tst_RegistryStore.moc"
