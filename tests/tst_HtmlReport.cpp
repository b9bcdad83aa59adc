/*
 * Tests how result documents and their comparison become SVG charts and a single HTML page. The
 * helpers build JSON result documents (document, test, preciseCall, trace) and a Comparison filled
 * in by hand. They then read the produced SVG back with QXmlStreamReader to get parse errors, bars
 * and polylines. The tests start with SvgChart's pieces (escaping, ticks, tick texts, bars and
 * lines), go on to ComparisonChart's category and trace charts, then HtmlReport's whole page and
 * the report command's writing and failures. A last test screenshots the page in headless chromium
 * when it is installed.
 */
#include "cli/ReportCommand.h"
#include "results/ComparisonChart.h"
#include "results/HtmlReport.h"
#include "results/ResultDocument.h"
#include "results/SvgChart.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>
#include <sstream>

using namespace velomark;

namespace {

// Markup, an ampersand and a double quote, passed as labels, names and warnings so every path from
// input text to output shows whether it is escaped.
const std::string kHostile = "<script>alert(1)</script>&\"";

// Counts reached at each whole second by a call running at rate, slowing
// by drop per second.
QJsonArray trace(int seconds, int rate, int drop)
{
    // The counts are cumulative, not rates. For example trace(3, 100, 5) adds 100, 95 and 90,
    // giving 100, 195, 285.
    QJsonArray counts;
    qint64 reached = 0;
    for (int s = 0; s < seconds; ++s) {
        reached += rate - drop * s;
        counts.append(reached);
    }
    return counts;
}

// Three repeats of 10 s each, so the call's totals are rate * 30 over 30 s. Repeat r starts its
// trace at rate + 40 * r, which keeps the three repeat lines apart in a trace chart.
QJsonObject preciseCall(const QString& procedure, int rate)
{
    QJsonArray repeats;
    for (int r = 0; r < 3; ++r)
        repeats.append(QJsonObject{{"count", rate * 10},
                                   {"elapsed_s", 10.0},
                                   {"cpu_s", 10.0},
                                   {"rate_per_s", double(rate)},
                                   {"stopped", false},
                                   {"per_second", trace(10, rate + 40 * r, 5)}});
    return QJsonObject{
        {"procedure", procedure},     {"count", rate * 30}, {"elapsed_s", 30.0},  {"cpu_s", 30.0},
        {"rate_per_s", double(rate)}, {"stopped", false},   {"repeats", repeats}, {"per_second", trace(10, rate, 5)}};
}

// Each test has two calls, key + "Decode" at the rate and key + "Encode" at half of it, so every
// test contributes two traces.
QJsonObject test(const QString& key, const QString& name, const QString& category, int rate)
{
    return QJsonObject{{"key", key},
                       {"name", name},
                       {"category", category},
                       {"result", QString::number(rate)},
                       {"score", QJsonValue()},
                       {"calls", QJsonArray{preciseCall(key + "Decode", rate), preciseCall(key + "Encode", rate / 2)}}};
}

// A precise run's document with traces in two categories.
QJsonObject document(const std::string& testName, const std::string& kernel, int rate,
                     const std::string& warning = "The processor's clock rate changed during the run")
{
    // The kernel is a parameter so two documents can differ in one machine fact and match in the
    // others.
    const QJsonObject machine{{"system", "Linux"},
                              {"kernel", QString::fromStdString(kernel)},
                              {"processor_model", "Example CPU 3000"},
                              {"threads", 8},
                              {"physical_memory_kb", 16000000}};
    // The warning text appears both as this condition's message and in "warnings", so the escaping
    // test finds it more than once. The null key, call and procedure tie the condition to no test.
    const QJsonObject condition{{"code", "governor"},
                                {"facts", QJsonObject{{"governor", "powersave"}}},
                                {"message", QString::fromStdString(warning)},
                                {"seen", "before run"},
                                {"key", QJsonValue()},
                                {"call", QJsonValue()},
                                {"procedure", QJsonValue()}};
    // Two tests in two categories, CRYPTMD5 at a quarter of the rate. That makes four calls per
    // document, which sets how many trace charts a page holds.
    return QJsonObject{
        {"format", "velomark-result"},
        {"format_version", 2},
        {"program_version", "0.03.0108"},
        {"test_revision", "1"},
        {"mode", "precise"},
        {"category", "all"},
        {"seconds_per_call", 10},
        {"repeats_asked", 3},
        {"date", "2026-12-12T21:10:11Z"},
        {"machine_id", "0123456789abcdef0123"},
        {"machine", machine},
        {"conditions", QJsonArray{condition}},
        {"warnings", QJsonArray{QString::fromStdString(warning)}},
        {"tests",
         QJsonArray{test("COMPRESSHUFFMAN", QString::fromStdString(testName), "compress", rate),
                    test("CRYPTMD5", "MD5", "crypt", rate / 4)}},
        {"scores", QJsonValue()},
    };
}

// Builds one comparison cell; the difference stays empty unless given, as for a baseline or a
// missing value.
Comparison::Cell cell(std::optional<double> value, Comparison::Verdict verdict, std::optional<double> difference = {})
{
    Comparison::Cell c;
    c.value = value;
    c.verdict = verdict;
    c.differencePercent = difference;
    return c;
}

// Two results as the comparison would set them side by side.
Comparison comparison(const std::string& baselineLabel = "before.json", const std::string& testName = "Huffman")
{
    using V = Comparison::Verdict;
    // Huffman goes 1000 to 1250 (faster, +25%), RLE has no second value, MD5 goes 200 to 180
    // (slower, -10%).
    Comparison c;
    c.columns = {{baselineLabel, "precise", 1, "2026-12-12T21:10:11Z", "0123456789abcdef", {}},
                 {"after.json", "precise", 1, "2026-12-13T08:00:00Z", "0123456789abcdef", {}}};
    c.rows = {{"COMPRESSHUFFMAN", testName, "compress", {cell(1000, V::Baseline), cell(1250, V::Faster, 25.0)}},
              {"COMPRESSRLE", "RLE", "compress", {cell(500, V::Baseline), cell({}, V::Missing)}},
              {"CRYPTMD5", "MD5", "crypt", {cell(200, V::Baseline), cell(180, V::Slower, -10.0)}}};
    c.categories = {{"compress", {1.0, 1.25}, {1, 1}}, {"crypt", {1.0, 0.9}, {1, 1}}};
    // The overall figure is the geometric mean of the category ratios: sqrt(1.25 * 0.9) =
    // sqrt(1.125), about 1.061, which the page shows as +6.1%.
    c.overall = {"overall", {1.0, std::sqrt(1.25 * 0.9)}, {2, 2}};
    // Only the kernel differs between the two machines, matching the kernels the two documents are
    // built with.
    c.machineDifferences = {{"kernel", {"6.1.0", "6.5.0"}}};
    return c;
}

std::vector<ComparedResult> results(const std::string& testName = "Huffman", const std::string& warning = "A warning")
{
    // Only the baseline document carries the given warning; the second keeps document's default
    // warning.
    return {{"before.json", document(testName, "6.1.0", 1000, warning)},
            {"after.json", document(testName, "6.5.0", 1250)}};
}

// The error of reading the SVG as XML ("" when it is well-formed).
QString xmlError(const std::string& svg)
{
    // Reading to the end is what makes the reader check the whole text; an empty result means
    // well-formed XML.
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

struct Bar {
    QString fill;
    double width = 0;
};

// The bars of a bar chart (the legend's swatches are 12 high, the bars 14).
QList<Bar> bars(const std::string& svg)
{
    // Only rects 14 high count, so the legend's swatches are left out and the list holds the drawn
    // bars in document order.
    QList<Bar> found;
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"rect" && reader.attributes().value("height") == u"14")
            found.append({reader.attributes().value("fill").toString(), reader.attributes().value("width").toDouble()});
    }
    return found;
}

