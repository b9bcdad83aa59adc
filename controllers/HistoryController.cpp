/*
 * Runs the history window: every command opens the file at path_ afresh. Refresh turns each run
 * into a table row and records in readable_ whether the file could be read. readable_ and a
 * selection together switch Delete and Export. Delete asks first, removes the run and reads the
 * list again. Export fetches the run, checks its document through ResultDocument::parse, and only
 * then asks where to save it. Messages come from the string table in the current language.
 */
#include "controllers/HistoryController.h"
#include "platform/FileSystem.h"

#include "controllers/StartingFolder.h"
#include "exchange/ResultFile.h"
#include "results/ResultDocument.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace velomark {

namespace {

std::string format(int id, const std::vector<std::string>& arguments)
{
    return StringTable::format(id, arguments, StringTable::language());
}

} // namespace

HistoryController::HistoryController(HistoryView& view, std::string path) : view_(view), path_(std::move(path))
{
}

HistoryRow HistoryController::row(const RunSummary& run)
{
    // The score stays "-" when the run has none; otherwise it is rounded to one decimal, e.g.
    // 87.26 gives "87.3".
    char score[32] = "-";
    if (run.overallScore)
        std::snprintf(score, sizeof score, "%.1f", *run.overallScore);
    // Duplicates are dropped keeping first order: {"T","L","T"} gives "T, L".
    std::vector<std::string> codes; // each once, in the order first seen
    for (const std::string& code : run.conditions)
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    std::string conditions;
    for (const std::string& code : codes)
        conditions += (conditions.empty() ? "" : ", ") + code;
    return HistoryRow{run.id,
                      {std::to_string(run.id), run.date.toLocalTime().toString("yyyy-MM-dd HH:mm:ss").toStdString(),
                       run.mode, run.category, score, conditions.empty() ? "-" : conditions}};
}

void HistoryController::cmdRefresh_Click()
{
    try {
        RunHistory history = RunHistory::open(path_);
        std::vector<HistoryRow> rows;
        for (const RunSummary& run : history.list())
            rows.push_back(row(run));
        // readable_ records whether the last open succeeded; the run commands depend on it.
        readable_ = true;
        view_.showRuns(rows);
    } catch (const RuntimeError& e) {
        // Damaged, another program's or unreadable: said in the window, never mended here.
        readable_ = false;
        view_.showProblem(e.description());
    }
    // Runs after either branch, so a failed read leaves Delete and Export disabled.
    setRunCommandsEnabled();
}

void HistoryController::selectionChanged()
{
    setRunCommandsEnabled();
}

void HistoryController::setRunCommandsEnabled()
{
    const bool run = readable_ && view_.selectedRun().has_value();
    view_.setControlEnabled(control::cmdDelete, run);
    view_.setControlEnabled(control::cmdExportRun, run);
}

void HistoryController::cmdDelete_Click()
{
    const auto id = view_.selectedRun();
    // Checked here as well as through the enabled state, so a call without a readable history or a
    // selection does nothing.
    if (!readable_ || !id)
        return;
    if (!view_.confirm(format(text::HistoryDeleteQuestion, {std::to_string(*id)})))
        return;
    try {
        RunHistory history = RunHistory::open(path_);
        // False means the id is no longer there, e.g. removed by another program since the list
        // was read.
        if (!history.remove(*id))
            view_.showMessage(format(text::HistoryRunGone, {std::to_string(*id)}));
    } catch (const RuntimeError& e) {
        view_.showMessage(e.description());
    }
    // The list is read again whether or not the delete worked, so the table matches the file.
    cmdRefresh_Click();
}

void HistoryController::cmdExport_Click()
{
    const auto id = view_.selectedRun();
    if (!readable_ || !id)
        return;
    QJsonObject document;
    try {
        RunHistory history = RunHistory::open(path_);
        const std::optional<RunEntry> entry = history.get(*id);
        if (!entry) {
            view_.showMessage(format(text::HistoryRunGone, {std::to_string(*id)}));
            // The run is gone, so the list is read again to drop it.
            cmdRefresh_Click();
            return;
        }
        // The document is checked before it goes out, as the command line does.
        document = ResultDocument::parse(entry->document.toStdString(), "run " + std::to_string(*id));
    } catch (const RuntimeError& e) {
        view_.showMessage(e.description()); // the history's and the check's messages are ready to show
        return;
    }
    // Kept apart from the read so that save errors are worded by ResultFile::errorMessage and
    // history errors by their own description.
    try {
        folder_ = StartingFolder::choose(folder_);
        const std::string path = view_.chooseSaveFile(StringTable::text(text::HistoryExportTitle), folder_);
        // A blank path counts as cancelled and nothing is written.
        if (Trim(path).empty())
            return;
        folder_ = FileSystem::FolderOf(path);
        ResultDocument::write(path, document);
    } catch (const RuntimeError& e) {
        view_.showMessage(ResultFile::errorMessage(e));
    }
}

} // namespace velomark
