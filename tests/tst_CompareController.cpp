// The compare window's logic without widgets: the results it holds and
// their order, failures that change nothing, the chart and the report saved
// for sharing (anonymous by default), and the tables' texts.

#include "controllers/CompareController.h"
#include "runtime/RuntimeError.h"
#include "support/SmallDocuments.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <map>

using namespace velomark;

namespace {

// Test double for the compare window: every call from the controller is recorded in a public
// field, and every question is answered from one. A test sets the answers before a command and
// reads the records after it.
class FakeCompareView final : public CompareView {
public:
    std::vector<std::string> labels;
    std::optional<int> selected;
    TextGrid table, differences;
    std::vector<std::string> charts;
    // Index of the chart the view reports as chosen. It is -1 until showCharts first receives a
    // non-empty list, and then 0 unless a test has already set it.
    int chart_ = -1;
    std::string chart;
    bool haveResults = false, haveComparison = false;
    std::deque<std::string> paths; // what the file dialogs answer; none left cancels
    // Answer returned by chooseHistoryRun, whatever summaries are offered.
    std::optional<std::int64_t> run;
    // share is what confirmShare returns; shareAnonymous is written back through its
    // out-parameter.
    bool share = true, shareAnonymous = true;
    // Keeps the text the controller asks to have confirmed, so a test can check what a report
    // would reveal before it is written.
    std::string shared;
    std::vector<std::pair<std::string, std::string>> pngs;
    std::vector<std::string> messages;

    void showResults(const std::vector<std::string>& shown) override { labels = shown; }
    std::optional<int> selectedResult() const override { return selected; }
    void selectResult(int index) override { selected = index; }
    void showTable(const TextGrid& grid) override { table = grid; }
    void showDifferences(const TextGrid& grid) override { differences = grid; }
    // A choice made earlier is kept, so a test that set chart_ before results arrive keeps it when
    // the list is offered again.
    void showCharts(const std::vector<std::string>& shown) override
    {
        charts = shown;
        if (chart_ < 0 && !shown.empty())
            chart_ = 0;
    }
    int selectedChart() const override { return chart_; }
    void showChart(const std::string& svg) override { chart = svg; }
    void setCommandsEnabled(bool results, bool comparison) override
    {
        haveResults = results;
        haveComparison = comparison;
    }
    // Both file dialogs take the next queued path. Tests therefore queue answers in the order the
    // controller asks, and an empty queue answers with an empty string.
    std::string chooseOpenFile(const std::string&, const std::string&) override { return next(); }
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&) override { return next(); }
    std::optional<std::int64_t> chooseHistoryRun(const std::vector<RunSummary>&) override { return run; }
    // Records the contents and sets the caller's anonymous flag from shareAnonymous. The returned
    // share decides whether the report goes on; when it is false, no file is written and nothing
    // is reported.
    bool confirmShare(const std::string& contents, bool& anonymous) override
    {
        shared = contents;
        anonymous = shareAnonymous;
        return share;
    }
    // Records the path and SVG instead of converting them. The controller receives an empty string
    // as the result.
    std::string savePng(const std::string& path, const std::string& svg) override
    {
        pngs.emplace_back(path, svg);
        return {};
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }

private:
    // First in, first out; an empty queue yields an empty string rather than an error.
    std::string next()
    {
        if (paths.empty())
            return {};
        std::string path = paths.front();
        paths.pop_front();
        return path;
    }
};

// Smallest document: given mode and date, no tests, an empty machine object. Every document built
// here shares one machine id, so that fact never differs between them.
QJsonObject document(const char* mode, const char* date)
{
    return QJsonObject{
        {"mode", mode}, {"date", date}, {"machine_id", "id-1"}, {"machine", QJsonObject()}, {"tests", QJsonArray()}};
}

