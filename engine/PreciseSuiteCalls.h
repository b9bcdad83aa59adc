#pragma once

#include "engine/PreciseCall.h"
#include "engine/PreciseObserver.h"
#include "engine/SuiteDispatcher.h"
#include "stats/RepeatPolicy.h"

#include <optional>
#include <string>

namespace velomark {

// Precise mode for the run driver: in place of the classic suite calls, each
// call measures its unit of work as a rate (PreciseLoop), repeated as the
// repeat policy says, and hands the whole measurement to the observer. The
// driver walks the catalogue, writes the cells and serves Stop unchanged;
// the count it gets back is PreciseCall::cellCount(), the median rate per
// second. Classic mode keeps using SuiteDispatcher.
class PreciseSuiteCalls final : public SuiteCalls {
public:
    // A repeat may run past its duration by up to one batch and one turn of
    // the event loop; the repeat policy plans with this much over.
    static constexpr double kRepeatOverrunSeconds = 0.25;

    // repeats: asked repeats per call (1 to RepeatPolicy::kMaxAskedRepeats);
    // cap: most time per call, RepeatPolicy::defaultCap when none;
    // programFolder: where "Data" lies, the program's own folder when empty.
    // Raises error 5 for repeats out of range.
    explicit PreciseSuiteCalls(PreciseObserver* observer = nullptr, int repeats = RepeatPolicy::kPreciseRepeats,
                               std::optional<RepeatPolicy::Seconds> cap = std::nullopt, std::string programFolder = {});

    std::int32_t call(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration) override;
    // policy(duration).mostTime(): every repeat the policy may add.
    std::optional<double> callBudgetSeconds(const DateTime& duration) const override;

    // One call's whole measurement (what call() hands the observer).
    PreciseCall measure(const CatalogueRow& row, int callIndex, ProgressGauge& gauge, const DateTime& duration);

    // The policy a call of that duration runs under, before it runs: the
    // front ends show mostRepeats() and mostTime() as the call's budget.
    RepeatPolicy policy(const DateTime& duration) const;

private:
    PreciseObserver* observer_;
    int repeats_;
    std::optional<RepeatPolicy::Seconds> cap_;
    SuiteDispatcher suites_;
};

} // namespace velomark
