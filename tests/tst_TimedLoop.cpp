// The timed loop and the math and language-construct suites, driven by an
// injected clock: no test waits for real time.

#include "runtime/RunState.h"
#include "suites/rTestsMath.h"
#include "suites/rTestsVB.h"
#include "support/FakeClock.h"
#include "support/RecordingGauge.h"

#include <QtTest>

#include <functional>

using namespace velomark;
using velomark::testing::FakeClock;
using velomark::testing::RecordingGauge;

namespace {

const DateTime kMorning = DateTime::fromParts(2026, 12, 12, 10, 0, 0);
const DateTime kOneMinute = DateTime::timeSerial(0, 1, 0);
const std::string kStatusLine = "HTTP/1.0 505 HTTP VERSION NOT SUPPORTED";

using Procedure = std::function<void(ProgressGauge&, const DateTime&, std::int32_t&)>;

struct Suites {
    rTestsMath math;
    rTestsVB vb;
};

// Every procedure of both suites, with the inputs the driver passes.
std::vector<std::pair<const char*, Procedure>> allProcedures(Suites& s)
{
    static const double one = 1.0, twoTo32 = 4294967296.0, twoTo16 = 65536.0;
    return {
        {"GetResultAdd", [&](auto& g, auto& d, auto& r) { s.math.GetResultAdd(g, one, d, r); }},
        {"GetResultDelete", [&](auto& g, auto& d, auto& r) { s.math.GetResultDelete(g, one, d, r); }},
        {"GetResultDivide", [&](auto& g, auto& d, auto& r) { s.math.GetResultDivide(g, twoTo32, d, r); }},
        {"GetResultMultiply", [&](auto& g, auto& d, auto& r) { s.math.GetResultMultiply(g, twoTo16, d, r); }},
        {"GetResultCalcIntegeral", [&](auto& g, auto& d, auto& r) { s.math.GetResultCalcIntegeral(g, d, r); }},
        {"GetResultCalcPi", [&](auto& g, auto& d, auto& r) { s.math.GetResultCalcPi(g, d, r); }},
        {"GetResultByte", [&](auto& g, auto& d, auto& r) { s.vb.GetResultByte(g, d, r); }},
        {"GetResultDoLoop", [&](auto& g, auto& d, auto& r) { s.vb.GetResultDoLoop(g, d, r); }},
        {"GetResultForLoop", [&](auto& g, auto& d, auto& r) { s.vb.GetResultForLoop(g, twoTo32, d, r); }},
        {"GetResultIFClause", [&](auto& g, auto& d, auto& r) { s.vb.GetResultIFClause(g, kStatusLine, d, r); }},
        {"GetResultRandom", [&](auto& g, auto& d, auto& r) { s.vb.GetResultRandom(g, d, r); }},
        {"GetResultSelectClause", [&](auto& g, auto& d, auto& r) { s.vb.GetResultSelectClause(g, kStatusLine, d, r); }},
        {"GetResultString", [&](auto& g, auto& d, auto& r) { s.vb.GetResultString(g, d, r); }},
    };
}

void resetRun(bool running)
{
    runState() = RunState{};
    runState().running = running;
}

} // namespace

class TestTimedLoop : public QObject {
    Q_OBJECT
private slots:
    void init() { resetRun(true); }

    // A one-minute call ends at the first exit check at which 61 whole
    // seconds have passed, however far the clock jumps per round; the
    // elapsed counters gain at most one second per round.
    void endsAfterSixtyOneSeconds_data()
    {
        QTest::addColumn<int>("secondsPerRound");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("ticks");
        QTest::newRow("1 s") << 1 << 61 << 60;
        QTest::newRow("7 s") << 7 << 9 << 8; // checks at 0, 7, ..., 56 run; 63 ends
        QTest::newRow("60 s") << 60 << 2 << 1; // 0 and 60 run; 120 ends
        QTest::newRow("61 s") << 61 << 1 << 0;
    }
    void endsAfterSixtyOneSeconds()
    {
        QFETCH(int, secondsPerRound);
        QFETCH(int, rounds);
        QFETCH(int, ticks);
        FakeClock clock(kMorning);
        clock.advanceOnYield(secondsPerRound);
        RecordingGauge gauge;
        rTestsVB vb;
        std::int32_t result = -1;
        vb.GetResultDoLoop(gauge, kOneMinute, result);
        QCOMPARE(result, rounds);
        QCOMPARE(gauge.MaxValue(), 60.0);
        QCOMPARE(runState().currentTestElapsed.totalSeconds(), ticks);
        QCOMPARE(runState().wholeRunElapsed.totalSeconds(), ticks);
    }

