#pragma once

#include <cstdint>

namespace velomark {

// The high-resolution clocks of precise mode: a monotonic wall clock, which
// neither jumps with the date nor stops, and the calling thread's processor
// time. Tests put a fake in place of the system's so that no test waits.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;

    // Nanoseconds on the monotonic clock from an arbitrary origin.
    virtual std::int64_t nanoseconds() = 0;
    // Nanoseconds of processor time the calling thread has used.
    virtual std::int64_t threadCpuNanoseconds() = 0;
};

// The monotonic clock in force (the system's unless replaced).
MonotonicClock& monotonicClock();
// Installs a clock; nullptr puts the system's back. Not owned.
void setMonotonicClock(MonotonicClock* replacement);

} // namespace velomark
