#include "generation/expander_records.h"

#include "platform/db/dberror.h"
#include "platform/numbers.h"

namespace mx {

TagRecord TagRecord::noCurrentRecord(const QStringList& fieldNames)
{
    TagRecord r;
    for (const QString& n : fieldNames)
        r.add(n, Value());
    r.m_current = false;
    return r;
}

void TagRecord::add(const QString& name, const Value& value)
{
    add(Field{name, value, name.toLower()});
}

void TagRecord::add(const Field& field)
{
    if (!m_index.contains(field.key))
        m_index.insert(field.key, m_fields.size());
    m_fields.append(field);
}

const TagRecord::Field* TagRecord::field(const QString& name) const
{
    const auto it = m_index.constFind(name.toLower());
    return it == m_index.cend() ? nullptr : &m_fields[it.value()];
}

std::optional<QString> TagRecord::text(const QString& name) const
{
    const Field* f = field(name);
    if (!f)
        return std::nullopt;
    if (!m_current)
        throw DbError(DbErrorKind::NoCurrentRecord,
                      QStringLiteral("Nessun record corrente (campo %1)").arg(name));
    return tagValueText(f->value);
}

QString tagValueText(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return QString();
    case Value::Type::Double:
        return Format(value.toDouble());
    case Value::Type::Currency:
        return Format(value.toCurrency(), QString());
    default:
        return value.toString();
    }
}

} // namespace mx
