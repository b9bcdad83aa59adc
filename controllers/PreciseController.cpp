/*
 * Runs precise mode in the main window. The Settings entry and the Threads submenu set enabled_
 * and threads_. suites() then builds the suite calls lazily: PreciseSuiteCalls for one thread,
 * MultiCoreSuiteCalls otherwise. run() hands them to a RunDriver and takes one precise run from
 * the conditions notice to the score. While the driver runs, it calls back into this object as an
 * observer. The start hooks take a conditions snapshot. callMeasured records the call, judges the
 * conditions over it, writes its spread or scaling into the fourth column and passes it on to the
 * other observers. Changing the threads, the topology or the program folder drops suites_ and
 * driver_, so the next run builds them with the new settings.
 */
#include "controllers/PreciseController.h"

#include "controllers/rListview.h"
#include "engine/MultiCoreSuiteCalls.h"
#include "exchange/ReferenceFile.h"
#include "platform/RunConditions.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velomark {

namespace {

// What a cell shows for a call without a spread (one repeat, or nothing measured).
constexpr const char* kNoSpread = "–";

// Puts the separator only between parts, so {"a", "b"} with " / " gives "a / b". A separator is
// added only once result is non-empty, so leading empty parts get none: {"", "b"} gives "b".
std::string joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string result;
    for (const std::string& part : parts)
        result += (result.empty() ? "" : separator) + part;
    return result;
}

// One decimal and a decimal point whatever the locale; StringTable::format
// makes the point a comma in German.
std::string oneDecimal(double value)
{
    char buffer[32];
    // Fixed notation with one digit after the point, so 3.14159 gives "3.1"; a value too long for
    // the 32 characters gives "?".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string format(int id, const std::vector<std::string>& arguments)
{
    // Fills the text's arguments in the language currently chosen, not in a fixed one.
    return StringTable::format(id, arguments, StringTable::language());
}

} // namespace

PreciseController::PreciseController(TesterView& view, PreciseView& preciseView, RunHost& host)
    : view_(view)
    , preciseView_(preciseView)
    , host_(host)
{
}

PreciseController::~PreciseController() = default;

void PreciseController::Form_Load()
{
    // The all-threads entry gets a translated text, every numbered entry its number; showThreads
    // then ticks the entry equal to threads_.
    view_.setControlText(control::mnuSettings_PreciseMode, StringTable::text(text::MenuPreciseMode));
    view_.setControlChecked(control::mnuSettings_PreciseMode, enabled_);
    view_.setControlText(control::mnuSettings_Threads, StringTable::text(text::MenuThreads));
    for (const int choice : threadChoices())
        view_.setControlText(threadsEntry(choice),
                             choice == MultiCoreRunner::kAllThreads ? StringTable::text(text::ThreadsAll)
                                                                    : std::to_string(choice));
    showThreads();
}

void PreciseController::Form_Unload()
{
    // The driver goes first because it was given a pointer to the suite calls and must not outlive
    // them.
    driver_.reset();
    driverSwitch_ = nullptr;
    suites_.reset();
}

void PreciseController::setProgramFolder(std::string folder)
{
    programFolder_ = std::move(folder);
    // The suite calls were built with the old folder, so both are rebuilt on the next suites()
    // call.
    driver_.reset();
    suites_.reset();
}

SuiteCalls& PreciseController::suites()
{
    // Built on first use. The multi-core runner takes threads_, the folder, and the topology from
    // setTopology or, when none was set, the one read from the system. This controller is passed
    // as the observer of both kinds.
    if (!suites_ && multiCore())
        suites_ = std::make_unique<MultiCoreSuiteCalls>(
            MultiCoreRunner(threads_, false, programFolder_, topology_ ? topology_ : CpuTopology::read()), this);
    else if (!suites_)
        suites_
            = std::make_unique<PreciseSuiteCalls>(this, RepeatPolicy::kPreciseRepeats, std::nullopt, programFolder_);
    return *suites_;
}

