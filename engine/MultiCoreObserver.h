#pragma once

#include "engine/MultiCoreCall.h"
#include "vocabulary/Catalogue.h"

namespace velomark {

// What a front end hears from multi-core mode while the run driver walks
// the catalogue: each run of a call as it starts (one worker, then all of
// them), and each call's whole measurement before the driver writes its cell.
class MultiCoreObserver {
public:
    virtual ~MultiCoreObserver() = default;

    virtual void runStarted(const CatalogueRow& /*row*/, int /*callIndex*/, int /*workers*/) { }
    virtual void callMeasured(const CatalogueRow& row, int callIndex, const MultiCoreCall& call) = 0;
};

} // namespace velomark
