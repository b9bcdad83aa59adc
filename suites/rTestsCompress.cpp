/*
 * Implements the four compression tests and their precise-mode units. Each unit is a small struct
 * that runs one encode or decode per call and keeps its last result for output(). The classic
 * tests pass the unit to countedTest, which drives it with TimedLoop and counts rounds. The *Unit
 * functions wrap the same structs with makeWorkUnit. Both decode paths vet their file first and
 * return 0 or null when it is unusable.
 */
#include "suites/rTestsCompress.h"

#include "algorithms/aHuffman.h"
#include "algorithms/aRLE.h"
#include "platform/FileSystem.h"
#include "runtime/Conversions.h"
#include "runtime/Discard.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "suites/TimedLoop.h"
#include "suites/UnitBatch.h"

#include <cmath>
#include <optional>
#include <vector>

namespace velomark {

namespace {

// The Huffman decode test's file, or none when the test reports 0 without
// running. An empty or rejected file is treated as a missing one: reporting
// 0 is sound, ending the whole run on a damaged data file is not.
std::optional<std::vector<std::uint8_t>> huffmanFile(const std::string& path)
{
    if (!FileSystem::FileExists(path))
        return std::nullopt;
    std::vector<std::uint8_t> file = FileSystem::ReadAllBytes(path);
    if (file.empty())
        return std::nullopt;
    try {
        // DecodeByte works in place, so the trial decode runs on a copy and the returned file
        // stays undecoded; a RuntimeError from it marks the file as rejected.
        std::vector<std::uint8_t> trial = file;
        aHuffman().DecodeByte(trial, CLng(static_cast<double>(trial.size())));
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
    return file;
}

// The RLE decode test's text (an empty file is an empty text), or none when
// the file is missing.
std::optional<std::string> rleFile(const std::string& path)
{
    if (!FileSystem::FileExists(path))
        return std::nullopt;
    return FileSystem::ReadAllText(path);
}

std::string bytesText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Copy the file's bytes into the work array and decode it in place.
struct HuffmanDecodeUnit {
    std::vector<std::uint8_t> file;
    // The coder is made at the first round rather than when the unit is built, so building a unit,
    // or moving it between batches, makes no aHuffman.
    std::optional<aHuffman> huffman{};
    std::vector<std::uint8_t> work{};
    void operator()()
    {
        if (!huffman)
            huffman.emplace();
        // The work array is refilled from the file every round because decoding overwrites it;
        // without this, the second round would decode bytes that were already decoded.
        work = file;
        // The byte count goes through CLng as a double, giving the 32-bit count that DecodeByte
        // takes.
        const std::int32_t count = CLng(static_cast<double>(work.size()));
        huffman->DecodeByte(work, count);
    }
    std::string output() const { return bytesText(work); }
};

// The text as 16-bit code units, encoded in place.
struct HuffmanEncodeUnit {
    std::string text;
    std::optional<aHuffman> huffman{};
    std::vector<std::uint8_t> work{};
    void operator()()
    {
        if (!huffman)
            huffman.emplace();
        // The text is converted afresh each round, since EncodeByte overwrites work with its
        // result.
        work = toCodeUnitBytes(text);
        const std::int32_t count = CLng(static_cast<double>(work.size()));
        huffman->EncodeByte(work, count);
    }
    std::string output() const { return bytesText(work); }
};

struct RLEDecodeUnit {
    std::string text;
    std::optional<aRLE> rle{};
    std::string last{};
    void operator()()
    {
        if (!rle)
            rle.emplace();
        last = rle->GetRLEDecode(text);
        // discard keeps the result observed, so the decode is not dropped as unused work.
        discard(last);
    }
    std::string output() const { return last; }
};

struct RLEEncodeUnit {
    std::string text;
    std::optional<aRLE> rle{};
    std::string last{};
    void operator()()
    {
        if (!rle)
            rle.emplace();
        last = rle->GetRLEEncode(text);
        discard(last);
    }
    std::string output() const { return last; }
};

// The timed loop over a unit, counting in a 64-bit real as the four tests do.
template <typename Unit> std::int32_t countedTest(ProgressGauge& gauge, const DateTime& duration, Unit& unit)
{
    // The counter is a double and is converted by CLng only at the end, so the rounds of a long
    // run are still counted one by one in the loop.
    double counter = 0.0;
    TimedLoop loop(gauge, duration);
    while (loop.beginRound()) {
        unit();
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    // fabs and CLng turn the count into the 32-bit result; 1234 rounds give 1234.
    return CLng(std::fabs(counter));
}

} // namespace

void rTestsCompress::GetResultHuffmanDecode(ProgressGauge& Gauge, const std::string& strPath, const DateTime& Duration,
                                            std::int32_t& Result)
{
    std::optional<std::vector<std::uint8_t>> file = huffmanFile(strPath);
    // A missing, empty or rejected file reports 0 and never starts the timed loop, so the gauge is
    // left untouched.
    if (!file) {
        Result = 0;
        return;
    }
    HuffmanDecodeUnit unit{std::move(*file)};
    Result = countedTest(Gauge, Duration, unit);
}

void rTestsCompress::GetResultHuffmanEncode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                            std::int32_t& Result)
{
    HuffmanEncodeUnit unit{strText};
    Result = countedTest(Gauge, Duration, unit);
}

void rTestsCompress::GetResultRLEDecode(ProgressGauge& Gauge, const std::string& strPath, const DateTime& Duration,
                                        std::int32_t& Result)
{
    std::optional<std::string> text = rleFile(strPath);
    if (!text) {
        Result = 0;
        return;
    }
    RLEDecodeUnit unit{std::move(*text)};
    Result = countedTest(Gauge, Duration, unit);
}

void rTestsCompress::GetResultRLEEncode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration,
                                        std::int32_t& Result)
{
    RLEEncodeUnit unit{strText};
    Result = countedTest(Gauge, Duration, unit);
}

std::unique_ptr<WorkUnit> rTestsCompress::huffmanDecodeUnit(const std::string& strPath)
{
    std::optional<std::vector<std::uint8_t>> file = huffmanFile(strPath);
    // Returns null in exactly the cases where GetResultHuffmanDecode reports 0.
    return file ? makeWorkUnit(HuffmanDecodeUnit{std::move(*file)}) : nullptr;
}

std::unique_ptr<WorkUnit> rTestsCompress::huffmanEncodeUnit(const std::string& strText)
{
    return makeWorkUnit(HuffmanEncodeUnit{strText});
}

std::unique_ptr<WorkUnit> rTestsCompress::rleDecodeUnit(const std::string& strPath)
{
    std::optional<std::string> text = rleFile(strPath);
    // An existing empty file gives a unit that decodes an empty text, as the classic test does.
    return text ? makeWorkUnit(RLEDecodeUnit{std::move(*text)}) : nullptr;
}

std::unique_ptr<WorkUnit> rTestsCompress::rleEncodeUnit(const std::string& strText)
{
    return makeWorkUnit(RLEEncodeUnit{strText});
}

} // namespace velomark
