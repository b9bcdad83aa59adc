// Precise mode: the batched loop on a fake monotonic clock, the repeats and
// their statistics, and the work units of the catalogue's calls.

#include "algorithms/aConverting.h"
#include "algorithms/aCrypting.h"
#include "algorithms/aHuffman.h"
#include "algorithms/aMD5.h"
#include "algorithms/aRC4.h"
#include "algorithms/aRLE.h"
#include "engine/PreciseSuiteCalls.h"
#include "engine/SuiteDispatcher.h"
#include "runtime/RunState.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "runtime/Yield.h"
#include "suites/PreciseLoop.h"
#include "suites/SuiteInputs.h"
#include "suites/rTestsCrypt.h"
#include "support/FakeMonotonicClock.h"
#include "support/RecordingGauge.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>

using namespace velomark;
using velomark::testing::FakeMonotonicClock;
using velomark::testing::RecordingGauge;
using namespace std::chrono_literals;

namespace {

// Drives PreciseLoop and PreciseSuiteCalls against a FakeMonotonicClock so every duration is
// exact. FakeWork moves the clock by a fixed number of nanoseconds per unit. YieldLog records the
// fake time of each yield through the global yield hook. PacingObserver changes how far each clock
// read moves time at the start of every repeat. Each slot starts from a fresh RunState with
// running set, and cleanup removes the hook so no later test calls into a log that has gone out of
// scope. kMs and kSecond are nanoseconds, the clock's unit.
constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1'000'000'000;
// Data root given to PreciseSuiteCalls and SuiteDispatcher; missingOrUnusableDataFile uses a
// temporary folder with its own Data subfolder instead.
const std::string kData = std::string(VELOMARK_BIN_DIR);

// Work that takes a fixed time per unit on the fake clock and records its batches.
class FakeWork final : public WorkUnit {
public:
    // The clock is held by reference, so it must outlive the work.
    FakeWork(FakeMonotonicClock& clock, std::int64_t nanosecondsPerUnit) : clock_(clock), perUnit_(nanosecondsPerUnit)
    {
    }
    // Records the batch size before advancing the clock, so the loop sees exactly rounds times
    // perUnit pass: 1000 rounds at 37 ns move time by 37,000 ns. afterBatch gets the count
    // including this batch, which lets a test act right after the Nth batch.
    void run(std::uint64_t rounds) override
    {
        batches.push_back(rounds);
        clock_.advance(static_cast<std::int64_t>(rounds) * perUnit_);
        if (afterBatch)
            afterBatch(batches.size());
    }
    // The loop tests never check output, so nothing is produced.
    std::string lastOutput() const override { return {}; }

