#include "suites/rTestsMath.h"

#include "runtime/Conversions.h"
#include "runtime/Discard.h"
#include "suites/TimedLoop.h"

#include <cmath>

namespace velomark {

void rTestsMath::GetResultAdd(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration, std::int32_t& Result)
{
    double accumulator = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        accumulator = accumulator + dblValue;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(accumulator));
}

void rTestsMath::GetResultDelete(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration, std::int32_t& Result)
{
    double accumulator = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        accumulator = accumulator - dblValue;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(accumulator));
}

void rTestsMath::GetResultDivide(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration, std::int32_t& Result)
{
    double accumulator = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        const double quotient = dblValue / dblValue;
        discard(quotient);
        accumulator = accumulator + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(accumulator));
}

void rTestsMath::GetResultMultiply(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration, std::int32_t& Result)
{
    double accumulator = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        const double product = dblValue * dblValue;
        discard(product);
        accumulator = accumulator + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(accumulator));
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
    std::int32_t i = 1;
    std::int32_t j = 0;
    double sum = 0.0;
    double target = 0.0;
    double term = 0.0;

    TimedLoop loop(gauge, duration);
    while (i <= 2147483646) {
        if (!loop.beginRound())
            break;
        target = 1.0 / std::pow(static_cast<double>(i), 2.0);
        // j is never reset, so this runs exactly once per outer round:
        // it adds the next term 1/i² to the sum.
        do {
            if (!loop.exitCheck())
                return i;
            if (bracketPi)
                loop.tick();
            loop.progress();
            j = addLong(j, 1);
            term = 1.0 / std::pow(static_cast<double>(j), 2.0);
            sum = sum + term;
            TimedLoop::yield();
        } while (!(term <= target));
        if (bracketPi) {
            const double lower = std::sqrt(6.0 * (sum + 1.0 / (static_cast<double>(i) + 1.0)));
            const double upper = std::sqrt(6.0 * (sum + 1.0 / static_cast<double>(i)));
            discard(lower);
            discard(upper);
        }
        TimedLoop::yield();
        i = i + 1;
    }
    return i;
}

} // namespace velomark
