// velomark-cli's precise mode: the report of the repeated rates, their
// statistics and scores, the run conditions it keeps with the calls, the
// remaining time it counts with, and a real run stopped by Ctrl-C.

#include "cli/CliHost.h"
#include "cli/PreciseRun.h"
#include "engine/RunDriver.h"
#include "platform/RunConditions.h"
#include "platform/SystemSettingSwitch.h"
#include "results/ConditionWatch.h"
#include "results/PreciseReport.h"
#include "results/RunReport.h"
#include "support/FixtureRoot.h"
#include "vocabulary/StringTable.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <signal.h>

using namespace velomark;

namespace {

// Length of each fake repeat in seconds; repeatAt builds every trace from it, so a rate r gives r
// × 2 units and two per-second entries.
constexpr double kSeconds = 2.0;

// Each repeat is allowed the call's 2 s plus 0.25 s. With three repeats asked, the report allows
// at most six, so a call is bounded by 6 × 2.25 = 13.5 s and six math calls by 81 s.
RepeatPolicy policyOf(int repeats)
{
    return RepeatPolicy(repeats, RepeatPolicy::Seconds(kSeconds + 0.25));
}

// A repeat of kSeconds at the given rate, with the given share of processor time.
PreciseRepeat repeatAt(double rate, double share = 0.5, bool stopped = false)
{
    PreciseRepeat repeat;
    // Units are rounded from rate × 2 s: repeatAt(100) holds 200 units and repeatAt(101) 202. A
    // zero rate gives zero units, which callOf leaves out of the statistics.
    repeat.units = static_cast<std::uint64_t>(std::llround(rate * kSeconds));
    repeat.wallNanoseconds = static_cast<std::int64_t>(kSeconds * 1e9);
    // Processor time is that share of the 2 s wall time: the default 0.5 gives 1 s, and 1.0 gives
    // the full 2 s.
    repeat.cpuNanoseconds = static_cast<std::int64_t>(kSeconds * share * 1e9);
    repeat.stopped = stopped;
    // Per-second entries are cumulative counts at the end of each whole second, so rate 100 gives
    // {100, 200}, as the JSON test expects.
    for (int second = 1; second <= static_cast<int>(kSeconds); ++second)
        repeat.perSecond.push_back(static_cast<std::uint64_t>(std::llround(rate * second)));
    return repeat;
}

// A call as PreciseSuiteCalls measures it: the statistics of the repeats that did work.
PreciseCall callOf(std::string_view key, int callIndex, std::vector<PreciseRepeat> repeats, bool stopped = false)
{
    PreciseCall call;
    call.key = std::string(key);
    call.callIndex = callIndex;
    call.repeats = std::move(repeats);
    std::vector<double> rates;
    // Only repeats that did work in a positive wall time give a rate. A repeat cut by Stop before
    // its first unit stays in repeats but adds nothing to the statistics.
    for (const PreciseRepeat& repeat : call.repeats)
        if (repeat.units > 0 && repeat.wallNanoseconds > 0)
            rates.push_back(repeat.wallRate());
    call.wallRates = Statistics(rates);
    // A call is measured when at least one rate remains. It gets the steady end reason only if it
    // was also not stopped; otherwise it keeps the default, which the JSON writes as null.
    call.measured = !rates.empty();
    call.stopped = stopped;
    if (!stopped && call.measured)
        call.endReason = RepeatPolicy::Reason::Steady;
    return call;
}

// Every math test at 50 units a second: a call at 100 scores 2,000.
Reference mathReference(bool provisional)
{
    Reference reference;
    reference.machine = "test machine";
    reference.callDurationSeconds = 60;
    reference.provisional = provisional;
    // Every math key gets a single reference rate of 50 a second. A median of 100 scores 2,000,
    // 400 scores 8,000 and 25 scores 500: 1,000 × median / reference.
    for (const char* key : {"MATHADD", "MATHDELETE", "MATHDIVIDE", "MATHMULTIPLY", "MATHINTEGRAL", "MATHPI"})
        reference.callRates[key] = {50.0};
    return reference;
}

const CatalogueRow& row(std::string_view key)
{
    // The lookup's result is dereferenced without a check, so callers must pass a key that is in
    // the catalogue.
    return *Catalogue::find(key);
}

SeenCondition seenIn(std::string code, int textId, std::vector<std::string> arguments, std::string key = {},
                     int callIndex = -1)
{
    // Every condition carries the fact value "1.50", which the JSON test reads back. An empty key
    // with call index -1 is a finding from before the run.
    SeenCondition seen{
        RunCondition{std::move(code), {{"value", "1.50"}}, textId, std::move(arguments)}, key, callIndex, {}};
    // For a finding seen in a call, the procedure comes from the catalogue row at that call index,
    // e.g. GetResultDivide for MATHDIVIDE's call 0.
    if (!key.empty())
        seen.procedure = std::string(row(key).procedures[static_cast<std::size_t>(callIndex)]);
    return seen;
}

// A math run: MATHADD with six repeats, one of them far off; MATHDELETE
// and MATHDIVIDE steady; MATHMULTIPLY stopped in its second repeat; the
// last two never ran (stopped before they started).
PreciseReport mathRun()
{
    // Math selection with 2 s per call and three repeats asked.
    PreciseReport report(Selection::Math, 2, policyOf(3));
    // MATHADD's six rates are 100, 100, 101, 99, 100 and 200. Its units sum to 1400 over 12 s, and
    // its processor time to 5 × 1 s + 2 s = 7 s.
    report.callMeasured(
        row("MATHADD"), 0,
        callOf("MATHADD", 0,
               {repeatAt(100), repeatAt(100), repeatAt(101), repeatAt(99), repeatAt(100), repeatAt(200, 1.0)}));
    report.callMeasured(row("MATHDELETE"), 0, callOf("MATHDELETE", 0, {repeatAt(400), repeatAt(400), repeatAt(400)}));
    report.callMeasured(row("MATHDIVIDE"), 0, callOf("MATHDIVIDE", 0, {repeatAt(25), repeatAt(25), repeatAt(25)}));
    // A stopped repeat with no units and no per-second trace, as Stop leaves one cut before its
    // first unit; MATHMULTIPLY keeps two repeats but only the rate 80.
    PreciseRepeat cut = repeatAt(0, 0.0, true);
    cut.perSecond.clear();
    report.callMeasured(row("MATHMULTIPLY"), 0, callOf("MATHMULTIPLY", 0, {repeatAt(80), cut}, true));
    // Calls that never started hand in no repeats and the stopped flag, so they are neither
    // measured nor scored.
    report.callMeasured(row("MATHINTEGRAL"), 0, callOf("MATHINTEGRAL", 0, {}, true));
    report.callMeasured(row("MATHPI"), 0, callOf("MATHPI", 0, {}, true));
    report.setStopped(true);
    // The provisional reference makes the scores carry the provisional flag and note; the path
    // comes back as the reference's file.
    report.setReference(mathReference(true), "/opt/velomark/Data/reference.json");
    // One finding from before the run, then one seen in MATHDIVIDE's first call; the JSON keeps
    // this order.
    report.setConditions({seenIn("load-average", RunConditions::kTextLoadAverage, {"2.50", "0.5"}),
                          seenIn("competing-load", RunConditions::kTextCompetingLoad, {"150"}, "MATHDIVIDE", 0)});
    BuildFlavour flavour;
    flavour.optimised = true;
    report.setBuildFlavour(flavour);
    return report;
}

QJsonObject callIn(const QJsonObject& json, const QString& key)
{
    // Returns the first call of the test with that key, or an empty object if no test has it, so a
    // missing key fails the later comparisons.
    for (const QJsonValue& test : json["tests"].toArray())
        if (test["key"].toString() == key)
            return test["calls"].toArray()[0].toObject();
    return {};
}

// Writes the /proc files that the condition checks read below the fixture's root.
class FixtureRoot : public velomark::testing::FixtureRoot {
public:
    // Two processors; the machine busy `busy` of `total` ticks, we `own` of them.
    void counters(qulonglong busy, qulonglong total, qulonglong own)
    {
        // The aggregate cpu line puts busy in the user field and total − busy in the idle field;
        // the cpu0 and cpu1 lines make two processors.
        write("proc/stat",
              "cpu  " + QByteArray::number(busy) + " 0 0 " + QByteArray::number(total - busy)
                  + " 0 0 0 0 0 0\ncpu0 0 0 0 0 0 0 0 0 0 0\ncpu1 0 0 0 0 0 0 0 0 0 0\n");
        // own goes into the fourteenth field of the process stat line, the process's user time.
        write("proc/self/stat",
              "42 (velomark-cli) R 1 42 42 0 -1 0 0 0 0 0 " + QByteArray::number(own)
                  + " 0 0 0 20 0 1 0 100 1000 100\n");
    }
};

// Precise suite calls without work: each call hands the report a call at a
// fixed rate; MATHDIVIDE's interval and MATHPI's show another program busy,
// and the run is stopped after MATHMULTIPLY.
class FakePreciseCalls final : public SuiteCalls {
public:
    FakePreciseCalls(PreciseObserver& observer, FixtureRoot& root) : observer_(observer), root_(root) { }
    std::int32_t call(const CatalogueRow& calledRow, int callIndex, ProgressGauge&, const DateTime&) override
    {
        // Only repeat 0 is announced, then a fixed measurement is handed over; no real work runs.
        observer_.repeatStarted(calledRow, callIndex, 0, policyOf(3));
        // Each call adds 200 ticks per processor, 400 in all over two processors, of which this
        // program takes 200: one whole processor.
        ticks_ += 200;
        // Ours: one processor; another program: the other one, during MATHDIVIDE only.
        const qulonglong others = calledRow.key == "MATHDIVIDE" || calledRow.key == "MATHPI" ? 200 : 0;
        // During MATHDIVIDE busy rises by 400 of 400 while own rises by 200, so another program
        // held the other processor fully: the "100 %" in the German message.
        busy_ += 200 + others;
        own_ += 200;
        // The counters are rewritten within the call, so the checks around each call see only that
        // interval's deltas.
        root_.counters(busy_, ticks_ * 2, own_);
        const PreciseCall measured = callOf(calledRow.key, callIndex, {repeatAt(100), repeatAt(100), repeatAt(100)});
        observer_.callMeasured(calledRow, callIndex, measured);
        // Stop after MATHMULTIPLY makes the later calls start after Stop. The test expects no
        // competing-load finding for MATHPI, although its counters would show one.
        if (calledRow.key == "MATHMULTIPLY")
            RunDriver::stop();
        // With three repeats at 100 the cell count is 100, which the classic report shows as
        // MATHMULTIPLY's result.
        return measured.cellCount();
    }
    std::vector<std::string> calls;

private:
    PreciseObserver& observer_;
    FixtureRoot& root_;
    // The start values match the counters(500, 2000, 100) the test writes first: 1000 ticks on
    // each of two processors is 2000. The first interval thus measures only the first call.
    qulonglong ticks_ = 1000, busy_ = 500, own_ = 100;
};

std::tuple<int, QByteArray, QByteArray> runCli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELOMARK_BIN_DIR "/velomark-cli"), arguments);
    // Waits at most 60 s; the exit code and both output streams are read after that.
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