    std::vector<std::uint64_t> batches;
    // Optional; an empty function is skipped.
    std::function<void(std::size_t)> afterBatch;

private:
    FakeMonotonicClock& clock_;
    std::int64_t perUnit_;
};

// Records when the loop yields (on the fake clock).
struct YieldLog {
    // Must be set before the hook is installed, since hook reads it without a check.
    FakeMonotonicClock* clock = nullptr;
    std::vector<std::int64_t> times{};
    std::function<void()> action{};
    // Matches setYieldHook's plain-function form, with the YieldLog passed as context. The time is
    // pushed before action runs, so action sees a times.size() that already counts the current
    // yield.
    static void hook(void* context)
    {
        auto* self = static_cast<YieldLog*>(context);
        self->times.push_back(self->clock->now());
        if (self->action)
            self->action();
    }
};

// Dereferences the lookup unchecked, so every key used here must exist in the catalogue.
const CatalogueRow& row(std::string_view key)
{
    return *Catalogue::find(key);
}

// Written in binary mode; empty bytes give an empty file, which the missing-file test relies on.
void writeFile(const QString& path, const std::string& bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Changes the fake clock's pace at the start of each repeat.
class PacingObserver final : public PreciseObserver {
public:
    // stepPerRepeat must not be empty, because repeatStarted takes the repeat number modulo its
    // size.
    PacingObserver(FakeMonotonicClock& clock, std::vector<std::int64_t> stepPerRepeat)
        : clock_(clock)
        , steps_(std::move(stepPerRepeat))
    {
    }
    // Cycles through the steps by repeat number: with {kMs, kMs, 2 * kMs} every third repeat reads
    // the clock at twice the pace. It also keeps the policy's most repeats so the test can check
    // it.
    void repeatStarted(const CatalogueRow&, int, int repeat, const RepeatPolicy& policy) override
    {
        started.push_back(repeat);
        mostRepeats = policy.mostRepeats();
        clock_.setStepPerRead(steps_[static_cast<std::size_t>(repeat) % steps_.size()]);
    }
    // Keeps a copy of every finished call for later inspection.
    void callMeasured(const CatalogueRow&, int, const PreciseCall& call) override { measured.push_back(call); }

    std::vector<int> started;
    int mostRepeats = 0;
    std::vector<PreciseCall> measured;

private:
    FakeMonotonicClock& clock_;
    std::vector<std::int64_t> steps_;
};

} // namespace

class TestPreciseHarness : public QObject {
    Q_OBJECT
private slots:
    // The loop ends when running is false, so each test must start with it set; otherwise no batch
    // would run.
    void init()
    {
        runState() = RunState{};
        runState().running = true;
    }
    // Clears the hook so a YieldLog on a finished test's stack is never called.
    void cleanup() { setYieldHook(nullptr); }

