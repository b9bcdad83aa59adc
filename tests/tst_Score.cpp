/*
 * Checks the scoring of a run against a reference and the loading of reference files.
 * Score::compute takes a Reference (machine, mode, call duration and the rates per test and call)
 * and the run's TestRates. It returns a ScoreReport with a score or a left-out reason per test,
 * and geometric means per category and overall. ReferenceFile::load and parse read the JSON form
 * of a reference. They refuse a bad file with a RuntimeError whose description starts with
 * "<path>: " and the problem. The helpers build a reference in memory, or a valid file in which
 * exactly one field or test is then changed.
 */
#include "exchange/ReferenceFile.h"
#include "stats/Score.h"
#include "support/ExpectError.h"
#include "vocabulary/Catalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace velomark;

Q_DECLARE_METATYPE(velomark::LeftOut)

namespace {

// Fixes the machine and a 60-second call duration and leaves mode at its default. The tests that
// compute scores show that compute accepts this default; refused() changes it.
Reference referenceOf(std::map<std::string, std::vector<double>, std::less<>> rates)
{
    Reference reference;
    reference.machine = "test machine";
    reference.callDurationSeconds = 60;
    reference.callRates = std::move(rates);
    return reference;
}

// The tolerance is relative to the expected value, and absolute below 1. For 1000 a difference up
// to 1e-6 passes. QFAIL returns only from this helper, so the calling test goes on after a
// mismatch.
void compareClose(double actual, double expected)
{
    if (std::fabs(actual - expected) > 1e-9 * std::max(1.0, std::fabs(expected)))
        QFAIL(qPrintable(QString("%1 instead of %2").arg(actual, 0, 'g', 15).arg(expected, 0, 'g', 15)));
}

// A valid reference file: every test of the catalogue, every rate 1.0.
QJsonObject validFile()
{
    // Each test row gets one call per procedure, in catalogue order and with the names the loader
    // checks call by call. The file is provisional, in precise mode.
    QJsonObject tests;
    for (const auto& row : Catalogue::rows()) {
        if (row.kind != RowKind::Test)
            continue;
        QJsonArray calls;
        // row.calls entries are read from row.procedures; the index is cast because procedures are
        // indexed by std::size_t.
        for (int i = 0; i < row.calls; ++i)
            calls.append(QJsonObject{{"procedure", QString::fromLatin1(row.procedures[static_cast<std::size_t>(i)])},
                                     {"rate", 1.0}});
        tests.insert(QString::fromLatin1(row.key), calls);
    }
    return QJsonObject{{"format", 1},       {"provisional", true},       {"machine", "test machine"},
                       {"mode", "precise"}, {"callDurationSeconds", 60}, {"tests", tests}};
}

QByteArray bytesOf(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

// An undefined value removes the field, so one helper builds files with a missing field as well as
// files with a wrong one.
QByteArray withField(const QString& name, const QJsonValue& value)
{
    QJsonObject object = validFile();
    if (value.isUndefined())
        object.remove(name);
    else
        object.insert(name, value);
    return bytesOf(object);
}

// Adds or replaces the calls of one test and leaves the rest valid, so the only fault in the file
// is that test.
QByteArray withTest(const QString& key, const QJsonValue& calls)
{
    QJsonObject object = validFile();
    QJsonObject tests = object.value("tests").toObject();
    tests.insert(key, calls);
    object.insert("tests", tests);
    return bytesOf(object);
}

// An undefined rate leaves the "rate" key out entirely, which is different from a null rate.
QJsonObject call(const char* procedure, const QJsonValue& rate)
{
    QJsonObject entry{{"procedure", procedure}};
    if (!rate.isUndefined())
        entry.insert("rate", rate);
    return entry;
}

} // namespace

// (Not TestScore: that is the library's per-test result.)
class TestScoreAndReference : public QObject {
    Q_OBJECT
private slots:
    // One call: rate / reference rate x 1,000. Two calls: the geometric mean
    // of the calls' scores, here sqrt(2,000 x 250) = 707.10678.
    void testScores()
    {
        // MATHADD scores 3 / 2 x 1000 = 1500. The two CRYPTRC4 calls score 20 / 10 x 1000 = 2000
        // and 1 / 4 x 1000 = 250. report.tests keeps the run's order.
        const Reference reference = referenceOf({{"MATHADD", {2.0}}, {"CRYPTRC4", {10.0, 4.0}}});
        const std::vector<TestRates> run{{"MATHADD", "MATH", {3.0}}, {"CRYPTRC4", "CRYPT", {20.0, 1.0}}};
        const ScoreReport report = Score::compute(reference, run);
        QCOMPARE(report.tests.size(), std::size_t(2));
        compareClose(*report.tests[0].score, 1500.0);
        compareClose(*report.tests[1].score, std::sqrt(2000.0 * 250.0));
        QCOMPARE(report.tests[1].leftOut, LeftOut::None);
    }

