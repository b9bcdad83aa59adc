/*
 * Runs the main tester window: menu and button events become calls on the view, on lazily created
 * system helpers (priority, memory, CPU load, OS info), on a PreciseController and on a RunDriver.
 * Both of these receive the controller itself. lockWindow, unlockWindow, writeResult and the call
 * hooks then update the window and the ResultKeeper, which decides what Save Results and Compare
 * With Last Run offer. After each start, keepResult stores the run's result and enables those two
 * entries accordingly. A timer tick refreshes the CPU and memory gauges and the remaining-time
 * panels. Import goes through a local ResultTarget adapter that applies a file to the window.
 */
#include "controllers/TesterController.h"
#include "platform/FileSystem.h"

#include "controllers/StartingFolder.h"
#include "exchange/ResultFile.h"
#include "exchange/ResultTarget.h"
#include "runtime/Conversions.h"
#include "runtime/RunState.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"
#include "vocabulary/Version.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace velomark {

namespace {

// One priority menu entry: its control name, whether it sets the process class or the thread
// priority, and the value passed to PriorityControl.
struct PriorityEntry {
    // Matched by string comparison against the clicked entry's name in priorityClick.
    const char* name;
    // Picks ChangeClassPriority over ChangeThreadPriority and also marks the group whose check
    // marks are exclusive.
    bool classEntry;
    std::int32_t value;
};

constexpr std::array<PriorityEntry, 13> kPriorityEntries = {{
    {control::mnuSettings_PriorityClass_RealTime, true, priority::ClassRealTime},
    {control::mnuSettings_PriorityClass_High, true, priority::ClassHigh},
    {control::mnuSettings_PriorityClass_AboveNormal, true, priority::ClassAboveNormal},
    {control::mnuSettings_PriorityClass_Normal, true, priority::ClassNormal},
    {control::mnuSettings_PriorityClass_BelowNormal, true, priority::ClassBelowNormal},
    {control::mnuSettings_PriorityClass_Idle, true, priority::ClassIdle},
    {control::mnuSettings_PriorityThread_Highest, false, priority::ThreadHighest},
    {control::mnuSettings_PriorityThread_AboveNormal, false, priority::ThreadAboveNormal},
    {control::mnuSettings_PriorityThread_Normal, false, priority::ThreadNormal},
    {control::mnuSettings_PriorityThread_BelowNormal, false, priority::ThreadBelowNormal},
    {control::mnuSettings_PriorityThread_TimeCritical, false, priority::ThreadTimeCritical},
    {control::mnuSettings_PriorityThread_Idle, false, priority::ThreadIdle},
    {control::mnuSettings_PriorityThread_Lowest, false, priority::ThreadLowest},
}};

// The window's texts in the order they are set at load, with their string ids.
constexpr std::array<std::pair<const char*, int>, 43> kControlTexts = {{
    {control::mnuFile, text::MenuFile},
    {control::mnuFile_Import, text::MenuImport},
    {control::mnuFile_Export, text::MenuExport},
    {control::mnuFile_SaveResults, text::MenuSaveResults},
    {control::mnuFile_History, text::MenuHistory},
    {control::mnuFile_Compare, text::CompareMenu},
    {control::mnuFile_CompareLast, text::CompareWithLastRun},
    {control::mnuFile_Close, text::MenuClose},
    {control::mnuTests, text::MenuTests},
    {control::mnuTests_Start, text::MenuStart},
    {control::mnuTests_Stop, text::MenuStop},
    {control::mnuTests_All, text::MenuAllTests},
    {control::mnuTests_Compress, text::MenuCompressTests},
    {control::mnuTests_Convert, text::MenuConvertTests},
    {control::mnuTests_Crypt, text::MenuCryptTests},
    {control::mnuTests_Math, text::MenuMathTests},
    {control::mnuTests_VB, text::MenuVBTests},
    {control::mnuSettings, text::MenuSettings},
    {control::mnuSettings_CPUUsage, text::MenuCPUUsage},
    {control::mnuSettings_MemoryUsage, text::MenuMemoryUsage},
    {control::mnuSettings_PriorityClass, text::MenuPriorityClass},
    {control::mnuSettings_PriorityClass_RealTime, text::ClassRealTime},
    {control::mnuSettings_PriorityClass_High, text::ClassHigh},
    {control::mnuSettings_PriorityClass_AboveNormal, text::ClassAboveNormal},
    {control::mnuSettings_PriorityClass_Normal, text::ClassNormal},
    {control::mnuSettings_PriorityClass_BelowNormal, text::ClassBelowNormal},
    {control::mnuSettings_PriorityClass_Idle, text::ClassIdle},
    {control::mnuSettings_PriorityThread, text::MenuPriorityThread},
    {control::mnuSettings_PriorityThread_Highest, text::ThreadHighest},
    {control::mnuSettings_PriorityThread_AboveNormal, text::ThreadAboveNormal},
    {control::mnuSettings_PriorityThread_Normal, text::ThreadNormal},
    {control::mnuSettings_PriorityThread_BelowNormal, text::ThreadBelowNormal},
    {control::mnuSettings_PriorityThread_TimeCritical, text::ThreadTimeCritical},
    {control::mnuSettings_PriorityThread_Idle, text::ThreadIdle},
    {control::mnuSettings_PriorityThread_Lowest, text::ThreadLowest},
    {control::mnuHelp, text::MenuHelp},
    {control::mnuHelp_BugCenter, text::MenuBugCenter},
    {control::mnuHelp_Homepage, text::MenuHomepage},
    {control::mnuHelp_About, text::MenuAbout},
    {control::cmdStart, text::ButtonStart},
    {control::cmdStop, text::ButtonStop},
    {control::frameTests, text::FrameSelectTests},
    {control::frameCurrent, text::FrameCurrentTest},
}};

// The entries a run disables and its end enables again.
constexpr std::array<const char*, 16> kRunLockedEntries = {
    control::mnuFile_Import,
    control::mnuFile_Close,
    control::mnuTests_Start,
    control::mnuTests_All,
    control::mnuTests_Compress,
    control::mnuTests_Convert,
    control::mnuTests_Crypt,
    control::mnuTests_Math,
    control::mnuTests_VB,
    control::mnuSettings_CPUUsage,
    control::mnuSettings_MemoryUsage,
    control::mnuSettings_PriorityClass,
    control::mnuSettings_PriorityThread,
    control::cmdStart,
    control::mnuSettings_PreciseMode,
    control::mnuSettings_Threads,
};

// The benchmark's call lasts one minute; shorter calls are quick looks.
constexpr std::int64_t kBenchmarkCallSeconds = 60;

// Label text, a space, then budget minus elapsed as hours, minutes and seconds.
std::string remaining(int textId, const DateTime& budget, const DateTime& elapsed)
{
    return StringTable::text(textId) + " " + (budget - elapsed).formatHms();
}

} // namespace

