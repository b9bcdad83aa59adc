/*
 * Builds the program's main window (menus, the tests list, selector options, start and stop
 * buttons, progress and usage gauges, status panels and a one-second timer) and passes user events
 * and each timer tick to a TesterController that receives the window as its view and its
 * precise-mode view. Most controls start without text; the controller finds them by object name
 * through control() and sets their texts, check marks, visibility and enabled state. On the
 * controller's request the window also opens the info, export, save, history and compare windows,
 * tracking each in a pointer cleared when that window is destroyed, and it asks the controller
 * before it lets itself close.
 */
#include "window/frmTester.h"

#include "history/RunHistory.h"
#include "results/ResultSource.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "window/DialogSeams.h"
#include "window/frmCompare.h"
#include "window/frmExport.h"
#include "window/frmHistory.h"
#include "window/frmInfo.h"
#include "window/frmSaveResults.h"

#include <fillgauge/usrctlFillgauge.h>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velomark {

namespace {

// The gauges' stored properties, as the window was laid out.
QVariantMap gaugeBag(int maxValue, quint32 progressColor, const QString& textBefore = {})
{
    // Tahoma may be missing; the SansSerif hint lets Qt's font matching fall back to another
    // sans-serif face.
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setStyleHint(QFont::SansSerif);
    // The keys are the gauge's property names, read back by ReadProperties in addGauge.
    return {
        {"MaxValue", maxValue},
        {"ProgressColor", progressColor},
        {"TextBeforeProgress", textBefore},
        {"ShowStatus", true},
        {"Horizontal", true},
        {"Backwards", false},
        {"Font", font},
    };
}

constexpr quint32 kDarkBlue = 0x00800000u;
constexpr quint32 kGreen = 0x0000FF00u;

// Every frame is a group box found later by its object name; its caption stays empty unless given,
// and setControlText can set it by name.
QGroupBox* frame(const char* name, const QString& caption = {})
{
    auto* box = new QGroupBox(caption);
    box->setObjectName(name);
    return box;
}

} // namespace

frmTester::frmTester(TesterServices& services, StartupInfo startup, DialogSeams* dialogs, QWidget* parent)
    : QMainWindow(parent)
    , services_(services)
    , startup_(startup)
    , ownDialogs_(dialogs ? nullptr : std::make_unique<QtDialogSeams>())
    , dialogs_(dialogs ? dialogs : ownDialogs_.get())
{
    setObjectName(control::frmTester);
    setWindowIcon(programIcon());
    // Menus and controls must exist before the controller, which is handed this window as its view
    // and whose Form_Load addresses the controls by name.
    buildMenus();
    buildControls();
    controller_ = std::make_unique<TesterController>(*this, services, startup, *this);
    // The one-second interval is set in buildControls; the timer starts only after Form_Load, so
    // the first tick finds the window loaded.
    connect(timer_, &QTimer::timeout, this, [this] { controller_->tmrTimer_Timer(); });
    controller_->Form_Load();
    timer_->start();
}

frmTester::~frmTester()
{
    // Deleting a null pointer does nothing, so only dialogs still open are deleted; the save
    // dialog has no parent, so nothing else would remove it.
    delete infoDialog_;
    delete exportDialog_;
    delete saveDialog_;
    delete historyWindow_;
}

QIcon frmTester::programIcon()
{
    return QIcon(QStringLiteral(":/velomark/velomark.png"));
}

QAction* frmTester::addAction(QMenu* menu, const char* name, bool checkable)
{
    // Entries start without text; setControlText fills it in later through the object name.
    auto* act = menu->addAction(QString());
    act->setObjectName(name);
    act->setCheckable(checkable);
    return act;
}