    // Batches grow to what lasts a millisecond at the measured pace, never by
    // more than 16 times, and the last one stops at the end of the repeat.
    void batchesConvergeToOneMillisecond_data()
    {
        QTest::addColumn<qint64>("perUnit");
        QTest::newRow("1 ns") << qint64(1);
        QTest::newRow("37 ns") << qint64(37);
        QTest::newRow("1 us") << qint64(1000);
        QTest::newRow("0.3 ms") << qint64(300'000);
        // 3 ms per unit is longer than the 1 ms target, so the steady size falls to its floor of
        // 1.
        QTest::newRow("3 ms: one unit a batch") << qint64(3 * kMs);
    }
    void batchesConvergeToOneMillisecond()
    {
        QFETCH(qint64, perUnit);
        FakeMonotonicClock clock;
        FakeWork work(clock, perUnit);
        PlainGauge gauge;
        const PreciseRepeat repeat = PreciseLoop(gauge, 2s).run(work);

        // Steady size is the ceiling of 1 ms over the unit time, at least 1. For 37 ns: (1,000,000
        // + 36) / 37 = 27,028 units.
        const std::uint64_t steady
            = std::max<std::uint64_t>(1, static_cast<std::uint64_t>((kMs + perUnit - 1) / perUnit));
        std::size_t rampUp = 0;
        // Finds the first batch at the steady size; it assumes the loop reaches it before the
        // repeat ends.
        while (work.batches[rampUp] != steady)
            ++rampUp;
        QVERIFY2(rampUp <= 6, qPrintable(QString::number(rampUp)));
        for (std::size_t i = 1; i <= rampUp; ++i)
            QVERIFY(work.batches[i] <= 16 * work.batches[i - 1]);
        // Every batch from the ramp's end up to the last one is steady; the last one is skipped
        // because it may be cut short.
        for (std::size_t i = rampUp; i + 1 < work.batches.size(); ++i)
            QCOMPARE(work.batches[i], steady);
        // The duration ends the repeat within the last unit.
        QVERIFY(repeat.wallNanoseconds >= 2 * kSecond);
        // The last batch is trimmed to the time remaining, so the overrun past 2 s is under one
        // unit.
        QVERIFY(repeat.wallNanoseconds < 2 * kSecond + perUnit);
        // Each unit costs exactly perUnit here, so the unit count follows from wall time alone.
        QCOMPARE(repeat.units, static_cast<std::uint64_t>(repeat.wallNanoseconds / perUnit));
        QVERIFY(!repeat.stopped);
    }

    // The pure sizing rule at its edges.
    void nextBatch_data()
    {
        // Each row gives the last batch size, its duration in ns, the ns left in the repeat, and
        // the expected next size.
        QTest::addColumn<quint64>("last");
        QTest::addColumn<qint64>("took");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<quint64>("expected");
        QTest::newRow("on target") << quint64(1000) << qint64(kMs) << qint64(kSecond) << quint64(1000);
        QTest::newRow("too long halves") << quint64(1000) << qint64(2 * kMs) << qint64(kSecond) << quint64(500);
        // 10 units in 10 ns would ask for 1,000,000 units to fill 1 ms; growth is held to 16 × 10
        // = 160.
        QTest::newRow("growth capped at 16") << quint64(10) << qint64(10) << qint64(kSecond) << quint64(160);
        // A batch measured as taking 0 ns has no rate, so it only grows by the factor of 16.
        QTest::newRow("unresolved batch grows 16") << quint64(4) << qint64(0) << qint64(kSecond) << quint64(64);
        // A quarter millisecond is left, so 1000 units at 1 µs each shrink to 250.
        QTest::newRow("end of repeat") << quint64(1000) << qint64(kMs) << qint64(kMs / 4) << quint64(250);
        QTest::newRow("never below one") << quint64(1) << qint64(50 * kMs) << qint64(kSecond) << quint64(1);
        QTest::newRow("at most the largest batch")
            << quint64(WorkUnit::kMaxBatch) << qint64(1) << qint64(kSecond) << quint64(WorkUnit::kMaxBatch);
    }
    void nextBatch()
    {
        QFETCH(quint64, last);
        QFETCH(qint64, took);
        QFETCH(qint64, remaining);
        QFETCH(quint64, expected);
        // nextBatch is static and uses no clock, so its edges can be tested directly.
        QCOMPARE(quint64(PreciseLoop::nextBatch(last, took, remaining)), expected);
    }

    // The yield, the gauge and the elapsed-time counters are served at most
    // every 50 ms, and about that often; the counters gain one second per second.
    void servedEveryFiftyMilliseconds_data()
    {
        QTest::addColumn<qint64>("perUnit");
        QTest::newRow("fast unit") << qint64(20);
        QTest::newRow("unit of 7 ms") << qint64(7 * kMs);
    }
    void servedEveryFiftyMilliseconds()
    {
        QFETCH(qint64, perUnit);
        FakeMonotonicClock clock;
        FakeWork work(clock, perUnit);
        YieldLog log{&clock};
        // Installs the hook for this test only; cleanup removes it.
        setYieldHook(&YieldLog::hook, &log);
        RecordingGauge gauge;
        const std::int64_t start = clock.now();
        const PreciseRepeat repeat = PreciseLoop(gauge, 3s).run(work);

        // The gauge is checked to reach three, the repeat's length in seconds, and each yield
        // comes with exactly one value write.
        QCOMPARE(gauge.MaxValue(), 3.0);
        QCOMPARE(gauge.valueWrites, int(log.times.size()));
        // Neither the first yield nor any later one comes sooner than 50 ms after the one before.
        QVERIFY(log.times.front() - start >= 50 * kMs);
        for (std::size_t i = 1; i < log.times.size(); ++i)
            QVERIFY(log.times[i] - log.times[i - 1] >= 50 * kMs);
        // A turn can overrun 50 ms by up to one unit, which gives the lower bound. For 7 ms units:
        // 3e9 / 57e6 = 52, minus one is 51. The upper bound of 60 is 3 s / 50 ms.
        QVERIFY2(static_cast<std::int64_t>(log.times.size()) >= 3 * kSecond / (50 * kMs + perUnit) - 1,
                 qPrintable(QString::number(log.times.size())));
        QVERIFY(log.times.size() <= 60);
        // Both elapsed counters are checked as three seconds in DateTime's time-serial form.
        QCOMPARE(runState().currentTestElapsed, DateTime::timeSerial(0, 0, 3));
        QCOMPARE(runState().wholeRunElapsed, DateTime::timeSerial(0, 0, 3));
        // One per-second entry for each whole second of the repeat.
        QCOMPARE(repeat.perSecond.size(), std::size_t(3));
    }

    // One trace entry per whole second: the units done when it had passed,
    // also when one batch spans several seconds.
    void tracePerSecond_data()
    {
        QTest::addColumn<qint64>("perUnit");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QList<quint64>>("expected");
        // The entries are cumulative: four units of 0.25 s finish each second.
        QTest::newRow("unit of 0.25 s") << qint64(kSecond / 4) << 4 << QList<quint64>{4, 8, 12, 16};
        // Each unit is one batch of 2.5 s. A second reads the count at the end of the batch that
        // spans or ends at it: the first unit ends at 2.5 s, so seconds 1 and 2 read 1; the second
        // ends at 5 s, so seconds 3 to 5 read 2.
        QTest::newRow("unit of 2.5 s") << qint64(5 * kSecond / 2) << 10 << QList<quint64>{1, 1, 2, 2, 2, 3, 3, 4, 4, 4};
    }
    void tracePerSecond()
    {
        QFETCH(qint64, perUnit);
        QFETCH(int, seconds);
        QFETCH(QList<quint64>, expected);
        FakeMonotonicClock clock;
        FakeWork work(clock, perUnit);
        PlainGauge gauge;
        const PreciseRepeat repeat = PreciseLoop(gauge, std::chrono::seconds(seconds)).run(work);
        QCOMPARE(QList<quint64>(repeat.perSecond.begin(), repeat.perSecond.end()), expected);
    }

    // Wall and processor time give both rates and the processor's share.
    void cpuShare_data()
    {
        QTest::addColumn<int>("perMille");
        QTest::newRow("all the processor") << 1000;
        QTest::newRow("half of it") << 500;
        QTest::newRow("a tenth") << 100;
    }
    void cpuShare()
    {
        QFETCH(int, perMille);
        FakeMonotonicClock clock;
        // Processor time advances by perMille thousandths of wall time.
        clock.setCpuPerMille(perMille);
        // With no step per read, clock reads cost no time here, so counts come out exact.
        FakeWork work(clock, 100);
        PlainGauge gauge;
        const PreciseRepeat repeat = PreciseLoop(gauge, 2s).run(work);
        // At 100 ns a unit the wall rate is 1e7 per second, and 2 s give 20,000,000 units. At a
        // share of one half, the processor rate doubles to 2e7.
        QCOMPARE(repeat.cpuShare(), perMille / 1000.0);
        QCOMPARE(repeat.wallRate(), 1e7);
        QCOMPARE(repeat.cpuRate(), 1e7 * 1000.0 / perMille);
        QCOMPARE(repeat.units, std::uint64_t(20'000'000));
    }

    // Stop, whether it comes during a batch or in the event loop, ends the
    // repeat without another batch; a repeat started after Stop does nothing.
    void stopEndsWithinOneBatch_data()
    {
        QTest::addColumn<bool>("inEventLoop");
        QTest::newRow("during a batch") << false;
        QTest::newRow("in the event loop") << true;
    }
    void stopEndsWithinOneBatch()
    {
        QFETCH(bool, inEventLoop);
        FakeMonotonicClock clock;
        FakeWork work(clock, 1000);
        YieldLog log{&clock};
        setYieldHook(&YieldLog::hook, &log);
        std::size_t stoppedAfter = 0;
        if (inEventLoop) {
            // Stops on the third yield and remembers how many batches had run by then.
            log.action = [&] {
                if (log.times.size() == 3) {
                    runState().running = false;
                    stoppedAfter = work.batches.size();
                }
            };
        } else {
            // Stops after the 40th batch, before the loop checks the state again.
            work.afterBatch = [&](std::size_t batches) {
                if (batches == 40) {
                    runState().running = false;
                    stoppedAfter = batches;
                }
            };
        }
        PlainGauge gauge;
        const std::int64_t start = clock.now();
        const PreciseRepeat repeat = PreciseLoop(gauge, 60s).run(work);
        QVERIFY(stoppedAfter > 0);
        // No batch may follow the stop.
        QCOMPARE(work.batches.size(), stoppedAfter);
        QVERIFY(repeat.stopped);
        // Wall time is exactly the fake time that passed during the run.
        QCOMPARE(repeat.wallNanoseconds, clock.now() - start);
        QVERIFY(repeat.wallNanoseconds < kSecond);

        FakeWork later(clock, 1000);
        // running is still false, so this repeat must run no batch and report itself stopped with
        // zero units.
        const PreciseRepeat after = PreciseLoop(gauge, 60s).run(later);
        QVERIFY(later.batches.empty());
        QVERIFY(after.stopped);
        QCOMPARE(after.units, std::uint64_t(0));
    }

    // Repeats follow the policy: three when the rates agree, more (up to
    // six) while they spread by more than 3%; every repeat is kept and the
    // cell shows the median rate.
    void repeatsAndStatistics_data()
    {
        // Each row gives the clock step per read for each repeat, the expected repeat count and
        // the policy's end reason.
        QTest::addColumn<QList<qint64>>("steps");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("reason");
        QTest::newRow("steady") << QList<qint64>{kMs} << 3 << int(RepeatPolicy::Reason::Steady);
        // The slow repeat's rate differs from the others by more than 3%, so the policy keeps
        // going until it reaches its most repeats.
        QTest::newRow("one slow repeat in three")
            << QList<qint64>{kMs, kMs, 2 * kMs} << 6 << int(RepeatPolicy::Reason::MostRepeats);
    }
    void repeatsAndStatistics()
    {
        QFETCH(QList<qint64>, steps);
        QFETCH(int, repeats);
        QFETCH(int, reason);
        FakeMonotonicClock clock;
        PacingObserver observer(clock, std::vector<std::int64_t>(steps.begin(), steps.end()));
        // Asks for 3 repeats, with the observer watching each repeat and call.
        PreciseSuiteCalls calls(&observer, 3, std::nullopt, kData);
        RecordingGauge gauge;
        const std::int32_t cell = calls.call(row("MATHADD"), 0, gauge, DateTime::timeSerial(0, 0, 2));

        QCOMPARE(observer.measured.size(), std::size_t(1));
        const PreciseCall& call = observer.measured.front();
        QCOMPARE(int(call.repeats.size()), repeats);
        // Six is expected in both rows, whether the rates settle early or not.
        QCOMPARE(observer.mostRepeats, 6);
        QVERIFY(call.measured && !call.stopped);
        QCOMPARE(int(*call.endReason), reason);
        QCOMPARE(call.wallRates.count(), std::size_t(repeats));
        for (std::size_t i = 0; i < call.repeats.size(); ++i) {
            QCOMPARE(call.wallRates.values()[i], call.repeats[i].wallRate());
            // Each 2 s repeat traces two whole seconds.
            QCOMPARE(call.repeats[i].perSecond.size(), std::size_t(2));
            QVERIFY(call.repeats[i].wallNanoseconds >= 2 * kSecond);
        }
        QVERIFY(call.wallRates.standardDeviation() && call.wallRates.confidenceInterval95());
        // The cell is the median wall rate rounded to the nearest integer, and cellCount reports
        // the same value.
        QCOMPARE(cell, std::int32_t(std::lround(*call.wallRates.median())));
        QCOMPARE(cell, call.cellCount());
        // One unit per millisecond of fake time, less the reads of the 50 ms turns.
        QVERIFY(cell > 900 && cell <= 1000);
        // A call's units are the sum over all of its kept repeats, the cut ones included.
        QCOMPARE(call.units(), [&] {
            std::uint64_t total = 0;
            for (const PreciseRepeat& repeat : call.repeats)
                total += repeat.units;
            return total;
        }());
    }

    // Stop during a call ends it and keeps the cut repeat; later calls return
    // 0 at once without reading anything.
    void stopDuringACall()
    {
        FakeMonotonicClock clock;
        // Each read moves time by 1 ms, so time passes even though no FakeWork is involved.
        clock.setStepPerRead(kMs);
        // A null observer is accepted.
        PreciseSuiteCalls calls(nullptr, 3, std::nullopt, kData);
        YieldLog log{&clock};
        // Stops at the 30th yield, well inside the minute-long call.
        log.action = [&] {
            if (log.times.size() == 30)
                runState().running = false;
        };
        setYieldHook(&YieldLog::hook, &log);
        PlainGauge gauge;
        const PreciseCall first = calls.measure(row("VBDOLOOP"), 0, gauge, DateTime::timeSerial(0, 1, 0));
        QVERIFY(first.stopped && first.measured);
        QCOMPARE(first.repeats.size(), std::size_t(1));
        QVERIFY(first.repeats.front().stopped);
        // A stopped call has no end reason from the policy.
        QVERIFY(!first.endReason);
        QVERIFY(first.cellCount() > 0);

        // Counts clock reads so far; a call started after Stop must not add any.
        const std::int64_t reads = clock.reads();
        const PreciseCall later = calls.measure(row("COMPRESSHUFFMAN"), 0, gauge, DateTime::timeSerial(0, 1, 0));
        QVERIFY(later.stopped && !later.measured && later.repeats.empty());
        QCOMPARE(later.cellCount(), 0);
        QCOMPARE(clock.reads(), reads);
    }

    // Every call of the catalogue has a unit, made with the classic call's
    // inputs: its output is what the classic algorithm makes of that input.
    void everyCallHasItsUnit_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("callIndex");
        QTest::addColumn<QByteArray>("expected");

        const std::string key = inputs::kCryptKey;
        const aConverting converting;
        aCrypting crypting;
        // Copies unit bytes into a QByteArray so byte and text outputs compare alike.
        const auto bytes = [](const std::vector<std::uint8_t>& v) {
            return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
        };
        const auto text = [](const std::string& s) { return QByteArray::fromStdString(s); };
        // Runs the classic encoder on the same sentence; it writes over work, which is then the
        // expected output.
        const auto huffmanEncoded = [] {
            std::vector<std::uint8_t> work = toCodeUnitBytes(inputs::kHuffmanSentence);
            aHuffman().EncodeByte(work, static_cast<std::int32_t>(work.size()));
            return work;
        };
        const auto rc4Encoded = [&] {
            std::vector<std::uint8_t> work = toCodeUnitBytes(inputs::kRC4Sentence);
            aRC4().RC4(work, key);
            return work;
        };
        const auto md5Encoded = [&] {
            aMD5 md5;
            // The expected MD5 text is built in two steps: a signature over the key plus the
            // sentence, then that signature and the sentence encrypted with the key.
            const std::string signature = md5.Signature(true, key + inputs::kMD5Sentence, 16);
            return md5.Encrypt(signature + inputs::kMD5Sentence, key);
        };
        // Each row pairs a catalogue key and call index with what that unit's lastOutput should
        // hold.
        const std::vector<std::tuple<const char*, int, QByteArray>> rows = {
            {"COMPRESSHUFFMAN", 0, bytes(toCodeUnitBytes(inputs::kHuffmanSentence))},
            {"COMPRESSHUFFMAN", 1, bytes(huffmanEncoded())},
            {"COMPRESSRLE", 0, text(inputs::kRLESentence)},
            {"COMPRESSRLE", 1, text(aRLE().GetRLEEncode(inputs::kRLESentence))},
            {"CONVERTASCIIBINARY", 0, text(converting.ASCII_To_Binary(inputs::kBinarySentence))},
            {"CONVERTASCIIBINARY", 1, text(inputs::kBinaryBackSentence)},
            {"CONVERTASCIIEBCDIC", 0, text(converting.ASCII_To_EBCDIC(inputs::kEBCDICSentence))},
            {"CONVERTASCIIEBCDIC", 1, text(inputs::kEBCDICBackSentence)},
            {"CRYPTBASE64", 0, text(inputs::kBase64DecodeSentence)},
            {"CRYPTBASE64", 1, text(crypting.EncodeBase64(inputs::kBase64EncodeSentence))},
            {"CRYPTMD5", 0, text(inputs::kMD5Sentence)},
            {"CRYPTMD5", 1, text(md5Encoded())},
            {"CRYPTRC4", 0, bytes(toCodeUnitBytes(inputs::kRC4Sentence))},
            {"CRYPTRC4", 1, bytes(rc4Encoded())},
            {"CRYPTXOR", 0, text(crypting.DeEnCryptXOR(rTestsCrypt::storedXORCipher(), key))},
            {"CRYPTXOR", 1, text(crypting.DeEnCryptXOR(inputs::kXORSentence, key))},
            // After three units: the accumulator, the discarded result, the
            // series' partial sum or pi's upper estimate, the counters.
            {"MATHADD", 0, "3"},
            {"MATHDELETE", 0, "-3"},
            {"MATHDIVIDE", 0, "1"},
            {"MATHMULTIPLY", 0, "4294967296"},
            {"MATHINTEGRAL", 0, QByteArray::number(1.0 + 1.0 / 4 + 1.0 / 9, 'g', 17)},
            {"MATHPI", 0, QByteArray::number(std::sqrt(6.0 * (1.0 + 1.0 / 4 + 1.0 / 9 + 1.0 / 3)), 'g', 17)},
            {"VBBYTE", 0, "3"},
            {"VBDOLOOP", 0, "3"},
            {"VBFORLOOP", 0, "4"},
            {"VBIFCLAUSE", 0, "39"},
            {"VBSELECTCLAUSE", 0, "39"},
            {"VBSTRING", 0, "3 3"},
            {"VBRANDOM", 0, "3"},
        };
        // Row names give the key and the call number from one, as in "CRYPTRC4 2".
        for (const auto& [rowKey, callIndex, expected] : rows)
            QTest::addRow("%s %d", rowKey, callIndex + 1) << QString(rowKey) << callIndex << expected;
    }
    void everyCallHasItsUnit()
    {
        QFETCH(QString, key);
        QFETCH(int, callIndex);
        QFETCH(QByteArray, expected);
        SuiteDispatcher suites(kData);
        // Builds the unit for one call of the row.
        const std::unique_ptr<WorkUnit> unit = suites.workUnit(row(key.toStdString()), callIndex);
        QVERIFY(unit);
        unit->run(1);
        // One round then two gives three units in all, matching the "after three units" values.
        unit->run(2);
        QCOMPARE(QByteArray::fromStdString(unit->lastOutput()), expected);
    }

