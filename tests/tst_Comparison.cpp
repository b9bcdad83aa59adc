// Results side by side: the verdict per test, the geometric means, the
// machine facts that differ, the four formats and where the results come from.

#include "exchange/ResultFile.h"
#include "exchange/ResultSchema.h"
#include "history/RunHistory.h"
#include "results/Comparison.h"
#include "results/ComparisonFormat.h"
#include "results/ResultDocument.h"
#include "results/ResultSource.h"
#include "support/SmallDocuments.h"
#include "vocabulary/StringTable.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace velomark;
using namespace velomark::testing;

namespace {

// Labels the results "1", "2", … in order. Each document is checked against the schema first; a
// mismatch only warns, so the test still runs but logs why.
Comparison compared(std::initializer_list<QJsonObject> documents)
{
    std::vector<ComparedResult> results;
    for (const QJsonObject& document : documents) {
        const auto problem = ResultSchema::check(document);
        if (problem)
            qWarning("hand-made document does not fit: %s", problem->text().c_str());
        // The label is taken before the push, so the first result gets "1".
        results.push_back({std::to_string(results.size() + 1), document});
    }
    return Comparison::of(results);
}

// Linear search by key. It returns nullptr when no row has that key; callers either check the
// result or dereference it directly.
const Comparison::Row* rowOf(const Comparison& comparison, const std::string& key)
{
    for (const Comparison::Row& row : comparison.rows)
        if (row.key == key)
            return &row;
    return nullptr;
}

// A converted result file with these result texts.
QJsonObject converted(std::vector<std::pair<std::string, std::string>> results)
{
    // A converted file with fixed date and machine id, so converted documents compare the same way
    // on every run.
    RecordedFile recorded;
    recorded.categoryWord = "ALL";
    // The CPU line becomes a machine fact of its own in machineDifferences.
    recorded.description = {{"WINDOWS", "Linux"}, {"CPU", "Old CPU"}, {"RAM", "512"}, {"NAME", "Ann"}};
    recorded.results = std::move(results);
    DocumentContext context;
    context.date = QDateTime::fromString("2005-01-02T03:04:05Z", Qt::ISODate);
    context.machineId = "feed";
    return ResultDocument::fromRecorded(recorded, "old.ptr", context);
}

// On failure, QVERIFY returns from this helper only, not from the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestComparison : public QObject {
    Q_OBJECT
private slots:
    // Verdict and reason texts are compared in English, so the language is set once before all
    // tests.
    void initTestCase() { StringTable::setLanguage(Language::English); }

