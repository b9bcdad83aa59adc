#pragma once

#include "runtime/DateTime.h"
#include "suites/PreciseRepeat.h"
#include "suites/ProgressGauge.h"
#include "suites/WorkUnit.h"

#include <chrono>
#include <cstdint>

namespace velomark {

// Precise mode's timed loop: one repeat of a test call. The unit of work
// runs in batches sized to last about a millisecond; the monotonic clock is
// read between batches only, and the yield, the gauge and the elapsed-time
// counters are served at most every 50 ms, so the frame costs a small share
// of the time instead of most of it. The repeat ends once its duration has
// passed, or at the end of the batch in which the run flag went False.
class PreciseLoop {
public:
    static constexpr std::int64_t kBatchNanoseconds = 1'000'000;
    static constexpr std::int64_t kServiceNanoseconds = 50'000'000;
    // A batch is at most this many times the one before, so a first batch
    // that the clock could not resolve does not make the next one huge.
    static constexpr std::uint64_t kBatchGrowth = 16;

    // Sets the gauge's maximum to the duration in whole seconds.
    PreciseLoop(ProgressGauge& gauge, const DateTime& duration);
    PreciseLoop(ProgressGauge& gauge, std::chrono::nanoseconds duration);

    // Runs the repeat; returns at once (nothing measured, stopped) when the
    // run flag is already False.
    PreciseRepeat run(WorkUnit& work);

    // The size of the next batch: what lasts kBatchNanoseconds at the last
    // batch's pace, but no more than reaches the end of the repeat, at most
    // kBatchGrowth times the last and WorkUnit::kMaxBatch, at least 1.
    static std::uint64_t nextBatch(std::uint64_t lastBatch, std::int64_t lastNanoseconds,
                                   std::int64_t remainingNanoseconds);

private:
    void serve(std::int64_t elapsed);

    ProgressGauge& gauge_;
    std::int64_t durationNanoseconds_;
    std::int64_t secondsTicked_ = 0;
};

} // namespace velomark
