#pragma once

#include "engine/MultiCoreSuiteCalls.h"
#include "engine/PreciseSuiteCalls.h"
#include "results/PreciseReport.h"

#include <optional>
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
    // where Data/ lies; threads: the workers of a multi-core run
    // (CommandLine::kAllThreads for one per processor), none for a
    // single-thread one, whose calls are then measured once each; pin binds
    // the workers. A reference that cannot be read leaves the run without
    // scores (referenceWarning() says why); it never stops the run. Raises
    // error 5 for repeats or threads out of range.
    PreciseRun(Selection selection, int secondsPerCall, int repeats, const std::string& programFolder,
               std::optional<int> threads = std::nullopt, bool pin = false);
    PreciseRun(const PreciseRun&) = delete;
    PreciseRun& operator=(const PreciseRun&) = delete;

    SuiteCalls& calls();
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
    // In a multi-core run calls_ asks one repeat: its policy is the report's.
    PreciseSuiteCalls calls_;
    PreciseReport report_;
    std::optional<MultiCoreSuiteCalls> multiCore_;
    std::string referenceWarning_;
};

} // namespace velomark
