/*
 * Drives a whole benchmark run. start sets the shared run flag, saves a system setting and
 * switches it to 0, locks the host window, and sets the gauges and total budget for the selected
 * category. It then walks every test row, and runTest makes each selected test's calls through the
 * SuiteCalls and writes the cells. At the end it restores the setting and unlocks the window,
 * enabling export only if Stop was not pressed.
 */
#include "engine/RunDriver.h"

#include "runtime/RunState.h"
#include "runtime/Yield.h"
#include "vocabulary/StringTable.h"
#include "vocabulary/UiNames.h"

#include <cmath>

namespace velomark {

namespace {
constexpr const char* kFirstRowKey = "COMPRESS";
} // namespace

RunDriver::RunDriver(RunHost& host, SystemSettingSwitch& settingSwitch, SuiteCalls* suites)
    : host_(host)
    , settingSwitch_(settingSwitch)
    , suites_(suites ? *suites : ownSuites_)
{
}

void RunDriver::stop()
{
    runState().running = false;
}

std::string RunDriver::resultText(const CatalogueRow& row, std::int32_t first, std::int32_t second)
{
    if (row.calls == 2)
        return std::to_string(first) + " / " + std::to_string(second);
    return std::to_string(first);
}

DateTime RunDriver::timeBudget(int calls, std::optional<double> callBudgetSeconds)
{
    if (!callBudgetSeconds)
        return DateTime::timeSerial(0, calls, 0);
    // Example: 2 calls at 120.5 seconds each give ceil(241.0) = 241 seconds.
    return DateTime::fromSeconds(static_cast<std::int64_t>(std::ceil(calls * *callBudgetSeconds)));
}

void RunDriver::start()
{
    RunState& state = runState();
    state.running = true;

    std::int32_t savedSetting = 0;
    settingSwitch_.GetSetting(savedSetting);

    host_.lockWindow();
    host_.setStatus(StringTable::text(text::StatusRunning));

    std::int32_t off = 0;
    std::int32_t status = 0;
    // The saved value is written back after the loop whether or not Stop cleared the flag.
    settingSwitch_.SetSetting(off, status);

    if (const auto selection = host_.selectedOption()) {
        host_.selectCategory(*selection);
        ProgressGauge& overall = host_.overallGauge();
        overall.SetMaxValue(Catalogue::selector(*selection).calls);
        overall.SetValue(0);
        host_.setTotalTestTime(
            timeBudget(Catalogue::selector(*selection).calls, suites_.callBudgetSeconds(callDuration_)));
        state.wholeRunElapsed = DateTime();
        state.currentTestElapsed = DateTime();
    }
    DoEvents();

    for (const CatalogueRow& row : Catalogue::rows())
        if (row.kind == RowKind::Test)
            runTest(row);

    host_.selectRow(kFirstRowKey);
    DoEvents();

    ProgressGauge& current = host_.currentGauge();
    current.SetValue(100);
    current.SetMaxValue(100);

    settingSwitch_.SetSetting(savedSetting, status);
    // state.running is still true unless Stop was called, so export is enabled only after an
    // uninterrupted run.
    host_.unlockWindow(state.running);
    state.running = false;
}

void RunDriver::runTest(const CatalogueRow& row)
{
    RunState& state = runState();
    host_.selectRow(std::string(row.key));
    host_.setCurrentTestTime(timeBudget(row.calls, suites_.callBudgetSeconds(callDuration_)));
    state.currentTestElapsed = DateTime();
    DoEvents();

    const auto selection = host_.selectedOption();
    const bool selected = selection && (*selection == Selection::All || *selection == row.category);
    if (selected) {
        const std::string key(row.key);
        std::int32_t first = 0;
        for (int callIndex = 0; callIndex < row.calls; ++callIndex) {
            if (callIndex > 0)
                DoEvents();
            host_.callStarted(row, callIndex);
            const std::int32_t count = suites_.call(row, callIndex, host_.currentGauge(), callDuration_);
            host_.callFinished(row, callIndex, count);
            if (callIndex == 0)
                first = count;
            // For a two-call test the first call writes "count / 0"; the second rewrites the cell
            // with both counts, for example "1200 / 950".
            host_.writeResult(key, resultText(row, first, callIndex == 0 ? 0 : count));
            ProgressGauge& overall = host_.overallGauge();
            overall.SetValue(overall.Value() + 1);
        }
    }
    DoEvents();
}

} // namespace velomark
