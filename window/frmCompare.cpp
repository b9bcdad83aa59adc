/*
 * Builds the comparison window and acts as the view of a CompareController, which holds the logic.
 * Buttons and the chart list forward their clicks to the controller, and it calls back the show,
 * choose and confirm methods here. File dialogs and warnings pass through DialogSeams, while the
 * run picker and the share confirmation use Qt dialogs directly. Grids arrive as TextGrid headers
 * and rows of text, and charts arrive as SVG text.
 */
#include "window/frmCompare.h"

#include "results/ComparisonChart.h"
#include "results/HtmlReport.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "window/DialogSeams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velomark {

namespace {

// Looks a caption up in the string table by its id; every visible label of this window comes
// through here.
QString caption(int id)
{
    return QString::fromStdString(StringTable::text(id));
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Rebuilds a table from nothing: headers first, then one read-only item per text cell. A row with
// fewer cells than headers leaves its last cells empty, and columns are then sized to their widest
// text.
void fill(QTableWidget& table, const TextGrid& grid)
{
    table.clear();
    table.setColumnCount(static_cast<int>(grid.headers.size()));
    table.setRowCount(static_cast<int>(grid.rows.size()));
    QStringList headers;
    for (const std::string& header : grid.headers)
        headers << qs(header);
    table.setHorizontalHeaderLabels(headers);
    for (int row = 0; row < static_cast<int>(grid.rows.size()); ++row) {
        const auto& cells = grid.rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
            auto* item = new QTableWidgetItem(qs(cells[static_cast<std::size_t>(column)]));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            table.setItem(row, column, item);
        }
    }
    table.resizeColumnsToContents();
}

} // namespace

// Lays out the window, then creates the controller and wires the commands to it. The loader and
// history lister only pass through to the controller.
frmCompare::frmCompare(DialogSeams& dialogs, Loader loader, HistoryLister history) : dialogs_(dialogs)
{
    setObjectName(control::frmCompare);
    // Closing only hides the window, so the controller and the results loaded into it remain until
    // the window itself is destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(caption(text::CompareTitle));

    auto* resultsBox = new QGroupBox(caption(text::CompareResults));
    lstResults_ = new QListWidget;
    lstResults_->setObjectName(control::lstResults);
    cmdAddFile_ = new QPushButton(caption(text::CompareAddFile));
    cmdAddFile_->setObjectName(control::cmdAddFile);
    cmdAddRun_ = new QPushButton(caption(text::CompareAddRun));
    cmdAddRun_->setObjectName(control::cmdAddRun);
    cmdRemove_ = new QPushButton(caption(text::CompareRemove));
    cmdRemove_->setObjectName(control::cmdRemove);
    cmdBaseline_ = new QPushButton(caption(text::CompareBaseline));
    cmdBaseline_->setObjectName(control::cmdBaseline);
    auto* resultButtons = new QVBoxLayout;
    for (QPushButton* button : {cmdAddFile_, cmdAddRun_, cmdRemove_, cmdBaseline_})
        resultButtons->addWidget(button);
    resultButtons->addStretch();
    auto* resultsLayout = new QHBoxLayout(resultsBox);
    resultsLayout->addWidget(lstResults_, 1);
    resultsLayout->addLayout(resultButtons);
    // Caps the results list at 120 pixels so that the splitter below takes the rest of the height.
    lstResults_->setMaximumHeight(120);

    table_ = new QTableWidget;
    table_->setObjectName(control::grdCompare);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    cboChart_ = new QComboBox;
    cboChart_->setObjectName(control::cboChart);
    chart_ = new QSvgWidget;
    chart_->setObjectName(control::svgChart);
    chart_->setMinimumSize(420, 260);
    cmdSaveChart_ = new QPushButton(caption(text::CompareSaveChart));
    cmdSaveChart_->setObjectName(control::cmdSaveChart);
    cmdSaveReport_ = new QPushButton(caption(text::CompareSaveReport));
    cmdSaveReport_->setObjectName(control::cmdSaveReport);
    auto* chartBar = new QHBoxLayout;
    chartBar->addWidget(new QLabel(caption(text::CompareChart)));
    chartBar->addWidget(cboChart_, 1);
    chartBar->addWidget(cmdSaveChart_);
    chartBar->addWidget(cmdSaveReport_);
    auto* chartPane = new QWidget;
    auto* chartLayout = new QVBoxLayout(chartPane);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addLayout(chartBar);
    chartLayout->addWidget(chart_, 1);

    auto* differencesBox = new QGroupBox(caption(text::CompareDifferences));
    differences_ = new QTableWidget;
    differences_->setObjectName(control::grdDifferences);
    differences_->verticalHeader()->hide();
    differences_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(differencesBox))->addWidget(differences_);

    // The chart pane takes three parts of the width to the differences' two, and the vertical
    // split below does the same for height.
    auto* lower = new QSplitter(Qt::Horizontal);
    lower->addWidget(chartPane);
    lower->addWidget(differencesBox);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(table_);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(resultsBox);
    layout->addWidget(split, 1);
    resize(1100, 760);

    // The controller is built after every widget exists, so any call back into this view finds
    // them. Chart drawing and the report renderer go in as plain functions.
    controller_
        = std::make_unique<CompareController>(*this, std::move(loader), &ComparisonChart::categorySvg,
                                              &ComparisonChart::traceSvg, &HtmlReport::render, std::move(history));

    // Each connection uses this window as context, so Qt drops it when the window goes.
    connect(cmdAddFile_, &QPushButton::clicked, this, [this] { controller_->cmdAddFile_Click(); });
    connect(cmdAddRun_, &QPushButton::clicked, this, [this] { controller_->cmdAddRun_Click(); });
    connect(cmdRemove_, &QPushButton::clicked, this, [this] { controller_->cmdRemove_Click(); });
    connect(cmdBaseline_, &QPushButton::clicked, this, [this] { controller_->cmdBaseline_Click(); });
    connect(cmdSaveChart_, &QPushButton::clicked, this, [this] { controller_->cmdSaveChart_Click(); });
    connect(cmdSaveReport_, &QPushButton::clicked, this, [this] { controller_->cmdSaveReport_Click(); });
    // currentIndexChanged also fires while showCharts clears and refills the list; filling_ keeps
    // those changes from the controller, so only a choice by the user reaches cboChart_Click.
    connect(cboChart_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            controller_->cboChart_Click();
    });
}

