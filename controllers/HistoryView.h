#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velomark {

// One run as the history window's table shows it: its id and the texts of
// the columns run, date, mode, category, score and conditions.
struct HistoryRow {
    std::int64_t id = 0;
    std::vector<std::string> cells;
};

// The history window as its logic uses it. Texts are UTF-8.
class HistoryView {
public:
    virtual ~HistoryView() = default;

    // Fills the table (the selection goes), and shows it in place of a problem.
    virtual void showRuns(const std::vector<HistoryRow>& rows) = 0;
    // Shows the message in place of the table: the history cannot be read.
    virtual void showProblem(const std::string& message) = 0;
    // The run selected in the table; none when none is.
    virtual std::optional<std::int64_t> selectedRun() const = 0;
    virtual void setControlEnabled(const std::string& name, bool enabled) = 0;
    // A question before something is lost: true when the user agrees.
    virtual bool confirm(const std::string& text) = 0;
    // The save dialog of a run's document: the chosen path, or "" when cancelled.
    virtual std::string chooseSaveFile(const std::string& title, const std::string& folder) = 0;
    // A message with the exclamation icon and the main window's caption as title.
    virtual void showMessage(const std::string& text) = 0;
};

} // namespace velomark
