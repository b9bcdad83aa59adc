#pragma once

#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"
#include "suites/WorkUnit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velomark {

// The seven timed tests of everyday language constructs. Each test's unit
// of work is also offered on its own (the *Unit functions, same inputs) for
// precise mode; the timed loop and precise mode's batches call the same unit.
class rTestsVB {
public:
    static constexpr std::int32_t kByteTableSize = 10000000;

    void GetResultByte(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultDoLoop(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultForLoop(ProgressGauge& Gauge, const double& dblLimit, const DateTime& Duration, std::int32_t& Result);
    void GetResultIFClause(ProgressGauge& Gauge, const std::string& strStatus, const DateTime& Duration,
                           std::int32_t& Result);
    void GetResultRandom(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultSelectClause(ProgressGauge& Gauge, const std::string& strStatus, const DateTime& Duration,
                               std::int32_t& Result);
    void GetResultString(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);

    std::unique_ptr<WorkUnit> byteUnit();
    std::unique_ptr<WorkUnit> doLoopUnit();
    std::unique_ptr<WorkUnit> forLoopUnit(double dblLimit);
    std::unique_ptr<WorkUnit> ifClauseUnit(const std::string& strStatus);
    std::unique_ptr<WorkUnit> randomUnit();
    std::unique_ptr<WorkUnit> selectClauseUnit(const std::string& strStatus);
    std::unique_ptr<WorkUnit> stringUnit();
};

} // namespace velomark
