/*
 * Times each call between the run driver's callStarted and callFinished with a steady clock, then
 * hands count, seconds, stop state and call trace to the RunReport and notifies an optional
 * ConditionWatch. drawProgress builds one stderr line from the current row, both gauges and a
 * remaining-time estimate; clearProgress blanks it. callStarted must come first, since callStart_
 * is what both the elapsed time and the precise estimate are measured from.
 */
#include "cli/CliHost.h"

#include "results/ConditionWatch.h"
#include "runtime/RunState.h"
#include "vocabulary/StringTable.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace velomark {

CliHost::CliHost(Selection selection, int secondsPerCall, RunReport& report, bool showProgress)
    : selection_(selection)
    , secondsPerCall_(secondsPerCall)
    , report_(report)
    , showProgress_(showProgress)
{
}

void CliHost::selectCategory(Selection selection)
{
    selection_ = selection;
    totalTestTime_ = Catalogue::runTime(selection);
}

void CliHost::unlockWindow(bool exportEnabled)
{
    report_.setStopped(!exportEnabled);
}

void CliHost::callStarted(const CatalogueRow& row, int callIndex)
{
    currentKey_ = std::string(row.key);
    currentCall_ = callIndex;
    current_.SetValue(0); // the previous call's figure is not this one's
    // -1 hides the repeat text until setRepeat gives a value.
    repeat_ = -1;
    if (watch_)
        watch_->callStarted(row, callIndex);
    runState().callTrace.clear(); // a call that returns at once leaves none
    callStart_ = std::chrono::steady_clock::now();
    drawProgress();
}

void CliHost::callFinished(const CatalogueRow& row, int callIndex, std::int32_t count)
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - callStart_;
    // Once Stop is pressed, the running call ends early and the rest return at once.
    report_.recordCall(row, callIndex, count, elapsed.count(), !runState().running, runState().callTrace);
    if (watch_)
        watch_->callFinished(row, callIndex);
}

void CliHost::setRepeat(int repeat, int mostRepeats)
{
    repeat_ = repeat;
    mostRepeats_ = mostRepeats;
}

double CliHost::preciseRemaining(double callsLeft, double boundPerCall, double callElapsed)
{
    if (callsLeft <= 0.0)
        return 0.0;
    // Example: 3 calls left, bound 10 s, 4 s used gives 30 - 4 = 26; a call past its bound (15 s)
    // is clamped to 10, giving 20, and the result never drops below 0.
    return std::max(0.0, callsLeft * boundPerCall - std::clamp(callElapsed, 0.0, boundPerCall));
}

void CliHost::drawProgress()
{
    if (!showProgress_ || currentKey_.empty())
        return;
    const CatalogueRow* row = Catalogue::find(currentKey_);
    if (!row || row->kind != RowKind::Test)
        return;
    // Remaining time of this headless run: the calls still to make at the
    // chosen duration, less what the running call has used.
    const double callsLeft = overall_.MaxValue() - overall_.Value();
    // Each call is counted at secondsPerCall_ + 1 seconds: 2 calls left at 5 s, with 3 s on the
    // current gauge, gives 12 - 3 = 9.
    double remaining = std::max(0.0, callsLeft * (secondsPerCall_ + 1) - current_.Value());
    std::string repeatText;
    if (preciseBound_ > 0.0) {
        const std::chrono::duration<double> used = std::chrono::steady_clock::now() - callStart_;
        remaining = preciseRemaining(callsLeft, preciseBound_, used.count());
        // A worker count takes the place of the repeat text when both are set.
        if (workers_ > 0)
            repeatText = std::to_string(workers_) + (workers_ == 1 ? " thread  " : " threads  ");
        else if (repeat_ >= 0)
            repeatText = "repeat " + std::to_string(repeat_ + 1) + " (at most " + std::to_string(mostRepeats_) + ")  ";
    }
    const std::string line = std::string(row->key) + "  " + StringTable::text(row->textId) + "  call "
        + std::to_string(currentCall_ + 1) + "/" + std::to_string(row->calls) + "  " + repeatText
        + std::to_string(static_cast<int>(current_.Value())) + "/"
        + std::to_string(static_cast<int>(current_.MaxValue())) + " s  overall "
        + std::to_string(static_cast<int>(overall_.Value())) + "/"
        + std::to_string(static_cast<int>(overall_.MaxValue()))
        + (preciseBound_ > 0.0 ? "  remaining at most " : "  remaining ")
        + DateTime::fromSeconds(static_cast<std::int64_t>(remaining)).formatHms();
    // Width in QString code units rather than bytes, so non-ASCII text is not over-counted when
    // padding.
    const std::size_t width = static_cast<std::size_t>(QString::fromStdString(line).size());
    std::string padded = line;
    // Spaces cover what is left of a longer previous line, since the line is redrawn over itself
    // after a carriage return.
    if (width < lastLineWidth_)
        padded += std::string(lastLineWidth_ - width, ' ');
    lastLineWidth_ = width;
    std::fprintf(stderr, "\r%s", padded.c_str());
    std::fflush(stderr);
}

void CliHost::clearProgress()
{
    if (!showProgress_ || lastLineWidth_ == 0)
        return;
    std::fprintf(stderr, "\r%s\r", std::string(lastLineWidth_, ' ').c_str());
    std::fflush(stderr);
    lastLineWidth_ = 0;
}

} // namespace velomark