TesterController::TesterController(TesterView& view, TesterServices& services, StartupInfo startup,
                                   PreciseView& preciseView)
    : view_(view)
    , services_(services)
    , startup_(startup)
    , precise_(std::make_unique<PreciseController>(view, preciseView, *this))
    , keeper_(std::make_unique<ResultKeeper>(view))
{
    // Done in the body, so both members exist whatever order the class declares them in; the
    // keeper serves as both observers of precise results.
    precise_->setResultObserver(keeper_.get(), keeper_.get());
}

TesterController::~TesterController() = default;

std::string TesterController::caption()
{
    return StringTable::text(text::ProgramName) + " " + " (Version " + versionText() + ")";
}

// Buckets the level: up to 25, 26–50, 51–75 and 76–100 each get a fixed colour, and negative
// levels fall in the first. Above 100 there is no colour, and showLoad then leaves the gauge's
// colour as it was.
std::optional<std::uint32_t> TesterController::loadColor(std::int32_t level)
{
    if (level <= 25)
        return 0x0000FF00u;
    if (level <= 50)
        return 0x000080FFu;
    if (level <= 75)
        return 0x000040C0u;
    if (level <= 100)
        return 0x000000FFu;
    return std::nullopt;
}

void TesterController::setTexts()
{
    for (const auto& [name, id] : kControlTexts)
        view_.setControlText(name, StringTable::text(id));
    // Set outside the kControlTexts loop.
    view_.setControlText(control::frameAllTests, StringTable::text(text::FrameAllTests));
    constexpr int kColumnHeaders[] = {text::ColumnTestName, text::ColumnTestTime, text::ColumnResult};
    // Three columns, indexed 0 to 2 in the order of kColumnHeaders.
    for (int column = 0; column < 3; ++column)
        view_.setColumnHeader(column, StringTable::text(kColumnHeaders[column]));
    // Each selector's option button gets its caption from the string table.
    for (const SelectorInfo& s : Catalogue::selectors())
        view_.setControlText(std::string(s.optionName), StringTable::text(s.optionCaptionId));
}