RepeatPolicy PreciseController::policy(const DateTime& callDuration)
{
    // The cast matches what suites() built, because every change of threads_ drops suites_ before
    // it can be rebuilt.
    if (!multiCore())
        return static_cast<PreciseSuiteCalls&>(suites()).policy(callDuration);
    // A multi-core call measures each of its two runs once.
    const double seconds = callDuration.hour() * 3600.0 + callDuration.minute() * 60.0 + callDuration.second();
    // One repeat with the call's length plus the overrun allowance, e.g. a call duration of
    // 00:01:30 gives 90 seconds plus kRepeatOverrunSeconds.
    return RepeatPolicy(1, RepeatPolicy::Seconds(seconds + PreciseSuiteCalls::kRepeatOverrunSeconds));
}

std::optional<MultiCoreSetup> PreciseController::multiCoreSetup()
{
    if (!multiCore())
        return std::nullopt;
    // The cast matches for the same reason as in policy(): with threads_ not 1, suites() builds
    // MultiCoreSuiteCalls.
    const MultiCoreRunner& runner = static_cast<MultiCoreSuiteCalls&>(suites()).runner();
    return MultiCoreSetup{runner.threads(), runner.pin(), runner.topology()};
}

// ---- Settings > Threads --------------------------------------------------

std::vector<int> PreciseController::threadChoices() const
{
    // Uses the topology given by setTopology, else reads the machine's.
    return threadChoices((topology_ ? *topology_ : CpuTopology::read()).threads());
}

std::vector<int> PreciseController::threadChoices(int processors)
{
    std::vector<int> choices;
    // Offers 1 up to the processors, clamped to 1..kMostThreadEntries, then the all-threads entry.
    // Four processors give {1, 2, 3, 4, All}, sixteen give 1..8 plus All, and zero or fewer gives
    // {1, All}.
    for (int n = 1; n <= std::clamp(processors, 1, kMostThreadEntries); ++n)
        choices.push_back(n);
    choices.push_back(MultiCoreRunner::kAllThreads);
    return choices;
}

std::string PreciseController::threadsEntry(int threads)
{
    if (threads == MultiCoreRunner::kAllThreads)
        return control::mnuSettings_Threads_All;
    // E.g. 3 threads gives the Threads entry's name followed by "_3".
    return std::string(control::mnuSettings_Threads) + "_" + std::to_string(threads);
}

void PreciseController::setTopology(CpuTopology topology)
{
    // The multi-core runner was built with the old topology, so suites and driver are dropped and
    // rebuilt on the next use.
    topology_ = std::move(topology);
    driver_.reset();
    suites_.reset();
}

void PreciseController::mnuSettings_Threads_Click(int threads)
{
    const std::vector<int> choices = threadChoices();
    // Only a number that the submenu offers is accepted; any other raises the
    // invalid-procedure-call error.
    if (std::find(choices.begin(), choices.end(), threads) == choices.end())
        throw RuntimeError(err::InvalidProcedureCall, "PreciseController",
                           "No Threads entry for " + std::to_string(threads) + " threads");
    // Choosing the current number again changes nothing and does not refresh the window.
    if (threads == threads_)
        return;
    threads_ = threads;
    // The driver holds the suite calls: both are made anew for the next run.
    driver_.reset();
    driverSwitch_ = nullptr;
    suites_.reset();
    showThreads();
    // The headers differ between one thread (median rate, spread) and several (sum of rates,
    // scaling), so they are redrawn only while precise mode shows them.
    if (enabled_)
        showMode();
    // Selecting the category again refreshes the remaining-time panel, whose budget comes from the
    // new suite calls.
    if (const auto selection = host_.selectedOption())
        host_.selectCategory(*selection);
}

void PreciseController::showThreads()
{
    for (const int choice : threadChoices())
        view_.setControlChecked(threadsEntry(choice), choice == threads_);
}

// ---- The Settings entry -------------------------------------------------

void PreciseController::mnuSettings_PreciseMode_Click()
{
    enabled_ = !enabled_;
    view_.setControlChecked(control::mnuSettings_PreciseMode, enabled_);
    showMode();
    // The remaining-time panel shows the budget of the mode the next run has.
    if (const auto selection = host_.selectedOption())
        host_.selectCategory(*selection);
}