    // A category scores the geometric mean of its tests; the whole run the
    // geometric mean of all tests, not of the categories: math 2,000 and 500
    // give 1,000, crypt 4,000 gives 4,000; overall cbrt(2,000 x 500 x 4,000) =
    // 1,587.4011 (the categories' mean would have been 2,000).
    void categoriesAndOverall()
    {
        const Reference reference = referenceOf({{"MATHADD", {1.0}}, {"MATHPI", {1.0}}, {"CRYPTXOR", {1.0, 1.0}}});
        // MATHPI comes after CRYPTXOR in the run, yet MATH is still one category of two tests:
        // tests are grouped by category key, not by being next to each other.
        const std::vector<TestRates> run{
            {"MATHADD", "MATH", {2.0}}, {"CRYPTXOR", "CRYPT", {4.0, 4.0}}, {"MATHPI", "MATH", {0.5}}};
        const ScoreReport report = Score::compute(reference, run);
        QCOMPARE(report.categories.size(), std::size_t(2));
        QCOMPARE(report.categories[0].category, std::string("MATH")); // order of the first test
        compareClose(*report.categories[0].score, 1000.0);
        QCOMPARE(report.categories[0].scoredTests, 2);
        compareClose(*report.categories[1].score, 4000.0);
        compareClose(*report.overall, std::cbrt(2000.0 * 500.0 * 4000.0));
        QCOMPARE(report.scoredTests, 3);
        QCOMPARE(report.leftOutTests, 0);
    }

    // A test that cannot be scored is reported with its reason and left out
    // of its category's and the overall mean: both stay at the other test's 2,000.
    void leftOut_data()
    {
        QTest::addColumn<QList<double>>("referenceRates"); // empty: no entry at all
        QTest::addColumn<bool>("inReference");
        QTest::addColumn<QList<double>>("rates"); // NaN: absent
        // Each row changes only the CRYPTRC4 entry. That entry is put into category MATH beside
        // MATHADD at rate 2.0 (score 2000), so the category mean can be checked.
        QTest::addColumn<LeftOut>("reason");
        const double inf = std::numeric_limits<double>::infinity();
        const double noRate = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("no reference") << QList<double>{} << false << QList<double>{5} << LeftOut::NoReference;
        // An empty list of reference rates counts the same as no entry.
        QTest::newRow("empty reference") << QList<double>{} << true << QList<double>{5} << LeftOut::NoReference;
        // One zero reference rate among two calls is enough to leave the whole test out.
        QTest::newRow("reference rate zero")
            << QList<double>{1, 0} << true << QList<double>{5, 5} << LeftOut::ReferenceRateInvalid;
        QTest::newRow("reference rate negative")
            << QList<double>{-2} << true << QList<double>{5} << LeftOut::ReferenceRateInvalid;
        QTest::newRow("rate absent") << QList<double>{1, 1} << true << QList<double>{5, noRate} << LeftOut::NoRate;
        // A run with fewer calls than the reference counts as a missing rate. A run with more
        // calls is a count mismatch.
        QTest::newRow("second call missing") << QList<double>{1, 1} << true << QList<double>{5} << LeftOut::NoRate;
        QTest::newRow("no calls") << QList<double>{1} << true << QList<double>{} << LeftOut::NoRate;
        QTest::newRow("more calls than the reference")
            << QList<double>{1} << true << QList<double>{5, 5} << LeftOut::CallCountMismatch;
        QTest::newRow("rate zero") << QList<double>{1} << true << QList<double>{0} << LeftOut::RateInvalid;
        QTest::newRow("rate negative") << QList<double>{1, 1} << true << QList<double>{5, -5} << LeftOut::RateInvalid;
        QTest::newRow("rate infinite") << QList<double>{1} << true << QList<double>{inf} << LeftOut::RateInvalid;
        // 1e300 / 1e-300 x 1000 overflows to infinity, and it is reported like an invalid rate.
        QTest::newRow("score overflows") << QList<double>{1e-300} << true << QList<double>{1e300}
                                         << LeftOut::RateInvalid;
    }
    void leftOut()
    {
        QFETCH(QList<double>, referenceRates);
        QFETCH(bool, inReference);
        QFETCH(QList<double>, rates);
        QFETCH(LeftOut, reason);
        Reference reference = referenceOf({{"MATHADD", {1.0}}});
        // Without inReference, CRYPTRC4 stays absent from callRates altogether.
        if (inReference)
            reference.callRates["CRYPTRC4"] = {referenceRates.begin(), referenceRates.end()};
        TestRates odd{"CRYPTRC4", "MATH", {}};
        for (double rate : rates)
            odd.callRates.push_back(std::isnan(rate) ? std::nullopt : std::optional(rate));
        const std::vector<TestRates> run{{"MATHADD", "MATH", {2.0}}, odd};
        const ScoreReport report = Score::compute(reference, run);
        QCOMPARE(report.tests[1].leftOut, reason);
        // A test that is left out has an empty optional for its score, not zero or NaN.
        QVERIFY(!report.tests[1].score);
        QCOMPARE(report.categories.size(), std::size_t(1));
        QCOMPARE(report.categories[0].scoredTests, 1);
        QCOMPARE(report.categories[0].leftOutTests, 1);
        compareClose(*report.categories[0].score, 2000.0);
        compareClose(*report.overall, 2000.0);
        QCOMPARE(report.leftOutTests, 1);
    }