void TesterController::Form_Load()
{
    // Starts as the budget of the whole catalogue, because selectCategory has not run yet.
    totalTestTime_ = Catalogue::runTime(Selection::All);
    view_.setCaption(caption());
    setTexts();
    precise_->Form_Load();
    view_.setPanelText(control::panel::STATUS, StringTable::text(text::StatusStopped));

    // Both priorities go back to normal at load; the first call creates the PriorityControl.
    priorityControl().ChangeThreadPriority(priority::ThreadNormal);
    priorityControl().ChangeClassPriority(priority::ClassNormal);

    list_.AddAllItems(view_.resultsList());

    std::int32_t physicalTotal = 0, pageFileTotal = 0;
    memoryInfo().GetPhysicalTotal(physicalTotal);
    memoryInfo().GetPageFileTotal(pageFileTotal);
    // The memory gauge's maximum is the absolute value of the physical plus page-file totals as
    // combined by addLong, so tmrTimer's used amount is shown against that total.
    view_.gauge(control::pbMemory).SetMaxValue(std::abs(static_cast<double>(addLong(physicalTotal, pageFileTotal))));

    // Created once and kept until Form_Unload releases it.
    if (!osInfo_)
        osInfo_ = services_.systemInfo().createOsInfo();
    std::string build;
    osInfo_->GetOSBuild(build);
    // atof reads the leading number of the build text and gives 0 when there is none, so an
    // unreadable build takes the branch below.
    const double buildNumber = std::atof(build.c_str());
    // When not NT, or when the build is 1380 or lower, the above-normal and below-normal class
    // entries are hidden and the counter-based load measurement is started.
    if (!startup_.isNT || buildNumber <= 1380) {
        view_.setControlVisible(control::mnuSettings_PriorityClass_AboveNormal, false);
        view_.setControlVisible(control::mnuSettings_PriorityClass_BelowNormal, false);
        cpuLoadCounter().StartLoad();
    }

    // A processor count below 1 leaves the second CPU frame and gauge as they were.
    if (startup_.processorCount == 1) {
        view_.setControlEnabled(control::frameCPU[1], false);
        view_.gauge(control::pbCPU[1]).SetEnabled(false);
    } else if (startup_.processorCount >= 2) {
        view_.setControlEnabled(control::frameCPU[1], true);
        view_.gauge(control::pbCPU[1]).SetEnabled(true);
    }

    // One immediate tick, so the gauges and panels show values before the first timer event.
    tmrTimer_Timer();
}

// Returns true to refuse the close; the unload goes ahead only when no run is active and no dialog
// is open.
bool TesterController::Form_Unload()
{
    // While the export or info dialog is open the window takes no input, its
    // close box included: the dialog would stay behind alone.
    if (runState().running || view_.dialogOpen())
        return true;
    // Priorities are restored while the PriorityControl still exists, before it is released below.
    priorityControl().ChangeClassPriority(priority::ClassNormal);
    priorityControl().ChangeThreadPriority(priority::ThreadNormal);
    if (!startup_.isNT)
        cpuLoadCounter().StopLoad();
    // The lazy getters would create these helpers again if anything called them after unload.
    cpuLoadQuery_.reset();
    cpuLoadCounter_.reset();
    memoryInfo_.reset();
    priority_.reset();
    precise_->Form_Unload();
    driver_.reset(); // the suites go with the driver
    settingSwitch_.reset();
    osInfo_.reset();
    return false;
}