class TestPreciseReport : public QObject {
    Q_OBJECT
private slots:
    // English is set at the start and after each test, since the German table row and
    // conditionsOfARun change the language that StringTable keeps globally.
    void initTestCase() { StringTable::setLanguage(Language::English); }
    void cleanup() { StringTable::setLanguage(Language::English); }

    // The JSON holds the run's settings and bounds, each call's figures,
    // statistics and repeats with their per-second traces, the conditions
    // with the call they were seen in, the scores and the build.
    void jsonHoldsTheWholeMeasurement()
    {
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(mathRun().formatJson())).object();
        QCOMPARE(json["mode"].toString(), QString("precise"));
        QCOMPARE(json["category"].toString(), QString("math"));
        QCOMPARE(json["seconds_per_call"].toInt(), 2);
        QCOMPARE(json["repeats_asked"].toInt(), 3);
        // Three repeats asked allow six per call, and MATHADD uses all six.
        QCOMPARE(json["most_repeats_per_call"].toInt(), 6);
        // 13.5 s is six repeats of 2.25 s; 81 s is six calls at that bound.
        QCOMPARE(json["most_seconds_per_call"].toDouble(), 13.5);
        QCOMPARE(json["most_seconds"].toDouble(), 81.0);
        QCOMPARE(json["stopped"].toBool(), true);
        QCOMPARE(json["build"].toObject()["optimised"].toBool(), true);
        QCOMPARE(json["tests"].toArray().size(), 6);