    // One test (Basic Add) in the baseline and in a second result: the
    // second one's verdict.
    void verdicts_data()
    {
        QTest::addColumn<QJsonObject>("baseline"); // the baseline document
        QTest::addColumn<QJsonObject>("other");
        QTest::addColumn<QString>("verdict");
        // Baseline rate 100 with an interval of 98 to 102.
        const QJsonObject base = document("precise", {test("MATHADD", {rateCall(100, 98, 102)})});
        const auto precise = [](QJsonObject call, const QJsonObject& changes = {}) {
            return document("precise", {test("MATHADD", {call})}, changes);
        };
        // The expected uncertainties match half the spread between the extreme ratios. Here
        // 108/102 ≈ 1.0588 and 112/98 ≈ 1.1429, and half the gap is ≈ 4.2%; for the slower row,
        // 89/102 and 91/98 give ≈ 2.8%.
        QTest::newRow("faster") << base << precise(rateCall(110, 108, 112)) << "faster by 10.0% (±4.2%)";
        QTest::newRow("slower") << base << precise(rateCall(90, 89, 91)) << "slower by 10.0% (±2.8%)";
        // Interval 101 to 107 overlaps 98 to 102.
        QTest::newRow("intervals overlap") << base << precise(rateCall(103, 101, 107)) << "within noise";
        // Intervals meeting at 102 also count as within noise, so the boundary is inclusive.
        QTest::newRow("intervals touch") << base << precise(rateCall(104, 102, 106)) << "within noise";
        // Classic counts carry no interval, so verdicts have no ± part.
        const QJsonObject classic = document("classic", {test("MATHADD", {countCall(1000)})});
        QTest::newRow("counts, faster") << classic << document("classic", {test("MATHADD", {countCall(1250)})})
                                        << "faster by 25.0%";
        QTest::newRow("counts, equal") << classic << classic << "within noise";
        // The reason names this result's mode first and the baseline's second.
        QTest::newRow("mode") << base << classic << "not comparable: classic count against precise rate";
        QTest::newRow("mode, the other way") << classic << base << "not comparable: precise rate against classic count";
        // The changes are merged into the document; the text shows the baseline's revision as 1.
        QTest::newRow("test revision") << base << precise(rateCall(100, 98, 102), {{"test_revision", "2"}})
                                       << "not comparable: test revision 2 against 1";
        QTest::newRow("call duration") << base << precise(rateCall(100, 98, 102), {{"seconds_per_call", 60}})
                                       << "not comparable: 60 s calls against 1 s";
        // A higher rate does not help: a different thread count is not comparable.
        QTest::newRow("threads") << base << precise(rateCall(400, 398, 402), {{"threads", 2}})
                                 << "not comparable: 2 threads against 1";
        // Stating one thread explicitly matches the baseline, so the test compares normally.
        QTest::newRow("one thread said") << base << precise(rateCall(100, 98, 102), {{"threads", 1}}) << "within noise";
        QTest::newRow("battery") << base
                                 << precise(rateCall(90, 89, 91), {{"conditions", QJsonArray{condition("battery")}}})
                                 << "not comparable: ran on battery";
        // Competing load in the baseline blocks the comparison without naming a test.
        QTest::newRow("competing load in the baseline")
            << document("precise", {test("MATHADD", {rateCall(100, 98, 102)})},
                        {{"conditions", QJsonArray{condition("competing-load")}}})
            << precise(rateCall(90, 89, 91)) << "not comparable: the baseline ran under competing load";
        // In the other result, competing load counts only when the condition names this test; the
        // next row names MATHPI and MATHADD still compares.
        QTest::newRow("competing load during this test")
            << base
            << precise(rateCall(90, 89, 91), {{"conditions", QJsonArray{condition("competing-load", "MATHADD")}}})
            << "not comparable: ran under competing load";
        QTest::newRow("competing load during another test")
            << base
            << precise(rateCall(90, 89, 91), {{"conditions", QJsonArray{condition("competing-load", "MATHPI")}}})
            << "slower by 10.0% (±2.8%)";
        // Conditions other than battery and competing load leave the verdict unchanged.
        QTest::newRow("other conditions do not matter")
            << base << precise(rateCall(90, 89, 91), {{"conditions", QJsonArray{condition("governor")}}})
            << "slower by 10.0% (±2.8%)";
        // A stopped call turns the cell into a missing one.
        QJsonObject stopped = rateCall(90, 89, 91);
        stopped.insert("stopped", true);
        QTest::newRow("stopped") << base << precise(stopped) << "missing: stopped";
        QTest::newRow("not in the result")
            << base << document("precise", {test("MATHPI", {rateCall(5)})}) << "missing: not in this result";
        QTest::newRow("not in the baseline")
            << document("precise", {test("MATHPI", {rateCall(5)})}) << base << "missing: not in the baseline";
        // Without an interval the difference is given alone: 120 against 100 is +20.0%.
        QTest::newRow("no interval") << base << precise(rateCall(120)) << "faster by 20.0%";
    }
    void verdicts()
    {
        QFETCH(QJsonObject, baseline);
        QFETCH(QJsonObject, other);
        QFETCH(QString, verdict);
        const Comparison comparison = compared({baseline, other});
        const Comparison::Row* row = rowOf(comparison, "MATHADD");
        QVERIFY(row);
        QCOMPARE(row->cells.size(), 2u);
        QCOMPARE(QString::fromStdString(row->cells[1].verdictText()), verdict);
        // When the baseline lacks the test, its cell has no value, so the Baseline verdict is
        // checked only when a value exists.
        if (row->cells[0].value)
            QCOMPARE(row->cells[0].verdict, Comparison::Verdict::Baseline);
    }

