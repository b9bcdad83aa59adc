#include "platform/EventLoopYield.h"

#include "runtime/Yield.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QtGlobal>

namespace velomark {

namespace {
// QT_NO_GLIB as it was before chooseDispatcher, so that programs started
// later (the system-information program, the browser) get the user's own.
bool hadNoGlib = false;
QByteArray savedNoGlib;
bool chosen = false;
} // namespace

void EventLoopYield::chooseDispatcher()
{
    hadNoGlib = qEnvironmentVariableIsSet("QT_NO_GLIB");
    savedNoGlib = qgetenv("QT_NO_GLIB");
    chosen = true;
    qputenv("QT_NO_GLIB", "1");
}

void EventLoopYield::install()
{
    setYieldHook(processPendingEvents);
    // The dispatcher exists by now; the variable has done its work.
    if (chosen) {
        if (hadNoGlib)
            qputenv("QT_NO_GLIB", savedNoGlib);
        else
            qunsetenv("QT_NO_GLIB");
        chosen = false;
    }
}

void EventLoopYield::processPendingEvents(void*)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace velomark