        const QJsonObject add = callIn(json, "MATHADD");
        QCOMPARE(add["procedure"].toString(), QString("GetResultAdd"));
        QCOMPARE(add["measured"].toBool(), true);
        QCOMPARE(add["stopped"].toBool(), false);
        QCOMPARE(add["end_reason"].toString(), QString("steady"));
        // 1400 units in 12 s give 116.67 a second overall, while the result is the median rate,
        // 100. The processor rate is 1400 / 7 s = 200 and the share 7 / 12.
        QCOMPARE(add["count"].toDouble(), 1400.0);
        QCOMPARE(add["elapsed_s"].toDouble(), 12.0);
        QCOMPARE(add["cpu_s"].toDouble(), 7.0);
        QCOMPARE(add["rate_per_s"].toDouble(), 1400.0 / 12.0);
        QCOMPARE(add["cpu_rate_per_s"].toDouble(), 200.0);
        QCOMPARE(add["cpu_share"].toDouble(), 7.0 / 12.0);
        QCOMPARE(add["result"].toInt(), 100);
        const QJsonObject statistics = add["statistics"].toObject();
        QCOMPARE(statistics["sample"].toInt(), 6);
        QCOMPARE(statistics["median"].toDouble(), 100.0);
        // The mean of the six rates is 700 / 6 ≈ 116.67; the single rate of 200 is the one outlier
        // and pushes the deviation above 40.
        QCOMPARE(statistics["mean"].toDouble(), 700.0 / 6.0);
        QCOMPARE(statistics["min"].toDouble(), 99.0);
        QCOMPARE(statistics["max"].toDouble(), 200.0);
        QCOMPARE(statistics["outliers"].toInt(), 1);
        QVERIFY(statistics["sd"].toDouble() > 40.0);
        QCOMPARE(statistics["cv"].toDouble(), statistics["sd"].toDouble() / statistics["mean"].toDouble());
        QVERIFY(statistics["ci95_low"].toDouble() < 700.0 / 6.0);
        QVERIFY(statistics["ci95_high"].toDouble() > 700.0 / 6.0);
        const QJsonArray repeats = add["repeats"].toArray();
        QCOMPARE(repeats.size(), 6);
        QCOMPARE(repeats[0]["per_second"].toArray(), (QJsonArray{100.0, 200.0}));
        QCOMPARE(repeats[5]["rate_per_s"].toDouble(), 200.0);
        QCOMPARE(repeats[5]["cpu_share"].toDouble(), 1.0);
        QCOMPARE(repeats[5]["outlier"].toBool(), true);
        QCOMPARE(repeats[0]["outlier"].toBool(), false);
        // The first repeat's rate equals the median 100 and its z score is 0 although the mean is
        // 116.67, so the z score is measured from the median.
        QCOMPARE(repeats[0]["z_score"].toDouble(), 0.0);

