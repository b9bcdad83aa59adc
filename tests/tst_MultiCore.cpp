// Multi-core mode: workers of the same unit agree with one worker, each has
// a fresh generator of its own, Stop reaches every worker, the calling
// thread serves gauge, counters and event loop, the processor topology is
// read from sys/, and the sums and scaling factors.

#include "algorithms/aMD5.h"
#include "engine/MultiCoreRunner.h"
#include "engine/MultiCoreSuiteCalls.h"
#include "engine/SuiteDispatcher.h"
#include "platform/CpuTopology.h"
#include "runtime/MonotonicClock.h"
#include "runtime/RandomGenerator.h"
#include "runtime/RunState.h"
#include "runtime/RuntimeError.h"
#include "runtime/SystemClock.h"
#include "runtime/ThreadRandomScope.h"
#include "runtime/Yield.h"
#include "suites/SuiteInputs.h"
#include "support/ExpectError.h"
#include "support/RecordingGauge.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <fstream>
#include <limits>
#include <thread>

using namespace velomark;
using velomark::testing::RecordingGauge;
using namespace std::chrono_literals;

namespace {

const std::string kData = std::string(VELOMARK_BIN_DIR);

// A monotonic clock that every thread may read: each read moves it on by a
// fixed step, so the workers' durations pass without waiting. Processor
// time runs with it. Installs itself while it lives.
class SharedFakeClock final : public MonotonicClock {
public:
    explicit SharedFakeClock(std::int64_t stepPerRead) : step_(stepPerRead) { setMonotonicClock(this); }
    ~SharedFakeClock() override { setMonotonicClock(nullptr); }
    std::int64_t nanoseconds() override { return now_.fetch_add(step_); }
    std::int64_t threadCpuNanoseconds() override { return now_.load(); }

private:
    std::int64_t step_;
    std::atomic<std::int64_t> now_{1'000'000'000'000};
};

const CatalogueRow& row(std::string_view key)
{
    return *Catalogue::find(key);
}

// Enciphers and deciphers the same sentence with the keyed cipher, whose
// draws from the generator must not be disturbed by another thread's.
class MD5RoundTrip final : public WorkUnit {
public:
    void run(std::uint64_t rounds) override
    {
        for (std::uint64_t r = 0; r < rounds; ++r) {
            cipher_ = md5_.Encrypt(inputs::kMD5Sentence, inputs::kCryptKey);
            plain_ = md5_.Decrypt(cipher_, inputs::kCryptKey);
        }
    }
    std::string lastOutput() const override { return plain_ + "|" + cipher_; }

private:
    aMD5 md5_;
    std::string cipher_;
    std::string plain_;
};

// Five draws of its thread's generator a round; keeps the first round's,
// as the runtime prints them.
class FirstDraws final : public WorkUnit {
public:
    void run(std::uint64_t rounds) override
    {
        for (std::uint64_t r = 0; r < rounds; ++r) {
            for (int d = 0; d < 5; ++d) {
                const float drawn = Rnd();
                if (draws_.size() < 5)
                    draws_.append(QString::number(static_cast<double>(drawn), 'g', 7));
            }
        }
    }
    std::string lastOutput() const override { return draws_.join(' ').toStdString(); }

private:
    QStringList draws_;
};

// Cheap work for the real-clock tests.
class Spin final : public WorkUnit {
public:
    void run(std::uint64_t rounds) override
    {
        for (std::uint64_t r = 0; r < rounds; ++r)
            value_ = value_ * 6364136223846793005ull + 1442695040888963407ull;
    }
    std::string lastOutput() const override { return std::to_string(value_); }

private:
    std::uint64_t value_ = 1;
};

template <typename Unit> MultiCoreRunner::UnitMaker maker()
{
    return [] { return std::make_unique<Unit>(); };
}

MultiCoreWorker worker(std::uint64_t units, std::int64_t wallNanoseconds, std::vector<int> seen = {})
{
    MultiCoreWorker w;
    w.repeat.units = units;
    w.repeat.wallNanoseconds = wallNanoseconds;
    w.processorsSeen = std::move(seen);
    return w;
}

// Counts the event loop's turns and the threads it was served on.
struct YieldLog {
    std::atomic<int> turns{0};
    std::atomic<bool> otherThread{false};
    std::thread::id owner = std::this_thread::get_id();
    std::function<void()> action{};
    static void hook(void* context)
    {
        auto* self = static_cast<YieldLog*>(context);
        ++self->turns;
        if (std::this_thread::get_id() != self->owner)
            self->otherThread = true;
        if (self->action)
            self->action();
    }
};

struct RecordingObserver final : MultiCoreObserver {
    std::vector<int> runs;
    std::vector<MultiCoreCall> calls;
    void runStarted(const CatalogueRow&, int, int workers) override { runs.push_back(workers); }
    void callMeasured(const CatalogueRow&, int, const MultiCoreCall& call) override { calls.push_back(call); }
};

// A sys/devices/system/cpu fixture: each processor's package and core text,
// nullptr for a missing file; online is the online list, nullptr for none.
struct CpuFixture {
    int number;
    const char* package;
    const char* core;
};

void writeFile(const QString& path, const char* text)
{
    QDir().mkpath(QFileInfo(path).path());
    std::ofstream(path.toStdString()) << text;
}

CpuTopology fixtureTopology(const QTemporaryDir& root, const char* online, const std::vector<CpuFixture>& cpus)
{
    const QString folder = root.path() + "/sys/devices/system/cpu";
    QDir().mkpath(folder + "/cpufreq");
    if (online)
        writeFile(folder + "/online", online);
    for (const CpuFixture& cpu : cpus) {
        const QString topology = folder + "/cpu" + QString::number(cpu.number) + "/topology";
        QDir().mkpath(topology);
        if (cpu.package)
            writeFile(topology + "/physical_package_id", cpu.package);
        if (cpu.core)
            writeFile(topology + "/core_id", cpu.core);
    }
    return CpuTopology::read(root.path().toStdString());
}

CpuTopology processors(int count)
{
    std::vector<CpuTopology::Processor> list;
    for (int i = 0; i < count; ++i)
        list.push_back({i, 0, i});
    return CpuTopology(std::move(list));
}

} // namespace

