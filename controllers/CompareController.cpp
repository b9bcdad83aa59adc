/*
 * Drives the comparison window. It keeps an ordered list of loaded results, the first being the
 * baseline, and every change to that list goes through refresh. refresh recomputes the comparison
 * and pushes the labels, the result table, the machine differences and the chart list to the view.
 * Results arrive through an injected loader, either from a file or from an "@id" history
 * reference, while charts, run traces and the HTML report come from injected makers. The current
 * chart text is kept in chart_ so that saving writes exactly what is shown.
 */
#include "controllers/CompareController.h"

#include "platform/FileSystem.h"
#include "results/ComparisonChart.h"
#include "results/PreciseReport.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"

#include <QJsonArray>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace velomark {

namespace {

// Localised text for a string id from StringTable.
std::string t(int id)
{
    return StringTable::text(id);
}

std::string ratioText(const std::optional<double>& ratio)
{
    // No ratio shows a dash; 1.05 shows "1.050 (+5.0%)".
    if (!ratio)
        return "–";
    char text[48];
    std::snprintf(text, sizeof text, "%.3f (%+.1f%%)", *ratio, (*ratio - 1.0) * 100.0);
    return text;
}

// The verdict with the difference, which "within noise" does not say itself.
std::string verdictCell(const Comparison::Cell& cell)
{
    std::string text = cell.verdictText();
    // Only within-noise cells with a known difference get the suffix: a difference of 0.8 adds "
    // (+0.8%)". Other verdicts show their text alone.
    if (cell.verdict == Comparison::Verdict::WithinNoise && cell.differencePercent) {
        char difference[32];
        std::snprintf(difference, sizeof difference, " (%+.1f%%)", *cell.differencePercent);
        text += difference;
    }
    return text;
}

} // namespace

CompareController::CompareController(CompareView& view, Loader loader, ChartMaker chart, TraceMaker trace,
                                     ReportMaker report, HistoryLister history)
    : view_(view)
    , loader_(std::move(loader))
    , chartMaker_(std::move(chart))
    , traceMaker_(std::move(trace))
    , reportMaker_(std::move(report))
    , history_(std::move(history))
{
    // Refreshing at once gives the view its empty lists and disabled commands before any result is
    // added.
    refresh();
}

bool CompareController::add(const std::string& item)
{
    // A loader failure shows its message and leaves the list unchanged.
    try {
        add(loader_(item));
        return true;
    } catch (const RuntimeError& e) {
        view_.showMessage(e.description());
        return false;
    }
}

void CompareController::add(ComparedResult result)
{
    results_.push_back(std::move(result));
    refresh();
    // Selects the result just appended, which is the last row.
    view_.selectResult(static_cast<int>(results_.size()) - 1);
}

void CompareController::cmdAddFile_Click()
{
    const std::string path = view_.chooseOpenFile(t(text::CompareAddFile), t(text::CompareOpenFilter));
    // An empty path adds nothing.
    if (!path.empty())
        add(path);
}

void CompareController::cmdAddRun_Click()
{
    std::vector<RunSummary> runs;
    // A history that cannot be listed shows its message and adds nothing.
    try {
        runs = history_();
    } catch (const RuntimeError& e) {
        view_.showMessage(e.description());
        return;
    }
    if (const auto id = view_.chooseHistoryRun(runs)) {
        std::string item = std::to_string(*id);
        // The chosen id becomes an "@" reference, so 42 gives "@42", and it is loaded by the same
        // loader as a file path.
        add(item.insert(0, 1, '@'));
    }
}

void CompareController::cmdRemove_Click()
{
    const auto selected = view_.selectedResult();
    // No selection, or an index out of range, does nothing.
    if (!selected || *selected < 0 || *selected >= static_cast<int>(results_.size()))
        return;
    results_.erase(results_.begin() + *selected);
    refresh();
    // Keeps the selection at the same index, or at the new last row: removing index 2 of 3 selects
    // 1.
    if (!results_.empty())
        view_.selectResult(std::min(*selected, static_cast<int>(results_.size()) - 1));
}

void CompareController::cmdBaseline_Click()
{
    const auto selected = view_.selectedResult();
    // Index 0 is already the baseline, so only indices 1 and up act.
    if (!selected || *selected <= 0 || *selected >= static_cast<int>(results_.size()))
        return;
    // Rotating moves the selected result to the front and keeps the others in order: [A, B, C]
    // with C selected gives [C, A, B].
    std::rotate(results_.begin(), results_.begin() + *selected, results_.begin() + *selected + 1);
    refresh();
    view_.selectResult(0);
}

void CompareController::cboChart_Click()
{
    showChart();
}

void CompareController::cmdSaveChart_Click()
{
    // chart_ is empty when no chart is shown, so there is nothing to save.
    if (chart_.empty())
        return;
    const std::string path = view_.chooseSaveFile(t(text::CompareSaveChart), t(text::CompareChartFilter), "svg");
    if (path.empty())
        return;
    // A .png name is rendered by the view, which returns problem text or an empty string; any
    // other name gets chart_ written as is.
    if (path.ends_with(".png") || path.ends_with(".PNG")) {
        if (const std::string problem = view_.savePng(path, chart_); !problem.empty())
            view_.showMessage(problem);
        return;
    }
    try {
        FileSystem::ReplaceFile(path, chart_);
    } catch (const RuntimeError& e) {
        view_.showMessage(e.description());
    }
}

