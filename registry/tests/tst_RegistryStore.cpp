/*
 * Tests the SQLite-backed store underneath the registry calls: where its file lives, how it treats
 * files it cannot use, writers racing or killed mid-write, damage found at open or while running,
 * and read-only files or folders. Helpers build stores with known values, damage them byte by byte
 * or with SQL, and run the tool, possibly as another user, or the separate writer program. The
 * writers wait for a "go" line before they start. In session mode the writer answers one
 * tab-separated command per line. Values made by pattern can be checked for wholeness by
 * recomputing them from their names.
 */
#include "RegistryStore.h"
#include "StoreFixture.h"
#include "TestData.h"
#include "WinRegistry.h"
#include "rRegistry.h"

#include <QtTest>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hivelink;
using hivelink::testing::pattern;

// Lets a QTest data column hold the function that damages a file.
Q_DECLARE_METATYPE(std::function<void(const QString&)>)

namespace {

using Damage = std::function<void(const QString&)>;

// With Truncate the file ends up holding exactly data, even if it existed before.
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
        // For example, Value7 gets pattern("V", 7). Its length is 300 + (7×7919 mod 6000) = 300 +
        // 1433 = 1733 bytes, followed by "#1733".
        const std::string data = pattern("V", static_cast<unsigned>(i));
        QCOMPARE(store.setValue(key, "Value" + std::to_string(i), REG_SZ,
                                std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size())),
                 ERROR_SUCCESS);
    }
}

// sqlite3_open creates a missing file, which the "other program's database" row relies on. The
// error text is saved before close and only then checked.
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
        // "A17" gives 17 and is compared with pattern("A", 17). A value of another type, or with
        // any differing byte, is not counted.
        const auto number = static_cast<unsigned>(std::stoul(value.name.substr(prefix.size())));
        const std::string data(value.data.begin(), value.data.end());
        if (value.type == REG_SZ && data == pattern(prefix, number))
            ++whole;
    }
    return whole;
}

// A store whose values table spans several pages: the 300 values of
// SOFTWARE\Damaged\A fill some, and SOFTWARE\Damaged\B with its value
// Old ("intact") comes after them.
void makeDamageableStore(const QString& path)
{
    RegistryStore store(path.toStdString());
    const KeyId root = RegistryStore::rootKey(HKEY_CURRENT_USER);
    KeyId a = 0;
    KeyId b = 0;
    QCOMPARE(store.createKey(root, "SOFTWARE\\Damaged\\A", a), ERROR_SUCCESS);
    QCOMPARE(store.createKey(root, "SOFTWARE\\Damaged\\B", b), ERROR_SUCCESS);
    auto put = [&store](KeyId key, const std::string& name, const std::string& data) {
        return store.setValue(key, name, REG_SZ,
                              std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    };
    // Each of A's values holds about 36 bytes of text; 300 of them are needed to spread A over
    // several pages.
    for (int i = 0; i < 300; ++i)
        QCOMPARE(put(a, "Value" + std::to_string(i), "data of value " + std::to_string(i) + std::string(20, '.')),
                 ERROR_SUCCESS);
    QCOMPARE(put(b, "Old", "intact"), ERROR_SUCCESS);
}

// Spoils the page type of a leaf page in the middle of the values of
// SOFTWARE\Damaged\A, as a disk error would, and gives the name of a value
// on it.
QByteArray damageLeafOfA(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return {};
    const QByteArray bytes = file.readAll();
    // The page size is the big-endian 16-bit number at offset 16 of the SQLite file header.
    const int pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    for (int i = 150; i < 300; ++i) {
        // Names on interior pages are not on leaves: look for one on a leaf.
        const qsizetype at = bytes.indexOf("VALUE" + QByteArray::number(i));
        // Rounds the match down to the start of its page. Page 0 holds the file header and schema,
        // so it is skipped.
        const qsizetype page = at / pageSize * pageSize;
        if (at > 0 && page != 0 && bytes[page] == '\x0A') { // a leaf of a table without rowids
            // Zeroing only the page-type byte leaves the rest of the page, names included, as it
            // was.
            if (!file.seek(page) || file.write(QByteArray(1, '\0')) != 1)
                return {};
            return "Value" + QByteArray::number(i);
        }
    }
    // An empty name fails the caller's check that a page was spoiled.
    return {};
}

qint64 fileSize(const QString& path)
{
    return QFileInfo(path).size(); // 0 when missing
}

// Sends one command line to a session writer and returns its reply.
QByteArray ask(QProcess& session, const QByteArray& command)
{
    // Waits up to 30 seconds for each chunk until a whole line is there. "(no reply)" matches no
    // expected reply, so a silent writer fails the comparison.
    session.write(command + "\n");
    while (!session.canReadLine())
        if (!session.waitForReadyRead(30000))
            return "(no reply)";
    return session.readLine().trimmed();
}

// The user the tool runs as in the tests of read-only stores: root may write
// anything, so as root the tool runs as nobody.
constexpr uid_t kNobody = 65534;

bool asRoot()
{
    // The effective user decides whether permission bits bind the process.
    return ::geteuid() == 0;
}

void setOwnerAndMode(const QString& path, int mode)
{
    // Only root can chown. Handing the path to nobody makes the mode bits apply to the tool when
    // it runs as nobody.
    if (asRoot())
        QCOMPARE(::chown(path.toUtf8().constData(), kNobody, kNobody), 0);
    QCOMPARE(::chmod(path.toUtf8().constData(), static_cast<mode_t>(mode)), 0);
}

ToolResult runToolAsUser(const QStringList& arguments)
{
    QProcess process;
    if (asRoot()) {
        // Runs in the child before exec. Groups and the gid are changed while the process can
        // still do so, since after setuid it no longer could. Any failure exits with 126 instead
        // of running the tool as root.
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(126);
        });
    }
    process.start(QStringLiteral(HIVELINK_TOOL), arguments);
    ToolResult result;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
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
    void manyProcessesSettingUpANewStoreLoseNothing();
    void writerKilledMidWriteLeavesIntactStore();
    void damagedStoreIsNeitherReadNorWritten_data();
    void damagedStoreIsNeitherReadNorWritten();
    void readOnlyStoreIsReadWithoutSideFiles_data();
    void readOnlyStoreIsReadWithoutSideFiles();
};

