#pragma once

#include "controllers/ExportController.h"
#include "controllers/ExportView.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace velomark {

class DialogSeams;

// The export dialog: the machine description as a tree, the user's name and
// e-mail address (or anonymous), and the save dialog for the result file.
// While it is open the main window takes no input. Its events go to the
// dialog's logic in ExportController.
class frmExport final : public QDialog, public ExportView {
    Q_OBJECT
public:
    using Source = ExportController::Source;

    frmExport(QWidget* mainWindow, Source source, DialogSeams& dialogs);
    ~frmExport() override;

    ExportController& controller() { return *controller_; }
    QTreeWidget* trvInfo() const { return trvInfo_; }

    // ExportView
    std::string userName() const override;
    void setUserName(const std::string& text) override;
    std::string email() const override;
    void setEmail(const std::string& text) override;
    bool anonymous() const override;
    bool savePreferences() const override;
    void setControlEnabled(const std::string& name, bool enabled) override;
    InfoTree& infoTree() override { return *tree_; }
    void setInfoTextColor(std::uint32_t color) override;
    std::string chooseSaveFile(const std::string& title, const std::string& folder) override;
    void showMessage(const std::string& text) override;
    void unload() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> mainWindow_;
    DialogSeams& dialogs_;
    QCheckBox* chkAnonymous_;
    QCheckBox* chkSave_;
    QGroupBox* frameInfo_;
    QTreeWidget* trvInfo_;
    QLabel* lblUsername_;
    QLabel* lblEMAIL_;
    QLineEdit* txtUsername_;
    QLineEdit* txtEMAIL_;
    QPushButton* cmdExport_;
    QPushButton* cmdCancel_;
    std::unique_ptr<InfoTree> tree_;
    std::unique_ptr<ExportController> controller_;
};

} // namespace velomark
