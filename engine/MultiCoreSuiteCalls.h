#pragma once

#include "engine/MultiCoreObserver.h"
#include "engine/MultiCoreRunner.h"
#include "engine/SuiteDispatcher.h"

namespace velomark {

// Multi-core mode for the run driver: in place of the classic suite calls,
// each call measures its unit of work in one worker and then in all of them
// at once (MultiCoreRunner), and hands the whole measurement to the
// observer. The driver walks the catalogue, writes the cells and serves
// Stop unchanged; the count it gets back is MultiCoreCall::cellCount(), the
// sum of the workers' rates per second. With more than one worker a call
// takes twice its duration.
class MultiCoreSuiteCalls final : public SuiteCalls {
public:
    explicit MultiCoreSuiteCalls(MultiCoreRunner runner, MultiCoreObserver* observer = nullptr);

    std::int32_t call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration) override;
    // The duration and a turn's overrun (PreciseSuiteCalls::kRepeatOverrunSeconds),
    // twice with more than one worker: the remaining-time panels count down from it.
    std::optional<double> callBudgetSeconds(const DateTime& duration) const override;

    const MultiCoreRunner& runner() const { return runner_; }

private:
    MultiCoreRunner runner_;
    MultiCoreObserver* observer_;
};

} // namespace velomark
