#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

// Processor time counters of proc/stat, in clock ticks since boot.
struct CpuTimes {
    std::uint64_t busy = 0; // user, nice, system, irq, softirq, steal
    std::uint64_t total = 0; // busy plus idle and iowait
};

// One reading of proc/stat: the machine's line "cpu" and the processors'
// lines "cpu<n>", in the order the kernel lists them (offline processors
// are left out, so n need not count up from 0 without gaps).
class ProcStat {
public:
    struct Processor {
        int number = 0;
        CpuTimes times;
    };

    std::optional<CpuTimes> all;
    std::vector<Processor> processors;

    static ProcStat parse(std::string_view text);
    // An empty reading when the file is missing or unreadable.
    static ProcStat read(const std::string& path);
};

} // namespace velomark
