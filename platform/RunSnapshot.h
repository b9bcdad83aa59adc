#pragma once

#include "platform/ProcStat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

// The counters the run-condition checks compare between two moments, read
// below a root folder ("/" on a real system). What a file does not give
// stays empty: the checks then know nothing, and warn about nothing.
class RunSnapshot {
public:
    // proc/stat's line for all processors, in clock ticks since boot.
    std::optional<CpuTimes> machine;
    // How many processors proc/stat lists (the online ones).
    int processorCount = 0;
    // This process's processor time (utime + stime of proc/self/stat), in
    // the same clock ticks.
    std::optional<std::uint64_t> ownTicks;
    // Seconds since boot (proc/uptime).
    std::optional<double> uptime;
    // By processor number, from sys/devices/system/cpu/cpu<n>/: the thermal
    // throttle counters and the current clock rate in kHz.
    std::map<int, std::uint64_t> coreThrottles;
    std::map<int, std::uint64_t> packageThrottles;
    std::map<int, std::uint64_t> frequencies;

    static RunSnapshot take(const std::string& root);

    // utime + stime of a proc/<pid>/stat text; nothing when it is not one.
    static std::optional<std::uint64_t> parseOwnTicks(std::string_view text);
    // The first number of a proc/uptime or proc/loadavg text; nothing when
    // it is not a finite number of at least 0.
    static std::optional<double> parseLeadingDecimal(std::string_view text);
    // The numbers n of the folders cpu<n> in sys/devices/system/cpu, ascending.
    static std::vector<int> processorNumbers(const std::string& root);
};

} // namespace velomark