void PreciseController::showMode()
{
    if (enabled_) {
        // The cells are added before the column is shown, so it never appears without them.
        addSpreadCells();
        view_.setColumnHeader(2, StringTable::text(multiCore() ? text::ColumnSumRate : text::ColumnMedianRate));
        preciseView_.setSpreadColumnShown(true);
        view_.setColumnHeader(3, StringTable::text(multiCore() ? text::ColumnScaling : text::ColumnSpread));
    } else {
        preciseView_.setSpreadColumnShown(false);
        view_.setColumnHeader(2, StringTable::text(text::ColumnResult));
    }
}

void PreciseController::addSpreadCells()
{
    // Added once per window. Test rows start with an empty cell, other rows with a space, and the
    // new cells take the colours of the current selection.
    if (spreadCells_)
        return;
    ListView& list = view_.resultsList();
    for (const CatalogueRow& row : Catalogue::rows())
        list.addCell(std::string(row.key), control::cell::SPREAD, row.kind == RowKind::Test ? "" : " ");
    spreadCells_ = true;
    if (const auto selection = host_.selectedOption())
        colorSelection(*selection);
}

void PreciseController::colorSelection(Selection selection)
{
    if (!spreadCells_)
        return;
    ListView& list = view_.resultsList();
    // Spacer rows keep their colour; rows belonging to the selection are black, the others gray,
    // as in the other columns.
    for (const CatalogueRow& row : Catalogue::rows())
        if (row.kind != RowKind::Spacer)
            list.setCellColor(std::string(row.key), control::cell::SPREAD,
                              Catalogue::belongsTo(row, selection) ? rListview::kBlack : rListview::kGrayText);
}

DateTime PreciseController::runBudget(Selection selection, const DateTime& callDuration)
{
    // Combines the selection's calls with the per-call budget of the suite calls for the chosen
    // thread count.
    return RunDriver::timeBudget(Catalogue::selector(selection).calls, suites().callBudgetSeconds(callDuration));
}

void PreciseController::runStarting()
{
    // Clears the previous precise run's findings, so a run of any kind starts without the old tool
    // tip.
    preciseView_.setPanelToolTip(control::panel::STATUS, "");
}

// ---- A precise run ------------------------------------------------------

bool PreciseController::confirmConditions(const std::vector<RunCondition>& findings)
{
    // Lists each finding as a bullet line between the intro and the question; true only when the
    // user picks Start.
    std::string message = StringTable::text(text::PreciseConditionsBefore) + "\n";
    for (const RunCondition& finding : findings)
        message += "\n• " + format(finding.textId, finding.arguments);
    message += "\n\n" + StringTable::text(text::PreciseStartAnyway);
    return preciseView_.askStart(StringTable::text(text::PreciseConditionsTitle), message,
                                 StringTable::text(text::ButtonStart), StringTable::text(text::PreciseCancel));
}

void PreciseController::run(SystemSettingSwitch& settingSwitch, const DateTime& callDuration)
{
    // The load a run of ours left behind is not held against the next one.
    const RunConditions::Reading before = lastRunStart_ && lastRunEnd_
        ? RunConditions::before(conditionsRoot_, *lastRunStart_, *lastRunEnd_)
        : RunConditions::before(conditionsRoot_);
    // A cancelled notice returns before anything is reset, so the previous run's record, score and
    // spreads stay.
    if (!before.findings.empty() && !confirmConditions(before.findings))
        return;

    // Drops everything of the previous run. Findings seen before the run are kept with an empty
    // key and call 0.
    record_ = PreciseRunRecord{};
    score_.reset();
    multiCoreCalls_.clear();
    multiCoreScore_.reset();
    spreads_.clear();
    callStart_.reset();
    for (const RunCondition& finding : before.findings)
        record_.findings.push_back({std::string(), 0, finding});

    // The driver is reused unless it was dropped or the run is given a different setting switch.
    if (!driver_ || driverSwitch_ != &settingSwitch) {
        driver_ = std::make_unique<RunDriver>(host_, settingSwitch, &suites());
        driverSwitch_ = &settingSwitch;
    }
    driver_->setCallDuration(callDuration);
    // start() returns only when the run has ended, so these two snapshots bracket the whole run
    // for the next run's check.
    lastRunStart_ = RunSnapshot::take(conditionsRoot_);
    driver_->start();
    lastRunEnd_ = RunSnapshot::take(conditionsRoot_);
    // Reached for completed and stopped runs alike; showOutcome decides what the status says.
    showOutcome();
}

