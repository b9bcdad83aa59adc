#pragma once

#include "platform/PriorityControl.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velomark {

// Priorities as nice levels. The class gives every thread of the process a
// base level; the thread priority moves the calling thread from that base,
// except "Time Critical" and "Idle", which put it at the top and the bottom
// whatever the class. Levels stay within -20 (highest) to 19.
//
//   class         nice     thread          from the base
//   Real-Time     -20      Time Critical   -20 (fixed)
//   High          -15      Highest          -4
//   Above Normal   -5      Above Normal     -2
//   Normal          0      Normal            0
//   Below Normal    5      Below Normal     +2
//   Idle           15      Lowest           +4
//                          Idle             19 (fixed)
//
// Without privilege Linux lets a process only lower its priority, so raising
// it again is refused: the operation then returns 0 and leaves every level
// as it was.
class LinuxPriorityControl final : public PriorityControl {
public:
    // The operating-system calls, replaceable so that tests can refuse a change.
    class Syscalls {
    public:
        virtual ~Syscalls() = default;
        // The kernel's id of the calling thread.
        virtual long currentThread() = 0;
        // Every thread of the process, the calling one included.
        virtual std::vector<long> processThreads() = 0;
        // True when the thread's nice level is now the given one.
        virtual bool setNice(long thread, int nice) = 0;
    };

    LinuxPriorityControl();
    explicit LinuxPriorityControl(Syscalls& calls);

    std::int32_t ChangeClassPriority(std::int32_t lngPriorityClass) override;
    std::int32_t ChangeThreadPriority(std::int32_t lngThreadPriority) override;

    // The base nice level of a priority class; nothing for an unknown value.
    static std::optional<int> classNice(std::int32_t priorityClass);
    // The calling thread's nice level for a thread priority within a class
    // base; nothing for an unknown value.
    static std::optional<int> threadNice(std::int32_t threadPriority, int classBase);

private:
    Syscalls& calls_;
    int classBase_ = 0;
    std::int32_t threadPriority_ = priority::ThreadNormal;
};

} // namespace velomark
