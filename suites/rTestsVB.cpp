#include "suites/rTestsVB.h"

#include "runtime/Conversions.h"
#include "runtime/Discard.h"
#include "runtime/RandomGenerator.h"
#include "runtime/Text.h"
#include "suites/TimedLoop.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace velomark {

namespace {

// The upper-cased, trimmed status text; recomputed for every comparison on
// purpose, as that work belongs to what the if-chain test measures.
std::string normalized(const std::string& status)
{
    return UCase(Trim(status));
}

bool endsWith(const std::string& status, std::string_view line)
{
    return Right(normalized(status), line.size()) == line;
}

// One branch of the if-chain: a status line, or the three alternatives of 302.
struct StatusBranch {
    std::array<std::string_view, 3> lines;
};

constexpr std::array<StatusBranch, 39> kIfChain = {{
    {{"200 OK"}},
    {{"201 CREATED"}},
    {{"202 ACCEPTED"}},
    {{"203 NON-AUTHORITATIVE INFORMATION"}},
    {{"204 NO CONTENT"}},
    {{"205 RESET CONTENT"}},
    {{"206 PARTIAL CONTENT"}},
    {{"300 MULTIPLE CHOICES"}},
    {{"301 MOVED PERMANENTLY"}},
    {{"302 MOVED TEMPORARILY", "302 OBJECT MOVED", "302 FOUND"}},
    {{"303 SEE OTHER"}},
    {{"304 NOT MODIFIED"}},
    {{"305 USE PROXY"}},
    {{"306 (UNUSED)"}},
    {{"307 TEMPORARY REDIRECT"}},
    {{"400 BAD REQUEST"}},
    {{"401 UNAUTHORIZED"}},
    {{"402 PAYMENT REQUIRED"}},
    {{"403 FORBIDDEN"}},
    {{"404 NOT FOUND"}},
    {{"405 METHOD NOT ALLOWED"}},
    {{"406 NOT ACCEPTABLE"}},
    {{"407 PROXY AUTHENTICATION REQUIRED"}},
    {{"408 REQUEST TIME-OUT"}},
    {{"409 CONFLICT"}},
    {{"410 GONE"}},
    {{"411 LENGTH REQUIRED"}},
    {{"412 PRECONDITION FAILED"}},
    {{"413 REQUEST ENTITY TOO LARGE"}},
    {{"414 REQUEST-URI TOO LONG"}},
    {{"415 UNSUPPORTED MEDIA TYPE"}},
    {{"416 REQUESTED RANGE NOT SATISFIABLE"}},
    {{"417 EXPECTATION FAILED"}},
    {{"500 INTERNAL SERVER ERROR"}},
    {{"501 NOT IMPLEMENTED"}},
    {{"502 BAD GATEWAY"}},
    {{"503 SERVICE UNAVAILABLE"}},
    {{"504 GATEWAY TIME-OUT"}},
    {{"505 HTTP VERSION NOT SUPPORTED"}},
}};

constexpr std::array<std::string_view, 39> kSelectCodes = {
    "200", "201", "202", "203", "204", "205", "206", "300", "301", "302", "303", "304", "305",
    "306", "307", "400", "401", "402", "403", "404", "405", "406", "407", "408", "409", "410",
    "411", "412", "413", "414", "415", "416", "417", "500", "501", "502", "503", "504", "505",
};

bool hasProtocol(const std::string& status)
{
    return InStr(normalized(status), "HTTP/") > 0;
}

} // namespace

void rTestsVB::GetResultByte(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    std::vector<std::uint8_t> table(kByteTableSize);
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        // The table is filled within seconds on current machines; wrapping the
        // index keeps the test storing and counting for its whole duration.
        const std::int32_t index = CLng(counter) % kByteTableSize;
        table[static_cast<std::size_t>(index)] = 255;
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    discard(table);
    Result = CLng(std::fabs(counter));
}

void rTestsVB::GetResultDoLoop(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(counter));
}

void rTestsVB::GetResultForLoop(ProgressGauge& Gauge, const double& dblLimit, const DateTime& Duration, std::int32_t& Result)
{
    const double limit = dblLimit; // a counted loop evaluates its limit once
    TimedLoop loop(Gauge, Duration);
    double counter = 1.0;
    for (; counter <= limit; counter = counter + 1.0) {
        if (!loop.beginRound())
            break;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(counter));
}

void rTestsVB::GetResultIFClause(ProgressGauge& Gauge, const std::string& strStatus, const DateTime& Duration, std::int32_t& Result)
{
    std::int32_t count = 0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        if (hasProtocol(strStatus)) {
            bool matched = false;
            for (const auto& branch : kIfChain) {
                for (std::string_view line : branch.lines) {
                    if (line.empty())
                        break;
                    if (endsWith(strStatus, line)) {
                        matched = true;
                        break;
                    }
                }
                if (matched) {
                    TimedLoop::yield();
                    break;
                }
            }
        }
        count = addLong(count, 1);
        TimedLoop::yield();
    }
    Result = count;
}

void rTestsVB::GetResultRandom(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        const double scaled = static_cast<double>(Rnd()) * 4294967296.0;
        discard(scaled);
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(counter));
}

void rTestsVB::GetResultSelectClause(ProgressGauge& Gauge, const std::string& strStatus, const DateTime& Duration, std::int32_t& Result)
{
    std::int32_t count = 0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        if (hasProtocol(strStatus)) {
            const std::string code = Mid(Trim(strStatus), 10, 3);
            for (std::string_view candidate : kSelectCodes) {
                if (code == candidate) {
                    TimedLoop::yield();
                    break;
                }
            }
        } else {
            TimedLoop::yield();
        }
        count = addLong(count, 1);
        TimedLoop::yield();
    }
    Result = count;
}

void rTestsVB::GetResultString(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    std::string text;
    double counter = 0.0;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        text += static_cast<char>(255);
        counter = counter + 1.0;
        TimedLoop::yield();
    }
    discard(text);
    Result = CLng(std::fabs(counter));
}

} // namespace velomark