void PreciseController::repeatStarted(const CatalogueRow& row, int callIndex, int repeat, const RepeatPolicy& policy)
{
    // The snapshot is taken at the first repeat only, so conditions are judged over all repeats of
    // the call.
    if (repeat == 0)
        callStart_ = RunSnapshot::take(conditionsRoot_);
    if (observer_)
        observer_->repeatStarted(row, callIndex, repeat, policy);
    if (resultObserver_)
        resultObserver_->repeatStarted(row, callIndex, repeat, policy);
}

void PreciseController::callMeasured(const CatalogueRow& row, int callIndex, const PreciseCall& call)
{
    const std::string key(row.key);
    record_.calls.push_back(call);
    // Only a call that ran has an interval to judge.
    if (callStart_) {
        const RunConditions::Reading after = RunConditions::after(*callStart_, conditionsRoot_);
        for (const RunCondition& finding : after.findings)
            record_.findings.push_back({key, callIndex, finding});
        callStart_.reset();
    }
    showCellTexts(row, callIndex, spreadText(call));
    if (observer_)
        observer_->callMeasured(row, callIndex, call);
    if (resultObserver_)
        resultObserver_->callMeasured(row, callIndex, call);
}

void PreciseController::showCellTexts(const CatalogueRow& row, int callIndex, const std::string& text)
{
    const std::string key(row.key);
    // Pads the test's list to its call count with "–", so a test of 3 calls with only call 1
    // measured shows "– / ±1.2% / –". Later calls then fill their own slots.
    std::vector<std::string>& texts = spreads_[key];
    texts.resize(static_cast<std::size_t>(std::max(row.calls, callIndex + 1)), kNoSpread);
    texts[static_cast<std::size_t>(callIndex)] = text;
    // The texts are kept in spreads_ even while the cells do not exist yet.
    if (spreadCells_)
        view_.resultsList().setCellText(key, control::cell::SPREAD, joined(texts, " / "));
}

void PreciseController::runStarted(const CatalogueRow& row, int callIndex, int workers)
{
    // The conditions are judged over the whole call, both of its runs.
    if (workers == 1)
        callStart_ = RunSnapshot::take(conditionsRoot_);
    if (multiCoreObserver_)
        multiCoreObserver_->runStarted(row, callIndex, workers);
}

void PreciseController::callMeasured(const CatalogueRow& row, int callIndex, const MultiCoreCall& call)
{
    multiCoreCalls_.push_back(call);
    // The one-thread run is the call's single-thread figure and score.
    record_.calls.push_back(call.oneThreadCall());
    record_.calls.back().key = std::string(row.key);
    record_.calls.back().callIndex = callIndex;
    if (callStart_) {
        const RunConditions::Reading after = RunConditions::after(*callStart_, conditionsRoot_);
        for (const RunCondition& finding : after.findings)
            record_.findings.push_back({std::string(row.key), callIndex, finding});
        callStart_.reset();
    }
    showCellTexts(row, callIndex, scalingText(call));
    if (multiCoreObserver_)
        multiCoreObserver_->callMeasured(row, callIndex, call);
    if (resultMultiCoreObserver_)
        resultMultiCoreObserver_->callMeasured(row, callIndex, call);
}

std::vector<TestRates> PreciseController::multiCoreRates() const
{
    std::vector<TestRates> tests;
    for (const MultiCoreCall& made : multiCoreCalls_)
        addCallRate(tests, made.key, made.callIndex,
                    made.measured && !made.stopped ? std::optional(made.sumOfRates()) : std::nullopt);
    return tests;
}