void frmTester::buildMenus()
{
    auto* file = menuBar()->addMenu(QString());
    file->setObjectName(control::mnuFile);
    // The menu's own action takes the same name, and control() looks for actions first, so a
    // lookup by this name reaches the action that carries the menu's title.
    file->menuAction()->setObjectName(control::mnuFile);
    connect(addAction(file, control::mnuFile_Import), &QAction::triggered, this,
            [this] { controller_->mnuFile_Import_Click(); });
    auto* exportEntry = addAction(file, control::mnuFile_Export);
    exportEntry->setEnabled(false);
    connect(exportEntry, &QAction::triggered, this, [this] { controller_->mnuFile_Export_Click(); });
    auto* saveEntry = addAction(file, control::mnuFile_SaveResults);
    saveEntry->setEnabled(false); // until a run has ended by itself
    connect(saveEntry, &QAction::triggered, this, [this] { controller_->mnuFile_SaveResults_Click(); });
    connect(addAction(file, control::mnuFile_History), &QAction::triggered, this,
            [this] { controller_->mnuFile_History_Click(); });
    connect(addAction(file, control::mnuFile_Compare), &QAction::triggered, this,
            [this] { controller_->mnuFile_Compare_Click(); });
    auto* compareLast = addAction(file, control::mnuFile_CompareLast);
    compareLast->setEnabled(false); // until a run has ended by itself after another
    connect(compareLast, &QAction::triggered, this, [this] { controller_->mnuFile_CompareLast_Click(); });
    file->addSeparator();
    connect(addAction(file, control::mnuFile_Close), &QAction::triggered, this, &QWidget::close);

    auto* tests = menuBar()->addMenu(QString());
    tests->setObjectName(control::mnuTests);
    tests->menuAction()->setObjectName(control::mnuTests);
    // Start goes through startRun, the same path as the Start button, so an open history window is
    // refreshed either way.
    connect(addAction(tests, control::mnuTests_Start), &QAction::triggered, this, [this] { startRun(); });
    auto* stop = addAction(tests, control::mnuTests_Stop);
    stop->setEnabled(false);
    connect(stop, &QAction::triggered, this, [this] { controller_->mnuTests_Stop_Click(); });
    tests->addSeparator();
    // One checkable entry per selector, with only the All selection checked at first; unlike the
    // settings entries below, the toggle Qt makes on a click is not undone here.
    for (const SelectorInfo& s : Catalogue::selectors()) {
        // The selector's name is copied into a std::string for a null-terminated C string; the
        // temporary lives until addAction returns.
        auto* entry = addAction(tests, std::string(s.menuName).c_str(), true);
        entry->setChecked(s.selection == Selection::All);
        // Copied out of the loop variable so each lambda keeps its own selection.
        const Selection selection = s.selection;
        connect(entry, &QAction::triggered, this, [this, selection] { controller_->mnuTestsSelect(selection); });
    }

    auto* settings = menuBar()->addMenu(QString());
    settings->setObjectName(control::mnuSettings);
    settings->menuAction()->setObjectName(control::mnuSettings);
    // Qt toggles a checkable entry before it reports the click; the logic
    // decides the check mark, so the toggle is undone first.
    auto* cpu = addAction(settings, control::mnuSettings_CPUUsage, true);
    cpu->setChecked(true);
    connect(cpu, &QAction::triggered, this, [this, cpu] {
        cpu->setChecked(!cpu->isChecked());
        controller_->mnuSettings_CPUUsage_Click();
    });
    auto* memory = addAction(settings, control::mnuSettings_MemoryUsage, true);
    memory->setChecked(true);
    connect(memory, &QAction::triggered, this, [this, memory] {
        memory->setChecked(!memory->isChecked());
        controller_->mnuSettings_MemoryUsage_Click();
    });
    const std::pair<const char*, std::vector<const char*>> groups[] = {
        {control::mnuSettings_PriorityClass,
         {control::mnuSettings_PriorityClass_RealTime, control::mnuSettings_PriorityClass_High,
          control::mnuSettings_PriorityClass_AboveNormal, control::mnuSettings_PriorityClass_Normal,
          control::mnuSettings_PriorityClass_BelowNormal, control::mnuSettings_PriorityClass_Idle}},
        {control::mnuSettings_PriorityThread,
         {control::mnuSettings_PriorityThread_Highest, control::mnuSettings_PriorityThread_AboveNormal,
          control::mnuSettings_PriorityThread_Normal, control::mnuSettings_PriorityThread_BelowNormal,
          control::mnuSettings_PriorityThread_TimeCritical, control::mnuSettings_PriorityThread_Idle,
          control::mnuSettings_PriorityThread_Lowest}},
    };
    for (const auto& [groupName, entries] : groups) {
        auto* sub = settings->addMenu(QString());
        sub->setObjectName(groupName);
        sub->menuAction()->setObjectName(groupName);
        for (const char* entryName : entries) {
            // Check marks move only when the system accepts the change, so
            // the entries are not an exclusive group of their own.
            auto* entry = addAction(sub, entryName, true);
            // An entry starts checked only when its name ends in "_Normal"; a name ending in
            // "AboveNormal" or "BelowNormal" does not match, since the letter before "Normal" is
            // not an underscore.
            entry->setChecked(std::string(entryName).ends_with("_Normal"));
            const std::string n = entryName;
            connect(entry, &QAction::triggered, this, [this, entry, n] {
                entry->setChecked(!entry->isChecked());
                controller_->priorityClick(n);
            });
        }
    }
    settings->addSeparator();
    auto* precise = addAction(settings, control::mnuSettings_PreciseMode, true);
    connect(precise, &QAction::triggered, this, [this, precise] {
        precise->setChecked(!precise->isChecked());
        controller_->mnuSettings_PreciseMode_Click();
    });
    // The workers of precise mode's calls: the logic sets the check marks.
    auto* threads = settings->addMenu(QString());
    threads->setObjectName(control::mnuSettings_Threads);
    threads->menuAction()->setObjectName(control::mnuSettings_Threads);
    // The controller is made after the menus; it offers the same entries.
    for (const int choice : PreciseController::threadChoices(CpuTopology::read().threads())) {
        // Each entry is named by PreciseController::threadsEntry for its thread count and hands
        // that count to the precise controller.
        auto* entry = addAction(threads, PreciseController::threadsEntry(choice).c_str(), true);
        connect(entry, &QAction::triggered, this, [this, entry, choice] {
            entry->setChecked(!entry->isChecked());
            controller_->precise().mnuSettings_Threads_Click(choice);
        });
    }

    auto* help = menuBar()->addMenu(QString());
    help->setObjectName(control::mnuHelp);
    help->menuAction()->setObjectName(control::mnuHelp);
    connect(addAction(help, control::mnuHelp_BugCenter), &QAction::triggered, this,
            [this] { controller_->mnuHelp_BugCenter_Click(); });
    connect(addAction(help, control::mnuHelp_Homepage), &QAction::triggered, this,
            [this] { controller_->mnuHelp_Homepage_Click(); });
    connect(addAction(help, control::mnuHelp_About), &QAction::triggered, this,
            [this] { controller_->mnuHelp_About_Click(); });
}

