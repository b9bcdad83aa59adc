// The main window's logic without widgets, through a fake view: how a run
// ends (its status text and whether File > Export opens), closing while a
// dialog is open, and the document a run leaves for saving and the history.

#include "controllers/PreciseView.h"
#include "controllers/TesterController.h"
#include "engine/SuiteDispatcher.h"
#include "history/RunHistory.h"
#include "runtime/RunState.h"
#include "support/FakePriorityControl.h"
#include "support/FakeSettingSwitch.h"
#include "support/FakeSystemInfo.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

using namespace velomark;
using namespace velomark::testing;

namespace {

// Stands in for the results list as a map from row key to column key to text. Rows are told apart
// only by key, so the row index passed to addRow is ignored, and adding the same key twice
// overwrites one row instead of making two.
class FakeList final : public ListView {
public:
    // Row key, then column key, then the text last written there. rowCount is the number of
    // distinct row keys.
    std::map<std::string, std::map<std::string, std::string>> cells;
    void clear() override { cells.clear(); }
    int rowCount() const override { return static_cast<int>(cells.size()); }
    void addRow(int, const std::string& key, const std::string& text) override
    {
        // The text given with a new row is stored as that row's NAME cell. Other cells arrive
        // later through addCell or setCellText.
        cells[key][control::cell::NAME] = text;
    }
    void setRowBold(const std::string&, bool) override { }
    void addCell(const std::string& key, const std::string& sub, const std::string& text) override
    {
        cells[key][sub] = text;
    }
    void setCellText(const std::string& key, const std::string& sub, const std::string& text) override
    {
        cells[key][sub] = text;
    }
    std::string cellText(const std::string& key, const std::string& sub) const override
    {
        // Uses at() on both levels, so asking for a row or column the controller never wrote
        // throws std::out_of_range instead of returning empty text. A test that reads a cell
        // therefore also checks that the cell exists.
        return cells.at(key).at(sub);
    }
    void setRowColor(const std::string&, std::uint32_t) override { }
    void setCellColor(const std::string&, const std::string&, std::uint32_t) override { }
    void selectRow(const std::string&) override { }
    void ensureVisible(const std::string&) override { }
    void refresh() override { }
};

// Keeps the four gauge properties as plain values so the controller can read back what it set. It
// starts at a maximum of 100, a value of 0, colour 0 and enabled.
class FakeGauge final : public GaugeControl {
public:
    double MaxValue() const override { return max_; }
    void SetMaxValue(double value) override { max_ = value; }
    double Value() const override { return value_; }
    void SetValue(double value) override { value_ = value; }
    std::uint32_t ProgressColor() const override { return color_; }
    void SetProgressColor(std::uint32_t color) override { color_ = color; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }

private:
    double max_ = 100.0, value_ = 0.0;
    std::uint32_t color_ = 0;
    bool enabled_ = true;
};

// The window's controls as plain state: every name is known on first use,
// enabled and unchecked, except where the window starts otherwise.
class FakeTesterView final : public TesterView {
public:
    // Holds only the names the controller has set. A name missing here reads as enabled in
    // controlEnabled.
    std::map<std::string, bool> enabled;
    // Seeded with the four controls that start checked. Any other name reads as unchecked until
    // the controller sets it.
    std::map<std::string, bool> checked = {{control::optAllTests, true},
                                           {control::mnuTests_All, true},
                                           {control::mnuSettings_CPUUsage, true},
                                           {control::mnuSettings_MemoryUsage, true}};
    // Panel key to the last text written. Tester::status reads the STATUS entry from here.
    std::map<std::string, std::string> panels;
    // Set by the show calls and never cleared by the fake itself. A test closes a dialog by
    // resetting the flag by hand, and dialogOpen stays true while either flag is set.
    bool infoOpen = false;
    bool exportOpen = false;
    // Every call returns an empty string, so these folders are the only trace the call leaves.
    std::vector<std::string> importFolders; // where each open dialog started
    std::vector<std::string> messages;
    // One entry per Save Results dialog, so an empty vector means the dialog never opened.
    std::vector<QJsonObject> savedDocuments; // what each save dialog was opened with
    FakeList list;
    // Filled on demand by gauge(). std::map nodes do not move, so a returned reference stays valid
    // as more gauges are added.
    std::map<std::string, FakeGauge> gauges;

