#pragma once

#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velomark {

class aConverting;

// The six timed code-conversion tests. The converter is made at the first
// round that needs it and kept as long as the suite.
class rTestsConvert {
public:
    rTestsConvert();
    ~rTestsConvert();

    void GetResultASCIIToBINARY(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result);
    void GetResultASCIIToEBCDIC(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result);
    void GetResultBinaryToASCII(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result);
    void GetResultBinaryToDenary(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultDenaryToBinary(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultEBCDICToASCII(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result);

    // Whether the converter has been made (no round has run before).
    bool hasConverter() const { return converter_ != nullptr; }

private:
    aConverting& converter();
    template <typename Work>
    std::int32_t textTest(ProgressGauge& gauge, const DateTime& duration, Work work);

    std::unique_ptr<aConverting> converter_;
};

} // namespace velomark
