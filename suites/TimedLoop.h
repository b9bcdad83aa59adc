#pragma once

#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/RunState.h"
#include "runtime/Yield.h"
#include "suites/ProgressGauge.h"

#include <cstdint>

namespace velomark {

// The frame every timed test shares. A round is: exit check, tick, progress,
// one unit of work, yield. The loop ends at the first exit check at which
// more whole seconds have passed than the duration holds, or once the run
// flag is False. Each step reads the clock afresh, as the count is meant to
// include that cost on every machine alike.
class TimedLoop {
public:
    // Sets the gauge's maximum to the duration in seconds, then records the
    // last tick (time of day) and the start instant (full date).
    TimedLoop(ProgressGauge& gauge, const DateTime& duration);

    // Exit check: false when the loop must end.
    bool exitCheck()
    {
        const std::int32_t elapsed = timeOfDayOfSeconds(clock_.nowSeconds() - start_);
        return elapsed <= durationSeconds_ && state_.running;
    }

    // Tick: at most one second per round is added to the elapsed counters,
    // and the rounds reached so far go into the call's trace; none across
    // midnight, where the last tick plus one second is never reached.
    void tick()
    {
        const std::int32_t now = timeOfDayOfSeconds(clock_.nowSeconds());
        if (now >= lastTick_ + 1) {
            state_.addSecond();
            state_.callTrace.push_back(rounds_);
            lastTick_ = now;
        }
    }

    // Progress: the gauge shows the elapsed seconds.
    void progress() { gauge_.SetValue(static_cast<double>(timeOfDayOfSeconds(clock_.nowSeconds() - start_))); }

    // Exit check, tick and progress: the frame of an ordinary round.
    bool beginRound()
    {
        if (!exitCheck())
            return false;
        tick();
        progress();
        ++rounds_;
        return true;
    }

    static void yield() { DoEvents(); }

private:
    ProgressGauge& gauge_;
    Clock& clock_;
    RunState& state_;
    std::int32_t durationSeconds_;
    std::int32_t lastTick_;
    std::int64_t start_;
    std::int64_t rounds_ = 0; // rounds begun, for the trace
};

} // namespace velomark
