// Settings > Threads in the main window's logic, headless: the entries, the
// budgets of a multi-core precise run, a math run in two workers on a shared
// fake clock (sums in the result cells, the scaling beside them, both
// scores in the status, the window locked and closing refused while it
// runs), and Stop between the one-thread and the parallel run.

#include "controllers/TesterController.h"
#include "engine/MultiCoreRunner.h"
#include "exchange/ResultSchema.h"
#include "runtime/MonotonicClock.h"
#include "runtime/RunState.h"
#include "runtime/RuntimeError.h"
#include "support/FakePriorityControl.h"
#include "support/FakeSystemInfo.h"
#include "support/FakeTesterView.h"
#include "vocabulary/StringTable.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>

using namespace velomark;
using namespace velomark::testing;

namespace {

const char* const kMathKeys[] = {"MATHADD", "MATHDELETE", "MATHDIVIDE", "MATHMULTIPLY", "MATHINTEGRAL", "MATHPI"};

// A monotonic clock every worker may read: each read moves it on by 1 ms,
// so the calls' seconds pass without waiting. Installs itself while it lives.
class SharedFakeClock final : public MonotonicClock {
public:
    SharedFakeClock() { setMonotonicClock(this); }
    ~SharedFakeClock() override { setMonotonicClock(nullptr); }
    std::int64_t nanoseconds() override { return now_.fetch_add(1'000'000); }
    std::int64_t threadCpuNanoseconds() override { return now_.load(); }

private:
    std::atomic<std::int64_t> now_{1'000'000'000'000};
};

class FakeServices final : public TesterServices {
public:
    FakeSystemInfo info;
    SystemInfo& systemInfo() override { return info; }
    std::unique_ptr<PriorityControl> createPriorityControl() override
    {
        return std::make_unique<FakePriorityControl>();
    }
    std::unique_ptr<SystemSettingSwitch> createSettingSwitch() override { return std::make_unique<Switch>(); }
    void startExternalProgram(const std::string&, const std::string&) override { }
    SuiteCalls* suiteCalls() override { return nullptr; }

private:
    class Switch final : public SystemSettingSwitch {
    public:
        void GetSetting(std::int32_t& v) override { v = 1; }
        void SetSetting(std::int32_t&, std::int32_t& s) override { s = 1; }
    };
};

// Runs an action as each run of a call starts (1 worker, then all).
class RunWatch final : public MultiCoreObserver {
public:
    std::function<void(const CatalogueRow&, int workers)> atRun;
    void runStarted(const CatalogueRow& row, int, int workers) override
    {
        if (atRun)
            atRun(row, workers);
    }
    void callMeasured(const CatalogueRow&, int, const MultiCoreCall&) override { }
};

// Two processors, each a core of its own.
CpuTopology twoProcessors()
{
    return CpuTopology({{0, 0, 0}, {1, 0, 1}});
}

// The controller with a fake window, one-second calls, a fake conditions
// root, two processors and a reference rating every math call at 500.
struct Fixture {
    QTemporaryDir folder;
    FakeTesterView view;
    FakeServices services;
    TesterController controller{view, services, StartupInfo{true, 2}, view};
    SharedFakeClock clock;
    RunWatch watch;

