// How fast the window answers Stop during a real run: the time from the
// click to the end of the run, when the running call and every later one
// have returned. Runs on the offscreen platform with the real clock.

#include "window/frmTester.h"
#include "vocabulary/StringTable.h"
#include "runtime/Yield.h"
#include "suites/ProgressGauge.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <chrono>

using namespace velomark;

namespace {

// Components that touch nothing of the machine.
class QuietServices final : public TesterServices {
public:
    class Info final : public SystemInfo {
        struct Os final : OsInfo {
            void GetOSBuild(std::string& s) override { s = "6000000"; }
            void GetOSName(std::string& s) override { s = "Bench"; }
            void GetOSServicePack(std::string& s) override { s.clear(); }
            void GetOSIsNT(bool& nt) override { nt = true; }
        };
        struct Memory final : MemoryInfo {
            void GetPageFileFree(std::int32_t& v) override { v = 1; }
            void GetPhysicalFree(std::int32_t& v) override { v = 1; }
            void GetPageFileTotal(std::int32_t& v) override { v = 100; }
            void GetPhysicalTotal(std::int32_t& v) override { v = 100; }
            void GetVirtualTotal(std::int32_t& v) override { v = 200; }
        };
        struct Query final : CpuLoadQuery {
            void GetLoad(std::int32_t& v) override { v = 50; }
        };
        struct Counter final : CpuLoadCounter {
            void StartLoad() override {}
            void GetLoad(std::int32_t& v) override { v = 50; }
            void StopLoad() override {}
        };
        std::unique_ptr<OsInfo> createOsInfo() override { return std::make_unique<Os>(); }
        std::unique_ptr<CpuInfo> createCpuInfo() override { return nullptr; }
        std::unique_ptr<MemoryInfo> createMemoryInfo() override { return std::make_unique<Memory>(); }
        std::unique_ptr<CpuLoadQuery> createCpuLoadQuery() override { return std::make_unique<Query>(); }
        std::unique_ptr<CpuLoadCounter> createCpuLoadCounter() override { return std::make_unique<Counter>(); }
    };
    struct Priority final : PriorityControl {
        std::int32_t ChangeClassPriority(std::int32_t) override { return 1; }
        std::int32_t ChangeThreadPriority(std::int32_t) override { return 1; }
    };
    Info info;
    SystemInfo& systemInfo() override { return info; }
    std::unique_ptr<PriorityControl> createPriorityControl() override { return std::make_unique<Priority>(); }
    std::unique_ptr<SystemSettingSwitch> createSettingSwitch() override { return std::make_unique<NullSettingSwitch>(); }
    void startExternalProgram(const std::string&, const std::string&) override {}
};

void processPendingEvents(void*)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_StopLatency(benchmark::State& state)
{
    QuietServices services;
    frmTester window(services, StartupInfo{true, 2});
    window.show();
    setYieldHook(processPendingEvents);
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
    QApplication app(argc, argv);
    StringTable::setLanguage(Language::English);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
