#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velomark {

// What one precise repeat of a test call measured.
struct PreciseRepeat {
    static constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

    // Units of work done.
    std::uint64_t units = 0;
    // Time from the first batch's start to the last batch's end (monotonic).
    std::int64_t wallNanoseconds = 0;
    // Processor time of the thread over the same span.
    std::int64_t cpuNanoseconds = 0;
    // Ended by Stop before its duration.
    bool stopped = false;
    // The units done when each whole second of the repeat had passed:
    // entry k is the count at k + 1 seconds.
    std::vector<std::uint64_t> perSecond;

    // Notes the units reached at each whole second that elapsed (nanoseconds
    // since the start) has passed, up to traceLength entries.
    void noteSeconds(std::int64_t elapsed, std::size_t traceLength)
    {
        while (perSecond.size() < traceLength
               && elapsed >= static_cast<std::int64_t>(perSecond.size() + 1) * kNanosecondsPerSecond)
            perSecond.push_back(units);
    }

    double wallSeconds() const { return static_cast<double>(wallNanoseconds) / 1e9; }
    double cpuSeconds() const { return static_cast<double>(cpuNanoseconds) / 1e9; }
    // Units per second of wall time, of processor time; 0 when no time passed.
    double wallRate() const { return wallNanoseconds > 0 ? static_cast<double>(units) / wallSeconds() : 0.0; }
    double cpuRate() const { return cpuNanoseconds > 0 ? static_cast<double>(units) / cpuSeconds() : 0.0; }
    // Processor time / wall time: below 1 when the thread had to wait.
    double cpuShare() const
    {
        return wallNanoseconds > 0 ? static_cast<double>(cpuNanoseconds) / static_cast<double>(wallNanoseconds) : 0.0;
    }
};

} // namespace velomark
