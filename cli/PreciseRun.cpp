/*
 * Sets up precise mode for a command-line run: single-thread or multi-core suite calls that feed
 * one report, plus the reference result read from the program folder. The driver gets the calls
 * that apply through calls(), and attach() forwards the report's progress to a host.
 */
#include "cli/PreciseRun.h"

#include "cli/CliHost.h"
#include "exchange/ReferenceFile.h"
#include "runtime/RuntimeError.h"

namespace velomark {

namespace {

DateTime durationOf(int seconds)
{
    return DateTime::timeSerial(0, 0, seconds);
}

} // namespace

// Lets a thread count pass from the command line to the runner unchanged, including the
// all-threads and most-threads sentinels.
static_assert(CommandLine::kAllThreads == MultiCoreRunner::kAllThreads
                  && CommandLine::kMostThreads == MultiCoreRunner::kMostThreads,
              "the command line asks for the workers the multi-core runner allows");

// Order matters here: calls_ is declared first, so it is built before report_ and its policy can
// size the report. With threads the single-thread calls ask 1 repeat; otherwise repeats 0 becomes
// kPreciseRepeats, and 5 stays 5.
PreciseRun::PreciseRun(Selection selection, int secondsPerCall, int repeats, const std::string& programFolder,
                       std::optional<int> threads, bool pin)
    : calls_(&report_,
             threads           ? 1
                 : repeats > 0 ? repeats
                               : RepeatPolicy::kPreciseRepeats,
             std::nullopt, programFolder)
    , report_(selection, secondsPerCall, calls_.policy(durationOf(secondsPerCall)))
{
    if (threads) {
        multiCore_.emplace(MultiCoreRunner(*threads, pin, programFolder), &report_);
        const MultiCoreRunner& runner = multiCore_->runner();
        report_.setMultiCore({runner.threads(), runner.pin(), runner.topology()});
    }
    const std::string path = referencePath(programFolder);
    // A reference that fails to load records its reason in the report and, ending in a newline, in
    // referenceWarning_; construction still completes.
    try {
        report_.setReference(ReferenceFile::load(path), path);
    } catch (const RuntimeError& e) {
        report_.setReferenceError("the reference result " + path + " could not be read (error "
                                  + std::to_string(e.number()) + ": " + e.description() + ")");
        referenceWarning_ = "velomark-cli: no scores: the reference result " + path + " could not be read (error "
            + std::to_string(e.number()) + ": " + e.description() + ")\n";
    }
}

SuiteCalls& PreciseRun::calls()
{
    if (multiCore_)
        return *multiCore_;
    return calls_;
}

void PreciseRun::attach(CliHost& host)
{
    // Both listeners hold host by reference, so host must outlive any callback the report makes.
    report_.setWorkersListener([&host](int workers) { host.setWorkers(workers); });
    host.setPreciseBound(report_.mostSecondsPerCall());
    report_.setRepeatListener([&host](int repeat, int mostRepeats) { host.setRepeat(repeat, mostRepeats); });
}

std::string PreciseRun::referencePath(const std::string& programFolder)
{
    return programFolder + "/Data/reference.json";
}

} // namespace velomark
