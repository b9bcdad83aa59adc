#include "suites/rTestsMath.h"

#include "runtime/Conversions.h"
#include "runtime/Discard.h"
#include "suites/TimedLoop.h"
#include "suites/UnitBatch.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace velomark {

namespace {

std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A := A + x.
struct AddUnit {
    double x;
    double accumulator = 0.0;
    void operator()() { accumulator = accumulator + x; }
    std::string output() const { return numberText(accumulator); }
};

// A := A - x.
struct DeleteUnit {
    double x;
    double accumulator = 0.0;
    void operator()() { accumulator = accumulator - x; }
    std::string output() const { return numberText(accumulator); }
};

// x / x, discarded; A := A + 1. (The discarded value stays a local: were
// it a member, keeping it would pin the accumulator to memory as well.)
struct DivideUnit {
    double x;
    double accumulator = 0.0;
    void operator()()
    {
        const double quotient = x / x;
        discard(quotient);
        accumulator = accumulator + 1.0;
    }
    std::string output() const { return numberText(x / x); }
};

// x × x, discarded; A := A + 1.
struct MultiplyUnit {
    double x;
    double accumulator = 0.0;
    void operator()()
    {
        const double product = x * x;
        discard(product);
        accumulator = accumulator + 1.0;
    }
    std::string output() const { return numberText(x * x); }
};

// One outer round of the series 1/k²: the target term 1/i², the inner
// round (which runs once, as j is never reset and catches up with i), the
// bracketing of pi for the pi test, and i := i + 1. The timed loop frames
// the inner round with its exit check, progress and yield; precise mode
// runs it bare.
struct SeriesUnit {
    static constexpr std::int32_t kLastOuter = 2147483646;

    bool bracketPi;
    std::int32_t i = 1;
    std::int32_t j = 0;
    double sum = 0.0;
    double target = 0.0;
    double term = 0.0;

    // innerBegin() is false when the test must end inside the inner round.
    template <typename InnerBegin, typename InnerEnd> bool operator()(InnerBegin innerBegin, InnerEnd innerEnd)
    {
        target = 1.0 / std::pow(static_cast<double>(i), 2.0);
        do {
            if (!innerBegin())
                return false;
            j = addLong(j, 1);
            term = 1.0 / std::pow(static_cast<double>(j), 2.0);
            sum = sum + term;
            innerEnd();
        } while (!(term <= target));
        if (bracketPi) {
            const double lower = std::sqrt(6.0 * (sum + 1.0 / (static_cast<double>(i) + 1.0)));
            const double upper = std::sqrt(6.0 * (sum + 1.0 / static_cast<double>(i)));
            discard(lower);
            discard(upper);
        }
        i = i + 1;
        return true;
    }

    void operator()()
    {
        (*this)([] { return true; }, [] {});
    }

    // A precise call can outlast the classic bound of i: the series starts
    // again before a batch could pass it.
    void rebase()
    {
        if (i > kLastOuter - static_cast<std::int32_t>(WorkUnit::kMaxBatch))
            *this = SeriesUnit{bracketPi};
    }

    // The partial sum, or for the pi test the upper estimate of the last round.
    std::string output() const
    {
        return numberText(bracketPi ? std::sqrt(6.0 * (sum + 1.0 / static_cast<double>(i - 1))) : sum);
    }
};

template <typename Unit> std::int32_t accumulatorTest(ProgressGauge& gauge, const DateTime& duration, Unit unit)
{
    TimedLoop loop(gauge, duration);
    while (loop.beginRound()) {
        unit();
        TimedLoop::yield();
    }
    return CLng(std::fabs(unit.accumulator));
}

} // namespace

void rTestsMath::GetResultAdd(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration,
                              std::int32_t& Result)
{
    Result = accumulatorTest(Gauge, Duration, AddUnit{dblValue});
}

void rTestsMath::GetResultDelete(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration,
                                 std::int32_t& Result)
{
    Result = accumulatorTest(Gauge, Duration, DeleteUnit{dblValue});
}

void rTestsMath::GetResultDivide(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration,
                                 std::int32_t& Result)
{
    Result = accumulatorTest(Gauge, Duration, DivideUnit{dblValue});
}

void rTestsMath::GetResultMultiply(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration,
                                   std::int32_t& Result)
{
    Result = accumulatorTest(Gauge, Duration, MultiplyUnit{dblValue});
}

void rTestsMath::GetResultCalcIntegeral(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    Result = seriesTest(Gauge, Duration, false);
}

void rTestsMath::GetResultCalcPi(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    Result = seriesTest(Gauge, Duration, true);
}

std::int32_t rTestsMath::seriesTest(ProgressGauge& gauge, const DateTime& duration, bool bracketPi)
{
    SeriesUnit unit{bracketPi};
    TimedLoop loop(gauge, duration);
    const auto innerBegin = [&loop, bracketPi] {
        if (!loop.exitCheck())
            return false;
        if (bracketPi)
            loop.tick();
        loop.progress();
        return true;
    };
    while (unit.i <= SeriesUnit::kLastOuter) {
        if (!loop.beginRound())
            break;
        if (!unit(innerBegin, &TimedLoop::yield))
            return unit.i;
        TimedLoop::yield();
    }
    return unit.i;
}

std::unique_ptr<WorkUnit> rTestsMath::addUnit(double dblValue)
{
    return makeWorkUnit(AddUnit{dblValue});
}
std::unique_ptr<WorkUnit> rTestsMath::deleteUnit(double dblValue)
{
    return makeWorkUnit(DeleteUnit{dblValue});
}
std::unique_ptr<WorkUnit> rTestsMath::divideUnit(double dblValue)
{
    return makeWorkUnit(DivideUnit{dblValue});
}
std::unique_ptr<WorkUnit> rTestsMath::multiplyUnit(double dblValue)
{
    return makeWorkUnit(MultiplyUnit{dblValue});
}
std::unique_ptr<WorkUnit> rTestsMath::calcIntegeralUnit()
{
    return makeWorkUnit(SeriesUnit{false});
}
std::unique_ptr<WorkUnit> rTestsMath::calcPiUnit()
{
    return makeWorkUnit(SeriesUnit{true});
}

} // namespace velomark
