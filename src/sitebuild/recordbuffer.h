#pragma once
// A record of a tag-database table made in memory. What it holds is what AddNew, the field
// writes and Update would store in the table and "SELECT *" would read back: every field in
// table order, the declared defaults, each value converted as its column stores it. The
// department loop hands its page and item records to the expander this way instead of writing
// them to the tag database and reading them back for every sub-page.
#include "sitebuild/itemrecord.h"
#include "generation/expander_records.h"
#include "platform/db/fieldnames.h"
#include "platform/db/jettype.h"

#include <QList>
#include <QString>
#include <memory>

namespace mx {

class Database;

// The fields of one table, read once from the database.
class RecordLayout {
public:
    RecordLayout(const Database& db, const QString& table);

    struct Column {
        QString name;
        QString key; // lower case
        ColumnType type;
        bool required = false;
    };
    const QList<Column>& columns() const { return m_columns; }
    const QList<Value>& defaults() const { return m_defaults; }
    // The position of a field (without regard to case); DbError(NoSuchField) when missing.
    int index(const QString& name) const;
    // The same for an item field, worked out once when the layout was made.
    int index(ItemField f) const;
    // The names of the fields, shared by the records made with this layout.
    const std::shared_ptr<const TagLayout>& tagLayout() const { return m_tagLayout; }

private:
    [[noreturn]] void noSuchField(const QString& name) const;

    QString m_table;
    QList<Column> m_columns;
    QList<Value> m_defaults;
    FieldNameIndex m_names;
    QList<int> m_itemColumns; // by ItemField; -1: the table lacks the field
    std::shared_ptr<const TagLayout> m_tagLayout;
};

class RecordBuffer final : public ItemSink {
public:
    // A new record: every field at its default, or Null.
    explicit RecordBuffer(std::shared_ptr<const RecordLayout> layout);
    // Converts the value as the column stores it: DbError(TypeMismatch) for a value the
    // column cannot hold, DbError(NoSuchField) for a field the table lacks.
    void set(const QString& field, const Value& value) override;
    void put(ItemField f, const Value& value) override;
    // The stored record; DbError(Required) when a required field is Null.
    TagRecord record() const;

private:
    void setAt(int i, const Value& value);

    std::shared_ptr<const RecordLayout> m_layout;
    QList<Value> m_values;
};

} // namespace mx