// The points of each polyline.
QList<QList<QPointF>> polylines(const std::string& svg)
{
    QList<QList<QPointF>> found;
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"polyline") {
            QList<QPointF> points;
            // Points are "x,y" pairs separated by spaces; a pair without a comma reads its missing
            // part as 0 through value().
            for (const QString& pair : reader.attributes().value("points").toString().split(' ')) {
                const QStringList xy = pair.split(',');
                points.append(QPointF(xy.value(0).toDouble(), xy.value(1).toDouble()));
            }
            found.append(points);
        }
    }
    return found;
}

// Every <svg>...</svg> of a page.
QStringList svgsOf(const std::string& page)
{
    QStringList found;
    std::size_t at = 0;
    // Each find starts from the last match's end, so one svg element is never collected twice. The
    // 6 added to end is the length of "</svg>". An <svg with no closing tag stops the search.
    while ((at = page.find("<svg", at)) != std::string::npos) {
        const std::size_t end = page.find("</svg>", at);
        if (end == std::string::npos)
            break;
        found.append(QString::fromStdString(page.substr(at, end + 6 - at)));
        at = end;
    }
    return found;
}

} // namespace

// Each _data slot fills the table of rows that the same-named test reads back with QFETCH.
class TestHtmlReport : public QObject {
    Q_OBJECT

private slots:
    void escapeMakesTextSafe_data();
    void escapeMakesTextSafe();
    void emptyDataSaysNoData_data();
    void emptyDataSaysNoData();
    void barLengthsAreProportional();
    void chartTextsAreEscaped();
    void ticksAreRound_data();
    void ticksAreRound();
    void tickTexts_data();
    void tickTexts();
    void linesSkipNonFinitePoints();
    void categoryChartIsPercentOfBaseline();
    void traceIsRatePerSecond();
    void traceOfMissingCallSaysNoData_data();
    void traceOfMissingCallSaysNoData();
    void pageIsSelfContained();
    void pageEscapesTextsFromFiles();
    void pageMarksDifferingMachineFacts();
    void reportCommandWritesPage();
    void reportCommandFailsWithoutWriting_data();
    void reportCommandFailsWithoutWriting();
    void browserShowsCharts();
};

