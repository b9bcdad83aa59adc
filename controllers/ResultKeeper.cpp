/*
 * Keeps the main window's result of one run at a time. classicRunStarting or preciseRunStarting
 * drops the last result and makes either a RunReport or a PreciseReport, never both. The call
 * hooks and observer calls feed whichever report exists and do nothing otherwise. runEnded records
 * how the run ended. keep() then turns the report of a completed run into a result document, keeps
 * it in last_ and adds it to the history. Without a completed runEnded before keep(), the report
 * is thrown away.
 */
#include "controllers/ResultKeeper.h"

#include "exchange/ReferenceFile.h"
#include "history/RunHistory.h"
#include "results/ResultSource.h"
#include "runtime/RunState.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"

namespace velomark {

ResultKeeper::ResultKeeper(TesterView& view) : view_(view)
{
}

ResultKeeper::~ResultKeeper() = default;

void ResultKeeper::classicRunStarting(Selection selection, int secondsPerCall)
{
    last_.reset();
    precise_.reset();
    referenceWarning_.clear();
    classic_ = std::make_unique<RunReport>(selection, secondsPerCall);
    ended_ = completed_ = false;
}

void ResultKeeper::preciseRunStarting(Selection selection, int secondsPerCall, const RepeatPolicy& policy,
                                      const std::string& referencePath, const std::optional<MultiCoreSetup>& multiCore)
{
    last_.reset();
    classic_.reset();
    referenceWarning_.clear();
    // The policy and, for several workers, the multi-core setup are written into the report before
    // any call arrives.
    precise_ = std::make_unique<PreciseReport>(selection, secondsPerCall, policy);
    if (multiCore)
        precise_->setMultiCore(*multiCore);
    ended_ = completed_ = false;
    // A reference that cannot be read leaves the document without scores,
    // and the document says why.
    try {
        // A failed load still lets the run go on. The report carries the reason, and the same
        // reason, prefixed with "no scores: ", goes into the document.
        precise_->setReference(ReferenceFile::load(referencePath), referencePath);
    } catch (const RuntimeError& e) {
        const std::string why = "the reference result " + referencePath + " could not be read (error "
            + std::to_string(e.number()) + ": " + e.description() + ")";
        precise_->setReferenceError(why);
        referenceWarning_ = "no scores: " + why;
    }
}

void ResultKeeper::callStarted(const CatalogueRow&, int)
{
    if (!classic_)
        return;
    runState().callTrace.clear(); // a call that returns at once leaves none
    // Steady-clock time, so changes of the wall clock do not alter a call's measured length.
    callStart_ = std::chrono::steady_clock::now();
}

void ResultKeeper::callFinished(const CatalogueRow& row, int callIndex, std::int32_t count)
{
    if (!classic_)
        return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - callStart_;
    // Once Stop is pressed, the running call ends early and the rest return at once.
    classic_->recordCall(row, callIndex, count, elapsed.count(), !runState().running, runState().callTrace);
}

void ResultKeeper::writeResult(const std::string& key, const std::string& text)
{
    if (classic_)
        classic_->setResultText(key, text);
}

void ResultKeeper::callMeasured(const CatalogueRow& row, int callIndex, const MultiCoreCall& call)
{
    if (precise_)
        precise_->callMeasured(row, callIndex, call);
}

void ResultKeeper::repeatStarted(const CatalogueRow& row, int callIndex, int repeat, const RepeatPolicy& policy)
{
    if (precise_)
        precise_->repeatStarted(row, callIndex, repeat, policy);
}

void ResultKeeper::callMeasured(const CatalogueRow& row, int callIndex, const PreciseCall& call)
{
    if (precise_)
        precise_->callMeasured(row, callIndex, call);
}

void ResultKeeper::runEnded(bool completed)
{
    ended_ = true;
    completed_ = completed;
}

void ResultKeeper::keep(const std::vector<PreciseRunRecord::Finding>& findings)
{
    // A document is made only after runEnded(true) with a report present. The flags are cleared,
    // so another keep() needs a new runEnded first.
    const bool kept = ended_ && completed_ && (classic_ || precise_);
    ended_ = completed_ = false;
    previous_.reset();
    if (!kept) {
        classic_.reset();
        precise_.reset();
        return;
    }
    // Without a context source, the document names this machine with empty fields.
    const DocumentContext context = contextSource_ ? contextSource_() : ResultDocument::thisMachine("", "");
    if (precise_) {
        // Only a precise report takes the findings; for a classic run they are ignored.
        precise_->setConditions(seenConditions(findings));
        last_ = ResultDocument::fromPrecise(*precise_, referenceWarning_, context);
    } else {
        last_ = ResultDocument::fromClassic(*classic_, context);
    }
    classic_.reset();
    precise_.reset();
    // Added to the history only after last_ is set, so a history failure still leaves the result
    // to be saved.
    addToHistory(*last_);
}

void ResultKeeper::addToHistory(const QJsonObject& document)
{
    try {
        // previous_ is read before the add, so it names the run that was newest before this one. A
        // failure shows its message only the first time that message occurs.
        RunHistory history = RunHistory::open(historyPath());
        previous_ = history.last();
        history.add(ResultDocument::historyEntry(document));
    } catch (const RuntimeError& e) {
        // The history's own message names the file and what is wrong.
        if (told_.insert(e.description()).second)
            view_.showMessage(StringTable::format(text::HistoryNotSaved, {e.description()}, StringTable::language()));
    }
}

std::string ResultKeeper::historyPath() const
{
    return historyPath_.empty() ? RunHistory::defaultPath() : historyPath_;
}

std::vector<ComparedResult> ResultKeeper::lastComparison() const
{
    if (!last_ || !previous_)
        return {};
    std::string previous = std::to_string(*previous_);
    // Loads the previous run by its history id written with a leading "@", e.g. 42 becomes "@42".
    // It is listed before this run's document.
    return {ResultSource::load(previous.insert(0, 1, '@'), historyPath()),
            ComparedResult{StringTable::text(text::CompareThisRun), *last_}};
}

std::vector<SeenCondition> ResultKeeper::seenConditions(const std::vector<PreciseRunRecord::Finding>& findings)
{
    std::vector<SeenCondition> seen;
    for (const PreciseRunRecord::Finding& finding : findings) {
        // Starts as a before-run condition with call -1 and no key or procedure.
        SeenCondition one{finding.condition, {}, -1, {}};
        const CatalogueRow* row = finding.beforeRun() ? nullptr : Catalogue::find(finding.key);
        // Key, call and procedure are set only for a known test and a call index within its call
        // count.
        if (row && finding.callIndex >= 0 && finding.callIndex < row->calls) {
            one.key = finding.key;
            one.callIndex = finding.callIndex;
            one.procedure = std::string(row->procedures[static_cast<std::size_t>(finding.callIndex)]);
        }
        seen.push_back(std::move(one));
    }
    return seen;
}

} // namespace velomark
