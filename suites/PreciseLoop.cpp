/*
 * Runs one timed repeat of a work unit: the work runs in batches sized from the last batch's
 * measured time, and the monotonic clock is read after each batch. Between batches, at most once
 * per kServiceNanoseconds, serve() ticks the run-state seconds, updates the gauge and yields to
 * the event loop. A repeat ends once the duration has elapsed or the run state stops running, and
 * returns the units done, the wall and thread CPU times and the per-second trace. secondsTicked_
 * is shared by serve() and run() so each whole second is added to the run state once per repeat.
 */
#include "suites/PreciseLoop.h"

#include "runtime/MonotonicClock.h"
#include "runtime/RunState.h"
#include "runtime/Yield.h"

#include <algorithm>
#include <cmath>

namespace velomark {

namespace {
constexpr std::int64_t kSecond = PreciseRepeat::kNanosecondsPerSecond;
} // namespace

// Only the hours, minutes and whole seconds of the DateTime make up the duration.
PreciseLoop::PreciseLoop(ProgressGauge& gauge, const DateTime& duration)
    : PreciseLoop(gauge, std::chrono::seconds(duration.hour() * 3600 + duration.minute() * 60 + duration.second()))
{
}

PreciseLoop::PreciseLoop(ProgressGauge& gauge, std::chrono::nanoseconds duration)
    : gauge_(gauge)
    , durationNanoseconds_(std::max<std::int64_t>(0, duration.count()))
{
    // The gauge's maximum is the duration in whole seconds, truncated.
    gauge_.SetMaxValue(static_cast<double>(durationNanoseconds_ / kSecond));
}

std::uint64_t PreciseLoop::nextBatch(std::uint64_t lastBatch, std::int64_t lastNanoseconds,
                                     std::int64_t remainingNanoseconds)
{
    // A last batch of 0 is taken as 1 so the per-unit time below never divides by zero.
    const double last = static_cast<double>(std::max<std::uint64_t>(lastBatch, 1));
    // A batch grows by at most kBatchGrowth times the last one and never past WorkUnit::kMaxBatch.
    const double most = std::min(last * static_cast<double>(kBatchGrowth), static_cast<double>(WorkUnit::kMaxBatch));
    double wanted = most;
    // When the last batch measured 0 ns the per-unit time is unknown and the batch grows by the
    // full factor.
    if (lastNanoseconds > 0) {
        const double perUnit = static_cast<double>(lastNanoseconds) / last;
        const double span
            = static_cast<double>(std::min(kBatchNanoseconds, std::max<std::int64_t>(remainingNanoseconds, 0)));
        // Example: 1000 units in 2,000,000 ns is 2000 ns a unit; with 500,000 ns left and that
        // below kBatchNanoseconds, the next batch is ceil(500,000 / 2000) = 250.
        wanted = std::min(most, std::ceil(span / perUnit));
    }
    return static_cast<std::uint64_t>(std::max(wanted, 1.0));
}

// The elapsed-time counters gain every whole second that has passed, the
// gauge shows the elapsed seconds, and the event loop gets its turn.
void PreciseLoop::serve(std::int64_t elapsed)
{
    RunState& state = runState();
    const std::int64_t seconds = elapsed / kSecond;
    // Catches up every whole second passed since the last service, however many that is.
    for (; secondsTicked_ < seconds; ++secondsTicked_)
        state.addSecond();
    gauge_.SetValue(static_cast<double>(seconds));
    DoEvents();
}

PreciseRepeat PreciseLoop::run(WorkUnit& work)
{
    PreciseRepeat repeat;
    RunState& state = runState();
    // A run that is no longer running returns a stopped repeat with no work done.
    if (!state.running) {
        repeat.stopped = true;
        return repeat;
    }
    MonotonicClock& clock = monotonicClock();
    // Reset on each run, so the seconds of every repeat are counted from its own start.
    secondsTicked_ = 0;
    const std::size_t traceLength = static_cast<std::size_t>(durationNanoseconds_ / kSecond);
    repeat.perSecond.reserve(traceLength);

    const std::int64_t cpuStart = clock.threadCpuNanoseconds();
    const std::int64_t start = clock.nanoseconds();
    std::int64_t batchStart = start;
    std::int64_t lastService = start;
    std::int64_t now = start;
    std::uint64_t batch = 1;
    for (;;) {
        work.run(batch);
        repeat.units += batch;
        now = clock.nanoseconds();
        const std::int64_t batchTime = now - batchStart;
        std::int64_t elapsed = now - start;
        repeat.noteSeconds(elapsed, traceLength);
        // The end is checked before any service, so a last yield does not add to this repeat's
        // time.
        if (elapsed >= durationNanoseconds_)
            break;
        if (now - lastService >= kServiceNanoseconds) {
            serve(elapsed);
            // The clock is read again because serving takes time, and the duration may have passed
            // during it.
            now = clock.nanoseconds();
            lastService = now;
            elapsed = now - start;
            if (elapsed >= durationNanoseconds_)
                break;
        }
        // Checked after serving, since the event loop may have run in the meantime.
        if (!state.running) {
            repeat.stopped = true;
            break;
        }
        // batchTime was measured before any service, so the next batch is sized by work time
        // alone.
        batch = nextBatch(batch, batchTime, durationNanoseconds_ - elapsed);
        batchStart = now;
    }
    // The wall time is the full time to the last clock reading, including any overrun of the last
    // batch or service past the duration.
    repeat.wallNanoseconds = now - start;
    repeat.cpuNanoseconds = clock.threadCpuNanoseconds() - cpuStart;
    // The seconds of the last stretch still count toward the remaining-time panels.
    for (; secondsTicked_ < repeat.wallNanoseconds / kSecond; ++secondsTicked_)
        state.addSecond();
    return repeat;
}

} // namespace velomark
