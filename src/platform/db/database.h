#pragma once
// mx::Database: an open SQLite database file, in place of the engine's Database object.
//
// A Database is a cheap handle: copies share one connection (the program's data sources and
// record sets all use the connection of the open shop). The connection closes when close() is
// called on any handle, or when the last handle goes away; after close() every use throws
// DbError(Other), isOpen() is false.
//
// Opening (open):
// - A missing file fails with NotFound and nothing is created; a file that is not a database
//   (also an empty one) fails with NotADatabase; a file that cannot be written (or whose
//   folder cannot be written, so no journal can be made) fails with ReadOnly unless opened
//   with readOnly = true.
// - Exclusive: no other process can open the file (shared or exclusive) for as long as it is
//   open here; they get InUse at once. Shared: any number of processes may open it shared;
//   an exclusive open elsewhere then fails with InUse. The lock is an advisory flock() on the
//   database file itself, taken at open and held until close (it is independent of SQLite's
//   own locks, and leaves no file behind).
// - Within this process, opening a file that is already open gives a handle to the same
//   connection (like the engine, which lets the program open its exclusive database again);
//   an exclusive request over a shared connection upgrades the lock or fails with InUse.
// - The journal is the rollback journal (journal_mode=DELETE), never WAL: a closed database
//   is one plain file. Disposable databases may switch synchronous off (setSynchronous).
// - Foreign keys are not enforced (the engine's relations are not used by the program).
//
// Type checks: for every table of the database (and of each attached one) a connection that may
// write (not a read-only one: it cannot, nor can the databases it attaches) keeps
// temporary triggers that refuse a write (INSERT or UPDATE, from any SQL or from a record set)
// that does not fit a column's Jet type (jettype.h) with TypeMismatch, and that number a
// COUNTER column left Null by an INSERT (the largest value + 1). The triggers are temporary:
// they are not stored in the file. They are renewed by this layer's table-definition calls and
// after CREATE / ALTER / DROP statements run by execute() or executeScript(). ALTER and DROP
// statements run with the triggers taken away for the moment (SQLite holds every trigger of a
// table to its new shape, so a trigger naming a column would make ALTER TABLE ... DROP COLUMN
// fail) and renewed at once after, also when the statement fails; every write after them is
// checked against the new shape. A transaction rolled back over a schema change brings the old
// triggers back with the old schema.
//
// Prepared statements: each connection keeps up to 64 prepared statements, keyed by their SQL
// text, for execute() (all but CREATE / ALTER / DROP), scalar(), query() and the record sets'
// reads and writes, so a statement run again (with the type checks compiled into it) is not
// compiled again. Each is reset and cleared of its bindings after every use, so it holds no
// lock; all are finalized on a schema change and on close().
//
// SQL dialect: SQLite's. Values always go in as bound parameters (? or ?NNN or :name in
// order), never pasted into the text. Cross-database statements attach the other file under an
// alias first; the engine's  INSERT INTO t IN "other.mdb" SELECT ...  becomes
//     db.attach(otherPath, "ext");  db.execute("INSERT INTO ext.t SELECT ...");  db.detach("ext");
// (or the ScopedAttach guard), and  SELECT * INTO t2 FROM t  becomes copyTable("t", "t2")
// (which keeps the declared types, defaults, required flags and indexes, unlike a plain
// CREATE TABLE ... AS SELECT).
//
// Errors: every failure throws mx::DbError (dberror.h); SQLite's codes map to kinds:
// BUSY/LOCKED -> InUse, READONLY -> ReadOnly, NOTADB -> NotADatabase, constraint NOT NULL ->
// Required, UNIQUE/PRIMARY KEY -> Duplicate, "no such table" -> NoSuchTable, "no such column"
// -> NoSuchField, other compile errors -> Syntax, the type triggers -> TypeMismatch.
#include "platform/db/dberror.h"
#include "platform/db/tabledef.h"
#include "platform/db/value.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace mx {

