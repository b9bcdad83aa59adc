// The run driver against a recording host: the order of its steps, what it
// writes into the list, and how Stop plays out.

#include "engine/RunDriver.h"
#include "runtime/RunState.h"
#include "support/FakeClock.h"
#include "vocabulary/StringTable.h"

#include <QtTest>

#include <functional>

using namespace velomark;
using velomark::testing::FakeClock;

namespace {

class RecordingHost final : public RunHost {
public:
    std::optional<Selection> option = Selection::All;
    std::vector<std::string> events; // the host calls in order
    std::vector<std::string> selectedRows;
    std::map<std::string, std::string> results;
    std::vector<std::pair<std::string, std::string>> writes;
    PlainGauge current, overall;
    bool exportEnabled = false;
    DateTime totalTestTime, currentTestTime;

    std::optional<Selection> selectedOption() const override { return option; }
    void selectCategory(Selection s) override
    {
        events.push_back("selectCategory " + std::string(Catalogue::selector(s).shortName));
        totalTestTime = Catalogue::runTime(s);
    }
    void lockWindow() override { events.push_back("lock"); }
    void unlockWindow(bool exportOn) override
    {
        exportEnabled = exportOn;
        events.push_back(std::string("unlock ") + (exportOn ? "export" : "no-export"));
    }
    void setStatus(const std::string& text) override { events.push_back("status " + text); }
    void selectRow(const std::string& key) override { selectedRows.push_back(key); }
    void writeResult(const std::string& key, const std::string& text) override
    {
        results[key] = text;
        writes.emplace_back(key, text);
    }
    ProgressGauge& currentGauge() override { return current; }
    ProgressGauge& overallGauge() override { return overall; }
    void setTotalTestTime(const DateTime& v) override { totalTestTime = v; }
    void setCurrentTestTime(const DateTime& v) override { currentTestTime = v; }
};

class RecordingSwitch final : public SystemSettingSwitch {
public:
    std::vector<std::string>& events;
    explicit RecordingSwitch(std::vector<std::string>& e) : events(e) { }
    void GetSetting(std::int32_t& value) override
    {
        value = 42;
        events.push_back("get");
    }
    void SetSetting(std::int32_t& value, std::int32_t& status) override
    {
        status = 1;
        events.push_back("set " + std::to_string(value));
    }
};

// Suite calls that count a fixed number per call and can run an action
// during a call, in place of a minute of work.
class FakeSuites final : public SuiteCalls {
public:
    std::vector<std::string> calls;
    std::function<void(const CatalogueRow&, int)> during;
    std::optional<double> budget;
    std::optional<double> callBudgetSeconds(const DateTime&) const override { return budget; }
    std::int32_t call(const CatalogueRow& row, int index, ProgressGauge& gauge, const DateTime&) override
    {
        calls.push_back(std::string(row.procedures[static_cast<std::size_t>(index)]));
        gauge.SetMaxValue(60);
        if (during)
            during(row, index);
        // A stopped run's calls return at once with nothing counted.
        return runState().running ? 100 + static_cast<std::int32_t>(calls.size()) : 0;
    }
};

std::vector<std::string> testKeys()
{
    std::vector<std::string> keys;
    for (const auto& row : Catalogue::rows())
        if (row.kind == RowKind::Test)
            keys.emplace_back(row.key);
    return keys;
}

} // namespace

