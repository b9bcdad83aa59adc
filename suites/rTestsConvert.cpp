/*
 * Implements the six code-conversion tests. Each test's round is a lambda wrapped in
 * ConversionUnit, which stores the returned text. The classic tests run that unit in TimedLoop
 * through textTest, and the *Unit functions hand the same unit to makeWorkUnit. Every lambda
 * captures this and reaches the single aConverting through converter(), which makes it on first
 * use.
 */
#include "suites/rTestsConvert.h"

#include "algorithms/aConverting.h"
#include "runtime/Conversions.h"
#include "runtime/Discard.h"
#include "runtime/RandomGenerator.h"
#include "suites/TimedLoop.h"
#include "suites/UnitBatch.h"

#include <cmath>
#include <cstdio>

namespace velomark {

namespace {

// output := one conversion; the output is overwritten by the next round.
template <typename Convert> struct ConversionUnit {
    Convert convert;
    std::string last{};
    void operator()()
    {
        last = convert();
        discard(last);
    }
    std::string output() const { return last; }
};

template <typename Convert> ConversionUnit<Convert> conversionUnit(Convert convert)
{
    // The convert object is moved in and last starts empty, so output() before any round gives an
    // empty string.
    return ConversionUnit<Convert>{std::move(convert), {}};
}

} // namespace

// Both are defaulted here, where aConverting is a complete type, as unique_ptr needs to destroy
// it.
rTestsConvert::rTestsConvert() = default;
rTestsConvert::~rTestsConvert() = default;

aConverting& rTestsConvert::converter()
{
    // converter_ is made only once and then kept, so every unit and test of this suite shares one
    // converter.
    if (!converter_)
        converter_ = std::make_unique<aConverting>();
    return *converter_;
}

// The units of the six tests: each owns its input and asks for the converter
// in every round, so that it is made at the first round that needs it.
auto rTestsConvert::asciiToBinary(const std::string& text)
{
    // The text is captured by value, so the unit owns its input; this is captured as a pointer, so
    // the unit must not outlive the suite.
    return conversionUnit([this, text] { return converter().ASCII_To_Binary(text); });
}

auto rTestsConvert::asciiToEbcdic(const std::string& text)
{
    return conversionUnit([this, text] { return converter().ASCII_To_EBCDIC(text); });
}

auto rTestsConvert::binaryToAscii(const std::string& text)
{
    return conversionUnit([this, text] { return converter().Binary_To_ASCII(text); });
}

auto rTestsConvert::ebcdicToAscii(const std::string& text)
{
    return conversionUnit([this, text] { return converter().EBCDIC_To_ASCII(text); });
}

// value := BINARY_To_DENARY(), as decimal text.
auto rTestsConvert::binaryToDenary()
{
    return conversionUnit([this] {
        const double value = converter().BINARY_To_DENARY();
        char text[32];
        // %.15g prints the value with 15 significant digits, so 13.0 becomes "13", and the 32-byte
        // buffer holds the longest such text.
        std::snprintf(text, sizeof text, "%.15g", value);
        return std::string(text);
    });
}

// n := Int(r × 256) + 1 for the next r of the generator; Denary_To_Binary(n).
auto rTestsConvert::denaryToBinary()
{
    return conversionUnit([this] {
        const float r = Rnd();
        // Each round draws one r: r = 0.5 gives Int(128) + 1 = 129, which is narrowed by CInt to
        // the 16-bit number Denary_To_Binary takes.
        const std::int16_t number = CInt(Int(static_cast<double>(r) * 256.0) + 1.0);
        return converter().Denary_To_Binary(number);
    });
}

// The unit is taken by value, so each call of a test starts from a new unit with an empty last
// result.
template <typename Unit> std::int32_t rTestsConvert::textTest(ProgressGauge& gauge, const DateTime& duration, Unit unit)
{
    double counter = 0.0;
    TimedLoop loop(gauge, duration);
    while (loop.beginRound()) {
        unit();
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    return CLng(std::fabs(counter));
}

void rTestsConvert::GetResultASCIIToBINARY(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                           std::int32_t& Result)
{
    Result = textTest(Gauge, Duration, asciiToBinary(strText));
}

void rTestsConvert::GetResultASCIIToEBCDIC(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                           std::int32_t& Result)
{
    Result = textTest(Gauge, Duration, asciiToEbcdic(strText));
}

void rTestsConvert::GetResultBinaryToASCII(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                           std::int32_t& Result)
{
    Result = textTest(Gauge, Duration, binaryToAscii(strText));
}

void rTestsConvert::GetResultEBCDICToASCII(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                           std::int32_t& Result)
{
    Result = textTest(Gauge, Duration, ebcdicToAscii(strText));
}

void rTestsConvert::GetResultBinaryToDenary(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    Result = textTest(Gauge, Duration, binaryToDenary());
}

void rTestsConvert::GetResultDenaryToBinary(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    auto unit = denaryToBinary();
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    // The generator is reseeded after the loop is built and before the first round, so only the
    // rounds' draws follow the new seed.
    Randomize();
    while (loop.beginRound()) {
        unit();
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(counter));
}

std::unique_ptr<WorkUnit> rTestsConvert::asciiToBinaryUnit(const std::string& strText)
{
    return makeWorkUnit(asciiToBinary(strText));
}
std::unique_ptr<WorkUnit> rTestsConvert::asciiToEbcdicUnit(const std::string& strText)
{
    return makeWorkUnit(asciiToEbcdic(strText));
}
std::unique_ptr<WorkUnit> rTestsConvert::binaryToAsciiUnit(const std::string& strText)
{
    return makeWorkUnit(binaryToAscii(strText));
}
std::unique_ptr<WorkUnit> rTestsConvert::binaryToDenaryUnit()
{
    return makeWorkUnit(binaryToDenary());
}
std::unique_ptr<WorkUnit> rTestsConvert::ebcdicToAsciiUnit(const std::string& strText)
{
    return makeWorkUnit(ebcdicToAscii(strText));
}

std::unique_ptr<WorkUnit> rTestsConvert::denaryToBinaryUnit()
{
    auto unit = denaryToBinary();
    // Reseeds when the unit is made, before any batch runs, matching the test's reseed before its
    // first round.
    Randomize();
    return makeWorkUnit(std::move(unit));
}

} // namespace velomark