    // A category with nothing scored, and a run with nothing scored, have no
    // score at all (never NaN).
    void nothingToScore()
    {
        const Reference reference = referenceOf({{"MATHADD", {1.0}}});
        // VBBYTE has no reference entry, so it is left out; its category VBSPECIFIC is still
        // listed, with no score.
        const std::vector<TestRates> run{{"MATHADD", "MATH", {2.0}}, {"VBBYTE", "VBSPECIFIC", {3.0}}};
        const ScoreReport report = Score::compute(reference, run);
        QVERIFY(!report.categories[1].score);
        QCOMPARE(report.categories[1].leftOutTests, 1);
        compareClose(*report.overall, 2000.0);

        const std::vector<TestRates> unscored{{"VBBYTE", "VBSPECIFIC", {3.0}}};
        const ScoreReport none = Score::compute(reference, unscored);
        QVERIFY(!none.overall);
        QVERIFY(!none.categories[0].score);
        // An empty run yields no categories at all, rather than empty ones.
        const ScoreReport empty = Score::compute(reference, {});
        QVERIFY(!empty.overall);
        QVERIFY(empty.categories.empty());
    }

    // Logarithms: a product of these would overflow.
    void geometricMeanOfLargeValues()
    {
        // The product of fifty values of 1e300 would overflow a double, yet the mean must come
        // back as exactly 1e300 within tolerance. An empty list has no mean.
        const std::vector<double> values(50, 1e300);
        compareClose(*Score::geometricMean(values), 1e300);
        QVERIFY(!Score::geometricMean({}));
    }

    void refused()
    {
        Reference classic = referenceOf({{"MATHADD", {1.0}}});
        classic.mode = "classic";
        // expectError checks the error number, the source and the exact description.
        testing::expectError([&] { Score::compute(classic, {}); }, err::InvalidProcedureCall, kRuntimeErrorSource,
                             "Score: the reference was measured in mode \"classic\", not \"precise\"");
        const std::vector<TestRates> twice{{"MATHADD", "MATH", {2.0}}, {"MATHADD", "MATH", {3.0}}};
        // The reference is empty here, and a test without a reference is only left out, so the
        // error can come only from MATHADD being given twice.
        testing::expectError([&] { Score::compute(referenceOf({}), twice); }, err::InvalidProcedureCall,
                             kRuntimeErrorSource, "Score: the test MATHADD is given twice");
    }