    // Each whole second that passes puts the rounds reached so far into the
    // call's trace: here five rounds a second, for a call of three seconds.
    void traceHoldsTheCountOfEachSecond()
    {
        FakeClock clock(kMorning);
        clock.advanceOnYield(1, 5);
        RecordingGauge gauge;
        rTestsVB vb;
        runState().callTrace = {99}; // a former call's trace goes
        std::int32_t result = -1;
        vb.GetResultDoLoop(gauge, DateTime::timeSerial(0, 0, 3), result);
        QCOMPARE(result, 20);
        QCOMPARE(runState().callTrace, (std::vector<std::int64_t>{5, 10, 15}));
    }

    // Sub-second rounds: the clock moves one second every fifth yield. A
    // duration of 0 still runs through the whole first second.
    void zeroDurationRunsTheFirstSecond()
    {
        FakeClock clock(kMorning);
        clock.advanceOnYield(1, 5);
        RecordingGauge gauge;
        rTestsVB vb;
        std::int32_t result = -1;
        vb.GetResultDoLoop(gauge, DateTime::timeSerial(0, 0, 0), result);
        QCOMPARE(result, 5);
        QCOMPARE(gauge.MaxValue(), 0.0);
        QCOMPARE(gauge.Value(), 0.0);
    }

    // With the run flag False at the start the loop ends at its first exit
    // check: the maximum is set, the value never, and the count is 0 (1 for
    // the two series tests and the counted loop, whose counters start at 1).
    void runFlagFalseAtStart()
    {
        resetRun(false);
        FakeClock clock(kMorning);
        clock.advanceOnYield(1);
        Suites suites;
        for (const auto& [name, procedure] : allProcedures(suites)) {
            RecordingGauge gauge;
            std::int32_t result = -1;
            procedure(gauge, kOneMinute, result);
            const std::string n = name;
            const int expected
                = (n == "GetResultCalcIntegeral" || n == "GetResultCalcPi" || n == "GetResultForLoop") ? 1 : 0;
            QVERIFY2(result == expected, name);
            QVERIFY2(gauge.MaxValue() == 60.0, name);
            QVERIFY2(gauge.valueWrites == 0, name);
        }
        QCOMPARE(clock.yields(), 0);
    }

    // Every procedure counts one per round (the series tests: the outer
    // counter, one more than the finished rounds).
    void everyProcedureCountsRounds()
    {
        Suites suites;
        for (const auto& [name, procedure] : allProcedures(suites)) {
            resetRun(true);
            FakeClock clock(kMorning);
            // Each round yields once, twice for the series tests, so step per round.
            const std::string n = name;
            const bool series = n == "GetResultCalcIntegeral" || n == "GetResultCalcPi";
            const bool clause = n == "GetResultIFClause" || n == "GetResultSelectClause";
            clock.advanceOnYield(1, (series || clause) ? 2 : 1);
            RecordingGauge gauge;
            std::int32_t result = -1;
            procedure(gauge, kOneMinute, result);
            const int expected = (series || n == "GetResultForLoop") ? 62 : 61;
            QVERIFY2(result == expected, (n + " gave " + std::to_string(result)).c_str());
            QVERIFY2(gauge.Value() == 60.0, name);
        }
    }

    void deleteReportsAPositiveCount()
    {
        FakeClock clock(kMorning);
        clock.advanceOnYield(1);
        RecordingGauge gauge;
        rTestsMath math;
        const double operand = 1.0;
        std::int32_t result = 0;
        math.GetResultDelete(gauge, operand, kOneMinute, result);
        QCOMPARE(result, 61);
    }

    // Across midnight the call keeps its duration (full dates), but the tick
    // can no longer reach the last tick plus one second.
    void acrossMidnight()
    {
        FakeClock clock(DateTime::fromParts(2026, 12, 12, 23, 59, 58));
        clock.advanceOnYield(1);
        RecordingGauge gauge;
        rTestsVB vb;
        std::int32_t result = 0;
        vb.GetResultDoLoop(gauge, kOneMinute, result);
        QCOMPARE(result, 61);
        QCOMPARE(runState().currentTestElapsed.totalSeconds(), 1); // 23:59:59 only
    }

