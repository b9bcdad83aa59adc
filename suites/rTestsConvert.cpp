#include "suites/rTestsConvert.h"

#include "algorithms/aConverting.h"
#include "runtime/Conversions.h"
#include "runtime/Discard.h"
#include "runtime/RandomGenerator.h"
#include "suites/TimedLoop.h"

#include <cmath>
#include <cstdio>

namespace velomark {

rTestsConvert::rTestsConvert() = default;
rTestsConvert::~rTestsConvert() = default;

aConverting& rTestsConvert::converter()
{
    if (!converter_)
        converter_ = std::make_unique<aConverting>();
    return *converter_;
}

template <typename Work>
std::int32_t rTestsConvert::textTest(ProgressGauge& gauge, const DateTime& duration, Work work)
{
    std::string output;
    double counter = 0.0;
    TimedLoop loop(gauge, duration);
    while (loop.beginRound()) {
        output = work(converter());
        discard(output);
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    return CLng(std::fabs(counter));
}

void rTestsConvert::GetResultASCIIToBINARY(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result)
{
    Result = textTest(Gauge, Duration, [&](aConverting& c) { return c.ASCII_To_Binary(strText); });
}

void rTestsConvert::GetResultASCIIToEBCDIC(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result)
{
    Result = textTest(Gauge, Duration, [&](aConverting& c) { return c.ASCII_To_EBCDIC(strText); });
}

void rTestsConvert::GetResultBinaryToASCII(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result)
{
    Result = textTest(Gauge, Duration, [&](aConverting& c) { return c.Binary_To_ASCII(strText); });
}

void rTestsConvert::GetResultEBCDICToASCII(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result)
{
    Result = textTest(Gauge, Duration, [&](aConverting& c) { return c.EBCDIC_To_ASCII(strText); });
}

void rTestsConvert::GetResultBinaryToDenary(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    Result = textTest(Gauge, Duration, [](aConverting& c) {
        const double value = c.BINARY_To_DENARY();
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", value);
        return std::string(text);
    });
}

void rTestsConvert::GetResultDenaryToBinary(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    std::string output;
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    Randomize();
    while (loop.beginRound()) {
        const float r = Rnd();
        const std::int16_t number = CInt(Int(static_cast<double>(r) * 256.0) + 1.0);
        output = converter().Denary_To_Binary(number);
        discard(output);
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(counter));
}

} // namespace velomark