class Recordset; // platform/db/recordset.h
enum class RecordsetType;

enum class OpenMode { Shared, Exclusive };

// A table or column name as it goes into SQL text: in double quotes, inner quotes doubled.
// Every name that is not a fixed word of the statement goes through it.
QString sqlIdentifier(const QString& name);

class Database {
public:
    Database(); // not open
    ~Database();
    Database(const Database&);
    Database& operator=(const Database&);
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;

    // Opens an existing database file (see above). readOnly opens it for reading only; every
    // write then fails with ReadOnly.
    static Database open(const QString& path, OpenMode mode = OpenMode::Shared, bool readOnly = false);
    // A connection of its own to a database file that this process has open already (or that
    // nobody else uses): not shared with the other opens, so that another thread can read or
    // write through it while the shared connection goes on. It takes no advisory lock of its
    // own (the process holds the file's). One thread at a time uses it; a read-only one has no
    // type-check triggers, as it cannot write.
    static Database openPrivate(const QString& path, bool readOnly = true);
    // Whether this process has the database file at path open through open(): a connection
    // that holds the file's advisory lock (shared or exclusive), so no other process holds it
    // exclusively.
    static bool isOpenHere(const QString& path);
    // Creates a new, empty database file and opens it (the given mode). An existing file or link
    // fails with Other ("database already exists") and is left alone (a link is never followed);
    // a missing folder with NotFound.
    static Database create(const QString& path, OpenMode mode = OpenMode::Shared);
    // Compacts a closed database file into a new file (VACUUM INTO). from missing -> NotFound;
    // to existing, a link included -> Other (nothing overwritten, no link followed). from stays
    // as it was.
    static void compact(const QString& from, const QString& to);

    bool isOpen() const;
    QString path() const;       // the path given to open/create ("" when not open)
    bool isExclusive() const;
    bool isReadOnly() const;
    void close();               // closes the shared connection; no-op when not open

    // Disposable databases (staging, tag database): off means synchronous=OFF and the rollback
    // journal in memory, which speeds up fills; on restores the durable defaults.
    void setSynchronous(bool on);

    // --- SQL -------------------------------------------------------------------------------
    // Runs one statement with bound parameters; returns the rows changed (0 for others, and for
    // CREATE / ALTER / DROP).
    qint64 execute(const QString& sql, const QList<Value>& params = {});
    // The same for a write whose values the caller converted for their columns with
    // toStorage (which refuses what a column cannot hold): the type-check triggers, which
    // would only check them again, let them through.
    qint64 executeConverted(const QString& sql, const QList<Value>& params);
    // The same statement once for each row of values (one preparation, the values bound anew
    // for each row); returns the rows changed in all. The first failure stops it.
    qint64 executeConvertedRows(const QString& sql, const std::vector<const QList<Value>*>& rows);
    // Runs several statements separated by ";" without parameters (schema text), one after
    // the other; the first failure stops it (the statements before it stay done).
    void executeScript(const QString& sql);
    // The first column of the first row of a query (read by the stored kind), Null when none.
    Value scalar(const QString& sql, const QList<Value>& params = {});
    // All rows of a query, each a list of values (read by declared Jet type where the column
    // comes from a table column, else by stored kind). For small lookups; use a Recordset for
    // anything you move through.
    QList<QList<Value>> query(const QString& sql, const QList<Value>& params = {});
    qint64 lastInsertRowId() const;
    // One column of a row as the database stores it, without conversion: the storage class
    // (SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL) and its bytes (an
    // integer or a real as its 8 bytes, a text as UTF-8, a blob as it is, Null none). Valid
    // during the call that hands it over.
    struct StoredColumn {
        int storage = 0;
        QByteArrayView bytes;
    };
    // Runs a query and hands each row over as it is stored: for digests of what a query reads,
    // which need no converted values (the declared types, returned, decide the conversion).
    QStringList forEachStoredRow(const QString& sql, const QList<Value>& params,
                                 const std::function<void(const QList<StoredColumn>&)>& row) const;

