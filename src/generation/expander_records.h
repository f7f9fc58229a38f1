#pragma once
// What the page expander reads and writes besides text files: the page record and the item
// records of the tag database, and the staging rows of the department pages. The expander
// sees both databases through the two interfaces below, so a build can keep them open for a
// whole language and tests can hand in records directly.
#include "platform/db/value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace mx {

// One record: fields in table order, looked up by name without regard to case.
class TagRecord {
public:
    struct Field {
        QString name;
        Value value;
        QString key; // the name in lower case, the form lookups compare
    };

    TagRecord() = default;
    // A record of a table that has no current record: its fields exist, reading one throws
    // DbError(NoCurrentRecord).
    static TagRecord noCurrentRecord(const QStringList& fieldNames);

    void add(const QString& name, const Value& value);
    // Adds a field of another record as it is.
    void add(const Field& field);
    void reserve(qsizetype fields);
    const QList<Field>& fields() const { return m_fields; }
    bool hasCurrent() const { return m_current; }

    // The field of that name, or nullptr.
    const Field* field(const QString& name) const;
    // The field's value as text (Null gives ""), or nullopt when the record has no such field.
    std::optional<QString> text(const QString& name) const;

private:
    QList<Field> m_fields;
    mutable QHash<QString, qsizetype> m_index; // lower-case name -> first field of that name
    mutable bool m_indexed = false;            // m_index made (at the first lookup)
    bool m_current = true;
};

// The usual conversion of a field value to text: Null -> "", numbers in the regional form
// ("1,5"), Yes/No as "True"/"False", texts as they are, dates as stored.
QString tagValueText(const Value& value);

// The tag database as the expander reads it: the page record (first record of categoria)
// and the item records of the sub-page (articoli in the order of contatore + 0). Read once
// per page: the build changes them between pages.
class TagSource {
public:
    virtual ~TagSource() = default;
    virtual TagRecord pageRecord() = 0;
    virtual QList<TagRecord> itemRecords() = 0;
};

// The staging database as the department mode writes it.
class StagingTarget {
public:
    virtual ~StagingTarget() = default;
    // Makes sure the tables a merge may write exist ("articoli" + suffix, "dettaglio",
    // "ordinamento"); throws DbError(NoSuchTable) otherwise.
    virtual void checkTables(const QString& suffix) = 0;
    // Adds one row to table: each field of row goes into the column of the same name (without
    // regard to case); a field the table lacks, or whose value the column refuses, is
    // skipped. Later fields of the same name overwrite earlier ones.
    virtual void addRow(const QString& table, const TagRecord& row) = 0;
    // The same for the row of the fields of leading followed by those of rest (an item
    // record), without copying rest's fields into a new record first.
    virtual void addRowAfter(const QString& table, const QList<TagRecord::Field>& leading, const TagRecord& rest);
    // The rows of one sub-page are added between begin() and commit().
    virtual void begin() {}
    virtual void commit() {}
    virtual void rollback() {}
};

} // namespace mx