void TestHtmlReport::escapeMakesTextSafe_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("escaped");
    // The UTF-8 bytes of U+FFFD, the replacement character, which the expected outputs are built
    // from.
    const QByteArray replacement = "\xEF\xBF\xBD";
    // The five markup characters become entities, the apostrophe as a numeric one.
    QTest::newRow("markup") << QByteArray("<a href=\"x\">&'") << QByteArray("&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
    QTest::newRow("UTF-8 kept") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80")
                                << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    QTest::newRow("tab and newline kept") << QByteArray("a\tb\nc") << QByteArray("a\tb\nc");
    // C0 controls other than tab and newline, and DEL, each become one replacement character.
    QTest::newRow("control characters") << QByteArray("a\x01"
                                                      "b\x1B"
                                                      "c\x7F")
                                        << "a" + replacement + "b" + replacement + "c" + replacement;
    // A well-formed C1 control or non-character is replaced as one whole sequence. Malformed input
    // is replaced byte by byte: the overlong pair gives two, the surrogate three, the cut sequence
    // two.
    QTest::newRow("C1 control") << QByteArray("\xC2\x9B") << replacement;
    QTest::newRow("invalid byte") << QByteArray("\xFFx") << replacement + "x";
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << replacement + replacement;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << replacement + replacement + replacement;
    QTest::newRow("cut sequence") << QByteArray("\xE2\x82") << replacement + replacement;
    QTest::newRow("non-character") << QByteArray("\xEF\xBF\xBF") << replacement;
}

void TestHtmlReport::escapeMakesTextSafe()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, escaped);
    // Comparing bytes checks the exact UTF-8 output, not just the text it decodes to.
    QCOMPARE(QByteArray::fromStdString(SvgChart::escape(text.toStdString())), escaped);
}

void TestHtmlReport::emptyDataSaysNoData_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no groups") << "bars without groups";
    QTest::newRow("no series") << "bars without series";
    QTest::newRow("all missing") << "bars all missing";
    QTest::newRow("not finite") << "bars not finite";
    QTest::newRow("no lines") << "lines without series";
    QTest::newRow("empty lines") << "lines without points";
    QTest::newRow("NaN points") << "lines of NaN";
}

