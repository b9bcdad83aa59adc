#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace velomark {

// The file dialogs and message boxes of the export and import commands, so
// that tests can answer them instead of a user.
class DialogSeams {
public:
    virtual ~DialogSeams() = default;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                                 const QString& defaultSuffix)
        = 0;
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                                 const QString& defaultSuffix)
        = 0;
    virtual void message(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) = 0;
    // A warning with two buttons; true when the user chose the first. The
    // real box unless a test answers it.
    virtual bool question(QWidget* parent, const QString& title, const QString& text, const QString& acceptText,
                          const QString& rejectText);
};

// The real dialogs.
class QtDialogSeams final : public DialogSeams {
public:
    QString saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    void message(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) override;
};

} // namespace velomark
