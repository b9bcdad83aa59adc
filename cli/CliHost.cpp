#include "cli/CliHost.h"

#include "runtime/RunState.h"
#include "vocabulary/StringTable.h"

#include <QString>

#include <cstdio>

namespace velomark {

CliHost::CliHost(Selection selection, int secondsPerCall, RunReport& report, bool showProgress)
    : selection_(selection), secondsPerCall_(secondsPerCall), report_(report), showProgress_(showProgress)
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
    callStart_ = std::chrono::steady_clock::now();
    drawProgress();
}

void CliHost::callFinished(const CatalogueRow& row, int callIndex, std::int32_t count)
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - callStart_;
    // Once Stop is pressed, the running call ends early and the rest return at once.
    report_.recordCall(row, callIndex, count, elapsed.count(), !runState().running);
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
    const double remaining = std::max(0.0, callsLeft * (secondsPerCall_ + 1) - current_.Value());
    const std::string line = std::string(row->key) + "  " + StringTable::text(row->textId) + "  call "
        + std::to_string(currentCall_ + 1) + "/" + std::to_string(row->calls) + "  "
        + std::to_string(static_cast<int>(current_.Value())) + "/" + std::to_string(static_cast<int>(current_.MaxValue()))
        + " s  overall " + std::to_string(static_cast<int>(overall_.Value())) + "/"
        + std::to_string(static_cast<int>(overall_.MaxValue())) + "  remaining "
        + DateTime::fromSeconds(static_cast<std::int64_t>(remaining)).formatHms();
    const std::size_t width = static_cast<std::size_t>(QString::fromStdString(line).size());
    std::string padded = line;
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