// Each helper getter creates its object on first use through services_ and reuses it until
// Form_Unload resets the pointer.
PriorityControl& TesterController::priorityControl()
{
    if (!priority_)
        priority_ = services_.createPriorityControl();
    return *priority_;
}

MemoryInfo& TesterController::memoryInfo()
{
    if (!memoryInfo_)
        memoryInfo_ = services_.systemInfo().createMemoryInfo();
    return *memoryInfo_;
}

CpuLoadQuery& TesterController::cpuLoadQuery()
{
    if (!cpuLoadQuery_)
        cpuLoadQuery_ = services_.systemInfo().createCpuLoadQuery();
    return *cpuLoadQuery_;
}

CpuLoadCounter& TesterController::cpuLoadCounter()
{
    if (!cpuLoadCounter_)
        cpuLoadCounter_ = services_.systemInfo().createCpuLoadCounter();
    return *cpuLoadCounter_;
}

// ---- Category selection -------------------------------------------------

std::optional<Selection> TesterController::selectedOption() const
{
    // The first checked option in selector order wins; with none checked the result is empty,
    // which categorySelection turns into All.
    for (const SelectorInfo& s : Catalogue::selectors())
        if (view_.controlChecked(std::string(s.optionName)))
            return s.selection;
    return std::nullopt;
}

// Colours the list rows and the precise view for the selection and refreshes the list once. It
// then moves the menu check marks and recomputes the whole-run budget shown in the TIMEALL panel.
void TesterController::selectCategory(Selection selection)
{
    ListView& list = view_.resultsList();
    list_.ColorSelection(list, selection);
    precise_->colorSelection(selection);
    list.refresh();
    for (const SelectorInfo& s : Catalogue::selectors())
        view_.setControlChecked(std::string(s.menuName), s.selection == selection);
    // The precise budget depends on callDuration_, so after a change to the call duration this
    // must run again to update the panel.
    totalTestTime_
        = precise_->enabled() ? precise_->runBudget(selection, callDuration_) : Catalogue::runTime(selection);
    view_.setPanelText(control::panel::TIMEALL,
                       StringTable::text(text::RemainingAll) + " " + totalTestTime_.formatHms());
}

void TesterController::optClick(Selection selection)
{
    selectCategory(selection);
}

void TesterController::mnuTestsSelect(Selection selection)
{
    // Selecting the option button is what runs its handler.
    for (const SelectorInfo& s : Catalogue::selectors())
        view_.setControlChecked(std::string(s.optionName), s.selection == selection);
    // The handler runs explicitly here rather than through the check change.
    optClick(selection);
}

// ---- Runs ---------------------------------------------------------------

void TesterController::cmdStart_Click()
{
    // Created on the first start and shared by the precise and classic paths.
    if (!settingSwitch_)
        settingSwitch_ = services_.createSettingSwitch();
    // Called before the mode is checked, so it happens in both modes.
    precise_->runStarting();
    if (precise_->enabled()) {
        precise_->run(*settingSwitch_, callDuration_);
        // keepResult runs as soon as the run call returns and stores whatever the run recorded by
        // then.
        keepResult();
        return;
    }
    // The driver is created once and reused; the call duration is set before every start so a
    // changed duration takes effect.
    if (!driver_)
        driver_ = std::make_unique<RunDriver>(*this, *settingSwitch_, services_.suiteCalls());
    driver_->setCallDuration(callDuration_);
    driver_->start();
    keepResult();
}

// A precise run hands over its findings, while a classic run lets the keeper use what it gathered
// through the call hooks. Save Results needs a last result, and Compare With Last Run also needs a
// previous run.
void TesterController::keepResult()
{
    if (precise_->enabled())
        keeper_->keep(precise_->record().findings);
    else
        keeper_->keep();
    view_.setControlEnabled(control::mnuFile_SaveResults, keeper_->lastResult().has_value());
    view_.setControlEnabled(control::mnuFile_CompareLast,
                            keeper_->lastResult().has_value() && keeper_->previousRun().has_value());
}

void TesterController::callStarted(const CatalogueRow& row, int callIndex)
{
    // Forwarded so the keeper can record each call of the run.
    keeper_->callStarted(row, callIndex);
}

