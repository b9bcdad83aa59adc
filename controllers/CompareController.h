#pragma once

#include "controllers/CompareView.h"
#include "results/Comparison.h"

#include <QJsonObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velomark {

// The compare window's logic: the results it holds (files, history runs,
// the last run), the comparison of them with the first as the baseline, a
// chart per category, and the chart and the report saved for sharing. It
// never touches the main window's results list.
class CompareController {
public:
    // Reads an item ("@12", "@last", a result document or a result file);
    // raises RuntimeError naming the item and what is wrong.
    using Loader = std::function<ComparedResult(const std::string& item)>;
    // The chart of one category of a comparison, as SVG.
    using ChartMaker = std::function<std::string(const Comparison&, const std::string& category)>;
    // The per-second trace of a call of a result (its document, the test's key, the call from 0).
    using TraceMaker = std::function<std::string(const QJsonObject&, const std::string& key, int callIndex)>;
    // The report page of a comparison.
    using ReportMaker = std::function<std::string(const Comparison&, const std::vector<ComparedResult>&)>;
    // The history's runs, newest last; raises RuntimeError (a damaged history).
    using HistoryLister = std::function<std::vector<RunSummary>()>;

    CompareController(CompareView& view, Loader loader, ChartMaker chart, TraceMaker trace, ReportMaker report,
                      HistoryLister history);

    // Adds a result at the end; a failure is shown and changes nothing.
    bool add(const std::string& item);
    void add(ComparedResult result);

    // The window's commands.
    void cmdAddFile_Click();
    void cmdAddRun_Click();
    void cmdRemove_Click();
    void cmdBaseline_Click();
    void cboChart_Click();
    void cmdSaveChart_Click();
    void cmdSaveReport_Click();

    const std::vector<ComparedResult>& results() const { return results_; }
    const std::optional<Comparison>& comparison() const { return comparison_; }
    const std::string& chart() const { return chart_; }

    // The comparison as the window's tables show it.
    static TextGrid table(const Comparison& comparison);
    static TextGrid differences(const Comparison& comparison);
    // A figure as the table shows it: a count whole, a rate with one decimal.
    static std::string figure(double value, const std::string& mode);
    // What a shared report carries of each result that could name a person:
    // the labels, dates, machine ids, names and addresses.
    static std::string shareContents(const std::vector<ComparedResult>& results);
    // The document without the user's name and address (also those a
    // converted result file recorded); the salted machine id stays.
    static QJsonObject anonymised(const QJsonObject& document);

    // A chart the window offers: a category's bars, or a call's trace.
    struct ChartChoice {
        std::string name;
        std::string category; // a bar chart's
        int result = -1; // a trace's: the result, its test and call
        std::string key;
        int callIndex = 0;
    };
    // Every chart of these results: the categories' first, then the traces.
    static std::vector<ChartChoice> chartChoices(const Comparison& comparison,
                                                 const std::vector<ComparedResult>& results);

private:
    void refresh();
    void showChart();

    CompareView& view_;
    Loader loader_;
    ChartMaker chartMaker_;
    TraceMaker traceMaker_;
    ReportMaker reportMaker_;
    HistoryLister history_;
    std::vector<ComparedResult> results_;
    std::optional<Comparison> comparison_;
    std::vector<ChartChoice> charts_;
    std::string chart_;
};

} // namespace velomark