void tst_RegistryStore::defaultPath_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("expected");

    // An empty column means the variable is unset. HIVELINK_STORE wins over both others, and
    // XDG_DATA_HOME counts only when it is absolute; otherwise the path is built under
    // HOME/.local/share.
    QTest::newRow("HIVELINK_STORE first")
        << QByteArray("/tmp/x.db") << QByteArray("/xdg") << QByteArray("/home/u") << "/tmp/x.db";
    QTest::newRow("XDG_DATA_HOME") << QByteArray() << QByteArray("/xdg") << QByteArray("/home/u")
                                   << "/xdg/hivelink/registry.db";
    QTest::newRow("relative XDG_DATA_HOME is ignored")
        << QByteArray() << QByteArray("data") << QByteArray("/home/u") << "/home/u/.local/share/hivelink/registry.db";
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
    // The environment is restored before QCOMPARE, which returns on failure, so a failing row
    // cannot leave its variables set for later tests.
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
    // Neither folder level exists yet; both must exist by the time createKey returns.
    RegistryStore store(path.toStdString());
    KeyId key = 0;
    QCOMPARE(store.createKey(RegistryStore::rootKey(HKEY_CURRENT_USER), "SOFTWARE", key), ERROR_SUCCESS);
    QVERIFY(QFileInfo::exists(path));
    // The created folder must not be readable by other users.
    QCOMPARE(QFileInfo(fixture.folder() + "/one").permissions() & QFile::ReadOther, QFile::Permissions());
    QCOMPARE(store.path(), path.toStdString());
}

