#pragma once

#include "runtime/Clock.h"

#include <ctime>

namespace velomark {

// Reads the real-time clock and converts to local time only when the
// second changes, so a read within the same second costs one vDSO call.
class SystemClock final : public Clock {
public:
    std::int64_t nowSeconds() override;
    double timer() override;

private:
    std::int64_t localSecondsOf(std::time_t utcSeconds);

    std::time_t cachedUtc_ = -1;
    std::int64_t cachedLocal_ = 0;
};

} // namespace velomark
