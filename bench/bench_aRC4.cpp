// RC4 against OpenSSL's on the same data and key, and the crypt suite's two
// RC4 units of work.
#include "algorithms/aRC4.h"
#include "runtime/Text.h"

#include <benchmark/benchmark.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/rc4.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::string kKey = "Wub5HexaPlum";
const std::string kSentence
    = "This whole String should be converted into RC4 Security Algorithm to check the Darudovevorev for encryption.";

std::vector<std::uint8_t> randomBytes(std::size_t length)
{
    std::mt19937 rng(42);
    std::vector<std::uint8_t> out(length);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

// One keyed call per iteration, as the suite makes them: key set-up and stream.
void BM_aRC4(benchmark::State& state)
{
    std::vector<std::uint8_t> data = randomBytes(static_cast<std::size_t>(state.range(0)));
    velomark::aRC4 cipher;
    for (auto _ : state) {
        cipher.RC4(data, kKey);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_aRC4)->Arg(64)->Arg(8192);

void BM_OpenSSL_RC4(benchmark::State& state)
{
    std::vector<std::uint8_t> data = randomBytes(static_cast<std::size_t>(state.range(0)));
    RC4_KEY key;
    for (auto _ : state) {
        RC4_set_key(&key, static_cast<int>(kKey.size()), reinterpret_cast<const unsigned char*>(kKey.data()));
        RC4(&key, data.size(), data.data(), data.data());
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OpenSSL_RC4)->Arg(64)->Arg(8192);

// The keystream alone: calls without a key go on with the stream.
void BM_aRC4_StreamOnly(benchmark::State& state)
{
    std::vector<std::uint8_t> data = randomBytes(static_cast<std::size_t>(state.range(0)));
    velomark::aRC4 cipher;
    cipher.RC4(data, kKey);
    for (auto _ : state) {
        cipher.RC4(data, "");
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_aRC4_StreamOnly)->Arg(8192);

void BM_OpenSSL_RC4_StreamOnly(benchmark::State& state)
{
    std::vector<std::uint8_t> data = randomBytes(static_cast<std::size_t>(state.range(0)));
    RC4_KEY key;
    RC4_set_key(&key, static_cast<int>(kKey.size()), reinterpret_cast<const unsigned char*>(kKey.data()));
    for (auto _ : state) {
        RC4(&key, data.size(), data.data(), data.data());
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OpenSSL_RC4_StreamOnly)->Arg(8192);

// Suite unit of work, RC4 encode: the sentence as 16-bit code units, enciphered
// in place by the instance the test keeps for all its rounds.
void BM_SuiteRC4Encode(benchmark::State& state)
{
    velomark::aRC4 cipher;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = velomark::toCodeUnitBytes(kSentence);
        cipher.RC4(bytes, kKey);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSentence.size() * 2);
}
BENCHMARK(BM_SuiteRC4Encode);

// Suite unit of work, RC4 decode: a copy of the stored cipher bytes (the
// encode test's output) deciphered in place.
void BM_SuiteRC4Decode(benchmark::State& state)
{
    std::vector<std::uint8_t> stored = velomark::toCodeUnitBytes(kSentence);
    velomark::aRC4().RC4(stored, kKey);
    velomark::aRC4 cipher;
    for (auto _ : state) {
        std::vector<std::uint8_t> work = stored;
        cipher.RC4(work, kKey);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * stored.size());
}
BENCHMARK(BM_SuiteRC4Decode);

} // namespace

#pragma GCC diagnostic pop

BENCHMARK_MAIN();
