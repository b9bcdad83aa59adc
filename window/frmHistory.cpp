/*
 * Builds the history window and passes its events and its HistoryView calls to a HistoryController
 * it owns. A stacked widget holds two pages, the run table and a centred label. showRuns turns to
 * the table, or to the label when there are no runs, and showProblem turns to the label with the
 * controller's message. Each row keeps its run id in column 0's item data, and selectedRun hands
 * that id back to the controller. Rebuilding the table blocks its signals, so the controller sees
 * no selection changes it did not make.
 */
#include "window/frmHistory.h"

#include "controllers/SaveResultsController.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "window/DialogSeams.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velomark {

namespace {

QString caption(int id)
{
    return QString::fromStdString(StringTable::text(id));
}

QPushButton* button(const char* name, int textId)
{
    auto* made = new QPushButton(caption(textId));
    made->setObjectName(name);
    return made;
}

// The columns' headers, in HistoryRow's order; the score right-aligned.
constexpr int kColumns[] = {text::HistoryColumnRun,      text::HistoryColumnDate,  text::HistoryColumnMode,
                            text::HistoryColumnCategory, text::HistoryColumnScore, text::HistoryColumnConditions};
// This is the index of HistoryColumnScore in kColumns (run 0, date 1, mode 2, category 3, score
// 4), and it must move with that entry.
constexpr int kScoreColumn = 4;

} // namespace

// A parentless Qt::Window is a top-level window of its own, and it leaves the main window enabled.
frmHistory::frmHistory(QWidget* mainWindow, const std::string& path, DialogSeams& dialogs)
    : QWidget(nullptr, Qt::Window)
    , mainWindow_(mainWindow)
    , dialogs_(dialogs)
{
    setObjectName(control::frmHistory);
    setWindowTitle(caption(text::HistoryCaption));
    if (mainWindow_)
        setWindowIcon(mainWindow_->windowIcon());

    lvwRuns_ = new QTreeWidget;
    lvwRuns_->setObjectName(control::lvwRuns);
    lvwRuns_->setRootIsDecorated(false);
    lvwRuns_->setUniformRowHeights(true);
    lvwRuns_->setAlternatingRowColors(true);
    lvwRuns_->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList headers;
    for (const int id : kColumns)
        headers << caption(id);
    lvwRuns_->setHeaderLabels(headers);
    lvwRuns_->headerItem()->setTextAlignment(kScoreColumn, Qt::AlignRight | Qt::AlignVCenter);
    lvwRuns_->header()->setStretchLastSection(true);

    lblProblem_ = new QLabel;
    lblProblem_->setObjectName(control::lblHistoryProblem);
    lblProblem_->setWordWrap(true);
    lblProblem_->setAlignment(Qt::AlignCenter);
    lblProblem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblProblem_->setMargin(24);

    // Page 0 is the table and page 1 is the message label.
    pages_ = new QStackedWidget;
    pages_->addWidget(lvwRuns_);
    pages_->addWidget(lblProblem_);

    cmdDelete_ = button(control::cmdDelete, text::ButtonDelete);
    cmdExport_ = button(control::cmdExportRun, text::ButtonExportRun);
    cmdRefresh_ = button(control::cmdRefresh, text::ButtonRefresh);
    cmdClose_ = button(control::cmdCloseHistory, text::ButtonClose);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete_);
    buttons->addWidget(cmdExport_);
    buttons->addWidget(cmdRefresh_);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    resize(760, 420);

    // The controller must exist before the connections below, whose lambdas dereference
    // controller_. Form_Load runs last, so every widget and connection is in place when it fills
    // the table.
    controller_ = std::make_unique<HistoryController>(*this, path);
    connect(lvwRuns_, &QTreeWidget::itemSelectionChanged, this, [this] { controller_->selectionChanged(); });
    connect(cmdDelete_, &QPushButton::clicked, this, [this] { controller_->cmdDelete_Click(); });
    connect(cmdExport_, &QPushButton::clicked, this, [this] { controller_->cmdExport_Click(); });
    connect(cmdRefresh_, &QPushButton::clicked, this, [this] { controller_->cmdRefresh_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);
    controller_->Form_Load();
}