    Fixture()
    {
        controller.precise().setTopology(twoProcessors());
        controller.Form_Load();
        controller.setCallDuration(DateTime::timeSerial(0, 0, 1));
        QDir().mkpath(folder.filePath("root"));
        controller.precise().setConditionsRoot(folder.filePath("root").toStdString());
        controller.precise().setReferencePath(folder.filePath("reference.json").toStdString());
        controller.precise().setProgramFolder(VELOMARK_BIN_DIR);
        controller.precise().setMultiCoreObserver(&watch);
        QByteArray tests;
        const char* const procedures[] = {"GetResultAdd",      "GetResultDelete",        "GetResultDivide",
                                          "GetResultMultiply", "GetResultCalcIntegeral", "GetResultCalcPi"};
        for (int i = 0; i < 6; ++i)
            tests += QByteArray(i ? "," : "") + "\"" + kMathKeys[i] + "\": [{\"procedure\": \"" + procedures[i]
                + "\", \"rate\": 500}]";
        QFile reference(folder.filePath("reference.json"));
        if (reference.open(QIODevice::WriteOnly))
            reference.write("{\"format\": 1, \"provisional\": false, \"machine\": \"test\", \"mode\": \"precise\", "
                            "\"callDurationSeconds\": 1, \"tests\": {"
                            + tests + "}}");
    }
    std::string cell(const char* key, const char* sub) const { return view.list.cellText(key, sub); }
    std::string panel(const char* key) { return view.panels[key]; }
    void selectMath()
    {
        view.controls[control::optAllTests].checked = false;
        view.controls[control::optMathTests].checked = true;
        controller.optClick(Selection::Math);
    }
};

} // namespace

class TestMultiCoreWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        runState() = RunState{};
        StringTable::setLanguage(Language::English);
    }

    // "1" to the processors, then "All"; a choice moves the check mark and
    // the budget: with more than one worker a call takes twice its time.
    void threadsEntries()
    {
        Fixture f;
        QCOMPARE(f.controller.precise().threadChoices(), (std::vector<int>{1, 2, MultiCoreRunner::kAllThreads}));
        QCOMPARE(f.view.controls[control::mnuSettings_Threads].text, std::string("Threads"));
        QCOMPARE(f.view.controls["mnuSettings_Threads_2"].text, std::string("2"));
        QCOMPARE(f.view.controls[control::mnuSettings_Threads_All].text, std::string("All"));
        QVERIFY(f.view.controls["mnuSettings_Threads_1"].checked);
        f.controller.mnuSettings_PreciseMode_Click();
        f.selectMath();
        // 6 calls of at most 6 repeats of 1.25 s.
        QCOMPARE(f.panel(control::panel::TIMEALL), std::string("Remaining Time (All Tests) 00:00:45"));

        f.controller.precise().mnuSettings_Threads_Click(2);
        QVERIFY(!f.view.controls["mnuSettings_Threads_1"].checked);
        QVERIFY(f.view.controls["mnuSettings_Threads_2"].checked);
        QCOMPARE(f.view.headers[2], std::string("Sum per second"));
        QCOMPARE(f.view.headers[3], std::string("Scaling"));
        // 6 calls of 1.25 s alone and 1.25 s in two workers.
        QCOMPARE(f.panel(control::panel::TIMEALL), std::string("Remaining Time (All Tests) 00:00:15"));
        // All of two processors: the same.
        f.controller.precise().mnuSettings_Threads_Click(MultiCoreRunner::kAllThreads);
        QVERIFY(f.view.controls[control::mnuSettings_Threads_All].checked);
        QCOMPARE(f.panel(control::panel::TIMEALL), std::string("Remaining Time (All Tests) 00:00:15"));

        f.controller.precise().mnuSettings_Threads_Click(1);
        QCOMPARE(f.view.headers[2], std::string("Median per second"));
        QCOMPARE(f.panel(control::panel::TIMEALL), std::string("Remaining Time (All Tests) 00:00:45"));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, f.controller.precise().mnuSettings_Threads_Click(3));
        QVERIFY(f.view.controls["mnuSettings_Threads_1"].checked);
    }

    // A math run in two workers: each result cell shows the sum of the
    // workers' rates, the fourth column the scaling, the status both scores;
    // while it runs the entries are locked and closing is refused.
    void mathRunInTwoWorkers()
    {
        Fixture f;
        f.controller.mnuSettings_PreciseMode_Click();
        f.controller.precise().mnuSettings_Threads_Click(2);
        f.selectMath();
        std::vector<std::string> runs;
        bool locked = true;
        f.watch.atRun = [&](const CatalogueRow& row, int workers) {
            runs.push_back(std::string(row.key) + " " + std::to_string(workers));
            locked = locked && !f.view.controlEnabled(control::mnuSettings_Threads)
                && !f.view.controlEnabled(control::mnuSettings_PreciseMode) && !f.view.controlEnabled(control::cmdStart)
                && f.controller.Form_Unload();
        };
        f.controller.cmdStart_Click();

        QVERIFY(locked);
        QVERIFY(f.view.controlEnabled(control::mnuSettings_Threads));
        QCOMPARE(runs.size(), std::size_t(12));
        QCOMPARE(runs[0], std::string("MATHADD 1"));
        QCOMPARE(runs[1], std::string("MATHADD 2"));
        const auto& calls = f.controller.precise().multiCoreCalls();
        QCOMPARE(calls.size(), std::size_t(6));
        for (const MultiCoreCall& call : calls) {
            QVERIFY2(call.measured && !call.stopped, call.key.c_str());
            QCOMPARE(call.parallel.workers.size(), std::size_t(2));
            QCOMPARE(f.cell(call.key.c_str(), control::cell::RESULT), std::to_string(call.cellCount()));
            QCOMPARE(f.cell(call.key.c_str(), control::cell::SPREAD), PreciseController::scalingText(call));
            QVERIFY(PreciseController::scalingText(call).starts_with("×"));
            // The single-thread figure is the one-thread run's.
            const PreciseCall* single = f.controller.precise().record().call(call.key, 0);
            QVERIFY(single && single->measured);
            QCOMPARE(single->wallRates.median(), std::optional(call.oneThreadRate()));
        }
        // The run's document carries both figures, the topology and both scores.
        const std::optional<QJsonObject>& document = f.controller.results().lastResult();
        QVERIFY(document);
        QCOMPARE(ResultSchema::check(*document), std::nullopt);
        QCOMPARE(document->value("threads").toInt(), 2);
        QCOMPARE(document->value("topology").toObject().value("cores").toInt(), 2);
        const QJsonObject firstCall
            = document->value("tests").toArray().at(0).toObject().value("calls").toArray().at(0).toObject();
        QCOMPARE(firstCall.value("multi_core").toObject().value("worker_rates_per_s").toArray().size(), 2);
        QVERIFY(document->value("scores").toObject().value("multi_core").toObject().value("overall").isDouble());
        QVERIFY(f.controller.precise().score() && f.controller.precise().score()->overall);
        const auto& multiCore = f.controller.precise().multiCoreScore();
        QVERIFY(multiCore && multiCore->overall);
        const std::string status = f.panel(control::panel::STATUS);
        QVERIFY2(status.find("Score ") == 0, status.c_str());
        QVERIFY2(
            status.find(" – Multi-core score " + std::to_string(std::llround(*multiCore->overall)) + " (2 threads)")
                != std::string::npos,
            status.c_str());
        QCOMPARE(f.view.gauges[control::pbAllTests].Value(), 6.0);
        QVERIFY(!f.controller.Form_Unload());
    }

    // Stop between a call's one-thread run and its parallel run: the workers
    // never start, the call and the run are stopped, nothing is scored.
    void stopBetweenTheRuns()
    {
        Fixture f;
        f.controller.mnuSettings_PreciseMode_Click();
        f.controller.precise().mnuSettings_Threads_Click(2);
        f.selectMath();
        f.watch.atRun = [&](const CatalogueRow& row, int workers) {
            if (row.key == "MATHDELETE" && workers == 2)
                f.controller.cmdStop_Click();
        };
        f.controller.cmdStart_Click();

        const auto& calls = f.controller.precise().multiCoreCalls();
        QVERIFY(calls.size() >= 2);
        QVERIFY(!calls[0].stopped);
        QVERIFY(calls[1].stopped);
        QVERIFY(!f.controller.precise().record().complete());
        QVERIFY(!f.controller.precise().score());
        QVERIFY(!f.controller.precise().multiCoreScore());
        QCOMPARE(f.panel(control::panel::STATUS), StringTable::text(text::StatusStopped));
        QVERIFY(!f.controller.Form_Unload());
    }
};

QTEST_GUILESS_MAIN(TestMultiCoreWindow)
#include "tst_MultiCoreWindow.moc"
