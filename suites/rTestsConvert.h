#pragma once

#include "runtime/DateTime.h"
#include "suites/ProgressGauge.h"
#include "suites/WorkUnit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velomark {

class aConverting;

// The six timed code-conversion tests. The converter is made at the first
// round that needs it and kept as long as the suite. Each test's unit of
// work is also offered on its own (the *Unit functions, same inputs) for
// precise mode; the timed loop and precise mode's batches call the same unit.
// A unit uses the suite's converter and lives no longer than the suite.
class rTestsConvert {
public:
    rTestsConvert();
    ~rTestsConvert();

    void GetResultASCIIToBINARY(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                std::int32_t& Result);
    void GetResultASCIIToEBCDIC(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                std::int32_t& Result);
    void GetResultBinaryToASCII(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                std::int32_t& Result);
    void GetResultBinaryToDenary(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultDenaryToBinary(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result);
    void GetResultEBCDICToASCII(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                std::int32_t& Result);

    std::unique_ptr<WorkUnit> asciiToBinaryUnit(const std::string& strText);
    std::unique_ptr<WorkUnit> asciiToEbcdicUnit(const std::string& strText);
    std::unique_ptr<WorkUnit> binaryToAsciiUnit(const std::string& strText);
    std::unique_ptr<WorkUnit> binaryToDenaryUnit();
    // Reseeds the random generator, as the test does before its first round.
    std::unique_ptr<WorkUnit> denaryToBinaryUnit();
    std::unique_ptr<WorkUnit> ebcdicToAsciiUnit(const std::string& strText);

    // Whether the converter has been made (no round has run before).
    bool hasConverter() const { return converter_ != nullptr; }

private:
    aConverting& converter();
    template <typename Unit> std::int32_t textTest(ProgressGauge& gauge, const DateTime& duration, Unit unit);
    auto asciiToBinary(const std::string& text);
    auto asciiToEbcdic(const std::string& text);
    auto binaryToAscii(const std::string& text);
    auto binaryToDenary();
    auto denaryToBinary();
    auto ebcdicToAscii(const std::string& text);

    std::unique_ptr<aConverting> converter_;
};

} // namespace velomark
