// The main window on the offscreen platform, with an injected clock and fake
// components in place of the machine's.

#include "runtime/RunState.h"
#include "runtime/RuntimeError.h"
#include "support/FakeClock.h"
#include "support/FakeMonotonicClock.h"
#include "support/FakePriorityControl.h"
#include "support/FakeSettingSwitch.h"
#include "support/FakeSystemInfo.h"
#include "vocabulary/StringTable.h"
#include "window/DialogSeams.h"
#include "window/frmTester.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace velomark;
using namespace velomark::testing;

namespace {

// Forwards to fakes the test keeps, as the window owns what it creates.
class ForwardingPriority final : public PriorityControl {
public:
    // The window takes ownership of what createPriorityControl returns; forwarding keeps the calls
    // in services.priority, where tests read them afterwards.
    explicit ForwardingPriority(FakePriorityControl& fake) : fake_(fake) { }
    std::int32_t ChangeClassPriority(std::int32_t v) override { return fake_.ChangeClassPriority(v); }
    std::int32_t ChangeThreadPriority(std::int32_t v) override { return fake_.ChangeThreadPriority(v); }

private:
    // A reference into FakeServices, which must outlive the window that owns this object.
    FakePriorityControl& fake_;
};

class ForwardingSwitch final : public SystemSettingSwitch {
public:
    explicit ForwardingSwitch(FakeSettingSwitch& fake) : fake_(fake) { }
    void GetSetting(std::int32_t& v) override { fake_.GetSetting(v); }
    // Both arguments are passed through by reference, so anything the fake writes into them
    // reaches the caller.
    void SetSetting(std::int32_t& v, std::int32_t& s) override { fake_.SetSetting(v, s); }

private:
    FakeSettingSwitch& fake_;
};

// Owns the fakes the tests inspect and hands the window forwarders to them.
class FakeServices final : public TesterServices {
public:
    FakeSystemInfo info;
    FakePriorityControl priority;
    FakeSettingSwitch settingSwitch;
    // Every URL passed to startExternalProgram, in order; helpMenu expects two different ones.
    std::vector<std::string> opened;

    SystemInfo& systemInfo() override { return info; }
    std::unique_ptr<PriorityControl> createPriorityControl() override
    {
        return std::make_unique<ForwardingPriority>(priority);
    }
    std::unique_ptr<SystemSettingSwitch> createSettingSwitch() override
    {
        return std::make_unique<ForwardingSwitch>(settingSwitch);
    }
    void startExternalProgram(const std::string& url, const std::string&) override { opened.push_back(url); }
};

// A fixed start time for the fake clocks, so runs do not depend on the machine's real time.
const DateTime kMorning = DateTime::fromParts(2026, 12, 12, 10, 0, 0);

// Answers the window's questions instead of a user.
class AnsweringDialogs final : public DialogSeams {
public:
    bool answer = true;
    // One entry per question: title, text, then the accept and reject captions; preciseMathRun
    // reads the text and accept caption.
    std::vector<QStringList> questions; // title, text, the two buttons
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    // Messages are dropped; no test in this file checks them.
    void message(QWidget*, const QString&, const QString&, QMessageBox::Icon) override { }
    bool question(QWidget*, const QString& title, const QString& text, const QString& accept,
                  const QString& reject) override
    {
        questions.push_back({title, text, accept, reject});
        return answer;
    }
};

// Builds a window on fake services; tests that need a different startup pass it, and those that
// need altered fakes pass prepare.
struct Fixture {
    FakeServices services;
    // Declared after services, so the window is destroyed first, while the fakes its forwarders
    // refer to still exist.
    std::unique_ptr<frmTester> window;

    explicit Fixture(StartupInfo startup = {true, 2}, std::function<void(FakeServices&)> prepare = {})
    {
        // Runs before the window exists, because the constructor already reads system info, such
        // as the OS build or the first processor loads.
        if (prepare)
            prepare(services);
        window = std::make_unique<frmTester>(services, startup);
    }
    QAction* action(const char* name) { return window->action(name); }
    template <typename T> T* widget(const char* name) { return window->findChild<T*>(name); }
    // Text of the cell in the row with key and the column named by sub, such as RESULT or TIME.
    QString cell(const char* key, const char* sub) { return window->lvwTests().cell(key, sub); }
    bool grey(const char* key, const char* sub)
    {
        // A cell counts as grey when its colour equals the palette's disabled text colour.
        return window->lvwTests().cellColor(key, sub)
            == window->lvwTests().palette().color(QPalette::Disabled, QPalette::Text);
    }
    GaugeControl& gauge(const char* name) { return window->gauge(name); }
};

} // namespace

