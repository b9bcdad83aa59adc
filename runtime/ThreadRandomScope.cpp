/*
 * Installs the scope's own generator for this thread and reinstalls the previous one on
 * destruction.
 */
#include "runtime/ThreadRandomScope.h"

namespace velomark {

ThreadRandomScope::ThreadRandomScope() : previous_(installThreadRandom(&generator_))
{
}

ThreadRandomScope::~ThreadRandomScope()
{
    installThreadRandom(previous_);
}

} // namespace velomark
