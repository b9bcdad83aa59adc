// The signature's block transform against OpenSSL's MD5 on the same text, and
// the crypt suite's two MD5 units of work.
#include "algorithms/aMD5.h"

#include <benchmark/benchmark.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/md5.h>

#include <random>
#include <string>

namespace {

const std::string kKey = "Wub5HexaPlum";
const std::string kSentence = "This whole String should be converted into MD5 Compression Algorithm to check the "
                              "Darudovevorev for compression.";

// 8 KiB of printable text: a whole number of blocks, so neither side pads
// beyond what its own rules add.
const std::string& text8k()
{
    static const std::string text = [] {
        std::mt19937 rng(42);
        std::string s(8192, ' ');
        for (char& c : s)
            c = static_cast<char>(' ' + rng() % 95);
        return s;
    }();
    return text;
}

void BM_aMD5_Signature(benchmark::State& state)
{
    const std::string& text = text8k();
    velomark::aMD5 md5;
    for (auto _ : state)
        benchmark::DoNotOptimize(md5.Signature(true, text, 16));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_aMD5_Signature);

void BM_OpenSSL_MD5(benchmark::State& state)
{
    const std::string& text = text8k();
    unsigned char digest[MD5_DIGEST_LENGTH];
    for (auto _ : state) {
        MD5_CTX ctx;
        MD5_Init(&ctx);
        MD5_Update(&ctx, text.data(), text.size());
        MD5_Final(digest, &ctx);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_OpenSSL_MD5);

// Suite unit of work, MD5 encode: sign key and sentence, encipher signature
// and sentence.
void BM_SuiteMD5Encode(benchmark::State& state)
{
    velomark::aMD5 md5;
    for (auto _ : state) {
        const std::string signature = md5.Signature(true, kKey + kSentence, 16);
        benchmark::DoNotOptimize(md5.Encrypt(signature + kSentence, kKey));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (16 + kSentence.size()));
}
BENCHMARK(BM_SuiteMD5Encode);

// Suite unit of work, MD5 decode: decipher the encode test's output and check
// its signature.
void BM_SuiteMD5Decode(benchmark::State& state)
{
    velomark::aMD5 md5;
    const std::string stored = md5.Encrypt(md5.Signature(true, kKey + kSentence, 16) + kSentence, kKey);
    for (auto _ : state) {
        std::string plain = md5.Decrypt(stored, kKey);
        const std::string expected = md5.Signature(true, kKey + plain.substr(16), 16);
        if (plain.compare(0, 16, expected) == 0)
            plain = plain.substr(16);
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * stored.size());
}
BENCHMARK(BM_SuiteMD5Decode);

} // namespace

#pragma GCC diagnostic pop

BENCHMARK_MAIN();