    // The two calls of CONVERTBINARYDENARY draw random numbers: their units
    // make a decimal number and a text of binary digits.
    void randomConversionUnits()
    {
        SuiteDispatcher suites(kData);
        const auto denary = suites.workUnit(row("CONVERTBINARYDENARY"), 0);
        const auto binary = suites.workUnit(row("CONVERTBINARYDENARY"), 1);
        denary->run(5);
        binary->run(5);
        bool number = false;
        // The denary output only has to parse as a number, since its value is random.
        QString::fromStdString(denary->lastOutput()).toDouble(&number);
        QVERIFY(number);
        const QString digits = QString::fromStdString(binary->lastOutput());
        QVERIFY(!digits.isEmpty());
        for (QChar digit : digits)
            QVERIFY(digit == '0' || digit == '1');
    }

    // Every (key, call) of the catalogue has a unit, and none beyond.
    void unitsCoverTheCatalogue()
    {
        SuiteDispatcher suites(kData);
        int units = 0;
        for (const CatalogueRow& test : Catalogue::rows()) {
            // Rows of other kinds have no calls to cover.
            if (test.kind != RowKind::Test)
                continue;
            for (int callIndex = 0; callIndex < test.calls; ++callIndex) {
                QVERIFY2(suites.workUnit(test, callIndex), test.key.data());
                ++units;
            }
            // An index equal to the call count is one past the end and must throw RuntimeError.
            QVERIFY_THROWS_EXCEPTION(RuntimeError, suites.workUnit(test, test.calls));
        }
        // Total units across every test row of the catalogue.
        QCOMPARE(units, 31);
    }

