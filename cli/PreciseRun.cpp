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

PreciseRun::PreciseRun(Selection selection, int secondsPerCall, int repeats, const std::string& programFolder)
    : calls_(&report_, repeats > 0 ? repeats : RepeatPolicy::kPreciseRepeats, std::nullopt, programFolder)
    , report_(selection, secondsPerCall, calls_.policy(durationOf(secondsPerCall)))
{
    const std::string path = referencePath(programFolder);
    try {
        report_.setReference(ReferenceFile::load(path), path);
    } catch (const RuntimeError& e) {
        report_.setReferenceError("the reference result " + path + " could not be read (error "
                                  + std::to_string(e.number()) + ": " + e.description() + ")");
        referenceWarning_ = "velomark-cli: no scores: the reference result " + path + " could not be read (error "
            + std::to_string(e.number()) + ": " + e.description() + ")\n";
    }
}

void PreciseRun::attach(CliHost& host)
{
    host.setPreciseBound(report_.mostSecondsPerCall());
    report_.setRepeatListener([&host](int repeat, int mostRepeats) { host.setRepeat(repeat, mostRepeats); });
}

std::string PreciseRun::referencePath(const std::string& programFolder)
{
    return programFolder + "/Data/reference.json";
}

} // namespace velomark
