// Precise mode's frame: what share of a repeat's time goes to the harness
// (clock reads, batch sizing, the 50 ms turns of gauge, counters and yield)
// rather than to the unit of work, for the cheapest units and a few others.
// harness_pct = 100 x (1 - time inside the batches / the repeat's wall time).

#include "engine/SuiteDispatcher.h"
#include "runtime/RunState.h"
#include "runtime/Yield.h"
#include "suites/PreciseLoop.h"
#include "vocabulary/Catalogue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

using namespace velomark;

namespace {

void noYield(void*)
{
}

// Measures the time spent inside the batches. Its own two clock reads per
// batch fall outside, so they count against the harness.
class TimedWork final : public WorkUnit {
public:
    explicit TimedWork(WorkUnit& inner) : inner_(inner) { }
    void run(std::uint64_t rounds) override
    {
        const auto start = std::chrono::steady_clock::now();
        inner_.run(rounds);
        inside += std::chrono::steady_clock::now() - start;
        ++batches;
    }
    std::string lastOutput() const override { return inner_.lastOutput(); }

    std::chrono::nanoseconds inside{0};
    std::uint64_t batches = 0;

private:
    WorkUnit& inner_;
};

void BM_PreciseHarness(benchmark::State& state, const char* key, int callIndex)
{
    SuiteDispatcher suites(std::string(VELOMARK_BIN_DIR));
    const std::unique_ptr<WorkUnit> unit = suites.workUnit(*Catalogue::find(key), callIndex);
    if (!unit) {
        state.SkipWithError("no data file");
        return;
    }
    setYieldHook(noYield);
    PlainGauge gauge;
    double share = 0.0;
    double rate = 0.0;
    double batch = 0.0;
    for (auto _ : state) {
        runState().running = true;
        TimedWork work(*unit);
        const PreciseRepeat repeat = PreciseLoop(gauge, std::chrono::seconds(1)).run(work);
        share = 100.0 * (1.0 - std::chrono::duration<double>(work.inside).count() / repeat.wallSeconds());
        rate = repeat.wallRate();
        batch = static_cast<double>(repeat.units) / static_cast<double>(work.batches);
    }
    runState().running = false;
    setYieldHook(nullptr);
    state.counters["harness_pct"] = share;
    state.counters["units_per_s"] = rate;
    state.counters["units_per_batch"] = batch;
}

} // namespace

#define PRECISE_BENCH(key, call)                                                                                       \
    BENCHMARK_CAPTURE(BM_PreciseHarness, key##_##call, #key, call)->Iterations(1)->Unit(benchmark::kMillisecond)

PRECISE_BENCH(MATHADD, 0);
PRECISE_BENCH(VBDOLOOP, 0);
PRECISE_BENCH(VBFORLOOP, 0);
PRECISE_BENCH(MATHDIVIDE, 0);
PRECISE_BENCH(VBBYTE, 0);
PRECISE_BENCH(MATHPI, 0);
PRECISE_BENCH(CRYPTRC4, 1);
PRECISE_BENCH(COMPRESSHUFFMAN, 0);
PRECISE_BENCH(VBIFCLAUSE, 0);

BENCHMARK_MAIN();