void TesterController::callFinished(const CatalogueRow& row, int callIndex, std::int32_t count)
{
    keeper_->callFinished(row, callIndex, count);
}

void TesterController::cmdStop_Click()
{
    // Static call, so it works whether or not driver_ has been created; the button also puts
    // Stopped in the status panel.
    RunDriver::stop();
    setStatus(StringTable::text(text::StatusStopped));
}

void TesterController::mnuTests_Stop_Click()
{
    // Unlike the Stop button, the menu entry leaves the status panel unchanged.
    RunDriver::stop();
}

// The option buttons and run-locked entries follow enabled, while both Stop controls take the
// opposite state.
void TesterController::setRunControlsEnabled(bool enabled)
{
    for (const SelectorInfo& s : Catalogue::selectors())
        view_.setControlEnabled(std::string(s.optionName), enabled);
    for (const char* name : kRunLockedEntries)
        view_.setControlEnabled(name, enabled);
    view_.setControlEnabled(control::cmdStop, !enabled);
    view_.setControlEnabled(control::mnuTests_Stop, !enabled);
}

void TesterController::lockWindow()
{
    setRunControlsEnabled(false);
    // Export is not among the run-locked entries because unlockWindow decides it separately.
    view_.setControlEnabled(control::mnuFile_Export, false);
    // The run about to start replaces what the last one left to save.
    view_.setControlEnabled(control::mnuFile_SaveResults, false);
    view_.setControlEnabled(control::mnuFile_CompareLast, false);
    const Selection selection = categorySelection();
    // Whole seconds of the call duration, truncated to int.
    const int seconds = static_cast<int>(callDuration_.totalSeconds());
    // The keeper is told which kind of run begins, with the precise policy, reference file and
    // multi-core setup when precise mode is on.
    if (precise_->enabled())
        keeper_->preciseRunStarting(selection, seconds, precise_->policy(callDuration_), precise_->referenceFile(),
                                    precise_->multiCoreSetup());
    else
        keeper_->classicRunStarting(selection, seconds);
}

void TesterController::unlockWindow(bool exportEnabled)
{
    setRunControlsEnabled(true);
    // Save Results and Compare With Last Run are not enabled here; keepResult does that after the
    // start call returns.
    keeper_->runEnded(exportEnabled);
    // A result file holds one-minute counts and no duration, so the counts of
    // shortened calls would pass for real ones: such a run is not exported.
    const bool fullLength = callDuration_.totalSeconds() >= kBenchmarkCallSeconds;
    // For example, a 30-second call duration keeps Export off even when exportEnabled is true,
    // while 60 seconds or more lets it through.
    view_.setControlEnabled(control::mnuFile_Export, exportEnabled && fullLength);
    // The run flag is still set when the run ended by itself; a stopped run
    // keeps what Stop left in the panel.
    if (exportEnabled)
        setStatus(StringTable::text(text::StatusFinished));
}

void TesterController::setStatus(const std::string& text)
{
    view_.setPanelText(control::panel::STATUS, text);
}

void TesterController::selectRow(const std::string& key)
{
    // Moves the list selection to the row with this key.
    list_.SelectListviewItem(view_.resultsList(), key);
}

void TesterController::writeResult(const std::string& key, const std::string& text)
{
    // The keeper records the text before the list cell shows it; both use the same key and text.
    keeper_->writeResult(key, text);
    list_.ChangeListviewItem(view_.resultsList(), key, control::cell::RESULT, text);
}

ProgressGauge& TesterController::currentGauge()
{
    return view_.gauge(control::pbCurrent);
}

ProgressGauge& TesterController::overallGauge()
{
    return view_.gauge(control::pbAllTests);
}

// ---- Load monitor -------------------------------------------------------

void TesterController::showLoad(GaugeControl& gauge, std::int32_t level)
{
    // The value is always set, but the colour only when loadColor gives one: 80 gets the fourth
    // colour, while 150 keeps the previous colour.
    gauge.SetValue(level);
    if (const auto color = loadColor(level))
        gauge.SetProgressColor(*color);
}

