#pragma once

#include "runtime/Clock.h"
#include "runtime/Yield.h"

#include <cstdint>
#include <functional>

namespace velomark::testing {

// A clock that only moves when the test moves it: by hand, or by a number of
// seconds after every so many yields of the timed loops. Installs itself as
// the program's clock and yield hook while it lives.
class FakeClock final : public Clock {
public:
    explicit FakeClock(DateTime start) : seconds_(start.totalSeconds())
    {
        setClock(this);
        setYieldHook(&FakeClock::onYield, this);
    }
    ~FakeClock() override
    {
        setClock(nullptr);
        setYieldHook(nullptr);
    }

    std::int64_t nowSeconds() override
    {
        ++reads_;
        if (readsPerStep_ > 0 && reads_ % readsPerStep_ == 0)
            seconds_ += 1;
        return seconds_;
    }
    double timer() override { return static_cast<double>(seconds_ % 86400); }

    void advance(std::int64_t seconds) { seconds_ += seconds; }
    // Every yieldsPerStep-th yield moves the clock on by stepSeconds.
    void advanceOnYield(std::int64_t stepSeconds, std::int64_t yieldsPerStep = 1)
    {
        stepSeconds_ = stepSeconds;
        yieldsPerStep_ = yieldsPerStep;
    }
    // Every n-th read of the clock moves it on by one second.
    void advanceOnRead(std::int64_t n) { readsPerStep_ = n; }
    // Called on every yield, after the clock has moved.
    void onEveryYield(std::function<void(std::int64_t)> action) { action_ = std::move(action); }

    std::int64_t yields() const { return yields_; }
    std::int64_t reads() const { return reads_; }

private:
    static void onYield(void* context)
    {
        auto* self = static_cast<FakeClock*>(context);
        ++self->yields_;
        if (self->yieldsPerStep_ > 0 && self->yields_ % self->yieldsPerStep_ == 0)
            self->seconds_ += self->stepSeconds_;
        if (self->action_)
            self->action_(self->yields_);
    }

    std::int64_t seconds_;
    std::int64_t stepSeconds_ = 0;
    std::int64_t yieldsPerStep_ = 0;
    std::int64_t readsPerStep_ = 0;
    std::int64_t yields_ = 0;
    std::int64_t reads_ = 0;
    std::function<void(std::int64_t)> action_;
};

} // namespace velomark::testing
