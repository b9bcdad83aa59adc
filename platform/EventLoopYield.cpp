#include "platform/EventLoopYield.h"

#include "runtime/Yield.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QtGlobal>

namespace velomark {

void EventLoopYield::chooseDispatcher()
{
    qputenv("QT_NO_GLIB", "1");
}

void EventLoopYield::install()
{
    setYieldHook(processPendingEvents);
}

void EventLoopYield::processPendingEvents(void*)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace velomark