    // --- Cross-database statements -----------------------------------------------------------
    // Attaches another database file under alias (then "alias.table" in SQL). A missing file
    // fails with NotFound and nothing is created; a non-database with NotADatabase. The
    // attached tables get the same type checks.
    void attach(const QString& path, const QString& alias);
    void detach(const QString& alias);

    // --- Transactions (one level, like the engine's workspace) ------------------------------
    void beginTrans();
    void commitTrans();
    void rollback();            // no-op when no transaction is open
    bool inTransaction() const;

    // --- Compaction ---------------------------------------------------------------------------
    // Writes a compacted copy of the open database to path (VACUUM INTO); path must not exist,
    // not even as a link (Other). The database stays open.
    void compactTo(const QString& path);

    // --- Table definitions (tabledef.h) ------------------------------------------------------
    // Names of the user tables in creation order (no sqlite_ tables, no views).
    QStringList tableNames() const;
    bool hasTable(const QString& table) const; // without regard to case
    // The definition of a table as declared; NoSuchTable when missing. The names are spelled
    // as in the database.
    TableDef tableDef(const QString& table) const;
    // Creates a table with its indexes; an existing table fails with Other.
    void createTable(const TableDef& def);
    // Appends a field (ALTER TABLE ADD COLUMN). Returns true when the field was new, false when
    // the table already had a field of that name (without regard to case; nothing changes).
    // NoSuchTable when the table is missing. A required field needs a default (Required).
    bool addField(const QString& table, const FieldDef& field);
    // Creates an index of a table (stored as "table.name"); Duplicate when existing rows break
    // a unique index; Other when an index of that name exists.
    void createIndex(const QString& table, const IndexDef& index);
    void dropIndex(const QString& table, const QString& index);
    // Drops a table and its indexes; NoSuchTable when missing.
    void dropTable(const QString& table);
    // Makes table to as a copy of table from: the same fields (types, sizes, required flags,
    // defaults, collations), the same indexes (named "to.name") and every row, COUNTER values
    // kept. to must not exist (Other). Runs in one transaction unless one is already open.
    void copyTable(const QString& from, const QString& to);

    // --- Record sets (recordset.h) -------------------------------------------------------------
    // source: a table name, or an SQL SELECT (anything starting with SELECT or WITH).
    Recordset openRecordset(const QString& source, RecordsetType type, const QList<Value>& params = {}) const;

    // The connection, for the layer's own use (record sets, data sources).
    sqlite3* handle() const;
    // Two handles on one connection.
    bool operator==(const Database& other) const { return m_conn == other.m_conn; }

    struct Connection; // shared state (database.cpp)

private:
    explicit Database(std::shared_ptr<Connection> conn);
    Connection& conn() const; // throws Other when closed
    std::shared_ptr<Connection> m_conn;
    friend class Recordset;
};

// Begins a transaction and rolls it back when it goes out of scope without commit().
// Transactions are one level: a guard made while a transaction is already open joins it. A
// joined guard neither commits nor rolls back (commit() and rollback() do nothing); its work
// is committed or rolled back with the transaction it joined, so a failure inside it must
// reach that transaction's owner (as a thrown DbError does). So a paste or an import can wrap
// many inserts, each of which brings its own guard.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool joined() const { return m_joined; }

private:
    Database& m_db;
    bool m_open = false;
    bool m_joined = false;
};

// Attaches a database for the lifetime of the guard.
class ScopedAttach {
public:
    ScopedAttach(Database& db, const QString& path, const QString& alias);
    ~ScopedAttach(); // detaches; errors on detach are ignored
    ScopedAttach(const ScopedAttach&) = delete;
    ScopedAttach& operator=(const ScopedAttach&) = delete;

private:
    Database& m_db;
    QString m_alias;
};

} // namespace mx