void tst_RegistryStore::unusableFileIsLeftAsItIs_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("message");

    // 8192 bytes that do not begin with the SQLite header.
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
    // A sound SQLite file with tables of its own must not be taken over.
    QTest::newRow("some other program's database") << Damage([](const QString& path) {
        runSql(path, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine');");
    }) << "other program's database";
    QTest::newRow("store of a newer version") << Damage([](const QString& path) {
        makeStore(path);
        // A user_version above the store's own marks a file of a newer format.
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
    // Guards that the damage wrote something, so the unchanged-bytes check at the end means
    // something.
    QVERIFY(!before.isEmpty());

    // The program sees empty results and its saves do nothing.
    const rRegistry registry;
    std::string path = "SOFTWARE\\Quillon Inc.\\Velomark";
    std::string name = "Value1";
    std::string data = "new";
    // A read gives "" and an enumeration gives nothing; the save and delete below return without
    // effect.
    QCOMPARE(registry.RegQueryStringValue(HKEY_CURRENT_USER, path, name), std::string());
    QCOMPARE(registry.RegQueryEnumKeyExValue(HKEY_CURRENT_USER, "SOFTWARE", ""), std::string());
    registry.RegSaveStringValue(HKEY_CURRENT_USER, path, name, data);
    registry.RegDeleteThisValue(HKEY_CURRENT_USER, path, "Value2");
    RegReopenStore();

    // The tool says what is wrong.
    const ToolResult added = runTool({"add", "HKCU\\SOFTWARE\\Quillon Inc.\\Velomark", "/v", "Value3", "/d", "x"});
    // The tool stops with exit 3 and names the path, the problem and that the file was left as it
    // is.
    QCOMPARE(added.exitCode, 3);
    QVERIFY2(added.err.contains(fixture.path().toUtf8()), added.err.constData());
    QVERIFY2(added.err.contains(message.toUtf8()), added.err.constData());
    QVERIFY2(added.err.contains("left as it is"), added.err.constData());
    QCOMPARE(runTool({"query", "HKCU\\SOFTWARE"}).exitCode, 3);

    // The file must be byte for byte the same after reads, a save, a delete and two tool runs.
    QCOMPARE(fileBytes(fixture.path()), before);
}

void tst_RegistryStore::twoProcessesWritingAtOnceLoseNothing()
{
    StoreFixture fixture;
    // Both writers also race to set up the new store file.
    QProcess first;
    QProcess second;
    // Both writers are started before either gets go, so creating the store file is part of the
    // race.
    first.start(QStringLiteral(HIVELINK_WRITER), {"batch", "A", "500"});
    second.start(QStringLiteral(HIVELINK_WRITER), {"batch", "B", "500"});
    QVERIFY(first.waitForStarted());
    QVERIFY(second.waitForStarted());
    first.write("go\n");
    second.write("go\n");
    // Written now, not when each writer is waited for.
    QVERIFY(first.waitForBytesWritten(30000));
    QVERIFY(second.waitForBytesWritten(30000));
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
    // 1000 values, each one whole, so neither process lost or tore a write of the other.
    QCOMPARE(tree.values.size(), std::size_t(1000));
    QCOMPARE(countWholeValues(tree, "A"), 500);
    QCOMPARE(countWholeValues(tree, "B"), 500);
}

void tst_RegistryStore::manyProcessesSettingUpANewStoreLoseNothing()
{
    StoreFixture fixture;
    constexpr int kWriters = 16;
    constexpr int kStores = 100;
    // 16 writers, 100 stores and 10 writes each give 16000 writes to check.
    constexpr int kWrites = 10; // per writer and store: 1,000 per writer
    // Every writer goes through the same new stores one after the other, at
    // its own pace, and writes 10 values to each: the writers' first writes
    // meet a store at any stage of its set-up. They wait at the start line
    // until all are loaded.
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < kWriters; ++i) {
        auto& writer = writers.emplace_back(std::make_unique<QProcess>());
        // To a file: a writer blocked on a full pipe would hold up the others.
        writer->setStandardErrorFile(QStringLiteral("%1/W%2.err").arg(fixture.folder()).arg(i));
        writer->start(QStringLiteral(HIVELINK_WRITER),
                      {"first", fixture.folder(), QString::number(kStores), QString::number(kWrites),
                       QStringLiteral("W%1").arg(i)});
    }
    for (auto& writer : writers)
        QVERIFY(writer->waitForStarted());
    for (auto& writer : writers) {
        writer->write("go\n");
        QVERIFY(writer->waitForBytesWritten(30000)); // now, not when it is waited for
        writer->closeWriteChannel();
    }
    for (int i = 0; i < kWriters; ++i) {
        QVERIFY(writers[i]->waitForFinished(60000));
        QCOMPARE(writers[i]->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writers[i]->exitCode(), 0);
        const QByteArray complaint = fileBytes(QStringLiteral("%1/W%2.err").arg(fixture.folder()).arg(i));
        QVERIFY2(complaint.isEmpty(), complaint.left(500).constData());
    }

    // lost counts every missing name. firstLost is set only on the first miss, when lost++ still
    // yields 0.
    int lost = 0;
    QString firstLost;
    for (int n = 0; n < kStores; ++n) {
        const QString path = QStringLiteral("%1/%2.db").arg(fixture.folder()).arg(n);
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
        RegistryStore store(path.toStdString());
        KeyId key = 0;
        KeySnapshot tree;
        // If no writer created the key in a store, the tree stays empty and all 160 of its names
        // count as lost.
        if (store.findKey(RegistryStore::rootKey(HKEY_CURRENT_USER), testing::kParallelKey, key) == ERROR_SUCCESS)
            QCOMPARE(store.snapshot(key, false, tree), ERROR_SUCCESS);
        QSet<QString> names;
        for (const auto& value : tree.values) {
            // Each value's data equals its own name, so W3_7 must hold "W3_7"; a torn or misplaced
            // value fails here.
            QCOMPARE(std::string(value.data.begin(), value.data.end()), value.name);
            names.insert(QString::fromStdString(value.name));
        }
        for (int i = 0; i < kWriters; ++i) {
            for (int w = 0; w < kWrites; ++w) {
                const QString name = QStringLiteral("W%1_%2").arg(i).arg(w);
                if (!names.contains(name) && lost++ == 0)
                    firstLost = QStringLiteral("%1 in store %2").arg(name).arg(n);
            }
        }
    }
    QVERIFY2(lost == 0,
             qPrintable(QStringLiteral("%1 of %2 writes lost, the first %3")
                            .arg(lost)
                            .arg(kWriters * kStores * kWrites)
                            .arg(firstLost)));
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
        // Each line is the number of a finished save. The inner loop drains every line already
        // there, so written can pass 150 and lastLine is the newest report.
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
        // A last line of 149 means saves 0 to 149 are finished, so reported becomes 150.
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
            // Every K<n> holds exactly the chain Deep\Er, so no key path is half made.
            QCOMPARE(subkey.subkeys.size(), std::size_t(1));
            QCOMPARE(subkey.subkeys[0].name, std::string("Deep"));
            QCOMPARE(subkey.subkeys[0].subkeys.size(), std::size_t(1));
            const auto& leaf = subkey.subkeys[0].subkeys[0];
            QCOMPARE(leaf.name, std::string("Er"));
            QVERIFY(leaf.values.size() <= 1);
            // An Er without Data is tolerated here; the loop below still demands Data for every
            // reported save.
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
        // The counter text starts with C and its number, so "C149:..." gives 149, with stoul
        // stopping at the colon.
        const auto number = static_cast<unsigned>(std::stoul(counter.substr(1)));
        // The counter may lag by one, so with reported 150 it must read at least 149.
        QVERIFY(number + 1 >= reported);
        QCOMPARE(counter, pattern("C", number));
    }
}