    // The reference kept in the repository: every test of the catalogue with
    // its calls and a positive rate each, so a run at exactly those rates
    // scores 1,000 in every test, category and overall.
    void repositoryReference()
    {
        // QFINDTESTDATA returns an empty path when the file is not found, and the test stops
        // there.
        const QString path = QFINDTESTDATA("../data/reference.json");
        QVERIFY(!path.isEmpty());
        const Reference reference = ReferenceFile::load(path.toStdString());
        QCOMPARE(reference.mode, std::string("precise"));
        QVERIFY(reference.callDurationSeconds > 0.0);
        // The reference must hold one entry for each test of the catalogue, no more.
        QCOMPARE(reference.callRates.size(), std::size_t(Catalogue::kTestCount));
        std::vector<TestRates> run;
        for (const auto& row : Catalogue::rows()) {
            if (row.kind != RowKind::Test)
                continue;
            const auto* rates = reference.ratesOf(row.key);
            QVERIFY(rates != nullptr);
            QCOMPARE(rates->size(), std::size_t(row.calls));
            std::vector<std::optional<double>> same;
            for (const double rate : *rates) {
                QVERIFY2(rate > 0.0, row.key.data());
                same.push_back(rate);
            }
            // The category key comes from the catalogue's selector, so the run is grouped into the
            // same five categories as a real run.
            const auto category = Catalogue::selector(row.category).categoryKey;
            run.push_back({std::string(row.key), std::string(category), same});
        }
        const ScoreReport report = Score::compute(reference, run);
        QCOMPARE(report.scoredTests, Catalogue::kTestCount);
        QCOMPARE(report.categories.size(), std::size_t(5));
        // Every rate equals its reference rate, so each call scores 1000, and so do all the means.
        compareClose(*report.overall, 1000.0);
    }

    // Zero rates and missing tests load; the score leaves them out.
    void lenientContents()
    {
        // Starts from a valid file, then makes one rate zero, drops a test and the provisional
        // field, and adds an unknown field. All of this must load.
        QJsonObject object = validFile();
        QJsonObject tests = object.value("tests").toObject();
        tests.remove("MATHPI");
        tests.insert("MATHADD", QJsonArray{call("GetResultAdd", 0.0)});
        object.insert("tests", tests);
        object.remove("provisional");
        object.insert("comment", "fields the loader does not know are ignored");
        const Reference reference = ReferenceFile::parse(bytesOf(object), "ref.json");
        // provisional falls back to false when the field is absent.
        QVERIFY(!reference.provisional);
        QVERIFY(reference.ratesOf("MATHPI") == nullptr);
        QCOMPARE(reference.ratesOf("MATHADD")->at(0), 0.0);
    }

