/*
 * Shows a run's result document as a read-only, fixed-width preview beside name, e-mail and
 * anonymous fields, and hands every edit and button press to a SaveResultsController built over
 * this same dialog as its view. The controller drives the dialog back through the view methods: it
 * reads the fields, rewrites the preview, enables or disables the user fields, asks for a file
 * name through DialogSeams and closes the dialog with unload. The dialog has no parent, and it
 * keeps the main window it was given disabled from construction until it is closed or destroyed.
 */
#include "window/frmSaveResults.h"

#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "window/DialogSeams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace velomark {

namespace {

// Looks a caption up in the StringTable by its id and converts it for Qt.
QString caption(int id)
{
    return QString::fromStdString(StringTable::text(id));
}

} // namespace

frmSaveResults::frmSaveResults(QWidget* mainWindow, QJsonObject document, DialogSeams& dialogs)
    // Not a child of the main window: disabling that would disable this too.
    : QDialog(nullptr)
    , mainWindow_(mainWindow)
    , dialogs_(dialogs)
{
    setObjectName(control::frmSaveResults);
    setWindowTitle(caption(text::SaveResultsCaption));
    if (mainWindow_)
        setWindowIcon(mainWindow_->windowIcon());

    auto* lblPreview = new QLabel(caption(text::SaveResultsPreview));
    lblPreview->setObjectName(control::lblPreview);
    txtPreview_ = new QPlainTextEdit;
    txtPreview_->setObjectName(control::txtPreview);
    txtPreview_->setReadOnly(true);
    txtPreview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtPreview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtPreview_->setMinimumSize(640, 360);
    lblPreview->setBuddy(txtPreview_);

    lblName_ = new QLabel(caption(text::SaveResultsName));
    lblName_->setObjectName(control::lblName);
    txtName_ = new QLineEdit;
    txtName_->setObjectName(control::txtName);
    lblName_->setBuddy(txtName_);
    lblMail_ = new QLabel(caption(text::EMail));
    lblMail_->setObjectName(control::lblMail);
    txtMail_ = new QLineEdit;
    txtMail_->setObjectName(control::txtMail);
    lblMail_->setBuddy(txtMail_);
    chkAnonymous_ = new QCheckBox(caption(text::SaveResultsAnonymous));
    chkAnonymous_->setObjectName(control::chkAnonymousResult);
    auto* hint = new QLabel(caption(text::SaveResultsAnonymousHint));
    hint->setObjectName(control::lblAnonymousHint);
    hint->setWordWrap(true);
    hint->setEnabled(false); // a quieter colour: it explains, it does nothing
    auto* user = new QGridLayout;
    user->addWidget(lblName_, 0, 0);
    user->addWidget(txtName_, 0, 1);
    user->addWidget(lblMail_, 1, 0);
    user->addWidget(txtMail_, 1, 1);
    user->addWidget(chkAnonymous_, 2, 0, 1, 2);
    user->addWidget(hint, 3, 0, 1, 2);

    cmdSave_ = new QPushButton(caption(text::ButtonSave));
    cmdSave_->setObjectName(control::cmdSave);
    cmdSave_->setDefault(true);
    cmdCancel_ = new QPushButton(caption(text::ButtonCancel));
    cmdCancel_->setObjectName(control::cmdCancelSave);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPreview);
    layout->addWidget(txtPreview_, 1);
    layout->addLayout(user);
    layout->addLayout(buttons);
    resize(760, 640);

    // The controller is made only after every widget exists, since it drives them through this
    // dialog as its view; the connections follow it, so no lambda can reach a null controller_.
    controller_ = std::make_unique<SaveResultsController>(*this, std::move(document));
    connect(txtName_, &QLineEdit::textChanged, this, [this] { controller_->userChanged(); });
    connect(txtMail_, &QLineEdit::textChanged, this, [this] { controller_->userChanged(); });
    connect(chkAnonymous_, &QCheckBox::toggled, this, [this] { controller_->userChanged(); });
    connect(cmdSave_, &QPushButton::clicked, this, [this] { controller_->cmdSave_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, &QWidget::close);

    // The main window is disabled before Form_Load, and only closeEvent or the destructor enables
    // it again.
    if (mainWindow_)
        mainWindow_->setEnabled(false);
    controller_->Form_Load();
    txtName_->setFocus();
}

