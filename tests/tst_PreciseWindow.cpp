// Precise mode in the main window's logic, headless: the Settings entry, a
// precise math run on a fake monotonic clock (cells, spreads, remaining time,
// score), the run-condition notice from a fake root folder, and classic runs
// left as they were.

#include "controllers/TesterController.h"
#include "history/RunHistory.h"
#include "results/ResultDocument.h"
#include "runtime/RunState.h"
#include "runtime/Yield.h"
#include "support/FakeMonotonicClock.h"
#include "support/FakePriorityControl.h"
#include "support/FakeSettingSwitch.h"
#include "support/FakeSystemInfo.h"
#include "support/FakeTesterView.h"
#include "vocabulary/StringTable.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace velomark;
using namespace velomark::testing;

namespace {

constexpr std::int64_t kMs = 1'000'000;
const char* const kMathKeys[] = {"MATHADD", "MATHDELETE", "MATHDIVIDE", "MATHMULTIPLY", "MATHINTEGRAL", "MATHPI"};

class FakeServices final : public TesterServices {
public:
    FakeSystemInfo info;
    SuiteCalls* suites = nullptr;
    std::vector<std::string>* switchCalls = nullptr;

    SystemInfo& systemInfo() override { return info; }
    std::unique_ptr<PriorityControl> createPriorityControl() override
    {
        return std::make_unique<FakePriorityControl>();
    }
    std::unique_ptr<SystemSettingSwitch> createSettingSwitch() override { return std::make_unique<Switch>(*this); }
    void startExternalProgram(const std::string&, const std::string&) override { }
    SuiteCalls* suiteCalls() override { return suites; }

private:
    class Switch final : public SystemSettingSwitch {
    public:
        explicit Switch(FakeServices& owner) : owner_(owner) { }
        void GetSetting(std::int32_t& v) override
        {
            v = 1;
            record("GetSetting");
        }
        void SetSetting(std::int32_t& v, std::int32_t& s) override
        {
            s = 1;
            record("SetSetting " + std::to_string(v));
        }

    private:
        void record(const std::string& call)
        {
            if (owner_.switchCalls)
                owner_.switchCalls->push_back(call);
        }
        FakeServices& owner_;
    };
};

// Paces the fake clock per repeat, and runs an action at each repeat's start.
class Pacer final : public PreciseObserver {
public:
    Pacer(FakeMonotonicClock& clock, std::vector<std::int64_t> steps) : clock_(clock), steps_(std::move(steps)) { }
    std::function<void(const CatalogueRow&, int, int)> atRepeat;
    void repeatStarted(const CatalogueRow& row, int callIndex, int repeat, const RepeatPolicy&) override
    {
        clock_.setStepPerRead(steps_[static_cast<std::size_t>(repeat) % steps_.size()]);
        if (atRepeat)
            atRepeat(row, callIndex, repeat);
    }
    void callMeasured(const CatalogueRow&, int, const PreciseCall&) override { }

private:
    FakeMonotonicClock& clock_;
    std::vector<std::int64_t> steps_;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A reference with every math call at the given rate; other tests missing.
QByteArray mathReference(double rate, bool provisional, const char* const* keys = kMathKeys, int count = 6)
{
    static const std::map<std::string, std::string> procedures = {{"MATHADD", "GetResultAdd"},
                                                                  {"MATHDELETE", "GetResultDelete"},
                                                                  {"MATHDIVIDE", "GetResultDivide"},
                                                                  {"MATHMULTIPLY", "GetResultMultiply"},
                                                                  {"MATHINTEGRAL", "GetResultCalcIntegeral"},
                                                                  {"MATHPI", "GetResultCalcPi"},
                                                                  {"VBBYTE", "GetResultByte"}};
    QByteArray tests;
    for (int i = 0; i < count; ++i) {
        tests += QByteArray(i ? "," : "") + "\"" + keys[i] + "\": [{\"procedure\": \"" + procedures.at(keys[i]).c_str()
            + "\", \"rate\": " + QByteArray::number(rate) + "}]";
    }
    return "{\"format\": 1, \"provisional\": " + QByteArray(provisional ? "true" : "false")
        + ", \"machine\": \"test\", \"mode\": \"precise\", \"callDurationSeconds\": 1, \"tests\": {" + tests + "}}";
}

// The controller with a fake window, one-second calls, a fake conditions
// root and its own reference file.
struct Fixture {
    QTemporaryDir folder;
    FakeTesterView view;
    FakeServices services;
    std::vector<std::string> switchCalls;
    TesterController controller{view, services, StartupInfo{true, 2}, view};
    FakeMonotonicClock clock;