void tst_RegistryStore::damagedStoreIsNeitherReadNorWritten_data()
{
    QTest::addColumn<bool>("whileRunning");

    // Found by the check when the store is opened.
    QTest::newRow("damaged before the process starts") << false;
    // Found by the first read that meets the damaged page.
    QTest::newRow("damaged while the process runs") << true;
}

void tst_RegistryStore::damagedStoreIsNeitherReadNorWritten()
{
    QFETCH(bool, whileRunning);
    StoreFixture fixture;
    makeDamageableStore(fixture.path());
    // The trailing tab separates the key path from the value name in session commands.
    const QByteArray a = "SOFTWARE\\Damaged\\A\t";
    const QByteArray b = "SOFTWARE\\Damaged\\B\t";

    QProcess session;
    QByteArray spoiled;
    if (!whileRunning)
        spoiled = damageLeafOfA(fixture.path());
    session.start(QStringLiteral(HIVELINK_WRITER), {"session"});
    QVERIFY(session.waitForStarted());
    if (whileRunning) {
        // Reading Old first makes the session open the store while it is still sound.
        QCOMPARE(ask(session, "get\t" + b + "Old"), QByteArray("=intact"));
        spoiled = damageLeafOfA(fixture.path());
        // A change by another program makes the session read the file anew.
        runSql(fixture.path(), "UPDATE keys SET written = written + 1 WHERE id = 1");
    }
    QVERIFY(!spoiled.isEmpty());
    // Keeps the spoiled bytes and the -wal size (0 if absent) to prove later that nothing was
    // written.
    const QByteArray damaged = fileBytes(fixture.path());
    const qint64 journal = fileSize(fixture.path() + "-wal");

    // Replies to get start with "=", and a bare "=" is an empty result.
    QCOMPARE(ask(session, "get\t" + a + spoiled), QByteArray("="));
    // The sets still answer "done", both in the damaged key's sibling and in a key not yet
    // created, but nothing reaches the file.
    QCOMPARE(ask(session, "set\t" + b + "New\tchanged"), QByteArray("done"));
    QCOMPARE(ask(session, "set\tSOFTWARE\\Elsewhere\tNew\tchanged"), QByteArray("done"));
    // Values on intact pages are not trusted either.
    QCOMPARE(ask(session, "get\t" + b + "Old"), QByteArray("="));
    QCOMPARE(ask(session, "get\t" + b + "New"), QByteArray("="));
    QCOMPARE(ask(session, "get\t" + a + "Value10"), QByteArray("="));
    session.closeWriteChannel();
    QVERIFY(session.waitForFinished(30000));
    QCOMPARE(session.exitCode(), 0);

    // Told once, and nothing written: neither the file nor its journal changed.
    const QByteArray complaint = session.readAllStandardError();
    // The damage is reported exactly once, although several reads and writes meet it.
    QCOMPARE(complaint.count("is damaged"), 1);
    QVERIFY2(complaint.contains(fixture.path().toUtf8()), complaint.constData());
    QCOMPARE(fileBytes(fixture.path()), damaged);
    QCOMPARE(fileSize(fixture.path() + "-wal"), journal);
}

