/*
 * Implements the monotonic clock interface by reading the two POSIX clocks named on the class.
 */
#pragma once

#include "runtime/MonotonicClock.h"

namespace velomark {

// CLOCK_MONOTONIC and CLOCK_THREAD_CPUTIME_ID.
class SystemMonotonicClock final : public MonotonicClock {
public:
    std::int64_t nanoseconds() override;
    std::int64_t threadCpuNanoseconds() override;
};

} // namespace velomark
