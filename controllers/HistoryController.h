#pragma once

#include "controllers/HistoryView.h"
#include "history/RunHistory.h"

#include <string>
#include <vector>

namespace velomark {

// The history window's logic: the list of the runs kept, deleting one after
// asking, exporting one's document, and reading the list again. The file is
// opened afresh for each of them, so runs the command line added meanwhile
// show too. A history that cannot be read shows its message in place of the
// list, and nothing is ever written to it.
class HistoryController final {
public:
    // path: the history file (RunHistory::defaultPath() for the window).
    HistoryController(HistoryView& view, std::string path);

    // The history the programs keep their runs in (RunHistory::defaultPath()).
    static std::string defaultPath() { return RunHistory::defaultPath(); }

    void Form_Load() { cmdRefresh_Click(); }
    void cmdRefresh_Click();
    void cmdDelete_Click();
    void cmdExport_Click();
    // Delete and Export need a selected run.
    void selectionChanged();

    // A run's row: its id, date (local time), mode, category, overall
    // score with one decimal, and the codes of the conditions flagged, each
    // once ("-" for no score or no condition).
    static HistoryRow row(const RunSummary& run);

private:
    void setRunCommandsEnabled();

    HistoryView& view_;
    std::string path_;
    bool readable_ = false;
    std::string folder_; // the export dialog's starting folder, kept while the window lives
};

} // namespace velomark
