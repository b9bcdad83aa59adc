#pragma once

#include "engine/PreciseSuiteCalls.h"
#include "results/PreciseReport.h"

#include <string>

namespace velomark {

class CliHost;

// Precise mode's parts of a velomark-cli run: the suite calls that repeat
// each call and measure its rates, the report that hears them, and the
// reference result the scores are computed against (Data/reference.json
// beside the programs).
class PreciseRun {
public:
    // repeats: asked per call, 0 for precise mode's default; programFolder:
    // where Data/ lies. A reference that cannot be read leaves the run
    // without scores (referenceWarning() says why); it never stops the run.
    PreciseRun(Selection selection, int secondsPerCall, int repeats, const std::string& programFolder);
    PreciseRun(const PreciseRun&) = delete;
    PreciseRun& operator=(const PreciseRun&) = delete;

    SuiteCalls& calls() { return calls_; }
    PreciseReport& report() { return report_; }
    const PreciseReport& report() const { return report_; }

    // Shows the repeats and the bound per call in the host's progress line.
    void attach(CliHost& host);
    // Empty when the reference was read.
    const std::string& referenceWarning() const { return referenceWarning_; }

    static std::string referencePath(const std::string& programFolder);

private:
    // The calls hold the report's address before it is made; they use it
    // only during the run.
    PreciseSuiteCalls calls_;
    PreciseReport report_;
    std::string referenceWarning_;
};

} // namespace velomark
