// velomark-cli's precise mode in several worker threads: the report of the
// one-thread and parallel runs (rates, sums, scaling, topology, multi-core
// scores) in JSON, table and CSV, the open document built from it, the
// bounds the run counts with, and a real run stopped by Ctrl-C.

#include "engine/MultiCoreSuiteCalls.h"
#include "engine/RunDriver.h"
#include "exchange/ResultSchema.h"
#include "results/PreciseReport.h"
#include "results/ResultDocument.h"
#include "vocabulary/StringTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <cmath>
#include <signal.h>

using namespace velomark;

namespace {

constexpr double kSeconds = 2.0;

RepeatPolicy onceEach()
{
    return RepeatPolicy(1, RepeatPolicy::Seconds(kSeconds + 0.25));
}

MultiCoreWorker workerAt(double rate, std::vector<int> seen, bool stopped = false)
{
    MultiCoreWorker worker;
    worker.repeat.units = static_cast<std::uint64_t>(std::llround(rate * kSeconds));
    worker.repeat.wallNanoseconds = static_cast<std::int64_t>(kSeconds * 1e9);
    worker.repeat.cpuNanoseconds = worker.repeat.wallNanoseconds;
    worker.repeat.stopped = stopped;
    worker.processorsSeen = std::move(seen);
    return worker;
}

// A call as MultiCoreRunner measures it: one worker alone at oneRate, then
// the parallel workers (none: stopped before the call began).
MultiCoreCall callOf(std::string_view key, double oneRate, std::vector<MultiCoreWorker> parallel, bool stopped = false)
{
    MultiCoreCall call;
    call.key = std::string(key);
    call.threads = 2;
    if (oneRate > 0.0) {
        call.oneThread.workers = {workerAt(oneRate, {0})};
        call.oneThread.measured = true;
    }
    call.parallel.workers = std::move(parallel);
    call.parallel.measured = !call.parallel.workers.empty();
    call.parallel.stopped = stopped;
    call.measured = call.oneThread.measured && call.parallel.measured;
    call.stopped = stopped;
    return call;
}

// Every math test at 50 units a second: a rate of 100 scores 2,000.
Reference mathReference()
{
    Reference reference;
    reference.machine = "test machine";
    reference.callDurationSeconds = 60;
    for (const char* key : {"MATHADD", "MATHDELETE", "MATHDIVIDE", "MATHMULTIPLY", "MATHINTEGRAL", "MATHPI"})
        reference.callRates[key] = {50.0};
    return reference;
}

// Two cores of two threads each in one package.
CpuTopology twoCores()
{
    return CpuTopology({{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {3, 0, 1}});
}

// A math run in two workers: MATHADD alone at 100, together 90 + 110;
// MATHDELETE alone at 400, together 400 + 400 on the other core's threads;
// MATHDIVIDE stopped in its parallel run; the rest never ran.
PreciseReport mathRun()
{
    PreciseReport report(Selection::Math, 2, onceEach());
    report.setMultiCore({2, true, twoCores()});
    report.setReference(mathReference(), "/opt/velomark/Data/reference.json");
    const auto measured
        = [&report](std::string_view key, MultiCoreCall call) { report.callMeasured(*Catalogue::find(key), 0, call); };
    measured("MATHADD", callOf("MATHADD", 100, {workerAt(90, {0}), workerAt(110, {2})}));
    measured("MATHDELETE", callOf("MATHDELETE", 400, {workerAt(400, {1}), workerAt(400, {3, 1})}));
    measured("MATHDIVIDE", callOf("MATHDIVIDE", 25, {workerAt(10, {0}, true), workerAt(12, {1}, true)}, true));
    for (const char* key : {"MATHMULTIPLY", "MATHINTEGRAL", "MATHPI"})
        measured(key, callOf(key, 0, {}, true));
    report.setStopped(true);
    return report;
}

QJsonObject testIn(const QJsonObject& json, const QString& key)
{
    for (const QJsonValue& test : json["tests"].toArray())
        if (test["key"].toString() == key)
            return test.toObject();
    return {};
}

QJsonObject callIn(const QJsonObject& json, const QString& key)
{
    return testIn(json, key)["calls"].toArray()[0].toObject();
}

DocumentContext context()
{
    DocumentContext context;
    context.date = QDateTime(QDate(2026, 12, 12), QTime(21, 10, 11), Qt::UTC);
    context.machineId = "0123";
    return context;
}

} // namespace

class TestMultiCoreReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { StringTable::setLanguage(Language::English); }

