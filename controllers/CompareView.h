#pragma once

#include "history/RunHistory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velomark {

// A table of texts: the compare window's tables as its logic fills them.
struct TextGrid {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
};

// The compare window's controls as its logic uses them. Texts are UTF-8.
class CompareView {
public:
    virtual ~CompareView() = default;

    // The results compared, the baseline first.
    virtual void showResults(const std::vector<std::string>& labels) = 0;
    // The selected result (0 the baseline), none when nothing is selected.
    virtual std::optional<int> selectedResult() const = 0;
    virtual void selectResult(int index) = 0;
    virtual void showTable(const TextGrid& table) = 0;
    virtual void showDifferences(const TextGrid& differences) = 0;
    // The charts the window can show (a bar chart per category, then each
    // call's trace per result), and the one chosen (-1 for none).
    virtual void showCharts(const std::vector<std::string>& names) = 0;
    virtual int selectedChart() const = 0;
    // The chart as SVG text ("" for none).
    virtual void showChart(const std::string& svg) = 0;
    // Switches the commands that need results on or off.
    virtual void setCommandsEnabled(bool haveResults, bool haveComparison) = 0;

    // The file dialogs: the chosen path, or "" when cancelled.
    virtual std::string chooseOpenFile(const std::string& title, const std::string& filter) = 0;
    virtual std::string chooseSaveFile(const std::string& title, const std::string& filter, const std::string& suffix)
        = 0;
    // The history's runs to choose from; the chosen one, or none when cancelled.
    virtual std::optional<std::int64_t> chooseHistoryRun(const std::vector<RunSummary>& runs) = 0;
    // Shows exactly what a report will carry of each result and asks whether
    // to write it; anonymous is what the user left ticked.
    virtual bool confirmShare(const std::string& contents, bool& anonymous) = 0;
    // Draws the SVG into a PNG file; "" when written, else what went wrong.
    virtual std::string savePng(const std::string& path, const std::string& svg) = 0;
    virtual void showMessage(const std::string& text) = 0;
};

} // namespace velomark
