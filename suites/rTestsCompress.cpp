#include "suites/rTestsCompress.h"

#include "algorithms/aHuffman.h"
#include "algorithms/aRLE.h"
#include "platform/FileSystem.h"
#include "runtime/Conversions.h"
#include "runtime/Discard.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "suites/TimedLoop.h"

#include <cmath>
#include <optional>
#include <vector>

namespace velomark {

void rTestsCompress::GetResultHuffmanDecode(ProgressGauge& Gauge, const std::string& strPath, const DateTime& Duration, std::int32_t& Result)
{
    if (!FileSystem::FileExists(strPath)) {
        Result = 0;
        return;
    }
    const std::vector<std::uint8_t> file = FileSystem::ReadAllBytes(strPath);
    // An empty or rejected file is treated as a missing one: reporting 0 is
    // sound, ending the whole run on a damaged data file is not.
    if (file.empty()) {
        Result = 0;
        return;
    }
    try {
        std::vector<std::uint8_t> trial = file;
        aHuffman().DecodeByte(trial, CLng(static_cast<double>(trial.size())));
    } catch (const RuntimeError&) {
        Result = 0;
        return;
    }

    std::optional<aHuffman> huffman;
    std::vector<std::uint8_t> work;
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        if (!huffman)
            huffman.emplace();
        work = file;
        const std::int32_t count = CLng(static_cast<double>(work.size()));
        huffman->DecodeByte(work, count);
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(counter));
}

void rTestsCompress::GetResultHuffmanEncode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result)
{
    std::optional<aHuffman> huffman;
    std::vector<std::uint8_t> work;
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        if (!huffman)
            huffman.emplace();
        work = toCodeUnitBytes(strText);
        const std::int32_t count = CLng(static_cast<double>(work.size()));
        huffman->EncodeByte(work, count);
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(counter));
}

void rTestsCompress::GetResultRLEDecode(ProgressGauge& Gauge, const std::string& strPath, const DateTime& Duration, std::int32_t& Result)
{
    if (!FileSystem::FileExists(strPath)) {
        Result = 0;
        return;
    }
    const std::string text = FileSystem::ReadAllText(strPath);

    std::optional<aRLE> rle;
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        if (!rle)
            rle.emplace();
        const std::string output = rle->GetRLEDecode(text);
        discard(output);
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(counter));
}

void rTestsCompress::GetResultRLEEncode(ProgressGauge& Gauge, const std::string& strText, const DateTime& Duration, std::int32_t& Result)
{
    std::optional<aRLE> rle;
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        if (!rle)
            rle.emplace();
        const std::string output = rle->GetRLEEncode(strText);
        discard(output);
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(counter));
}

} // namespace velomark