    Fixture()
    {
        services.switchCalls = &switchCalls;
        controller.Form_Load();
        controller.setCallDuration(DateTime::timeSerial(0, 0, 1));
        QDir().mkpath(root());
        controller.precise().setConditionsRoot(root().toStdString());
        controller.precise().setReferencePath(reference().toStdString());
        controller.precise().setProgramFolder(VELOMARK_BIN_DIR);
        writeFile(reference(), mathReference(500.0, false));
        clock.setStepPerRead(kMs);
    }
    QString root() const { return folder.filePath("root"); }
    QString reference() const { return folder.filePath("reference.json"); }
    std::string cell(const char* key, const char* sub) const { return view.list.cellText(key, sub); }
    std::string panel(const char* key) { return view.panels[key]; }
    // As clicking the option button does.
    void selectMath()
    {
        view.controls[control::optAllTests].checked = false;
        view.controls[control::optMathTests].checked = true;
        controller.optClick(Selection::Math);
    }
};

} // namespace

class TestPreciseWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        runState() = RunState{};
        StringTable::setLanguage(Language::English);
    }

    // Off at the start; the entry switches the spread column, the result
    // header and the run budget, and back again.
    void settingsEntry_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("median");
        QTest::addColumn<QString>("spread");
        QTest::addColumn<QString>("result");
        QTest::newRow("English") << false << "Precise Mode"
                                 << "Median per second"
                                 << "Spread"
                                 << "Result";
        QTest::newRow("German") << true << QString::fromUtf8("Präziser Modus") << "Median pro Sekunde"
                                << "Streuung"
                                << "Ergebnis";
    }
    void settingsEntry()
    {
        QFETCH(bool, german);
        QFETCH(QString, entry);
        QFETCH(QString, median);
        QFETCH(QString, spread);
        QFETCH(QString, result);
        StringTable::setLanguage(german ? Language::German : Language::English);
        Fixture f;
        const auto& precise = f.view.controls[control::mnuSettings_PreciseMode];
        QCOMPARE(QString::fromStdString(precise.text), entry);
        QVERIFY(!precise.checked);
        QVERIFY(!f.controller.precise().enabled());
        QVERIFY(!f.view.spreadShown);
        QVERIFY(!f.view.headers.count(3));
        const std::string allTime = StringTable::text(text::RemainingAll) + " ";
        QCOMPARE(f.panel(control::panel::TIMEALL), allTime + "00:31:00");

        f.controller.mnuSettings_PreciseMode_Click();
        QVERIFY(f.view.controls[control::mnuSettings_PreciseMode].checked);
        QVERIFY(f.controller.precise().enabled());
        QVERIFY(f.view.spreadShown);
        QCOMPARE(QString::fromStdString(f.view.headers[2]), median);
        QCOMPARE(QString::fromStdString(f.view.headers[3]), spread);
        // 31 calls of at most 6 repeats of 1 s and the loop's 0.25 s: 232.5 s.
        QCOMPARE(f.panel(control::panel::TIMEALL), allTime + "00:03:53");
        QCOMPARE(f.view.list.rows.at("MATHADD").cellOrder,
                 (std::vector<std::string>{control::cell::TIME, control::cell::RESULT, control::cell::SPREAD}));

        f.controller.mnuSettings_PreciseMode_Click();
        QVERIFY(!f.view.controls[control::mnuSettings_PreciseMode].checked);
        QVERIFY(!f.view.spreadShown);
        QCOMPARE(QString::fromStdString(f.view.headers[2]), result);
        QCOMPARE(f.panel(control::panel::TIMEALL), allTime + "00:31:00");
    }

    // A precise math run: each result is the call's median rate, the spread
    // its coefficient of variation, the gauges count, the panels count down
    // from the precise budgets, and the entry is locked while it runs.
    void mathRun()
    {
        Fixture f;
        f.controller.mnuSettings_PreciseMode_Click();
        f.selectMath();
        // 6 calls x 6 repeats x 1.25 s = 45 s; one call 7.5 s.
        QCOMPARE(f.panel(control::panel::TIMEALL), "Remaining Time (All Tests) 00:00:45");
        // A read costs a step whatever the batch, so no step below 1 ms: the
        // loop would grow its batches of real work without end.
        Pacer pacer(f.clock, {kMs, kMs * 104 / 100, kMs * 102 / 100});
        f.controller.precise().setObserver(&pacer);
        std::vector<std::string> seen;
        bool lockedDuringRun = true;
        pacer.atRepeat = [&](const CatalogueRow& row, int, int repeat) {
            lockedDuringRun = lockedDuringRun && !f.view.controlEnabled(control::mnuSettings_PreciseMode)
                && !f.view.controlEnabled(control::cmdStart);
            if (repeat != 0)
                return;
            f.controller.tmrTimer_Timer();
            seen.push_back(std::string(row.key) + " " + f.panel(control::panel::TIMECURRENT).substr(30) + " "
                           + f.panel(control::panel::TIMEALL).substr(27));
        };
        f.controller.cmdStart_Click();

        QVERIFY(lockedDuringRun);
        QVERIFY(f.view.controlEnabled(control::mnuSettings_PreciseMode));
        // Each call's three repeats take 1 s each (the last read runs a few ms over).
        QCOMPARE(seen.size(), std::size_t(6));
        QCOMPARE(seen[0], std::string("MATHADD 00:00:08 00:00:45"));
        QCOMPARE(seen[1], std::string("MATHDELETE 00:00:08 00:00:42"));
        QCOMPARE(seen[5], std::string("MATHPI 00:00:08 00:00:30"));

        const PreciseRunRecord& record = f.controller.precise().record();
        QCOMPARE(record.calls.size(), std::size_t(6));
        QVERIFY(record.complete());
        for (const char* key : kMathKeys) {
            const PreciseCall* call = record.call(key, 0);
            QVERIFY2(call && call->measured, key);
            QCOMPARE(call->repeats.size(), std::size_t(3));
            // About 1000 units a second at 1 ms a unit.
            QCOMPARE(QString::fromStdString(f.cell(key, control::cell::RESULT)), QString::number(call->cellCount()));
            QVERIFY2(call->cellCount() > 900 && call->cellCount() < 1100, key);
            // 1000, 962 and 980 units a second spread by 2 %.
            const double cv = *call->wallRates.coefficientOfVariation();
            QVERIFY2(cv > 0.015 && cv < 0.025, key);
            QCOMPARE(f.cell(key, control::cell::SPREAD),
                     "±" + QByteArray::number(cv * 100, 'f', 1).toStdString() + "%");
        }
        QCOMPARE(f.cell("VBBYTE", control::cell::RESULT), std::string("0"));
        QCOMPARE(f.cell("VBBYTE", control::cell::SPREAD), std::string());
        QCOMPARE(f.view.gauges[control::pbAllTests].Value(), 6.0);
        QCOMPARE(f.view.gauges[control::pbAllTests].MaxValue(), 6.0);
        QCOMPARE(f.view.gauges[control::pbCurrent].Value(), 100.0);
        // Greyed like the rest of their rows.
        QCOMPARE(f.view.list.rows.at("VBBYTE").colors.at(control::cell::SPREAD), 0x80000011u);
        QCOMPARE(f.view.list.rows.at("MATHPI").colors.at(control::cell::SPREAD), 0u);
        // The setting switch is used as in a classic run; a precise run's
        // rates are no result file's counts, so Export stays off.
        QCOMPARE(f.switchCalls, (std::vector<std::string>{"GetSetting", "SetSetting 0", "SetSetting 1"}));
        QVERIFY(!f.view.controlEnabled(control::mnuFile_Export));
        QVERIFY(f.view.controlEnabled(control::cmdStart));
    }

    // The score at the end of a precise run against the reference, or why
    // there is none; it stays until the next run writes the status.
    void score_data()
    {
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("toolTip");
        // About 1000 units a second against 500: 2000 points.
        QTest::newRow("measured") << mathReference(500.0, false) << "^Score (19[0-9][0-9]|20[0-4][0-9])$"
                                  << "";
        QTest::newRow("provisional") << mathReference(1000.0, true)
                                     << "^Score (9[0-9][0-9]|10[0-4][0-9]) \\(provisional reference\\)$"
                                     << "";
        QTest::newRow("missing") << QByteArray() << "^No score: the reference file cannot be used$"
                                 << "the reference file does not exist";
        QTest::newRow("not JSON") << QByteArray("{") << "^No score: the reference file cannot be used$"
                                  << "not JSON";
        const char* const vbOnly[] = {"VBBYTE"};
        QTest::newRow("no math in it") << mathReference(500.0, false, vbOnly, 1)
                                       << "^No score: no test could be scored$"
                                       << "";
    }
    void score()
    {
        QFETCH(QByteArray, reference);
        QFETCH(QString, status);
        QFETCH(QString, toolTip);
        Fixture f;
        if (reference.isEmpty())
            QFile::remove(f.reference());
        else
            writeFile(f.reference(), reference);
        f.controller.mnuSettings_PreciseMode_Click();
        f.selectMath();
        f.controller.cmdStart_Click();
        const QString shown = QString::fromStdString(f.panel(control::panel::STATUS));
        QVERIFY2(QRegularExpression(status).match(shown).hasMatch(), qPrintable(shown));
        QVERIFY(QString::fromStdString(f.view.panelToolTips[control::panel::STATUS]).contains(toolTip));
        QCOMPARE(f.controller.precise().score().has_value(), status.startsWith("^Score") || status.contains("no test"));
    }

    // Stopped runs get no score: their rates are cut short.
    void stoppedRunHasNoScore()
    {
        Fixture f;
        f.controller.mnuSettings_PreciseMode_Click();
        f.selectMath();
        Pacer pacer(f.clock, {kMs});
        pacer.atRepeat = [&](const CatalogueRow& row, int, int repeat) {
            if (row.key == "MATHDIVIDE" && repeat == 1)
                f.controller.cmdStop_Click();
        };
        f.controller.precise().setObserver(&pacer);
        f.controller.cmdStart_Click();
        QCOMPARE(f.panel(control::panel::STATUS), std::string("Benchmark stopped"));
        QVERIFY(!f.controller.precise().record().complete());
        QVERIFY(!f.controller.precise().score());
        QCOMPARE(f.cell("MATHPI", control::cell::RESULT), std::string("0"));
        QCOMPARE(f.cell("MATHPI", control::cell::SPREAD), std::string("–"));
        QVERIFY(f.cell("MATHADD", control::cell::SPREAD) != "–");
    }

    // Before a precise run the conditions are checked below the root; a
    // finding asks whether to start, in the current language. Cancel leaves
    // everything as it was; Start runs and keeps the findings.
    void conditionsNotice_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("start");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancel") << false << false << "The CPU frequency governor is \"powersave\", not \"performance\"";
        QTest::newRow("start") << false << true << "The CPU frequency governor is \"powersave\", not \"performance\"";
        QTest::newRow("German") << true << true << QString::fromUtf8("Der CPU-Taktregler ist „powersave“");
    }
    void conditionsNotice()
    {
        QFETCH(bool, german);
        QFETCH(bool, start);
        QFETCH(QString, message);
        StringTable::setLanguage(german ? Language::German : Language::English);
        Fixture f;
        writeFile(f.root() + "/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "powersave\n");
        f.controller.mnuSettings_PreciseMode_Click();
        f.selectMath();
        f.view.answerStart = start;
        const std::string statusBefore = f.panel(control::panel::STATUS);
        f.controller.cmdStart_Click();

        QCOMPARE(f.view.questions.size(), std::size_t(1));
        const QString text = QString::fromStdString(f.view.questions[0].second);
        QVERIFY2(text.contains(message), qPrintable(text));
        QVERIFY(text.startsWith(QString::fromStdString(StringTable::text(text::PreciseConditionsBefore))));
        QVERIFY(text.endsWith(QString::fromStdString(StringTable::text(text::PreciseStartAnyway))));
        QCOMPARE(f.view.questionButtons[0].first, StringTable::text(text::ButtonStart));
        QCOMPARE(f.view.questionButtons[0].second, std::string(german ? "Abbrechen" : "Cancel"));
        if (!start) {
            QVERIFY(f.switchCalls.empty());
            QCOMPARE(f.cell("MATHADD", control::cell::RESULT), std::string("0"));
            QCOMPARE(f.panel(control::panel::STATUS), statusBefore);
            QVERIFY(f.view.controlEnabled(control::cmdStart));
            return;
        }
        const PreciseRunRecord& record = f.controller.precise().record();
        QCOMPARE(record.calls.size(), std::size_t(6));
        QVERIFY(!record.findings.empty());
        QCOMPARE(record.findings[0].condition.code, std::string("governor"));
        QVERIFY(record.findings[0].beforeRun());
        QCOMPARE(record.findingsDuringRun(), 0);
        // Found before the run only: no warning in the status, the list in the tool tip.
        QVERIFY(!QString::fromStdString(f.panel(control::panel::STATUS)).contains(german ? "Warnungen" : "Warnings"));
        QVERIFY(QString::fromStdString(f.view.panelToolTips[control::panel::STATUS]).contains(message));
    }

    // A condition found during a call (the clock rate falls) is kept with
    // the call and warned about in the status after the run.
    void conditionsDuringRun()
    {
        Fixture f;
        const QString rate = f.root() + "/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq";
        writeFile(rate, "3000000\n");
        f.controller.mnuSettings_PreciseMode_Click();
        f.selectMath();
        Pacer pacer(f.clock, {kMs});
        pacer.atRepeat = [&](const CatalogueRow& row, int, int repeat) {
            if (row.key == "MATHDIVIDE" && repeat == 1)
                writeFile(rate, "2000000\n");
        };
        f.controller.precise().setObserver(&pacer);
        f.controller.cmdStart_Click();

        const PreciseRunRecord& record = f.controller.precise().record();
        QCOMPARE(record.findingsDuringRun(), 1);
        const PreciseRunRecord::Finding& drop = record.findings.back();
        QCOMPARE(drop.key, std::string("MATHDIVIDE"));
        QCOMPARE(drop.condition.code, std::string("frequency-drop"));
        const QString status = QString::fromStdString(f.panel(control::panel::STATUS));
        QVERIFY2(status.startsWith("Score ") && status.endsWith(" – Warnings: 1"), qPrintable(status));
        QVERIFY(QString::fromStdString(f.view.panelToolTips[control::panel::STATUS])
                    .contains("Basic Divide: The clock rate fell from 3000 MHz to 2000 MHz (33% lower)"));
        // The next run starts without the last one's notes.
        f.controller.precise().setObserver(nullptr);
        f.controller.cmdStart_Click();
        QCOMPARE(f.controller.precise().record().findingsDuringRun(), 0);
        QVERIFY(!QString::fromStdString(f.view.panelToolTips[control::panel::STATUS]).contains("clock rate"));
    }

    // A precise run's document: its rates and scores, and the conditions
    // the window found, each with the call it was seen in.
    void runDocument()
    {
        Fixture f;
        const QString history = f.folder.filePath("history.sqlite");
        f.controller.results().setHistoryPath(history.toStdString());
        const QString rate = f.root() + "/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq";
        writeFile(rate, "3000000\n");
        writeFile(f.root() + "/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "powersave\n");
        f.controller.mnuSettings_PreciseMode_Click();
        f.selectMath();
        Pacer pacer(f.clock, {kMs});
        pacer.atRepeat = [&](const CatalogueRow& row, int, int repeat) {
            if (row.key == "MATHDIVIDE" && repeat == 1)
                writeFile(rate, "2000000\n");
        };
        f.controller.precise().setObserver(&pacer);
        f.controller.cmdStart_Click();

        QVERIFY(f.view.messages.empty());
        QVERIFY(f.view.controlEnabled(control::mnuFile_SaveResults));
        const auto& kept = f.controller.results().lastResult();
        QVERIFY(kept);
        const QJsonObject document = ResultDocument::parse(ResultDocument::text(*kept), "the window's run");
        QCOMPARE(document.value("mode").toString(), QString("precise"));
        QCOMPARE(document.value("category").toString(), QString("math"));
        // How the tests were built (a sanitizer or debug build) is a condition too; it is left out here.
        QJsonArray conditions;
        std::vector<std::string> codes;
        for (const QJsonValue& condition : document.value("conditions").toArray()) {
            const QString code = condition.toObject().value("code").toString();
            if (code != "sanitizers" && code != "debug-build") {
                conditions.append(condition);
                codes.push_back(code.toStdString());
            }
        }
        QCOMPARE(conditions.size(), 2);
        QCOMPARE(conditions[0].toObject().value("code").toString(), QString("governor"));
        QVERIFY(conditions[0].toObject().value("key").isNull());
        const QJsonObject drop = conditions[1].toObject();
        QCOMPARE(drop.value("code").toString(), QString("frequency-drop"));
        QCOMPARE(drop.value("key").toString(), QString("MATHDIVIDE"));
        QCOMPARE(drop.value("procedure").toString(), QString("GetResultDivide"));
        QCOMPARE(drop.value("call").toInt(), 1);
        // The score the status shows is the document's.
        const double overall = document.value("scores").toObject().value("overall").toDouble();
        QCOMPARE(f.panel(control::panel::STATUS).substr(0, 10),
                 ("Score " + std::to_string(std::llround(overall))).substr(0, 10));
        const QJsonObject add = document.value("tests").toArray().at(0).toObject();
        QCOMPARE(add.value("key").toString(), QString("MATHADD"));
        QCOMPARE(add.value("calls").toArray().at(0).toObject().value("repeats").toArray().size(), 3);

        const std::vector<RunSummary> runs = RunHistory::open(history.toStdString()).list();
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs[0].mode, std::string("precise"));
        std::vector<std::string> listed;
        for (const std::string& code : runs[0].conditions)
            if (code != "sanitizers" && code != "debug-build")
                listed.push_back(code);
        QCOMPARE(listed, (std::vector<std::string>{"governor", "frequency-drop"}));
        QCOMPARE(listed, codes);
        QVERIFY(runs[0].overallScore);
    }

    // With precise mode off nothing of it shows: three columns, the classic
    // budgets and counts, no notice even where conditions are bad, Export on.
    void classicUnchanged()
    {
        Fixture f;
        writeFile(f.root() + "/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "powersave\n");
        struct Counting final : SuiteCalls {
            std::int32_t call(const CatalogueRow&, int, ProgressGauge&, const DateTime&) override { return 4321; }
        } suites;
        f.services.suites = &suites;
        f.controller.setCallDuration(DateTime::timeSerial(0, 1, 0)); // export needs full-minute calls
        f.selectMath();
        QCOMPARE(f.panel(control::panel::TIMEALL), "Remaining Time (All Tests) 00:06:00");
        f.controller.cmdStart_Click();
        QVERIFY(f.view.questions.empty());
        QCOMPARE(f.cell("MATHADD", control::cell::RESULT), std::string("4321"));
        QCOMPARE(f.view.list.rows.at("MATHADD").cellOrder.size(), std::size_t(2));
        QCOMPARE(f.view.headers.size(), std::size_t(3));
        QCOMPARE(f.panel(control::panel::STATUS), std::string("Benchmark finished"));
        QVERIFY(f.view.controlEnabled(control::mnuFile_Export));
        QVERIFY(f.controller.precise().record().calls.empty());
        f.controller.tmrTimer_Timer();
        QCOMPARE(f.panel(control::panel::TIMECURRENT), "Remaining Time (Current Test) 00:01:00");
    }
};

QTEST_MAIN(TestPreciseWindow)
#include "tst_PreciseWindow.moc"