    // The report's JSON: the single-thread figures are the one-thread run's,
    // the parallel run gives the workers' rates, their sum and the scaling;
    // the topology with the processors used, and the scores of both.
    void jsonHoldsBothRuns()
    {
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(mathRun().formatJson())).object();
        QCOMPARE(json["threads"].toInt(), 2);
        QCOMPARE(json["pinned"].toBool(), true);
        QCOMPARE(
            json["topology"].toObject(),
            (QJsonObject{{"packages", 1}, {"cores", 2}, {"threads", 4}, {"processors_used", QJsonArray{0, 1, 2, 3}}}));
        QCOMPARE(json["most_seconds_per_call"].toDouble(), 2 * (kSeconds + 0.25));
        QCOMPARE(json["most_repeats_per_call"].toInt(), 1);

        const QJsonObject add = callIn(json, "MATHADD");
        QCOMPARE(add["rate_per_s"].toDouble(), 100.0);
        QCOMPARE(add["result"].toInt(), 200); // the cell shows the sum
        const QJsonObject multi = add["multi_core"].toObject();
        QCOMPARE(multi["threads"].toInt(), 2);
        QCOMPARE(multi["one_thread_rate_per_s"].toDouble(), 100.0);
        QCOMPARE(multi["sum_rate_per_s"].toDouble(), 200.0);
        QCOMPARE(multi["scaling"].toDouble(), 2.0);
        QCOMPARE(multi["worker_rates_per_s"].toArray(), (QJsonArray{90.0, 110.0}));
        QCOMPARE(multi["processors"].toArray(), (QJsonArray{0, 2}));
        QCOMPARE(multi["stopped"].toBool(), false);
        QCOMPARE(callIn(json, "MATHDELETE")["multi_core"].toObject()["processors"].toArray(), (QJsonArray{1, 3}));
        // Stopped in its parallel run: the one-thread figure stands, the call is in neither score.
        const QJsonObject divide = callIn(json, "MATHDIVIDE");
        QCOMPARE(divide["rate_per_s"].toDouble(), 25.0);
        QCOMPARE(divide["stopped"].toBool(), true);
        for (const char* scores : {"tests", "multi_core"}) {
            const QJsonArray tests = scores == std::string("tests") ? json["scores"]["tests"].toArray()
                                                                    : json["scores"]["multi_core"]["tests"].toArray();
            QCOMPARE(tests.size(), 6);
            QCOMPARE(tests[2]["key"].toString(), QString("MATHDIVIDE"));
            QCOMPARE(tests[2]["left_out"].toString(), QString("no-rate"));
        }
        QCOMPARE(divide["multi_core"].toObject()["stopped"].toBool(), true);
        QVERIFY(callIn(json, "MATHPI")["multi_core"].isNull());
        QCOMPARE(callIn(json, "MATHPI")["measured"].toBool(), false);

