#pragma once
// mx::Recordset: a set of records with a current record, in place of the engine's Recordset.
//
// Kinds:
// - Table: all records of one table, in storage order; updatable.
// - Dynaset: the records of a table or of a SELECT. The record keys (rowids) are read at open;
//   field values are read from the table whenever a record becomes current, so changes made
//   by SQL on the same connection show. A SELECT from one table whose result columns are all
//   plain columns of it (renamed or not: "SELECT titolo_l2 AS titolo, ... FROM categorie
//   WHERE ...") is updatable: writing "titolo" writes titolo_l2 of that row. A query with
//   joins, expressions, DISTINCT, GROUP BY or UNION opens read-only (its rows are read at
//   open, like a snapshot).
// - Snapshot: every row is read at open and kept; read-only (edits fail with ReadOnly).
//
// Position: after open the first record is current (BOF and EOF both true when empty).
// moveNext at EOF and movePrevious at BOF fail with NoCurrentRecord, as do value() and edit()
// without a current record. recordCount() is the full count (also before moveLast).
//
// Editing: addNew() or edit() start a pending record (the edit buffer); setValue() changes it;
// update() writes it, checking each value against its column's Jet type (TypeMismatch), and
// cancelUpdate() drops it. setValue() outside addNew/edit fails with NoCurrentRecord (the
// engine's "update without AddNew or Edit"). Moving, finding or changing the bookmark drops a
// pending record unsaved (a DataSource saves it first, see datasource.h).
// - addNew: the pending record starts with each field's default (its DEFAULT evaluated) or
//   Null, and a COUNTER field already holds its new number (the largest + 1), readable before
//   update() as with the engine. After update() the new record is appended to the end of the
//   set, the record that was current before addNew stays current, and lastModified() is the
//   bookmark of the new record (setBookmark(lastModified()) goes to it).
// - edit: only the fields changed by setValue are written. A COUNTER field cannot be changed
//   (ReadOnly).
// - deleteRecord: deletes the current record at once; there is then no current record
//   (NoCurrentRecord) until a move; moveNext goes to the record that followed it,
//   movePrevious to the one before it (before the first record when it was the only one).
//
// Fields: by name without regard to case, or by index from 0. For a renamed column the name
// is the one in the result (titolo), the type that of the table column (titolo_l2).
//
// Bookmarks: valid across clones of one record set; a bookmark of a deleted record fails
// with NoCurrentRecord. In a Table set and an updatable Dynaset a bookmark's key is the
// record's rowid, so a row written by SQL is reached with Bookmark { rowid } once the set was
// read again.
//
// Finding: findFirst/findLast/findNext/findPrevious take a C++ predicate called with the
// record set positioned on each candidate (read it with value()). On a match that record is
// current and noMatch() is false; otherwise the current record stays where it was and
// noMatch() is true. findNext starts after the current record (from the first when BOF),
// findPrevious before it.
//
// A record set holds a handle of its Database; it must not be used after db.close() (every
// call then fails with Other).
#include "platform/db/database.h"
#include "platform/db/jettype.h"
#include "platform/db/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace mx {

enum class RecordsetType { Table, Dynaset, Snapshot };
enum class EditMode { None, InProgress /* edit() */, Add /* addNew() */ };

// Opaque position of a record (valid across clones).
struct Bookmark {
    qint64 key = -1;
    bool isValid() const { return key >= 0; }
    bool operator==(const Bookmark&) const = default;
};

class Recordset;

// What kind of move is about to happen (for MoveObserver).
enum class MoveKind { First, Last, Next, Previous, Bookmark, Find, Position };

// Told before and after a record set moves (a DataSource listens to its record set through
// this, so that moving the record set directly behaves like moving the data source).
// A find tells beforeMove once before it searches and afterMove only when it found a record.
class MoveObserver {
public:
    virtual ~MoveObserver() = default;
    // Before the current record changes: return false to cancel the move (nothing changes).
    virtual bool beforeMove(Recordset& rs, MoveKind kind) = 0;
    // After the current record changed (also after a move to EOF/BOF).
    virtual void afterMove(Recordset& rs) = 0;
};

class Recordset {
public:
    using Predicate = std::function<bool(const Recordset&)>;

    Recordset(); // not open
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens a record set (also Database::openRecordset). source: a table name (NoSuchTable
    // when missing) or a SELECT (Syntax, NoSuchTable, NoSuchField as compiled); params are
    // bound to the SELECT.
    static Recordset open(const Database& db, const QString& source,
                          RecordsetType type = RecordsetType::Dynaset, const QList<Value>& params = {});

    bool isOpen() const;
    void close();
    RecordsetType type() const;
    bool isUpdatable() const;
    QString source() const;
    Database database() const;
    // Reads the records again (the set as a new open would give it), first record current.
    void requery();

    // --- Moves ------------------------------------------------------------------------------
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool eof() const;
    bool bof() const;
    int recordCount() const;
    // Index of the current record from 0; -1 when there is none.
    int absolutePosition() const;
    void setAbsolutePosition(int index); // NoCurrentRecord when out of range

    // --- Fields -----------------------------------------------------------------------------
    int fieldCount() const;
    QStringList fieldNames() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const; // -1 when none (without regard to case)
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    ColumnType fieldType(const QString& name) const; // NoSuchField
    // The value of a field of the current record (of the pending record while editing).
    // NoSuchField, NoCurrentRecord.
    Value value(const QString& name) const;
    Value value(int index) const;
    // Changes a field of the pending record; checks the value against the Jet type at once
    // (TypeMismatch) and again at update().
    void setValue(const QString& name, const Value& v);
    void setValue(int index, const Value& v);

    // --- Editing ----------------------------------------------------------------------------
    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void deleteRecord();
    EditMode editMode() const;
    // Whether a field of the pending record was set since addNew/edit.
    bool isDirty() const;
    // The record last added or changed through this record set (invalid before any).
    Bookmark lastModified() const;
    // The autonumber (rowid) of the record last added.
    qint64 lastInsertRowId() const;

    // --- Bookmarks and clones -----------------------------------------------------------------
    Bookmark bookmark() const; // NoCurrentRecord
    void setBookmark(const Bookmark& b);
    // A second record set over the same records with a position of its own (the first record
    // current). Edits through either show in the other once the record is read again.
    Recordset clone() const;

    // --- Finding ----------------------------------------------------------------------------
    bool findFirst(const Predicate& p);
    bool findLast(const Predicate& p);
    bool findNext(const Predicate& p);
    bool findPrevious(const Predicate& p);
    bool noMatch() const;

    void setMoveObserver(MoveObserver* observer); // nullptr: none; not owned

    struct Data; // shared between clones (recordset.cpp)
    struct State;

private:
    std::unique_ptr<State> m;
};

} // namespace mx
