/*
 * Builds Jet tables for the Vetus import tests from one of this program's shops. vetusTable copies
 * column names, Jet types and text sizes from the shop's table definition, vetusTableWithRows adds
 * the shop's rows, vetusRow makes one row with defaults, and writeVetusShop writes the tables as
 * folder/catalog.mdb.
 */
#include "common/vetusshop.h"

#include "platform/db/database.h"

#include <QDir>
#include <stdexcept>

namespace mx::test {

JetTable vetusTable(const Database& shop, const QString& table, const QStringList& columns)
{
    const TableDef def = shop.tableDef(table);
    JetTable t;
    t.name = def.name;
    const auto add = [&](const FieldDef& f) {
        // Only Text columns carry a size; every other type gets 0.
        t.columns.append(JetColumn { f.name, f.type, f.type == JetType::Text ? f.size : 0 });
    };
    if (columns.isEmpty()) {
        for (const FieldDef& f : def.fields)
            add(f);
        return t;
    }
    for (const QString& name : columns) {
        const FieldDef* f = def.field(name);
        if (!f)
            throw std::invalid_argument("no column " + name.toStdString() + " in " + table.toStdString());
        add(*f);
    }
    return t;
}

JetTable vetusTableWithRows(Database& shop, const QString& table)
{
    JetTable t = vetusTable(shop, table);
    // The row is taken by value so Null Yes/No cells can be replaced; index i pairs the i-th
    // selected value with t.columns[i].
    for (QList<Value> row : shop.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(sqlIdentifier(t.name)))) {
        for (qsizetype i = 0; i < row.size(); ++i)
            if (t.columns[i].type == JetType::YesNo && row[i].isNull())
                row[i] = Value(false);
        t.rows << row;
    }
    return t;
}

QList<Value> vetusRow(const JetTable& t, const QList<std::pair<QString, Value>>& values)
{
    QList<Value> row;
    for (const JetColumn& c : t.columns)
        row << (c.type == JetType::YesNo ? Value(false) : Value());
    for (const auto& [name, value] : values) {
        qsizetype at = -1;
        // There is no break, so the last case-insensitive match wins; a name given twice keeps its
        // later value.
        for (qsizetype i = 0; i < t.columns.size(); ++i)
            if (t.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                at = i;
        if (at < 0)
            throw std::invalid_argument("no column " + name.toStdString() + " in " + t.name.toStdString());
        row[at] = value;
    }
    return row;
}

void writeVetusShop(const QString& folder, JetVersion version, const QList<JetTable>& tables)
{
    // mkpath also makes any missing parent folders.
    QDir().mkpath(folder);
    writeJetDatabase(folder + QStringLiteral("/catalog.mdb"), version, tables);
}

} // namespace mx::test