    void setCaption(const std::string&) override { }
    void setControlText(const std::string&, const std::string&) override { }
    void setColumnHeader(int, const std::string&) override { }
    void setControlEnabled(const std::string& name, bool on) override { enabled[name] = on; }
    bool controlEnabled(const std::string& name) const override
    {
        const auto it = enabled.find(name);
        // An absent name counts as enabled, the opposite of controlChecked's default.
        return it == enabled.end() || it->second;
    }
    void setControlChecked(const std::string& name, bool on) override { checked[name] = on; }
    bool controlChecked(const std::string& name) const override
    {
        const auto it = checked.find(name);
        return it != checked.end() && it->second;
    }
    void setControlVisible(const std::string&, bool) override { }
    void setPanelText(const std::string& key, const std::string& text) override { panels[key] = text; }
    void setTimerEnabled(bool) override { }
    ListView& resultsList() override { return list; }
    // operator[] inserts a default FakeGauge the first time a name is asked for, so every gauge
    // name succeeds.
    GaugeControl& gauge(const std::string& name) override { return gauges[name]; }
    void showInfoDialog() override { infoOpen = true; }
    void showExportDialog() override { exportOpen = true; }
    void showSaveResultsDialog(const QJsonObject& document) override { savedDocuments.push_back(document); }
    void showHistoryWindow() override { }
    void showCompareWindow(const std::vector<ComparedResult>& results) override { compared.push_back(results); }
    // One entry per compare window, holding the results it was opened with. An empty inner vector
    // means it was opened with nothing.
    std::vector<std::vector<ComparedResult>> compared;
    bool dialogOpen() const override { return infoOpen || exportOpen; }
    std::string chooseImportFile(const std::string& folder) override
    {
        importFolders.push_back(folder);
        return {};
    }
    // Kept in order, so tests can check both that a message appeared only once and what it said.
    void showMessage(const std::string& text) override { messages.push_back(text); }
};

// Suite calls that count one round per call and stop nothing.
class CountingSuites final : public SuiteCalls {
public:
    // Runs inside every suite call before it returns. This lets a test press Stop, or check
    // control states, while a run is in progress.
    std::function<void()> onCall;
    std::int32_t call(const CatalogueRow&, int, ProgressGauge&, const DateTime&) override
    {
        if (onCall)
            onCall();
        // The same count for every test and call. It is what the tests expect in each result cell
        // and in each call's count in the run document.
        return 7;
    }
};

// Owns one fake of each service. The factory methods hand out new forwarding wrappers that refer
// back to these members, so whatever the controller creates records into the fakes the tests
// inspect.
class FakeServices final : public TesterServices {
public:
    FakeSystemInfo info;
    FakePriorityControl priority;
    FakeSettingSwitch settingSwitch;
    CountingSuites suites;
    SystemInfo& systemInfo() override { return info; }
    std::unique_ptr<PriorityControl> createPriorityControl() override
    {
        // A fresh owning wrapper for each request, with every call sent to the single shared fake.
        // It holds a reference, so it must not outlive this FakeServices.
        struct Forward final : PriorityControl {
            FakePriorityControl& fake;
            explicit Forward(FakePriorityControl& f) : fake(f) { }
            std::int32_t ChangeClassPriority(std::int32_t v) override { return fake.ChangeClassPriority(v); }
            std::int32_t ChangeThreadPriority(std::int32_t v) override { return fake.ChangeThreadPriority(v); }
        };
        return std::make_unique<Forward>(priority);
    }
    std::unique_ptr<SystemSettingSwitch> createSettingSwitch() override
    {
        struct Forward final : SystemSettingSwitch {
            FakeSettingSwitch& fake;
            explicit Forward(FakeSettingSwitch& f) : fake(f) { }
            void GetSetting(std::int32_t& v) override { fake.GetSetting(v); }
            void SetSetting(std::int32_t& v, std::int32_t& s) override { fake.SetSetting(v, s); }
        };
        return std::make_unique<Forward>(settingSwitch);
    }
    void startExternalProgram(const std::string&, const std::string&) override { }
    // Always the same member object, so a test's onCall set before Start is seen by the run.
    SuiteCalls* suiteCalls() override { return &suites; }
};

// Precise mode stays off in these tests.
struct NoPreciseView final : PreciseView {
    void setSpreadColumnShown(bool) override { }
    bool askStart(const std::string&, const std::string&, const std::string&, const std::string&) override
    {
        // Always agrees to start, so no test waits on a question.
        return true;
    }
    void setPanelToolTip(const std::string&, const std::string&) override { }
};

// Members are built in declaration order and destroyed in reverse. The controller is built after
// the view, services and precise view it is handed, and destroyed before them, so the forwarding
// wrappers it holds never outlive their fakes.
struct Tester {
    FakeServices services;
    FakeTesterView view;
    NoPreciseView preciseView;
    TesterController controller{view, services, StartupInfo{true, 2}, preciseView};
    // Every test starts from a loaded window. Form_Load's own priority calls are recorded too,
    // which is why the close test clears them.
    Tester() { controller.Form_Load(); }
    // operator[] yields an empty string if the controller never wrote the status panel.
    std::string status() { return view.panels[control::panel::STATUS]; }
};

} // namespace

