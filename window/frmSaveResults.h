#pragma once

#include "controllers/SaveResultsController.h"
#include "controllers/SaveResultsView.h"

#include <QDialog>
#include <QJsonObject>
#include <QPointer>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velomark {

class DialogSeams;

// File > Save Results: the last completed run's document exactly as it will
// be written, the user's name and e-mail address or anonymous, and the save
// dialog. While it is open the main window takes no input. Its events go to
// SaveResultsController.
class frmSaveResults final : public QDialog, public SaveResultsView {
    Q_OBJECT
public:
    frmSaveResults(QWidget* mainWindow, QJsonObject document, DialogSeams& dialogs);
    ~frmSaveResults() override;

    SaveResultsController& controller() { return *controller_; }

    // SaveResultsView
    std::string userName() const override;
    void setUserName(const std::string& text) override;
    std::string email() const override;
    void setEmail(const std::string& text) override;
    bool anonymous() const override;
    void setUserFieldsEnabled(bool enabled) override;
    void setPreview(const std::string& text) override;
    std::string chooseSaveFile(const std::string& title, const std::string& folder) override;
    void showMessage(const std::string& text) override;
    void unload() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> mainWindow_;
    DialogSeams& dialogs_;
    QPlainTextEdit* txtPreview_;
    QLabel* lblName_;
    QLineEdit* txtName_;
    QLabel* lblMail_;
    QLineEdit* txtMail_;
    QCheckBox* chkAnonymous_;
    QPushButton* cmdSave_;
    QPushButton* cmdCancel_;
    std::unique_ptr<SaveResultsController> controller_;
};

} // namespace velomark