        // One value: no spread and no interval, written as null.
        const QJsonObject multiply = callIn(json, "MATHMULTIPLY");
        QCOMPARE(multiply["stopped"].toBool(), true);
        QVERIFY(multiply["end_reason"].isNull());
        QCOMPARE(multiply["statistics"].toObject()["median"].toDouble(), 80.0);
        QVERIFY(multiply["statistics"].toObject()["sd"].isNull());
        QVERIFY(multiply["statistics"].toObject()["ci95_low"].isNull());
        // The repeat Stop cut before its first unit is kept, outside the statistics.
        const QJsonObject cut = multiply["repeats"].toArray()[1].toObject();
        // The cut repeat has no rate, so it has no z score and is no outlier.
        QCOMPARE(cut["stopped"].toBool(), true);
        QVERIFY(cut["z_score"].isNull());
        QCOMPARE(cut["outlier"].toBool(), false);
        const QJsonObject pi = callIn(json, "MATHPI");
        QCOMPARE(pi["measured"].toBool(), false);
        QCOMPARE(pi["stopped"].toBool(), true);
        QCOMPARE(pi["repeats"].toArray().size(), 0);

        const QJsonArray conditions = json["conditions"].toArray();
        QCOMPARE(conditions.size(), 2);
        QCOMPARE(conditions[0]["code"].toString(), QString("load-average"));
        // A finding with no key is written as seen before the run, with null key and call.
        QCOMPARE(conditions[0]["seen"].toString(), QString("before run"));
        QVERIFY(conditions[0]["key"].isNull() && conditions[0]["call"].isNull());
        QCOMPARE(conditions[0]["message"].toString(),
                 QString("Other programs kept the load average of the last minute at 2.50 at the start (above "
                         "0.5): they may take processor time from the tests."));
        QCOMPARE(conditions[1]["code"].toString(), QString("competing-load"));
        QCOMPARE(conditions[1]["seen"].toString(), QString("call"));
        QCOMPARE(conditions[1]["key"].toString(), QString("MATHDIVIDE"));
        // The stored call index 0 is written 1-based.
        QCOMPARE(conditions[1]["call"].toInt(), 1);
        QCOMPARE(conditions[1]["procedure"].toString(), QString("GetResultDivide"));
        QCOMPARE(conditions[1]["facts"].toObject()["value"].toString(), QString("1.50"));