void TesterController::tmrTimer_Timer()
{
    // On NT the load query is read, otherwise the counter started in Form_Load.
    if (view_.controlChecked(control::mnuSettings_CPUUsage)) {
        std::int32_t load = 0;
        if (startup_.isNT)
            cpuLoadQuery().GetLoad(load);
        else
            cpuLoadCounter().GetLoad(load);
        showLoad(view_.gauge(control::pbCPU[0]), load);
        if (startup_.isNT && startup_.processorCount >= 2) {
            // A second GetLoad call on the same query feeds the second CPU gauge, only on NT with
            // at least two processors.
            cpuLoadQuery().GetLoad(load);
            showLoad(view_.gauge(control::pbCPU[1]), load);
        }
    }
    if (view_.controlChecked(control::mnuSettings_MemoryUsage)) {
        std::int32_t physicalFree = 0, pageFileFree = 0, physicalTotal = 0, pageFileTotal = 0;
        MemoryInfo& memory = memoryInfo();
        memory.GetPhysicalFree(physicalFree);
        memory.GetPageFileFree(pageFileFree);
        memory.GetPhysicalTotal(physicalTotal);
        memory.GetPageFileTotal(pageFileTotal);
        // Used equals the two totals minus the two free amounts; for example totals 1000 and 500
        // with 100 and 200 free give 1200.
        const std::int32_t used = subLong(addLong(physicalTotal, pageFileTotal), addLong(pageFileFree, physicalFree));
        // Negating INT32_MIN overflows int32, so that value raises Overflow instead of being
        // shown.
        if (used == INT32_MIN)
            RuntimeError::raise(err::Overflow); // its absolute value does not fit
        showLoad(view_.gauge(control::pbMemory), used < 0 ? -used : used);
    }
    // The remaining-time panels are updated on every tick, whether or not either monitor is
    // checked.
    const RunState& state = runState();
    view_.setPanelText(control::panel::TIMECURRENT,
                       remaining(text::RemainingCurrent, currentTestTime_, state.currentTestElapsed));
    view_.setPanelText(control::panel::TIMEALL, remaining(text::RemainingAll, totalTestTime_, state.wholeRunElapsed));
}

void TesterController::updateTimerEnabled()
{
    // The timer is on only while at least one of the two monitors is checked.
    view_.setTimerEnabled(view_.controlChecked(control::mnuSettings_CPUUsage)
                          || view_.controlChecked(control::mnuSettings_MemoryUsage));
}

void TesterController::mnuSettings_CPUUsage_Click()
{
    // Toggles the check mark. The second CPU frame follows only with two or more processors, but
    // both CPU gauges are reset to 0 either way.
    const bool show = !view_.controlChecked(control::mnuSettings_CPUUsage);
    view_.setControlChecked(control::mnuSettings_CPUUsage, show);
    view_.setControlEnabled(control::frameCPU[0], show);
    view_.gauge(control::pbCPU[0]).SetEnabled(show);
    if (startup_.processorCount >= 2) {
        view_.setControlEnabled(control::frameCPU[1], show);
        view_.gauge(control::pbCPU[1]).SetEnabled(show);
    }
    updateTimerEnabled();
    view_.gauge(control::pbCPU[0]).SetValue(0);
    view_.gauge(control::pbCPU[1]).SetValue(0);
}

void TesterController::mnuSettings_MemoryUsage_Click()
{
    // Toggles the memory monitor and resets its gauge to 0.
    const bool show = !view_.controlChecked(control::mnuSettings_MemoryUsage);
    view_.setControlChecked(control::mnuSettings_MemoryUsage, show);
    view_.setControlEnabled(control::frameMemory, show);
    view_.gauge(control::pbMemory).SetEnabled(show);
    updateTimerEnabled();
    view_.gauge(control::pbMemory).SetValue(0);
}

// An unknown entry name returns at once. When the change does not return 1, the check marks stay
// as they were; otherwise only the clicked entry in its own group stays checked, and the other
// group is untouched.
void TesterController::priorityClick(const std::string& entryName)
{
    const PriorityEntry* clicked = nullptr;
    for (const auto& entry : kPriorityEntries)
        if (entryName == entry.name)
            clicked = &entry;
    if (!clicked)
        return;
    const std::int32_t result = clicked->classEntry ? priorityControl().ChangeClassPriority(clicked->value)
                                                    : priorityControl().ChangeThreadPriority(clicked->value);
    if (result != 1)
        return;
    for (const auto& entry : kPriorityEntries)
        if (entry.classEntry == clicked->classEntry)
            view_.setControlChecked(entry.name, &entry == clicked);
}

