#pragma once
// Internal helpers of the database layer (not for use outside src/platform/db).
#include "platform/db/database.h"
#include "platform/db/jettype.h"
#include "platform/db/value.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <sqlite3.h>
#include <memory>
#include <vector>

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

// Binds the values; the texts are bound without a copy of SQLite's own, so their bytes are
// kept in bytes, which must live until the statement is reset or finalized.
void bindValue(sqlite3_stmt* st, int index, const Value& v, std::vector<QByteArray>& bytes);
void bindAll(sqlite3_stmt* st, const QList<Value>& params, std::vector<QByteArray>& bytes);
// The stored value of a result column: Null, Int, Double or Text (blobs read as Latin-1 text).
Value columnValue(sqlite3_stmt* st, int col);

// Prepared statements of one connection kept for reuse, keyed by their SQL text, so that a
// statement run again (with its type-check triggers compiled into it) is not compiled again.
// A statement is taken out while in use and given back afterwards, reset and cleared of its
// bindings; the same text in use twice at once simply gets a second statement. clear()
// finalizes every kept statement; one given back after a clear() is finalized too. The
// connection clears it on every schema change and before it closes.
class StatementCache {
public:
    StatementCache() = default;
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The kept statement for sql, taken out of the cache; nullptr when there is none.
    sqlite3_stmt* take(const QString& sql);
    // Resets st and keeps it (generation: generation() when it was taken or prepared); the
    // statement used least recently is finalized when more than capacity are kept.
    void give(const QString& sql, sqlite3_stmt* st, quint64 generation);
    quint64 generation() const { return m_generation; }
    void clear();
    int size() const { return int(m_entries.size()); }

    static constexpr int capacity = 64;

private:
    struct Entry {
        sqlite3_stmt* st = nullptr;
        quint64 lastUse = 0;
    };
    QHash<QString, Entry> m_entries;
    quint64 m_generation = 0;
    quint64 m_clock = 0;
};

// A prepared statement for one use: finalized at scope end, or, made from a connection, taken
// from its statement cache and given back at scope end.
class Stmt {
public:
    Stmt(sqlite3* db, const QString& sql, const QList<Value>& params = {});
    Stmt(Database::Connection& conn, const QString& sql, const QList<Value>& params = {});
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    // true while a row is available; throws on error.
    bool step();
    // Resets the statement and binds other values to it.
    void rebind(const QList<Value>& params);
    sqlite3_stmt* get() const { return m_st; }
    Value value(int col) const { return columnValue(m_st, col); }
    int columnCount() const { return sqlite3_column_count(m_st); }

private:
    void prepare(unsigned flags);
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
    QString m_sql;
    StatementCache* m_cache = nullptr;
    quint64 m_generation = 0;
    std::vector<QByteArray> m_bound; // the bound texts' bytes, released after the statement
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
    dbi::StatementCache statements;
    // What the record sets worked out of a query's columns, by its text (recordset.cpp): as
    // long as the schema stays, a query's columns stay.
    QHash<QString, std::shared_ptr<const void>> recordsetShapes;
    bool schemaChangedInTransaction = false; // the caches are dropped again when it ends
    // While above 0, the type-check triggers let writes through: the values were converted for
    // their columns already (toStorage), so a second check would only repeat the first.
    int converted = 0;

    ~Connection();
    void close();
    // Columns of a table in a schema ("main" or an alias); empty when the table is missing.
    const QList<dbi::ColumnInfo>& columns(const QString& schema, const QString& table);
    void schemaChanged(); // drops caches and renews the type-check triggers
    void dropCaches();    // column and statement caches
    // Type-check triggers (typechecks.cpp). dropChecks finds the triggers by name in the
    // temporary schema, so it also drops those a rolled-back transaction brought back.
    void installChecks(const QString& schema);
    void registerCheckSwitch(); // once, before the first installChecks
    void dropChecks(const QString& schema);
    void dropAllChecks(); // of main and of every attached database
};

// Marks the writes of its lifetime on a connection as holding converted values.
class ConvertedWrites {
public:
    explicit ConvertedWrites(Database::Connection& c) : m_c(c) { ++m_c.converted; }
    ~ConvertedWrites() { --m_c.converted; }
    ConvertedWrites(const ConvertedWrites&) = delete;
    ConvertedWrites& operator=(const ConvertedWrites&) = delete;

private:
    Database::Connection& m_c;
};

} // namespace mx
