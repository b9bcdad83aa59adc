/*
 * Builds the classic loop's frame, clearing the previous call's trace so that the trace holds only
 * this call's rounds.
 */
#include "suites/TimedLoop.h"

namespace velomark {

TimedLoop::TimedLoop(ProgressGauge& gauge, const DateTime& duration)
    : gauge_(gauge)
    , clock_(clock())
    , state_(runState())
    , durationSeconds_(duration.hour() * 3600 + duration.minute() * 60 + duration.second())
{
    state_.callTrace.clear();
    gauge_.SetMaxValue(static_cast<double>(durationSeconds_));
    // lastTick_ keeps only the time of day, so tick() compares seconds within one day, while
    // start_ keeps the full instant.
    lastTick_ = timeOfDayOfSeconds(clock_.nowSeconds());
    start_ = clock_.nowSeconds();
}

} // namespace velomark
