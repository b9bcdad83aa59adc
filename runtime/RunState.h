#pragma once

#include "runtime/DateTime.h"

namespace velomark {

// The program-wide state of a run, touched only on the user-interface thread:
// the run flag and the two elapsed-time counters that the timed loops advance.
struct RunState {
    bool running = false;
    DateTime wholeRunElapsed;
    DateTime currentTestElapsed;

    void addSecond()
    {
        const DateTime second = DateTime::timeSerial(0, 0, 1);
        currentTestElapsed = currentTestElapsed + second;
        wholeRunElapsed = wholeRunElapsed + second;
    }
};

RunState& runState();

} // namespace velomark