class TestFrmTester : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        runState() = RunState{};
        StringTable::setLanguage(Language::English);
    }

    // The window as it is right after construction, before any selection or run.
    void startUpState()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QString("Velomark  (Version 0.03.0108)"));
        // Counts group rows such as MATH and spacer rows such as SPACE2 as well as the tests.
        QCOMPARE(f.window->lvwTests().rowCount(), 31);
        QVERIFY(!f.widget<QPushButton>("cmdStop")->isEnabled());
        QVERIFY(f.widget<QPushButton>("cmdStart")->isEnabled());
        QVERIFY(!f.action("mnuTests_Stop")->isEnabled());
        QVERIFY(!f.action("mnuFile_Export")->isEnabled());
        QVERIFY(f.action("mnuTests_All")->isChecked());
        QVERIFY(f.widget<QRadioButton>("optAllTests")->isChecked());
        QCOMPARE(f.window->panelText("STATUS"), QString("Benchmark stopped"));
        // All tests' remaining time; selecting Math alone gives 00:06:00 for its six one-minute
        // tests.
        QCOMPARE(f.window->panelText("TIMEALL"), QString("Remaining Time (All Tests) 00:31:00"));
        QCOMPARE(f.window->panelText("TIMECURRENT"), QString("Remaining Time (Current Test) 00:00:00"));
        QVERIFY(!f.grey("MATHADD", "RESULT"));
        QCOMPARE(f.cell("COMPRESSRLE", "TIME"), QString("00:02:00"));
        QCOMPARE(f.cell("VBRANDOM", "RESULT"), QString("0"));
        QVERIFY(f.window->lvwTests().row("MATH")->font(0).bold());
        QCOMPARE(f.action("mnuFile_Import")->text(), QString("Import"));
        QCOMPARE(f.widget<QGroupBox>("frameAllTests")->title(), QString("All Tests"));
        QCOMPARE(f.widget<QGroupBox>("frameMemory")->title(), QString(" RAM "));
        // Thread normal, then class normal; the timer ran once.
        const std::vector<std::pair<std::string, std::int32_t>> calls = {{"thread", 0}, {"class", 32}};
        // The order matters: the thread priority is set before the class priority at startup, and
        // closeDuringRun expects the reverse on close.
        QCOMPARE(f.services.priority.calls, calls);
        QCOMPARE(f.gauge("pbMemory").MaxValue(), 3145728.0);
        // Both memory values come from FakeSystemInfo; the value is half the maximum, 1572864 of
        // 3145728.
        QCOMPARE(f.gauge("pbMemory").Value(), 1572864.0);
        // Startup shows the first readings at once and leaves the one-second timer running.
        QVERIFY(f.window->tmrTimer().isActive());
        QCOMPARE(f.window->tmrTimer().interval(), 1000);
    }

    void germanTexts()
    {
        StringTable::setLanguage(Language::German);
        Fixture f;
        QCOMPARE(f.action("mnuFile_Close")->text(), QString("Beenden"));
        QCOMPARE(f.widget<QRadioButton>("optCryptTests")->text(), QString::fromUtf8("Verschlüsselungs Tests"));
        QCOMPARE(f.window->panelText("STATUS"), QString("Benchmark gestoppt"));
        // The German text holds a non-ASCII character, so the expected string is built from UTF-8.
        QCOMPARE(f.cell("CONVERTBINARYDENARY", "NAME"), QString::fromUtf8("Umwandlung Binär <-> Dezimal"));
    }

    // Selecting Math greys the other rows, moves the check mark and shows
    // the run time; the menu entry does the same as the option button.
    void selectMath_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("option button") << false;
        QTest::newRow("Tests menu") << true;
    }
    void selectMath()
    {
        QFETCH(bool, byMenu);
        Fixture f;
        // Both routes must reach the same state, so the checks below are shared by the two data
        // rows.
        if (byMenu)
            f.action("mnuTests_Math")->trigger();
        else
            f.widget<QRadioButton>("optMathTests")->click();
        QVERIFY(f.widget<QRadioButton>("optMathTests")->isChecked());
        QVERIFY(!f.widget<QRadioButton>("optAllTests")->isChecked());
        QVERIFY(f.action("mnuTests_Math")->isChecked());
        QVERIFY(!f.action("mnuTests_All")->isChecked());
        QCOMPARE(f.window->panelText("TIMEALL"), QString("Remaining Time (All Tests) 00:06:00"));
        // The group row MATH and its tests stay normal in all three columns.
        for (const char* key : {"MATH", "MATHADD", "MATHPI"})
            QVERIFY2(!f.grey(key, "NAME") && !f.grey(key, "TIME") && !f.grey(key, "RESULT"), key);
        // Rows of other groups are greyed in every column.
        for (const char* key : {"COMPRESS", "COMPRESSHUFFMAN", "VBRANDOM", "CRYPTXOR"})
            QVERIFY2(f.grey(key, "NAME") && f.grey(key, "TIME") && f.grey(key, "RESULT"), key);
        // Spacer rows are never greyed.
        QVERIFY(!f.grey("SPACE2", "NAME"));
    }

    // A math run on an injected clock, with the benchmark's one-minute calls
    // and with shortened ones: only the first can be exported, since a result
    // file holds one-minute counts. Either way the run says it has finished.
    void mathRun_data()
    {
        QTest::addColumn<int>("callSeconds");
        QTest::addColumn<bool>("exportable");
        QTest::newRow("one minute") << 60 << true;
        QTest::newRow("one second") << 1 << false;
        // 59 seconds checks that only exactly one minute counts as exportable, not anything close
        // to it.
        QTest::newRow("59 seconds") << 59 << false;
    }
    void mathRun()
    {
        QFETCH(int, callSeconds);
        QFETCH(bool, exportable);
        Fixture f;
        FakeClock clock(kMorning);
        // The clock moves on at each yield, so the run's time passes inside the click with no real
        // waiting.
        clock.advanceOnYield(1);
        f.window->controller().setCallDuration(DateTime::timeSerial(0, 0, callSeconds));
        bool lockedDuringRun = false;
        // Start returns only after the run, so the fifth yield is the one place to see the window
        // mid-run: Start, Close and the options off, Stop on, About still usable and the status
        // saying it runs.
        clock.onEveryYield([&](std::int64_t n) {
            if (n == 5)
                lockedDuringRun = !f.widget<QPushButton>("cmdStart")->isEnabled()
                    && f.widget<QPushButton>("cmdStop")->isEnabled() && !f.action("mnuFile_Close")->isEnabled()
                    && !f.widget<QRadioButton>("optAllTests")->isEnabled() && f.action("mnuHelp_About")->isEnabled()
                    && f.window->panelText("STATUS") == "Benchmark is running";
        });
        f.widget<QRadioButton>("optMathTests")->click();
        f.widget<QPushButton>("cmdStart")->click();
        // Set only from inside the run; it stays false if yield 5 was never reached.
        QVERIFY(lockedDuringRun);
        for (const char* key : {"MATHADD", "MATHDELETE", "MATHDIVIDE", "MATHMULTIPLY", "MATHINTEGRAL", "MATHPI"})
            QVERIFY2(f.cell(key, "RESULT").toInt() > 0, key);
        // A test outside the selection keeps its result of 0.
        QCOMPARE(f.cell("VBBYTE", "RESULT"), QString("0"));
        // Six of six, one for each math test listed above.
        QCOMPARE(f.gauge("pbAllTests").Value(), 6.0);
        QCOMPARE(f.gauge("pbAllTests").MaxValue(), 6.0);
        QCOMPARE(f.gauge("pbCurrent").Value(), 100.0);
        QCOMPARE(f.gauge("pbCurrent").MaxValue(), 100.0);
        QCOMPARE(f.window->lvwTests().selectedKey(), std::string("COMPRESS"));
        QCOMPARE(f.action("mnuFile_Export")->isEnabled(), exportable);
        QVERIFY(!f.widget<QPushButton>("cmdStop")->isEnabled());
        QVERIFY(f.widget<QPushButton>("cmdStart")->isEnabled());
        QCOMPARE(f.window->panelText("STATUS"), QString("Benchmark finished"));
        // The screen saver is held off for the run and given back after it.
        const std::vector<std::string> switchCalls = {"GetSetting 1", "SetSetting 0", "SetSetting 1"};
        QCOMPARE(f.services.settingSwitch.calls, switchCalls);
    }

    // Stop by the button writes "Benchmark stopped", by the menu it does
    // not; either way Export stays disabled.
    void stop_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<QString>("status");
        QTest::newRow("button") << true << "Benchmark stopped";
        QTest::newRow("menu") << false << "Benchmark is running";
    }
    void stop()
    {
        QFETCH(bool, byButton);
        QFETCH(QString, status);
        Fixture f;
        FakeClock clock(kMorning);
        clock.advanceOnYield(1);
        clock.onEveryYield([&](std::int64_t n) {
            // The stop comes at the tenth yield, partway through the VB tests.
            if (n != 10)
                return;
            if (byButton)
                f.widget<QPushButton>("cmdStop")->click();
            else
                f.action("mnuTests_Stop")->trigger();
        });
        f.widget<QRadioButton>("optVBTests")->click();
        f.widget<QPushButton>("cmdStart")->click();
        // Only the button rewrites the status; after the menu's stop the status still says the run
        // is going.
        QCOMPARE(f.window->panelText("STATUS"), status);
        QVERIFY(!f.action("mnuFile_Export")->isEnabled());
        // The all-tests gauge stands at 7 when the stop takes effect, whichever route was used.
        QCOMPARE(f.gauge("pbAllTests").Value(), 7.0);
        QVERIFY(!runState().running);
    }

    // Closing during a run is refused; after it the priorities go back to normal.
    void closeDuringRun()
    {
        Fixture f;
        f.window->show();
        FakeClock clock(kMorning);
        clock.advanceOnYield(1);
        // Starts true so that the test also fails if the callback never reached yield 3.
        bool closedDuringRun = true;
        clock.onEveryYield([&](std::int64_t n) {
            if (n == 3)
                closedDuringRun = f.window->close();
        });
        f.window->controller().setCallDuration(DateTime::timeSerial(0, 0, 1));
        f.action("mnuTests_Math")->trigger();
        f.action("mnuTests_Start")->trigger();
        QVERIFY(!closedDuringRun);
        QVERIFY(f.window->isVisible());
        // Cleared so that only the calls made by the close after the run are compared.
        f.services.priority.calls.clear();
        QVERIFY(f.window->close());
        // Closing sets class then thread back to the startup values, the reverse of the startup
        // order.
        const std::vector<std::pair<std::string, std::int32_t>> calls = {{"class", 32}, {"thread", 0}};
        QCOMPARE(f.services.priority.calls, calls);
    }

    // While the info or export dialog is open the window takes no input, its
    // close box included; once the dialog is gone it closes as before.
    void closeWhileADialogIsOpen_data()
    {
        QTest::addColumn<bool>("exportDialog");
        QTest::newRow("info") << false;
        QTest::newRow("export") << true;
    }
    void closeWhileADialogIsOpen()
    {
        QFETCH(bool, exportDialog);
        Fixture f;
        f.window->show();
        QWidget* dialog = nullptr;
        if (exportDialog) {
            f.window->showExportDialog();
            dialog = f.window->exportDialog();
        } else {
            f.action("mnuHelp_About")->trigger();
            dialog = f.window->infoDialog();
        }
        QVERIFY(dialog && dialog->isVisible());
        f.services.priority.calls.clear();
        // The window refuses to close while the dialog is open and leaves it open.
        QVERIFY(!f.window->close());
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.window->isEnabled());
        QVERIFY(dialog->isVisible());
        // The priority reset that a real close makes did not happen, so no part of unloading ran.
        QVERIFY(f.services.priority.calls.empty()); // nothing of the unload ran
        QVERIFY(dialog->close());
        // The dialog reference is cleared only after events are processed, so the check is polled.
        QTRY_VERIFY(!(exportDialog ? f.window->exportDialog() : f.window->infoDialog()));
        QVERIFY(f.window->isEnabled());
        QVERIFY(f.window->close());
    }

    // The window carries the program's own icon, not Qt's generic one.
    void programIcon()
    {
        Fixture f;
        const QIcon icon = f.window->windowIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(!frmTester::programIcon().isNull());
        // Compared as 64-pixel images, so a fallback icon of another look fails even though it is
        // not null.
        QCOMPARE(icon.pixmap(64).toImage(), frmTester::programIcon().pixmap(64).toImage());
        // The resource image itself is 128 by 128.
        QCOMPARE(QImage(":/velomark/velomark.png").size(), QSize(128, 128));
    }

    void processorCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("secondEnabled");
        QTest::newRow("one") << 1 << false;
        QTest::newRow("two") << 2 << true;
        QTest::newRow("eight") << 8 << true;
    }
    void processorCount()
    {
        QFETCH(int, count);
        QFETCH(bool, secondEnabled);
        Fixture f({true, count});
        QCOMPARE(f.widget<QGroupBox>("frameCPU(1)")->isEnabled(), secondEnabled);
        // The second processor's frame and gauge are enabled only with two or more processors.
        QCOMPARE(f.gauge("pbCPU(1)").Enabled(), secondEnabled);
    }

    // A refused priority leaves the check marks; an accepted one moves them.
    void priorities()
    {
        Fixture f;
        // The fake refuses every change until this is reset.
        f.services.priority.refuse = true;
        f.action("mnuSettings_PriorityClass_High")->trigger();
        // A refused class change leaves the check mark on Normal.
        QVERIFY(!f.action("mnuSettings_PriorityClass_High")->isChecked());
        QVERIFY(f.action("mnuSettings_PriorityClass_Normal")->isChecked());
        f.services.priority.refuse = false;
        f.action("mnuSettings_PriorityThread_Lowest")->trigger();
        QVERIFY(f.action("mnuSettings_PriorityThread_Lowest")->isChecked());
        QVERIFY(!f.action("mnuSettings_PriorityThread_Normal")->isChecked());
        QVERIFY(f.action("mnuSettings_PriorityClass_Normal")->isChecked());
        // The last call is the thread change for Lowest; the class stays Normal, as checked above.
        QCOMPARE(f.services.priority.calls.back(), std::make_pair(std::string("thread"), -2));
    }

    // Without the NT flag (or with an old build) the class menu has four
    // entries and the other load reader is started.
    void oldPlatform_data()
    {
        QTest::addColumn<bool>("nt");
        QTest::addColumn<QString>("build");
        QTest::addColumn<bool>("fourEntries");
        QTest::newRow("not NT") << false << "2600" << true;
        QTest::newRow("build 1380") << true << "1380" << true;
        // Build 1381 with the NT flag is the first case with the full class menu; 1380 still gets
        // four entries.
        QTest::newRow("build 1381") << true << "1381" << false;
    }
    void oldPlatform()
    {
        QFETCH(bool, nt);
        QFETCH(QString, build);
        QFETCH(bool, fourEntries);
        Fixture f({nt, 2}, [&](FakeServices& s) { s.info.osBuild = build.toStdString(); });
        QCOMPARE(f.action("mnuSettings_PriorityClass_AboveNormal")->isVisible(), !fourEntries);
        QCOMPARE(f.action("mnuSettings_PriorityClass_BelowNormal")->isVisible(), !fourEntries);
        QVERIFY(f.action("mnuSettings_PriorityClass_Idle")->isVisible());
        // The other load reader starts once on the four-entry path and not at all otherwise.
        QCOMPARE(f.services.info.counterStarts, fourEntries ? 1 : 0);
    }

    // The timer shows both readings of a tick on the two processor gauges,
    // coloured by the load scale; above 100 the colour stays.
    void loadGauges()
    {
        // Loads are read in pairs, one per processor: the constructor reads 10 and 60, then each
        // tick reads the next pair, 25 and 50, 75 and 100, 101 and 0.
        Fixture f({true, 2}, [](FakeServices& s) { s.info.queryLoads = {10, 60, 25, 50, 75, 100, 101, 0}; });
        QCOMPARE(f.gauge("pbCPU(0)").Value(), 10.0);
        QCOMPARE(f.gauge("pbCPU(1)").Value(), 60.0);
        // 60 gets the same colour that 75 gets on the third tick.
        QCOMPARE(f.gauge("pbCPU(1)").ProgressColor(), 0x000040C0u);
        f.window->controller().tmrTimer_Timer();
        QCOMPARE(f.gauge("pbCPU(0)").ProgressColor(), 0x0000FF00u);
        QCOMPARE(f.gauge("pbCPU(1)").ProgressColor(), 0x000080FFu);
        f.window->controller().tmrTimer_Timer();
        QCOMPARE(f.gauge("pbCPU(0)").ProgressColor(), 0x000040C0u);
        QCOMPARE(f.gauge("pbCPU(1)").ProgressColor(), 0x000000FFu);
        f.window->controller().tmrTimer_Timer();
        QCOMPARE(f.gauge("pbCPU(0)").Value(), 101.0);
        // 101 leaves the colour 75 gave, while the gauge still shows 101.
        QCOMPARE(f.gauge("pbCPU(0)").ProgressColor(), 0x000040C0u);
    }

    // With both displays off the timer stops; switching one on again shows 0
    // on both processor gauges until the next tick.
    void displaySwitches()
    {
        // Every tick reads 40 on both processors, so a 0 on the gauges can only come from
        // switching a display.
        Fixture f({true, 2}, [](FakeServices& s) { s.info.queryLoads = {40, 40}; });
        f.action("mnuSettings_CPUUsage")->trigger();
        QVERIFY(!f.action("mnuSettings_CPUUsage")->isChecked());
        QVERIFY(!f.widget<QGroupBox>("frameCPU(0)")->isEnabled());
        QVERIFY(!f.gauge("pbCPU(1)").Enabled());
        // With memory still shown, the timer keeps running after CPU usage is turned off.
        QVERIFY(f.window->tmrTimer().isActive());
        f.action("mnuSettings_MemoryUsage")->trigger();
        // The timer stops only when both displays are off; the memory gauge is then set to 0.
        QVERIFY(!f.window->tmrTimer().isActive());
        QCOMPARE(f.gauge("pbMemory").Value(), 0.0);
        f.action("mnuSettings_CPUUsage")->trigger();
        QVERIFY(f.window->tmrTimer().isActive());
        // Switching on again shows 0 on both processor gauges until a tick reads new loads.
        QCOMPARE(f.gauge("pbCPU(0)").Value(), 0.0);
        QCOMPARE(f.gauge("pbCPU(1)").Value(), 0.0);
        QVERIFY(f.gauge("pbCPU(0)").Enabled());
    }

    // The gauges' faults reach the program as its own RuntimeError, which its
    // handlers catch, with the gauge's number, source and description.
    void gaugeFaultsArriveAsRuntimeErrors_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");

        // The number is stored as a signed int, so the unsigned constant is cast to match
        // RuntimeError::number().
        QTest::newRow("MaxValue 0") << QByteArray("MaxValue") << 100.0 << 0.0 << int(0x800403E9u)
                                    << "Total value must be a postive, non-zero value";
        QTest::newRow("unknown colour") << QByteArray("ProgressColor") << 100.0 << double(0x12345678u) << 380
                                        << "Invalid property value";
        // A maximum of 1e-300 with a value of 1e300 gives a share too large for a float.
        QTest::newRow("share beyond a float") << QByteArray("Value") << 1e-300 << 1e300 << 6 << "Overflow";
    }

    void gaugeFaultsArriveAsRuntimeErrors()
    {
        QFETCH(QByteArray, property);
        QFETCH(double, maxValue);
        QFETCH(double, value);
        QFETCH(int, number);
        QFETCH(QString, description);

        Fixture f;
        GaugeControl& gauge = f.gauge("pbCurrent");
        // The maximum is set first, so the third row's value is measured against a tiny maximum;
        // the first row then sets it to 0.
        gauge.SetMaxValue(maxValue);
        try {
            if (property == "MaxValue")
                gauge.SetMaxValue(value);
            else if (property == "ProgressColor")
                gauge.SetProgressColor(std::uint32_t(value));
            else
                gauge.SetValue(value);
            // Reached only when the setter threw nothing.
            QFAIL("nothing raised");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), number);
            // Each fault names the gauge control as its source, whichever property failed.
            QCOMPARE(QString::fromStdString(error.source()), QStringLiteral("usrctlFillgauge"));
            QCOMPARE(QString::fromStdString(error.description()), description);
        }
    }

    // Precise mode's entry closes the Settings menu, unchecked; it adds the
    // spread column (the classic list keeps three) and takes it away again.
    void preciseModeEntry_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("preciseHeaders");
        QTest::newRow("English") << false << "Precise Mode"
                                 << QStringList{"Testname", "Testtime", "Median per second", "Spread"};
        QTest::newRow("German") << true << QString::fromUtf8("Präziser Modus")
                                << QStringList{"Testname", "Testzeit", "Median pro Sekunde", "Streuung"};
    }
    void preciseModeEntry()
    {
        QFETCH(bool, german);
        QFETCH(QString, entry);
        QFETCH(QStringList, preciseHeaders);
        StringTable::setLanguage(german ? Language::German : Language::English);
        Fixture f;
        f.window->show();
        QAction* precise = f.action("mnuSettings_PreciseMode");
        QVERIFY(precise);
        const QList<QAction*> settings = f.window->findChild<QMenu*>("mnuSettings")->actions();
        // Precise Mode sits second to last in Settings, after a separator and before the Threads
        // submenu.
        QCOMPARE(settings[settings.size() - 2], precise);
        QCOMPARE(settings.last(), f.window->findChild<QMenu*>("mnuSettings_Threads")->menuAction());
        QVERIFY(settings[settings.size() - 3]->isSeparator());
        QCOMPARE(precise->text(), entry);
        QVERIFY(precise->isCheckable() && !precise->isChecked() && precise->isEnabled());
        ReportListView& list = f.window->lvwTests();
        // The classic list has three columns; precise mode adds a fourth.
        QCOMPARE(list.columnCount(), 3);

        precise->trigger();
        QVERIFY(precise->isChecked());
        QCOMPARE(list.columnCount(), 4);
        QVERIFY(!list.isColumnHidden(3));
        QStringList headers;
        for (int column = 0; column < 4; ++column)
            headers << list.headerItem()->text(column);
        // Header texts come from the string table of the language set above.
        QCOMPARE(headers, preciseHeaders);
        // Every column fits the list without scrolling sideways.
        int widths = 0;
        for (int column = 0; column < 3; ++column)
            widths += list.columnWidth(column);
        // The three fixed columns plus the widest spread text must fit in the viewport; on failure
        // the viewport width is printed.
        QVERIFY2(widths + list.fontMetrics().horizontalAdvance(QString::fromUtf8("±10.0% / ±10.0%"))
                     <= list.viewport()->width(),
                 qPrintable(QString::number(list.viewport()->width())));
        // No run has been made, so the spread cell is empty.
        QCOMPARE(f.cell("MATHADD", "SPREAD"), QString());

        precise->trigger();
        QVERIFY(!precise->isChecked());
        // Switching off hides the fourth column rather than removing it.
        QVERIFY(list.isColumnHidden(3));
        // The result header goes back to the classic text from the string table.
        QCOMPARE(list.headerItem()->text(2), QString::fromStdString(StringTable::text(402)));
    }

    // Settings > Threads: "1" (checked), "2", ... up to the processors, and
    // "All", in both languages; a choice moves the check mark and, in precise
    // mode, turns the result column to the sum and the fourth to the scaling.
    void threadsEntries_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("English") << false << QStringList{"Threads", "All"} << QStringList{"Sum per second", "Scaling"};
        QTest::newRow("German") << true << QStringList{"Threads", "Alle"}
                                << QStringList{"Summe pro Sekunde", "Skalierung"};
    }
    void threadsEntries()
    {
        QFETCH(bool, german);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, headers);
        StringTable::setLanguage(german ? Language::German : Language::English);
        Fixture f;
        auto* menu = f.window->findChild<QMenu*>("mnuSettings_Threads");
        QVERIFY(menu);
        QCOMPARE(menu->title(), texts[0]);
        const QList<QAction*> entries = menu->actions();
        // At least one numbered entry and All.
        QVERIFY(entries.size() >= 2);
        // Every entry but the last is named and captioned by its position, 1, 2, and so on; only 1
        // is checked at first.
        for (int i = 0; i + 1 < entries.size(); ++i) {
            QCOMPARE(entries[i]->objectName(), "mnuSettings_Threads_" + QString::number(i + 1));
            QCOMPARE(entries[i]->text(), QString::number(i + 1));
            QCOMPARE(entries[i]->isChecked(), i == 0);
        }
        QAction* all = entries.last();
        QCOMPARE(all->objectName(), QString("mnuSettings_Threads_All"));
        QCOMPARE(all->text(), texts[1]);

        // Precise mode is switched on first, because the header change checked below happens only
        // there.
        f.action("mnuSettings_PreciseMode")->trigger();
        all->trigger();
        QVERIFY(all->isChecked());
        QVERIFY(!entries[0]->isChecked());
        // All is stored as 0 threads, a numbered entry as its number.
        QCOMPARE(f.window->controller().precise().threads(), 0);
        ReportListView& list = f.window->lvwTests();
        QCOMPARE((QStringList{list.headerItem()->text(2), list.headerItem()->text(3)}), headers);
        entries[0]->trigger();
        QVERIFY(entries[0]->isChecked() && !all->isChecked());
        QCOMPARE(f.window->controller().precise().threads(), 1);
    }

    // A precise math run through the real window: the notice is answered,
    // the cells show the median rate and the spread, the status the score.
    void preciseMathRun()
    {
        AnsweringDialogs dialogs;
        FakeServices services;
        frmTester window(services, {true, 2}, &dialogs);
        QTemporaryDir root;
        // The governor file is made under a temporary root given to setConditionsRoot, so the
        // conditions check reads "powersave" from there.
        QDir().mkpath(root.filePath("sys/devices/system/cpu/cpu0/cpufreq"));
        QFile governor(root.filePath("sys/devices/system/cpu/cpu0/cpufreq/scaling_governor"));
        QVERIFY(governor.open(QIODevice::WriteOnly));
        governor.write("powersave\n");
        governor.close();
        TesterController& controller = window.controller();
        controller.setCallDuration(DateTime::timeSerial(0, 0, 1));
        controller.precise().setConditionsRoot(root.path().toStdString());
        // A provisional reference that rates every math call at 1 a second.
        QFile reference(root.filePath("reference.json"));
        QVERIFY(reference.open(QIODevice::WriteOnly));
        reference.write(R"({"format": 1, "provisional": true, "machine": "test", "mode": "precise",
            "callDurationSeconds": 60, "tests": {
            "MATHADD": [{"procedure": "GetResultAdd", "rate": 1.0}],
            "MATHDELETE": [{"procedure": "GetResultDelete", "rate": 1.0}],
            "MATHDIVIDE": [{"procedure": "GetResultDivide", "rate": 1.0}],
            "MATHMULTIPLY": [{"procedure": "GetResultMultiply", "rate": 1.0}],
            "MATHINTEGRAL": [{"procedure": "GetResultCalcIntegeral", "rate": 1.0}],
            "MATHPI": [{"procedure": "GetResultCalcPi", "rate": 1.0}]}})");
        reference.close();
        controller.precise().setReferencePath(reference.fileName().toStdString());
        // Each read of the fake monotonic clock moves it by the step set below.
        FakeMonotonicClock clock;
        clock.setStepPerRead(1'000'000);

        window.action("mnuSettings_PreciseMode")->trigger();
        window.findChild<QRadioButton*>("optMathTests")->click();
        // The estimate for precise mode with one-second calls, before Start.
        QCOMPARE(window.panelText("TIMEALL"), QString("Remaining Time (All Tests) 00:00:45"));
        window.findChild<QPushButton*>("cmdStart")->click();

        // The only question is the conditions notice naming the governor; its accept caption is
        // Start, and the answer true lets the run begin.
        QCOMPARE(dialogs.questions.size(), std::size_t(1));
        QVERIFY(dialogs.questions[0][1].contains("\"powersave\""));
        QCOMPARE(dialogs.questions[0][2], QString("Start"));
        const int rate = window.lvwTests().cell("MATHPI", "RESULT").toInt();
        // Around 1000 per second, within the range the test allows; QVERIFY2 prints the rate
        // otherwise.
        QVERIFY2(rate > 900 && rate < 1100, qPrintable(QString::number(rate)));
        QVERIFY(window.lvwTests().cell("MATHPI", "SPREAD").startsWith(QString::fromUtf8("±")));
        // A six-digit score beginning with 9, marked as measured against a provisional reference.
        const QRegularExpression score("^Score 9[0-9]{5} \\(provisional reference\\)");
        QVERIFY2(window.panelText("STATUS").contains(score), qPrintable(window.panelText("STATUS")));
        // Export stays off after this run of one-second calls, as in mathRun.
        QVERIFY(!window.action("mnuFile_Export")->isEnabled());
        // Precise Mode can be used again once the run is over.
        QVERIFY(window.action("mnuSettings_PreciseMode")->isEnabled());
    }

    void helpMenu()
    {
        Fixture f;
        f.action("mnuHelp_BugCenter")->trigger();
        f.action("mnuHelp_Homepage")->trigger();
        QCOMPARE(f.services.opened.size(), std::size_t(2));
        // The bug centre and the homepage open two different URLs.
        QVERIFY(f.services.opened[0] != f.services.opened[1]);
        f.action("mnuHelp_About")->trigger();
        QWidget* info = f.window->infoDialog();
        QVERIFY(info);
        QVERIFY(info->isVisible());
        // The info dialog blocks the main window until it is closed.
        QVERIFY(!f.window->isEnabled());
        QCOMPARE(info->windowTitle(), QString("Info about Velomark Version 0.03.0108"));
        info->close();
        QVERIFY(f.window->isEnabled());
    }

    // A second velomark started while one runs exits at once and shows nothing.
    void secondInstanceEndsSilently()
    {
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A runtime directory of its own puts the lock file in a temporary folder that no other
        // running instance shares.
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // A store of its own, so the child processes do not share the store used by the test
        // process.
        env.insert("HIVELINK_STORE", runtime.filePath("store.db"));
        // VELOMARK_BIN_DIR is a compile-time macro giving the folder of the built program.
        const QString program = QStringLiteral(VELOMARK_BIN_DIR "/velomark");
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(program, {});
        QVERIFY(first.waitForStarted());
        // The first instance holds the lock once its lock file exists.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath("velomark.lock")), 10000);
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        // Nothing was written on the second instance's read channel.
        QVERIFY(second.readAll().isEmpty());
        // The second instance exited without ending the first one, which is then killed.
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }
};

QTEST_MAIN(TestFrmTester)
#include "tst_frmTester.moc"
