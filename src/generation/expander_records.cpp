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
    if (m_indexed && !m_index.contains(field.key))
        m_index.insert(field.key, m_fields.size());
    m_fields.append(field);
}

void TagRecord::reserve(qsizetype fields)
{
    m_fields.reserve(fields);
}

const TagRecord::Field* TagRecord::field(const QString& name) const
{
    // The index is made at the first lookup: many records (staging rows, the items after the
    // first of a sub-page) are only ever read in order.
    if (!m_indexed) {
        m_index.reserve(m_fields.size());
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            if (!m_index.contains(m_fields[i].key))
                m_index.insert(m_fields[i].key, i);
        m_indexed = true;
    }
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

void StagingTarget::addRowAfter(const QString& table, const QList<TagRecord::Field>& leading, const TagRecord& rest)
{
    TagRecord row;
    row.reserve(leading.size() + rest.fields().size());
    for (const auto& f : leading)
        row.add(f);
    for (const auto& f : rest.fields())
        row.add(f);
    addRow(table, row);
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
