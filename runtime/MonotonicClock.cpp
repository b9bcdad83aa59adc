/*
 * Each call returns the installed replacement if there is one, else a single system monotonic
 * clock built on first use.
 */
#include "runtime/MonotonicClock.h"

#include "runtime/SystemMonotonicClock.h"

namespace velomark {

namespace {
MonotonicClock* installedMonotonic = nullptr;
} // namespace

MonotonicClock& monotonicClock()
{
    static SystemMonotonicClock system;
    return installedMonotonic ? *installedMonotonic : system;
}

void setMonotonicClock(MonotonicClock* replacement)
{
    installedMonotonic = replacement;
}

} // namespace velomark
