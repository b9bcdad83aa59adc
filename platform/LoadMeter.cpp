/*
 * Turns successive proc/stat counter readings into a whole-percent load. It keeps the last
 * accepted reading and the last result between calls.
 */
#include "platform/LoadMeter.h"

#include <cmath>

namespace velomark {

std::int32_t LoadMeter::next(const std::optional<CpuTimes>& now)
{
    if (!now)
        return load_;
    // Counters that went back only reset the baseline, so the next reading measures from them.
    if (now->total < previous_.total || now->busy < previous_.busy) {
        previous_ = *now;
        return load_;
    }
    const std::uint64_t total = now->total - previous_.total;
    const std::uint64_t busy = now->busy - previous_.busy;
    if (total == 0)
        return load_;
    previous_ = *now;
    const double percent = 100.0 * static_cast<double>(busy) / static_cast<double>(total);
    // For example, busy rising 30 of 120 ticks gives 25.0, which rounds to 25; fmin keeps the
    // result at most 100.
    load_ = static_cast<std::int32_t>(std::lround(std::fmin(percent, 100.0)));
    return load_;
}

void LoadMeter::restart(const std::optional<CpuTimes>& now)
{
    previous_ = now.value_or(CpuTimes{});
    load_ = 0;
}

} // namespace velomark