void TestHtmlReport::emptyDataSaysNoData()
{
    QFETCH(QString, kind);
    // Every kind gives empty or non-finite input. The chart must still be well-formed with a
    // viewBox, say "no data", and write no "nan" or "inf".
    const double nan = std::nan("");
    const double inf = INFINITY;
    std::string svg;
    if (kind == "bars without groups")
        svg = SvgChart::horizontalBars("T", {}, {"a"}, {}, "%", 100.0);
    else if (kind == "bars without series")
        svg = SvgChart::horizontalBars("T", {"g"}, {}, {{}}, "%", 100.0);
    else if (kind == "bars all missing")
        svg = SvgChart::horizontalBars("T", {"g"}, {"a", "b"}, {{std::nullopt, std::nullopt}}, "%", std::nullopt);
    else if (kind == "bars not finite")
        svg = SvgChart::horizontalBars("T", {"g"}, {"a", "b"}, {{nan, inf}}, "%", nan);
    else if (kind == "lines without series")
        svg = SvgChart::lines("T", {}, "x", "y");
    else if (kind == "lines without points")
        svg = SvgChart::lines("T", {{"a", {}}}, "x", "y");
    else
        svg = SvgChart::lines("T", {{"a", {{nan, 1}, {1, nan}, {inf, 2}}}}, "x", "y");
    QVERIFY(svg.find("no data") != std::string::npos);
    QVERIFY(!QString::fromStdString(svg).contains(
        QRegularExpression("nan|inf", QRegularExpression::CaseInsensitiveOption)));
    QCOMPARE(xmlError(svg), QString());
    QVERIFY(svg.find("viewBox=\"0 0 ") != std::string::npos);
}

void TestHtmlReport::barLengthsAreProportional()
{
    // Group one has a = 50 and b = 100, group two a = 200 and b missing, so three bars are drawn.
    const std::string svg = SvgChart::horizontalBars("Rates", {"one", "two"}, {"a", "b"},
                                                     {{50.0, 100.0}, {200.0, std::nullopt}}, "/s", std::nullopt);
    QCOMPARE(xmlError(svg), QString());
    const QList<Bar> found = bars(svg);
    QCOMPARE(found.size(), 3);
    QCOMPARE(found[0].fill, QString::fromStdString(SvgChart::palette()[0]));
    QCOMPARE(found[1].fill, QString::fromStdString(SvgChart::palette()[1]));
    // Colour follows the series, not the bar's position: group two's a reuses palette[0].
    QCOMPARE(found[2].fill, QString::fromStdString(SvgChart::palette()[0]));
    QVERIFY(found[0].width > 0);
    // Widths are proportional to values from zero: 100 / 50 = 2 and 200 / 50 = 4.
    QVERIFY(qAbs(found[1].width / found[0].width - 2.0) < 0.01);
    QVERIFY(qAbs(found[2].width / found[0].width - 4.0) < 0.01);
    // The missing value is said, not drawn as zero.
    QVERIFY(svg.find(">n/a<") != std::string::npos);
}

void TestHtmlReport::chartTextsAreEscaped()
{
    // A control byte and an invalid byte are added so the title must be both escaped and cleaned.
    const std::string hostile = kHostile + "\x01\xFF";
    const std::string bars = SvgChart::horizontalBars(hostile, {hostile}, {hostile}, {{1.0}}, hostile, 1.0);
    const std::string lines = SvgChart::lines(hostile, {{hostile, {{0, 1}, {1, 2}}}}, hostile, hostile);
    for (const std::string& svg : {bars, lines}) {
        QCOMPARE(xmlError(svg), QString());
        QVERIFY(svg.find("<script") == std::string::npos);
        QVERIFY(svg.find("&lt;script&gt;alert(1)&lt;/script&gt;&amp;&quot;") != std::string::npos);
        // The title reads back as the text it was, the unsafe bytes replaced.
        QXmlStreamReader reader(QByteArray::fromStdString(svg));
        // The first start element is the svg itself; the second must be its title.
        QVERIFY(reader.readNextStartElement());
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name(), u"title");
        QCOMPARE(reader.readElementText(), QString::fromStdString(kHostile) + QChar(0xFFFD) + QChar(0xFFFD));
    }
}

void TestHtmlReport::ticksAreRound_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("percent") << 0.0 << 127.3;
    QTest::newRow("rates") << 0.0 << 1234567.0;
    QTest::newRow("fractions") << 0.0 << 0.037;
    QTest::newRow("offset") << 9120.0 << 9870.0;
    QTest::newRow("negative") << -12.0 << 40.0;
    QTest::newRow("one value") << 42.0 << 42.0;
    QTest::newRow("zero") << 0.0 << 0.0;
}

