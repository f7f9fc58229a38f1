#pragma once
// Gives a control its name (the Qt object name tests and handlers find it by) where it is made.
#include <QString>

namespace mx {

template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

} // namespace mx
