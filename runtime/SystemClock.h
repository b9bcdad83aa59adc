#pragma once

#include "runtime/Clock.h"

#include <ctime>

namespace velomark {

// Reads the real-time clock and converts to local time only when the
// second changes, so a read within the same second costs one vDSO call.
// The last conversion is kept per thread: multi-core workers read the clock
// (Randomize) at the same time as the user-interface thread.
class SystemClock final : public Clock {
public:
    std::int64_t nowSeconds() override;
    double timer() override;

private:
    static std::int64_t localSecondsOf(std::time_t utcSeconds);
};

} // namespace velomark
