/*
 * Runs one multi-core worker's repeat. Wall and thread processor time are read around the whole
 * loop. After each batch it reads the monotonic clock, publishes the elapsed time, notes the
 * processor and fills the per-second trace, then checks the duration and the stop flag.
 * PreciseLoop::nextBatch sizes each following batch from the previous one's timing.
 */
#include "suites/WorkerLoop.h"

#include "platform/ProcessorAffinity.h"
#include "runtime/MonotonicClock.h"
#include "suites/PreciseLoop.h"

#include <algorithm>

namespace velomark {

namespace {
constexpr std::int64_t kSecond = PreciseRepeat::kNanosecondsPerSecond;
} // namespace

// A negative duration is clamped to 0, so the repeat ends after its first one-unit batch.
WorkerLoop::WorkerLoop(std::chrono::nanoseconds duration, const std::atomic<bool>& stop,
                       std::atomic<std::int64_t>& progress)
    : durationNanoseconds_(std::max<std::int64_t>(0, duration.count()))
    , stop_(stop)
    , progress_(progress)
{
}

void WorkerLoop::noteProcessor()
{
    const int processor = ProcessorAffinity::currentProcessor();
    if (processor < 0)
        return;
    // processorsSeen_ stays ascending and without repeats: a processor is inserted only where
    // lower_bound finds no equal entry.
    const auto at = std::lower_bound(processorsSeen_.begin(), processorsSeen_.end(), processor);
    if (at == processorsSeen_.end() || *at != processor)
        processorsSeen_.insert(at, processor);
}

PreciseRepeat WorkerLoop::run(WorkUnit& work)
{
    PreciseRepeat repeat;
    if (stop_.load(std::memory_order_relaxed)) {
        repeat.stopped = true;
        return repeat;
    }
    MonotonicClock& clock = monotonicClock();
    // traceLength counts whole seconds only: a duration of 2.5 s gives 2 entries.
    const std::size_t traceLength = static_cast<std::size_t>(durationNanoseconds_ / kSecond);
    repeat.perSecond.reserve(traceLength);

    const std::int64_t cpuStart = clock.threadCpuNanoseconds();
    const std::int64_t start = clock.nanoseconds();
    std::int64_t batchStart = start;
    std::int64_t now = start;
    std::uint64_t batch = 1;
    for (;;) {
        work.run(batch);
        repeat.units += batch;
        now = clock.nanoseconds();
        const std::int64_t elapsed = now - start;
        progress_.store(elapsed, std::memory_order_relaxed);
        noteProcessor();
        repeat.noteSeconds(elapsed, traceLength);
        // The duration is checked before the stop flag, so a stop seen in the batch that reaches
        // the duration still leaves stopped false.
        if (elapsed >= durationNanoseconds_)
            break;
        if (stop_.load(std::memory_order_relaxed)) {
            repeat.stopped = true;
            break;
        }
        batch = PreciseLoop::nextBatch(batch, now - batchStart, durationNanoseconds_ - elapsed);
        batchStart = now;
    }
    repeat.wallNanoseconds = now - start;
    repeat.cpuNanoseconds = clock.threadCpuNanoseconds() - cpuStart;
    return repeat;
}

} // namespace velomark
