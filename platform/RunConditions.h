#pragma once

#include "platform/BuildFlavour.h"
#include "platform/RunCondition.h"
#include "platform/RunSnapshot.h"

#include <optional>
#include <string>
#include <vector>

namespace velomark {

// The checks of the conditions a benchmark run meets, read below a root
// folder ("/" on a real system). They warn and never refuse: each bad
// condition is a RunCondition for the results to keep. A file that is
// missing, unreadable or not what it should be means the condition is
// unknown, which is never a warning.
//
// Before a run: before() checks what holds for the whole run (governor,
// power profile, battery, load average, virtual machine, this build) and
// takes the first snapshot. After (or during) each call: after() compares
// the call's start snapshot with the present for the competing load, heat
// throttling and the clock rate, and gives the snapshot that starts the next
// call.
class RunConditions {
public:
    // Other processes' work above this many processors during a call.
    static constexpr double kCompetingLoadLimit = 0.10;
    // The 1-minute load average above this at the start (our own share taken off).
    static constexpr double kLoadAverageLimit = 0.5;
    // The highest clock rate of the processors falling by more than this part.
    static constexpr double kFrequencyDropLimit = 0.10;
    // Intervals shorter than this many clock ticks per processor (half a
    // second at Linux's 100 a second) are too short to tell 10 % of a
    // processor from the counters' rounding.
    static constexpr std::uint64_t kMinimumIntervalTicks = 50;

    // The string ids of the messages.
    static constexpr int kTextGovernor = 800;
    static constexpr int kTextPowerProfile = 801;
    static constexpr int kTextBattery = 802;
    static constexpr int kTextCompetingLoad = 803;
    static constexpr int kTextLoadAverage = 804;
    static constexpr int kTextThrottling = 805;
    static constexpr int kTextFrequencyDrop = 806;
    static constexpr int kTextVirtualMachine = 807;
    static constexpr int kTextDebugBuild = 808;
    static constexpr int kTextSanitizers = 809;

    struct Reading {
        std::vector<RunCondition> findings;
        RunSnapshot snapshot;
    };

    // The checks at the start of a run, and its first snapshot.
    static Reading before(const std::string& root);
    // The same, with the first and last snapshots of a run of ours that
    // ended a moment ago, whose work still lingers in the load average.
    static Reading before(const std::string& root, const RunSnapshot& lastRunStart, const RunSnapshot& lastRunEnd);
    // The findings of the interval since a snapshot, and the present one.
    static Reading after(const RunSnapshot& since, const std::string& root);

    // --- the single checks ------------------------------------------------
    static std::optional<RunCondition> governor(const std::string& root);
    static std::optional<RunCondition> powerProfile(const std::string& root);
    static std::optional<RunCondition> battery(const std::string& root);
    // ownShare: the part of the load average that is our own earlier work.
    static std::optional<RunCondition> loadAverage(const std::string& root, double ownShare = 0.0);
    static std::optional<RunCondition> virtualMachine(const std::string& root);
    static std::vector<RunCondition> build(const BuildFlavour& flavour);
    static std::optional<RunCondition> competingLoad(const RunSnapshot& from, const RunSnapshot& to);
    static std::optional<RunCondition> throttling(const RunSnapshot& from, const RunSnapshot& to);
    static std::optional<RunCondition> frequencyDrop(const RunSnapshot& from, const RunSnapshot& to);

    // Processor use between two snapshots, in processors (1.0 is one
    // processor busy the whole time): ours, and everything else's.
    struct Load {
        double own = 0.0;
        double others = 0.0;
    };
    static std::optional<Load> load(const RunSnapshot& from, const RunSnapshot& to);
    // What a run of ours from runStart to runEnd still adds to the 1-minute
    // load average at now: the kernel's average decays with a 60-second
    // time constant. 0 when the snapshots do not tell.
    static double ownShareOfLoadAverage(const RunSnapshot& runStart, const RunSnapshot& runEnd, const RunSnapshot& now);

private:
    static std::vector<RunCondition> startFindings(const std::string& root, double ownShare);
};

} // namespace velomark
