#pragma once

#include "controllers/PreciseView.h"
#include "controllers/TesterView.h"
#include "engine/MultiCoreObserver.h"
#include "engine/PreciseObserver.h"
#include "engine/PreciseRunRecord.h"
#include "engine/PreciseSuiteCalls.h"
#include "engine/RunDriver.h"
#include "engine/RunHost.h"
#include "platform/CpuTopology.h"
#include "platform/RunSnapshot.h"
#include "results/PreciseReport.h"
#include "stats/Score.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velomark {

// Precise mode in the main window: the Settings entry that switches it on
// for the next runs, and a precise run: the notice about bad run conditions
// before it, each call's repeated rates through PreciseSuiteCalls and the
// same run driver, the spread beside each result, the conditions found
// during the calls, and the score against the reference at the end.
// With Settings > Threads above 1, each call runs alone and then in that
// many worker threads at once (MultiCoreSuiteCalls): the result column shows
// the sum of the workers' rates, the fourth column the scaling, and the
// status the multi-core score beside the single-thread one. The workers
// never touch the window; the calling thread serves it between their batches.
// TesterController owns it and hands it its events while precise mode is on.
class PreciseController final : public PreciseObserver, public MultiCoreObserver {
public:
    PreciseController(TesterView& view, PreciseView& preciseView, RunHost& host);
    ~PreciseController() override;

    // Sets the entry's text; call after the window's own texts.
    void Form_Load();
    // Drops the suites and the driver with the window's other components.
    void Form_Unload();

    bool enabled() const { return enabled_; }
    // The Settings entry: switches precise mode on or off for the next runs.
    void mnuSettings_PreciseMode_Click();

    // Settings > Threads: the workers of each precise call, 1 at the start
    // (precise mode's repeats), or MultiCoreRunner::kAllThreads; the entries
    // offered (1 up to the processors, at most kMostThreadEntries, then All),
    // and the name of each entry.
    static constexpr int kMostThreadEntries = 8;
    int threads() const { return threads_; }
    std::vector<int> threadChoices() const;
    static std::vector<int> threadChoices(int processors);
    static std::string threadsEntry(int threads);
    // Chooses the workers of the next precise runs; raises error 5 for a
    // number that is not one of threadChoices().
    void mnuSettings_Threads_Click(int threads);
    // The machine's processors (read from the system at the start).
    void setTopology(CpuTopology topology);

    // The budget of a precise run of the selection, for the "TIMEALL" panel:
    // the most time the repeat policy allows per call.
    DateTime runBudget(Selection selection, const DateTime& callDuration);
    // Colours the spread cells as the selection colours the rest of each row.
    void colorSelection(Selection selection);
    // Drops the tool tip of the last precise run's findings (any run starts).
    void runStarting();

    // A precise run, from the notice to the score; returns when it has
    // ended, or at once when the user cancels at the notice (nothing changes).
    void run(SystemSettingSwitch& settingSwitch, const DateTime& callDuration);

    // What the last precise run measured and found; its score report when it
    // ran to its end and the reference could be read.
    const PreciseRunRecord& record() const { return record_; }
    const std::optional<ScoreReport>& score() const { return score_; }
    // In several workers: each call's whole measurement, and the score of the
    // sums of the workers' rates (none in a single-thread run).
    const std::vector<MultiCoreCall>& multiCoreCalls() const { return multiCoreCalls_; }
    const std::optional<ScoreReport>& multiCoreScore() const { return multiCoreScore_; }

    // Where things are read: the conditions below root ("/"), the decode
    // tests' data under programFolder (the program's own), the reference
    // file (ReferenceFile::programReference()).
    void setConditionsRoot(std::string root) { conditionsRoot_ = std::move(root); }
    void setProgramFolder(std::string folder);
    void setReferencePath(std::string path) { referencePath_ = std::move(path); }
    // Another observer that hears what this one hears (tests pace their clock by it).
    void setObserver(PreciseObserver* observer) { observer_ = observer; }
    // The window's keeper of results, which hears the calls as well.
    void setResultObserver(PreciseObserver* observer, MultiCoreObserver* multiCore)
    {
        resultObserver_ = observer;
        resultMultiCoreObserver_ = multiCore;
    }
    // How the next run's workers run; none when it runs in one thread.
    std::optional<MultiCoreSetup> multiCoreSetup();
    // The repeat policy every call of a run of this duration runs under, and
    // the reference result the score is computed against.
    RepeatPolicy policy(const DateTime& callDuration);
    std::string referenceFile() const;
    void setMultiCoreObserver(MultiCoreObserver* observer) { multiCoreObserver_ = observer; }

    // The texts: the spread of a call's rates ("±1.2%", "–" when it has
    // none), and a finding in the current language, named after its test.
    static std::string spreadText(const PreciseCall& call);
    static std::string findingText(const PreciseRunRecord::Finding& finding);
    // The scaling of a multi-core call ("×1.9"; "–" when nothing was measured).
    static std::string scalingText(const MultiCoreCall& call);

    // PreciseObserver
    void repeatStarted(const CatalogueRow& row, int callIndex, int repeat, const RepeatPolicy& policy) override;
    void callMeasured(const CatalogueRow& row, int callIndex, const PreciseCall& call) override;
    // MultiCoreObserver
    void runStarted(const CatalogueRow& row, int callIndex, int workers) override;
    void callMeasured(const CatalogueRow& row, int callIndex, const MultiCoreCall& call) override;

private:
    SuiteCalls& suites();
    bool multiCore() const { return threads_ != 1; }
    // Per test the run made, the sum of the workers' rates of each call.
    std::vector<TestRates> multiCoreRates() const;
    void showThreads();
    void showCellTexts(const CatalogueRow& row, int callIndex, const std::string& text);
    void showMode();
    void addSpreadCells();
    bool confirmConditions(const std::vector<RunCondition>& findings);
    std::string scoreText();
    void showOutcome();

    TesterView& view_;
    PreciseView& preciseView_;
    RunHost& host_;
    bool enabled_ = false;
    bool spreadCells_ = false;
    std::string conditionsRoot_ = "/";
    std::string programFolder_;
    std::string referencePath_;
    PreciseObserver* observer_ = nullptr;
    PreciseObserver* resultObserver_ = nullptr;
    MultiCoreObserver* resultMultiCoreObserver_ = nullptr;
    MultiCoreObserver* multiCoreObserver_ = nullptr;
    int threads_ = 1;
    std::optional<CpuTopology> topology_;
    // PreciseSuiteCalls, or MultiCoreSuiteCalls with more than one worker.
    std::unique_ptr<SuiteCalls> suites_;
    std::unique_ptr<RunDriver> driver_;
    SystemSettingSwitch* driverSwitch_ = nullptr;

    PreciseRunRecord record_;
    std::optional<ScoreReport> score_;
    std::vector<MultiCoreCall> multiCoreCalls_;
    std::optional<ScoreReport> multiCoreScore_;
    // Per test key, the spread text of each call so far.
    std::map<std::string, std::vector<std::string>> spreads_;
    // The snapshot at the start of the running call, and the first and last
    // of the last run (its own load still lingers in the next one's check).
    std::optional<RunSnapshot> callStart_;
    std::optional<RunSnapshot> lastRunStart_;
    std::optional<RunSnapshot> lastRunEnd_;
    // Why the last score could not be made (the reference's error).
    std::string referenceProblem_;
};

} // namespace velomark
