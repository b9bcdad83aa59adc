#pragma once

#include "suites/ProgressGauge.h"

namespace velomark::testing {

// A gauge that counts how often its value was set.
class RecordingGauge final : public PlainGauge {
public:
    void SetValue(double value) override
    {
        ++valueWrites;
        PlainGauge::SetValue(value);
    }
    int valueWrites = 0;
};

} // namespace velomark::testing
