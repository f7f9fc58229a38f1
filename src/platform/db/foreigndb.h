#pragma once
// mx::ForeignDatabase: read-only access to a database written by another program, in place of
// opening it with the database engine. The imports read through it the Access (Jet) databases
// of the invoicing programs and the shops of earlier editions; a shop of this program, an
// SQLite file of our own layer, is read through the same interface.
//
// The backend is chosen by the file's first bytes: an Access file (Jet 3 and Jet 4) is read
// with Debian's libmdb (mdbtools), opened read-only; an SQLite file with our own layer (opened
// shared and read-only; it fails with InUse while another process holds it exclusively).
//
// What it gives, the same for both backends:
// - the user tables (no system tables), in the order the file lists them;
// - each table's columns in their order, with their Jet types (jettype.h) and, for texts,
//   their size in characters; a counter column (Access's AutoNumber) is Counter; column types
//   the layer does not know (Access's OLE objects, binary, GUID and decimal columns) are
//   Unknown;
// - its rows in the order the file keeps them, one value per column, each in the layer's types
//   (value.h): Null kept as Null (an empty text is an empty text), Yes/No as Bool (an Access
//   Yes/No is never Null), whole numbers as Int, Single and Double as Double (a Single exactly
//   as stored), Currency exact, dates as Date, texts and memos as Unicode text (Jet 3 texts
//   are Windows-1252). The contents of an Access file's Unknown columns are not read: no
//   import uses them, and they read as Null.
// Nothing depends on the process's locale: numbers and dates are taken from their stored
// bytes, never from a printed form.
//
// Errors are DbError (dberror.h): NotFound (no such file), NotADatabase (a file that is
// neither kind, an empty one included, or one the reader cannot make sense of), NoSuchTable,
// NoSuchField; an SQLite file also gives what our layer's open gives (InUse, ...).
// An Access file that is damaged (a copy cut short, a page overwritten, row offsets out of
// place, a value no column of its type can hold) is never read in part: opening it or reading a
// table throws NotADatabase with the message "Il file <path> è danneggiato: la tabella <name>
// non si legge per intero." (the catalogue is the table MSysObjects), as a DamagedDatabaseError.
// readRows may have handed on some rows before it throws; a caller that writes them keeps its
// writes in a transaction.
// Where the reader cannot tell libmdb's messages from the rest of the process's (see
// foreigndb_mdb.cpp), no Access file is read: opening one throws an AccessUnreadableError (kind
// Other) whose message tells the owner, in Italian, that Access files cannot be read on this
// system and why.
#include "platform/db/dberror.h"
#include "platform/db/jettype.h"
#include "platform/db/value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace mx {

// The error of a damaged Access file (kind NotADatabase; see above).
class DamagedDatabaseError : public DbError {
public:
    explicit DamagedDatabaseError(const QString& message)
        : DbError(DbErrorKind::NotADatabase, message)
    {
    }
};

// The error of an Access file on a system where none can be read (see above).
class AccessUnreadableError : public DbError {
public:
    explicit AccessUnreadableError(const QString& message)
        : DbError(DbErrorKind::Other, message)
    {
    }
};

struct ForeignColumn {
    QString name;
    JetType type = JetType::Unknown;
    int size = 0; // Text: maximum characters; 0 for every other type

    bool operator==(const ForeignColumn&) const = default;
};

// One table read whole.
struct ForeignTable {
    QString name;                // as the file spells it
    QList<ForeignColumn> columns;
    QList<QList<Value>> rows;    // file order; one value per column, in the columns' order

    // The position of a column, found without regard to case; NoSuchField when there is none.
    int field(const QString& name) const;
    // The value of a column in row `row` (NoSuchField as above).
    Value value(qsizetype row, const QString& column) const { return rows.at(row).at(field(column)); }
};

class ForeignDatabase {
public:
    enum class Kind { Jet3, Jet4, Sqlite };

    virtual ~ForeignDatabase() = default;

    // Opens the file at path for reading (see the errors above).
    static std::unique_ptr<ForeignDatabase> open(const QString& path);

    virtual Kind kind() const = 0;
    // The user tables.
    virtual QStringList tableNames() const = 0;
    // The columns of a table found without regard to case; NoSuchTable when there is none.
    virtual QList<ForeignColumn> columns(const QString& table) const = 0;
    // Calls row with each row of the table in file order (one value per column, as columns()
    // gives them) until it returns false. NoSuchTable as above.
    virtual void readRows(const QString& table, const std::function<bool(const QList<Value>&)>& row) const = 0;

    // The whole table.
    ForeignTable readTable(const QString& table) const;
    bool hasTable(const QString& table) const;

protected:
    // The name of a table as the file spells it; NoSuchTable when there is none.
    QString tableName(const QString& table) const;
};

// Whether a file's first 20 bytes carry an Access engine's name (Jet or ACE) from the fifth on.
bool isAccessHead(const QByteArray& head);

namespace foreigndb {
// The backends (foreigndb_mdb.cpp, foreigndb_sqlite.cpp); the caller has checked the kind.
std::unique_ptr<ForeignDatabase> openJet(const QString& path);
std::unique_ptr<ForeignDatabase> openSqlite(const QString& path);

// For tests of the capture of libmdb's messages (foreigndb_mdb.cpp), never while a file is read.
// Installs it again, each name among libmdb's references read as seen gives it (so that a test
// can make one missing, or take it for another; without seen, as libmdb has them), and returns
// why it cannot be installed, "" when it is. Until the next call every Access file is refused
// with that reason.
QString reinstallLibmdbCapture(const std::function<QByteArray(const QByteArray& name)>& seen = {});
// Called on the reading thread each time a capture of libmdb's messages begins, while it is on
// (an empty function: nothing).
void setLibmdbCaptureHook(std::function<void()> hook);
} // namespace foreigndb

} // namespace mx
