/*
 * Adapts the multi-core runner to the run driver's suite-call interface. call turns the duration
 * into whole seconds, lets the runner measure, reports the result to the observer if one is set,
 * and returns the measurement's cell count.
 */
#include "engine/MultiCoreSuiteCalls.h"

#include "engine/PreciseSuiteCalls.h"

#include <utility>

namespace velomark {

MultiCoreSuiteCalls::MultiCoreSuiteCalls(MultiCoreRunner runner, MultiCoreObserver* observer)
    : runner_(std::move(runner))
    , observer_(observer)
{
}

std::optional<double> MultiCoreSuiteCalls::callBudgetSeconds(const DateTime& duration) const
{
    const double seconds = duration.hour() * 3600.0 + duration.minute() * 60.0 + duration.second();
    // Example: a one-minute call with four threads gives (60 + 0.25) * 2 = 120.5 seconds.
    return (seconds + PreciseSuiteCalls::kRepeatOverrunSeconds) * (runner_.threads() > 1 ? 2 : 1);
}

std::int32_t MultiCoreSuiteCalls::call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge,
                                       const DateTime& duration)
{
    const std::chrono::seconds seconds(duration.hour() * 3600 + duration.minute() * 60 + duration.second());
    const MultiCoreCall measured = runner_.measure(row, callIndex, gauge, seconds, observer_);
    if (observer_)
        observer_->callMeasured(row, callIndex, measured);
    return measured.cellCount();
}

} // namespace velomark