// A math document with Basic Add's trace, and Calculate Pi without one.
QJsonObject traced(const char* date)
{
    using namespace velomark::testing;
    // JSON values are copied out, so each level must be written back in turn: call into calls,
    // calls into add, add into tests, tests into the document. Skipping one would leave the
    // returned document without the trace.
    QJsonObject traceful = testing::document(
        "precise", {test("MATHADD", {rateCall(100, 98, 102)}), test("MATHPI", {rateCall(50, 49, 51)})});
    traceful.insert("date", date);
    QJsonArray tests = traceful.value("tests").toArray();
    QJsonObject add = tests.at(0).toObject();
    QJsonArray calls = add.value("calls").toArray();
    QJsonObject call = calls.at(0).toObject();
    // The per_second array is the trace. Calculate Pi gets none, and the charts test expects a
    // trace chart only for MATHADD.
    call.insert("per_second", QJsonArray{100, 200});
    calls[0] = call;
    add.insert("calls", calls);
    tests[0] = add;
    traceful.insert("tests", tests);
    return traceful;
}

// A loader over named documents; any other item is "not found".
struct Fixture {
    // Declared before controller, so it is constructed first and the reference handed to the
    // controller is valid.
    FakeCompareView view;
    std::map<std::string, QJsonObject> files;
    // Every item the loader was asked for, in order, including those that failed.
    std::vector<std::string> loaded;
    std::vector<ComparedResult> reported;
    bool historyDamaged = false;
    CompareController controller{
        view,
        [this](const std::string& item) {
            // Recorded before the lookup, so failed loads appear in loaded too.
            loaded.push_back(item);
            const auto found = files.find(item);
            if (found == files.end())
                throw RuntimeError(53, "test", item + ": File not found");
            return ComparedResult{item, found->second};
        },
        [](const Comparison&, const std::string& category) { return "<svg>" + category + "</svg>"; },
        [](const QJsonObject& document, const std::string& key, int callIndex) {
            return "<svg>" + document.value("date").toString().toStdString() + " " + key + " "
                + std::to_string(callIndex) + "</svg>";
        },
        [this](const Comparison&, const std::vector<ComparedResult>& results) {
            // Keeps the results as passed in, so a test can see whether identifying data was
            // removed before the report was built.
            reported = results;
            return std::string("<html>report</html>");
        },
        [this] {
            // Setting historyDamaged makes listing runs throw, which exercises the add-run failure
            // path.
            if (historyDamaged)
                throw RuntimeError(321, "test", "history.sqlite is damaged");
            // One default summary, so the run chooser is reached with a non-empty list.
            return std::vector<RunSummary>{RunSummary{}};
        }};

    Fixture()
    {
        files["a.json"] = document("precise", "2026-12-01T10:00:00Z");
        files["b.json"] = document("precise", "2026-12-02T10:00:00Z");
        // c.ptr carries a user object and two identifying description lines beside a CPU line. The
        // report test expects the user object and two of the three lines to be dropped when
        // sharing anonymously.
        QJsonObject named = document("classic", "2026-11-01T10:00:00Z");
        named.insert("user", QJsonObject{{"name", "Ann"}, {"email", "ann@example.org"}});
        named.insert("machine",
                     QJsonObject{{"recorded_description",
                                  QJsonArray{QJsonObject{{"key", "NAME"}, {"value", "Ann"}},
                                             QJsonObject{{"key", "EMAIL"}, {"value", "ann@example.org"}},
                                             QJsonObject{{"key", "CPU"}, {"value", "x86"}}}}});
        files["c.ptr"] = named;
    }
};

// An unreadable or absent file gives an empty array, which never equals the non-empty contents the
// tests expect.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_CompareController : public QObject {
    Q_OBJECT
