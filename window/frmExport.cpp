#include "window/frmExport.h"

#include "vocabulary/StringTable.h"
#include "window/DialogSeams.h"
#include "exchange/InfoTree.h"
#include "exchange/MachineDescription.h"
#include "exchange/ResultFile.h"
#include "platform/FileSystem.h"
#include "rRegistry.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>
#include <optional>

namespace velomark {

namespace {

// The machine description tree: keyed nodes, children under their parent's key.
class TreeFiller final : public InfoTree {
public:
    explicit TreeFiller(QTreeWidget& tree) : tree_(tree) {}
    void clear() override
    {
        tree_.clear();
        nodes_.clear();
    }
    void addNode(const std::string& parentKey, const std::string& key, const std::string& text) override
    {
        auto* item = parentKey.empty() ? new QTreeWidgetItem(&tree_) : new QTreeWidgetItem(nodes_.at(parentKey));
        item->setText(0, QString::fromStdString(text));
        item->setData(0, Qt::UserRole, QString::fromStdString(key));
        nodes_[key] = item;
    }

private:
    QTreeWidget& tree_;
    std::map<std::string, QTreeWidgetItem*> nodes_;
};

QString text(int id)
{
    return QString::fromStdString(StringTable::text(id));
}

std::string trimmed(const QLineEdit* edit)
{
    return Trim(edit->text().toStdString());
}

} // namespace

frmExport::frmExport(QWidget* mainWindow, Source source, DialogSeams& dialogs)
    // Not a child of the main window: disabling that would disable this too.
    : QDialog(nullptr), mainWindow_(mainWindow), source_(std::move(source)), dialogs_(dialogs)
{
    setObjectName("frmExport");
    setWindowTitle(text(600));

    auto* frameOptions = new QGroupBox(text(601));
    frameOptions->setObjectName("frameOptions");
    chkAnonymous_ = new QCheckBox(text(602));
    chkAnonymous_->setObjectName("chkAnonymous");
    chkSave_ = new QCheckBox(text(614));
    chkSave_->setObjectName("chkSave");
    auto* optionsLayout = new QVBoxLayout(frameOptions);
    optionsLayout->addWidget(chkAnonymous_);
    optionsLayout->addWidget(chkSave_);

    frameInfo_ = new QGroupBox(text(603));
    frameInfo_->setObjectName("frameInfo");
    trvInfo_ = new QTreeWidget;
    trvInfo_->setObjectName("trvInfo");
    trvInfo_->setHeaderHidden(true);
    (new QVBoxLayout(frameInfo_))->addWidget(trvInfo_);

    lblUsername_ = new QLabel(text(610));
    lblUsername_->setObjectName("lblUsername");
    txtUsername_ = new QLineEdit;
    txtUsername_->setObjectName("txtUsername");
    lblEMAIL_ = new QLabel(text(611));
    lblEMAIL_->setObjectName("lblEMAIL");
    txtEMAIL_ = new QLineEdit;
    txtEMAIL_->setObjectName("txtEMAIL");
    auto* user = new QGridLayout;
    user->addWidget(lblUsername_, 0, 0);
    user->addWidget(txtUsername_, 0, 1);
    user->addWidget(lblEMAIL_, 1, 0);
    user->addWidget(txtEMAIL_, 1, 1);

    cmdExport_ = new QPushButton(text(612));
    cmdExport_->setObjectName("cmdExport");
    cmdExport_->setDefault(true);
    cmdCancel_ = new QPushButton(text(613));
    cmdCancel_->setObjectName("cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdExport_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameOptions);
    layout->addWidget(frameInfo_, 1);
    layout->addLayout(user);
    layout->addLayout(buttons);
    resize(600, 500);

    connect(chkAnonymous_, &QCheckBox::clicked, this, &frmExport::chkAnonymous_Click);
    connect(cmdExport_, &QPushButton::clicked, this, &frmExport::cmdExport_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &QWidget::close);

    if (mainWindow_)
        mainWindow_->setEnabled(false);

    TreeFiller filler(*trvInfo_);
    MachineDescription::BuildInfoTree(filler, source_.systemInfo, source_.processorCount);

    const hivelink::rRegistry registry;
    const std::string name = Trim(registry.RegQueryStringValue(hivelink::HKEY_CURRENT_USER, kPreferencesKey, kUsernameValue));
    if (!name.empty())
        txtUsername_->setText(QString::fromStdString(name));
    const std::string email = Trim(registry.RegQueryStringValue(hivelink::HKEY_CURRENT_USER, kPreferencesKey, kEmailValue));
    if (!email.empty())
        txtEMAIL_->setText(QString::fromStdString(email));
}

frmExport::~frmExport()
{
    if (mainWindow_)
        mainWindow_->setEnabled(true);
}

void frmExport::chkAnonymous_Click()
{
    const bool enabled = !chkAnonymous_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{chkSave_, frameInfo_, trvInfo_, lblUsername_, lblEMAIL_,
                                                      txtUsername_, txtEMAIL_})
        w->setEnabled(enabled);
    const QColor color = enabled ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::Text);
    for (QTreeWidgetItemIterator it(trvInfo_); *it; ++it)
        (*it)->setForeground(0, color);
}

void frmExport::showMessage(const std::string& message)
{
    const QString title = mainWindow_ ? mainWindow_->windowTitle() : windowTitle();
    dialogs_.message(this, title, QString::fromStdString(message), QMessageBox::Warning);
}

void frmExport::cmdExport_Click()
{
    try {
        const std::string name = trimmed(txtUsername_);
        const std::string email = trimmed(txtEMAIL_);
        const bool anonymous = chkAnonymous_->isChecked();
        if (!anonymous && name.empty() && email.empty()) {
            showMessage(kNoUserMessage);
            return;
        }
        if (folder_.trimmed().isEmpty() || !QDir(folder_).exists())
            folder_ = QString::fromStdString(FileSystem::ProgramFolder());
        const QString path = dialogs_.saveFileName(this, kSaveTitle, folder_, "Result File (*.ptr)", "ptr");
        if (path.isEmpty())
            throw RuntimeError::fromNumber(err::DialogCancelled);
        if (!path.trimmed().isEmpty()) {
            folder_ = path.left(path.lastIndexOf('/'));
            std::optional<MachineDescription> machine;
            if (!anonymous)
                machine = MachineDescription::gather(source_.systemInfo, source_.processorCount);
            ResultFile::Write(path.toStdString(),
                              ResultFile::BuildText(machine, name, email, source_.selection(), source_.resultRows()));
        }
        if (chkSave_->isChecked() && !anonymous) {
            const hivelink::rRegistry registry;
            std::string key = kPreferencesKey, value = kUsernameValue, data = name;
            registry.RegSaveStringValue(hivelink::HKEY_CURRENT_USER, key, value, data);
            value = kEmailValue;
            data = email;
            registry.RegSaveStringValue(hivelink::HKEY_CURRENT_USER, key, value, data);
        }
        close();
    } catch (const RuntimeError& e) {
        if (e.number() == err::DialogCancelled)
            return; // cancelling the save dialog ends the command silently
        showMessage(ResultFile::errorMessage(e));
    }
}

void frmExport::closeEvent(QCloseEvent* event)
{
    if (mainWindow_)
        mainWindow_->setEnabled(true);
    event->accept();
}

} // namespace velomark
