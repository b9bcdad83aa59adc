// The Linux priority component: which nice level each priority value gives,
// and that a change the system refuses reports 0 and changes nothing.

#include "platform/LinuxPriorityControl.h"

#include <QtTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

using namespace velomark;

namespace {

// Threads with nice levels; an unprivileged process may only lower its
// priority (raise the level), as Linux allows without privilege.
class FakeSyscalls final : public LinuxPriorityControl::Syscalls {
public:
    // When false, setNice refuses any level below a thread's current one, so only moves toward
    // lower priority succeed.
    bool privileged = true;
    // The id currentThread reports; it is also a key of nice, so the calling thread is one of the
    // threads a class change sets.
    long self = 100;
    std::map<long, int> nice = {{100, 0}, {101, 0}, {102, 0}};
    std::vector<long> listed; // threads listed besides those in nice (ended since)
    int setCalls = 0;

    long currentThread() override { return self; }
    std::vector<long> processThreads() override
    {
        std::vector<long> threads = listed;
        for (const auto& [thread, level] : nice)
            threads.push_back(thread);
        return threads;
    }
    bool setNice(long thread, int level) override
    {
        // Counted before any check, so refused and unknown-thread calls also show up in setCalls.
        ++setCalls;
        const auto it = nice.find(thread);
        // A thread missing from nice, such as one only in listed, fails without changing any
        // level.
        if (it == nice.end() || (!privileged && level < it->second))
            return false;
        it->second = level;
        return true;
    }
};

// Runs body in a child process, so that changing priorities or dropping
// privilege leaves the test process alone; its result is the exit code.
int inChildProcess(const std::function<int()>& body)
{
    // The child leaves through _exit with body's result, so it skips the test process's exit
    // handlers and cleanup.
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    // Returning -1 cannot clash with a child's exit code, which WEXITSTATUS keeps within 0 to 255.
    if (child < 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    // A child killed by a signal reports 128 plus the signal number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int ownNice()
{
    // getpriority can return -1 as a real level, so errno is cleared first to let a failure be
    // told apart by errno.
    errno = 0;
    // Passing gettid reads the nice level of the calling thread on its own.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

} // namespace

// Each test drives LinuxPriorityControl through FakeSyscalls, except the last, which uses the real
// system in a child process.
class tst_PriorityControl : public QObject {
    Q_OBJECT

private slots:
    void classValueGivesEveryThreadItsLevel_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("nice");
        QTest::newRow("Real-Time") << priority::ClassRealTime << -20;
        QTest::newRow("High") << priority::ClassHigh << -15;
        QTest::newRow("Above Normal") << priority::ClassAboveNormal << -5;
        QTest::newRow("Normal") << priority::ClassNormal << 0;
        QTest::newRow("Below Normal") << priority::ClassBelowNormal << 5;
        QTest::newRow("Idle") << priority::ClassIdle << 15;
    }
    void classValueGivesEveryThreadItsLevel()
    {
        QFETCH(int, value);
        QFETCH(int, nice);
        FakeSyscalls calls;
        // Starting every thread at 7 shows that each one is set to the class level, not left at
        // its default.
        calls.nice = {{100, 7}, {101, 7}, {102, 7}};
        LinuxPriorityControl control(calls);
        QCOMPARE(control.ChangeClassPriority(value), 1);
        for (const auto& [thread, level] : calls.nice)
            QCOMPARE(level, nice);
    }

    void threadValueMovesTheCallingThreadFromTheClass_data()
    {
        QTest::addColumn<int>("classValue");
        QTest::addColumn<int>("threadValue");
        QTest::addColumn<int>("nice");
        // The thread value is an offset from the class level: Normal is 0, so Highest gives 0 - 4
        // = -4.
        QTest::newRow("Normal/Time Critical") << priority::ClassNormal << priority::ThreadTimeCritical << -20;
        QTest::newRow("Normal/Highest") << priority::ClassNormal << priority::ThreadHighest << -4;
        QTest::newRow("Normal/Above Normal") << priority::ClassNormal << priority::ThreadAboveNormal << -2;
        QTest::newRow("Normal/Normal") << priority::ClassNormal << priority::ThreadNormal << 0;
        QTest::newRow("Normal/Below Normal") << priority::ClassNormal << priority::ThreadBelowNormal << 2;
        QTest::newRow("Normal/Lowest") << priority::ClassNormal << priority::ThreadLowest << 4;
        QTest::newRow("Normal/Idle") << priority::ClassNormal << priority::ThreadIdle << 19;
        // High is -15 and Lowest adds 4, giving -11.
        QTest::newRow("High/Lowest") << priority::ClassHigh << priority::ThreadLowest << -11;
        // Idle and Time Critical give 19 and -20 whatever the class is.
        QTest::newRow("High/Idle stays at the bottom") << priority::ClassHigh << priority::ThreadIdle << 19;
        QTest::newRow("Idle/Time Critical stays at the top")
            << priority::ClassIdle << priority::ThreadTimeCritical << -20;
        // -20 - 4 = -24 is held at the top level -20, as 15 + 4 = 19 is held at the bottom below.
        QTest::newRow("Real-Time/Highest is clamped") << priority::ClassRealTime << priority::ThreadHighest << -20;
        QTest::newRow("Idle/Lowest is clamped") << priority::ClassIdle << priority::ThreadLowest << 19;
    }
    void threadValueMovesTheCallingThreadFromTheClass()
    {
        QFETCH(int, classValue);
        QFETCH(int, threadValue);
        QFETCH(int, nice);
        FakeSyscalls calls;
        LinuxPriorityControl control(calls);
        QCOMPARE(control.ChangeClassPriority(classValue), 1);
        QCOMPARE(control.ChangeThreadPriority(threadValue), 1);
        QCOMPARE(calls.nice[calls.self], nice);
        // Only the calling thread moves.
        QCOMPARE(calls.nice[101], *LinuxPriorityControl::classNice(classValue));

        // A later class change keeps the thread's place relative to it.
        QCOMPARE(control.ChangeClassPriority(classValue), 1);
        // Reapplying the class recomputes the calling thread from its stored thread value, so its
        // level stays the same.
        QCOMPARE(calls.nice[calls.self], nice);
    }

    void unknownValuesChangeNothing_data()
    {
        QTest::addColumn<bool>("isClass");
        QTest::addColumn<int>("value");
        // 0 and 33 are not class values, and thread values are rejected as class values and the
        // reverse.
        QTest::newRow("class 0") << true << 0;
        QTest::newRow("class 33") << true << 33;
        QTest::newRow("class thread value") << true << priority::ThreadHighest;
        QTest::newRow("thread 3") << false << 3;
        QTest::newRow("thread -3") << false << -3;
        QTest::newRow("thread class value") << false << priority::ClassNormal;
    }
    void unknownValuesChangeNothing()
    {
        QFETCH(bool, isClass);
        QFETCH(int, value);
        FakeSyscalls calls;
        LinuxPriorityControl control(calls);
        QCOMPARE(isClass ? control.ChangeClassPriority(value) : control.ChangeThreadPriority(value), 0);
        // No setNice call shows the value is rejected before any thread is touched.
        QCOMPARE(calls.setCalls, 0);
    }

    void refusedClassChangeLeavesEverythingAsItWas()
    {
        FakeSyscalls calls;
        calls.privileged = false;
        LinuxPriorityControl control(calls);
        // Going from 0 to 5 lowers priority, which is allowed without privilege; going back to 0
        // is refused and returns 0.
        QCOMPARE(control.ChangeClassPriority(priority::ClassBelowNormal), 1);
        QCOMPARE(control.ChangeClassPriority(priority::ClassNormal), 0);
        for (const auto& [thread, level] : calls.nice)
            QCOMPARE(level, 5);
        // The class is still Below Normal: the thread moves from its level.
        QCOMPARE(control.ChangeThreadPriority(priority::ThreadLowest), 1);
        // The class level 5 plus Lowest's 4 gives 9.
        QCOMPARE(calls.nice[calls.self], 9);
    }

    void refusedThreadChangeLeavesThePriorityAsItWas()
    {
        FakeSyscalls calls;
        calls.privileged = false;
        LinuxPriorityControl control(calls);
        QCOMPARE(control.ChangeThreadPriority(priority::ThreadLowest), 1);
        // Normal would move the thread from 4 back to 0, a raise that is refused.
        QCOMPARE(control.ChangeThreadPriority(priority::ThreadNormal), 0);
        QCOMPARE(calls.nice[calls.self], 4);
        // The thread is still Lowest when the class changes.
        QCOMPARE(control.ChangeClassPriority(priority::ClassBelowNormal), 1);
        // Below Normal's 5 plus Lowest's 4 gives 9, so the refused change left the stored thread
        // value at Lowest.
        QCOMPARE(calls.nice[calls.self], 9);
    }

    void threadThatEndedDoesNotFailTheClassChange()
    {
        FakeSyscalls calls;
        // Thread 99 is listed but has no nice entry, so setting it fails as for a thread that has
        // ended.
        calls.listed = {99};
        LinuxPriorityControl control(calls);
        QCOMPARE(control.ChangeClassPriority(priority::ClassIdle), 1);
        for (const auto& [thread, level] : calls.nice)
            QCOMPARE(level, 15);
    }

    void realSystemLowersAndRefusesARaiseWithoutPrivilege()
    {
        const int result = inChildProcess([] {
            LinuxPriorityControl control;
            // The test expects the process to start at the Normal class, so Below Normal gives
            // nice 2.
            if (control.ChangeThreadPriority(priority::ThreadBelowNormal) != 1 || ownNice() != 2)
                return 1;
            if (control.ChangeClassPriority(12345) != 0 || ownNice() != 2)
                return 2;
            // Give up any privilege: no nice headroom, and no root.
            const rlimit none{0, 0};
            // With a zero RLIMIT_NICE, an unprivileged thread cannot lower its nice level at all.
            if (setrlimit(RLIMIT_NICE, &none) != 0)
                return 3;
            // The group is changed before the user, because once the user is no longer root setgid
            // would be refused.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return 4;
            // Normal would move from 2 back to 0, a raise, so it is refused and the level stays 2.
            if (control.ChangeThreadPriority(priority::ThreadNormal) != 0 || ownNice() != 2)
                return 5;
            // Idle's 15 plus Below Normal's 2 gives 17, a lowering that is allowed.
            if (control.ChangeClassPriority(priority::ClassIdle) != 1 || ownNice() != 17)
                return 6;
            // Normal would give 0 + 2 = 2, a raise from 17, so it is refused.
            if (control.ChangeClassPriority(priority::ClassNormal) != 0 || ownNice() != 17)
                return 7;
            return 0;
        });
        // Exit code 4 means root could not be dropped, so the refusal checks cannot run here.
        if (result == 4)
            QSKIP("cannot drop root privilege here");
        QCOMPARE(result, 0);
    }
};

// Builds main around a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(tst_PriorityControl)
#include "tst_PriorityControl.moc"
