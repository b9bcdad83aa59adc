// The single-instance lock: held against a second holder in this process or
// another one, free again after release or after its holder died.

#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

using namespace velomark;
using Result = SingleInstance::Result;

namespace {

// Returns the child's exit status, or 128 plus the signal number when a signal ended it, so a
// SIGKILL reads as 137; it returns -1 when waitpid fails.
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
        // _exit skips destructors and exit handlers, so the child ends without running the test
        // framework's cleanup, but the lock is also never released by a destructor, only by the
        // process ending.
        _exit(static_cast<int>(lock.acquire()));
    }
    // A failed fork gives -1, which matches none of the results.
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
    // Runs after every test function and data row, so each one starts with an empty folder; links
    // and special files are removed too.
    void cleanup()
    {
        for (const QString& name : QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            std::filesystem::remove_all(dir_.filePath(name).toStdString());
    }

    // Each row gives the runtime folder value, whether it is set at all, whether it belongs to
    // this user, and the expected lock path; every rejected case falls back to a per-user path
    // under /tmp.
    void lockPathRule_data()
    {
        QTest::addColumn<QString>("runtimeDirectory");
        QTest::addColumn<bool>("set");
        QTest::addColumn<bool>("ownedByUser");
        QTest::addColumn<QString>("path");
        const QString runtime = dir_.filePath("runtime");
        // %1 is filled in with the user number passed to lockPathFor.
        const QString fallback = "/tmp/velomark-%1/velomark.lock";
        QTest::newRow("runtime folder") << runtime << true << true << runtime + "/velomark.lock";
        QTest::newRow("unset") << QString() << false << true << fallback;
        QTest::newRow("empty") << "" << true << true << fallback;
        QTest::newRow("relative") << "run/user" << true << true << fallback;
        QTest::newRow("missing folder") << "/nonexistent/run" << true << true << fallback;
        // The runtime folder itself is fine, but the user number passed is one above the real
        // owner's, so the owners do not match.
        QTest::newRow("another user's") << runtime << true << false << fallback;
        // lockPathRule makes "shared" with mode 01777, writable by everyone.
        QTest::newRow("others may write") << dir_.filePath("shared") << true << true << fallback;
        // The link points to the good runtime folder and is still refused, so a link is not
        // followed to its target.
        QTest::newRow("a link to a folder") << dir_.filePath("link") << true << true << fallback;
    }
    void lockPathRule()
    {
        QFETCH(QString, runtimeDirectory);
        QFETCH(bool, set);
        QFETCH(bool, ownedByUser);
        QFETCH(QString, path);
        // Made anew for each row, since cleanup removes everything between rows.
        QVERIFY(QDir(dir_.path()).mkdir("runtime"));
        QVERIFY(QDir(dir_.path()).mkdir("shared"));
        QVERIFY(::chmod(dir_.filePath("shared").toLocal8Bit().constData(), 01777) == 0);
        std::filesystem::create_directory_symlink(dir_.filePath("runtime").toStdString(),
                                                  dir_.filePath("link").toStdString());
        const auto user = static_cast<unsigned long>(geteuid()) + (ownedByUser ? 0 : 1);
        const QByteArray bytes = runtimeDirectory.toUtf8();
        // An unset variable is passed as nullptr and an empty one as an empty string; both must
        // fall back to the same path.
        QCOMPARE(QString::fromStdString(SingleInstance::lockPathFor(set ? bytes.constData() : nullptr, user)),
                 path.contains("%1") ? path.arg(user) : path);
    }

    void secondHolderInThisProcessIsRefused()
    {
        SingleInstance first(lockPath());
        SingleInstance second(lockPath());
        // Acquiring again on the same holder stays Acquired.
        QCOMPARE(first.acquire(), Result::Acquired);
        QCOMPARE(first.acquire(), Result::Acquired);
        // A second holder is refused even within the same process.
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
        // After the destructor has released the lock, a new process gets it.
        QCOMPARE(acquireInOtherProcess(lockPath()), static_cast<int>(Result::Acquired));
    }

    void holderThatDiedLeavesNoStaleLock()
    {
        // ready carries the child's acquire result to the parent; never is never written to, so
        // the child's read on it blocks and it keeps the lock until the parent kills it.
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
        // SIGKILL runs no destructor, so the lock can only have been freed because the holder's
        // process ended; the next acquire proves there is no stale lock.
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
        // Each entry of /proc/self/fd is a link to an open file; exactly one must lead to the lock
        // file, and it must be marked close-on-exec.
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            // Errors are kept in ec, so a descriptor that cannot be read gives an empty path and
            // is skipped.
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
        QTest::newRow("folder above missing") << "missing";
        QTest::newRow("planted link") << "link";
        QTest::newRow("a folder in its place") << "folder";
    }
    void unusableLockFile()
    {
        QFETCH(QString, kind);
        // Three unusable paths: one whose parent folders do not exist, a link planted where the
        // lock file should be (pointing to an existing file), and a folder standing in its place.
        std::string path = dir_.filePath("unusable.lock").toStdString();
        std::filesystem::remove_all(path);
        const std::string target = dir_.filePath("target").toStdString();
        if (kind == "missing")
            path = dir_.filePath("nonexistent/deeper/velomark.lock").toStdString();
        else if (kind == "link") {
            QFile(QString::fromStdString(target)).open(QIODevice::WriteOnly);
            std::filesystem::create_symlink(target, path);
        } else {
            std::filesystem::create_directory(path);
        }
        SingleInstance lock(path);
        QCOMPARE(lock.acquire(), Result::Unavailable);
        QVERIFY(!lock.held());
        // The problem names the file, or the folder where that is at fault.
        const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
        // The problem text must start with "cannot " and name the folder that holds the path.
        QVERIFY2(QString::fromStdString(lock.problem()).startsWith("cannot ")
                     && QString::fromStdString(lock.problem()).contains(folder),
                 lock.problem().c_str());
        std::filesystem::remove_all(path);
    }

    // The program starts unless another instance runs; starting without the
    // check is said, never silent.
    void startUpRule_data()
    {
        // A free lock starts silently, a held one refuses silently, and an unsafe folder starts
        // anyway with the notice given in the row.
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("notice");
        QTest::newRow("alone") << "free" << true << "";
        QTest::newRow("another instance runs") << "held" << false << "";
        QTest::newRow("folder others may write")
            << "shared" << true
            << "velomark: cannot tell whether velomark is already running (others may write to %1); starting anyway\n";
    }
    void startUpRule()
    {
        QFETCH(QString, state);
        QFETCH(bool, starts);
        QFETCH(QString, notice);
        const QString folder = dir_.filePath("velomark-user");
        const std::string path = (folder + "/velomark.lock").toStdString();
        // For "held" this other holder in the same process takes the lock first.
        SingleInstance other(path);
        if (state == "held")
            QCOMPARE(other.acquire(), Result::Acquired);
        if (state == "shared") {
            QVERIFY(QDir(dir_.path()).mkdir("velomark-user"));
            // For "shared" the lock's folder is made writable by everyone before the instance
            // tries it.
            QVERIFY(::chmod(folder.toLocal8Bit().constData(), 01777) == 0);
        }
        SingleInstance instance(path);
        std::ostringstream notices;
        QCOMPARE(instance.mayStart(notices), starts);
        QCOMPARE(QString::fromStdString(notices.str()), notice.contains("%1") ? notice.arg(folder) : notice);
        // The instance holds the lock only when it started with the check; when it starts
        // unchecked it holds nothing.
        QCOMPARE(instance.held(), state == "free");
    }

    // Without a runtime folder the lock lies in a folder of the user's own,
    // made when missing, that no one else may write.
    void missingFolderIsMadeForTheUserAlone()
    {
        const QString folder = dir_.filePath("velomark-user");
        const std::string path = (folder + "/velomark.lock").toStdString();
        // With umask 002 a folder made with wide permissions would come out group-writable; the
        // check for exactly 0700 below shows the folder is not left to the umask. The umask is
        // restored before any check can return early.
        const mode_t saved = ::umask(002);
        SingleInstance lock(path);
        const Result result = lock.acquire();
        ::umask(saved);
        QCOMPARE(result, Result::Acquired);
        QVERIFY(lock.problem().empty());
        struct stat info { };
        // lstat, so a link standing in the folder's place would be seen as a link and not as its
        // target.
        QVERIFY(::lstat(folder.toLocal8Bit().constData(), &info) == 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        QCOMPARE(info.st_uid, geteuid());
        // The lock inside the newly made folder refuses a second process.
        QCOMPARE(acquireInOtherProcess(path), static_cast<int>(Result::AlreadyRunning));
    }

    // A folder someone else controls could hold a planted lock file; such a
    // folder is refused, and the refusal says which folder and why, so that
    // the program can tell the user it starts unchecked.
    void folderOthersControlIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("link to the user's folder") << "link"
                                                   << "%1 is a link, not a folder";
        QTest::newRow("others may write") << "shared"
                                          << "others may write to %1";
        QTest::newRow("group may write") << "group"
                                         << "others may write to %1";
        QTest::newRow("a file in its place") << "file"
                                             << "%1 is not a folder";
        QTest::newRow("another user's folder") << "foreign"
                                               << "%1 belongs to another user";
    }
    // Each row puts something unsafe where the lock's folder should be; acquire must refuse with
    // the exact problem text, nothing may be written through a link into "own", and nothing may be
    // created inside a folder that is refused.
    void folderOthersControlIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        const QString folder = dir_.filePath("velomark-user");
        const QString own = dir_.filePath("own");
        QVERIFY(QDir(dir_.path()).mkdir("own"));
        if (kind == "link") {
            std::filesystem::create_directory_symlink(own.toStdString(), folder.toStdString());
        } else if (kind == "file") {
            QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir(dir_.path()).mkdir("velomark-user"));
            const QByteArray local = folder.toLocal8Bit();
            if (kind == "shared")
                QVERIFY(::chmod(local.constData(), 01777) == 0);
            else if (kind == "group")
                QVERIFY(::chmod(local.constData(), 0770) == 0);
            else if (geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            else
                QVERIFY(::chown(local.constData(), 65534, 65534) == 0);
        }
        const std::string path = (folder + "/velomark.lock").toStdString();
        SingleInstance lock(path);
        QCOMPARE(lock.acquire(), Result::Unavailable);
        QVERIFY(!lock.held());
        QCOMPARE(QString::fromStdString(lock.problem()), problem.arg(folder));
        // A fresh process is refused the same way, so the refusal depends on the folder alone, not
        // on this holder's state.
        QCOMPARE(acquireInOtherProcess(path), static_cast<int>(Result::Unavailable));
        QVERIFY(QDir(own).isEmpty());
        if (kind != "file" && kind != "link")
            QVERIFY(QDir(folder).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
