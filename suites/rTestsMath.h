#pragma once

#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"
#include "suites/WorkUnit.h"

#include <cstdint>
#include <memory>

namespace velomark {

// The six timed arithmetic tests. Each runs the timed loop for the duration
// and writes how many units of its work it finished into Result.
//
// Each test's unit of work is also offered on its own (the *Unit functions,
// same inputs as the test) for precise mode, which runs it in batches; the
// timed loop and the batches call the same unit.
class rTestsMath {
public:
    void GetResultAdd(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration, std::int32_t& Result);
    void GetResultCalcIntegeral(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultCalcPi(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultDelete(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration, std::int32_t& Result);
    void GetResultDivide(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration, std::int32_t& Result);
    void GetResultMultiply(ProgressGauge& Gauge, const double& dblValue, const DateTime& Duration,
                           std::int32_t& Result);

    std::unique_ptr<WorkUnit> addUnit(double dblValue);
    std::unique_ptr<WorkUnit> calcIntegeralUnit();
    std::unique_ptr<WorkUnit> calcPiUnit();
    std::unique_ptr<WorkUnit> deleteUnit(double dblValue);
    std::unique_ptr<WorkUnit> divideUnit(double dblValue);
    std::unique_ptr<WorkUnit> multiplyUnit(double dblValue);

private:
    // The partial sums of 1/k² that both series tests walk; the pi test also
    // ticks in its inner round and brackets pi after it.
    std::int32_t seriesTest(ProgressGauge& gauge, const DateTime& duration, bool bracketPi);
};

} // namespace velomark
