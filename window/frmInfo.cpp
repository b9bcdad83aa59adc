/*
 * Builds the info dialog with a painted logo, the program's name and version, and two buttons. The
 * constructor disables the main window itself and leaves the dialog non-modal; closeEvent and the
 * destructor turn the main window back on. The system-information button builds an rBrowser, using
 * the given ShellOpener when there is one, and starts the launcher, whose messages appear in an
 * information box.
 */
#include "window/frmInfo.h"

#include "info/SysInfoLauncher.h"
#include "info/rBrowser.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "vocabulary/Version.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velomark {

namespace {

// The product logo: the program's name over a gauge-like bar.
QPixmap logo()
{
    // A 96 by 96 navy square. The bar is 72 pixels wide, 52 green and then 20 white, from y 60 to
    // 74, and a bold 40-pixel V is centred in the band from y 8 to 56.
    QPixmap picture(96, 96);
    picture.fill(QColor(0, 0, 128));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 255, 0));
    painter.drawRect(12, 60, 52, 14);
    painter.setBrush(Qt::white);
    painter.drawRect(64, 60, 20, 14);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(40);
    painter.setFont(font);
    painter.drawText(QRect(0, 8, 96, 48), Qt::AlignCenter, QStringLiteral("V"));
    return picture;
}

} // namespace

frmInfo::frmInfo(QWidget* mainWindow, ShellOpener* opener)
    // Not a child of the main window: disabling that would disable this too.
    : QDialog(nullptr)
    , mainWindow_(mainWindow)
    , opener_(opener)
{
    setObjectName(control::frmInfo);
    // The caption is the InfoCaption text, then " Version ", then the version text.
    setWindowTitle(QString::fromStdString(StringTable::text(text::InfoCaption) + " Version " + versionText()));
    if (mainWindow_)
        mainWindow_->setEnabled(false);

    auto* picLogo = new QLabel;
    picLogo->setObjectName(control::picLogo);
    picLogo->setPixmap(logo());
    auto* name = new QLabel(QString::fromStdString(StringTable::text(text::ProgramName) + " " + versionText()));
    QFont big = name->font();
    // Makes the font 1.6 times the label's default size, so 9 points become 14.4.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);

    cmdSysInfo_ = new QPushButton(QString::fromStdString(StringTable::text(text::ButtonSysInfo)));
    cmdSysInfo_->setObjectName(control::cmdSysInfo);
    cmdClose_ = new QPushButton(QString::fromStdString(StringTable::text(text::ButtonClose)));
    cmdClose_->setObjectName(control::cmdClose);
    // Return closes the dialog; starting another program takes a click.
    cmdSysInfo_->setAutoDefault(false);
    cmdClose_->setDefault(true);
    connect(cmdSysInfo_, &QPushButton::clicked, this, &frmInfo::cmdSysInfo_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);

    auto* top = new QHBoxLayout;
    top->addWidget(picLogo);
    top->addWidget(name, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSysInfo_);
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // A fixed dialog: as large as its contents, in either language.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Input to the main window is blocked only by the setEnabled(false) above, not by modality.
    setModal(false);
    cmdClose_->setFocus();
}

// Deleting the dialog sends no close event, so the destructor re-enables the main window as well.
frmInfo::~frmInfo()
{
    if (mainWindow_)
        mainWindow_->setEnabled(true);
}

void frmInfo::showMessage(const std::string& text)
{
    const QString title = mainWindow_ ? mainWindow_->windowTitle() : windowTitle();
    QMessageBox::information(this, title, QString::fromStdString(text));
}

void frmInfo::cmdSysInfo_Click()
{
    // Ignores the window handle, and every launcher message goes to showMessage with this dialog
    // as its parent.
    const rBrowser::MessageHandler handler = [this](WindowHandle, const std::string& text) { showMessage(text); };
    // The browser lives only until this method returns.
    auto browser = opener_ ? std::make_unique<rBrowser>(*opener_, handler) : std::make_unique<rBrowser>(handler);
    SysInfoLauncher::Start(this, *browser, handler);
}

void frmInfo::closeEvent(QCloseEvent* event)
{
    if (mainWindow_)
        mainWindow_->setEnabled(true);
    event->accept();
}

} // namespace velomark
