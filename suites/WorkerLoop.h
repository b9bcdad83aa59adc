#pragma once

#include "suites/PreciseRepeat.h"
#include "suites/WorkUnit.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace velomark {

// One multi-core worker's timed loop, on the worker's own thread: the unit
// of work runs in batches of about a millisecond (sized as PreciseLoop sizes
// them) until the duration has passed on the monotonic clock, or until the
// stop flag is set, which it reads between batches. It touches no gauge, no
// event loop and no run state: after every batch it publishes the time it
// has run so far, for the user-interface thread to show.
class WorkerLoop {
public:
    WorkerLoop(std::chrono::nanoseconds duration, const std::atomic<bool>& stop, std::atomic<std::int64_t>& progress);

    // Runs the worker's repeat; returns at once (nothing measured, stopped)
    // when the stop flag is already set.
    PreciseRepeat run(WorkUnit& work);

    // The processors the worker was seen on between batches, ascending.
    const std::vector<int>& processorsSeen() const { return processorsSeen_; }

private:
    void noteProcessor();

    std::int64_t durationNanoseconds_;
    const std::atomic<bool>& stop_;
    std::atomic<std::int64_t>& progress_;
    std::vector<int> processorsSeen_;
};

} // namespace velomark