frmCompare::~frmCompare() = default;

void frmCompare::showResults(const std::vector<std::string>& labels)
{
    lstResults_->clear();
    // The first label is the baseline and gets the baseline mark after a dash.
    for (std::size_t i = 0; i < labels.size(); ++i)
        lstResults_->addItem(qs(labels[i]) + (i == 0 ? " — " + caption(text::CompareBaselineMark) : QString()));
}

std::optional<int> frmCompare::selectedResult() const
{
    const int row = lstResults_->currentRow();
    // currentRow is -1 when no row is chosen, which becomes no value.
    return row >= 0 ? std::optional<int>(row) : std::nullopt;
}

void frmCompare::selectResult(int index)
{
    lstResults_->setCurrentRow(index);
}

void frmCompare::showTable(const TextGrid& table)
{
    fill(*table_, table);
}

void frmCompare::showDifferences(const TextGrid& differences)
{
    fill(*differences_, differences);
}

void frmCompare::showCharts(const std::vector<std::string>& names)
{
    // Keeps the shown chart by name across a refill. If 'Memory' was current and is among the new
    // names, it is chosen again; otherwise the first name stays current, since adding to an empty
    // combo selects it. The controller is not told of either outcome.
    const QString current = cboChart_->currentText();
    filling_ = true;
    cboChart_->clear();
    for (const std::string& name : names)
        cboChart_->addItem(qs(name));
    if (const int kept = cboChart_->findText(current); kept >= 0)
        cboChart_->setCurrentIndex(kept);
    filling_ = false;
}

int frmCompare::selectedChart() const
{
    return cboChart_->currentIndex();
}

void frmCompare::showChart(const std::string& svg)
{
    chart_->load(QByteArray::fromStdString(svg));
    // Keeps the drawing's proportions when the widget has a different shape.
    chart_->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
}

