#include "engine/MultiCoreSuiteCalls.h"

#include <utility>

namespace velomark {

MultiCoreSuiteCalls::MultiCoreSuiteCalls(MultiCoreRunner runner, MultiCoreObserver* observer)
    : runner_(std::move(runner))
    , observer_(observer)
{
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
