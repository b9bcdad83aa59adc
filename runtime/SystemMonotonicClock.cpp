/*
 * Reads a POSIX clock by id and joins seconds and nanoseconds into one nanosecond count. The
 * monotonic clock's origin is arbitrary, so only differences between readings are meaningful.
 */
#include "runtime/SystemMonotonicClock.h"

#include <time.h>

namespace velomark {

namespace {
std::int64_t read(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
} // namespace

std::int64_t SystemMonotonicClock::nanoseconds()
{
    return read(CLOCK_MONOTONIC);
}

std::int64_t SystemMonotonicClock::threadCpuNanoseconds()
{
    return read(CLOCK_THREAD_CPUTIME_ID);
}

} // namespace velomark