void CompareController::cmdSaveReport_Click()
{
    if (!comparison_)
        return;
    bool anonymous = true;
    // The view shows what the report would contain and may clear anonymous; declining stops here.
    if (!view_.confirmShare(shareContents(results_), anonymous))
        return;
    const std::string path = view_.chooseSaveFile(t(text::CompareSaveReport), t(text::CompareReportFilter), "html");
    if (path.empty())
        return;
    // Anonymising works on a copy, so the window's own results keep their names and emails.
    std::vector<ComparedResult> shared = results_;
    if (anonymous)
        for (ComparedResult& result : shared)
            result.document = anonymised(result.document);
    try {
        FileSystem::ReplaceFile(path, reportMaker_(Comparison::of(shared), shared));
    } catch (const RuntimeError& e) {
        view_.showMessage(e.description());
    }
}

void CompareController::refresh()
{
    std::vector<std::string> labels;
    for (const ComparedResult& result : results_)
        labels.push_back(result.label);
    view_.showResults(labels);
    // Reset first so a failing Comparison::of leaves no stale comparison; the table, the
    // differences and the chart list then show empty.
    comparison_.reset();
    if (!results_.empty()) {
        try {
            comparison_ = Comparison::of(results_);
        } catch (const RuntimeError& e) {
            view_.showMessage(e.description());
        }
    }
    view_.showTable(comparison_ ? table(*comparison_) : TextGrid{});
    view_.showDifferences(comparison_ ? differences(*comparison_) : TextGrid{});
    charts_ = comparison_ ? chartChoices(*comparison_, results_) : std::vector<ChartChoice>();
    std::vector<std::string> names;
    for (const ChartChoice& choice : charts_)
        names.push_back(choice.name);
    view_.showCharts(names);
    showChart();
    // Commands that need results and commands that need a comparison are enabled separately, since
    // results can load yet fail to compare.
    view_.setCommandsEnabled(!results_.empty(), comparison_.has_value());
}

void CompareController::showChart()
{
    // Cleared first so that no comparison, or a selection out of range, shows and saves no chart.
    chart_.clear();
    const int selected = view_.selectedChart();
    if (comparison_ && selected >= 0 && selected < static_cast<int>(charts_.size())) {
        const ChartChoice& choice = charts_[static_cast<std::size_t>(selected)];
        // A negative result index marks a category chart built from the comparison; otherwise the
        // choice is a trace of one call in that result's document.
        if (choice.result < 0)
            chart_ = chartMaker_(*comparison_, choice.category);
        else if (choice.result < static_cast<int>(results_.size()))
            chart_
                = traceMaker_(results_[static_cast<std::size_t>(choice.result)].document, choice.key, choice.callIndex);
    }
    view_.showChart(chart_);
}

std::vector<CompareController::ChartChoice> CompareController::chartChoices(const Comparison& comparison,
                                                                            const std::vector<ComparedResult>& results)
{
    std::vector<ChartChoice> choices;
    // Category charts come first with result -1, then one choice per traced call of each result.
    for (const std::string& category : ComparisonChart::categories(comparison))
        choices.push_back({category, category, -1, {}, 0});
    for (std::size_t r = 0; r < results.size(); ++r) {
        for (const QJsonValue& testValue : results[r].document.value("tests").toArray()) {
            const QJsonObject test = testValue.toObject();
            const QJsonArray calls = test.value("calls").toArray();
            for (qsizetype c = 0; c < calls.size(); ++c) {
                const QJsonObject call = calls.at(c).toObject();
                // A call counts as traced when it, or any of its repeats, has a non-empty
                // per_second array.
                bool traced = !call.value("per_second").toArray().isEmpty();
                for (const QJsonValue& repeat : call.value("repeats").toArray())
                    traced = traced || !repeat.toObject().value("per_second").toArray().isEmpty();
                if (!traced)
                    continue;
                std::string name = results[r].label + ": " + test.value("name").toString().toStdString();
                // The procedure is added only for tests with several calls, giving "A: Test
                // (proc)"; a single call reads "A: Test".
                if (calls.size() > 1)
                    name += " (" + call.value("procedure").toString().toStdString() + ")";
                choices.push_back(
                    {name, {}, static_cast<int>(r), test.value("key").toString().toStdString(), static_cast<int>(c)});
            }
        }
    }
    return choices;
}

