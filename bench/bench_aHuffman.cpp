// Huffman codec against zlib's Huffman-only deflate on 1 MiB of English text,
// plus the compression suite's units of work (Huffman and run-length).
#include "algorithms/aHuffman.h"
#include "algorithms/aRLE.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using velomark::aHuffman;
using velomark::aRLE;

namespace {

using Bytes = std::vector<std::uint8_t>;

// 1 << 20 is 1,048,576 bytes; the generated text is cut to exactly this length.
constexpr std::size_t kTextSize = 1 << 20;

// English prose: the words of a few paragraphs, drawn sentence by sentence in
// an order fixed by the seed, with short word swaps inside each sentence.
const Bytes& englishText()
{
    // Built once on the first call and shared by every benchmark, so generating it never falls
    // inside a timed loop.
    static const Bytes text = [] {
        const std::vector<std::string> sentences = {
            "The committee met on a cold morning in early March to decide what the town should do with the old mill by "
            "the river.",
            "Nobody could remember when the great wheel had last turned, but everyone in the valley had a firm opinion "
            "about it.",
            "Some wanted a museum with guided tours, others a covered market hall, and a few simply wanted the "
            "building pulled down.",
            "The mayor, who had grown up in the miller's cottage, listened patiently and wrote every suggestion into a "
            "small notebook.",
            "In the end they agreed to ask the children of the village school, who, as usual, had the most sensible "
            "answer of all.",
            "Rain fell for three days without a pause; the river rose over its banks, and the bridge stayed closed "
            "until Thursday.",
            "When the water finally went down, the fields were covered in a thin layer of grey mud that smelled of "
            "iron and leaves.",
            "Her grandmother kept a diary for sixty years, and its pages describe the harvests, the weddings and the "
            "long winters.",
            "A traveller who arrived by the evening train asked for a room, a hot meal and directions to the "
            "observatory on the hill.",
            "Nothing in the letter explained why the parcel had been sent, or who had paid for the journey across half "
            "the country.",
        };
        // A fixed seed gives the same text, and so comparable "stored" sizes, on every run.
        std::mt19937 generator(20240611);
        std::string out;
        while (out.size() < kTextSize) {
            // Each round picks one of the ten sentences with generator() % 10 and splits it on
            // whitespace.
            std::istringstream words(sentences[generator() % sentences.size()]);
            std::vector<std::string> list;
            for (std::string w; words >> w;)
                list.push_back(w);
            // Each neighbouring pair is swapped with chance 1 in 4; a swapped word can move on,
            // e.g. "a b c" becomes "b a c" at k = 0 and then "b c a" at k = 1.
            for (std::size_t k = 0; k + 1 < list.size(); ++k) {
                if (generator() % 4 == 0)
                    std::swap(list[k], list[k + 1]);
            }
            // Every word, the last included, is followed by one space.
            for (const std::string& w : list)
                out += w + ' ';
            // About one sentence in five ends with "\r\n".
            if (generator() % 5 == 0)
                out += "\r\n";
        }
        // The loop overshoots by up to one sentence; the cut may fall inside a word.
        out.resize(kTextSize);
        return Bytes(out.begin(), out.end());
    }();
    return text;
}

// EncodeByte rewrites the vector it is given, so the input is copied and the result is whatever
// the copy holds afterwards; the int32 size cast holds for inputs of this size.
Bytes huffmanEncoded(const Bytes& input)
{
    Bytes work = input;
    aHuffman().EncodeByte(work, static_cast<std::int32_t>(work.size()));
    return work;
}

// Huffman-only strategy skips string matching; window bits 15 give a zlib-wrapped stream, which
// zlibInflate expects.
Bytes zlibHuffmanOnly(const Bytes& input)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_HUFFMAN_ONLY) != Z_OK)
        std::abort();
    // deflateBound is the worst-case size, so one deflate call with Z_FINISH must reach
    // Z_STREAM_END; any other result aborts.
    Bytes out(deflateBound(&z, input.size()));
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        std::abort();
    // Trims the vector to the bytes actually written.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// out must already be as large as the unpacked data: it is never resized, and a shorter buffer
// keeps inflate from returning Z_STREAM_END, which aborts.
void zlibInflate(const Bytes& packed, Bytes& out)
{
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK)
        std::abort();
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (inflate(&z, Z_FINISH) != Z_STREAM_END)
        std::abort();
    inflateEnd(&z);
}

