#pragma once

#include "engine/MultiCoreCall.h"
#include "engine/MultiCoreObserver.h"
#include "platform/CpuTopology.h"
#include "suites/ProgressGauge.h"
#include "suites/WorkUnit.h"
#include "vocabulary/Catalogue.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velomark {

// Multi-core mode: a test call's unit of work runs in several worker
// threads at once, each with its own unit (its own inputs, data file
// contents and counters) and its own generator, fresh as a new process's.
//
// The calling thread is the user-interface thread: while the workers run it
// waits at most kServiceInterval at a time, and in between it yields to the
// event loop (DoEvents), shows the slowest worker's progress on the gauge,
// advances the run state's elapsed-time counters by the seconds the slowest
// worker has run, and passes a cleared run flag (Stop) on to the workers,
// which end at the end of their current batch (about a millisecond). The
// workers touch none of these.
class MultiCoreRunner {
public:
    // threads: one worker per online processor.
    static constexpr int kAllThreads = 0;
    static constexpr int kMostThreads = 1024;
    // How long the calling thread waits for the workers between two turns
    // of the event loop.
    static constexpr std::chrono::milliseconds kServiceInterval{20};

    // Makes one worker's unit of work; called on that worker's thread, with
    // the worker's generator in place. Null: nothing to measure.
    using UnitMaker = std::function<std::unique_ptr<WorkUnit>()>;

    // threads: workers of the parallel run, 1 to kMostThreads, or
    // kAllThreads. pin: bind worker i to the i-th online processor (modulo
    // their number). programFolder: where "Data" lies, the program's own
    // folder when empty. topology: the machine's, read from the system when
    // none. Raises error 5 for threads out of range.
    explicit MultiCoreRunner(int threads, bool pin = false, std::string programFolder = {},
                             std::optional<CpuTopology> topology = std::nullopt);

    // The workers of the parallel run (kAllThreads resolved).
    int threads() const { return threads_; }
    bool pin() const { return pin_; }
    const CpuTopology& topology() const { return topology_; }

    // One test call: with threads() above 1 the one-thread run first, then
    // the parallel one, each for duration. Returns at once (stopped) when
    // the run flag is already False. Raises error 5 for a call the row does
    // not have, and what a worker raised.
    MultiCoreCall measure(const CatalogueRow& row, int callIndex, std::chrono::nanoseconds duration);
    MultiCoreCall measure(const CatalogueRow& row, int callIndex, ProgressGauge& gauge,
                          std::chrono::nanoseconds duration, MultiCoreObserver* observer = nullptr);
    // The same for any unit of work (key empty, callIndex 0).
    MultiCoreCall measure(const UnitMaker& makeUnit, ProgressGauge& gauge, std::chrono::nanoseconds duration);

    // One run of workers side by side for duration (1 to kMostThreads).
    // Sets the gauge's maximum to the duration's whole seconds.
    MultiCoreRun run(int workers, const UnitMaker& makeUnit, ProgressGauge& gauge, std::chrono::nanoseconds duration);

private:
    MultiCoreCall measure(const UnitMaker& makeUnit, ProgressGauge& gauge, std::chrono::nanoseconds duration,
                          const std::function<void(int)>& runStarted);

    int threads_;
    bool pin_;
    std::string programFolder_;
    CpuTopology topology_;
};

} // namespace velomark
