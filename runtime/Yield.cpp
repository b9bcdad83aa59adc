/*
 * Keeps one hook and context for the whole process; DoEvents passes that context to the hook, or
 * does nothing while none is set.
 */
#include "runtime/Yield.h"

namespace velomark {

namespace {
YieldHook installedHook = nullptr;
void* installedContext = nullptr;
} // namespace

void setYieldHook(YieldHook hook, void* context)
{
    installedHook = hook;
    installedContext = context;
}

void DoEvents()
{
    if (installedHook)
        installedHook(installedContext);
}

} // namespace velomark
