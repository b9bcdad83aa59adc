/*
 * Sums a precise call's repeats into totals and rates, and picks the number its result cell shows
 * from the median of the per-repeat wall rates.
 */
#include "engine/PreciseCall.h"

#include <cmath>
#include <limits>

namespace velomark {

std::uint64_t PreciseCall::units() const
{
    std::uint64_t total = 0;
    for (const PreciseRepeat& repeat : repeats)
        total += repeat.units;
    return total;
}

double PreciseCall::wallSeconds() const
{
    double total = 0.0;
    for (const PreciseRepeat& repeat : repeats)
        total += repeat.wallSeconds();
    return total;
}

double PreciseCall::cpuSeconds() const
{
    double total = 0.0;
    for (const PreciseRepeat& repeat : repeats)
        total += repeat.cpuSeconds();
    return total;
}

double PreciseCall::wallRate() const
{
    const double seconds = wallSeconds();
    // Guards the division: a call with no wall time reports a rate of 0 rather than infinity or
    // NaN.
    return seconds > 0.0 ? static_cast<double>(units()) / seconds : 0.0;
}

double PreciseCall::cpuRate() const
{
    const double seconds = cpuSeconds();
    return seconds > 0.0 ? static_cast<double>(units()) / seconds : 0.0;
}

double PreciseCall::cpuShare() const
{
    const double seconds = wallSeconds();
    return seconds > 0.0 ? cpuSeconds() / seconds : 0.0;
}

std::int32_t PreciseCall::cellCount() const
{
    const std::optional<double> median = wallRates.median();
    if (!measured || !median)
        return 0;
    constexpr double kMost = std::numeric_limits<std::int32_t>::max();
    // Clamps before the cast so a huge median becomes 2147483647 instead of overflowing the int32
    // conversion; a median of 12.6, for example, rounds to 13.
    return static_cast<std::int32_t>(std::min(std::round(*median), kMost));
}

} // namespace velomark