    // Per category and overall, the geometric mean of the ratios of the
    // tests that compare; a result whose tests all fail for one reason says it once.
    void geometricMeans()
    {
        // Worked numbers. Crypt in the baseline is √(100 × 400) = 200, and in faster √(400 × 400)
        // = 400, ratio 2. Math ratios are 2 and 0.5, mean √1 = 1. Overall is ∛(2 × 0.5 × 2) = ∛2.
        const QJsonObject baseline = document("classic",
                                              {test("MATHADD", {countCall(100)}), test("MATHPI", {countCall(100)}),
                                               test("CRYPTRC4", {countCall(100), countCall(400)})});
        const QJsonObject faster = document("classic",
                                            {test("MATHADD", {countCall(200)}), test("MATHPI", {countCall(50)}),
                                             test("CRYPTRC4", {countCall(400), countCall(400)})});
        // Four threads against one: none of this result's tests compare.
        QJsonObject threads = faster;
        threads.insert("threads", 4);
        // Only MATHADD, at 300 against 100, ratio 3.
        const QJsonObject partial = document("classic", {test("MATHADD", {countCall(300)})});
        const Comparison comparison = compared({baseline, faster, threads, partial});

        // Rows in catalogue order, whatever the documents' order.
        QCOMPARE(comparison.rows.size(), 3u);
        QCOMPARE(comparison.rows[0].key, std::string("CRYPTRC4"));
        QCOMPARE(comparison.rows[0].category, std::string("crypt"));
        QCOMPARE(*comparison.rows[0].cells[0].value, 200.0); // the calls' geometric mean
        QCOMPARE(comparison.rows[1].key, std::string("MATHADD"));

        QCOMPARE(comparison.categories.size(), 2u);
        const Comparison::Mean& crypt = comparison.categories[0];
        const Comparison::Mean& math = comparison.categories[1];
        QCOMPARE(crypt.category, std::string("crypt"));
        QCOMPARE(*crypt.ratios[0], 1.0);
        QCOMPARE(*crypt.ratios[1], 2.0);
        QCOMPARE(math.category, std::string("math"));
        QVERIFY(std::fabs(*math.ratios[1] - 1.0) < 1e-12); // 2 and 0.5
        QCOMPARE(math.testsCompared[1], 2);
        QVERIFY(!math.ratios[2]); // nothing compares
        QCOMPARE(math.testsCompared[2], 0);
        QCOMPARE(*math.ratios[3], 3.0); // its one test
        QCOMPARE(math.testsCompared[3], 1);
        // The partial result has no crypt test, so crypt has no ratio for it.
        QVERIFY(!crypt.ratios[3]);
        QCOMPARE(comparison.overall.category, std::string("overall"));
        QVERIFY(std::fabs(*comparison.overall.ratios[1] - std::cbrt(2.0)) < 1e-12);
        QCOMPARE(comparison.overall.testsCompared[1], 3);

        // A column gets a reason only when all its tests fail for the same one; tests missing from
        // a result do not count.
        QCOMPARE(comparison.columns[1].reason, std::string());
        QCOMPARE(comparison.columns[2].reason, std::string("4 threads against 1"));
        QCOMPARE(comparison.columns[2].threads, 4);
        QCOMPARE(comparison.columns[3].reason, std::string()); // missing tests are no reason
    }

