#pragma once

#include "engine/RunHost.h"
#include "engine/SuiteDispatcher.h"
#include "platform/SystemSettingSwitch.h"
#include "runtime/DateTime.h"

#include <optional>
#include <string>

namespace velomark {

// What the Start button does: walks the 22 tests in catalogue order and
// makes the suite calls of the selected category, writing each count as the
// call returns. Stop only clears the run flag; the driver then runs through
// the rest of the catalogue at once and ends normally.
class RunDriver {
public:
    // suites: who makes the calls; the driver's own dispatcher when null.
    RunDriver(RunHost& host, SystemSettingSwitch& settingSwitch, SuiteCalls* suites = nullptr);

    // The whole run; returns when it has ended. Errors are not caught.
    void start();
    // Clears the run flag: the running call ends at its next round, every
    // later call returns at once.
    static void stop();

    // One minute per call unless a shorter one is chosen (quick headless runs).
    void setCallDuration(const DateTime& duration) { callDuration_ = duration; }

    // The text of a "RESULT" cell: the count, or for a two-call test the
    // first count, " / " and the second (0 until it is known).
    static std::string resultText(const CatalogueRow& row, std::int32_t first, std::int32_t second);

    // The time budget of that many calls for the remaining-time panels: the
    // classic minute per call without a per-call budget, else the calls'
    // budget in whole seconds, rounded up.
    static DateTime timeBudget(int calls, std::optional<double> callBudgetSeconds);

private:
    void runTest(const CatalogueRow& row);

    RunHost& host_;
    SystemSettingSwitch& settingSwitch_;
    SuiteDispatcher ownSuites_;
    SuiteCalls& suites_;
    DateTime callDuration_ = DateTime::timeSerial(0, 1, 0);
};

} // namespace velomark
