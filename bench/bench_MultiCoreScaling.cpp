// Multi-core mode's scaling: each compute-bound test call measured in one
// worker, then in N workers at once; scaling = the sum of the N workers'
// rates / the one worker's rate. On an otherwise idle machine of N cores it
// should come near N (at least 1.7 for two). one_cpu_share is the share of
// its wall time the lone worker got on a processor, par_cpu_share_min the
// smallest share among the N workers: well below 1 means the machine was
// busy with something else, and the factor is off by that much.
//
//   bench_MultiCoreScaling [--threads N|all] [--pin] [--seconds S] [benchmark flags]

#include "engine/MultiCoreRunner.h"
#include "runtime/RunState.h"
#include "runtime/Yield.h"
#include "vocabulary/Catalogue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

using namespace velomark;

namespace {

struct Settings {
    int threads = 2;
    bool pin = false;
    double seconds = 2.0;
};

void noYield(void*)
{
}

void BM_MultiCoreScaling(benchmark::State& state, const Settings& settings, const char* key, int callIndex)
{
    setYieldHook(noYield);
    MultiCoreRunner runner(settings.threads, settings.pin, std::string(VELOMARK_BIN_DIR));
    PlainGauge gauge;
    const auto duration
        = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(settings.seconds));
    MultiCoreCall call;
    for (auto _ : state) {
        runState().running = true;
        call = runner.measure(*Catalogue::find(key), callIndex, gauge, duration);
    }
    runState().running = false;
    setYieldHook(nullptr);
    if (!call.measured) {
        state.SkipWithError("no data file");
        return;
    }
    double parallelShare = 1.0;
    for (const MultiCoreWorker& worker : call.parallel.workers)
        parallelShare = std::min(parallelShare, worker.repeat.cpuShare());
    state.counters["threads"] = call.threads;
    state.counters["one_thread_per_s"] = call.oneThreadRate();
    state.counters["sum_per_s"] = call.sumOfRates();
    state.counters["scaling"] = call.scaling();
    state.counters["one_cpu_share"] = call.oneThread.workers.front().repeat.cpuShare();
    state.counters["par_cpu_share_min"] = parallelShare;
}

[[noreturn]] void usage(const char* message)
{
    std::cerr << "bench_MultiCoreScaling: " << message
              << "\nusage: bench_MultiCoreScaling [--threads N|all] [--pin] [--seconds S] [benchmark flags]\n";
    std::exit(2);
}

// Takes our own flags out of argv and leaves the benchmark's.
Settings parseSettings(int& argc, char** argv)
{
    Settings settings;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> std::string {
            const std::string prefix = std::string(name) + "=";
            if (arg.rfind(prefix, 0) == 0)
                return arg.substr(prefix.size());
            if (i + 1 >= argc)
                usage((std::string(name) + " needs a value").c_str());
            return argv[++i];
        };
        if (arg == "--pin") {
            settings.pin = true;
        } else if (arg == "--threads" || arg.rfind("--threads=", 0) == 0) {
            const std::string text = value("--threads");
            char* end = nullptr;
            const long n = text == "all" ? MultiCoreRunner::kAllThreads : std::strtol(text.c_str(), &end, 10);
            if ((text != "all" && (end == text.c_str() || *end != '\0')) || n < 0 || n > MultiCoreRunner::kMostThreads
                || (n == 0 && text != "all"))
                usage("--threads takes a number of threads or all");
            settings.threads = static_cast<int>(n);
        } else if (arg == "--seconds" || arg.rfind("--seconds=", 0) == 0) {
            const std::string text = value("--seconds");
            char* end = nullptr;
            settings.seconds = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !(settings.seconds > 0.0) || settings.seconds > 60.0)
                usage("--seconds takes a duration from above 0 to 60");
        } else {
            rest.push_back(argv[i]);
        }
    }
    argc = static_cast<int>(rest.size());
    std::copy(rest.begin(), rest.end(), argv);
    return settings;
}

} // namespace

int main(int argc, char** argv)
{
    static const Settings settings = parseSettings(argc, argv);
    struct Call {
        const char* key;
        int index;
    };
    // The compute-bound tests: Huffman, MD5 and RC4 (decode, encode) and Pi.
    static const Call calls[] = {{"COMPRESSHUFFMAN", 0}, {"COMPRESSHUFFMAN", 1}, {"CRYPTMD5", 0}, {"CRYPTMD5", 1},
                                 {"CRYPTRC4", 0},        {"CRYPTRC4", 1},        {"MATHPI", 0}};
    for (const Call& call : calls) {
        const std::string name = std::string(call.key) + "/" + std::to_string(call.index);
        benchmark::RegisterBenchmark(name.c_str(), BM_MultiCoreScaling, settings, call.key, call.index)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