frmSaveResults::~frmSaveResults()
{
    // mainWindow_ is a QPointer, so a main window destroyed first leaves it null and is skipped;
    // after closeEvent has run, enabling it again changes nothing.
    if (mainWindow_)
        mainWindow_->setEnabled(true);
}

std::string frmSaveResults::userName() const
{
    return txtName_->text().toStdString();
}

void frmSaveResults::setUserName(const std::string& text)
{
    // The blocker keeps the programmatic change from emitting textChanged, so filling the field
    // from the logic is not reported back to the controller as a user edit.
    const QSignalBlocker blocker(txtName_);
    txtName_->setText(QString::fromStdString(text));
}

std::string frmSaveResults::email() const
{
    return txtMail_->text().toStdString();
}

void frmSaveResults::setEmail(const std::string& text)
{
    const QSignalBlocker blocker(txtMail_);
    txtMail_->setText(QString::fromStdString(text));
}

bool frmSaveResults::anonymous() const
{
    return chkAnonymous_->isChecked();
}

// The anonymous check box itself is not in this list and stays enabled, so the user can always
// switch it back.
void frmSaveResults::setUserFieldsEnabled(bool enabled)
{
    for (QWidget* widget : {static_cast<QWidget*>(lblName_), static_cast<QWidget*>(txtName_),
                            static_cast<QWidget*>(lblMail_), static_cast<QWidget*>(txtMail_)})
        widget->setEnabled(enabled);
}

void frmSaveResults::setPreview(const std::string& text)
{
    // setPlainText resets the scroll position, so the old one is kept to put back when the user
    // part need not be brought into view.
    const int scrolled = txtPreview_->verticalScrollBar()->value();
    txtPreview_->setPlainText(QString::fromStdString(text));
    // The user's part lies near the end of the document: while the name and
    // address are typed, all of it stays in sight.
    const QString shown = txtPreview_->toPlainText();
    const int user = shown.indexOf(QStringLiteral("\"user\": {"));
    // Only while the name or e-mail field has focus; otherwise the reader's own scroll position is
    // restored.
    if (user >= 0 && (txtName_->hasFocus() || txtMail_->hasFocus())) {
        QTextCursor cursor(txtPreview_->document());
        // The cursor goes first to the first closing brace after the user block's start, then back
        // to that start: the first ensureCursorVisible brings the end into view, the second
        // scrolls up only as far as the start needs, so a block shorter than the view shows whole.
        // Without a brace the cursor just goes to the start.
        const int end = shown.indexOf(QLatin1Char('}'), user);
        cursor.setPosition(end >= 0 ? end : user);
        txtPreview_->setTextCursor(cursor);
        txtPreview_->ensureCursorVisible();
        cursor.setPosition(user);
        txtPreview_->setTextCursor(cursor);
        txtPreview_->ensureCursorVisible();
    } else {
        txtPreview_->verticalScrollBar()->setValue(scrolled);
    }
}

std::string frmSaveResults::chooseSaveFile(const std::string& title, const std::string& folder)
{
    // The filter and default suffix come from SaveResultsController, so the dialog and the
    // controller agree on the file type.
    return dialogs_
        .saveFileName(this, QString::fromStdString(title), QString::fromStdString(folder),
                      QString::fromLatin1(SaveResultsController::kFilter),
                      QString::fromLatin1(SaveResultsController::kSuffix))
        .toStdString();
}

void frmSaveResults::showMessage(const std::string& message)
{
    // Warnings carry the main window's title while it still exists, otherwise this dialog's own.
    const QString title = mainWindow_ ? mainWindow_->windowTitle() : windowTitle();
    dialogs_.message(this, title, QString::fromStdString(message), QMessageBox::Warning);
}

void frmSaveResults::unload()
{
    // Goes through close, so closeEvent re-enables the main window; with WA_DeleteOnClose, as
    // frmTester sets it, the dialog is deleted as well.
    close();
}

void frmSaveResults::closeEvent(QCloseEvent* event)
{
    if (mainWindow_)
        mainWindow_->setEnabled(true);
    event->accept();
}

} // namespace velomark
