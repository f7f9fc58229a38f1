#pragma once
// A copy of the demo shop's database, open exclusively, for the catalogue's bulk runs.
#include "common/testutil.h"
#include "platform/db/database.h"

#include <ostream>

namespace mx::test {

struct DemoDb {
    TempDir dir;
    Database db;
    DemoDb() : db(Database::open(copyDemoDatabase(dir), OpenMode::Exclusive)) { }
    void run(const QString& sql, const QList<Value>& params = {}) { db.execute(sql, params); }
    // The first value of a query, read by its column's declared type (Currency for prices).
    Value get(const QString& sql, const QList<Value>& params = {})
    {
        const QList<QList<Value>> rows = db.query(sql, params);
        return rows.isEmpty() ? Value() : rows.first().first();
    }
    // Every row of a table as text, to compare a whole table before and after a run.
    QString dump(const QString& table)
    {
        QString out;
        for (const QList<Value>& row : db.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"))) {
            for (const Value& v : row)
                out += describe(v) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
        return out;
    }
};

} // namespace mx::test
