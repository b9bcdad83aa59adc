// How fast the window answers Stop during a real run: the time from the
// click to the end of the run, when the running call and every later one
// have returned. Runs on the offscreen platform with the real clock.

#include "bench/QuietServices.h"
#include "platform/EventLoopYield.h"
#include "runtime/Yield.h"
#include "suites/ProgressGauge.h"
#include "vocabulary/StringTable.h"
#include "window/frmTester.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <chrono>

using namespace velomark;

namespace {

void BM_StopLatency(benchmark::State& state)
{
    QuietServices services;
    frmTester window(services, StartupInfo{true, 2});
    window.show();
    EventLoopYield::install();
    auto* start = window.findChild<QPushButton*>("cmdStart");
    auto* stop = window.findChild<QPushButton*>("cmdStop");
    double worst = 0.0;
    for (auto _ : state) {
        std::chrono::steady_clock::time_point clicked;
        QTimer::singleShot(300, stop, [&] {
            clicked = std::chrono::steady_clock::now();
            stop->click();
        });
        start->click(); // returns when the run has ended
        const std::chrono::duration<double, std::milli> latency = std::chrono::steady_clock::now() - clicked;
        state.SetIterationTime(latency.count() / 1000.0);
        worst = std::max(worst, latency.count());
    }
    state.counters["worst_ms"] = worst;
    setYieldHook(nullptr);
}
BENCHMARK(BM_StopLatency)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    EventLoopYield::chooseDispatcher();
    QApplication app(argc, argv);
    StringTable::setLanguage(Language::English);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
