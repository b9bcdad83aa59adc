#pragma once

#include "runtime/DateTime.h"

#include <cstdint>
#include <vector>

namespace velomark {

// The program-wide state of a run, touched only on the user-interface thread:
// the run flag and the two elapsed-time counters that the timed loops advance.
struct RunState {
    bool running = false;
    DateTime wholeRunElapsed;
    DateTime currentTestElapsed;
    // The running classic call's trace: the count of rounds it had reached
    // at each whole second that passed, so throttling and interference show.
    std::vector<std::int64_t> callTrace;

    void addSecond()
    {
        const DateTime second = DateTime::timeSerial(0, 0, 1);
        currentTestElapsed = currentTestElapsed + second;
        wholeRunElapsed = wholeRunElapsed + second;
    }
};

RunState& runState();

} // namespace velomark
