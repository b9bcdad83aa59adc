// The timed loop's own cost per round, and what one round of each math and
// language-construct test costs.

#include "runtime/Clock.h"
#include "runtime/RunState.h"
#include "runtime/Yield.h"
#include "suites/TimedLoop.h"
#include "suites/rTestsMath.h"
#include "suites/rTestsVB.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace velomark;

namespace {

// A yield hook that does nothing, so the frame benchmark times only the loop's own bookkeeping.
void noYield(void*)
{
}

// Exit check, tick and progress on the real clock, with no work and a no-op
// yield: the frame every round of every test pays for.
void BM_LoopFrame(benchmark::State& state)
{
    // The flag is set before the loop so that the loop sees a run in progress.
    runState().running = true;
    setYieldHook(noYield);
    PlainGauge gauge;
    // A 23-hour limit means the clock never ends the loop while the benchmark runs.
    TimedLoop loop(gauge, DateTime::timeSerial(23, 0, 0));
    for (auto _ : state) {
        // DoNotOptimize keeps the exit check's result, so the compiler cannot drop the call.
        benchmark::DoNotOptimize(loop.beginRound());
        TimedLoop::yield();
    }
    runState().running = false;
}
BENCHMARK(BM_LoopFrame);

// Ends a test after a fixed number of yields, so one benchmark iteration is
// a known number of rounds on the real clock.
struct RoundLimit {
    std::int64_t yields = 0;
    std::int64_t limit = 0;
    static void hook(void* context)
    {
        auto* self = static_cast<RoundLimit*>(context);
        // Clearing the running flag is the only thing that ends a test here, because its 23-hour
        // limit never runs out.
        if (++self->yields >= self->limit)
            runState().running = false;
    }
};

using Procedure = std::function<void(ProgressGauge&, const DateTime&, std::int32_t&)>;

void runRounds(benchmark::State& state, const Procedure& procedure, int yieldsPerRound)
{
    constexpr std::int64_t kRounds = 20000;
    PlainGauge gauge;
    RoundLimit limit;
    // The yield budget is rounds times yields per round. For the two-yield tests, 20000 × 2 gives
    // 40000 yields before the test stops.
    limit.limit = kRounds * yieldsPerRound;
    setYieldHook(&RoundLimit::hook, &limit);
    std::int64_t rounds = 0;
    for (auto _ : state) {
        // The count is reset for each iteration because the hook adds to it across calls; without
        // the reset, later iterations would stop at once.
        limit.yields = 0;
        runState().running = true;
        std::int32_t result = 0;
        procedure(gauge, DateTime::timeSerial(23, 0, 0), result);
        // Each iteration adds the fixed 20000 rounds, not a counted number; this relies on
        // yieldsPerRound matching the test.
        rounds += kRounds;
    }
    setYieldHook(nullptr);
    state.SetItemsProcessed(rounds);
    // The rate of rounds per second, inverted by kInvert, is reported as seconds per round.
    state.counters["s_per_round"]
        = benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// These are kept at namespace scope so the capture-less lambdas made by ROUND_BENCH can reach
// them.
rTestsMath math;
rTestsVB vb;
const double kOne = 1.0, kTwoTo32 = 4294967296.0, kTwoTo16 = 65536.0;
const std::string kStatus = "HTTP/1.0 505 HTTP VERSION NOT SUPPORTED";

} // namespace

// Defines and registers one benchmark per test. The yields argument tells runRounds how many hook
// calls count as one round of that test.
#define ROUND_BENCH(name, yields, call)                                                                                \
    static void BM_Round_##name(benchmark::State& state)                                                               \
    {                                                                                                                  \
        runRounds(                                                                                                     \
            state, [](ProgressGauge& g, const DateTime& d, std::int32_t& r) { call; }, yields);                        \
    }                                                                                                                  \
    BENCHMARK(BM_Round_##name)

ROUND_BENCH(Add, 1, math.GetResultAdd(g, kOne, d, r));
ROUND_BENCH(Delete, 1, math.GetResultDelete(g, kOne, d, r));
ROUND_BENCH(Divide, 1, math.GetResultDivide(g, kTwoTo32, d, r));
ROUND_BENCH(Multiply, 1, math.GetResultMultiply(g, kTwoTo16, d, r));
// The integral, pi, IF and Select tests are registered with two yields per round; the rest use
// one.
ROUND_BENCH(CalcIntegeral, 2, math.GetResultCalcIntegeral(g, d, r));
ROUND_BENCH(CalcPi, 2, math.GetResultCalcPi(g, d, r));
ROUND_BENCH(Byte, 1, vb.GetResultByte(g, d, r));
ROUND_BENCH(DoLoop, 1, vb.GetResultDoLoop(g, d, r));
ROUND_BENCH(ForLoop, 1, vb.GetResultForLoop(g, kTwoTo32, d, r));
ROUND_BENCH(IFClause, 2, vb.GetResultIFClause(g, kStatus, d, r));
ROUND_BENCH(SelectClause, 2, vb.GetResultSelectClause(g, kStatus, d, r));
ROUND_BENCH(String, 1, vb.GetResultString(g, d, r));
ROUND_BENCH(Random, 1, vb.GetResultRandom(g, d, r));

BENCHMARK_MAIN();
