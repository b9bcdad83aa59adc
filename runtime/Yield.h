#pragma once

namespace velomark {

// The message-loop yield of the timed loops. The host installs what it means:
// the window processes all pending Qt events, the command-line runner the
// pending events of its own loop. Without a host it does nothing.
using YieldHook = void (*)(void* context);

void setYieldHook(YieldHook hook, void* context = nullptr);
void DoEvents();

} // namespace velomark