void tst_RegistryStore::readOnlyStoreIsReadWithoutSideFiles_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");

    // Either a read-only file or a read-only folder is enough; the third row combines both.
    QTest::newRow("read-only file") << 0444 << 0700;
    QTest::newRow("read-only folder") << 0600 << 0500;
    QTest::newRow("both read-only") << 0444 << 0500;
}

void tst_RegistryStore::readOnlyStoreIsReadWithoutSideFiles()
{
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    StoreFixture fixture;
    const QString folder = fixture.folder() + "/store";
    const QString path = folder + "/registry.db";
    makeStore(path);
    // makeStore closes its store, leaving no side files, so any found later were made by the tool.
    QVERIFY(!QFileInfo::exists(path + "-wal") && !QFileInfo::exists(path + "-shm"));
    if (asRoot())
        QCOMPARE(::chmod(fixture.folder().toUtf8().constData(), 0755), 0); // let nobody in
    fixture.use(path);
    setOwnerAndMode(path, fileMode);
    setOwnerAndMode(folder, folderMode);

    const QString key = QStringLiteral("HKCU\\SOFTWARE\\Quillon Inc.\\Velomark");
    const ToolResult query = runToolAsUser({"query", key, "/v", "Value7"});
    QCOMPARE(query.exitCode, 0);
    QVERIFY2(query.out.contains(QByteArray::fromStdString(pattern("V", 7))), query.out.constData());
    QVERIFY2(query.err.isEmpty(), query.err.constData());
    // A query of a read-only store must not create the journal or shared-memory file beside it.
    QVERIFY(!QFileInfo::exists(path + "-wal"));
    QVERIFY(!QFileInfo::exists(path + "-shm"));

    const ToolResult refused = runToolAsUser({"add", key, "/v", "Value7", "/d", "changed"});
    QCOMPARE(refused.exitCode, 3);
    // The refused write gives exit 3 and says "read-only" instead of doing nothing silently.
    QVERIFY2(refused.err.contains("read-only"), refused.err.constData());

    // Made writable again, the store takes changes.
    setOwnerAndMode(folder, 0700);
    setOwnerAndMode(path, 0600);
    // /f lets the existing Value7 be replaced.
    QCOMPARE(runToolAsUser({"add", key, "/v", "Value7", "/d", "changed", "/f"}).exitCode, 0);
    const ToolResult changed = runToolAsUser({"query", key, "/v", "Value7"});
    QCOMPARE(changed.exitCode, 0);
    QVERIFY2(changed.out.contains("changed"), changed.out.constData());
}

QTEST_GUILESS_MAIN(tst_RegistryStore)
#include "tst_RegistryStore.moc"