class TestTesterController : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // runState() is shared by the whole process, and one test switches the language. Resetting
        // both before each test and each data row keeps the rows independent.
        runState() = RunState{};
        StringTable::setLanguage(Language::English);
    }

    // How a run ends: a run that was not stopped says it has finished, and
    // only one with the benchmark's one-minute calls may be exported; Stop
    // by the button says so, Stop by the menu leaves the running text.
    void runEnd_data()
    {
        QTest::addColumn<int>("callSeconds");
        QTest::addColumn<QString>("stopBy"); // "", "button" or "menu"
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("exportable");
        // The only row expected to leave Export available: one-minute calls and no stop.
        QTest::newRow("full run") << 60 << ""
                                  << "Benchmark finished" << true;
        QTest::newRow("shortened run") << 30 << ""
                                       << "Benchmark finished" << false;
        QTest::newRow("one-second run") << 1 << ""
                                        << "Benchmark finished" << false;
        QTest::newRow("stopped by the button") << 60 << "button"
                                               << "Benchmark stopped" << false;
        // A stop from the menu does not replace the running text, while a stop from the button
        // does.
        QTest::newRow("stopped by the menu") << 60 << "menu"
                                             << "Benchmark is running" << false;
    }
    void runEnd()
    {
        QFETCH(int, callSeconds);
        QFETCH(QString, stopBy);
        QFETCH(QString, status);
        QFETCH(bool, exportable);
        Tester t;
        t.controller.setCallDuration(DateTime::timeSerial(0, 0, callSeconds));
        // Stops on every suite call, so a stopped row is stopped during its very first call.
        t.services.suites.onCall = [&] {
            if (stopBy == "button")
                t.controller.cmdStop_Click();
            else if (stopBy == "menu")
                t.controller.mnuTests_Stop_Click();
        };
        // The Math selection must include a MATHPI row, or cellText throws.
        t.controller.mnuTestsSelect(Selection::Math);
        t.controller.cmdStart_Click();
        QCOMPARE(QString::fromStdString(t.status()), status);
        QCOMPARE(t.view.controlEnabled(control::mnuFile_Export), exportable);
        // Even a stopped run shows the count returned by the call that was running.
        QCOMPARE(t.view.list.cellText("MATHPI", control::cell::RESULT), std::string("7"));
        QVERIFY(t.view.controlEnabled(control::cmdStart));
    }

    // The finished text in German.
    void finishedInGerman()
    {
        // Set before the Tester exists. init sets English again for the next test.
        StringTable::setLanguage(Language::German);
        Tester t;
        // No call duration is set, so the controller's default is used. Only the status text is
        // checked.
        t.controller.mnuTestsSelect(Selection::VB);
        t.controller.cmdStart_Click();
        QCOMPARE(t.status(), std::string("Benchmark beendet"));
    }

    // A shortened run does not make an earlier full run's Export available
    // again either: the list now holds the short counts.
    void shortenedAfterFullRun()
    {
        Tester t;
        t.controller.mnuTestsSelect(Selection::Math);
        // Uses the default call length. The check that follows needs that default to be the
        // exportable one-minute length.
        t.controller.cmdStart_Click();
        QVERIFY(t.view.controlEnabled(control::mnuFile_Export));
        // Five-second calls: the second run finishes normally but must disable Export.
        t.controller.setCallDuration(DateTime::timeSerial(0, 0, 5));
        t.controller.cmdStart_Click();
        QVERIFY(!t.view.controlEnabled(control::mnuFile_Export));
    }

    // While the info or export dialog is open the window refuses to close,
    // and nothing of its unload runs; afterwards it closes.
    void closeRefusedWhileADialogIsOpen_data()
    {
        QTest::addColumn<bool>("exportDialog");
        QTest::newRow("info") << false;
        QTest::newRow("export") << true;
    }
    void closeRefusedWhileADialogIsOpen()
    {
        QFETCH(bool, exportDialog);
        Tester t;
        if (exportDialog)
            t.controller.mnuFile_Export_Click();
        else
            t.controller.mnuHelp_About_Click();
        // Drops the calls made by Form_Load, so only those made during unload are compared.
        t.services.priority.calls.clear();
        // true here means the close is refused. Nothing is recorded, so no unload work ran.
        QVERIFY(t.controller.Form_Unload());
        QVERIFY(t.services.priority.calls.empty());
        t.view.infoOpen = t.view.exportOpen = false;
        QVERIFY(!t.controller.Form_Unload());
        // Exactly these two calls, in this order, once the window is allowed to close.
        const std::vector<std::pair<std::string, std::int32_t>> calls = {{"class", 32}, {"thread", 0}};
        QCOMPARE(t.services.priority.calls, calls);
    }

    // A run that ends by itself leaves its document, whatever its call
    // length: kept for File > Save Results and added to the history. A
    // stopped run leaves none, and takes the last run's away with its list.
    void runDocument_data()
    {
        QTest::addColumn<int>("callSeconds");
        QTest::addColumn<bool>("stop");
        QTest::newRow("one-second calls") << 1 << false;
        QTest::newRow("one-minute calls") << 60 << false;
        QTest::newRow("stopped") << 1 << true;
    }
    void runDocument()
    {
        QFETCH(int, callSeconds);
        QFETCH(bool, stop);
        // Removed when it goes out of scope, so each data row writes its own new history file.
        QTemporaryDir folder;
        const std::string path = folder.filePath("history.sqlite").toStdString();
        Tester t;
        t.controller.results().setHistoryPath(path);
        t.controller.setCallDuration(DateTime::timeSerial(0, 0, callSeconds));
        t.controller.mnuTestsSelect(Selection::Math);
        t.controller.cmdStart_Click(); // a completed run first, which the stopped one replaces
        QVERIFY(t.controller.results().lastResult());
        // Captured by reference and counted only in the second run, because onCall is still empty
        // during the first.
        int calls = 0;
        t.services.suites.onCall = [&] {
            // The second run stops during its second suite call, after one test has finished.
            if (stop && ++calls == 2)
                t.controller.cmdStop_Click();
        };
        t.controller.cmdStart_Click();

        QVERIFY(t.view.messages.empty());
        QCOMPARE(t.view.controlEnabled(control::mnuFile_SaveResults), !stop);
        // A stopped run adds no entry, so only the first run is in the history.
        QCOMPARE(RunHistory::open(path).list().size(), std::size_t(stop ? 1 : 2));
        t.controller.mnuFile_SaveResults_Click();
        // With a stopped run, clicking Save Results opens no dialog.
        QCOMPARE(t.view.savedDocuments.size(), std::size_t(stop ? 0 : 1));
        if (stop) {
            QVERIFY(!t.controller.results().lastResult());
            return;
        }
        const QJsonObject document = *t.controller.results().lastResult();
        QCOMPARE(t.view.savedDocuments[0], document);
        QCOMPARE(document.value("mode").toString(), QString("classic"));
        QCOMPARE(document.value("category").toString(), QString("math"));
        QCOMPARE(document.value("seconds_per_call").toInt(), callSeconds);
        QVERIFY(!document.contains("user"));
        QVERIFY(!document.value("machine_id").toString().isEmpty());
        const QJsonArray tests = document.value("tests").toArray();
        // One entry per test in the Math selection.
        QCOMPARE(tests.size(), 6);
        for (const QJsonValue& test : tests) {
            QCOMPARE(test.toObject().value("result").toString(), QString("7"));
            // The first call record of each test, whose count comes from CountingSuites.
            const QJsonObject call = test.toObject().value("calls").toArray().at(0).toObject();
            QCOMPARE(call.value("count").toInt(), 7);
            QVERIFY(call.value("elapsed_s").toDouble() >= 0.0);
            QVERIFY(!call.value("stopped").toBool());
        }
        // The history keeps the document as it was made.
        const auto newest = RunHistory::open(path).last();
        QVERIFY(newest);
        // The stored document is compared with ResultDocument::historyEntry of the run's document,
        // the form in which the history keeps it.
        QCOMPARE(RunHistory::open(path).get(*newest)->document, ResultDocument::historyEntry(document).document);
    }

    // A history that cannot take the run: its message once, and nothing
    // else changes: the file stays as it was, the result can still be saved.
    // Compare with Last Run: offered once a run has ended by itself after
    // another one in the history; it sets this run against that one.
    void compareWithLastRun()
    {
        QTemporaryDir folder;
        const std::string path = folder.filePath("history.sqlite").toStdString();
        Tester t;
        t.controller.results().setHistoryPath(path);
        // One-second calls: short runs still go into the history, and the comparison needs only
        // that.
        t.controller.setCallDuration(DateTime::timeSerial(0, 0, 1));
        t.controller.mnuTestsSelect(Selection::Math);
        // This run becomes the first history entry. There is nothing older to compare it with yet.
        t.controller.cmdStart_Click();
        QVERIFY(!t.view.controlEnabled(control::mnuFile_CompareLast)); // nothing before it
        t.services.suites.onCall = [&] {
            QVERIFY(!t.view.controlEnabled(control::mnuFile_CompareLast)); // not during a run
        };
        t.controller.cmdStart_Click();
        QVERIFY(t.view.controlEnabled(control::mnuFile_CompareLast));

        t.controller.mnuFile_CompareLast_Click();
        QCOMPARE(t.view.compared.size(), std::size_t(1));
        const std::vector<ComparedResult>& results = t.view.compared[0];
        QCOMPARE(results.size(), std::size_t(2));
        // The older run is named by its history entry, and the current run comes second.
        QCOMPARE(results[0].label, std::string("@1"));
        QCOMPARE(results[1].label, std::string("this run"));
        QCOMPARE(results[1].document, *t.controller.results().lastResult());
        // One compared row per Math test.
        QCOMPARE(Comparison::of(results).rows.size(), std::size_t(6));

        // The run before it deleted meanwhile: said, and no window.
        QVERIFY(RunHistory::open(path).remove(1));
        t.controller.mnuFile_CompareLast_Click();
        QCOMPARE(t.view.compared.size(), std::size_t(1));
        QCOMPARE(t.view.messages.size(), std::size_t(1));
        // The single message names the missing entry, and no second window opens.
        QVERIFY2(t.view.messages[0].find("@1") != std::string::npos, t.view.messages[0].c_str());

        t.controller.mnuFile_Compare_Click();
        QCOMPARE(t.view.compared.size(), std::size_t(2));
        // Plain Compare opens the window with an empty result list.
        QVERIFY(t.view.compared[1].empty());
    }

    void damagedHistory()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("history.sqlite");
        const QByteArray damaged = "this is no history, and it must stay as it is\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        Tester t;
        t.controller.results().setHistoryPath(path.toStdString());
        t.controller.setCallDuration(DateTime::timeSerial(0, 0, 1));
        t.controller.mnuTestsSelect(Selection::VB);
        t.controller.cmdStart_Click();
        // Two runs, yet the message is expected only once.
        t.controller.cmdStart_Click();

        QCOMPARE(t.view.messages.size(), std::size_t(1));
        const QString message = QString::fromStdString(t.view.messages[0]);
        // The message names the file and points to File > Save Results as the way to keep the run.
        QVERIFY2(message.startsWith("The run was not saved in the history: ") && message.contains(path)
                     && message.contains("File > Save Results"),
                 qPrintable(message));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The history file keeps its bytes exactly. The failed save does not overwrite it.
        QCOMPARE(file.readAll(), damaged);
        QVERIFY(t.view.controlEnabled(control::mnuFile_SaveResults));
        QVERIFY(t.controller.results().lastResult());
        QCOMPARE(t.status(), std::string("Benchmark finished"));
    }
};

// Builds a main function with a QCoreApplication rather than a widget application, so these tests
// run without a GUI.
QTEST_GUILESS_MAIN(TestTesterController)
#include "tst_TesterController.moc"
