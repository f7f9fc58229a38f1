/*
 * Builds a table's column list once from its table definition and makes in-memory records against
 * it. RecordLayout reads the fields in table order, refuses AutoNumber columns, converts each
 * declared default to its stored form and resolves the item fields to positions. RecordBuffer
 * starts from those defaults and converts every write to the stored form and back. record() checks
 * the required fields, then hands the values to a TagRecord together with the layout's shared
 * field names.
 */
#include "sitebuild/recordbuffer.h"

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/defaultvalue.h"
#include "platform/db/tabledef.h"

namespace mx {

RecordLayout::RecordLayout(const Database& db, const QString& table) : m_table(table)
{
    const TableDef def = db.tableDef(table); // DbError(NoSuchTable) when there is none
    for (const FieldDef& f : def.fields) {
        const ColumnType type{f.type, f.size};
        // A Counter column gets its number from the table on insert, and a record made in memory
        // cannot reproduce that, so the whole layout fails instead.
        if (f.type == JetType::Counter) // numbered by the table itself: not made in memory
            throw DbError(DbErrorKind::Other, QStringLiteral("AutoNumber field in %1: %2").arg(table, f.name));
        // The name maps to the position the column is about to take, so index() gives positions
        // valid for m_columns, m_defaults and every buffer's values alike.
        m_names.add(f.name, int(m_columns.size()));
        m_columns.append({f.name, f.name.toLower(), type, f.required});
        // As AddNew: a default read as a literal, in the form the column reads it back.
        Value initial;
        // A column without default text, or with text defaultValue cannot read, starts as Null.
        if (!f.defaultText.isEmpty())
            if (const std::optional<Value> v = defaultValue(f.defaultText))
                initial = fromStorage(*v, type);
        m_defaults.append(initial);
    }
    // An item field the table lacks is kept as a negative position here; index(ItemField) turns
    // that into NoSuchField only when the field is written.
    for (const QString& name : itemFieldNames())
        m_itemColumns.append(m_names.find(name));
    QStringList names;
    for (const Column& c : m_columns)
        names << c.name;
    m_tagLayout = std::make_shared<const TagLayout>(names);
}

void RecordLayout::noSuchField(const QString& name) const
{
    throw DbError(DbErrorKind::NoSuchField, QStringLiteral("no such field: %1.%2").arg(m_table, name));
}

int RecordLayout::index(const QString& name) const
{
    const int i = m_names.find(name);
    if (i < 0)
        noSuchField(name);
    return i;
}

int RecordLayout::index(ItemField f) const
{
    const int i = m_itemColumns[f];
    if (i < 0)
        noSuchField(itemFieldName(f));
    return i;
}

RecordBuffer::RecordBuffer(std::shared_ptr<const RecordLayout> layout)
    : m_layout(std::move(layout)), m_values(m_layout->defaults())
{
}

void RecordBuffer::set(const QString& field, const Value& value)
{
    setAt(m_layout->index(field), value);
}

void RecordBuffer::put(ItemField f, const Value& value)
{
    setAt(m_layout->index(f), value);
}

void RecordBuffer::setAt(int i, const Value& value)
{
    const RecordLayout::Column& c = m_layout->columns()[i];
    // The value is written only after both conversions succeed, so a TypeMismatch from toStorage
    // leaves the field's previous value in place.
    m_values[i] = fromStorage(toStorage(value, c.type, c.name), c.type);
}

TagRecord RecordBuffer::record() const
{
    const auto& columns = m_layout->columns();
    // Required fields are checked only here, not in set(), so fields may be filled in any order;
    // the first Null required field in table order is the one reported.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].required && m_values[i].isNull())
            throw DbError(DbErrorKind::Required, QStringLiteral("field %1 is required").arg(columns[i].name));
    return TagRecord(m_layout->tagLayout(), m_values);
}

} // namespace mx
