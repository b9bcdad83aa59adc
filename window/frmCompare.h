#pragma once

#include "controllers/CompareController.h"
#include "controllers/CompareView.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QListWidget;
class QPushButton;
class QSvgWidget;
class QTableWidget;

namespace velomark {

class DialogSeams;

// The compare window: results from files and from the history side by side,
// the first as the baseline, with a chart per category and the lines in
// which the machines differ. A window of its own beside the main window;
// it never changes the main window's results list.
class frmCompare final : public QWidget, public CompareView {
    Q_OBJECT
public:
    using Loader = CompareController::Loader;
    using HistoryLister = CompareController::HistoryLister;

    frmCompare(DialogSeams& dialogs, Loader loader, HistoryLister history);
    ~frmCompare() override;

    CompareController& controller() { return *controller_; }
    QTableWidget* table() const { return table_; }
    QSvgWidget* chart() const { return chart_; }

    // CompareView
    void showResults(const std::vector<std::string>& labels) override;
    std::optional<int> selectedResult() const override;
    void selectResult(int index) override;
    void showTable(const TextGrid& table) override;
    void showDifferences(const TextGrid& differences) override;
    void showCharts(const std::vector<std::string>& names) override;
    int selectedChart() const override;
    void showChart(const std::string& svg) override;
    void setCommandsEnabled(bool haveResults, bool haveComparison) override;
    std::string chooseOpenFile(const std::string& title, const std::string& filter) override;
    std::string chooseSaveFile(const std::string& title, const std::string& filter, const std::string& suffix) override;
    std::optional<std::int64_t> chooseHistoryRun(const std::vector<RunSummary>& runs) override;
    bool confirmShare(const std::string& contents, bool& anonymous) override;
    std::string savePng(const std::string& path, const std::string& svg) override;
    void showMessage(const std::string& text) override;

    // Draws SVG text into a PNG file at twice its size; "" when written.
    static std::string writePng(const std::string& path, const std::string& svg);

private:
    DialogSeams& dialogs_;
    QListWidget* lstResults_;
    QPushButton* cmdAddFile_;
    QPushButton* cmdAddRun_;
    QPushButton* cmdRemove_;
    QPushButton* cmdBaseline_;
    QTableWidget* table_;
    QTableWidget* differences_;
    QComboBox* cboChart_;
    QSvgWidget* chart_;
    QPushButton* cmdSaveChart_;
    QPushButton* cmdSaveReport_;
    std::unique_ptr<CompareController> controller_;
    bool filling_ = false; // programmatic changes never call the logic
};

} // namespace velomark