// The add buttons are left as they are. Removing a result and choosing a baseline need results;
// saving and switching charts need a comparison.
void frmCompare::setCommandsEnabled(bool haveResults, bool haveComparison)
{
    cmdRemove_->setEnabled(haveResults);
    cmdBaseline_->setEnabled(haveResults);
    cmdSaveChart_->setEnabled(haveComparison);
    cmdSaveReport_->setEnabled(haveComparison);
    cboChart_->setEnabled(haveComparison);
}

std::string frmCompare::chooseOpenFile(const std::string& title, const std::string& filter)
{
    // Both file choices start in the home folder, and a cancel yields an empty string.
    return dialogs_.openFileName(this, qs(title), QDir::homePath(), qs(filter), "json").toStdString();
}

std::string frmCompare::chooseSaveFile(const std::string& title, const std::string& filter, const std::string& suffix)
{
    return dialogs_.saveFileName(this, qs(title), QDir::homePath(), qs(filter), qs(suffix)).toStdString();
}

std::optional<std::int64_t> frmCompare::chooseHistoryRun(const std::vector<RunSummary>& runs)
{
    QStringList items;
    // Lists the runs from last to first, one line each as '@id  date  mode  category  score'. The
    // date is in UTC ISO form and the score has one decimal, or a dash when absent: id 42 with
    // score 87.34 shows as '@42 … 87.3'.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        QString score = run->overallScore ? QString::number(*run->overallScore, 'f', 1) : QStringLiteral("–");
        items << QStringLiteral("@%1  %2  %3  %4  %5")
                     .arg(run->id)
                     .arg(run->date.toUTC().toString(Qt::ISODate), qs(run->mode), qs(run->category), score);
    }
    // With no runs, no dialog opens and nothing is chosen.
    if (items.isEmpty())
        return std::nullopt;
    bool ok = false;
    // A fixed list with the first line preselected; ok is false when the user cancels.
    const QString chosen = QInputDialog::getItem(this, caption(text::CompareChooseRun), caption(text::CompareChooseRun),
                                                 items, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    // Reads the id back as the text before the first space, without its '@', so '@42  …' gives 42.
    // The line format above and this parse must change together.
    return chosen.section(' ', 0, 0).mid(1).toLongLong();
}

// Shows the exact text to be shared, read-only and monospaced, with a checkbox for the anonymous
// choice. The choice is written back only on Save; Cancel returns false and leaves anonymous as
// passed.
bool frmCompare::confirmShare(const std::string& contents, bool& anonymous)
{
    QDialog dialog(this);
    dialog.setWindowTitle(caption(text::CompareSaveReport));
    auto* contentsView = new QPlainTextEdit(qs(contents));
    contentsView->setReadOnly(true);
    contentsView->setFont(QFont(QStringLiteral("monospace")));
    auto* chkAnonymous = new QCheckBox(caption(text::StayAnonymous));
    chkAnonymous->setChecked(anonymous);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(caption(text::CompareShareContents)));
    layout->addWidget(contentsView, 1);
    layout->addWidget(chkAnonymous);
    layout->addWidget(buttons);
    dialog.resize(560, 420);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    anonymous = chkAnonymous->isChecked();
    return true;
}

std::string frmCompare::savePng(const std::string& path, const std::string& svg)
{
    return writePng(path, svg);
}

// Draws the SVG into a PNG file and returns an error text, or an empty string on success; savePng
// is only this call.
std::string frmCompare::writePng(const std::string& path, const std::string& svg)
{
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    // An SVG that fails to parse yields a message, not a blank image.
    if (!renderer.isValid())
        return "The chart cannot be drawn.";
    // The image is twice the SVG's own size, filled white because a new ARGB32 image starts
    // undefined: a 420 by 260 drawing becomes 840 by 520 pixels.
    QImage image(renderer.defaultSize() * 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter must end before saving so that the image holds the finished drawing.
    painter.end();
    if (!image.save(QString::fromStdString(path), "PNG"))
        return "Cannot write " + path;
    return {};
}

void frmCompare::showMessage(const std::string& text)
{
    // Every warning goes through the seam, titled with this window's title.
    dialogs_.message(this, windowTitle(), qs(text), QMessageBox::Warning);
}

} // namespace velomark
