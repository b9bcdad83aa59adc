#pragma once

#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"

#include <cstdint>
#include <string>

namespace velomark {

// The seven timed tests of everyday language constructs.
class rTestsVB {
public:
    static constexpr std::int32_t kByteTableSize = 10000000;

    void GetResultByte(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultDoLoop(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultForLoop(ProgressGauge& Gauge, const double& dblLimit, const DateTime& Duration, std::int32_t& Result);
    void GetResultIFClause(ProgressGauge& Gauge, const std::string& strStatus, const DateTime& Duration, std::int32_t& Result);
    void GetResultRandom(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultSelectClause(ProgressGauge& Gauge, const std::string& strStatus, const DateTime& Duration, std::int32_t& Result);
    void GetResultString(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
};

} // namespace velomark
