#pragma once

#include "platform/ProcStat.h"

#include <cstdint>
#include <optional>

namespace velomark {

// The load of one processor (or of the whole machine) between two readings
// of its time counters.
class LoadMeter {
public:
    // The busy share of the time since the previous reading, in whole
    // percent 0 to 100; the first reading measures from boot. Without new
    // counters, or when no time has passed or the counters went back (a
    // processor taken offline and back), the previous load stands.
    std::int32_t next(const std::optional<CpuTimes>& now);
    // Starts measuring afresh from the given counters, with a load of 0 until
    // the next reading.
    void restart(const std::optional<CpuTimes>& now);

private:
    CpuTimes previous_;
    std::int32_t load_ = 0;
};

} // namespace velomark
