#include "platform/pump.h"

#include <QCoreApplication>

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

} // namespace mx
