#pragma once

#include "engine/PreciseCall.h"
#include "platform/RunCondition.h"
#include "stats/Score.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomark {

// What one precise-mode run measured and what it found around the
// measurement, kept together with the results for whoever shows, scores or
// stores them (the window now; the command line and a JSON report can use
// the same record).
struct PreciseRunRecord {
    // A bad run condition and when it was found.
    struct Finding {
        // The test during whose call it was found; empty for the checks
        // before the run.
        std::string key;
        int callIndex = 0;
        RunCondition condition;

        bool beforeRun() const { return key.empty(); }
    };

    // Every call the run made, in run order.
    std::vector<PreciseCall> calls;
    std::vector<Finding> findings;

    // The measurement of call callIndex of the test keyed key; nullptr when
    // the run did not make it.
    const PreciseCall* call(std::string_view key, int callIndex) const;
    // Whether every call ran to its end: none was cut short or skipped by Stop.
    bool complete() const;
    // How many findings came from the calls (not from the checks before the run).
    int findingsDuringRun() const;
    // Per test the run made, in run order, the median rate of each call
    // (none where nothing was measured): what the score is made of.
    std::vector<TestRates> testRates() const;
};

// Adds the rate of call callIndex of the test keyed key to tests, in run
// order: a test's first call adds the test with room for all its calls.
// Keys that are no test of the catalogue and calls it does not have are left
// out; a rate of none marks a call that measured nothing.
void addCallRate(std::vector<TestRates>& tests, std::string_view key, int callIndex, std::optional<double> rate);

} // namespace velomark
