/*
 * Runs one test call's unit of work in several threads at once while the calling thread serves the
 * event loop. measure() builds a UnitMaker that gives each worker its own SuiteDispatcher. It runs
 * one worker first, then threads_ workers, through run(). run() starts runWorker threads that
 * share a RunControl: each makes its unit, meets the others at a latch, loops for the duration and
 * writes only its own WorkerOutcome. The calling thread polls progress and Stop until all have
 * finished, joins them and rethrows the first worker error in worker order.
 */
#include "engine/MultiCoreRunner.h"

#include "engine/SuiteDispatcher.h"
#include "platform/FileSystem.h"
#include "platform/ProcessorAffinity.h"
#include "runtime/RunState.h"
#include "runtime/RuntimeError.h"
#include "runtime/ThreadRandomScope.h"
#include "runtime/Yield.h"
#include "suites/WorkerLoop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <latch>
#include <limits>
#include <mutex>
#include <thread>

namespace velomark {

namespace {

// Nanoseconds per second, used to turn elapsed times into whole seconds.
constexpr std::int64_t kSecond = 1'000'000'000;

// kAllThreads takes the topology's count, else hardware_concurrency(), clamped to 1..kMostThreads;
// a count of 0 gives 1. Any other value out of range raises InvalidProcedureCall.
int resolvedThreads(int threads, const CpuTopology& topology)
{
    if (threads == MultiCoreRunner::kAllThreads) {
        const int online
            = topology.threads() > 0 ? topology.threads() : static_cast<int>(std::thread::hardware_concurrency());
        return std::clamp(online, 1, MultiCoreRunner::kMostThreads);
    }
    if (threads < 1 || threads > MultiCoreRunner::kMostThreads)
        throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource,
                           "Threads must be from 1 to " + std::to_string(MultiCoreRunner::kMostThreads)
                               + " or all, not " + std::to_string(threads));
    return threads;
}

// A worker's unit of a test call with the suites it uses, which it must not
// outlive: each worker reads its own data file and keeps its own inputs.
class SuiteUnit final : public WorkUnit {
public:
    // suites_ is declared before unit_, so it is destroyed after it.
    SuiteUnit(std::unique_ptr<SuiteDispatcher> suites, std::unique_ptr<WorkUnit> unit)
        : suites_(std::move(suites))
        , unit_(std::move(unit))
    {
    }
    void run(std::uint64_t rounds) override { unit_->run(rounds); }
    std::string lastOutput() const override { return unit_->lastOutput(); }

private:
    std::unique_ptr<SuiteDispatcher> suites_; // declared first: outlives the unit
    std::unique_ptr<WorkUnit> unit_;
};

// What the workers of one run share with the calling thread.
struct RunControl {
    // The latch expects every worker. progress gets one atomic per worker, sized at construction
    // because atomics cannot be copied or moved.
    explicit RunControl(int workers) : ready(workers), progress(static_cast<std::size_t>(workers)) { }
    std::atomic<bool> stop{false};
    // Set when a worker got no unit or raised: then none starts its loop.
    std::atomic<bool> failed{false};
    // Every worker has its unit before any starts the clock.
    std::latch ready;
    // Read as elapsed nanoseconds by the calling thread's slowest().
    std::vector<std::atomic<std::int64_t>> progress;
    std::mutex mutex;
    std::condition_variable finishedChanged;
    // Guarded by mutex; the calling thread's wait predicate compares it with the worker count.
    int finished = 0;
};

// Written only by its own worker and read only after every thread is joined.
struct WorkerOutcome {
    MultiCoreWorker result;
    bool hadUnit = false;
    std::exception_ptr error;
};

void runWorker(RunControl& control, std::size_t index, std::optional<int> processor,
               const MultiCoreRunner::UnitMaker& makeUnit, std::chrono::nanoseconds duration, WorkerOutcome& outcome)
{
    // Before the unit is made: making it may draw (a reseed from the timer).
    const ThreadRandomScope generator;
    // pinnedProcessor is set only when the bind succeeded.
    if (processor && ProcessorAffinity::pinCurrentThread(*processor))
        outcome.result.pinnedProcessor = processor;
    std::unique_ptr<WorkUnit> unit;
    // The exception is caught so this worker still reaches the latch; otherwise the others would
    // wait there forever.
    try {
        unit = makeUnit();
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.hadUnit = unit != nullptr;
    // Set before the latch, so every worker reads it after the latch has released them all.
    if (!unit)
        control.failed.store(true);
    control.ready.arrive_and_wait();
    // If any worker lacks a unit, none of them runs its loop.
    if (unit && !control.failed.load()) {
        try {
            WorkerLoop loop(duration, control.stop, control.progress[index]);
            outcome.result.repeat = loop.run(*unit);
            outcome.result.processorsSeen = loop.processorsSeen();
            outcome.result.lastOutput = unit->lastOutput();
        } catch (...) {
            outcome.error = std::current_exception();
            // A raising worker asks the others to stop at the end of their current batch.
            control.stop.store(true);
        }
    }
    unit.reset(); // while the worker's generator is still in place
    // The count is raised under the lock and then notified, so the waiting predicate sees the new
    // value.
    const std::lock_guard lock(control.mutex);
    ++control.finished;
    control.finishedChanged.notify_all();
}

} // namespace

MultiCoreRunner::MultiCoreRunner(int threads, bool pin, std::string programFolder, std::optional<CpuTopology> topology)
    : threads_(0)
    , pin_(pin)
    , programFolder_(programFolder.empty() ? FileSystem::ProgramFolder() : std::move(programFolder))
    , topology_(topology ? std::move(*topology) : CpuTopology::read())
{
    // This is resolved in the body because resolvedThreads reads topology_, which is initialised
    // after threads_.
    threads_ = resolvedThreads(threads, topology_);
}

MultiCoreRun MultiCoreRunner::run(int workers, const UnitMaker& makeUnit, ProgressGauge& gauge,
                                  std::chrono::nanoseconds duration)
{
    workers = resolvedThreads(workers, topology_);
    // A negative duration counts as 0; the gauge maximum is whole seconds, so 2.5 s gives 2.
    const std::int64_t durationNanoseconds = std::max<std::int64_t>(0, duration.count());
    gauge.SetMaxValue(static_cast<double>(durationNanoseconds / kSecond));

    const std::vector<int> processors = topology_.numbers();
    RunControl control(workers);
    // A Stop that came before the run (between a call's two runs) ends the
    // workers after their first batch, not after the first service interval.
    if (!runState().running)
        control.stop.store(true);
    std::vector<WorkerOutcome> outcomes(static_cast<std::size_t>(workers));
    std::vector<std::thread> threads;
    threads.reserve(outcomes.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        std::optional<int> processor;
        // Round-robin: with four processors, the fifth worker gets the first listed processor.
        if (pin_ && !processors.empty())
            processor = processors[i % processors.size()];
        // std::thread copies its arguments, so the shared objects go by reference. outcomes never
        // resizes, so each reference stays valid.
        threads.emplace_back(runWorker, std::ref(control), i, processor, std::cref(makeUnit), duration,
                             std::ref(outcomes[i]));
    }

    // The calling thread serves the event loop, the gauge and the counters
    // until every worker has finished.
    RunState& state = runState();
    std::int64_t secondsTicked = 0;
    // The least progress of any worker, so the gauge and counters never run ahead of a worker.
    auto slowest = [&control] {
        std::int64_t least = std::numeric_limits<std::int64_t>::max();
        for (const std::atomic<std::int64_t>& p : control.progress)
            least = std::min(least, p.load(std::memory_order_relaxed));
        return least;
    };
    // Adds one second for each whole second past those already counted: with 2 counted and an
    // elapsed 4.3e9 ns, it adds two.
    auto tickTo = [&](std::int64_t elapsed) {
        for (; secondsTicked < elapsed / kSecond; ++secondsTicked)
            state.addSecond();
    };
    try {
        std::unique_lock lock(control.mutex);
        while (control.finished < workers) {
            // Wakes on a worker's notify or after kServiceInterval, whichever comes first.
            control.finishedChanged.wait_for(lock, kServiceInterval, [&] { return control.finished == workers; });
            // Unlocked while serving, because finishing workers need the mutex to count
            // themselves.
            lock.unlock();
            const std::int64_t elapsed = slowest();
            tickTo(elapsed);
            gauge.SetValue(static_cast<double>(std::min(elapsed, durationNanoseconds) / kSecond));
            DoEvents();
            if (!state.running)
                control.stop.store(true);
            lock.lock();
        }
    } catch (...) {
        // A fault in the gauge or the event loop: the workers end, then it goes on up.
        control.stop.store(true);
        // The threads must be joined before rethrowing: a joinable std::thread being destroyed
        // calls std::terminate, and the workers still refer to control and outcomes.
        for (std::thread& thread : threads)
            thread.join();
        throw;
    }
    for (std::thread& thread : threads)
        thread.join();

    MultiCoreRun result;
    result.measured = true;
    for (WorkerOutcome& outcome : outcomes) {
        // Raised only after all threads are joined.
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        // If any worker lacks a unit, the run is unmeasured and its workers list stays empty.
        result.measured = result.measured && outcome.hadUnit;
    }
    if (!result.measured)
        return result;
    std::int64_t shortest = std::numeric_limits<std::int64_t>::max();
    for (WorkerOutcome& outcome : outcomes) {
        result.stopped = result.stopped || outcome.result.repeat.stopped;
        // The shortest wall time bounds the final tick, matching what slowest() reports.
        shortest = std::min(shortest, outcome.result.repeat.wallNanoseconds);
        result.workers.push_back(std::move(outcome.result));
    }
    // The seconds of the last stretch still count toward the remaining-time panels.
    tickTo(shortest);
    return result;
}

MultiCoreCall MultiCoreRunner::measure(const UnitMaker& makeUnit, ProgressGauge& gauge,
                                       std::chrono::nanoseconds duration, const std::function<void(int)>& runStarted)
{
    MultiCoreCall call;
    call.threads = threads_;
    call.pin = pin_;
    RunState& state = runState();
    // After Stop every later call returns at once, without reading its data.
    if (!state.running) {
        call.stopped = true;
        return call;
    }
    if (runStarted)
        runStarted(1);
    call.oneThread = run(1, makeUnit, gauge, duration);
    call.measured = call.oneThread.measured;
    call.stopped = call.oneThread.stopped;
    // The parallel run never happens here, so it mirrors the one-thread run.
    if (threads_ == 1 || !call.measured || call.stopped) {
        call.parallel = call.oneThread;
        return call;
    }
    // A Stop between the two runs ends the call without starting the parallel run.
    if (!state.running) {
        call.stopped = true;
        return call;
    }
    if (runStarted)
        runStarted(threads_);
    call.parallel = run(threads_, makeUnit, gauge, duration);
    // The parallel run's flags replace the one-thread run's.
    call.measured = call.parallel.measured;
    call.stopped = call.parallel.stopped;
    return call;
}

MultiCoreCall MultiCoreRunner::measure(const UnitMaker& makeUnit, ProgressGauge& gauge,
                                       std::chrono::nanoseconds duration)
{
    // nullptr becomes an empty std::function, so the runStarted checks skip it.
    return measure(makeUnit, gauge, duration, nullptr);
}

MultiCoreCall MultiCoreRunner::measure(const CatalogueRow& row, int callIndex, std::chrono::nanoseconds duration)
{
    PlainGauge gauge;
    return measure(row, callIndex, gauge, duration);
}

MultiCoreCall MultiCoreRunner::measure(const CatalogueRow& row, int callIndex, ProgressGauge& gauge,
                                       std::chrono::nanoseconds duration, MultiCoreObserver* observer)
{
    // The message counts calls from 1: callIndex 2 reads "call 3".
    if (callIndex < 0 || callIndex >= row.calls)
        throw RuntimeError(err::InvalidProcedureCall, kRuntimeErrorSource,
                           "No suite procedure for call " + std::to_string(callIndex + 1) + " of test key "
                               + std::string(row.key));
    const std::string folder = programFolder_;
    // row is captured by reference, so it must outlive this measure call; the folder is captured
    // by copy.
    const UnitMaker makeUnit = [&row, callIndex, folder]() -> std::unique_ptr<WorkUnit> {
        auto suites = std::make_unique<SuiteDispatcher>(folder);
        std::unique_ptr<WorkUnit> unit = suites->workUnit(row, callIndex);
        // Returning null drops the dispatcher, and run() reports the run as unmeasured.
        if (!unit)
            return nullptr;
        return std::make_unique<SuiteUnit>(std::move(suites), std::move(unit));
    };
    std::function<void(int)> runStarted;
    if (observer)
        runStarted = [observer, &row, callIndex](int workers) { observer->runStarted(row, callIndex, workers); };
    MultiCoreCall call = measure(makeUnit, gauge, duration, runStarted);
    // Only this overload fills key and callIndex; the UnitMaker overload leaves them empty and 0.
    call.key = std::string(row.key);
    call.callIndex = callIndex;
    return call;
}

} // namespace velomark