void TestHtmlReport::ticksAreRound()
{
    QFETCH(double, low);
    QFETCH(double, high);
    // Five ticks are asked for. The result must have 2 to 12 ticks covering the range, strictly
    // rising, evenly spaced, with a step of 1, 2, 2.5 or 5 times a power of ten.
    const std::vector<double> ticks = SvgChart::ticks(low, high, 5);
    QVERIFY(ticks.size() >= 2 && ticks.size() <= 12);
    QVERIFY(ticks.front() <= low);
    QVERIFY(ticks.back() >= high);
    // The "one value" and "zero" rows have an empty range, yet still need two distinct ticks.
    QVERIFY(ticks.back() > ticks.front());
    const double step = ticks[1] - ticks[0];
    // The mantissa is the step divided by its power of ten: a step of 250 has floor(log10 250) =
    // 2, so 250 / 100 = 2.5.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    QVERIFY2(qAbs(mantissa - 1) < 1e-6 || qAbs(mantissa - 2) < 1e-6 || qAbs(mantissa - 2.5) < 1e-6
                 || qAbs(mantissa - 5) < 1e-6,
             qPrintable(QString::number(step)));
    // The tolerance is relative to the step, so fractions as small as 0.037 are held to the same
    // standard.
    for (std::size_t i = 1; i < ticks.size(); ++i)
        QVERIFY(qAbs(ticks[i] - ticks[i - 1] - step) < step * 1e-6);
}

void TestHtmlReport::tickTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("text");
    // The text depends on the step as well as the value: 15000 with step 5000 gives "15k", yet
    // 1500 with step 500 stays "1500".
    QTest::newRow("millions") << 2500000.0 << 500000.0 << "2.5M";
    QTest::newRow("thousands") << 1500.0 << 500.0 << "1500";
    QTest::newRow("k") << 15000.0 << 5000.0 << "15k";
    QTest::newRow("quarters") << 0.25 << 0.25 << "0.25";
    QTest::newRow("zero") << 0.0 << 500000.0 << "0";
    QTest::newRow("percent") << 120.0 << 20.0 << "120";
    QTest::newRow("negative") << -10.0 << 10.0 << "-10";
}

void TestHtmlReport::tickTexts()
{
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(SvgChart::tickText(value, step)), text);
}

void TestHtmlReport::linesSkipNonFinitePoints()
{
    // Series a has NaN at x = 2, so two points are left for its line. Series b has two points and
    // c only one.
    const std::string svg = SvgChart::lines(
        "Trace", {{"a", {{1, 10}, {2, std::nan("")}, {3, 30}}}, {"b", {{1, 20}, {2, 20}}}, {"c", {{2, 5}}}}, "s", "/s");
    QCOMPARE(xmlError(svg), QString());
    const auto found = polylines(svg);
    QCOMPARE(found.size(), 2); // c has one point: a marker, no line
    QCOMPARE(found[0].size(), 2);
    QCOMPARE(found[1].size(), 2);
    // Higher rates are drawn higher up.
    QVERIFY(found[0][1].y() < found[0][0].y());
    // The second series is drawn in the palette's second colour.
    QVERIFY(svg.find("stroke=\"" + SvgChart::palette()[1] + "\"") != std::string::npos);
}

void TestHtmlReport::categoryChartIsPercentOfBaseline()
{
    Comparison c = comparison();
    // Both categories have a baseline figure here.
    QCOMPARE(ComparisonChart::categories(c), (std::vector<std::string>{"compress", "crypt"}));
    // A category whose baseline has no figure has no chart.
    Comparison noBaseline = c;
    // Row 2 is MD5, crypt's only test. Making its baseline missing drops crypt from the charts.
    noBaseline.rows[2].cells[0] = cell({}, Comparison::Verdict::Missing);
    QCOMPARE(ComparisonChart::categories(noBaseline), (std::vector<std::string>{"compress"}));
    const std::string svg = ComparisonChart::categorySvg(c, "compress");
    QCOMPARE(xmlError(svg), QString());
    const QList<Bar> found = bars(svg);
    QCOMPARE(found.size(), 3); // RLE is missing in the second result
    // Bars are Huffman's two and RLE's baseline; the first two are 1000 and 1250, a ratio of 1.25.
    QVERIFY(qAbs(found[1].width / found[0].width - 1.25) < 0.01);
    QVERIFY(svg.find(">125.0%<") != std::string::npos);
    QVERIFY(svg.find("stroke-dasharray") != std::string::npos); // the baseline's mark
    // MD5 belongs to crypt and must not be drawn in the compress chart.
    QVERIFY(svg.find(">MD5<") == std::string::npos);
    // Asking for a category that has no rows gives the "no data" chart.
    QVERIFY(ComparisonChart::categorySvg(c, "math").find("no data") != std::string::npos);
}

