/*
 * Maps the window's priority classes and thread levels onto Linux nice values and applies them
 * through a Syscalls interface; the default constructor binds that interface to a shared object
 * that makes real system calls. A class sets a base nice value. A thread level is an offset from
 * that base, clamped to -20..19, with time-critical and idle fixed at the two ends.
 * ChangeClassPriority changes the calling thread before any other thread and records the base that
 * later ChangeThreadPriority calls offset from.
 */
#include "platform/LinuxPriorityControl.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>

namespace velomark {

namespace {

constexpr int kHighestNice = -20;
constexpr int kLowestNice = 19;

class SystemCalls final : public LinuxPriorityControl::Syscalls {
public:
    long currentThread() override { return static_cast<long>(gettid()); }

    std::vector<long> processThreads() override
    {
        std::vector<long> threads;
        std::error_code ec;
        // The error_code overload makes an unreadable task folder give an empty list instead of
        // throwing; entries whose names are not wholly digits are skipped.
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
            const std::string name = entry.path().filename().string();
            long id = 0;
            const auto [end, result] = std::from_chars(name.data(), name.data() + name.size(), id);
            if (result == std::errc() && end == name.data() + name.size())
                threads.push_back(id);
        }
        return threads;
    }

    bool setNice(long thread, int nice) override
    {
        // On Linux a "process" id here names one thread: the level is per thread.
        return setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) == 0;
    }
};

SystemCalls& systemCalls()
{
    // A function-local static, built on first use and shared by every default-constructed control.
    static SystemCalls calls;
    return calls;
}

} // namespace

LinuxPriorityControl::LinuxPriorityControl() : calls_(systemCalls())
{
}

LinuxPriorityControl::LinuxPriorityControl(Syscalls& calls) : calls_(calls)
{
}

std::optional<int> LinuxPriorityControl::classNice(std::int32_t priorityClass)
{
    switch (priorityClass) {
    case priority::ClassRealTime: return -20;
    case priority::ClassHigh: return -15;
    case priority::ClassAboveNormal: return -5;
    case priority::ClassNormal: return 0;
    case priority::ClassBelowNormal: return 5;
    case priority::ClassIdle: return 15;
    default: return std::nullopt;
    }
}

// For example, class High (-15) with Highest (-4) gives -19, RealTime (-20) with Highest clamps to
// -20, and Idle (15) with Lowest (4) gives 19.
std::optional<int> LinuxPriorityControl::threadNice(std::int32_t threadPriority, int classBase)
{
    int offset = 0;
    switch (threadPriority) {
    case priority::ThreadTimeCritical: return kHighestNice;
    case priority::ThreadIdle: return kLowestNice;
    case priority::ThreadHighest: offset = -4; break;
    case priority::ThreadAboveNormal: offset = -2; break;
    case priority::ThreadNormal: offset = 0; break;
    case priority::ThreadBelowNormal: offset = 2; break;
    case priority::ThreadLowest: offset = 4; break;
    default: return std::nullopt;
    }
    return std::clamp(classBase + offset, kHighestNice, kLowestNice);
}

std::int32_t LinuxPriorityControl::ChangeClassPriority(std::int32_t lngPriorityClass)
{
    const auto base = classNice(lngPriorityClass);
    if (!base)
        return 0;
    // The calling thread decides: if the system refuses its new level,
    // nothing has changed yet and nothing will.
    const long self = calls_.currentThread();
    // The calling thread gets the new base combined with its own remembered thread level.
    if (!calls_.setNice(self, *threadNice(threadPriority_, *base)))
        return 0;
    // The other threads follow as far as the system lets them; one that
    // ended meanwhile or keeps a level of its own does not undo the change.
    for (long thread : calls_.processThreads())
        if (thread != self)
            calls_.setNice(thread, *base);
    // The base is recorded only after the calling thread's change has succeeded, so a refused call
    // leaves later thread levels offset from the old base.
    classBase_ = *base;
    return 1;
}

std::int32_t LinuxPriorityControl::ChangeThreadPriority(std::int32_t lngThreadPriority)
{
    const auto nice = threadNice(lngThreadPriority, classBase_);
    // An unknown level, or a change the system refuses, returns 0 and keeps the old remembered
    // level.
    if (!nice || !calls_.setNice(calls_.currentThread(), *nice))
        return 0;
    threadPriority_ = lngThreadPriority;
    return 1;
}

} // namespace velomark
