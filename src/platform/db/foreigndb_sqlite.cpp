// The reader's backend for SQLite files of our own layer (the shops of this program).
#include "platform/db/database.h"
#include "platform/db/foreigndb.h"
#include "platform/db/recordset.h"

namespace mx::foreigndb {

namespace {

class SqliteDatabase final : public ForeignDatabase {
public:
    explicit SqliteDatabase(const QString& path) : m_db(Database::open(path, OpenMode::Shared, true)) {}

    Kind kind() const override { return Kind::Sqlite; }
    QStringList tableNames() const override { return m_db.tableNames(); }

    QList<ForeignColumn> columns(const QString& table) const override
    {
        QList<ForeignColumn> out;
        for (const FieldDef& f : m_db.tableDef(tableName(table)).fields)
            out.append(ForeignColumn { f.name, f.type, f.type == JetType::Text ? f.size : 0 });
        return out;
    }

    void readRows(const QString& table, const std::function<bool(const QList<Value>&)>& row) const override
    {
        const int count = int(columns(table).size());
        // In the order of insertion, which is the order the file keeps them.
        Recordset rs = m_db.openRecordset(
            QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(sqlIdentifier(tableName(table))),
            RecordsetType::Snapshot);
        QList<Value> values(count);
        for (; !rs.eof(); rs.moveNext()) {
            for (int i = 0; i < count; ++i)
                values[i] = rs.value(i);
            if (!row(values))
                return;
        }
    }

private:
    mutable Database m_db;
};

} // namespace

std::unique_ptr<ForeignDatabase> openSqlite(const QString& path)
{
    return std::make_unique<SqliteDatabase>(path);
}

} // namespace mx::foreigndb
