/*
 * Implements the real file dialogs and message boxes behind DialogSeams. Save and open share one
 * helper that differs only in accept mode and file mode, and both return an empty string on
 * cancel. question is the base class's default, so a seam that overrides only the three pure
 * methods still shows a real two-button warning.
 */
#include "window/DialogSeams.h"

#include <QFileDialog>
#include <QPushButton>

namespace velomark {

namespace {

QString runFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                      const QString& defaultSuffix, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(mode);
    // Saving may name a new file, while opening accepts only a file that exists.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // The path must exist; an existing file is only replaced after asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // A cancel and an accept with nothing selected both give the empty string that callers read as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtDialogSeams::saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                                    const QString& defaultSuffix)
{
    return runFileDialog(parent, title, folder, filter, defaultSuffix, QFileDialog::AcceptSave);
}

QString QtDialogSeams::openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                                    const QString& defaultSuffix)
{
    return runFileDialog(parent, title, folder, filter, defaultSuffix, QFileDialog::AcceptOpen);
}

void QtDialogSeams::message(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool DialogSeams::question(QWidget* parent, const QString& title, const QString& text, const QString& acceptText,
                           const QString& rejectText)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton* reject = box.addButton(rejectText, QMessageBox::RejectRole);
    // Enter picks the accept button and Escape the reject one. Any outcome other than a click on
    // accept, Escape included, returns false.
    box.setDefaultButton(accept);
    box.setEscapeButton(reject);
    box.exec();
    return box.clickedButton() == accept;
}

} // namespace velomark