        QCOMPARE(testIn(json, "MATHADD")["multi_core_score"].toDouble(), 4000.0);
        QVERIFY(testIn(json, "MATHDIVIDE")["multi_core_score"].isNull());
        const QJsonObject scores = json["scores"].toObject();
        // Single-thread: 2,000 and 8,000; multi-core: 4,000 and 16,000.
        QCOMPARE(scores["overall"].toDouble(), 4000.0);
        const QJsonObject multiScores = scores["multi_core"].toObject();
        QCOMPARE(multiScores["threads"].toInt(), 2);
        QCOMPARE(multiScores["overall"].toDouble(), 8000.0);
        QCOMPARE(multiScores["categories"][0]["score"].toDouble(), 8000.0);
        QCOMPARE(multiScores["scored_tests"].toInt(), 2);
    }

    // The open document carries the same members and passes the schema; the
    // history keeps its single-thread overall score.
    void documentPassesTheSchema()
    {
        const QJsonObject document = ResultDocument::fromPrecise(mathRun(), {}, context());
        const auto problem = ResultSchema::check(document);
        QVERIFY2(!problem, problem ? problem->text().c_str() : "");
        QCOMPARE(document["format_version"].toInt(), 2);
        QCOMPARE(document["threads"].toInt(), 2);
        QCOMPARE(document["pinned"].toBool(), true);
        QCOMPARE(document["topology"]["processors_used"].toArray(), (QJsonArray{0, 1, 2, 3}));
        QCOMPARE(document["scores"]["multi_core"].toObject(),
                 (QJsonObject{{"threads", 2},
                              {"overall", 8000.0},
                              {"categories", QJsonArray{QJsonObject{{"category", "math"}, {"score", 8000.0}}}}}));
        QCOMPARE(testIn(document, "MATHADD")["score"].toDouble(), 2000.0);
        QCOMPARE(testIn(document, "MATHADD")["multi_core_score"].toDouble(), 4000.0);
        QCOMPARE(callIn(document, "MATHADD")["multi_core"].toObject()["sum_rate_per_s"].toDouble(), 200.0);
        // Read back as any document is.
        const QJsonObject read = ResultDocument::parse(ResultDocument::text(document), "run.json");
        QCOMPARE(read, document);
        const std::optional<double> kept = ResultDocument::historyEntry(document).summary.overallScore;
        QVERIFY(kept && qFuzzyCompare(*kept, 4000.0));
    }

    // A single-thread run has none of the multi-core members.
    void singleThreadHasNoMultiCoreMembers()
    {
        PreciseReport report(Selection::Math, 2, RepeatPolicy(3, RepeatPolicy::Seconds(kSeconds + 0.25)));
        report.setReference(mathReference(), "ref.json");
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(report.formatJson())).object();
        for (const char* member : {"threads", "pinned", "topology"})
            QVERIFY2(!json.contains(member), member);
        QVERIFY(!json["scores"].toObject().contains("multi_core"));
        QVERIFY(!testIn(json, "MATHADD").contains("multi_core_score"));
        QVERIFY(!callIn(json, "MATHADD").contains("multi_core"));
        QVERIFY(report.formatTable().find("Sum/s") == std::string::npos);
        QVERIFY(report.formatCsv().find("scaling") == std::string::npos);
    }

    // The table shows the sum and the scaling beside the one-thread rate and
    // the multi-core scores after the single-thread ones; the CSV adds columns.
    void tableAndCsv()
    {
        const PreciseReport report = mathRun();
        const std::string table = report.formatTable();
        QVERIFY2(table.find("precise in 2 threads (pinned), 2 s per call, each alone, then in every thread at once")
                     != std::string::npos,
                 table.c_str());
        QVERIFY(table.find("Median/s       Sum/s  Scaling") != std::string::npos);
        QVERIFY2(table.find("    GetResultAdd                100.00      200.00    2.00x") != std::string::npos,
                 table.c_str());
        QVERIFY(table.find("\nSingle-thread scores against the reference (test machine), stopped calls left out:\n")
                != std::string::npos);
        QVERIFY2(table.find("\nMulti-core scores (2 threads, sums of the rates) against the reference (test machine), "
                            "stopped calls left out:\n"
                            "  Mathmatics                        8000   2 of 6 tests\n")
                     != std::string::npos,
                 table.substr(table.find("\nSingle")).c_str());

        const std::string csv = report.formatCsv();
        QVERIFY(csv.starts_with("key,name,call,procedure,measured,stopped,repeats,count,elapsed_s,cpu_s,rate_per_s,"
                                "cpu_rate_per_s,cpu_share,median,mean,sd,cv,ci95_low,ci95_high,min,max,outliers,"
                                "test_score,threads,one_thread_rate_per_s,sum_rate_per_s,scaling,worker_rates_per_s,"
                                "processors,multi_core_test_score\n"));
        QVERIFY2(csv.find("GetResultAdd,yes,no,1,200,2,2,100,100,1,100,100,,,,,100,100,0,1999.9999999999998,2,100,200,"
                          "2,90;110,0;2,")
                     != std::string::npos,
                 csv.c_str());
        QVERIFY(csv.find("\nMATHPI,") != std::string::npos);
        QVERIFY(csv.find(",,,,,,,\n") != std::string::npos); // MATHPI: no figures, no scores
    }

    // With more than one worker a call runs twice its duration: the run
    // driver's budget, the report's bound and its notice say so.
    void boundsCountBothRuns_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<double>("perCall");
        QTest::addColumn<QString>("notice");
        QTest::newRow("one worker") << 1 << 2.25
                                    << "velomark-cli: precise mode in 1 thread: 6 calls of 2 s, each measured once: at "
                                       "most 2.2 s per call, the run takes at most 00:00:14\n";
        QTest::newRow("two workers") << 2 << 4.5
                                     << "velomark-cli: precise mode in 2 threads: 6 calls of 2 s, each alone, then in "
                                        "2 threads at once, measured once: at most 4.5 s per call, the run takes at "
                                        "most 00:00:27\n";
    }
    void boundsCountBothRuns()
    {
        QFETCH(int, threads);
        QFETCH(double, perCall);
        QFETCH(QString, notice);
        PreciseReport report(Selection::Math, 2, onceEach());
        report.setMultiCore({threads, false, twoCores()});
        QCOMPARE(report.mostSecondsPerCall(), perCall);
        QCOMPARE(report.mostSeconds(), 6 * perCall);
        QCOMPARE(QString::fromStdString(report.boundNotice()), notice);
        const MultiCoreSuiteCalls calls(MultiCoreRunner(threads, false, {}, twoCores()));
        const DateTime duration = DateTime::timeSerial(0, 0, 2);
        QCOMPARE(calls.callBudgetSeconds(duration), std::optional(perCall));
        QCOMPARE(RunDriver::timeBudget(6, calls.callBudgetSeconds(duration)).formatHms(),
                 DateTime::fromSeconds(static_cast<std::int64_t>(std::ceil(6 * perCall))).formatHms());
    }

    // Ctrl-C in a real run of two workers: Stop reaches the workers, the
    // results so far are printed with their multi-core figures, exit 130.
    void ctrlCStopsAMultiCoreRun()
    {
        QProcess process;
        process.start(
            QStringLiteral(VELOMARK_BIN_DIR "/velomark-cli"),
            {"run", "--mode", "precise", "--category", "math", "--seconds", "1", "--threads", "2", "--format", "json"});
        QVERIFY(process.waitForStarted());
        process.setReadChannel(QProcess::StandardError);
        QByteArray err;
        while (!err.contains("the run takes at most") && process.waitForReadyRead(10000))
            err += process.readAllStandardError();
        QVERIFY2(err.contains("precise mode in 2 threads: 6 calls of 1 s, each alone, then in 2 threads at once"),
                 err.constData());
        QTest::qWait(2600); // the first call's two runs
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        QElapsedTimer stopping;
        stopping.start();
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(stopping.elapsed() < 5000, "the workers did not stop");
        QCOMPARE(process.exitCode(), 130);
        const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QCOMPARE(json["stopped"].toBool(), true);
        QCOMPARE(json["threads"].toInt(), 2);
        QVERIFY(json["topology"]["threads"].toInt() >= 1);
        const QJsonObject first = callIn(json, "MATHADD");
        QVERIFY2(first["multi_core"].isObject(), QJsonDocument(first).toJson().constData());
        QCOMPARE(first["multi_core"].toObject()["worker_rates_per_s"].toArray().size(), 2);
        QVERIFY(first["multi_core"].toObject()["sum_rate_per_s"].toDouble() > 0.0);
        QVERIFY(first["rate_per_s"].toDouble() > 0.0);
        QCOMPARE(callIn(json, "MATHPI")["measured"].toBool(), false);
    }
};

QTEST_GUILESS_MAIN(TestMultiCoreReport)
#include "tst_MultiCoreReport.moc"