void TestHtmlReport::traceIsRatePerSecond()
{
    QJsonObject doc = document("Huffman", "6.1.0", 1000);
    // A classic call: its own trace, 100, 150, then a count that went back.
    QJsonArray tests = doc.value("tests").toArray();
    QJsonObject first = tests[0].toObject();
    // The cumulative counts 100, 250, 200, 400 give per-second steps of 100, 150, -50 and 200.
    first.insert("calls",
                 QJsonArray{QJsonObject{{"procedure", "GetResultHuffmanDecode"},
                                        {"count", 400},
                                        {"elapsed_s", 3.0},
                                        {"cpu_s", 3.0},
                                        {"rate_per_s", 133.0},
                                        {"stopped", false},
                                        {"per_second", QJsonArray{100, 250, 200, 400}}}});
    tests[0] = first;
    doc.insert("tests", tests);

    const std::string classic = ComparisonChart::traceSvg(doc, "COMPRESSHUFFMAN", 0);
    QCOMPARE(xmlError(classic), QString());
    const auto line = polylines(classic);
    QCOMPARE(line.size(), 1);
    QCOMPARE(line[0].size(), 3); // the third second went back and is left out
    // 100, then 150: the second point higher; then 200 (400 - 200) higher still.
    QVERIFY(line[0][1].y() < line[0][0].y());
    QVERIFY(line[0][2].y() < line[0][1].y());
    // The point after the dropped second keeps a later x than the point before it.
    QVERIFY(line[0][2].x() > line[0][1].x());

    // Call 1 of CRYPTMD5 is its Encode call, a precise call with three repeats.
    const std::string precise = ComparisonChart::traceSvg(doc, "CRYPTMD5", 1);
    QCOMPARE(polylines(precise).size(), 3); // one line per repeat
    QVERIFY(precise.find("repeat 3") != std::string::npos);
    QVERIFY(precise.find("CRYPTMD5Encode") != std::string::npos);
}

void TestHtmlReport::traceOfMissingCallSaysNoData_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("call");
    // An unknown key, an index past the test's two calls, and a negative index must each give "no
    // data", not a failure.
    QTest::newRow("unknown test") << "MATHPI" << 0;
    QTest::newRow("call beyond") << "CRYPTMD5" << 2;
    QTest::newRow("negative call") << "CRYPTMD5" << -1;
}

void TestHtmlReport::traceOfMissingCallSaysNoData()
{
    QFETCH(QString, key);
    QFETCH(int, call);
    const std::string svg = ComparisonChart::traceSvg(document("Huffman", "6.1.0", 1000), key.toStdString(), call);
    QVERIFY(svg.find("no data") != std::string::npos);
    QCOMPARE(xmlError(svg), QString());
}

void TestHtmlReport::pageIsSelfContained()
{
    const std::string page = HtmlReport::render(comparison(), results());
    // The page must start with the doctype and name its charset.
    QVERIFY(page.rfind("<!DOCTYPE html>\n", 0) == 0);
    QVERIFY(page.find("<meta charset=\"utf-8\">") != std::string::npos);
    const QString lower = QString::fromStdString(page).toLower();
    // No reference outside the page (links, sources, scripts, imports, url() or images), so the
    // file opens alone.
    for (const char* outside : {"http", "src=", "<script", "@import", "url(", "<link", "<img"})
        QVERIFY2(!lower.contains(QLatin1String(outside)), outside);
    for (const char* section : {"<h2>Results</h2>", "<h2>Comparison</h2>", "<h2>Charts</h2>",
                                "<h2>Second by second</h2>", "<h2>Machines</h2>", "<h2>Conditions and warnings</h2>"})
        QVERIFY2(page.find(section) != std::string::npos, section);
    // A bar chart per category and a trace per call of each result.
    const QStringList svgs = svgsOf(page);
    // Two category charts (compress, crypt) plus two results times four calls each gives 10 SVGs.
    QCOMPARE(svgs.size(), 2 + 2 * 4);
    for (const QString& svg : svgs)
        QCOMPARE(xmlError(svg.toStdString()), QString());
    // Verdicts, differences and the means.
    for (const char* text : {"faster by 25.0%", "slower by 10.0%", "missing", "+25.0%", "-10.0%", "+6.1%",
                             "Geometric mean, all tests", "1,250 /s", "A warning", "powersave"})
        QVERIFY2(page.find(text) != std::string::npos, text);
}

