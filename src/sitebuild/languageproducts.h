#pragma once
// The products of one build language that are in the catalogue, read with only the fields the
// item body reads, department after department in the order the department loop takes them: one
// query for a run of departments (kDepartmentsPerQuery), so that the products of a language are
// never all in memory at once. The values are those the language view of articoli (SelectLingua)
// gives, as a record set of the department's products read them; a field the view lacks fails as
// it would there.
#include "sitebuild/itemrecord.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

#include <QHash>
#include <QList>
#include <array>
#include <functional>

namespace mx {

class LanguageProducts {
public:
    static constexpr int kDepartmentsPerQuery = 32;

    // suffix: the language suffix ("", "_l2", "_l3", "_l4"); departmentKeys: the keys of the
    // departments in the order of the loop.
    LanguageProducts(const Database& shop, const QString& suffix, const QStringList& departmentKeys);

    // The rows of the department at that position of the loop (its key compared as the
    // catalogue compares catID), in their ordinamento order; empty when it has none. Reads the
    // department's run of departments when it is not the one read last. Throws DbError.
    const QList<int>& rowsOf(int department);

    // One product, read by field number.
    class Row final : public FieldRow {
    public:
        Row(const LanguageProducts& table, int row) : m_table(table), m_row(row) {}
        Value value(const QString& name) const override;
        Value field(ProductField f) const override;

    private:
        const LanguageProducts& m_table;
        int m_row;
    };
    Row row(int i) const { return Row(*this, i); }
    // Whether the language's view has the field (known once a run of departments was read).
    bool hasField(ProductField f) const { return m_columns[size_t(f)] >= 0; }

    // The products of the run of departments from first, in the order rowsOf gives them, each
    // row handed to row with its department's key (folded as the catalogue compares it) and its
    // columns as the database stores them. Returns the columns' declared types: with them the
    // stored columns decide the values rowsOf reads. Throws DbError.
    QStringList storedRows(int first,
                           const std::function<void(const QString& key, const QList<Database::StoredColumn>&)>& row);

    // The statement for a run of n departments: the language view's fields that the item body
    // reads, the products not out of catalogue whose catID is one of the n keys bound, by
    // department and ordinamento (ties in the order of the rows, as the department's own query
    // gives them through the catalogue's index on catID and ordinamento).
    static QString statement(const Database& shop, const QString& suffix, int n);

private:
    // The keys of the run of departments from first, bound to its query (the select list made
    // on the first call).
    QList<Value> run(int first);
    void read(int first);
    Value at(int row, int column) const;

    Database m_shop;
    QString m_suffix;
    QStringList m_keys;
    QString m_columnList; // the select list, made once
    int m_first = -1;     // the first department of the run read, -1 before any
    mutable Recordset m_rows;
    std::array<int, pfCount> m_columns{}; // ProductField -> column of m_rows, -1 when missing
    QHash<QString, QList<int>> m_byDepartment; // folded key -> rows of the run read
};

// A row that reads each field of another row once (a department read for each of its items).
class MemoRow final : public FieldRow {
public:
    explicit MemoRow(const FieldRow& row) : m_row(row) {}
    Value value(const QString& name) const override;

private:
    const FieldRow& m_row;
    mutable QList<std::pair<QString, Value>> m_read;
};

} // namespace mx
