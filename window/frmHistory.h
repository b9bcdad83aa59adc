#pragma once

#include "controllers/HistoryController.h"
#include "controllers/HistoryView.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace velomark {

class DialogSeams;

// The history window: the runs kept in the history as a table (run, date,
// mode, category, score, conditions), with Delete, Export and Refresh. A
// window of its own beside the main window; a history that cannot be read
// shows its message in place of the table. Its events go to HistoryController.
class frmHistory final : public QWidget, public HistoryView {
    Q_OBJECT
public:
    // mainWindow: whose caption the messages carry; path: the history file.
    frmHistory(QWidget* mainWindow, const std::string& path, DialogSeams& dialogs);
    ~frmHistory() override;

    HistoryController& controller() { return *controller_; }
    QTreeWidget* lvwRuns() const { return lvwRuns_; }
    // The message shown in place of the table ("" while the table shows).
    QString problemText() const;

    // HistoryView
    void showRuns(const std::vector<HistoryRow>& rows) override;
    void showProblem(const std::string& message) override;
    std::optional<std::int64_t> selectedRun() const override;
    void setControlEnabled(const std::string& name, bool enabled) override;
    bool confirm(const std::string& text) override;
    std::string chooseSaveFile(const std::string& title, const std::string& folder) override;
    void showMessage(const std::string& text) override;

private:
    QPointer<QWidget> mainWindow_;
    DialogSeams& dialogs_;
    QStackedWidget* pages_;
    QTreeWidget* lvwRuns_;
    QLabel* lblProblem_;
    QPushButton* cmdDelete_;
    QPushButton* cmdExport_;
    QPushButton* cmdRefresh_;
    QPushButton* cmdClose_;
    std::unique_ptr<HistoryController> controller_;
};

} // namespace velomark