class TestRunDriver : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        runState() = RunState{};
        StringTable::setLanguage(Language::English);
    }

    void allTestsRun()
    {
        RecordingHost host;
        RecordingSwitch settingSwitch(host.events);
        FakeSuites suites;
        RunDriver driver(host, settingSwitch, &suites);
        driver.start();

        QCOMPARE(suites.calls.size(), std::size_t(31));
        QCOMPARE(host.overall.MaxValue(), 31.0);
        QCOMPARE(host.overall.Value(), 31.0);
        QCOMPARE(host.results.size(), std::size_t(22));
        QCOMPARE(host.results["COMPRESSHUFFMAN"], std::string("101 / 102"));
        QCOMPARE(host.results["CRYPTXOR"], std::string("117 / 118"));
        QCOMPARE(host.results["VBRANDOM"], std::string("131"));
        QVERIFY(host.exportEnabled);
        QVERIFY(!runState().running);
        // Every test row is selected in catalogue order, then "COMPRESS".
        auto expectedRows = testKeys();
        expectedRows.push_back("COMPRESS");
        QCOMPARE(host.selectedRows, expectedRows);
        // The per-call gauge ends at 100 of 100.
        QCOMPARE(host.current.Value(), 100.0);
        QCOMPARE(host.current.MaxValue(), 100.0);
        QCOMPARE(suites.calls.front(), std::string("GetResultHuffmanDecode"));
        QCOMPARE(suites.calls[16], std::string("GetResultXORDeEncode"));
        QCOMPARE(suites.calls[17], std::string("GetResultXORDeEncode"));
    }

    // The setting is switched off after the window is locked and restored
    // before it is unlocked; the selection handler runs before the calls.
    void stepOrder()
    {
        RecordingHost host;
        host.option = Selection::Crypt;
        RecordingSwitch settingSwitch(host.events);
        FakeSuites suites;
        RunDriver driver(host, settingSwitch, &suites);
        driver.start();
        const std::vector<std::string> expected = {
            "get", "lock", "status Benchmark is running", "set 0", "selectCategory crypt", "set 42", "unlock export",
        };
        QCOMPARE(host.events, expected);
        QCOMPARE(host.totalTestTime.formatHms(), std::string("00:08:00"));
    }

    // A math-only run selects all 22 rows but calls only the six math
    // procedures; the other rows keep their texts; the gauge ends at 6 of 6.
    void mathOnlyRun()
    {
        RecordingHost host;
        host.option = Selection::Math;
        host.results["VBBYTE"] = "earlier";
        RecordingSwitch settingSwitch(host.events);
        FakeSuites suites;
        RunDriver driver(host, settingSwitch, &suites);
        driver.start();
        const std::vector<std::string> expected = {
            "GetResultAdd",      "GetResultDelete",        "GetResultDivide",
            "GetResultMultiply", "GetResultCalcIntegeral", "GetResultCalcPi",
        };
        QCOMPARE(suites.calls, expected);
        QCOMPARE(host.overall.Value(), 6.0);
        QCOMPARE(host.overall.MaxValue(), 6.0);
        QCOMPARE(host.selectedRows.size(), std::size_t(23));
        QCOMPARE(host.results["VBBYTE"], std::string("earlier"));
        QCOMPARE(host.results.size(), std::size_t(7));
    }

    // The remaining-time budgets: a minute per call, or the suite calls' own
    // budget per call (precise mode's most time), rounded up to whole seconds.
    void timeBudgets_data()
    {
        QTest::addColumn<double>("budget");
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("twoCallTest");
        QTest::newRow("classic") << 0.0 << "00:08:00"
                                 << "00:02:00";
        QTest::newRow("7.5 s a call") << 7.5 << "00:01:00"
                                      << "00:00:15";
        QTest::newRow("rounded up") << 361.6 << "00:48:13"
                                    << "00:12:04";
    }
    void timeBudgets()
    {
        QFETCH(double, budget);
        QFETCH(QString, run);
        QFETCH(QString, twoCallTest);
        RecordingHost host;
        host.option = Selection::Crypt;
        RecordingSwitch settingSwitch(host.events);
        FakeSuites suites;
        if (budget > 0)
            suites.budget = budget;
        std::string testTime;
        suites.during = [&](const CatalogueRow& row, int) {
            if (row.key == "CRYPTMD5")
                testTime = host.currentTestTime.formatHms();
        };
        RunDriver driver(host, settingSwitch, &suites);
        driver.start();
        QCOMPARE(QString::fromStdString(host.totalTestTime.formatHms()), run);
        QCOMPARE(QString::fromStdString(testTime), twoCallTest);
    }

    // After the first call of a two-call test its cell shows " / 0".
    void firstCountThenSlashZero()
    {
        RecordingHost host;
        host.option = Selection::Crypt;
        RecordingSwitch settingSwitch(host.events);
        FakeSuites suites;
        RunDriver driver(host, settingSwitch, &suites);
        driver.start();
        const std::vector<std::pair<std::string, std::string>> md5 = {
            {"CRYPTMD5", "103 / 0"},
            {"CRYPTMD5", "103 / 104"},
        };
        QCOMPARE(std::vector(host.writes.begin() + 2, host.writes.begin() + 4), md5);
    }

    // Stop during the first call: every later call returns at once, the
    // cells still receive their counts, the gauge reaches 31, Export stays off.
    void stopDuringFirstCall()
    {
        RecordingHost host;
        RecordingSwitch settingSwitch(host.events);
        FakeSuites suites;
        suites.during = [](const CatalogueRow& row, int index) {
            if (row.key == "COMPRESSHUFFMAN" && index == 0)
                RunDriver::stop();
        };
        RunDriver driver(host, settingSwitch, &suites);
        driver.start();
        QCOMPARE(suites.calls.size(), std::size_t(31));
        QCOMPARE(host.overall.Value(), 31.0);
        QCOMPARE(host.results["COMPRESSHUFFMAN"], std::string("0 / 0"));
        QCOMPARE(host.results["MATHPI"], std::string("0"));
        QVERIFY(!host.exportEnabled);
        QCOMPARE(host.events.back(), std::string("unlock no-export"));
        QCOMPARE(host.events[host.events.size() - 2], std::string("set 42"));
    }

    // With no option selected the budget step is skipped and no test runs.
    void noOptionSelected()
    {
        RecordingHost host;
        host.option = std::nullopt;
        RecordingSwitch settingSwitch(host.events);
        FakeSuites suites;
        RunDriver driver(host, settingSwitch, &suites);
        driver.start();
        QVERIFY(suites.calls.empty());
        QCOMPARE(host.overall.MaxValue(), 0.0);
        QCOMPARE(host.selectedRows.size(), std::size_t(23));
    }

    // The real suites through the driver at one second per call, on a clock
    // that moves a second every other yield.
    void realMathSuiteThroughTheDriver()
    {
        FakeClock clock(DateTime::fromParts(2026, 12, 12, 10, 0, 0));
        clock.advanceOnYield(1, 2);
        RecordingHost host;
        host.option = Selection::Math;
        RecordingSwitch settingSwitch(host.events);
        RunDriver driver(host, settingSwitch);
        driver.setCallDuration(DateTime::timeSerial(0, 0, 1));
        driver.start();
        QCOMPARE(host.overall.Value(), 6.0);
        for (const char* key : {"MATHADD", "MATHDELETE", "MATHDIVIDE", "MATHMULTIPLY", "MATHINTEGRAL", "MATHPI"})
            QVERIFY2(std::stoi(host.results[key]) > 0, key);
        // Every category runs; without a "Data" folder beside the program
        // the four file-reading decode calls report 0 and take no time.
        RecordingHost all;
        RecordingSwitch allSwitch(all.events);
        RunDriver allDriver(all, allSwitch);
        allDriver.setCallDuration(DateTime::timeSerial(0, 0, 1));
        allDriver.start();
        QCOMPARE(all.results.size(), std::size_t(22));
        QCOMPARE(all.overall.Value(), 31.0);
        for (const char* key : {"COMPRESSHUFFMAN", "COMPRESSRLE", "CRYPTMD5", "CRYPTRC4"}) {
            const std::string text = all.results[key];
            QVERIFY2(text.rfind("0 / ", 0) == 0 && text != "0 / 0", (std::string(key) + ": " + text).c_str());
        }
    }
};

QTEST_GUILESS_MAIN(TestRunDriver)
#include "tst_RunDriver.moc"
