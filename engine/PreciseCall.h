#pragma once

#include "stats/RepeatPolicy.h"
#include "stats/Statistics.h"
#include "suites/PreciseRepeat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velomark {

// Everything precise mode measured for one test call: every repeat, and the
// statistics of the repeats' rates per second of wall time.
struct PreciseCall {
    std::string key;
    int callIndex = 0;
    // False when nothing could be measured: the classic call would report 0
    // without running (a missing or unusable data file), or the run was
    // stopped before the first repeat.
    bool measured = false;
    // Stop ended the call (its last repeat is cut short, later ones never ran).
    bool stopped = false;
    std::vector<PreciseRepeat> repeats;
    // Of the repeats that did at least one unit, cut short or not.
    Statistics wallRates{std::span<const double>{}};
    // Why the repeat policy let the call end; none when it was not asked
    // (nothing measured, or stopped).
    std::optional<RepeatPolicy::Reason> endReason;

    // Over all repeats.
    std::uint64_t units() const;
    double wallSeconds() const;
    double cpuSeconds() const;
    // Units per second of wall time and of processor time, and processor
    // time / wall time, over all repeats; 0 when no time passed.
    double wallRate() const;
    double cpuRate() const;
    double cpuShare() const;

    // The number the "RESULT" cell shows in precise mode: the median of the
    // repeats' wall-time rates, units per second rounded to a whole number
    // (0 when nothing was measured). A rate above 2147483647 per second
    // shows as 2147483647; the exact rate is in wallRates.
    std::int32_t cellCount() const;
};

} // namespace velomark
