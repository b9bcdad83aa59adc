/*
 * Runs precise-mode calls. Each call fetches its work unit from the dispatcher, repeats
 * PreciseLoop under a RepeatPolicy built from the call duration plus the overrun, keeps every
 * repeat, and derives the wall-rate statistics whose median becomes the cell count. The observer,
 * when set, hears each repeat start and then gets the finished measurement. The shared run flag in
 * runState decides whether to stop, both before the call and between repeats.
 */
#include "engine/PreciseSuiteCalls.h"

#include "runtime/RunState.h"
#include "suites/PreciseLoop.h"

#include <vector>

namespace velomark {

PreciseSuiteCalls::PreciseSuiteCalls(PreciseObserver* observer, int repeats, std::optional<RepeatPolicy::Seconds> cap,
                                     std::string programFolder)
    : observer_(observer)
    , repeats_(repeats)
    , cap_(cap)
    , suites_(std::move(programFolder))
{
    // Refuses bad repeats or a cap too small for them now, not in the run.
    policy(DateTime::timeSerial(0, 1, 0));
}

RepeatPolicy PreciseSuiteCalls::policy(const DateTime& duration) const
{
    const double seconds = duration.hour() * 3600.0 + duration.minute() * 60.0 + duration.second();
    // Example: a 60-second duration gives the policy 60.25 seconds, and cap_ is passed through
    // unchanged.
    return RepeatPolicy(repeats_, RepeatPolicy::Seconds(seconds + kRepeatOverrunSeconds), cap_);
}

std::optional<double> PreciseSuiteCalls::callBudgetSeconds(const DateTime& duration) const
{
    return policy(duration).mostTime().count();
}

std::int32_t PreciseSuiteCalls::call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge,
                                     const DateTime& duration)
{
    const PreciseCall measured = measure(row, callIndex, gauge, duration);
    if (observer_)
        observer_->callMeasured(row, callIndex, measured);
    return measured.cellCount();
}

PreciseCall PreciseSuiteCalls::measure(const CatalogueRow& row, int callIndex, ProgressGauge& gauge,
                                       const DateTime& duration)
{
    PreciseCall result;
    result.key = std::string(row.key);
    result.callIndex = callIndex;
    RunState& state = runState();
    // After Stop every later call returns at once, without reading its data.
    if (!state.running) {
        result.stopped = true;
        return result;
    }
    const std::unique_ptr<WorkUnit> work = suites_.workUnit(row, callIndex);
    // No work unit means there is nothing to measure: the result returns unmeasured and not
    // stopped, and the cell shows 0.
    if (!work)
        return result;

    RepeatPolicy repeatPolicy = policy(duration);
    for (;;) {
        if (!state.running) {
            result.stopped = true;
            break;
        }
        if (observer_)
            observer_->repeatStarted(row, callIndex, repeatPolicy.repeats(), repeatPolicy);
        PreciseRepeat repeat = PreciseLoop(gauge, duration).run(*work);
        const bool stopped = repeat.stopped;
        const double rate = repeat.wallRate();
        const double took = repeat.wallSeconds();
        result.repeats.push_back(std::move(repeat));
        // A stopped repeat is kept in repeats but never recorded in the policy, so the policy
        // never decides on a cut-short timing.
        if (stopped) {
            result.stopped = true;
            break;
        }
        repeatPolicy.record(rate, RepeatPolicy::Seconds(took));
        const RepeatPolicy::Decision decision = repeatPolicy.next();
        if (!decision.another) {
            result.endReason = decision.reason;
            break;
        }
    }

    std::vector<double> rates;
    for (const PreciseRepeat& repeat : result.repeats)
        if (repeat.units > 0 && repeat.wallNanoseconds > 0)
            rates.push_back(repeat.wallRate());
    result.wallRates = Statistics(rates);
    result.measured = !rates.empty();
    return result;
}

} // namespace velomark