fillgauge::usrctlFillgauge* frmTester::addGauge(const char* name, const QVariantMap& bag)
{
    auto* g = new fillgauge::usrctlFillgauge;
    g->setObjectName(name);
    // The wrapper, not the widget, is what gauge() hands to the controller; both share the name,
    // and the widget alone goes into the layout.
    FillgaugeControl::translated([&] { g->ReadProperties(bag); });
    g->setMinimumHeight(20);
    gauges_[name] = std::make_unique<FillgaugeControl>(*g);
    return g;
}

void frmTester::buildControls()
{
    auto* central = new QWidget;
    auto* columns = new QHBoxLayout(central);

    list_ = new ReportListView;
    list_->setObjectName(control::lvwTests);
    // Columns 0 and 1 get starting widths of 300 and 80 pixels; setSpreadColumnShown later widens
    // column 2 and can add column 3.
    list_->setColumnWidth(0, 300);
    list_->setColumnWidth(1, 80);
    columns->addWidget(list_, 1);

    auto* side = new QVBoxLayout;
    auto* tests = frame(control::frameTests);
    auto* testsLayout = new QVBoxLayout(tests);
    // The option buttons mirror the Tests menu's selector entries: the same selectors, All checked
    // first, each click passing its selection to optClick.
    for (const SelectorInfo& s : Catalogue::selectors()) {
        auto* option = new QRadioButton;
        option->setObjectName(QString::fromUtf8(s.optionName.data(), static_cast<qsizetype>(s.optionName.size())));
        option->setChecked(s.selection == Selection::All);
        const Selection selection = s.selection;
        connect(option, &QRadioButton::clicked, this, [this, selection] { controller_->optClick(selection); });
        testsLayout->addWidget(option);
    }
    side->addWidget(tests);

    auto* runRow = new QHBoxLayout;
    auto* run = frame(control::frameRun);
    auto* start = new QPushButton;
    start->setObjectName(control::cmdStart);
    connect(start, &QPushButton::clicked, this, [this] { startRun(); });
    (new QVBoxLayout(run))->addWidget(start);
    auto* stopFrame = frame(control::frameStop);
    auto* stop = new QPushButton;
    stop->setObjectName(control::cmdStop);
    // Stop starts disabled, like the Stop menu entry.
    stop->setEnabled(false);
    connect(stop, &QPushButton::clicked, this, [this] { controller_->cmdStop_Click(); });
    (new QVBoxLayout(stopFrame))->addWidget(stop);
    runRow->addWidget(run);
    runRow->addWidget(stopFrame);
    side->addLayout(runRow);

    auto* current = frame(control::frameCurrent);
    (new QVBoxLayout(current))->addWidget(addGauge(control::pbCurrent, gaugeBag(60, kDarkBlue)));
    side->addWidget(current);
    auto* all = frame(control::frameAllTests);
    (new QVBoxLayout(all))->addWidget(addGauge(control::pbAllTests, gaugeBag(31, kDarkBlue)));
    side->addWidget(all);

    auto* cpuRow = new QHBoxLayout;
    // Two CPU frames, captioned CPU 1 and CPU 2, each holding the gauge named control::pbCPU[i].
    for (int i = 0; i < 2; ++i) {
        auto* cpu = frame(control::frameCPU[i], QStringLiteral("CPU %1").arg(i + 1));
        (new QVBoxLayout(cpu))->addWidget(addGauge(control::pbCPU[i], gaugeBag(100, kGreen)));
        cpuRow->addWidget(cpu);
    }
    side->addLayout(cpuRow);
    auto* memory = frame(control::frameMemory, QStringLiteral(" RAM "));
    (new QVBoxLayout(memory))->addWidget(addGauge(control::pbMemory, gaugeBag(100, kGreen)));
    side->addWidget(memory);
    side->addStretch(1);
    columns->addLayout(side);
    setCentralWidget(central);

    auto* status = new QStatusBar;
    status->setObjectName(control::stbStatus);
    // The three status panels share the bar's width equally, each with stretch 1, and are kept in
    // panels_ under their keys for setPanelText, panelText and setPanelToolTip.
    for (const char* key : {control::panel::TIMECURRENT, control::panel::TIMEALL, control::panel::STATUS}) {
        auto* panel = new QLabel;
        panel->setObjectName(key);
        status->addWidget(panel, 1);
        panels_[key] = panel;
    }
    setStatusBar(status);

    // The timer is a child of the window but is not started here; the constructor starts it after
    // Form_Load.
    timer_ = new QTimer(this);
    timer_->setObjectName(control::tmrTimer);
    timer_->setInterval(1000);
    resize(900, 600);
}

