#pragma once

#include "engine/PreciseCall.h"
#include "suites/PreciseRepeat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velomark {

// What one worker of a multi-core run measured.
struct MultiCoreWorker {
    // Units, wall time and the worker thread's processor time.
    PreciseRepeat repeat;
    // The processor the worker was bound to; none when binding was not asked
    // or the system refused it.
    std::optional<int> pinnedProcessor;
    // The processors the worker was seen on between its batches, ascending.
    std::vector<int> processorsSeen;
    // What its unit's last round made (WorkUnit::lastOutput()).
    std::string lastOutput;

    std::uint64_t units() const { return repeat.units; }
    double wallSeconds() const { return repeat.wallSeconds(); }
    double cpuSeconds() const { return repeat.cpuSeconds(); }
    // Units per second of the worker's wall time; 0 when no time passed.
    double rate() const { return repeat.wallRate(); }
};

// Workers that ran side by side for the same duration.
struct MultiCoreRun {
    std::vector<MultiCoreWorker> workers;
    // False when a worker got no unit of work (a missing data file): then
    // none ran.
    bool measured = false;
    // Stop ended it (every worker's repeat is cut short).
    bool stopped = false;

    double sumOfRates() const { return sumOfRates(workers); }
    // The workers' rates added up.
    static double sumOfRates(std::span<const MultiCoreWorker> workers);
};

// Everything multi-core mode measured for one test call: the one-thread
// figure first, then the same unit in every worker at once, and how the
// sum of the workers' rates compares with the one thread's rate.
struct MultiCoreCall {
    std::string key;
    int callIndex = 0;
    // Workers of the parallel run, and whether they were to be bound.
    int threads = 1;
    bool pin = false;
    // False when nothing could be measured: the classic call would report 0
    // without running (a missing or unusable data file), or the run was
    // stopped before it began.
    bool measured = false;
    // Stop ended the call (the run it was in is cut short, a later one never ran).
    bool stopped = false;
    // One worker alone. With threads 1 this is also the parallel run.
    MultiCoreRun oneThread;
    // threads workers at once (after the one-thread run, when threads > 1).
    MultiCoreRun parallel;

    double oneThreadRate() const { return oneThread.sumOfRates(); }
    double sumOfRates() const { return parallel.sumOfRates(); }
    // sumOfRates() / oneThreadRate(): 2 when two workers each did what one did alone.
    double scaling() const { return scalingFactor(sumOfRates(), oneThreadRate()); }
    // The processors the parallel run's workers ran on, ascending, each once.
    std::vector<int> processorsUsed() const;
    // The number a "RESULT" cell shows: the sum of the rates per second,
    // rounded (0 when nothing was measured, at most 2147483647).
    std::int32_t cellCount() const;

    // The one-thread run as a precise call of one repeat: the single-thread
    // figures a front end shows and scores beside the parallel ones. It is
    // stopped when the call was, in either run.
    PreciseCall oneThreadCall() const;

    // sum / oneThread; 0 when the one-thread rate is not positive.
    static double scalingFactor(double sum, double oneThread);
};

} // namespace velomark
