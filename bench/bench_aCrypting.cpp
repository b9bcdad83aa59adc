// Base64 against OpenSSL's block coder on the same 30,000 characters, and the
// crypt suite's XOR unit of work.
#include "algorithms/aCrypting.h"
#include "runtime/Discard.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Both directions work on 30,000 input characters, below the 32,767 limit:
// the encoder on 30,000 random bytes, the decoder on the encoding of 22,500.
constexpr std::size_t kLength = 30000;

const std::string& plainText()
{
    static const std::string text = [] {
        std::mt19937 rng(42);
        std::string s(kLength, '\0');
        for (char& c : s)
            c = static_cast<char>(rng());
        return s;
    }();
    return text;
}

const std::string& encodedText()
{
    static const std::string text = velomark::aCrypting().EncodeBase64(plainText().substr(0, kLength / 4 * 3));
    return text;
}

void BM_EncodeBase64(benchmark::State& state)
{
    const velomark::aCrypting crypting;
    const std::string& in = plainText();
    for (auto _ : state) {
        std::string out = crypting.EncodeBase64(in);
        velomark::discard(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_EncodeBase64);

// OpenSSL writes into a buffer that exists already: no allocation per call.
void BM_OpenSSL_EncodeBlock(benchmark::State& state)
{
    const std::string& in = plainText();
    std::vector<unsigned char> out((in.size() + 2) / 3 * 4 + 1);
    for (auto _ : state) {
        const int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(in.data()),
                                      static_cast<int>(in.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_OpenSSL_EncodeBlock);

void BM_DecodeBase64(benchmark::State& state)
{
    const velomark::aCrypting crypting;
    const std::string& in = encodedText();
    for (auto _ : state) {
        std::string out = crypting.DecodeBase64(in);
        velomark::discard(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_DecodeBase64);

void BM_OpenSSL_DecodeBlock(benchmark::State& state)
{
    const std::string& in = encodedText();
    std::vector<unsigned char> out(in.size() / 4 * 3 + 3);
    for (auto _ : state) {
        const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(in.data()),
                                      static_cast<int>(in.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_OpenSSL_DecodeBlock);

// The crypt suite's Base64 units of work on its own sentences.
void BM_Suite_Base64Decode(benchmark::State& state)
{
    const velomark::aCrypting crypting;
    const std::string in = crypting.EncodeBase64(
        "This whole Base 64 Security Algorithm should be converted to a String to check the Darudovevorev for "
        "encryption.");
    for (auto _ : state) {
        std::string out = crypting.DecodeBase64(in);
        velomark::discard(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_Suite_Base64Decode);

void BM_Suite_Base64Encode(benchmark::State& state)
{
    const velomark::aCrypting crypting;
    const std::string in
        = "This whole String should be converted into Base 64 Security Algorithm to check the Darudovevorev for "
          "encryption.";
    for (auto _ : state) {
        std::string out = crypting.EncodeBase64(in);
        velomark::discard(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_Suite_Base64Encode);

// The XOR unit of work, key "Wub5HexaPlum": first on a 121-character cipher
// text, then on the plain sentence.
const std::string kKey = "Wub5HexaPlum";
const std::string kXorSentence
    = "This whole String should be converted into XOR Crytp Algorithm and back to check the Darudovevorev for "
      "de/encryption.";

void BM_Suite_XORDeEncode_Cipher(benchmark::State& state)
{
    const velomark::aCrypting crypting;
    // Any 121 characters stand for the stored cipher text: the work does not
    // depend on the codes.
    const std::string in = crypting.DeEnCryptXOR((kXorSentence + "    ").substr(0, 121), kKey);
    for (auto _ : state) {
        std::string out = crypting.DeEnCryptXOR(in, kKey);
        velomark::discard(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}
BENCHMARK(BM_Suite_XORDeEncode_Cipher);

void BM_Suite_XORDeEncode_Plain(benchmark::State& state)
{
    const velomark::aCrypting crypting;
    for (auto _ : state) {
        std::string out = crypting.DeEnCryptXOR(kXorSentence, kKey);
        velomark::discard(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kXorSentence.size());
}
BENCHMARK(BM_Suite_XORDeEncode_Plain);

} // namespace

BENCHMARK_MAIN();
