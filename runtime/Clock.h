#pragma once

#include "runtime/DateTime.h"

#include <cstdint>

namespace velomark {

// The program's clock: local date and time with one-second resolution.
// Tests and the command-line runner put their own in place of the system's.
class Clock {
public:
    virtual ~Clock() = default;

    // Local whole seconds since 1899-12-30 00:00:00 (the fraction is dropped).
    virtual std::int64_t nowSeconds() = 0;
    // Seconds since local midnight with the fraction, as the runtime's timer gives it.
    virtual double timer() = 0;

    DateTime now() { return DateTime::fromSeconds(nowSeconds()); }
};

// The clock in force for the whole program (the system clock unless replaced).
Clock& clock();
// Installs a clock; nullptr puts the system clock back. Not owned.
void setClock(Clock* replacement);

} // namespace velomark
