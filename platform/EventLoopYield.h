#pragma once

namespace velomark {

// The yield of the timed loops as both programs run it: one pass over all
// pending events, on the same kind of event dispatcher. A classic count
// includes that pass in every round, so the window and velomark-cli agree
// only when they make the same one.
class EventLoopYield {
public:
    // Before the application object is created: the plain poll-based
    // dispatcher that every Qt build on Linux has, whatever QT_NO_GLIB says.
    // The GLib one is optional in Qt, costs more per pass and runs whatever
    // other sources the session has attached to its main context, so counts
    // would depend on how Qt was built and on the desktop.
    static void chooseDispatcher();

    // Installs processPendingEvents as the timed loops' yield, once the
    // application object exists, and gives QT_NO_GLIB back its old value for
    // the programs started later.
    static void install();

    // Processes all pending events once (button clicks, timers, repaints).
    static void processPendingEvents(void* context = nullptr);
};

} // namespace velomark