private slots:
    void addRemoveAndBaselineKeepTheOrder()
    {
        Fixture f;
        // Commands start disabled while nothing is loaded.
        QVERIFY(!f.view.haveResults);
        QVERIFY(f.controller.add("a.json"));
        QVERIFY(f.controller.add("b.json"));
        QVERIFY(f.controller.add("c.ptr"));
        QCOMPARE(f.view.labels, (std::vector<std::string>{"a.json", "b.json", "c.ptr"}));
        QVERIFY(f.view.haveResults && f.view.haveComparison);

        f.view.selected = 2;
        // Making the third result the baseline moves it to the front and keeps the others'
        // relative order. The selection follows it to index 0.
        f.controller.cmdBaseline_Click();
        QCOMPARE(f.view.labels, (std::vector<std::string>{"c.ptr", "a.json", "b.json"}));
        QCOMPARE(f.view.selected, std::optional<int>(0));

        f.view.selected = 1;
        // After the reorder, index 1 is a.json, so c.ptr and b.json remain.
        f.controller.cmdRemove_Click();
        QCOMPARE(f.view.labels, (std::vector<std::string>{"c.ptr", "b.json"}));
        QCOMPARE(f.controller.results().size(), std::size_t(2));
    }

    void aFailedItemIsSaidAndChangesNothing()
    {
        Fixture f;
        QVERIFY(f.controller.add("a.json"));
        // A failed load returns false, shows the error's description and leaves the list as it
        // was.
        QVERIFY(!f.controller.add("gone.json"));
        QCOMPARE(f.view.messages, (std::vector<std::string>{"gone.json: File not found"}));
        QCOMPARE(f.view.labels, (std::vector<std::string>{"a.json"}));

        f.historyDamaged = true;
        // An exception from the run lister becomes a message and adds nothing.
        f.controller.cmdAddRun_Click();
        QCOMPARE(f.view.messages.back(), std::string("history.sqlite is damaged"));
        QCOMPARE(f.controller.results().size(), std::size_t(1));
    }

    void historyRunsAndFilesComeThroughTheLoader()
    {
        Fixture f;
        // The chosen run id reaches the loader as "@12".
        f.view.run = 12;
        f.files["@12"] = document("precise", "2026-12-03T10:00:00Z");
        f.controller.cmdAddRun_Click();
        f.view.paths = {"b.json"};
        f.controller.cmdAddFile_Click();
        // The path queue is empty now, so the dialog answers "" and the loader is not called
        // again.
        f.controller.cmdAddFile_Click(); // cancelled: nothing loaded
        QCOMPARE(f.loaded, (std::vector<std::string>{"@12", "b.json"}));
    }

    // The charts offered: the category's bars, then each traced call per
    // result; the one chosen is shown and saved as SVG or handed to the
    // window as PNG.
    void chartsAreOfferedShownAndSaved()
    {
        Fixture f;
        QTemporaryDir dir;
        f.files["t1.json"] = traced("2026-12-01T10:00:00Z");
        f.files["t2.json"] = traced("2026-12-02T10:00:00Z");
        f.controller.add("t1.json");
        f.controller.add("t2.json");
        // The category's chart comes first, then one entry per traced call, labelled with result
        // and test key. MATHPI has no trace and is not offered.
        QCOMPARE(f.view.charts, (std::vector<std::string>{"math", "t1.json: MATHADD", "t2.json: MATHADD"}));
        QCOMPARE(f.view.chart, std::string("<svg>math</svg>"));
        f.view.chart_ = 2;
        f.controller.cboChart_Click();
        QCOMPARE(f.view.chart, std::string("<svg>2026-12-02T10:00:00Z MATHADD 0</svg>"));

        const QString svg = dir.filePath("chart.svg");
        // Two answers are queued. The first save goes to the .svg path and is written to disk; the
        // second goes to the .png path and is handed to savePng with the shown chart.
        f.view.paths = {svg.toStdString(), dir.filePath("chart.png").toStdString()};
        f.controller.cmdSaveChart_Click();
        QCOMPARE(fileBytes(svg), QByteArray("<svg>2026-12-02T10:00:00Z MATHADD 0</svg>"));
        f.controller.cmdSaveChart_Click();
        QCOMPARE(f.view.pngs.size(), std::size_t(1));
        QCOMPARE(f.view.pngs.front().second, f.view.chart);
    }

    void theReportShowsWhatGoesInAndLeavesOutNamesWhenAnonymous_data()
    {
        QTest::addColumn<bool>("anonymous");
        QTest::newRow("anonymous") << true;
        QTest::newRow("named") << false;
    }
    void theReportShowsWhatGoesInAndLeavesOutNamesWhenAnonymous()
    {
        QFETCH(bool, anonymous);
        Fixture f;
        QTemporaryDir dir;
        f.controller.add("a.json");
        f.controller.add("c.ptr");
        f.view.shareAnonymous = anonymous;
        const QString page = dir.filePath("report.html");
        f.view.paths = {page.toStdString()};
        f.controller.cmdSaveReport_Click();

        // The confirmation text lists the user's name and the machine id in both rows, whatever
        // anonymous choice is then made.
        QVERIFY(f.view.shared.find("name: Ann") != std::string::npos);
        QVERIFY(f.view.shared.find("machine id: id-1") != std::string::npos);
        QCOMPARE(fileBytes(page), QByteArray("<html>report</html>"));
        // reported[1] is c.ptr, the second result added.
        QCOMPARE(f.reported.size(), std::size_t(2));
        const QJsonObject named = f.reported[1].document;
        QCOMPARE(named.contains("user"), !anonymous);
        const QJsonArray lines = named.value("machine").toObject().value("recorded_description").toArray();
        // Anonymous sharing keeps one of the three description lines; the machine id stays in both
        // cases.
        QCOMPARE(lines.size(), anonymous ? 1 : 3);
        QCOMPARE(named.value("machine_id").toString(), QStringLiteral("id-1"));
    }

    void aReportNotConfirmedWritesNothing()
    {
        Fixture f;
        QTemporaryDir dir;
        f.controller.add("a.json");
        // Declining the confirmation means no file on disk and no call to the report builder.
        f.view.share = false;
        const QString page = dir.filePath("report.html");
        f.view.paths = {page.toStdString()};
        f.controller.cmdSaveReport_Click();
        QVERIFY(!QFile::exists(page));
        QVERIFY(f.reported.empty());
    }

    void theTableShowsFiguresVerdictsAndMeans()
    {
        // Built by hand, without documents, so only the static table formatter is exercised.
        Comparison comparison;
        // The second column ran with 2 threads, and its header is expected to say so.
        comparison.columns = {{"a.json", "precise", 1, "", "", ""}, {"b.json", "precise", 2, "", "", ""}};
        Comparison::Cell baseline;
        baseline.value = 1234.5;
        baseline.verdict = Comparison::Verdict::Baseline;
        Comparison::Cell faster;
        faster.value = 1300.0;
        faster.differencePercent = 5.3;
        faster.uncertaintyPercent = 1.0;
        faster.verdict = Comparison::Verdict::Faster;
        faster.multiCoreRate = 2500.0;
        faster.scaling = 1.92;
        comparison.rows = {{"MD5", "MD5 hash", "crypt", {baseline, faster}}};
        comparison.categories = {{"crypt", {1.0, 1.053}, {1, 1}}};
        // The overall mean has no ratio for the second column; the expected cell is an en dash.
        comparison.overall = {"overall", {1.0, std::nullopt}, {1, 0}};

        // The grid is expected to have four headers for two results and three rows: the test row,
        // the crypt mean and the overall mean. Row 0 has the long name first, the second result's
        // figure with its scaling at index 2, and its verdict at index 3.
        const TextGrid grid = CompareController::table(comparison);
        QCOMPARE(grid.headers.size(), std::size_t(4));
        QVERIFY(grid.headers[2].find("2 threads") != std::string::npos);
        QCOMPARE(grid.rows.size(), std::size_t(3));
        QCOMPARE(grid.rows[0][0], std::string("MD5 hash"));
        QCOMPARE(grid.rows[0][3], std::string("faster by 5.3% (±1.0%)"));
        QVERIFY(grid.rows[0][2].find("(×1.92)") != std::string::npos);
        // The ratio is printed to three decimals with its change: (1.053 − 1) × 100 = +5.3%.
        QCOMPARE(grid.rows[1][2], std::string("1.053 (+5.3%)"));
        QCOMPARE(grid.rows[2][2], std::string("–"));
    }
};

QTEST_GUILESS_MAIN(tst_CompareController)
#include "tst_CompareController.moc"
