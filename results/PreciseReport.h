#pragma once

#include "engine/MultiCoreCall.h"
#include "engine/MultiCoreObserver.h"
#include "engine/PreciseCall.h"
#include "engine/PreciseObserver.h"
#include "options/CommandLine.h"
#include "platform/BuildFlavour.h"
#include "platform/CpuTopology.h"
#include "results/ConditionWatch.h"
#include "stats/Reference.h"
#include "stats/RepeatPolicy.h"
#include "stats/Score.h"

#include <QJsonObject>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velomark {

// How a multi-core run ran: the workers of each parallel run, whether they
// were bound to processors, and the machine's processors.
struct MultiCoreSetup {
    int threads = 1;
    bool pin = false;
    CpuTopology topology;
};

// The results of a precise-mode run of velomark-cli: every call's repeats
// and the statistics of their rates, the run conditions met, and the scores
// against the reference result, as a table, JSON or CSV. It hears the calls
// as the observer of the precise suite calls, or of the multi-core ones: then
// a call's one-thread run gives its single-thread figures (one repeat), and
// its parallel run the workers' rates, their sum and the scaling, from which
// the multi-core scores are computed.
class PreciseReport final : public PreciseObserver, public MultiCoreObserver {
public:
    // policy: the one every call runs under (PreciseSuiteCalls::policy).
    PreciseReport(Selection selection, int secondsPerCall, const RepeatPolicy& policy);

    void repeatStarted(const CatalogueRow& row, int callIndex, int repeat, const RepeatPolicy& policy) override;
    void callMeasured(const CatalogueRow& row, int callIndex, const PreciseCall& call) override;
    void runStarted(const CatalogueRow& row, int callIndex, int workers) override;
    void callMeasured(const CatalogueRow& row, int callIndex, const MultiCoreCall& call) override;

    // Makes this the report of a multi-core run (policy then asks 1 repeat).
    void setMultiCore(MultiCoreSetup setup) { multiCore_ = std::move(setup); }
    const std::optional<MultiCoreSetup>& multiCore() const { return multiCore_; }
    // Told each multi-core run as it starts: 1 worker, then all of them.
    void setWorkersListener(std::function<void(int workers)> listener) { workersListener_ = std::move(listener); }

    // Told each repeat as it starts: repeat (from 0) and the most there can be.
    void setRepeatListener(std::function<void(int repeat, int mostRepeats)> listener);
    void setStopped(bool stopped) { stopped_ = stopped; }
    void setConditions(std::vector<SeenCondition> conditions) { conditions_ = std::move(conditions); }
    void setBuildFlavour(BuildFlavour flavour) { flavour_ = std::move(flavour); }
    // The reference the scores are computed against, and the file it came
    // from; or why there is none (no scores then).
    void setReference(Reference reference, std::string path);
    void setReferenceError(std::string message);

    // The call measured, nullptr when it was not (yet).
    const PreciseCall* call(const std::string& key, int callIndex) const;
    // The multi-core call measured, nullptr when it was not (or the run is single-thread).
    const MultiCoreCall* multiCoreCall(const std::string& key, int callIndex) const;
    // The processors the parallel runs used, ascending, each once.
    std::vector<int> processorsUsed() const;
    bool stopped() const { return stopped_; }

    // The calls of the selection, and the most time each and all of them can
    // take (the repeat policy's bound per call; in a multi-core run one
    // repeat's, twice that with more than one worker, which run alone first).
    int callCount() const;
    double mostSecondsPerCall() const;
    double mostSeconds() const;
    // What standard error shows before the run: the run's bound.
    std::string boundNotice() const;

    // The scores of the calls that were measured and not stopped, from their
    // median rates; none without a reference.
    std::optional<ScoreReport> scores() const;
    // The multi-core scores, from the sums of the workers' rates of the same
    // calls; none without a reference or in a single-thread run.
    std::optional<ScoreReport> multiCoreScores() const;

    std::string format(OutputFormat format) const;
    std::string formatTable() const;
    QJsonObject toJson() const;
    std::string formatJson() const;
    std::string formatCsv() const;

    // Rates and scores as the table and the CSV show them, whatever the locale.
    static std::string decimal(double value, int decimals);
    static std::string rateText(double rate);
    static std::string scoreText(double score);

private:
    std::string resultText(const CatalogueRow& row) const;
    std::int32_t cellCount(const std::string& key, int callIndex) const;
    std::optional<double> testScore(const std::optional<ScoreReport>& scores, std::string_view key) const;
    std::optional<ScoreReport>
    scoresOf(const std::function<std::optional<double>(const std::string& key, int callIndex)>& rate) const;
    std::string headerText() const;
    std::string scoresText(const ScoreReport& report, const std::string& title) const;

    Selection selection_;
    int secondsPerCall_;
    RepeatPolicy policy_;
    bool stopped_ = false;
    std::function<void(int, int)> repeatListener_;
    std::map<std::pair<std::string, int>, PreciseCall> calls_;
    std::optional<MultiCoreSetup> multiCore_;
    std::function<void(int)> workersListener_;
    std::map<std::pair<std::string, int>, MultiCoreCall> multiCoreCalls_;
    std::vector<SeenCondition> conditions_;
    BuildFlavour flavour_ = BuildFlavour::current();
    std::optional<Reference> reference_;
    std::string referencePath_;
    std::string referenceError_;
};

} // namespace velomark
