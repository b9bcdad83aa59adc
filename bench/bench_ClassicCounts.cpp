// The classic counts of the math and language tests as the window makes them
// and as velomark-cli makes them, side by side in one process with the yield
// both programs install: each repetition makes one call of a test through the
// current-test gauge of a real main window (shown, its timer running) and one
// through the headless host's plain gauge, in alternating order, and reports
// both rates (rounds per second) and their ratio, window / command line.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise
// (QT_QPA_PLATFORM=xcb with DISPLAY set measures a real X server).

#include "bench/QuietServices.h"
#include "cli/CliHost.h"
#include "engine/SuiteDispatcher.h"
#include "platform/EventLoopYield.h"
#include "results/RunReport.h"
#include "runtime/DateTime.h"
#include "runtime/RunState.h"
#include "runtime/Yield.h"
#include "vocabulary/Catalogue.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "window/frmTester.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <ctime>

using namespace velomark;

namespace {

// Short calls keep the whole program to a few minutes; a call runs its
// duration plus the part of a second its start fell into.
constexpr int kSecondsPerCall = 1;

struct Hosts {
    QuietServices services;
    frmTester window{services, StartupInfo{true, 2}};
    RunReport report{Selection::All, kSecondsPerCall};
    CliHost cli{Selection::All, kSecondsPerCall, report, false};
    SuiteDispatcher suites;
};

Hosts* madeHosts = nullptr;

Hosts& hosts()
{
    return *madeHosts;
}

double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Rounds per second of one call through the gauge: per second of the wall
// clock, as the programs count, and per second of this thread's processor
// time, which the other work on a busy machine disturbs far less.
struct Rates {
    double wall = 0.0;
    double cpu = 0.0;
};

Rates rate(const CatalogueRow& row, ProgressGauge& gauge)
{
    runState().running = true;
    const double cpuStart = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t count = hosts().suites.call(row, 0, gauge, DateTime::timeSerial(0, 0, kSecondsPerCall));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double cpu = threadSeconds() - cpuStart;
    runState().running = false;
    return {count / elapsed.count(), count / cpu};
}

void BM_ClassicCounts(benchmark::State& state, const char* key)
{
    const CatalogueRow* row = Catalogue::find(key);
    if (!row) {
        state.SkipWithError("unknown test key");
        return;
    }
    static int repetition = 0;
    ProgressGauge& windowGauge = hosts().window.gauge(control::pbCurrent);
    ProgressGauge& cliGauge = hosts().cli.currentGauge();
    Rates window;
    Rates cli;
    for (auto _ : state) {
        // Whichever goes first may meet a different load: take turns.
        if (repetition++ % 2 == 0) {
            window = rate(*row, windowGauge);
            cli = rate(*row, cliGauge);
        } else {
            cli = rate(*row, cliGauge);
            window = rate(*row, windowGauge);
        }
    }
    state.counters["window_per_s"] = window.wall;
    state.counters["cli_per_s"] = cli.wall;
    state.counters["ratio"] = window.wall / cli.wall;
    state.counters["cpu_ratio"] = window.cpu / cli.cpu;
}

// The progress step alone: a Value write that leaves the picture as it is,
// through the window's gauge and through the plain one.
void BM_ProgressStep(benchmark::State& state, bool window)
{
    ProgressGauge& gauge
        = window ? static_cast<ProgressGauge&>(hosts().window.gauge(control::pbCurrent)) : hosts().cli.currentGauge();
    gauge.SetMaxValue(60);
    gauge.SetValue(30);
    for (auto _ : state)
        gauge.SetValue(30);
}

void registerTests()
{
    benchmark::RegisterBenchmark("BM_ProgressStep/window", BM_ProgressStep, true);
    benchmark::RegisterBenchmark("BM_ProgressStep/cli", BM_ProgressStep, false);
    for (const char* key : {"MATHADD", "MATHDELETE", "MATHDIVIDE", "MATHMULTIPLY", "MATHINTEGRAL", "MATHPI", "VBBYTE",
                            "VBDOLOOP", "VBFORLOOP", "VBIFCLAUSE", "VBSELECTCLAUSE", "VBSTRING", "VBRANDOM"})
        benchmark::RegisterBenchmark((std::string("BM_ClassicCounts/") + key).c_str(), BM_ClassicCounts, key)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kSecond);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    EventLoopYield::chooseDispatcher();
    QApplication app(argc, argv);
    StringTable::setLanguage(Language::English);
    EventLoopYield::install();
    {
        Hosts made;
        made.window.show();
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        madeHosts = &made;
        registerTests();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        madeHosts = nullptr;
    }
    setYieldHook(nullptr);
    return 0;
}