void BM_EncodeByte(benchmark::State& state)
{
    const Bytes& text = englishText();
    Bytes work;
    for (auto _ : state) {
        // The copy runs inside the timed loop, so its cost counts toward the encode time.
        work = text;
        aHuffman().EncodeByte(work, static_cast<std::int32_t>(work.size()));
        benchmark::DoNotOptimize(work.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Reports the size left by the last iteration's encode.
    state.counters["stored"] = static_cast<double>(work.size());
}
BENCHMARK(BM_EncodeByte);

void BM_ZlibHuffmanOnlyDeflate(benchmark::State& state)
{
    const Bytes& text = englishText();
    Bytes packed;
    for (auto _ : state) {
        // Stream set-up and teardown are timed along with the compression.
        packed = zlibHuffmanOnly(text);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["stored"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_ZlibHuffmanOnlyDeflate);

void BM_DecodeByte(benchmark::State& state)
{
    const Bytes& text = englishText();
    // Encoded once, outside timing; each iteration decodes a fresh copy.
    const Bytes stored = huffmanEncoded(text);
    Bytes work;
    for (auto _ : state) {
        work = stored;
        aHuffman().DecodeByte(work, static_cast<std::int32_t>(work.size()));
        benchmark::DoNotOptimize(work.data());
    }
    // The round trip is checked after the loop so the comparison is not timed; a mismatch marks
    // the whole result as an error.
    if (work != text)
        state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeByte);

void BM_ZlibInflate(benchmark::State& state)
{
    const Bytes& text = englishText();
    const Bytes packed = zlibHuffmanOnly(text);
    // Sized once to the text length and overwritten by every inflate.
    Bytes out(text.size());
    for (auto _ : state) {
        zlibInflate(packed, out);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != text)
        state.SkipWithError("inflated bytes differ");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ZlibInflate);

// The compression suite's units of work.

const std::string kHuffmanSentence = "This whole String should be converted into Huffman Compression Algorithm to "
                                     "check the Darudovevorev for compression.";
const std::string kRleSentence = "This whole String should be converted into RLE Compression Algorithm to check "
                                 "the Darudovevorev for compression.";

// The text as 16-bit little-endian code units, as the suite hands it over.
Bytes wideBytes(const std::string& text)
{
    // Each character becomes its byte followed by a zero byte, so "Hi" gives 4 bytes and the
    // output is twice the text length.
    Bytes out;
    for (char c : text) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(0);
    }
    return out;
}

void BM_SuiteHuffmanEncode(benchmark::State& state)
{
    aHuffman codec;
    for (auto _ : state) {
        // The conversion sits inside the loop, so it is timed with the encode.
        Bytes work = wideBytes(kHuffmanSentence);
        codec.EncodeByte(work, static_cast<std::int32_t>(work.size()));
        benchmark::DoNotOptimize(work.data());
    }
    // Counts two bytes per character, matching what wideBytes produced.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kHuffmanSentence.size() * 2));
}
BENCHMARK(BM_SuiteHuffmanEncode);

void BM_SuiteHuffmanDecode(benchmark::State& state)
{
    const Bytes stored = huffmanEncoded(wideBytes(kHuffmanSentence));
    aHuffman codec;
    for (auto _ : state) {
        Bytes work = stored;
        codec.DecodeByte(work, static_cast<std::int32_t>(work.size()));
        benchmark::DoNotOptimize(work.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kHuffmanSentence.size() * 2));
}
BENCHMARK(BM_SuiteHuffmanDecode);

void BM_SuiteRLEEncode(benchmark::State& state)
{
    aRLE codec;
    for (auto _ : state) {
        std::string out = codec.GetRLEEncode(kRleSentence);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRleSentence.size()));
}
BENCHMARK(BM_SuiteRLEEncode);

void BM_SuiteRLEDecode(benchmark::State& state)
{
    aRLE codec;
    // Encoded once outside the loop so only decoding is timed.
    const std::string encoded = codec.GetRLEEncode(kRleSentence);
    for (auto _ : state) {
        std::string out = codec.GetRLEDecode(encoded);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRleSentence.size()));
}
BENCHMARK(BM_SuiteRLEDecode);

} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
