#pragma once

#include "vocabulary/Catalogue.h"
#include "platform/SystemInfo.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
// While it is open the main window takes no input.
class frmExport final : public QDialog {
    Q_OBJECT
public:
    // What the export takes from the main window when it writes the file.
    struct Source {
        SystemInfo& systemInfo;
        std::int32_t processorCount;
        std::function<Selection()> selection;
        std::function<std::vector<std::pair<std::string, std::string>>()> resultRows;
    };

    static constexpr const char* kPreferencesKey = "SOFTWARE\\Quillon Inc.\\Velomark";
    static constexpr const char* kUsernameValue = "Username";
    static constexpr const char* kEmailValue = "E-Mail";
    static constexpr const char* kNoUserMessage = "Please select a Username.";
    static constexpr const char* kSaveTitle = "Export Velomark Test Result";

    frmExport(QWidget* mainWindow, Source source, DialogSeams& dialogs);
    ~frmExport() override;

    void chkAnonymous_Click();
    void cmdExport_Click();

    QTreeWidget* trvInfo() const { return trvInfo_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showMessage(const std::string& text);

    QPointer<QWidget> mainWindow_;
    Source source_;
    DialogSeams& dialogs_;
    QString folder_; // the save dialog's starting folder, kept while the dialog lives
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
};

} // namespace velomark