        // Scores from the medians of the calls that ended: 100, 400 and 25
        // against 50 score 2,000, 8,000 and 500; the stopped ones are left out.
        const QJsonObject scores = json["scores"].toObject();
        QCOMPARE(scores["reference"].toObject()["provisional"].toBool(), true);
        QCOMPARE(scores["reference"].toObject()["file"].toString(), QString("/opt/velomark/Data/reference.json"));
        QVERIFY(scores["note"].toString().startsWith("provisional reference"));
        // Three of six tests are scored: ADD, DELETE and DIVIDE. The overall 2,000 equals the
        // geometric mean of 2,000, 8,000 and 500 (cube root of 8 × 10^9); their arithmetic mean
        // would be 3,500.
        QCOMPARE(scores["scored_tests"].toInt(), 3);
        QCOMPARE(scores["left_out_tests"].toInt(), 3);
        QVERIFY(std::fabs(scores["overall"].toDouble() - 2000.0) < 1e-6);
        const QJsonObject category = scores["categories"].toArray()[0].toObject();
        QCOMPARE(category["category"].toString(), QString("math"));
        QCOMPARE(category["name"].toString(), QString("Mathmatics"));
        QVERIFY(std::fabs(category["score"].toDouble() - 2000.0) < 1e-6);
        const QJsonArray testScores = scores["tests"].toArray();
        QCOMPARE(testScores[1]["score"].toDouble(), 8000.0);
        QVERIFY(testScores[1]["left_out"].isNull());
        // MATHMULTIPLY has a median of 80, but as a stopped call it is left out as no-rate.
        QCOMPARE(testScores[3]["left_out"].toString(), QString("no-rate"));
        QVERIFY(testScores[3]["score"].isNull());
        QVERIFY(std::fabs(testScores[0]["score"].toDouble() - 2000.0) < 1e-9);
    }

    // Without a reference the run has no scores and says why; the rest stands.
    void noReferenceNoScores()
    {
        PreciseReport report = mathRun();
        // The error replaces the reference set by mathRun. scores then holds a null reference and
        // the error text, and overall is absent rather than null.
        report.setReferenceError("the reference result /x/Data/reference.json could not be read");
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(report.formatJson())).object();
        QVERIFY(json["scores"].toObject()["reference"].isNull());
        QVERIFY(json["scores"].toObject()["error"].toString().contains("/x/Data/reference.json"));
        QVERIFY(json["scores"].toObject().value("overall").isUndefined());
        QCOMPARE(callIn(json, "MATHADD")["result"].toInt(), 100);
        const std::string table = report.formatTable();
        QVERIFY(table.find("No scores: the reference result /x/Data/reference.json") != std::string::npos);
        QVERIFY(table.find("Scores against") == std::string::npos);
    }

    // The table fits 120 columns in either language and shows each call's
    // median, interval, spread, range, processor rate and share, repeats and
    // outliers, the tests' scores, and the stopped calls.
    void table_data()
    {
        QTest::addColumn<Language>("language");
        QTest::newRow("English") << Language::English;
        QTest::newRow("German") << Language::German;
    }
    void table()
    {
        QFETCH(Language, language);
        StringTable::setLanguage(language);
        const QString table = QString::fromStdString(mathRun().formatTable());
        const QStringList lines = table.split('\n');
        for (const QString& line : lines)
            QVERIFY2(line.size() <= 120, qPrintable(line));
        // "at most 6" is twice the three repeats asked.
        QVERIFY(lines[0].contains("  -  precise, 2 s per call, 3 repeats (at most 6)"));
        QVERIFY(lines[2].startsWith("Test / call"));
        // Finds the first line with the given start and collapses its runs of spaces, so column
        // widths don't matter; returns an empty string if none matches.
        const auto lineOf = [&](const QString& start) {
            for (const QString& line : lines)
                if (line.startsWith(start))
                    return line.simplified();
            return QString();
        };
        // median, interval, CV, min, max, processor rate, share, repeats, outliers
        QVERIFY2(lineOf("    GetResultAdd ").startsWith("GetResultAdd 100.00 ±"),
                 qPrintable(lineOf("    GetResultAdd ")));
        // The line ends with min 99, max 200, processor rate 200, share 58.3 % (7 / 12), six
        // repeats and one outlier.
        QVERIFY(lineOf("    GetResultAdd ").endsWith(" 99.00 200.00 200.00 58.3 6 1"));
        // Equal rates give a zero interval and CV; the processor rate is 2400 units / 3 s = 800 at
        // a 50.0 % share.
        QCOMPARE(lineOf("    GetResultDelete "),
                 QString("GetResultDelete 400.00 ±0.00% 0.00 400.00 400.00 800.00 50.0 3 0"));
        // A single rate has no interval or CV, shown as dashes. The cut repeat counts in the
        // repeats column and in the processor figures: 160 units / 1 s, and 1 s of 4 s wall is
        // 25.0 %.
        QCOMPARE(lineOf("    GetResultMultiply "),
                 QString("GetResultMultiply 80.00 - - 80.00 80.00 160.00 25.0 2 0 stopped"));
        // A call without repeats shows dashes in every figure, with zero repeats and outliers.
        QCOMPARE(lineOf("    GetResultCalcPi "), QString("GetResultCalcPi - - - - - - - 0 0 stopped"));
        // The test's line starts with its name in the current language and ends with its score,
        // 8000 for DELETE.
        QVERIFY(lineOf("  " + QString::fromStdString(StringTable::text(row("MATHDELETE").textId))).endsWith(" 8000"));
        QVERIFY(table.contains("\nScores against the provisional reference (placeholder rates, not measured yet), "
                               "stopped calls left out:\n"));
        QCOMPARE(lineOf("  Overall"), QString("Overall 2000 3 of 6 tests"));
        QVERIFY(table.contains("  Left out: MATHMULTIPLY (no-rate), MATHINTEGRAL (no-rate), MATHPI (no-rate)\n"));
    }

    // One row per call with the main figures, every row as many fields as the header.
    void csv()
    {
        // Empty parts are skipped so that the trailing newline adds no row.
        const QStringList lines = QString::fromStdString(mathRun().formatCsv()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0],
                 QString("key,name,call,procedure,measured,stopped,repeats,count,elapsed_s,cpu_s,rate_per_s,"
                         "cpu_rate_per_s,cpu_share,median,mean,sd,cv,ci95_low,ci95_high,min,max,outliers,"
                         "test_score"));
        for (const QString& line : lines)
            QCOMPARE(line.count(','), 22);
        QCOMPARE(lines[2],
                 QString("MATHDELETE,Basic Delete,1,GetResultDelete,yes,no,3,2400,6,3,400,800,0.5,400,400,0,"
                         "0,400,400,400,400,0,8000"));
        QVERIFY(lines[1].startsWith("MATHADD,Basic Add,1,GetResultAdd,yes,no,6,1400,12,7,"));
        QVERIFY2(lines[1].contains(",99,200,1,"), qPrintable(lines[1]));
        // The last field of MATHADD's row is its test score.
        QVERIFY(std::fabs(lines[1].section(',', -1).toDouble() - 2000.0) < 1e-9);
        // An unmeasured call writes zeros for counts and times, empty statistics, 0 outliers and
        // an empty score.
        QCOMPARE(lines[6], QString("MATHPI,Calculate Pi,1,GetResultCalcPi,no,yes,0,0,0,0,0,0,0,,,,,,,,,0,"));
    }

    // The remaining time in precise mode counts every call not ended at its
    // bound, less what the running one has used, never below 0.
    void remainingTime_data()
    {
        QTest::addColumn<double>("callsLeft");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("remaining");
        // The bound is 13.5 s per call: 6 × 13.5 = 81, and 81 − 6.75 = 74.25. A call at 20 s
        // counts only its 13.5 s bound, giving 67.5. The last call leaves 13.5 − 3.5 = 10, and
        // with none left the result is 0, not −3.
        QTest::newRow("first call starting") << 6.0 << 0.0 << 81.0;
        QTest::newRow("first call half done") << 6.0 << 6.75 << 74.25;
        QTest::newRow("running past its bound") << 6.0 << 20.0 << 67.5;
        QTest::newRow("last call") << 1.0 << 3.5 << 10.0;
        QTest::newRow("all ended") << 0.0 << 3.0 << 0.0;
    }
    void remainingTime()
    {
        QFETCH(double, callsLeft);
        QFETCH(double, elapsed);
        QFETCH(double, remaining);
        QCOMPARE(CliHost::preciseRemaining(callsLeft, 13.5, elapsed), remaining);
    }

    // Through the run driver and the host: the conditions are checked
    // before the run and around each call, printed as found (the test's
    // name, the procedure, the message in the current language) and kept
    // with the call they were seen in; calls that start after Stop are not
    // checked.
    void conditionsOfARun()
    {
        // The messages must come out in German, with the decimal comma in 3,25.
        StringTable::setLanguage(Language::German);
        FixtureRoot root;
        root.counters(500, 2000, 100);
        // The first field, a one-minute load of 3.25, is what the before-run finding reports.
        root.write("proc/loadavg", "3.25 1.00 0.50 2/200 4242\n");
        std::vector<std::string> printed;
        // Each finding is printed as it arrives, so printed and seen must have the same size.
        ConditionWatch watch(root.root(),
                             [&](const SeenCondition& found) { printed.push_back(ConditionWatch::line(found)); });

        PreciseReport report(Selection::Math, 2, policyOf(3));
        RunReport classic(Selection::Math, 2);
        CliHost host(Selection::Math, 2, classic, false);
        host.setConditionWatch(&watch);
        // The precise report is the observer that FakePreciseCalls hands each call to.
        FakePreciseCalls calls(report, root);
        NullSettingSwitch settingSwitch;
        RunDriver driver(host, settingSwitch, &calls);
        // runStarting makes the before-run check, so it comes before driver.start(), and the
        // load-average finding comes first.
        watch.runStarting();
        driver.start();

        // (A sanitizer or debug build adds its own finding, which is not this test's.)
        std::vector<std::string> codes;
        for (const SeenCondition& found : watch.seen())
            if (found.condition.code != "sanitizers" && found.condition.code != "debug-build")
                codes.push_back(found.condition.code + (found.beforeRun() ? "" : "@" + found.key));
        QCOMPARE(codes, (std::vector<std::string>{"load-average", "competing-load@MATHDIVIDE"}));
        QCOMPARE(printed.size(), watch.seen().size());
        QVERIFY2(printed[0].starts_with("velomark-cli: Andere Programme hielten die Systemlast der letzten Minute "
                                        "beim Start bei 3,25"),
                 printed[0].c_str());
        QVERIFY2(printed.back()
                     == std::string("velomark-cli: Dividieren (GetResultDivide): Andere Prozesse "
                                    "haben während dieses Tests 100 % eines Prozessors belegt: das Ergebnis "
                                    "kann zu niedrig sein."),
                 printed.back().c_str());
        QCOMPARE(watch.seen().back().callIndex, 0);
        QCOMPARE(watch.seen().back().procedure, std::string("GetResultDivide"));
        QCOMPARE(classic.resultText(row("MATHMULTIPLY")), std::string("100"));
        // MATHPI has a call in the precise report even though Stop came before it.
        QVERIFY(report.call("MATHPI", 0));
        QCOMPARE(classic.stopped(), true);
    }

    // Classic mode's output is what it always was: the table and the CSV to
    // the byte, the JSON only gains the run conditions.
    void classicOutputUnchanged()
    {
        RunReport report(Selection::Math, 2);
        // 3000 units in 2.000125 s give 1499.906…, written as 1499.91.
        report.recordCall(row("MATHADD"), 0, 3000, 2.000125);
        report.setResultText("MATHADD", "3000");
        const std::string table = report.formatTable();
        const std::string csv = report.formatCsv();
        const QJsonObject before = report.toJson();
        // The conditions are set only after the table, CSV and JSON were taken, so any change they
        // cause shows in the comparisons below.
        report.setConditions(ConditionWatch::toJson(
            {seenIn("competing-load", RunConditions::kTextCompetingLoad, {"150"}, "MATHADD", 0)}));
        QCOMPARE(report.formatTable(), table);
        QCOMPARE(report.formatCsv(), csv);
        QJsonObject after = report.toJson();
        QCOMPARE(after["conditions"].toArray().size(), 1);
        QCOMPARE(after["conditions"].toArray()[0].toObject()["key"].toString(), QString("MATHADD"));
        // Without its conditions the JSON must equal the earlier one, so the conditions are its
        // only addition.
        after.remove("conditions");
        QCOMPARE(after, before);
        // MATHDELETE has no recorded call: result 0 and empty call fields.
        QVERIFY(csv.starts_with("key,name,time_budget,result,call,procedure,count,elapsed_s,rate_per_s\n"
                                "MATHADD,Basic Add,00:01:00,3000,1,GetResultAdd,3000,2.000125,1499.91\n"
                                "MATHDELETE,Basic Delete,00:01:00,0,,,,,\n"));
        // The exact spacing of the row, so the column widths are compared byte for byte.
        const std::string addLine = "  Basic Add" + std::string(35, ' ') + "3000" + std::string(20, ' ')
            + "GetResultAdd" + std::string(20, ' ') + "3000" + std::string(5, ' ') + "2.000125" + std::string(9, ' ')
            + "1499.91\n";
        QVERIFY2(table.find("\n" + addLine) != std::string::npos, table.c_str());
    }

    // The reference lies in Data/ beside the program; without it the run
    // goes on without scores and says so.
    void referenceBesideTheProgram()
    {
        QTemporaryDir folder;
        const std::string withData = folder.path().toStdString();
        QDir().mkpath(folder.filePath("Data"));
        QVERIFY(QFile::copy(QStringLiteral(VELOMARK_BIN_DIR "/Data/reference.json"),
                            folder.filePath("Data/reference.json")));
        // The third argument is the number of repeats asked. With 0 the bound is the same 13.5 s
        // per call as mathRun's, 81 s for six calls, printed as 00:01:21.
        PreciseRun found(Selection::Math, 2, 0, withData);
        QVERIFY(found.referenceWarning().empty());
        QCOMPARE(found.report().mostSeconds(), 81.0);
        QVERIFY(found.report().boundNotice().ends_with("at most 13.5 s per call, the run takes at most 00:01:21\n"));
        QFile committed(QStringLiteral(VELOMARK_BIN_DIR "/Data/reference.json"));
        QVERIFY(committed.open(QIODevice::ReadOnly));
        // The scores' provisional flag must match the copied file's, whatever value it holds.
        QCOMPARE(QJsonDocument::fromJson(
                     QByteArray::fromStdString(found.report().formatJson()))["scores"]["reference"]["provisional"]
                     .toBool(),
                 QJsonDocument::fromJson(committed.readAll())["provisional"].toBool());

        QTemporaryDir empty;
        // Crypt at 1 s with five repeats, in a folder without Data: the warning names the expected
        // path, and the JSON keeps the error.
        PreciseRun missing(Selection::Crypt, 1, 5, empty.path().toStdString());
        QVERIFY2(missing.referenceWarning().starts_with("velomark-cli: no scores: the reference result "
                                                        + empty.path().toStdString() + "/Data/reference.json"),
                 missing.referenceWarning().c_str());
        // Up to 10 repeats is twice the five asked, as 6 is twice 3 above.
        QVERIFY(missing.report().boundNotice().starts_with("velomark-cli: precise mode: 8 calls of 1 s, 5 repeats each "
                                                           "(up to 10 "));
        QCOMPARE(missing.report().formatJson().find("\"error\": \"the reference result ") != std::string::npos, true);
    }

    // Options precise mode refuses, as the program prints them.
    void optionErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("repeats in classic mode")
            << QStringList{"run", "--repeat", "3"}
            << "velomark-cli: --repeat above 1 needs --mode precise: a classic call runs once and its count is the "
               "benchmark's result";
        QTest::newRow("unknown mode") << QStringList{"run", "--mode", "fast"}
                                      << "velomark-cli: unknown mode 'fast' (use classic or precise)";
        QTest::newRow("export of rates")
            << QStringList{"run", "--mode", "precise", "--export", "r.ptr", "--anonymous"}
            << "velomark-cli: --export writes classic counts; a precise run's rates do not go into a result file";
    }
    void optionErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const auto [code, out, err] = runCli(arguments);
        QCOMPARE(code, 2);
        QVERIFY(out.isEmpty());
        // The message is followed by a blank line and the usage text on standard error.
        QVERIFY2(err.startsWith(message.toUtf8() + "\n\nUsage:"), err.constData());
    }

    // Ctrl-C in a real precise run: the results so far are printed, the
    // stopped calls marked, the exit code is 130 as in classic mode.
    void ctrlCStopsAPreciseRun()
    {
        QProcess process;
        process.start(
            QStringLiteral(VELOMARK_BIN_DIR "/velomark-cli"),
            {"run", "--mode", "precise", "--category", "math", "--seconds", "1", "--repeat", "2", "--format", "json"});
        QVERIFY(process.waitForStarted());
        process.setReadChannel(QProcess::StandardError);
        // The bound is printed before the run starts; then the first call runs.
        QByteArray err;
        // Reads standard error until the bound notice appears, or until 10 s pass without output.
        while (!err.contains("the run takes at most 00:00:30") && process.waitForReadyRead(10000))
            err += process.readAllStandardError();
        QVERIFY2(err.contains("the run takes at most 00:00:30"), err.constData());
        QTest::qWait(1500);
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(30000));
        // 130 is 128 plus the signal number of SIGINT, the usual exit code for a process ended by
        // Ctrl-C.
        QCOMPARE(process.exitCode(), 130);
        const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QCOMPARE(json["mode"].toString(), QString("precise"));
        QCOMPARE(json["stopped"].toBool(), true);
        QVERIFY(json["conditions"].isArray());
        const QJsonArray tests = json["tests"].toArray();
        QCOMPARE(tests.size(), 6);
        // Every call from the one Stop cut on is marked; the last never ran.
        bool cut = false;
        for (const QJsonValue& test : tests) {
            const QJsonObject call = test["calls"].toArray()[0].toObject();
            // Once a call is stopped, every later call must be too; before the first stopped call
            // none may be.
            cut = cut || call["stopped"].toBool();
            QCOMPARE(call["stopped"].toBool(), cut);
        }
        QVERIFY(cut);
        const QJsonObject last = tests[5]["calls"].toArray()[0].toObject();
        QCOMPARE(last["measured"].toBool(), false);
        QCOMPARE(json["scores"]["tests"].toArray()[5].toObject()["left_out"].toString(), QString("no-rate"));
        const QJsonObject first = tests[0]["calls"].toArray()[0].toObject();
        // The first call, cut or finished, kept at least one repeat with a per-second trace.
        QVERIFY(first["repeats"].toArray().size() >= 1);
        QVERIFY(first["repeats"].toArray()[0].toObject()["per_second"].toArray().size() >= 1);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestPreciseReport)
#include "tst_PreciseReport.moc"
