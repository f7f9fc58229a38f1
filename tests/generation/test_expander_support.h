#pragma once
// In-memory stand-ins for the tag database and the staging database of the page expander.
#include "generation/expander_records.h"
#include "platform/db/dberror.h"

#include <QMap>
#include <QSet>
#include <QStringList>

namespace mx::test {

inline TagRecord record(std::initializer_list<std::pair<const char*, Value>> fields)
{
    TagRecord r;
    for (const auto& [name, value] : fields)
        r.add(QString::fromLatin1(name), value);
    return r;
}

class MemorySource final : public TagSource {
public:
    TagRecord page;
    QList<TagRecord> items;
    TagRecord pageRecord() override { return page; }
    QList<TagRecord> itemRecords() override { return items; }
};

// Keeps the rows added, each as "name=value" texts; columns lists the fields a table takes
// (a table not listed takes every field).
class MemoryStaging final : public StagingTarget {
public:
    QMap<QString, QList<QStringList>> rows; // lower-case table name -> rows
    QMap<QString, QSet<QString>> columns;
    QStringList tables{QStringLiteral("articoli"), QStringLiteral("articoli_l2"), QStringLiteral("articoli_l3"),
                       QStringLiteral("articoli_l4"), QStringLiteral("dettaglio"), QStringLiteral("ordinamento")};
    int commits = 0;

    void checkTables(const QString& suffix) override
    {
        for (const QString& t : {QStringLiteral("articoli") + suffix, QStringLiteral("dettaglio"),
                                 QStringLiteral("ordinamento")})
            if (!tables.contains(t))
                throw DbError(DbErrorKind::NoSuchTable, t);
    }
    void addRow(const QString& table, const TagRecord& row) override
    {
        const QString t = table.toLower();
        QMap<QString, QString> values; // last write of a name wins
        QStringList order;
        for (const auto& f : row.fields()) {
            const QString n = f.name.toLower();
            if (columns.contains(t) && !columns[t].contains(n))
                continue;
            if (!values.contains(n))
                order << n;
            values[n] = describe(f.value);
        }
        QStringList out;
        for (const QString& n : order)
            out << n + QLatin1Char('=') + values[n];
        rows[t].append(out);
    }
    void commit() override { ++commits; }
};

} // namespace mx::test
