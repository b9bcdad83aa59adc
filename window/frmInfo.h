#pragma once

#include "platform/ShellOpener.h"

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace velomark {

// The info dialog: the program's name and version, and a button that starts
// the system's own system-information program. While it is open the main
// window takes no input.
class frmInfo final : public QDialog {
    Q_OBJECT
public:
    // opener: how files are handed to the desktop (the desktop's own when null).
    explicit frmInfo(QWidget* mainWindow, ShellOpener* opener = nullptr);
    ~frmInfo() override;

    void cmdSysInfo_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showMessage(const std::string& text);

    QPointer<QWidget> mainWindow_;
    ShellOpener* opener_;
    QPushButton* cmdSysInfo_;
    QPushButton* cmdClose_;
};

} // namespace velomark
