// The single-instance lock: held against a second holder in this process or
// another one, free again after release or after its holder died.

#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

using namespace velomark;
using Result = SingleInstance::Result;

namespace {

int exitCodeOf(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What acquire() gives in another process: 0 Acquired, 1 AlreadyRunning,
// 2 Unavailable.
int acquireInOtherProcess(const std::string& path)
{
    const pid_t child = fork();
    if (child == 0) {
        SingleInstance lock(path);
        _exit(static_cast<int>(lock.acquire()));
    }
    return child < 0 ? -1 : exitCodeOf(child);
}

} // namespace

class tst_SingleInstance : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::string lockPath() const { return dir_.filePath("velomark.lock").toStdString(); }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void cleanup() { QFile::remove(dir_.filePath("velomark.lock")); }

    void lockPathRule_data()
    {
        QTest::addColumn<QString>("runtimeDirectory");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("path");
        const QString runtime = QDir::tempPath();
        QTest::newRow("runtime folder") << runtime << true << runtime + "/velomark.lock";
        QTest::newRow("unset") << QString() << false << "/tmp/velomark-1000.lock";
        QTest::newRow("empty") << "" << true << "/tmp/velomark-1000.lock";
        QTest::newRow("relative") << "run/user" << true << "/tmp/velomark-1000.lock";
        QTest::newRow("missing folder") << "/nonexistent/run" << true << "/tmp/velomark-1000.lock";
    }
    void lockPathRule()
    {
        QFETCH(QString, runtimeDirectory);
        QFETCH(bool, set);
        QFETCH(QString, path);
        const QByteArray bytes = runtimeDirectory.toUtf8();
        QCOMPARE(QString::fromStdString(SingleInstance::lockPathFor(set ? bytes.constData() : nullptr, 1000)), path);
    }

    void secondHolderInThisProcessIsRefused()
    {
        SingleInstance first(lockPath());
        SingleInstance second(lockPath());
        QCOMPARE(first.acquire(), Result::Acquired);
        QCOMPARE(first.acquire(), Result::Acquired);
        QCOMPARE(second.acquire(), Result::AlreadyRunning);
        QVERIFY(!second.held());
        first.release();
        QCOMPARE(second.acquire(), Result::Acquired);
    }

    void otherProcessIsRefusedWhileHeld()
    {
        {
            SingleInstance lock(lockPath());
            QCOMPARE(lock.acquire(), Result::Acquired);
            QCOMPARE(acquireInOtherProcess(lockPath()), static_cast<int>(Result::AlreadyRunning));
        } // released by the destructor
        QCOMPARE(acquireInOtherProcess(lockPath()), static_cast<int>(Result::Acquired));
    }

    void holderThatDiedLeavesNoStaleLock()
    {
        int ready[2];
        int never[2];
        QCOMPARE(pipe(ready), 0);
        QCOMPARE(pipe(never), 0);
        const pid_t child = fork();
        if (child == 0) {
            SingleInstance lock(lockPath());
            const char code = static_cast<char>(lock.acquire());
            if (write(ready[1], &code, 1) != 1)
                _exit(3);
            char dummy;
            (void)read(never[0], &dummy, 1); // holds the lock until killed
            _exit(0);
        }
        QVERIFY(child > 0);
        char code = -1;
        QCOMPARE(read(ready[0], &code, 1), ssize_t(1));
        QCOMPARE(static_cast<int>(code), static_cast<int>(Result::Acquired));

        SingleInstance lock(lockPath());
        QCOMPARE(lock.acquire(), Result::AlreadyRunning);
        QCOMPARE(kill(child, SIGKILL), 0);
        QCOMPARE(exitCodeOf(child), 128 + SIGKILL);
        QCOMPARE(lock.acquire(), Result::Acquired);
        for (int fd : {ready[0], ready[1], never[0], never[1]})
            close(fd);
    }

    void programsStartedLaterDoNotInheritTheLock()
    {
        SingleInstance lock(lockPath());
        QCOMPARE(lock.acquire(), Result::Acquired);
        int found = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (std::filesystem::read_symlink(entry.path(), ec).string() != lockPath())
                continue;
            const int fd = std::stoi(entry.path().filename().string());
            QVERIFY(fcntl(fd, F_GETFD) & FD_CLOEXEC);
            ++found;
        }
        QCOMPARE(found, 1);
        lock.release();
        QVERIFY(!lock.held());
    }

    void unusableLockFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder missing") << "missing";
        QTest::newRow("planted link") << "link";
        QTest::newRow("a folder in its place") << "folder";
    }
    void unusableLockFile()
    {
        QFETCH(QString, kind);
        std::string path = dir_.filePath("unusable.lock").toStdString();
        std::filesystem::remove_all(path);
        const std::string target = dir_.filePath("target").toStdString();
        if (kind == "missing")
            path = dir_.filePath("nonexistent/velomark.lock").toStdString();
        else if (kind == "link") {
            QFile(QString::fromStdString(target)).open(QIODevice::WriteOnly);
            std::filesystem::create_symlink(target, path);
        } else {
            std::filesystem::create_directory(path);
        }
        SingleInstance lock(path);
        QCOMPARE(lock.acquire(), Result::Unavailable);
        QVERIFY(!lock.held());
        std::filesystem::remove_all(path);
    }
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