class TestMultiCore : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        runState() = RunState{};
        runState().running = true;
    }
    void cleanup()
    {
        setYieldHook(nullptr);
        runState() = RunState{};
    }

    // Every worker of a cipher test makes exactly what one worker makes: its
    // own inputs, its own data file contents and its own generator.
    void workersMatchOneWorker_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("callIndex");
        QTest::newRow("MD5 decode (data file)") << "CRYPTMD5" << 0;
        QTest::newRow("MD5 encode") << "CRYPTMD5" << 1;
        QTest::newRow("RC4 decode (data file)") << "CRYPTRC4" << 0;
        QTest::newRow("RC4 encode") << "CRYPTRC4" << 1;
        QTest::newRow("Huffman encode") << "COMPRESSHUFFMAN" << 1;
    }
    void workersMatchOneWorker()
    {
        QFETCH(QString, key);
        QFETCH(int, callIndex);
        const CatalogueRow& test = row(key.toStdString());
        SuiteDispatcher suites(kData);
        const std::unique_ptr<WorkUnit> alone = suites.workUnit(test, callIndex);
        QVERIFY(alone);
        alone->run(1);
        const std::string expected = alone->lastOutput();
        QVERIFY(!expected.empty());

        SharedFakeClock clock(1'000'000);
        MultiCoreRunner runner(4, false, kData, processors(2));
        const MultiCoreCall call = runner.measure(test, callIndex, 200ms);
        QVERIFY(call.measured);
        QVERIFY(!call.stopped);
        QCOMPARE(call.key, std::string(test.key));
        QCOMPARE(call.oneThread.workers.size(), std::size_t{1});
        QCOMPARE(call.parallel.workers.size(), std::size_t{4});
        for (const MultiCoreRun* run : {&call.oneThread, &call.parallel}) {
            for (const MultiCoreWorker& w : run->workers) {
                QVERIFY(w.units() > 0);
                QCOMPARE(w.lastOutput, expected);
            }
        }
    }

    // Every call of the catalogue runs side by side in workers: units that
    // reseed from the timer (the conversions) or draw (VB's Random) included.
    // Under ThreadSanitizer this shows that no unit shares state with another.
    void everyCallRunsInWorkers()
    {
        SharedFakeClock clock(1'000'000);
        MultiCoreRunner runner(2, false, kData, processors(2));
        for (const CatalogueRow& test : Catalogue::rows()) {
            for (int callIndex = 0; callIndex < test.calls; ++callIndex) {
                const MultiCoreCall call = runner.measure(test, callIndex, 20ms);
                QVERIFY2(call.measured, test.key.data());
                QCOMPARE(call.parallel.workers.size(), std::size_t{2});
                QVERIFY2(call.sumOfRates() > 0.0, test.key.data());
            }
        }
    }

    // Workers reseed from the system clock's timer (the conversions) while
    // the calling thread reads the clock: its conversion cache, refreshed
    // when the second changes, is kept per thread. Runs across one change of
    // the second (at most about a second); a shared cache would show here
    // under ThreadSanitizer.
    void systemClockReadAcrossThreads()
    {
        SystemClock shared;
        std::atomic<int> sound{0};
        auto readAcrossASecond = [&shared, &sound] {
            const std::int64_t first = shared.nowSeconds();
            double timer = 0.0;
            while (shared.nowSeconds() == first)
                timer = shared.timer();
            if (timer >= 0.0 && timer < 86400.0)
                ++sound;
        };
        std::thread a(readAcrossASecond);
        std::thread b(readAcrossASecond);
        readAcrossASecond();
        a.join();
        b.join();
        QCOMPARE(sound.load(), 3);
    }

    // The keyed cipher's round trip reseeds and draws from the generator in
    // every round: workers sharing one generator would garble each other's.
    void cipherRoundTripInEveryWorker()
    {
        MD5RoundTrip alone;
        alone.run(1);
        const std::string expected = alone.lastOutput();
        QVERIFY(expected.starts_with(std::string(inputs::kMD5Sentence) + "|"));

        SharedFakeClock clock(1'000'000);
        MultiCoreRunner runner(4, false, kData, processors(2));
        RecordingGauge gauge;
        const MultiCoreRun run = runner.run(4, maker<MD5RoundTrip>(), gauge, 300ms);
        QVERIFY(run.measured);
        QCOMPARE(run.workers.size(), std::size_t{4});
        for (const MultiCoreWorker& w : run.workers)
            QCOMPARE(w.lastOutput, expected);
    }

    // Each worker draws the sequence of a fresh process; the calling
    // thread's generator (the process's) is left where it was.
    void workerGeneratorIsFresh()
    {
        processRandom().setState(0x123456);
        SharedFakeClock clock(1'000'000);
        MultiCoreRunner runner(3, false, kData, processors(2));
        RecordingGauge gauge;
        const MultiCoreCall call = runner.measure(maker<FirstDraws>(), gauge, 50ms);
        QVERIFY(call.measured);
        QCOMPARE(call.parallel.workers.size(), std::size_t{3});
        for (const MultiCoreWorker& w : call.parallel.workers)
            QCOMPARE(QString::fromStdString(w.lastOutput), QString("0.7055475 0.533424 0.5795186 0.2895625 0.301948"));
        QCOMPARE(call.oneThread.workers.front().lastOutput, call.parallel.workers.front().lastOutput);
        QCOMPARE(processRandom().state(), std::uint32_t{0x123456});
        QCOMPARE(&threadRandom(), &processRandom());
    }

    // A scope's generator serves the thread while it lives, nested scopes
    // give back the one before, and the process's generator is not drawn from.
    void threadRandomScopeNests()
    {
        processRandom().setState(77);
        {
            ThreadRandomScope outer;
            QCOMPARE(&threadRandom(), &outer.generator());
            QCOMPARE(QString::number(static_cast<double>(Rnd()), 'g', 7), QString("0.7055475"));
            {
                ThreadRandomScope inner;
                QCOMPARE(QString::number(static_cast<double>(Rnd()), 'g', 7), QString("0.7055475"));
            }
            QCOMPARE(&threadRandom(), &outer.generator());
            QCOMPARE(QString::number(static_cast<double>(Rnd()), 'g', 7), QString("0.533424"));
        }
        QCOMPARE(&threadRandom(), &processRandom());
        QCOMPARE(processRandom().state(), std::uint32_t{77});
    }

    // Stop, set on the calling thread while it serves the event loop, ends
    // every worker within a batch and a wait: the run returns long before
    // its duration. The time from Stop to the return is reported.
    void stopEndsEveryWorker()
    {
        Spin probe;
        MultiCoreRunner runner(4, false, kData, processors(2));
        RecordingGauge gauge;
        YieldLog log;
        const auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point stoppedAt{};
        log.action = [&] {
            if (runState().running && std::chrono::steady_clock::now() - start >= 100ms) {
                runState().running = false; // what RunDriver::stop() does
                stoppedAt = std::chrono::steady_clock::now();
            }
        };
        setYieldHook(&YieldLog::hook, &log);
        const MultiCoreRun run = runner.run(4, maker<Spin>(), gauge, 30s);
        const auto took = std::chrono::steady_clock::now() - stoppedAt;
        QVERIFY(stoppedAt != std::chrono::steady_clock::time_point{});
        QVERIFY(run.stopped);
        QCOMPARE(run.workers.size(), std::size_t{4});
        for (const MultiCoreWorker& w : run.workers) {
            QVERIFY(w.repeat.stopped);
            QVERIFY(w.units() > 0);
            QVERIFY(w.wallSeconds() < 10.0);
        }
        const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(took).count() / 1000.0;
        qInfo("Stop to the end of all 4 workers: %.1f ms", ms);
        QVERIFY2(took < 5s, qPrintable(QString("took %1 ms").arg(ms)));
        QVERIFY(!log.otherThread);
    }

    // Stop during the one-thread run: the parallel run never starts, and a
    // call after Stop returns at once.
    void stopSkipsTheParallelRun()
    {
        SharedFakeClock clock(1'000'000);
        MultiCoreRunner runner(2, false, kData, processors(2));
        RecordingGauge gauge;
        YieldLog log;
        log.action = [] { runState().running = false; };
        setYieldHook(&YieldLog::hook, &log);
        const MultiCoreCall call = runner.measure(maker<Spin>(), gauge, 3600s);
        QVERIFY(call.stopped);
        QCOMPARE(call.oneThread.workers.size(), std::size_t{1});
        QCOMPARE(call.parallel.workers.size(), std::size_t{1}); // the one-thread run, nothing more

        const MultiCoreCall after = runner.measure(row("CRYPTRC4"), 1, 1s);
        QVERIFY(after.stopped);
        QVERIFY(!after.measured);
        QVERIFY(after.parallel.workers.empty());
        QCOMPARE(after.cellCount(), 0);
    }

    // Only the calling thread serves the event loop, the gauge and the
    // elapsed counters, by the seconds the workers ran: both runs of a
    // two-worker call count. The adapter returns the sum of the rates and
    // tells the observer about each run and the call.
    void callingThreadServesTheRun()
    {
        SharedFakeClock clock(10'000'000);
        RecordingObserver observer;
        MultiCoreSuiteCalls observed(MultiCoreRunner(2, false, kData, processors(2)), &observer);
        RecordingGauge gauge;
        YieldLog log;
        setYieldHook(&YieldLog::hook, &log);
        const std::int32_t count = observed.call(row("CRYPTRC4"), 1, gauge, DateTime::timeSerial(0, 0, 2));
        QCOMPARE(observer.runs, (std::vector<int>{1, 2}));
        QCOMPARE(observer.calls.size(), std::size_t{1});
        const MultiCoreCall& call = observer.calls.front();
        QCOMPARE(count, call.cellCount());
        QVERIFY(count > 0);
        QCOMPARE(call.callIndex, 1);
        QCOMPARE(call.threads, 2);
        QCOMPARE(gauge.MaxValue(), 2.0);
        QCOMPARE(gauge.Value(), 2.0);
        QVERIFY(log.turns > 0);
        QVERIFY(!log.otherThread);
        QCOMPARE(runState().currentTestElapsed.formatHms(), std::string("00:00:04"));
        QCOMPARE(runState().wholeRunElapsed.formatHms(), std::string("00:00:04"));
    }

    // A decode test without its data file measures nothing, in no worker.
    void missingDataFileMeasuresNothing()
    {
        QTemporaryDir empty;
        SharedFakeClock clock(1'000'000);
        MultiCoreRunner runner(2, false, empty.path().toStdString(), processors(2));
        const MultiCoreCall call = runner.measure(row("CRYPTMD5"), 0, 1s);
        QVERIFY(!call.measured);
        QVERIFY(!call.stopped);
        QVERIFY(call.parallel.workers.empty());
        QCOMPARE(call.cellCount(), 0);
    }

    // What a worker raises reaches the caller after every worker has ended.
    void workerErrorReachesTheCaller()
    {
        SharedFakeClock clock(1'000'000);
        MultiCoreRunner runner(3, false, kData, processors(2));
        RecordingGauge gauge;
        std::atomic<int> made{0};
        const MultiCoreRunner::UnitMaker failing = [&made]() -> std::unique_ptr<WorkUnit> {
            if (made++ == 1)
                throw RuntimeError(err::PathFileAccess, "test", "unreadable");
            return std::make_unique<Spin>();
        };
        velomark::testing::expectError([&] { runner.run(3, failing, gauge, 3600s); }, err::PathFileAccess, "test",
                                       "unreadable");
        velomark::testing::expectError([&] { runner.measure(row("MATHPI"), 1, 1s); }, err::InvalidProcedureCall,
                                       kRuntimeErrorSource, "No suite procedure for call 2 of test key MATHPI");
    }

    void threadCounts()
    {
        QCOMPARE(MultiCoreRunner(MultiCoreRunner::kAllThreads, false, kData, processors(3)).threads(), 3);
        QCOMPARE(MultiCoreRunner(5, false, kData, processors(3)).threads(), 5);
        for (int bad : {-1, MultiCoreRunner::kMostThreads + 1}) {
            try {
                MultiCoreRunner(bad, false, kData, processors(3));
                QFAIL("no error was raised");
            } catch (const RuntimeError& e) {
                QCOMPARE(e.number(), err::InvalidProcedureCall);
                QVERIFY(e.description().find(std::to_string(bad)) != std::string::npos);
            }
        }
    }

    // Worker i is bound to the i-th online processor where the system lets
    // it, and then runs there only.
    void pinningBindsWorkers()
    {
        SharedFakeClock clock(1'000'000);
        const CpuTopology machine = CpuTopology::read();
        QVERIFY(machine.threads() > 0);
        MultiCoreRunner runner(2, true, kData, machine);
        RecordingGauge gauge;
        const MultiCoreRun run = runner.run(2, maker<Spin>(), gauge, 50ms);
        const std::vector<int> numbers = machine.numbers();
        for (std::size_t i = 0; i < run.workers.size(); ++i) {
            const MultiCoreWorker& w = run.workers[i];
            if (!w.pinnedProcessor) {
                qInfo("worker %zu could not be bound here", i);
                continue;
            }
            QCOMPARE(*w.pinnedProcessor, numbers[i % numbers.size()]);
            QCOMPARE(w.processorsSeen, std::vector<int>{*w.pinnedProcessor});
        }
    }

    void topology_data()
    {
        QTest::addColumn<QString>("online"); // "-" for no online file
        QTest::addColumn<QString>("cpus"); // number:package:core, "-" for a missing file
        QTest::addColumn<std::vector<int>>("numbers");
        QTest::addColumn<int>("packages");
        QTest::addColumn<int>("cores");
        QTest::newRow("one package, two cores of two threads")
            << "0-3\n"
            << "0:0:0 1:0:1 2:0:0 3:0:1" << std::vector<int>{0, 1, 2, 3} << 1 << 2;
        QTest::newRow("two packages with the same core numbers")
            << "0-3\n"
            << "0:0:0 1:0:1 2:1:0 3:1:1" << std::vector<int>{0, 1, 2, 3} << 2 << 4;
        QTest::newRow("sparse core numbers") << "0-1\n"
                                             << "0:0:0 1:0:8" << std::vector<int>{0, 1} << 1 << 2;
        QTest::newRow("an offline processor is left out")
            << "0,2-3\n"
            << "0:0:0 1:0:1 2:0:2 3:0:3" << std::vector<int>{0, 2, 3} << 1 << 3;
        QTest::newRow("no online list: the cpu folders")
            << "-"
            << "0:0:0 1:0:1 10:0:2" << std::vector<int>{0, 1, 10} << 1 << 3;
        QTest::newRow("malformed online list: the cpu folders") << "0-x\n"
                                                                << "0:0:0 1:0:0" << std::vector<int>{0, 1} << 1 << 1;
        QTest::newRow("missing or garbled topology files")
            << "0-2\n"
            << "0:0:0 1:-:- 2:x:zz" << std::vector<int>{0, 1, 2} << 1 << 3;
        QTest::newRow("nothing there") << "-"
                                       << "" << std::vector<int>{} << 0 << 0;
    }
    void topology()
    {
        QFETCH(QString, online);
        QFETCH(QString, cpus);
        QFETCH(std::vector<int>, numbers);
        QFETCH(int, packages);
        QFETCH(int, cores);
        QTemporaryDir root;
        std::vector<CpuFixture> fixture;
        std::vector<QByteArray> texts;
        texts.reserve(64);
        for (const QString& item : cpus.split(' ', Qt::SkipEmptyParts)) {
            const QStringList parts = item.split(':');
            texts.push_back(parts[1].toUtf8());
            const char* package = parts[1] == "-" ? nullptr : texts.back().constData();
            texts.push_back(parts[2].toUtf8());
            const char* core = parts[2] == "-" ? nullptr : texts.back().constData();
            fixture.push_back({parts[0].toInt(), package, core});
        }
        const QByteArray onlineText = online.toUtf8();
        const CpuTopology topology = fixtureTopology(root, online == "-" ? nullptr : onlineText.constData(), fixture);
        QCOMPARE(topology.numbers(), numbers);
        QCOMPARE(topology.threads(), static_cast<int>(numbers.size()));
        QCOMPARE(topology.packages(), packages);
        QCOMPARE(topology.cores(), cores);
    }

    void cpuList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<std::vector<int>>("numbers");
        QTest::newRow("one") << "0" << true << std::vector<int>{0};
        QTest::newRow("range") << "0-3\n" << true << std::vector<int>{0, 1, 2, 3};
        QTest::newRow("mixed") << " 0,2-3,5 \n" << true << std::vector<int>{0, 2, 3, 5};
        QTest::newRow("overlapping") << "1-2,2" << true << std::vector<int>{1, 2};
        QTest::newRow("empty") << "\n" << false << std::vector<int>{};
        QTest::newRow("reversed") << "3-1" << false << std::vector<int>{};
        QTest::newRow("empty item") << "0,,1" << false << std::vector<int>{};
        QTest::newRow("trailing comma") << "0," << false << std::vector<int>{};
        QTest::newRow("not a number") << "a" << false << std::vector<int>{};
        QTest::newRow("negative") << "-1" << false << std::vector<int>{};
        QTest::newRow("past the kernel's limit") << "0-8192" << false << std::vector<int>{};
        QTest::newRow("huge") << "99999999999999999999" << false << std::vector<int>{};
    }
    void cpuList()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(std::vector<int>, numbers);
        const auto parsed = CpuTopology::parseList(text.toStdString());
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, numbers);
    }

    // The sum adds each worker's own rate (units over its own wall time);
    // the scaling factor divides it by the one-thread rate.
    void sumAndScaling()
    {
        MultiCoreCall call;
        call.measured = true;
        call.oneThread.workers = {worker(1000, 1'000'000'000, {0})};
        call.parallel.workers = {worker(1000, 1'000'000'000, {1, 3}), worker(500, 500'000'000, {1}),
                                 worker(300, 2'000'000'000, {0}), worker(7, 0)};
        QCOMPARE(call.parallel.workers[3].rate(), 0.0);
        QCOMPARE(call.oneThreadRate(), 1000.0);
        QCOMPARE(call.sumOfRates(), 2150.0);
        QCOMPARE(call.scaling(), 2.15);
        QCOMPARE(call.cellCount(), 2150);
        QCOMPARE(call.processorsUsed(), (std::vector<int>{0, 1, 3}));
        QCOMPARE(MultiCoreCall::scalingFactor(2150.0, 0.0), 0.0);

        call.parallel.workers = {worker(3, 2'000'000'000)};
        QCOMPARE(call.cellCount(), 2); // 1.5 rounds up
        call.parallel.workers = {worker(std::uint64_t{1} << 40, 1), worker(1, 1)};
        QCOMPARE(call.cellCount(), std::numeric_limits<std::int32_t>::max());
        call.measured = false;
        QCOMPARE(call.cellCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMultiCore)
#include "tst_MultiCore.moc"
