#include "suites/rTestsVB.h"

#include "runtime/Conversions.h"
#include "runtime/Discard.h"
#include "runtime/RandomGenerator.h"
#include "runtime/Text.h"
#include "suites/TimedLoop.h"
#include "suites/UnitBatch.h"

#include <array>
#include <cmath>
#include <cstdio>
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

std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// i := N rounded; store 255 at index i of the byte table; N := N + 1.
struct ByteUnit {
    std::vector<std::uint8_t> table = std::vector<std::uint8_t>(rTestsVB::kByteTableSize);
    double counter = 0.0;
    void operator()()
    {
        // The table is filled within seconds on current machines; wrapping the
        // index keeps the test storing and counting for its whole duration.
        const std::int32_t index = CLng(counter) % rTestsVB::kByteTableSize;
        table[static_cast<std::size_t>(index)] = 255;
        counter = counter + 1.0;
    }
    // Precise mode counts past the 32-bit range; the index only needs N
    // modulo the table's size.
    void rebase() { counter = std::fmod(counter, static_cast<double>(rTestsVB::kByteTableSize)); }
    std::string output() const { return numberText(counter); }
};

// N := N + 1.
struct DoLoopUnit {
    double counter = 0.0;
    void operator()() { counter = counter + 1.0; }
    std::string output() const { return numberText(counter); }
};

// The counted loop's test of the counter against the limit and its step.
// The timed loop runs its round between the two; precise mode, which counts
// past the limit, starts the counted loop again once it is over.
struct ForLoopUnit {
    double limit;
    double counter = 1.0;
    bool inRange() const { return counter <= limit; }
    void step() { counter = counter + 1.0; }
    void operator()()
    {
        if (!inRange())
            counter = 1.0;
        step();
    }
    std::string output() const { return numberText(counter); }
};

// The if-chain: at the matching line, onMatch() (the timed loop yields there).
struct IFClauseUnit {
    std::string status;
    std::size_t matchedBranch = 0; // 1-based; 0 for none
    template <typename OnMatch> void operator()(OnMatch onMatch)
    {
        matchedBranch = 0;
        if (hasProtocol(status)) {
            bool matched = false;
            for (const auto& branch : kIfChain) {
                for (std::string_view line : branch.lines) {
                    if (line.empty())
                        break;
                    if (endsWith(status, line)) {
                        matched = true;
                        break;
                    }
                }
                if (matched) {
                    matchedBranch = static_cast<std::size_t>(&branch - kIfChain.data()) + 1;
                    onMatch();
                    break;
                }
            }
        }
    }
    void operator()()
    {
        (*this)([] {});
    }
    std::string output() const { return std::to_string(matchedBranch); }
};

// The selection on the code at positions 10 to 12: at the matching case,
// and without "HTTP/", onYield() (the timed loop yields there).
struct SelectClauseUnit {
    std::string status;
    std::size_t matchedCase = 0; // 1-based; 0 for none
    template <typename OnYield> void operator()(OnYield onYield)
    {
        matchedCase = 0;
        if (hasProtocol(status)) {
            const std::string code = Mid(Trim(status), 10, 3);
            for (const std::string_view& candidate : kSelectCodes) {
                if (code == candidate) {
                    matchedCase = static_cast<std::size_t>(&candidate - kSelectCodes.data()) + 1;
                    onYield();
                    break;
                }
            }
        } else {
            onYield();
        }
    }
    void operator()()
    {
        (*this)([] {});
    }
    std::string output() const { return std::to_string(matchedCase); }
};

// r × 4294967296.0 for the next r of the generator, discarded; N := N + 1.
struct RandomUnit {
    double counter = 0.0;
    void operator()()
    {
        const double scaled = static_cast<double>(Rnd()) * 4294967296.0;
        discard(scaled);
        counter = counter + 1.0;
    }
    std::string output() const { return numberText(counter); }
};

// Append the character 255 to the growing string; N := N + 1.
struct StringUnit {
    // Precise mode would grow the string without bound: past this length it
    // starts again from an empty string, so the growth is still measured.
    static constexpr std::size_t kMostLength = std::size_t{1} << 26;
    std::string text;
    double counter = 0.0;
    void operator()()
    {
        text += static_cast<char>(255);
        counter = counter + 1.0;
    }
    void rebase()
    {
        if (text.size() > kMostLength)
            std::string().swap(text);
    }
    std::string output() const { return numberText(counter) + " " + std::to_string(text.size()); }
};

} // namespace

void rTestsVB::GetResultByte(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    ByteUnit unit;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        unit();
        TimedLoop::yield();
    }
    // The bytes, not the unit: the counter need not leave its register.
    discard(*unit.table.data());
    Result = CLng(std::fabs(unit.counter));
}

void rTestsVB::GetResultDoLoop(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    DoLoopUnit unit;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        unit();
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(unit.counter));
}

void rTestsVB::GetResultForLoop(ProgressGauge& Gauge, const double& dblLimit, const DateTime& Duration,
                                std::int32_t& Result)
{
    ForLoopUnit unit{dblLimit}; // a counted loop evaluates its limit once
    TimedLoop loop(Gauge, Duration);
    for (; unit.inRange(); unit.step()) {
        if (!loop.beginRound())
            break;
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(unit.counter));
}

void rTestsVB::GetResultIFClause(ProgressGauge& Gauge, const std::string& strStatus, const DateTime& Duration,
                                 std::int32_t& Result)
{
    std::int32_t count = 0;
    IFClauseUnit unit{strStatus};
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        unit(&TimedLoop::yield);
        count = addLong(count, 1);
        TimedLoop::yield();
    }
    Result = count;
}

void rTestsVB::GetResultRandom(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    RandomUnit unit;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        unit();
        TimedLoop::yield();
    }
    Result = CLng(std::fabs(unit.counter));
}

void rTestsVB::GetResultSelectClause(ProgressGauge& Gauge, const std::string& strStatus, const DateTime& Duration,
                                     std::int32_t& Result)
{
    std::int32_t count = 0;
    SelectClauseUnit unit{strStatus};
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        unit(&TimedLoop::yield);
        count = addLong(count, 1);
        TimedLoop::yield();
    }
    Result = count;
}

void rTestsVB::GetResultString(ProgressGauge& Gauge, const DateTime& Duration, std::int32_t& Result)
{
    StringUnit unit;
    TimedLoop loop(Gauge, Duration);
    while (loop.beginRound()) {
        unit();
        TimedLoop::yield();
    }
    discard(*unit.text.data());
    Result = CLng(std::fabs(unit.counter));
}

std::unique_ptr<WorkUnit> rTestsVB::byteUnit()
{
    return makeWorkUnit(ByteUnit{});
}
std::unique_ptr<WorkUnit> rTestsVB::doLoopUnit()
{
    return makeWorkUnit(DoLoopUnit{});
}
std::unique_ptr<WorkUnit> rTestsVB::forLoopUnit(double dblLimit)
{
    return makeWorkUnit(ForLoopUnit{dblLimit});
}
std::unique_ptr<WorkUnit> rTestsVB::ifClauseUnit(const std::string& strStatus)
{
    return makeWorkUnit(IFClauseUnit{strStatus});
}
std::unique_ptr<WorkUnit> rTestsVB::randomUnit()
{
    return makeWorkUnit(RandomUnit{});
}
std::unique_ptr<WorkUnit> rTestsVB::selectClauseUnit(const std::string& strStatus)
{
    return makeWorkUnit(SelectClauseUnit{strStatus});
}
std::unique_ptr<WorkUnit> rTestsVB::stringUnit()
{
    return makeWorkUnit(StringUnit{});
}

} // namespace velomark