    // The machine facts whose values differ, with each result's value; a
    // converted file's description lines count as facts of their own.
    void machineDifferences()
    {
        // a and b differ only in processor_model and in topology.processors_used. Equal facts such
        // as kernel and threads are not listed.
        QJsonObject a = document("classic", {test("MATHADD", {countCall(100)})});
        a.insert("machine", QJsonObject{{"processor_model", "A"}, {"kernel", "Linux 6.1"}, {"threads", 8}});
        a.insert("topology",
                 QJsonObject{{"packages", 1}, {"cores", 4}, {"threads", 8}, {"processors_used", QJsonArray{0, 1}}});
        QJsonObject b = a;
        b.insert("machine", QJsonObject{{"processor_model", "B"}, {"kernel", "Linux 6.1"}, {"threads", 8}});
        b.insert("topology",
                 QJsonObject{{"packages", 1}, {"cores", 4}, {"threads", 8}, {"processors_used", QJsonArray{2, 3}}});
        Comparison comparison = compared({a, b});
        QCOMPARE(comparison.machineDifferences.size(), 2u);
        QCOMPARE(comparison.machineDifferences[0].fact, std::string("processor_model"));
        QCOMPARE(comparison.machineDifferences[0].values, (std::vector<std::string>{"A", "B"}));
        QCOMPARE(comparison.machineDifferences[1].fact, std::string("topology.processors_used"));
        // Topology facts are prefixed with "topology." and array values are joined with commas.
        QCOMPARE(comparison.machineDifferences[1].values, (std::vector<std::string>{"0,1", "2,3"}));

        QVERIFY(compared({a, a}).machineDifferences.empty());

        // The converted file's CPU description line is a fact of its own. The hand-made document
        // has no such line, so its value is empty.
        comparison = compared({a, converted({{"MATHADD", "100"}})});
        bool cpu = false;
        for (const Comparison::Difference& difference : comparison.machineDifferences)
            if (difference.fact == "CPU") {
                cpu = true;
                QCOMPARE(difference.values, (std::vector<std::string>{"", "Old CPU"}));
            }
        QVERIFY(cpu);
    }

    // A converted result file has only its result texts: one count, or two
    // whose geometric mean is the figure; a text without counts has none.
    void convertedResultFile()
    {
        // "12 / 48" holds two counts, whose geometric mean is √(12 × 48) = √576 = 24. "n/a" holds
        // none and gives "missing: no count".
        const QJsonObject old = converted({{"MATHADD", "1234"}, {"CRYPTRC4", "12 / 48"}, {"MATHPI", "n/a"}});
        // Sixty-second classic calls compare with the converted file. MATHADD is 1234 on both
        // sides, and crypt is 24 against the mean of 12 and 48, which is also 24, so both are
        // within noise.
        QJsonObject minute = document(
            "classic", {test("MATHADD", {countCall(1234)}), test("CRYPTRC4", {countCall(12), countCall(48)})},
            {{"seconds_per_call", 60}});
        const Comparison comparison = compared({minute, old});
        QCOMPARE(*rowOf(comparison, "CRYPTRC4")->cells[1].value, 24.0);
        QCOMPARE(rowOf(comparison, "CRYPTRC4")->cells[1].verdict, Comparison::Verdict::WithinNoise);
        QCOMPARE(rowOf(comparison, "MATHADD")->cells[1].verdict, Comparison::Verdict::WithinNoise);
        QCOMPARE(rowOf(comparison, "MATHPI")->cells[1].verdictText(), std::string("missing: no count"));
        // The row's name comes from the catalogue even though the only value for this test is
        // "n/a".
        QCOMPARE(rowOf(comparison, "MATHPI")->name, std::string("Calculate Pi"));

        // Against precise rates of short calls nothing compares, for one reason.
        const Comparison precise = compared({document("precise", {test("MATHADD", {rateCall(100, 98, 102)})}), old});
        // The reason is given once for the whole column, and that column's mode is classic.
        QCOMPARE(precise.columns[1].reason, std::string("classic count against precise rate"));
        QCOMPARE(precise.columns[1].mode, std::string("classic"));
    }