    // Stop during the pi test's inner round: the test ends at its next exit
    // check and reports the outer counter after its last increment.
    void stopDuringPiInnerLoop()
    {
        FakeClock clock(kMorning);
        // Yields alternate inner, outer: the 5th is the inner yield of round i = 3.
        clock.onEveryYield([](std::int64_t n) {
            if (n == 5)
                runState().running = false;
        });
        RecordingGauge gauge;
        rTestsMath math;
        std::int32_t result = 0;
        math.GetResultCalcPi(gauge, kOneMinute, result);
        QCOMPARE(result, 4);
        QCOMPARE(clock.yields(), 6);
    }

    // When the duration runs out between the outer and the inner exit check,
    // the inner check ends both loops before the counter moves on.
    void innerExitCheckEndsBothLoops_data()
    {
        QTest::addColumn<bool>("pi");
        QTest::newRow("integral") << false;
        QTest::newRow("pi") << true;
    }
    void innerExitCheckEndsBothLoops()
    {
        QFETCH(bool, pi);
        FakeClock clock(kMorning);
        // Outer round: exit, tick, progress; inner: exit. The constructor
        // reads twice, so read 6 is the first inner exit check.
        clock.advanceOnRead(6);
        RecordingGauge gauge;
        rTestsMath math;
        std::int32_t result = 0;
        if (pi)
            math.GetResultCalcPi(gauge, DateTime::timeSerial(0, 0, 0), result);
        else
            math.GetResultCalcIntegeral(gauge, DateTime::timeSerial(0, 0, 0), result);
        QCOMPARE(result, 1);
        QCOMPARE(clock.yields(), 0);
    }

    // The if-chain compares tails, the selection reads positions 10 to 12 of
    // the trimmed text; a match costs one more yield in the round.
    void statusLines_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("ifYields");
        QTest::addColumn<int>("selectYields");
        QTest::newRow("driver input, last entry") << "HTTP/1.0 505 HTTP VERSION NOT SUPPORTED" << 2 << 2;
        QTest::newRow("first entry") << "HTTP/1.1 200 OK" << 2 << 2;
        QTest::newRow("302 third alternative, trimmed, upper-cased") << "  http/1.1 302 found  " << 2 << 2;
        QTest::newRow("302 first alternative") << "HTTP/1.1 302 MOVED TEMPORARILY" << 2 << 2;
        QTest::newRow("tails only") << "GET /x HTTP/1.1 whatever 200 OK" << 2 << 1;
        QTest::newRow("one-character version: positions 10-12 miss") << "HTTP/1 200 OK" << 2 << 1;
        QTest::newRow("status not in the table") << "HTTP/1.0 999 UNKNOWN" << 1 << 1;
        QTest::newRow("no protocol") << "200 OK" << 1 << 2;
        QTest::newRow("lower-case protocol is upper-cased") << "http/1.0 404 not found" << 2 << 2;
        QTest::newRow("empty") << "" << 1 << 2;
    }
    void statusLines()
    {
        QFETCH(QString, status);
        QFETCH(int, ifYields);
        QFETCH(int, selectYields);
        const std::string text = status.toStdString();
        rTestsVB vb;
        for (bool select : {false, true}) {
            resetRun(true);
            FakeClock clock(kMorning);
            // The first yield ends the only second a zero duration allows:
            // the round finishes, the next exit check ends the call.
            clock.onEveryYield([&](std::int64_t n) {
                if (n == 1)
                    clock.advance(1);
            });
            RecordingGauge gauge;
            std::int32_t result = 0;
            if (select)
                vb.GetResultSelectClause(gauge, text, DateTime::timeSerial(0, 0, 0), result);
            else
                vb.GetResultIFClause(gauge, text, DateTime::timeSerial(0, 0, 0), result);
            QCOMPARE(result, 1);
            QCOMPARE(clock.yields(), select ? selectYields : ifYields);
        }
    }

    // The byte table holds 10,000,000 entries; a faster machine passes that
    // index within seconds, and the test must go on storing and counting.
    void byteTestWrapsItsIndex()
    {
        FakeClock clock(kMorning);
        clock.advanceOnYield(1, 200000);
        RecordingGauge gauge;
        rTestsVB vb;
        std::int32_t result = 0;
        vb.GetResultByte(gauge, DateTime::timeSerial(0, 0, 50), result);
        QCOMPARE(result, 51 * 200000);
        QVERIFY(result > rTestsVB::kByteTableSize);
    }
};

QTEST_GUILESS_MAIN(TestTimedLoop)
#include "tst_TimedLoop.moc"
