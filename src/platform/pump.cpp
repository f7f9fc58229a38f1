/*
 * Pumps by calling the test hook when set, else Qt's event processing when an application exists;
 * ThrottledPump skips pumps less than 10 ms apart unless hooked.
 */
#include "platform/pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace mx {

namespace {
std::function<void()> g_hook;
}

void pump()
{
    if (g_hook)
        g_hook();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void setPumpHook(std::function<void()> hook) { g_hook = std::move(hook); }

bool pumpHooked() { return bool(g_hook); }

void ThrottledPump::operator()()
{
    const qint64 now = QDeadlineTimer::current().deadline();
    if (g_hook || m_last < 0 || now - m_last >= 10) {
        pump();
        m_last = now;
    }
}

} // namespace mx
