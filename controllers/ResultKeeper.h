#pragma once

#include "controllers/TesterView.h"
#include "engine/MultiCoreObserver.h"
#include "engine/PreciseObserver.h"
#include "engine/PreciseRunRecord.h"
#include "results/Comparison.h"
#include "results/ConditionWatch.h"
#include "results/PreciseReport.h"
#include "results/ResultDocument.h"
#include "results/RunReport.h"

#include <QJsonObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velomark {

// What the main window keeps of its runs: every run that ends by itself
// becomes a result document of the open format, kept as the window's last
// result (File > Save Results) and added to the history. A classic run is
// measured around each call as the command-line runner measures it; a
// precise run is heard as a second observer of its calls.
//
// A history that cannot take the document (damaged, read-only, disk full)
// costs nothing else: the message is shown once for each problem, and the
// last result stays to be saved.
class ResultKeeper final : public PreciseObserver, public MultiCoreObserver {
public:
    explicit ResultKeeper(TesterView& view);
    ~ResultKeeper() override;

    // The history file; RunHistory::defaultPath() unless set.
    void setHistoryPath(std::string path) { historyPath_ = std::move(path); }
    // Where and when a document says it was made; this machine, now, and
    // no user (ResultDocument::thisMachine) unless set.
    void setContextSource(std::function<DocumentContext()> source) { contextSource_ = std::move(source); }

    // A run starts (the window is locked): the last result is dropped.
    void classicRunStarting(Selection selection, int secondsPerCall);
    // referencePath: the reference result the scores are computed against;
    // multiCore: how the workers of a multi-core run run, none for one thread.
    void preciseRunStarting(Selection selection, int secondsPerCall, const RepeatPolicy& policy,
                            const std::string& referencePath,
                            const std::optional<MultiCoreSetup>& multiCore = std::nullopt);
    // Around each call of a classic run (the run host's hooks).
    void callStarted(const CatalogueRow& row, int callIndex);
    void callFinished(const CatalogueRow& row, int callIndex, std::int32_t count);
    // The result cell the run driver wrote for a test of a classic run.
    void writeResult(const std::string& key, const std::string& text);
    // The run driver unlocked the window; completed is false after Stop.
    void runEnded(bool completed);
    // After the run: the document of a run that ended by itself is made,
    // kept and added to the history. findings: what a precise run found
    // (PreciseController's record), ignored for a classic run.
    void keep(const std::vector<PreciseRunRecord::Finding>& findings = {});

    // The last completed run's document, none before one or after a run
    // that was stopped.
    const std::optional<QJsonObject>& lastResult() const { return last_; }
    // The newest run the history held before the last result was added to
    // it: what "Compare with Last Run" sets the last result against.
    const std::optional<std::int64_t>& previousRun() const { return previous_; }
    // The previous run (from the history) and the last result, in that order;
    // raises RuntimeError when the history cannot give the run.
    std::vector<ComparedResult> lastComparison() const;

    // A precise run's findings as the command-line runner's condition watch
    // keeps them (the procedure named, call -1 before the run).
    static std::vector<SeenCondition> seenConditions(const std::vector<PreciseRunRecord::Finding>& findings);

    // PreciseObserver
    void repeatStarted(const CatalogueRow& row, int callIndex, int repeat, const RepeatPolicy& policy) override;
    void callMeasured(const CatalogueRow& row, int callIndex, const PreciseCall& call) override;
    // MultiCoreObserver
    void callMeasured(const CatalogueRow& row, int callIndex, const MultiCoreCall& call) override;

private:
    void addToHistory(const QJsonObject& document);
    std::string historyPath() const;

    TesterView& view_;
    std::string historyPath_;
    std::function<DocumentContext()> contextSource_;
    std::unique_ptr<RunReport> classic_;
    std::unique_ptr<PreciseReport> precise_;
    std::string referenceWarning_;
    bool ended_ = false;
    bool completed_ = false;
    std::chrono::steady_clock::time_point callStart_;
    std::optional<QJsonObject> last_;
    std::optional<std::int64_t> previous_;
    // The history's problems already shown, so that each is shown once.
    std::set<std::string> told_;
};

} // namespace velomark
