#pragma once

#include "runtime/MonotonicClock.h"

#include <cstdint>

namespace velomark::testing {

// A monotonic clock that moves only when the test (or its fake work) moves
// it, or by a fixed step on every read. The thread's processor time moves
// with it at a chosen share. Installs itself while it lives.
class FakeMonotonicClock final : public MonotonicClock {
public:
    FakeMonotonicClock() { setMonotonicClock(this); }
    ~FakeMonotonicClock() override { setMonotonicClock(nullptr); }

    std::int64_t nanoseconds() override
    {
        ++reads_;
        const std::int64_t now = now_;
        advance(stepPerRead_);
        return now;
    }
    std::int64_t threadCpuNanoseconds() override { return cpu_; }

    void advance(std::int64_t nanoseconds)
    {
        now_ += nanoseconds;
        cpu_ += nanoseconds * cpuPerMille_ / 1000;
    }
    // Every read moves the clock on by this much after returning.
    void setStepPerRead(std::int64_t nanoseconds) { stepPerRead_ = nanoseconds; }
    // Processor time gained per wall time, in thousandths.
    void setCpuPerMille(std::int64_t perMille) { cpuPerMille_ = perMille; }

    std::int64_t now() const { return now_; }
    std::int64_t reads() const { return reads_; }

private:
    std::int64_t now_ = 1'000'000'000'000;
    std::int64_t cpu_ = 5'000'000;
    std::int64_t stepPerRead_ = 0;
    std::int64_t cpuPerMille_ = 1000;
    std::int64_t reads_ = 0;
};

} // namespace velomark::testing