    // Multi-core calls: the sum of the workers' rates and the scaling
    // factor, geometric means over the test's calls.
    void multiCoreCells()
    {
        // A rate call with a ±1 interval and a four-thread multi_core object whose worker rates
        // are each a quarter of sum.
        const auto multiCall = [](double rate, double sum, double scaling) {
            QJsonObject call = rateCall(rate, rate - 1, rate + 1);
            call.insert("multi_core",
                        QJsonObject{{"threads", 4},
                                    {"one_thread_rate_per_s", rate},
                                    {"sum_rate_per_s", sum},
                                    {"scaling", scaling},
                                    {"worker_rates_per_s", QJsonArray{sum / 4, sum / 4, sum / 4, sum / 4}},
                                    {"processors", QJsonArray{0, 1, 2, 3}},
                                    {"stopped", false}});
            return call;
        };
        // Sums 200 and 800 give √160000 = 400; scalings 2 and 8 give √16 = 4.
        const QJsonObject multi = document(
            "precise", {test("CRYPTRC4", {multiCall(100, 200, 2.0), multiCall(100, 800, 8.0)})}, {{"threads", 4}});
        const QJsonObject single = document("precise", {test("CRYPTRC4", {rateCall(100, 99, 101), rateCall(100)})});
        const Comparison comparison = compared({multi, multi, single});
        const Comparison::Row& row = *rowOf(comparison, "CRYPTRC4");
        QCOMPARE(*row.cells[0].multiCoreRate, 400.0);
        QCOMPARE(*row.cells[0].scaling, 4.0);
        // The same multi-core document twice gives equal figures.
        QCOMPARE(row.cells[1].verdict, Comparison::Verdict::WithinNoise);
        // The single-thread result has no multi-core figures. One of its calls lacks an interval,
        // so the cell has no low bound, and one thread against the baseline's four is not
        // comparable.
        QVERIFY(!row.cells[2].multiCoreRate && !row.cells[2].scaling);
        QVERIFY(!row.cells[2].low); // one call without an interval: the test has none
        QCOMPARE(row.cells[2].verdictText(), std::string("not comparable: 1 thread against 4"));
    }

    void nothingToCompare()
    {
        // An empty list throws. A single result is its own baseline, with an overall ratio of 1.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, Comparison::of({}));
        const Comparison alone = compared({document("classic", {test("MATHADD", {countCall(5)})})});
        QCOMPARE(alone.rows.size(), 1u);
        QCOMPARE(*alone.overall.ratios[0], 1.0);
    }

