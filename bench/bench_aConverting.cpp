// The conversion suite's six units of work on the suite's own inputs.
#include "algorithms/aConverting.h"
#include "runtime/Conversions.h"
#include "runtime/Discard.h"
#include "runtime/RandomGenerator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Fixed inputs are reused on every iteration, so the byte counts stay the same from run to run.
const std::string kToBinary
    = "This whole String should be converted into Binary Algorithm to check the Darudovevorev for conversion.";
const std::string kToEbcdic
    = "This whole String should be converted into EBCDIC Algorithm to check the Darudovevorev for conversion.";
const std::string kFromBinary
    = "This Binary Algorithm should be converted into a String to check the Darudovevorev for conversion.";
const std::string kFromEbcdic
    = "This whole String should be converted into ASCII Algorithm to check the Darudovevorev for conversion.";

void BM_ASCIIToBINARY(benchmark::State& state)
{
    const velomark::aConverting converting;
    for (auto _ : state) {
        std::string out = converting.ASCII_To_Binary(kToBinary);
        // Each result goes to discard, because the loop has no other use for it.
        velomark::discard(out);
    }
    // Bytes processed equals iterations times the input's length, so the report gives a throughput
    // of input text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kToBinary.size());
}
BENCHMARK(BM_ASCIIToBINARY);

void BM_ASCIIToEBCDIC(benchmark::State& state)
{
    const velomark::aConverting converting;
    for (auto _ : state) {
        std::string out = converting.ASCII_To_EBCDIC(kToEbcdic);
        velomark::discard(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kToEbcdic.size());
}
BENCHMARK(BM_ASCIIToEBCDIC);

void BM_BinaryToASCII(benchmark::State& state)
{
    const velomark::aConverting converting;
    // The binary form is built once, outside the timed loop, so only the decoding is measured.
    const std::string in = converting.ASCII_To_Binary(kFromBinary);
    for (auto _ : state) {
        std::string out = converting.Binary_To_ASCII(in);
        velomark::discard(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_BinaryToASCII);

// Includes the clock read of the reseed on every call, as the test has it.
void BM_BinaryToDenary(benchmark::State& state)
{
    const velomark::aConverting converting;
    for (auto _ : state) {
        const double value = converting.BINARY_To_DENARY();
        // Formatting the value as text is part of each timed call.
        std::string out = std::to_string(static_cast<int>(value));
        velomark::discard(out);
    }
    // This unit has no input text, so progress is counted as one item per call.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_BinaryToDenary);

void BM_DenaryToBinary(benchmark::State& state)
{
    const velomark::aConverting converting;
    // The generator is seeded once, before timing starts, so the reseed's cost stays out of the
    // loop.
    velomark::Randomize();
    for (auto _ : state) {
        // When Rnd is below 1, Int of Rnd times 256 lies between 0 and 255, and adding 1 gives an
        // argument from 1 to 256, which fits in int16_t.
        const auto n = static_cast<std::int16_t>(velomark::Int(velomark::Rnd() * 256.0f) + 1);
        std::string out = converting.Denary_To_Binary(n);
        velomark::discard(out);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_DenaryToBinary);

void BM_EBCDICToASCII(benchmark::State& state)
{
    const velomark::aConverting converting;
    // The EBCDIC form is made once, outside the loop, so each iteration times only the conversion
    // back.
    const std::string in = converting.ASCII_To_EBCDIC(kFromEbcdic);
    for (auto _ : state) {
        std::string out = converting.EBCDIC_To_ASCII(in);
        velomark::discard(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_EBCDICToASCII);

} // namespace

// Google Benchmark's macro supplies main, which parses the benchmark flags and runs every
// registered case.
BENCHMARK_MAIN();
