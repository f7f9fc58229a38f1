#pragma once
// What the page expander reads and writes besides text files: the page record and the item
// records of the tag database, and the staging rows of the department pages. The expander
// sees both databases through the two interfaces below, so a build can keep them open for a
// whole language and tests can hand in records directly.
#include "platform/db/value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace mx {

// The names of a record's fields in table order, shared by the records of one table: made once,
// read by any thread.
class TagLayout {
public:
    explicit TagLayout(const QStringList& names);
    qsizetype size() const { return m_names.size(); }
    const QString& name(qsizetype i) const { return m_names[i]; }
    const QString& key(qsizetype i) const { return m_keys[i]; } // the name in lower case
    // The first field of that name (without regard to case), or -1.
    qsizetype find(const QString& name) const;

private:
    friend class TagRecord;
    void append(const QString& name);
    QStringList m_names, m_keys;
    QHash<QString, qsizetype> m_index; // lower-case name -> first field of that name
};

// One record: fields in table order, looked up by name without regard to case.
class TagRecord {
public:
    struct Field {
        QString name;
        Value value;
        QString key; // the name in lower case, the form lookups compare
    };

    TagRecord() = default;
    // A record of the fields of layout with values (one for each, in order).
    TagRecord(std::shared_ptr<const TagLayout> layout, QList<Value> values);
    // A record of a table that has no current record: its fields exist, reading one throws
    // DbError(NoCurrentRecord).
    static TagRecord noCurrentRecord(const QStringList& fieldNames);

    void add(const QString& name, const Value& value);
    // Adds a field of another record as it is.
    void add(const Field& field);
    void reserve(qsizetype fields);
    qsizetype size() const { return m_values.size(); }
    const QString& name(qsizetype i) const { return m_layout->name(i); }
    const QString& key(qsizetype i) const { return m_layout->key(i); }
    const Value& value(qsizetype i) const { return m_values[i]; }
    // The fields as name, value and key, made on each call.
    QList<Field> fields() const;
    bool hasCurrent() const { return m_current; }

    // The value of the field of that name, or nullptr.
    const Value* find(const QString& name) const;
    // The field's value as text (Null gives ""), or nullopt when the record has no such field.
    std::optional<QString> text(const QString& name) const;

private:
    std::shared_ptr<const TagLayout> m_layout;
    QList<Value> m_values;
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
