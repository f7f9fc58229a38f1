#pragma once
// Field positions by name, without regard to case; the first field of a name wins. A lookup by
// the name as the fields spell it (the usual case) needs no lower-casing.
#include <QHash>
#include <QString>

namespace mx {

class FieldNameIndex {
public:
    // Adds the field at position i, unless a field of that name (in any case) is in already.
    void add(const QString& name, int i)
    {
        const QString key = name.toLower();
        if (m_byKey.contains(key))
            return;
        m_byKey.insert(key, i);
        m_exact.insert(name, i);
    }
    // The position of the field of that name, or -1.
    int find(const QString& name) const
    {
        const auto exact = m_exact.constFind(name);
        return exact != m_exact.cend() ? exact.value() : m_byKey.value(name.toLower(), -1);
    }

private:
    QHash<QString, int> m_byKey; // lower-case name -> position
    QHash<QString, int> m_exact; // the name as the fields spell it -> position
};

} // namespace mx