void TestHtmlReport::pageEscapesTextsFromFiles()
{
    // The markup text goes in as the baseline's label, a test's name and both documents' warnings.
    const std::string page = HtmlReport::render(comparison(kHostile, kHostile), results(kHostile, kHostile));
    QVERIFY(QString::fromStdString(page).indexOf("<script", 0, Qt::CaseInsensitive) < 0);
    const std::string escaped = "&lt;script&gt;alert(1)&lt;/script&gt;&amp;&quot;";
    std::size_t count = 0;
    // Counting restarts one byte after each match, so every occurrence is counted.
    for (std::size_t at = page.find(escaped); at != std::string::npos; at = page.find(escaped, at + 1))
        ++count;
    // The label, the test's name, the warning and the condition's message,
    // in the tables and the charts.
    QVERIFY2(count >= 8, qPrintable(QString::number(count)));
    for (const QString& svg : svgsOf(page))
        QCOMPARE(xmlError(svg.toStdString()), QString());
}

void TestHtmlReport::pageMarksDifferingMachineFacts()
{
    const std::string page = HtmlReport::render(comparison(), results());
    const QString html = QString::fromStdString(page);
    // The differing kernel row gets the "differs" class and a mark before its name, with both
    // kernels side by side.
    QVERIFY(html.contains(QRegularExpression("<tr class=\"differs\"><th>[^<]*<span class=\"mark\">&#8800;</span> "
                                             "kernel</th><td>6.1.0</td><td>6.5.0</td>")));
    // Equal facts still appear in both columns but without the class.
    QVERIFY(html.contains("<tr><th>processor_model</th><td>Example CPU 3000</td><td>Example CPU 3000</td>"));
    // Memory is printed with thousands separators.
    QVERIFY(html.contains("<tr><th>physical_memory_kb</th><td>16,000,000</td>"));
}

