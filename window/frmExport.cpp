/*
 * Builds the export dialog's widgets and passes its events and its ExportView calls to an
 * ExportController it owns. Each control gets an object name so that setControlEnabled can find it
 * by the name the controller passes. The constructor disables the main window and then lets the
 * controller fill the form through Form_Load. The controller writes the machine description
 * through TreeFiller, which maps each node's key to its tree item so that later nodes can hang
 * under it. Closing or destroying the dialog turns the main window back on.
 */
#include "window/frmExport.h"

#include "controllers/rListview.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "window/DialogSeams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace velomark {

namespace {

// The machine description tree: keyed nodes, children under their parent's key.
class TreeFiller final : public InfoTree {
public:
    explicit TreeFiller(QTreeWidget& tree) : tree_(tree) { }
    void clear() override
    {
        tree_.clear();
        // tree_.clear() deletes every item, so the map must be emptied too or it would keep
        // pointers to deleted items.
        nodes_.clear();
    }
    void addNode(const std::string& parentKey, const std::string& key, const std::string& text) override
    {
        // An empty parent key puts the node at the top level. Otherwise nodes_.at throws
        // std::out_of_range unless the parent was added earlier, so parents must come before their
        // children.
        auto* item = parentKey.empty() ? new QTreeWidgetItem(&tree_) : new QTreeWidgetItem(nodes_.at(parentKey));
        item->setText(0, QString::fromStdString(text));
        item->setData(0, Qt::UserRole, QString::fromStdString(key));
        // A repeated key replaces the map entry, so later children go under the newest item with
        // that key while the older item stays in the tree.
        nodes_[key] = item;
    }

private:
    QTreeWidget& tree_;
    std::map<std::string, QTreeWidgetItem*> nodes_;
};

QString caption(int id)
{
    return QString::fromStdString(StringTable::text(id));
}

} // namespace