    // A missing data file, or one the classic call reports 0 for, gives no
    // measurement; an empty RLE file is decoded like any other, as in classic mode.
    void missingOrUnusableDataFile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("measured");
        // present false leaves the Data folder without the file; true writes it empty.
        QTest::newRow("no Decode.huf") << "COMPRESSHUFFMAN"
                                       << "Decode.huf" << false << false;
        QTest::newRow("no Decode.rle") << "COMPRESSRLE"
                                       << "Decode.rle" << false << false;
        QTest::newRow("no Decode.md5") << "CRYPTMD5"
                                       << "Decode.md5" << false << false;
        QTest::newRow("no Decode.RC4") << "CRYPTRC4"
                                       << "Decode.RC4" << false << false;
        QTest::newRow("empty Decode.huf") << "COMPRESSHUFFMAN"
                                          << "Decode.huf" << true << false;
        QTest::newRow("empty Decode.RC4") << "CRYPTRC4"
                                          << "Decode.RC4" << true << false;
        QTest::newRow("empty Decode.rle") << "COMPRESSRLE"
                                          << "Decode.rle" << true << true;
    }
    void missingOrUnusableDataFile()
    {
        QFETCH(QString, key);
        QFETCH(QString, file);
        QFETCH(bool, present);
        QFETCH(bool, measured);
        QTemporaryDir folder;
        QDir(folder.path()).mkdir("Data");
        if (present)
            writeFile(folder.filePath("Data/" + file), "");
        FakeMonotonicClock clock;
        clock.setStepPerRead(kMs);
        // One repeat asked, with the temporary folder as the data root.
        PreciseSuiteCalls calls(nullptr, 1, std::nullopt, folder.path().toStdString());
        RecordingGauge gauge;
        const PreciseCall decode = calls.measure(row(key.toStdString()), 0, gauge, DateTime::timeSerial(0, 0, 1));
        QCOMPARE(decode.measured, measured);
        QCOMPARE(decode.repeats.empty(), !measured);
        QCOMPARE(decode.cellCount() > 0, measured);
        QVERIFY(!decode.stopped);
        // An unusable file is detected before timing starts: no gauge write and no clock read
        // happen.
        if (!measured) {
            QCOMPARE(gauge.valueWrites, 0);
            QCOMPARE(clock.reads(), 0);
        }
        // The encode half needs no file.
        QVERIFY(calls.measure(row(key.toStdString()), 1, gauge, DateTime::timeSerial(0, 0, 1)).measured);
    }

    // Asked repeats out of range are refused when precise mode is set up.
    void badRepeatsRefused()
    {
        // Zero repeats is refused.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, PreciseSuiteCalls(nullptr, 0));
        // Three repeats together with RepeatPolicy::Seconds(1.0) are refused.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, PreciseSuiteCalls(nullptr, 3, RepeatPolicy::Seconds(1.0)));
        const PreciseSuiteCalls calls(nullptr, 3);
        // Three repeats with the default third argument give a policy of six most repeats for a
        // one-minute call.
        QCOMPARE(calls.policy(DateTime::timeSerial(0, 1, 0)).mostRepeats(), 6);
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestPreciseHarness)
#include "tst_PreciseHarness.moc"
