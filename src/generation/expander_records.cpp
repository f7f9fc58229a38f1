/*
 * Holds the tag data as the expander sees it. TagLayout maps field names to positions without
 * regard to case, and a layout is shared by the records of one table. TagRecord pairs a layout
 * with one value per field, and makes its own copy of the layout before adding to it. text() turns
 * a field into text through tagValueText, and throws for a record that has no current record. The
 * default addRowAfter joins leading fields and an item record into one row, then hands it to
 * addRow.
 */
#include "generation/expander_records.h"

#include "platform/db/dberror.h"
#include "platform/numbers.h"

namespace mx {

TagLayout::TagLayout(const QStringList& names)
{
    for (const QString& n : names)
        append(n);
}

void TagLayout::append(const QString& name)
{
    const QString key = name.toLower();
    // A repeated name is still appended, but its key keeps the first position: with fields
    // "Prezzo" and "prezzo", find("PREZZO") gives 0.
    if (!m_index.contains(key))
        m_index.insert(key, m_names.size());
    m_names.append(name);
    m_keys.append(key);
}

qsizetype TagLayout::find(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

TagRecord::TagRecord(std::shared_ptr<const TagLayout> layout, QList<Value> values)
    : m_layout(std::move(layout)), m_values(std::move(values))
{
}

TagRecord TagRecord::noCurrentRecord(const QStringList& fieldNames)
{
    // There is one default-constructed value for each name; m_current being false makes text()
    // throw instead of returning them.
    TagRecord r(std::make_shared<const TagLayout>(fieldNames), QList<Value>(fieldNames.size()));
    r.m_current = false;
    return r;
}

void TagRecord::add(const QString& name, const Value& value)
{
    // A record made field by field has a layout of its own (copied when it was shared).
    auto own = !m_layout ? std::make_shared<TagLayout>(QStringList())
                         : m_layout.use_count() == 1 ? std::const_pointer_cast<TagLayout>(m_layout)
                                                     : std::make_shared<TagLayout>(*m_layout);
    // At this point own is used by no other record, so appending never changes the layout that
    // other records of the same table still share.
    own->append(name);
    m_layout = std::move(own);
    m_values.append(value);
}

void TagRecord::add(const Field& field)
{
    add(field.name, field.value);
}

void TagRecord::reserve(qsizetype fields)
{
    m_values.reserve(fields);
}

QList<TagRecord::Field> TagRecord::fields() const
{
    QList<Field> fields;
    fields.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        fields.append({name(i), m_values[i], key(i)});
    return fields;
}

const Value* TagRecord::find(const QString& name) const
{
    const qsizetype i = m_layout ? m_layout->find(name) : -1;
    // A record made by the default constructor has no layout, so every lookup on it gives nullptr.
    return i < 0 ? nullptr : &m_values[i];
}

std::optional<QString> TagRecord::text(const QString& name) const
{
    const Value* v = find(name);
    if (!v)
        return std::nullopt;
    // Presence is checked first: a missing field gives nullopt even on a record without a current
    // record, and only an existing field throws.
    if (!m_current)
        throw DbError(DbErrorKind::NoCurrentRecord,
                      QStringLiteral("Nessun record corrente (campo %1)").arg(name));
    return tagValueText(*v);
}

void StagingTarget::addRowAfter(const QString& table, const QList<TagRecord::Field>& leading, const TagRecord& rest)
{
    TagRecord row;
    row.reserve(leading.size() + rest.size());
    for (const auto& f : leading)
        row.add(f);
    for (qsizetype i = 0; i < rest.size(); ++i)
        row.add(rest.name(i), rest.value(i));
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
