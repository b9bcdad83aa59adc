#pragma once

#include "suites/WorkUnit.h"

#include <memory>
#include <optional>
#include <utility>

namespace velomark {

// Runs a unit (a small object with operator()() and output()) in batches.
// A unit whose classic counters would leave their range in a long precise
// call has rebase(), which brings them back between batches.
template <typename Unit> class UnitBatch final : public WorkUnit {
public:
    explicit UnitBatch(Unit unit) : unit_(std::in_place, std::move(unit)) { }

    // The batch runs on a local copy of the unit, as the timed loop does:
    // a member would be pinned to memory by every discard() in the unit,
    // which the timed loop's locals are not.
    void run(std::uint64_t rounds) override
    {
        if constexpr (requires(Unit & unit) { unit.rebase(); })
            unit_->rebase();
        Unit unit = std::move(*unit_);
        for (std::uint64_t round = 0; round < rounds; ++round)
            unit();
        unit_.emplace(std::move(unit));
    }

    std::string lastOutput() const override { return unit_->output(); }

private:
    // Optional only so that units need not be assignable (lambdas are not).
    std::optional<Unit> unit_;
};

template <typename Unit> std::unique_ptr<WorkUnit> makeWorkUnit(Unit unit)
{
    return std::make_unique<UnitBatch<Unit>>(std::move(unit));
}

} // namespace velomark