frmExport::frmExport(QWidget* mainWindow, Source source, DialogSeams& dialogs)
    // Not a child of the main window: disabling that would disable this too.
    : QDialog(nullptr)
    , mainWindow_(mainWindow)
    , dialogs_(dialogs)
{
    setObjectName(control::frmExport);
    setWindowTitle(caption(text::ExportCaption));

    auto* frameOptions = new QGroupBox(caption(text::ExportOptions));
    frameOptions->setObjectName(control::frameOptions);
    chkAnonymous_ = new QCheckBox(caption(text::StayAnonymous));
    chkAnonymous_->setObjectName(control::chkAnonymous);
    chkSave_ = new QCheckBox(caption(text::SavePreferences));
    chkSave_->setObjectName(control::chkSave);
    auto* optionsLayout = new QVBoxLayout(frameOptions);
    optionsLayout->addWidget(chkAnonymous_);
    optionsLayout->addWidget(chkSave_);

    frameInfo_ = new QGroupBox(caption(text::ExportSystemInfo));
    frameInfo_->setObjectName(control::frameInfo);
    trvInfo_ = new QTreeWidget;
    trvInfo_->setObjectName(control::trvInfo);
    trvInfo_->setHeaderHidden(true);
    (new QVBoxLayout(frameInfo_))->addWidget(trvInfo_);

    lblUsername_ = new QLabel(caption(text::Username));
    lblUsername_->setObjectName(control::lblUsername);
    txtUsername_ = new QLineEdit;
    txtUsername_->setObjectName(control::txtUsername);
    lblEMAIL_ = new QLabel(caption(text::EMail));
    lblEMAIL_->setObjectName(control::lblEMAIL);
    txtEMAIL_ = new QLineEdit;
    txtEMAIL_->setObjectName(control::txtEMAIL);
    auto* user = new QGridLayout;
    user->addWidget(lblUsername_, 0, 0);
    user->addWidget(txtUsername_, 0, 1);
    user->addWidget(lblEMAIL_, 1, 0);
    user->addWidget(txtEMAIL_, 1, 1);

    cmdExport_ = new QPushButton(caption(text::ButtonExport));
    cmdExport_->setObjectName(control::cmdExport);
    cmdExport_->setDefault(true);
    cmdCancel_ = new QPushButton(caption(text::ButtonCancel));
    cmdCancel_->setObjectName(control::cmdCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdExport_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameOptions);
    layout->addWidget(frameInfo_, 1);
    layout->addLayout(user);
    layout->addLayout(buttons);
    // A fixed dialog: as large as its contents, in either language.
    trvInfo_->setMinimumSize(560, 280);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The filler must exist before the controller, since Form_Load may reach the tree through
    // infoTree(), which dereferences tree_.
    tree_ = std::make_unique<TreeFiller>(*trvInfo_);
    controller_ = std::make_unique<ExportController>(*this, std::move(source));
    connect(chkAnonymous_, &QCheckBox::clicked, this, [this] { controller_->chkAnonymous_Click(); });
    connect(cmdExport_, &QPushButton::clicked, this, [this] { controller_->cmdExport_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, &QWidget::close);

    // mainWindow_ is a QPointer, so a main window that is already deleted reads as null and is
    // skipped.
    if (mainWindow_)
        mainWindow_->setEnabled(false);
    controller_->Form_Load();
}

// Deleting a dialog sends no close event, so the destructor re-enables the main window as well.
frmExport::~frmExport()
{
    if (mainWindow_)
        mainWindow_->setEnabled(true);
}

std::string frmExport::userName() const
{
    return txtUsername_->text().toStdString();
}

void frmExport::setUserName(const std::string& text)
{
    txtUsername_->setText(QString::fromStdString(text));
}

std::string frmExport::email() const
{
    return txtEMAIL_->text().toStdString();
}

void frmExport::setEmail(const std::string& text)
{
    txtEMAIL_->setText(QString::fromStdString(text));
}

bool frmExport::anonymous() const
{
    return chkAnonymous_->isChecked();
}

bool frmExport::savePreferences() const
{
    return chkSave_->isChecked();
}

void frmExport::setControlEnabled(const std::string& name, bool enabled)
{
    // findChild searches all descendants by object name. The dialog's own name is not among them,
    // so passing it throws like any unknown name.
    auto* widget = findChild<QWidget*>(QString::fromStdString(name));
    if (!widget)
        throw RuntimeError(err::InvalidProcedureCall, control::frmExport, "No control named " + name);
    widget->setEnabled(enabled);
}

void frmExport::setInfoTextColor(std::uint32_t color)
{
    // Red is read from the low byte, green from the next and blue from the one above: 0x00FF8000
    // gives red 0, green 128, blue 255. rListview::kGrayText instead takes the palette's disabled
    // text colour.
    const QColor shown = color == rListview::kGrayText
        ? palette().color(QPalette::Disabled, QPalette::Text)
        : QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                 static_cast<int>((color >> 16) & 0xFFu));
    // Every item at any depth is recoloured; items added afterwards keep the default colour.
    for (QTreeWidgetItemIterator it(trvInfo_); *it; ++it)
        (*it)->setForeground(0, shown);
}

std::string frmExport::chooseSaveFile(const std::string& title, const std::string& folder)
{
    // Offers only .ptr result files, with ptr as the default suffix.
    return dialogs_
        .saveFileName(this, QString::fromStdString(title), QString::fromStdString(folder),
                      QStringLiteral("Result File (*.ptr)"), QStringLiteral("ptr"))
        .toStdString();
}

void frmExport::showMessage(const std::string& message)
{
    // Messages carry the main window's caption while it exists, and the dialog's own caption
    // otherwise.
    const QString title = mainWindow_ ? mainWindow_->windowTitle() : windowTitle();
    dialogs_.message(this, title, QString::fromStdString(message), QMessageBox::Warning);
}

void frmExport::unload()
{
    // Goes through closeEvent, which re-enables the main window.
    close();
}

void frmExport::closeEvent(QCloseEvent* event)
{
    if (mainWindow_)
        mainWindow_->setEnabled(true);
    event->accept();
}

} // namespace velomark