void TestHtmlReport::reportCommandWritesPage()
{
    // The two documents differ only in kernel and rate, so the page has both a comparison and a
    // machine difference.
    QTemporaryDir dir;
    const std::string before = dir.filePath("before.json").toStdString();
    const std::string after = dir.filePath("after.json").toStdString();
    ResultDocument::write(before, document("Huffman", "6.1.0", 1000));
    ResultDocument::write(after, document("Huffman", "6.5.0", 1250));
    CommandLine options;
    options.command = CommandLine::Command::Report;
    options.items = {before, after};
    options.htmlPath = dir.filePath("page.html").toStdString();
    std::ostringstream out, err;
    QCOMPARE(reportCommand(options, out, err), 0);
    QCOMPARE(QString::fromStdString(err.str()), QString());
    QFile page(dir.filePath("page.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    // The page names each result by the path it was given on the command line.
    QVERIFY(html.contains(QByteArray::fromStdString(before)));
    QVERIFY(html.contains(QByteArray::fromStdString(after)));
    QVERIFY(html.contains("<svg"));
}

void TestHtmlReport::reportCommandFailsWithoutWriting_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Usage mistakes (no items, no --html) exit with 2. Problems with the files exit with 1, and
    // the message names the file or folder involved.
    QTest::newRow("no items") << QStringList{} << "page.html" << 2 << "name at least one result";
    QTest::newRow("no page") << QStringList{"good.json"} << "" << 2 << "--html FILE";
    QTest::newRow("missing result") << QStringList{"good.json", "absent.json"} << "page.html" << 1 << "absent.json";
    QTest::newRow("not a document") << QStringList{"good.json", "bad.json"} << "page.html" << 1 << "bad.json";
    QTest::newRow("page in a missing folder") << QStringList{"good.json"} << "nowhere/page.html" << 1 << "nowhere";
}

void TestHtmlReport::reportCommandFailsWithoutWriting()
{
    QFETCH(QStringList, items);
    QFETCH(QString, page);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Every row starts with good.json, a bad.json of another format and an old page.html: three
    // files.
    ResultDocument::write(dir.filePath("good.json").toStdString(), document("Huffman", "6.1.0", 1000));
    QFile bad(dir.filePath("bad.json"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("{\"format\": \"something else\"}");
    bad.close();
    // An old page stays as it was.
    QFile old(dir.filePath("page.html"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old page");
    old.close();

    CommandLine options;
    options.command = CommandLine::Command::Report;
    for (const QString& item : items)
        options.items.push_back(dir.filePath(item).toStdString());
    // An empty page string leaves htmlPath empty, which is what the "no page" row tests.
    options.htmlPath = page.isEmpty() ? std::string() : dir.filePath(page).toStdString();
    std::ostringstream out, err;
    QCOMPARE(reportCommand(options, out, err), code);
    QVERIFY2(QString::fromStdString(err.str()).contains(message), err.str().c_str());
    QCOMPARE(out.str(), std::string());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old page"));
    // After a failure the folder still holds exactly the three files, so no page or other file was
    // left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 3);
}

void TestHtmlReport::browserShowsCharts()
{
    // Without chromium installed the test is skipped rather than failed.
    const QString chromium = "/usr/bin/chromium";
    if (!QFile::exists(chromium))
        QSKIP("/usr/bin/chromium is missing: install Debian's chromium package to check the page in a browser");
    QTemporaryDir dir;
    const QString pagePath = dir.filePath("report.html");
    HtmlReport::write(pagePath.toStdString(), comparison(), results());
    const QString shot = dir.filePath("shot.png");
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    // Headless with a fixed 1200-wide window and scale factor 1, so the screenshot is exactly 1200
    // pixels wide. The profile sits in the temporary folder and the page is loaded by file URL.
    browser.start(chromium,
                  {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", "--no-first-run", "--hide-scrollbars",
                   "--force-device-scale-factor=1", "--user-data-dir=" + dir.filePath("profile"),
                   "--window-size=1200,2000", "--screenshot=" + shot, QUrl::fromLocalFile(pagePath).toString()});
    QVERIFY2(browser.waitForStarted(10000), qPrintable(browser.errorString()));
    // A browser that hangs is killed and waited for briefly before the test fails, so no process
    // outlives the test.
    if (!browser.waitForFinished(60000)) {
        browser.kill();
        browser.waitForFinished(5000);
        QFAIL("chromium did not finish within 60 s");
    }
    const QString output = QString::fromLocal8Bit(browser.readAll());
    QVERIFY2(QFile::exists(shot), qPrintable("no screenshot; chromium said: " + output));
    // VELOMARK_REPORT_KEEP=folder keeps the page and its picture there, to look at.
    if (const QString keep = qEnvironmentVariable("VELOMARK_REPORT_KEEP"); !keep.isEmpty())
        for (const QString& name : {QString("report.html"), QString("shot.png")}) {
            QFile::remove(keep + "/" + name);
            QFile::copy(dir.filePath(name), keep + "/" + name);
        }

    const QImage image(shot);
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), 1200);
    QSet<QRgb> colours;
    qsizetype white = 0;
    qsizetype first = 0;
    qsizetype second = 0;
    const QRgb firstColour = QColor(QString::fromStdString(SvgChart::palette()[0])).rgb();
    const QRgb secondColour = QColor(QString::fromStdString(SvgChart::palette()[1])).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Setting full alpha makes each pixel comparable with QColor::rgb(), which is always
            // opaque.
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            colours.insert(pixel);
            white += pixel == 0xFFFFFFFFu;
            first += pixel == firstColour;
            second += pixel == secondColour;
        }
    // More than 50 distinct colours and under 98% white pixels show the page drew real content,
    // not a blank or error page.
    QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));
    QVERIFY(white < qsizetype(image.width()) * image.height() * 98 / 100);
    // The bars of both results: several hundred pixels each at least.
    QVERIFY2(first > 2000, qPrintable(QString::number(first)));
    QVERIFY2(second > 2000, qPrintable(QString::number(second)));
}

QTEST_GUILESS_MAIN(TestHtmlReport)
#include "tst_HtmlReport.moc"