void frmTester::startRun()
{
    controller_->cmdStart_Click();
    // The run just kept shows in an open history window.
    if (historyWindow_)
        historyWindow_->controller().cmdRefresh_Click();
}

QObject* frmTester::control(const std::string& name) const
{
    const QString objectName = QString::fromStdString(name);
    // Actions are searched before widgets, so a name shared by a menu and its action resolves to
    // the action; a name found nowhere raises RuntimeError with InvalidProcedureCall instead of
    // returning null.
    if (auto* act = findChild<QAction*>(objectName))
        return act;
    if (auto* widget = findChild<QWidget*>(objectName))
        return widget;
    throw RuntimeError(err::InvalidProcedureCall, control::frmTester, "No control named " + name);
}

QAction* frmTester::action(const std::string& name) const
{
    // Unlike control(), this looks at actions only and returns null for an unknown name.
    return findChild<QAction*>(QString::fromStdString(name));
}

void frmTester::setCaption(const std::string& text)
{
    setWindowTitle(QString::fromStdString(text));
}

void frmTester::setControlText(const std::string& name, const std::string& text)
{
    const QString caption = QString::fromStdString(text);
    QObject* object = control(name);
    // Actions get text, group boxes a title and buttons a caption; any other control found under
    // the name is left unchanged.
    if (auto* act = qobject_cast<QAction*>(object))
        act->setText(caption);
    else if (auto* box = qobject_cast<QGroupBox*>(object))
        box->setTitle(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(caption);
}

void frmTester::setColumnHeader(int index, const std::string& text)
{
    list_->headerItem()->setText(index, QString::fromStdString(text));
}

void frmTester::setControlEnabled(const std::string& name, bool enabled)
{
    QObject* object = control(name);
    if (auto* act = qobject_cast<QAction*>(object))
        act->setEnabled(enabled);
    else if (auto* widget = qobject_cast<QWidget*>(object))
        widget->setEnabled(enabled);
}

bool frmTester::controlEnabled(const std::string& name) const
{
    QObject* object = control(name);
    if (auto* act = qobject_cast<QAction*>(object))
        return act->isEnabled();
    // A control that is not an action is taken to be a widget, since control() only returns one of
    // the two.
    return qobject_cast<QWidget*>(object)->isEnabled();
}

void frmTester::setControlChecked(const std::string& name, bool checked)
{
    QObject* object = control(name);
    // The blocker stops the action's or button's toggled signal, so a check mark set by the logic
    // is not reported back as a change.
    const QSignalBlocker blocker(object);
    if (auto* act = qobject_cast<QAction*>(object))
        act->setChecked(checked);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setChecked(checked);
}

bool frmTester::controlChecked(const std::string& name) const
{
    QObject* object = control(name);
    if (auto* act = qobject_cast<QAction*>(object))
        return act->isChecked();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->isChecked();
    // Controls that can hold no check mark read as unchecked.
    return false;
}

void frmTester::setControlVisible(const std::string& name, bool visible)
{
    QObject* object = control(name);
    if (auto* act = qobject_cast<QAction*>(object))
        act->setVisible(visible);
    else if (auto* widget = qobject_cast<QWidget*>(object))
        widget->setVisible(visible);
}

void frmTester::setPanelText(const std::string& key, const std::string& text)
{
    // at() throws std::out_of_range for a key buildControls never made a panel for.
    panels_.at(key)->setText(QString::fromStdString(text));
}

QString frmTester::panelText(const std::string& key) const
{
    return panels_.at(key)->text();
}

void frmTester::setTimerEnabled(bool enabled)
{
    if (enabled)
        timer_->start();
    else
        timer_->stop();
}

GaugeControl& frmTester::gauge(const std::string& name)
{
    // Also throws std::out_of_range for a name addGauge never registered.
    return *gauges_.at(name);
}

void frmTester::showInfoDialog()
{
    // Each call makes a new dialog that is deleted when it closes; the destroyed connection nulls
    // infoDialog_, which dialogOpen and closeEvent depend on.
    auto* dialog = new frmInfo(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    infoDialog_ = dialog;
    connect(dialog, &QObject::destroyed, this, [this] { infoDialog_ = nullptr; });
    dialog->show();
}

void frmTester::showExportDialog()
{
    // The last two members are lambdas, so the export dialog reads the controller's selection and
    // rows at the moment it asks, not as they were when it opened.
    frmExport::Source source{
        services_.systemInfo(),
        startup_.processorCount,
        [this] { return controller_->categorySelection(); },
        [this] { return controller_->resultRows(); },
    };
    auto* dialog = new frmExport(this, source, *dialogs_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    exportDialog_ = dialog;
    connect(dialog, &QObject::destroyed, this, [this] { exportDialog_ = nullptr; });
    dialog->show();
}

void frmTester::showSaveResultsDialog(const QJsonObject& document)
{
    // frmSaveResults disables this window itself for as long as it is open.
    auto* dialog = new frmSaveResults(this, document, *dialogs_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    saveDialog_ = dialog;
    connect(dialog, &QObject::destroyed, this, [this] { saveDialog_ = nullptr; });
    dialog->show();
}

void frmTester::showHistoryWindow()
{
    // At most one history window exists here: a second request refreshes and brings forward the
    // open one instead of building another.
    if (!historyWindow_) {
        historyWindow_ = new frmHistory(this, HistoryController::defaultPath(), *dialogs_);
        historyWindow_->setAttribute(Qt::WA_DeleteOnClose);
        connect(historyWindow_, &QObject::destroyed, this, [this] { historyWindow_ = nullptr; });
    } else {
        historyWindow_->controller().cmdRefresh_Click();
    }
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
}

void frmTester::showCompareWindow(const std::vector<ComparedResult>& results)
{
    if (!compareWindow_) {
        // The history path is captured by value, so both loaders keep working after this call
        // returns.
        const std::string historyPath = RunHistory::defaultPath();
        compareWindow_ = new frmCompare(
            *dialogs_, [historyPath](const std::string& item) { return ResultSource::load(item, historyPath); },
            [historyPath] { return RunHistory::open(historyPath).list(); });
        compareWindow_->setParent(this, Qt::Window); // closes with the main window
        compareWindow_->setAttribute(Qt::WA_DeleteOnClose);
        connect(compareWindow_, &QObject::destroyed, this, [this] { compareWindow_ = nullptr; });
    }
    // Results are added on every call, also to a compare window that is already open.
    for (const ComparedResult& result : results)
        compareWindow_->controller().add(result);
    compareWindow_->show();
    compareWindow_->raise();
    compareWindow_->activateWindow();
}

std::string frmTester::chooseImportFile(const std::string& folder)
{
    // Imports offer only .ptr result files, with ptr as the default suffix.
    return dialogs_
        ->openFileName(this, QString::fromStdString(StringTable::text(text::ImportTitle)),
                       QString::fromStdString(folder), QStringLiteral("Result File (*.ptr)"), QStringLiteral("ptr"))
        .toStdString();
}

void frmTester::showMessage(const std::string& text)
{
    dialogs_->message(this, windowTitle(), QString::fromStdString(text), QMessageBox::Warning);
}

void frmTester::setSpreadColumnShown(bool shown)
{
    // The classic list keeps its three columns until precise mode is first used.
    constexpr int kResultColumn = 2;
    constexpr int kSpreadColumn = 3;
    // Example: asked to hide the column, the classic three-column list returns at once; asked to
    // show it, the list grows to four columns and column 3 is unhidden. Once four columns exist,
    // hiding only hides column 3.
    if (!shown && list_->columnCount() <= kSpreadColumn)
        return;
    if (list_->columnCount() <= kSpreadColumn)
        list_->setColumnCount(kSpreadColumn + 1);
    list_->setColumnHidden(kSpreadColumn, !shown);
    if (!shown)
        return;
    // Room for the widest rates and spreads of a two-call test, and the window
    // grows as far as the new column needs.
    const QFontMetrics metrics(list_->font());
    const int padding = 3 * metrics.averageCharWidth();
    // The result column keeps the larger of its header's size hint and the width of the widest
    // two-rate text plus three average characters.
    const int resultWidth = std::max(list_->header()->sectionSizeHint(kResultColumn),
                                     metrics.horizontalAdvance(QStringLiteral("2147483647 / 2147483647")) + padding);
    list_->setColumnWidth(kResultColumn, resultWidth);
    const int spreadWidth = metrics.horizontalAdvance(QStringLiteral("\u00B1100.0 % / \u00B1100.0 %")) + padding;
    int wanted = spreadWidth;
    // Example: column widths of 300, 80 and 200 plus a 150-pixel spread column want 730 pixels;
    // with a 700-pixel viewport the window grows by 30, while a viewport already wide enough
    // leaves its size alone.
    for (int column = 0; column <= kResultColumn; ++column)
        wanted += list_->columnWidth(column);
    const int missing = wanted - list_->viewport()->width();
    if (missing > 0)
        resize(width() + missing, height());
}

bool frmTester::askStart(const std::string& title, const std::string& text, const std::string& startText,
                         const std::string& cancelText)
{
    // Both button captions come from the caller; the answer is whatever DialogSeams::question
    // returns.
    return dialogs_->question(this, QString::fromStdString(title), QString::fromStdString(text),
                              QString::fromStdString(startText), QString::fromStdString(cancelText));
}

void frmTester::setPanelToolTip(const std::string& key, const std::string& text)
{
    panels_.at(key)->setToolTip(QString::fromStdString(text));
}

void frmTester::closeEvent(QCloseEvent* event)
{
    // A true result from Form_Unload keeps the window open.
    if (controller_->Form_Unload()) {
        event->ignore();
        // The close box of a window that takes no input points to the dialog
        // that holds it.
        for (QWidget* dialog : {infoDialog_, exportDialog_, saveDialog_})
            if (dialog) {
                dialog->raise();
                dialog->activateWindow();
            }
        return;
    }
    // When the window really closes, the timer stops first so no further tick reaches the
    // controller, and an open history window is closed with it.
    timer_->stop();
    if (historyWindow_)
        historyWindow_->close();
    event->accept();
}

} // namespace velomark