frmHistory::~frmHistory() = default;

QString frmHistory::problemText() const
{
    return pages_->currentWidget() == lblProblem_ ? lblProblem_->text() : QString();
}

void frmHistory::showRuns(const std::vector<HistoryRow>& rows)
{
    // Blocks itemSelectionChanged for the whole rebuild, so clearing the old selection does not
    // call selectionChanged halfway through the fill.
    const QSignalBlocker blocker(lvwRuns_);
    lvwRuns_->clear();
    for (const HistoryRow& row : rows) {
        auto* item = new QTreeWidgetItem(lvwRuns_);
        for (int column = 0; column < static_cast<int>(row.cells.size()); ++column)
            item->setText(column, QString::fromStdString(row.cells[static_cast<std::size_t>(column)]));
        // The id is stored as qlonglong so selectedRun can read it back whatever text the cell
        // shows.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(row.id));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(kScoreColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Sizes every column but the last to its contents; the last one stretches to the window's
    // width.
    for (int column = 0; column < lvwRuns_->columnCount() - 1; ++column)
        lvwRuns_->resizeColumnToContents(column);
    if (rows.empty()) {
        // Nothing wrong, only nothing yet.
        lblProblem_->setText(caption(text::HistoryEmpty));
        // problemText returns this text too, because it checks only which page is showing.
        pages_->setCurrentWidget(lblProblem_);
    } else {
        pages_->setCurrentWidget(lvwRuns_);
        lvwRuns_->scrollToBottom(); // the newest runs
    }
}

void frmHistory::showProblem(const std::string& message)
{
    {
        // The blocker is scoped to the clearing alone. No selection signal fires, and selectedRun
        // afterwards returns nullopt.
        const QSignalBlocker blocker(lvwRuns_);
        lvwRuns_->clear();
    }
    lblProblem_->setText(QString::fromStdString(message));
    pages_->setCurrentWidget(lblProblem_);
}

std::optional<std::int64_t> frmHistory::selectedRun() const
{
    const QList<QTreeWidgetItem*> selected = lvwRuns_->selectedItems();
    // Single selection allows at most one item; with none selected the result is nullopt.
    if (selected.isEmpty())
        return std::nullopt;
    return selected.constFirst()->data(0, Qt::UserRole).toLongLong();
}

void frmHistory::setControlEnabled(const std::string& name, bool enabled)
{
    auto* widget = findChild<QWidget*>(QString::fromStdString(name));
    if (!widget)
        throw RuntimeError(err::InvalidProcedureCall, control::frmHistory, "No control named " + name);
    widget->setEnabled(enabled);
}

bool frmHistory::confirm(const std::string& text)
{
    // Asks with Delete and Cancel as the buttons and passes back DialogSeams' answer. The title is
    // this window's own, unlike showMessage's.
    return dialogs_.question(this, windowTitle(), QString::fromStdString(text), caption(text::ButtonDelete),
                             caption(text::ButtonCancel));
}

std::string frmHistory::chooseSaveFile(const std::string& title, const std::string& folder)
{
    // Uses SaveResultsController's filter and default suffix, read as Latin-1.
    return dialogs_
        .saveFileName(this, QString::fromStdString(title), QString::fromStdString(folder),
                      QString::fromLatin1(SaveResultsController::kFilter),
                      QString::fromLatin1(SaveResultsController::kSuffix))
        .toStdString();
}

void frmHistory::showMessage(const std::string& message)
{
    const QString title = mainWindow_ ? mainWindow_->windowTitle() : windowTitle();
    dialogs_.message(this, title, QString::fromStdString(message), QMessageBox::Warning);
}

} // namespace velomark
