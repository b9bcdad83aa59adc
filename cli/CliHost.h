#pragma once

#include "engine/RunHost.h"
#include "results/RunReport.h"

#include <chrono>
#include <string>

namespace velomark {

class ConditionWatch;

// The run driver's host for headless runs: keeps the list's result cells in
// a report, measures every call with a monotonic clock and, on a terminal,
// draws one progress line.
class CliHost final : public RunHost {
public:
    CliHost(Selection selection, int secondsPerCall, RunReport& report, bool showProgress);

    std::optional<Selection> selectedOption() const override { return selection_; }
    void selectCategory(Selection selection) override;
    void lockWindow() override { }
    void unlockWindow(bool exportEnabled) override;
    void setStatus(const std::string& text) override { status_ = text; }
    void selectRow(const std::string& key) override { currentKey_ = key; }
    void writeResult(const std::string& key, const std::string& text) override { report_.setResultText(key, text); }
    ProgressGauge& currentGauge() override { return current_; }
    ProgressGauge& overallGauge() override { return overall_; }
    void setTotalTestTime(const DateTime& value) override { totalTestTime_ = value; }
    void setCurrentTestTime(const DateTime& value) override { currentTestTime_ = value; }
    void callStarted(const CatalogueRow& row, int callIndex) override;
    void callFinished(const CatalogueRow& row, int callIndex, std::int32_t count) override;

    // Redraws the progress line (called by the runner's timer).
    void drawProgress();
    // Clears the progress line before the results are printed.
    void clearProgress();

    // Checks the run conditions around every call (outside its timing).
    void setConditionWatch(ConditionWatch* watch) { watch_ = watch; }
    // Precise mode: the most time one call can take, which the remaining
    // time counts with, and the repeat running (from 0) of the most there
    // can be.
    void setPreciseBound(double secondsPerCall) { preciseBound_ = secondsPerCall; }
    void setRepeat(int repeat, int mostRepeats);
    // Multi-core mode: the workers of the run going on (1, then all of them).
    void setWorkers(int workers) { workers_ = workers; }
    // The most time left in precise mode: the calls not ended yet (the
    // running one among them) at their bound, less what the running call
    // has used of its own.
    static double preciseRemaining(double callsLeft, double boundPerCall, double callElapsed);

private:
    Selection selection_;
    int secondsPerCall_;
    RunReport& report_;
    bool showProgress_;
    PlainGauge current_;
    PlainGauge overall_;
    std::string status_;
    std::string currentKey_;
    int currentCall_ = 0;
    DateTime totalTestTime_;
    DateTime currentTestTime_;
    std::chrono::steady_clock::time_point callStart_;
    std::size_t lastLineWidth_ = 0;
    ConditionWatch* watch_ = nullptr;
    double preciseBound_ = 0.0;
    int repeat_ = -1;
    int mostRepeats_ = 0;
    int workers_ = 0;
};

} // namespace velomark
