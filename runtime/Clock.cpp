/*
 * Each call returns the installed replacement if there is one, else a single system clock built on
 * first use.
 */
#include "runtime/Clock.h"

#include "runtime/SystemClock.h"

namespace velomark {

namespace {
Clock* installed = nullptr;
} // namespace

Clock& clock()
{
    static SystemClock system;
    return installed ? *installed : system;
}

void setClock(Clock* replacement)
{
    installed = replacement;
}

} // namespace velomark