std::string CompareController::figure(double value, const std::string& mode)
{
    // Classic figures are rounded whole numbers, so 1234.6 gives "1235"; other modes use rateText
    // followed by "/s".
    if (mode == "classic") {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    return PreciseReport::rateText(value) + "/s";
}

TextGrid CompareController::table(const Comparison& comparison)
{
    TextGrid grid;
    grid.headers.push_back(t(text::CompareTest));
    // Each column after the baseline adds a versus-baseline column. With columns A (classic) and B
    // (precise, 4 threads), the headers are Test, A (classic), B (precise, 4 threads), then the
    // versus text.
    for (std::size_t i = 0; i < comparison.columns.size(); ++i) {
        const Comparison::Column& column = comparison.columns[i];
        std::string header = column.label + " (" + column.mode;
        if (column.threads > 1)
            header += ", " + std::to_string(column.threads) + " threads";
        grid.headers.push_back(header + ")");
        if (i > 0)
            grid.headers.push_back(t(text::CompareVersusBaseline));
    }
    for (const Comparison::Row& row : comparison.rows) {
        std::vector<std::string> line{row.name.empty() ? row.key : row.name};
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const Comparison::Cell& cell = row.cells[i];
            const std::string& mode = i < comparison.columns.size() ? comparison.columns[i].mode : std::string();
            // A missing value shows a dash; a multi-core rate follows after " | ", and scaling
            // follows as " (×3.50)".
            std::string shown = cell.value ? figure(*cell.value, mode) : "–";
            if (cell.multiCoreRate)
                shown += " | " + figure(*cell.multiCoreRate, mode);
            if (cell.scaling) {
                char scaling[32];
                std::snprintf(scaling, sizeof scaling, " (×%.2f)", *cell.scaling);
                shown += scaling;
            }
            line.push_back(shown);
            // Matches the headers: a verdict cell follows each value except the baseline's.
            if (i > 0)
                line.push_back(verdictCell(cell));
        }
        grid.rows.push_back(std::move(line));
    }
    // Mean rows put a ratio under each value column and an empty cell under each verdict column,
    // so they line up with the headers. Category means come before the overall line.
    const auto meanLine = [&](const Comparison::Mean& mean, const std::string& name) {
        std::vector<std::string> line{name};
        for (std::size_t i = 0; i < comparison.columns.size(); ++i) {
            line.push_back(i < mean.ratios.size() ? ratioText(mean.ratios[i]) : "–");
            if (i > 0)
                line.emplace_back();
        }
        grid.rows.push_back(std::move(line));
    };
    for (const Comparison::Mean& mean : comparison.categories)
        meanLine(mean, mean.category);
    meanLine(comparison.overall, t(text::CompareOverall));
    return grid;
}

TextGrid CompareController::differences(const Comparison& comparison)
{
    TextGrid grid;
    grid.headers.push_back(t(text::CompareFact));
    for (const Comparison::Column& column : comparison.columns)
        grid.headers.push_back(column.label);
    // One row per entry of machineDifferences, with the fact name first and its values in column
    // order.
    for (const Comparison::Difference& difference : comparison.machineDifferences) {
        std::vector<std::string> line{difference.fact};
        line.insert(line.end(), difference.values.begin(), difference.values.end());
        grid.rows.push_back(std::move(line));
    }
    return grid;
}

std::string CompareController::shareContents(const std::vector<ComparedResult>& results)
{
    std::string text;
    // Lists, per result, the fields shown before sharing: label, date, machine id, user name and
    // email, the NAME and EMAIL description lines, and the system facts that are present as
    // strings.
    for (const ComparedResult& result : results) {
        const QJsonObject& document = result.document;
        text += result.label + "\n";
        text += "  date: " + document.value("date").toString().toStdString() + "\n";
        text += "  machine id: " + document.value("machine_id").toString().toStdString() + "\n";
        const QJsonObject user = document.value("user").toObject();
        for (const char* member : {"name", "email"})
            if (user.contains(member))
                text += std::string("  ") + member + ": " + user.value(member).toString().toStdString() + "\n";
        for (const QJsonValue& line : document.value("machine").toObject().value("recorded_description").toArray()) {
            const QString key = line.toObject().value("key").toString();
            if (key == "NAME" || key == "EMAIL")
                text += "  " + key.toLower().toStdString() + ": "
                    + line.toObject().value("value").toString().toStdString() + "\n";
        }
        const QJsonObject machine = document.value("machine").toObject();
        for (const char* fact : {"system", "kernel", "processor_model"})
            if (machine.value(fact).isString())
                text += std::string("  ") + fact + ": " + machine.value(fact).toString().toStdString() + "\n";
    }
    return text;
}

QJsonObject CompareController::anonymised(const QJsonObject& document)
{
    // Removes the user object and the NAME and EMAIL lines of the recorded description; the date,
    // the machine id and the other facts stay. machine is written back only when it had a recorded
    // description.
    QJsonObject result = document;
    result.remove("user");
    QJsonObject machine = result.value("machine").toObject();
    if (machine.contains("recorded_description")) {
        QJsonArray kept;
        for (const QJsonValue& line : machine.value("recorded_description").toArray()) {
            const QString key = line.toObject().value("key").toString();
            if (key != "NAME" && key != "EMAIL")
                kept.append(line);
        }
        machine.insert("recorded_description", kept);
        result.insert("machine", machine);
    }
    return result;
}

} // namespace velomark