    // The four formats show the same comparison: a line or an entry per test
    // and result, the means, the machine differences.
    void formats()
    {
        // The other result is faster on MATHADD, and its processor model contains a pipe to
        // exercise Markdown escaping.
        QJsonObject other
            = document("precise", {test("MATHADD", {rateCall(110, 108, 112)}), test("MATHPI", {rateCall(50, 49, 51)})});
        other.insert("machine", QJsonObject{{"processor_model", "Other | CPU"}, {"threads", 4}});
        // One label holds a comma to exercise CSV quoting; old.ptr's classic counts cannot compare
        // with precise rates.
        std::vector<ComparedResult> results{
            {"base.json",
             document("precise", {test("MATHADD", {rateCall(100, 98, 102)}), test("MATHPI", {rateCall(50, 49, 51)})})},
            {"new, json", other},
            {"old.ptr", converted({{"MATHADD", "1000"}})}};
        const Comparison comparison = Comparison::of(results);

        const QStringList table = QString::fromStdString(ComparisonFormat::table(comparison)).split('\n');
        QVERIFY(table.contains("Results:"));
        const QStringList add = table.filter("MATHADD");
        QCOMPARE(add.size(), 1);
        QVERIFY2(add[0].contains("faster by 10.0% (±4.2%)") && add[0].contains("+10.0%"), qPrintable(add[0]));
        // The MATHADD line marks old.ptr as not comparable without its reason; the full reason
        // appears once, on the [3] old.ptr line.
        QVERIFY2(add[0].contains("not comparable") && !add[0].contains("precise rate"), qPrintable(add[0]));
        QVERIFY(table.filter("[3] old.ptr").filter("not comparable: classic count against precise rate").size() == 1);
        // Overall is 1.000 for the baseline and √(1.1 × 1.0) ≈ 1.049 for the second result over 2
        // tests; the converted file shows "-".
        QVERIFY(table.filter(QRegularExpression("^overall +1\\.000 \\(2 tests\\) +1\\.049 \\(2 tests\\) +-$")).size()
                == 1);
        // The converted file has no processor_model, so its value is "-".
        QVERIFY(table.filter(QRegularExpression("^processor_model +Test CPU +Other \\| CPU +-")).size() == 1);
        // The tests' columns start at the same place on every line.
        const int at = table.filter("category")[0].indexOf("[2] new, json");
        QCOMPARE(table.filter("MATHPI")[0].indexOf("50.00 +0.0%  within noise"), at);

        // JSON output: three results, one entry per test row with one cell per result, and the
        // baseline's difference written as null.
        const QJsonObject json = ComparisonFormat::json(comparison);
        QCOMPARE(json.value("results").toArray().size(), 3);
        QCOMPARE(json.value("tests").toArray().size(), 2);
        const QJsonArray cells = json.value("tests").toArray()[0].toObject().value("cells").toArray();
        QCOMPARE(cells.size(), 3);
        QCOMPARE(cells[0].toObject().value("verdict").toString(), QString("baseline"));
        QCOMPARE(cells[1].toObject().value("verdict").toString(), QString("faster"));
        QCOMPARE(cells[1].toObject().value("uncertainty_percent").toDouble(),
                 *comparison.rows[0].cells[1].uncertaintyPercent);
        QCOMPARE(cells[2].toObject().value("reason").toString(), QString("classic count against precise rate"));
        QVERIFY(cells[0].toObject().value("difference_percent").isNull());
        QCOMPARE(json.value("overall").toObject().value("ratios").toArray().size(), 3);
        QCOMPARE(json.value("machine_differences").toArray()[0].toObject().value("fact").toString(),
                 QString("processor_model"));

        const QStringList csv
            = QString::fromStdString(ComparisonFormat::csv(comparison)).split('\n', Qt::SkipEmptyParts);
        // Every line must have as many commas as the first once quoted fields are removed, so a
        // quoted comma in a label does not shift the columns.
        const qsizetype fields = csv[0].count(',');
        // One line per test and result: 2 × 3; likewise math and overall means give 2 × 3.
        QCOMPARE(csv.filter(QRegularExpression("^test,")).size(), 2 * 3);
        QCOMPARE(csv.filter(QRegularExpression("^mean,")).size(), 2 * 3); // math and overall
        QCOMPARE(csv.filter(QRegularExpression("^machine,")).size(),
                 static_cast<qsizetype>(comparison.machineDifferences.size() * 3));
        for (const QString& line : csv)
            QCOMPARE(QString(line).remove(QRegularExpression("\"[^\"]*\"")).count(','), fields);
        // The uncertainty is written to ten significant digits, 4.201680672, the same figure the
        // table rounds to ±4.2%.
        const QString expected = "test,math,MATHADD,MATHADD,2,\"new, json\",110,108,112,10,4.201680672,faster,,,,";
        QVERIFY2(csv.contains(expected), qPrintable(csv.filter("MATHADD").join('\n')));

        const QStringList markdown
            = QString::fromStdString(ComparisonFormat::markdown(comparison)).split('\n', Qt::SkipEmptyParts);
        QVERIFY(markdown.contains("## Tests"));
        // Results are headed by number and label, and their columns are right-aligned.
        QVERIFY(markdown.contains("| category | test | [1] base.json | [2] new, json | [3] old.ptr |"));
        QVERIFY(markdown.contains("| --- | --- | ---: | ---: | ---: |"));
        // A pipe inside a value is escaped as "\|" so it does not split the Markdown row.
        QVERIFY(!markdown.filter("Other \\| CPU").isEmpty());
        // Matches the header and the two math test lines. After removing escaped pipes, each has
        // six bars, meaning five columns.
        const QStringList testLines = markdown.filter(QRegularExpression("^\\| (math \\| MATH\\w+|category) "));
        QCOMPARE(testLines.size(), 3);
        for (const QString& line : testLines)
            QCOMPARE(QString(line).remove("\\|").count('|'), 6);
    }