    void brokenFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // Each expected problem is only a prefix: for JSON that does not parse, the parser's own
        // message follows "not JSON: ".
        QTest::addColumn<QString>("problem"); // the description after "<path>: "
        QTest::newRow("empty") << QByteArray() << "not JSON: ";
        QTest::newRow("not JSON") << QByteArray("{\"format\": 1,") << "not JSON: ";
        QTest::newRow("top level a list") << QByteArray("[1, 2]") << "the top level is not a JSON object";
        QTest::newRow("no format") << withField("format", QJsonValue::Undefined) << "the field \"format\" is missing";
        QTest::newRow("format a text") << withField("format", "1") << "the field \"format\" is not a finite number";
        QTest::newRow("format 2") << withField("format", 2) << "the format version 2 is not supported (only 1)";
        // 1.5 is a finite number, so it is refused as an unsupported version, not as a wrong type.
        QTest::newRow("format 1.5") << withField("format", 1.5) << "the format version 1.5 is not supported (only 1)";
        QTest::newRow("no mode") << withField("mode", QJsonValue::Undefined) << "the field \"mode\" is missing";
        QTest::newRow("classic mode") << withField("mode", "classic")
                                      << "the mode \"classic\" is not \"precise\": a score is made of precise-mode "
                                         "rates only";
        QTest::newRow("no machine") << withField("machine", QJsonValue::Undefined)
                                    << "the field \"machine\" is missing";
        QTest::newRow("machine a number") << withField("machine", 3) << "the field \"machine\" is not a text";
        QTest::newRow("empty machine") << withField("machine", "") << "the field \"machine\" is empty";
        QTest::newRow("no duration") << withField("callDurationSeconds", QJsonValue::Undefined)
                                     << "the field \"callDurationSeconds\" is missing";
        QTest::newRow("zero duration") << withField("callDurationSeconds", 0)
                                       << "the field \"callDurationSeconds\" is not above 0";
        QTest::newRow("negative duration")
            << withField("callDurationSeconds", -60) << "the field \"callDurationSeconds\" is not above 0";
        QTest::newRow("provisional a text")
            << withField("provisional", "yes") << "the field \"provisional\" is not true or false";
        QTest::newRow("no tests") << withField("tests", QJsonValue::Undefined) << "the field \"tests\" is missing";
        QTest::newRow("tests a list") << withField("tests", QJsonArray{}) << "the field \"tests\" is not an object";
        // A key must name a test row of the catalogue; a category key such as MATH is refused the
        // same way.
        QTest::newRow("unknown test") << withTest("MATHSQUARE", QJsonArray{call("GetResultAdd", 1.0)})
                                      << "the test \"MATHSQUARE\" is not a test of the catalogue";
        QTest::newRow("category key") << withTest("MATH", QJsonArray{call("GetResultAdd", 1.0)})
                                      << "the test \"MATH\" is not a test of the catalogue";
        QTest::newRow("calls not a list") << withTest("MATHADD", 1.0) << "the test \"MATHADD\" is not a list of calls";
        // The call count must equal the catalogue's exactly, in both directions.
        QTest::newRow("too many calls") << withTest("MATHADD",
                                                    QJsonArray{call("GetResultAdd", 1.0), call("GetResultAdd", 1.0)})
                                        << "the test \"MATHADD\" has 2 calls instead of 1";
        QTest::newRow("too few calls") << withTest("CRYPTRC4", QJsonArray{call("GetResultRC4Decode", 1.0)})
                                       << "the test \"CRYPTRC4\" has 1 calls instead of 2";
        QTest::newRow("call not an object")
            << withTest("MATHADD", QJsonArray{1.0}) << "the test \"MATHADD\", call 1, is not an object";
        // Procedures must be given in catalogue order, and call numbers in the messages count from
        // 1. A call without a procedure is reported as (none).
        QTest::newRow("calls swapped")
            << withTest("CRYPTRC4", QJsonArray{call("GetResultRC4Encode", 1.0), call("GetResultRC4Decode", 1.0)})
            << "the test \"CRYPTRC4\", call 1, names the procedure \"GetResultRC4Encode\" instead of "
               "\"GetResultRC4Decode\"";
        QTest::newRow("no procedure") << withTest("MATHADD", QJsonArray{QJsonObject{{"rate", 1.0}}})
                                      << "the test \"MATHADD\", call 1, names the procedure (none) instead of "
                                         "\"GetResultAdd\"";
        // A rate must be a finite JSON number: an absent rate, the text "1.0" and null are all
        // refused with one message.
        QTest::newRow("no rate") << withTest(
            "CRYPTRC4", QJsonArray{call("GetResultRC4Decode", 1.0), call("GetResultRC4Encode", QJsonValue::Undefined)})
                                 << "the test \"CRYPTRC4\", call 2, has no rate that is a finite number";
        QTest::newRow("rate a text") << withTest("MATHADD", QJsonArray{call("GetResultAdd", "1.0")})
                                     << "the test \"MATHADD\", call 1, has no rate that is a finite number";
        QTest::newRow("rate null") << withTest("MATHADD", QJsonArray{call("GetResultAdd", QJsonValue::Null)})
                                   << "the test \"MATHADD\", call 1, has no rate that is a finite number";
    }
    // The contents are written to a real file so that load's own checks of the file pass and the
    // check of the contents is reached.
    void brokenFiles()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("reference.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        try {
            ReferenceFile::load(path.toStdString());
            QFAIL("the file was accepted");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), ReferenceFile::kBadFormat);
            const QString description = QString::fromStdString(e.description());
            // The description must start with the path, ": " and the problem, so the message shows
            // which file failed.
            QVERIFY2(description.startsWith(path + ": " + problem), qPrintable(description));
        }
    }

    // A missing path gives FileNotFound, and a directory gives PathFileAccess. A file of spaces
    // one byte over kMaxSize is refused for its size, not as "not JSON", so the size is checked
    // before the contents are parsed.
    void unreadableFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string missing = dir.filePath("missing.json").toStdString();
        testing::expectError([&] { ReferenceFile::load(missing); }, err::FileNotFound, kRuntimeErrorSource,
                             missing + ": the reference file does not exist");
        const std::string folder = dir.path().toStdString();
        testing::expectError([&] { ReferenceFile::load(folder); }, err::PathFileAccess, kRuntimeErrorSource,
                             folder + ": the reference file is not a regular file");
        const QString large = dir.filePath("large.json");
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(ReferenceFile::kMaxSize + 1, ' '));
        file.close();
        testing::expectError([&] { ReferenceFile::load(large.toStdString()); }, ReferenceFile::kBadFormat,
                             kRuntimeErrorSource,
                             large.toStdString() + ": the reference file is larger than 1048576 bytes");
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestScoreAndReference)
#include "tst_Score.moc"
