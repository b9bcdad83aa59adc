/*
 * Reads the real-time clock and converts it to local seconds since 1899-12-30. It adds the zone
 * offset in force at that instant, which localtime_r reports, and the gap between the two epochs.
 */
#include "runtime/SystemClock.h"

#include <time.h>

namespace velomark {

namespace {
// Seconds from 1899-12-30 to 1970-01-01.
constexpr std::int64_t kUnixEpochOffset = 25569LL * 86400LL;
} // namespace

std::int64_t SystemClock::localSecondsOf(std::time_t utcSeconds)
{
    thread_local std::time_t cachedUtc = -1;
    thread_local std::int64_t cachedLocal = 0;
    // localtime_r runs only when the UTC second differs from this thread's last one. The initial
    // -1 makes the first call convert.
    if (utcSeconds != cachedUtc) {
        std::tm local{};
        localtime_r(&utcSeconds, &local);
        cachedUtc = utcSeconds;
        cachedLocal = static_cast<std::int64_t>(utcSeconds) + local.tm_gmtoff + kUnixEpochOffset;
    }
    return cachedLocal;
}

std::int64_t SystemClock::nowSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return localSecondsOf(ts.tv_sec);
}

double SystemClock::timer()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const std::int64_t local = localSecondsOf(ts.tv_sec);
    // The local seconds modulo 86400 give the seconds since local midnight, and the nanoseconds
    // are added as the fraction.
    return static_cast<double>(local % 86400) + static_cast<double>(ts.tv_nsec) / 1e9;
}

} // namespace velomark