// ---- Export and import --------------------------------------------------

namespace {

// An imported file applied to the window: the category is selected as its
// option button would be, the results go into the list.
class WindowImport final : public ResultTarget {
public:
    // Applies an imported file to the window. The category goes through mnuTestsSelect, so the
    // option buttons, menu checks, row colours and budget update as for a click. Results go into
    // the list only and never reach the keeper.
    WindowImport(TesterController& controller, TesterView& view, const rListview& list)
        : controller_(controller)
        , view_(view)
        , list_(list)
    {
    }
    void selectCategory(Selection selection) override { controller_.mnuTestsSelect(selection); }
    void writeResult(const std::string& key, const std::string& text) override
    {
        list_.ChangeListviewItem(view_.resultsList(), key, control::cell::RESULT, text);
    }
    void disableExport() override { view_.setControlEnabled(control::mnuFile_Export, false); }

private:
    TesterController& controller_;
    TesterView& view_;
    // Refers to the controller's list_; the adapter lives only during mnuFile_Import_Click.
    const rListview& list_;
};

} // namespace

Selection TesterController::categorySelection() const
{
    return selectedOption().value_or(Selection::All);
}

// One pair per catalogue row, in catalogue order: the row key and the current text of its result
// cell.
std::vector<std::pair<std::string, std::string>> TesterController::resultRows() const
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const CatalogueRow& row : Catalogue::rows()) {
        const std::string key(row.key);
        rows.emplace_back(key, view_.resultsList().cellText(key, control::cell::RESULT));
    }
    return rows;
}

void TesterController::mnuFile_Export_Click()
{
    view_.showExportDialog();
}

void TesterController::mnuFile_Import_Click()
{
    try {
        importFolder_ = StartingFolder::choose(importFolder_);
        const std::string path = view_.chooseImportFile(importFolder_);
        if (Trim(path).empty())
            return; // cancelled, or no name: the command ends silently
        // Stored before reading, so the next import starts in this folder even when the file turns
        // out to be in the wrong format.
        importFolder_ = FileSystem::FolderOf(path);
        WindowImport target(*this, view_, list_);
        // Only WrongFormat produces a message here; read failures raised as RuntimeError go to the
        // handler below.
        if (ResultFile::Read(path, target) == ReadResult::WrongFormat)
            view_.showMessage(std::string(ResultFile::kWrongFormatMessage));
    } catch (const RuntimeError& e) {
        view_.showMessage(ResultFile::errorMessage(e));
    }
}

void TesterController::mnuFile_SaveResults_Click()
{
    // Does nothing when the keeper holds no last result.
    if (const auto& document = keeper_->lastResult())
        view_.showSaveResultsDialog(*document);
}

void TesterController::mnuFile_History_Click()
{
    view_.showHistoryWindow();
}

void TesterController::mnuFile_Compare_Click()
{
    // Opens the comparison window with no results.
    view_.showCompareWindow({});
}

void TesterController::mnuFile_CompareLast_Click()
{
    try {
        // An empty comparison opens no window; a RuntimeError from the keeper becomes a message
        // with its description.
        if (std::vector<ComparedResult> results = keeper_->lastComparison(); !results.empty())
            view_.showCompareWindow(results);
    } catch (const RuntimeError& e) {
        view_.showMessage(e.description());
    }
}

// ---- Help ---------------------------------------------------------------

void TesterController::mnuHelp_BugCenter_Click()
{
    // Opened by services_ with empty arguments.
    services_.startExternalProgram(kBugCenterAddress, "");
}

void TesterController::mnuHelp_Homepage_Click()
{
    services_.startExternalProgram(kHomepageAddress, "");
}

void TesterController::mnuHelp_About_Click()
{
    view_.showInfoDialog();
}

} // namespace velomark
