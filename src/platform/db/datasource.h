#pragma once
// mx::DataSource: the data control without a widget. It has a database, a record source (a
// table name or a SELECT), and the record set of its current record; controls bind to it
// through the binder of platform/ui, and the program's logic reads its current record.
//
// Life: setDatabase() and setRecordSource() only store; refresh() (re)opens the record set on
// the record source (a Dynaset unless setRecordsetType says otherwise) with the record
// source's bound parameters, makes the first record current and emits reposition(). Values
// never go into the record source's text: a SELECT names them with "?" and passes them as
// parameters ("... WHERE catID = ?", {key}). An empty record source or no open database closes the record
// set (recordset() is nullptr). A failing refresh emits error() and leaves no record set.
//
// Saves (every move, refresh and close, and updateRecord): first validate(action, &cancel) is
// emitted, also when no edit is pending (bound controls put the edits they hold into the
// record there); a handler that sets cancel stops it (nothing changes, the call returns
// false). Then a pending edit of the current record is saved (update); when saving fails,
// error() is emitted and the move does not happen. saveStopped() tells afterwards whether the
// last save was stopped either way.
//
// Moves (moveFirst/moveNext/movePrevious/moveLast/moveToBookmark, and any move, find or
// bookmark change made directly on recordset()): the save above, then the record set moves
// and reposition() is emitted.
// Moving past the last record stays on the last one, before the first stays on the first
// (the data control's buttons do not run into EOF/BOF); on an empty set nothing moves.
//
// Editing: setField() puts the current record into edit mode when it is not (edit()) and sets
// the field; the change is written by updateRecord(), by the next move or refresh, or
// discarded by cancelUpdate(). updateRecord() also emits validate(Update). Errors of these
// calls are emitted through error() and returned as false; they do not throw.
#include "platform/db/database.h"
#include "platform/db/recordset.h"

#include <QObject>
#include <QString>
#include <memory>

namespace mx {

class DataSource : public QObject {
    Q_OBJECT
public:
    // Why validate() is emitted (the data control's Validate actions).
    enum class Action { MoveFirst, MovePrevious, MoveNext, MoveLast, Bookmark, Find, Update, Refresh, Close };
    Q_ENUM(Action)

    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    void setDatabase(const Database& db);
    Database database() const;
    // The record source and the values bound to its "?" (none for a table name).
    void setRecordSource(const QString& source, const QList<Value>& params = {});
    QString recordSource() const;
    QList<Value> recordSourceParams() const;
    void setRecordsetType(RecordsetType type);
    RecordsetType recordsetType() const;

    // (Re)opens the record set; saves a pending edit first. Returns false on error (emitted).
    bool refresh();
    // Saves a pending edit, then closes the record set.
    void close();

    // The record set of the current record; nullptr when not open. Moving it directly goes
    // through validate/save/reposition as the data source's own moves do.
    Recordset* recordset();
    const Recordset* recordset() const;
    bool hasCurrentRecord() const; // open, not at EOF/BOF, record not deleted

    bool moveFirst();
    bool moveNext();
    bool movePrevious();
    bool moveLast();
    bool moveToBookmark(const Bookmark& b);

    // A field of the current record (of the pending record while editing); Null when there is
    // no current record or no such field.
    Value field(const QString& name) const;
    // Sets a field of the current record, starting an edit when none is pending. False (and
    // error()) when there is no current record, no such field, or the value does not fit.
    bool setField(const QString& name, const Value& v);
    // Saves the pending edit (validate(Update), then the record set's update()). True when
    // nothing was pending or the save succeeded.
    bool updateRecord();
    // Drops the pending edit and emits reposition() so bound controls show the stored values.
    void cancelUpdate();
    // Brings the current record and the bound controls in step before code works on the record
    // through its record set: the controls' pending edits are written (as updateRecord does),
    // then updateControls() makes the controls show the stored record. Failures are not
    // returned: a refused edit is reported through error() and dropped, so that afterwards the
    // controls and the record agree.
    void SalvaRecord();
    // Whether the last save (of a move, find, refresh, close or updateRecord) was stopped by a
    // validate handler or failed: the move it came before did not happen.
    bool saveStopped() const { return m_saveStopped; }
    // Changes each time refresh() or close() replaces the record set (a list bound to the
    // data source reads its rows again then).
    int recordsetSerial() const { return m_serial; }

signals:
    // Before a move, update, refresh or close; set *cancel = true to stop it.
    void validate(mx::DataSource::Action action, bool* cancel);
    // After the current record changed (also after refresh and cancelUpdate).
    void reposition();
    // The bound controls should show the current record again; the record did not move.
    void updateControls();
    // A database error in one of the data source's operations.
    void error(const mx::DbError& error);

private:
    struct Observer;
    // An open record set on an open database with an edit or addition not yet saved.
    bool editPending() const;
    bool saveBeforeMove(Action action);
    // Runs a move of the record set; the observer validates and saves first (the record set's
    // move kind names the action).
    bool runMove(const std::function<void()>& move);

    Database m_db;
    QString m_source;
    QList<Value> m_params;
    bool m_saveStopped = false;
    int m_serial = 0;
    RecordsetType m_type = RecordsetType::Dynaset;
    std::unique_ptr<Recordset> m_rs;
    std::unique_ptr<Observer> m_observer;
};

} // namespace mx
