#pragma once
// Internal helpers of the database layer (not for use outside src/platform/db).
#include "platform/db/database.h"
#include "platform/db/jettype.h"
#include "platform/db/value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <sqlite3.h>

namespace mx::dbi {

// Declared type of one column of a table, as the layer uses it.
struct ColumnInfo {
    QString name;
    ColumnType type;
    bool required = false;
    QString defaultText;
    int pk = 0; // position in the primary key from 1, 0 when not part of it
};

[[noreturn]] void throwSqlite(sqlite3* db, int rc, const QString& context, bool compiling = false);
[[noreturn]] void fail(DbErrorKind kind, const QString& message);

QString quoteIdent(const QString& name);       // "name" with inner quotes doubled
QString quoteLiteral(const QString& text);     // 'text' with inner quotes doubled
QByteArray utf8(const QString& s);

void bindValue(sqlite3_stmt* st, int index, const Value& v);
void bindAll(sqlite3_stmt* st, const QList<Value>& params);
// The stored value of a result column: Null, Int, Double or Text (blobs read as Latin-1 text).
Value columnValue(sqlite3_stmt* st, int col);

// A prepared statement finalized at scope end.
class Stmt {
public:
    Stmt(sqlite3* db, const QString& sql, const QList<Value>& params = {});
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    // true while a row is available; throws on error.
    bool step();
    sqlite3_stmt* get() const { return m_st; }
    Value value(int col) const { return columnValue(m_st, col); }
    int columnCount() const { return sqlite3_column_count(m_st); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
    QString m_sql;
};

// Plain number text ("12", "-3.5", ".5", "1e3"; blanks around): value.cpp.
bool parsePlainNumber(const QString& text, double* out);
// The same, exactly to ten-thousandths (half to even beyond the fourth decimal).
bool parsePlainCurrency(const QString& text, qint64* raw);

// Strips one pair of [] or "" around a name.
QString bareName(const QString& name);

} // namespace mx::dbi

namespace mx {

struct Database::Connection {
    sqlite3* db = nullptr;
    QString path;
    QString canonical;
    int lockFd = -1;
    bool exclusive = false;
    bool readOnly = false;
    QHash<QString, QString> attached;                        // alias (lower) -> path
    QHash<QString, QList<dbi::ColumnInfo>> columnCache;     // "schema\ttable" (lower) -> columns
    QHash<QString, QStringList> checkTriggers;               // schema -> quoted trigger names

    ~Connection();
    void close();
    // Columns of a table in a schema ("main" or an alias); empty when the table is missing.
    const QList<dbi::ColumnInfo>& columns(const QString& schema, const QString& table);
    void schemaChanged(); // drops caches and renews the type-check triggers
    // Type-check triggers (typechecks.cpp).
    void installChecks(const QString& schema);
    void dropChecks(const QString& schema);
};

} // namespace mx
