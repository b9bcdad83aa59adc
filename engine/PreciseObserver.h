#pragma once

#include "engine/PreciseCall.h"
#include "stats/RepeatPolicy.h"
#include "vocabulary/Catalogue.h"

namespace velomark {

// What a front end hears from precise mode while the run driver walks the
// catalogue: each repeat as it starts, and each call's whole measurement
// before the driver writes the call's cell.
class PreciseObserver {
public:
    virtual ~PreciseObserver() = default;

    // repeat counts from 0; policy holds the repeats so far and the most
    // there can be (mostRepeats(), mostTime()).
    virtual void repeatStarted(const CatalogueRow& /*row*/, int /*callIndex*/, int /*repeat*/,
                               const RepeatPolicy& /*policy*/)
    {
    }
    virtual void callMeasured(const CatalogueRow& row, int callIndex, const PreciseCall& call) = 0;
};

} // namespace velomark