    // Where the results come from, and what each item that cannot be read says.
    void sources()
    {
        QTemporaryDir dir;
        const std::string history = dir.filePath("history.sqlite").toStdString();
        const QJsonObject good = document("classic", {test("MATHADD", {countCall(5)})});
        ResultDocument::write(dir.filePath("good.json").toStdString(), good);
        // A JSON result written and loaded back is unchanged.
        QCOMPARE(ResultSource::load(dir.filePath("good.json").toStdString(), history).document, good);

        // A result file is known by its contents, whatever its name.
        ResultFile::Write(dir.filePath("old.dat").toStdString(),
                          ResultFile::BuildText(std::nullopt, "", "", Selection::Math, {{"MATHADD", "77"}}));
        const ComparedResult old = ResultSource::load(dir.filePath("old.dat").toStdString(), history);
        QCOMPARE(old.label, dir.filePath("old.dat").toStdString());
        QCOMPARE(old.document.value("converted_from").toString(), dir.filePath("old.dat"));
        QCOMPARE(old.document.value("tests").toArray()[0].toObject().value("result").toString(), QString("77"));

        {
            RunHistory runs = RunHistory::open(history);
            runs.add(ResultDocument::historyEntry(good));
            runs.add(ResultDocument::historyEntry(good));
        }
        // "@last" resolves to the newest of the two runs, labelled "@2".
        QCOMPARE(ResultSource::load("@last", history).label, std::string("@2"));
        QCOMPARE(ResultSource::load("@1", history).document, good);
    }

    void sourceErrors_data()
    {
        QTest::addColumn<QString>("item"); // DIR stands for the test's folder
        QTest::addColumn<QByteArray>("content"); // written at the item's path when not empty
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("says"); // after the item's name
        QTest::newRow("missing file") << "DIR/none.json" << QByteArray() << 53 << ": no such file";
        QTest::newRow("not JSON") << "DIR/x.json" << QByteArray("hello") << 321 << ": not JSON (";
        QTest::newRow("schema") << "DIR/x.json" << QJsonDocument(document("fast", {})).toJson() << 321
                                << ": /mode: expected one of classic, precise";
        QTest::newRow("not a result file")
            << "DIR/x.ptr" << QByteArray("hello") << 321 << ": not a result file (wrong file format)";
        QTest::newRow("no such run") << "@3" << QByteArray() << 53 << ": no such run in the history";
        // "@x" is not a run reference; only the item and the colon are checked.
        QTest::newRow("no run reference") << "@x" << QByteArray() << 53 << ": ";
        // 4096 bytes of 'x' at the history path stand in place of a database.
        QTest::newRow("damaged history") << "@1" << QByteArray(4096, 'x') << 321 << ": ";
    }
    void sourceErrors()
    {
        QFETCH(QString, item);
        QFETCH(QByteArray, content);
        QFETCH(int, number);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString history = dir.filePath("history.sqlite");
        item.replace("DIR", dir.path());
        // For '@' items the content goes to the history file, otherwise to the item's own path.
        if (!content.isEmpty())
            writeFile(item.startsWith('@') ? history : item, content);
        try {
            ResultSource::load(item.toStdString(), history.toStdString());
            // Reached only when load returns instead of throwing.
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), number);
            // The description must begin with the item as given, followed by the expected text.
            QVERIFY2(QString::fromStdString(e.description()).startsWith(item + says), e.description().c_str());
        }
    }
};

QTEST_GUILESS_MAIN(TestComparison)
#include "tst_Comparison.moc"