std::string PreciseController::scalingText(const MultiCoreCall& call)
{
    if (!call.measured)
        return kNoSpread;
    char buffer[32];
    // Two digits after the point, e.g. a scaling of 1.94 shows as "1.94" inside the ScalingFactor
    // text.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, call.scaling(), std::chars_format::fixed, 2);
    return format(text::ScalingFactor, {ec == std::errc() ? std::string(buffer, end) : std::string("?")});
}

std::string PreciseController::spreadText(const PreciseCall& call)
{
    const std::optional<double> cv = call.wallRates.coefficientOfVariation();
    // A call not measured, or one with no coefficient of variation, shows "–".
    if (!call.measured || !cv)
        return kNoSpread;
    // The coefficient becomes a percentage with one decimal, e.g. 0.0123 gives "1.2".
    return format(text::SpreadPercent, {oneDecimal(*cv * 100.0)});
}

std::string PreciseController::findingText(const PreciseRunRecord::Finding& finding)
{
    const std::string message = format(finding.condition.textId, finding.condition.arguments);
    // A finding from before the run, or one whose key names no catalogue row, is shown without a
    // test name.
    const CatalogueRow* row = finding.beforeRun() ? nullptr : Catalogue::find(finding.key);
    if (row == nullptr)
        return message;
    return StringTable::text(row->textId) + ": " + message;
}

std::string PreciseController::referenceFile() const
{
    return referencePath_.empty() ? ReferenceFile::programReference() : referencePath_;
}

// The score of a run that ran to its end; the reason when there is none.
std::string PreciseController::scoreText()
{
    const std::string path = referenceFile();
    try {
        const Reference reference = ReferenceFile::load(path);
        // Both scores use the same reference. The single-thread score comes from record_'s rates,
        // the multi-core score from the sums of the workers' rates.
        score_ = Score::compute(reference, record_.testRates());
        if (!score_->overall)
            return StringTable::text(text::PreciseNothingScored);
        std::string shown = format(reference.provisional ? text::PreciseScoreProvisional : text::PreciseScore,
                                   {std::to_string(std::llround(*score_->overall))});
        if (!multiCoreCalls_.empty()) {
            multiCoreScore_ = Score::compute(reference, multiCoreRates());
            if (multiCoreScore_->overall)
                shown += " – "
                    + format(reference.provisional ? text::PreciseMultiCoreScoreProvisional
                                                   : text::PreciseMultiCoreScore,
                             {std::to_string(std::llround(*multiCoreScore_->overall)),
                              std::to_string(multiCoreCalls_.front().threads)});
        }
        return shown;
    } catch (const RuntimeError& e) {
        // A reference that cannot be loaded leaves no score. Its message is kept for the tool tip,
        // and the status says only that there is no reference.
        score_.reset();
        referenceProblem_ = e.description();
        return StringTable::text(text::PreciseNoReference);
    }
}

void PreciseController::showOutcome()
{
    // The result file holds classic counts per minute; a precise run's
    // rates per second would be read back as such.
    view_.setControlEnabled(control::mnuFile_Export, false);

    // Cleared before scoreText, which sets it only when the reference fails.
    referenceProblem_.clear();
    std::vector<std::string> status;
    // Only a run that ran to its end gets a score; a stopped run shows at most the count of
    // findings made during it.
    if (record_.complete())
        status.push_back(scoreText());
    if (const int during = record_.findingsDuringRun(); during > 0)
        status.push_back(format(text::PreciseRunWarnings, {std::to_string(during)}));
    // When there is nothing to say, the status is left as the host set it.
    if (!status.empty())
        host_.setStatus(joined(status, " – "));

    std::vector<std::string> details;
    if (!referenceProblem_.empty())
        details.push_back(referenceProblem_);
    // The tool tip lists the reference problem first, then every finding, before and during the
    // run, one per line.
    for (const PreciseRunRecord::Finding& finding : record_.findings)
        details.push_back(findingText(finding));
    preciseView_.setPanelToolTip(control::panel::STATUS, joined(details, "\n"));
}

} // namespace velomark
