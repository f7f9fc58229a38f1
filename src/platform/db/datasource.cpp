/*
 * Wraps one record set of a database in a data source that saves, validates and moves it. An
 * Observer is registered on each record set that refresh() opens: before any move it runs
 * saveBeforeMove, and after the move it emits reposition. The move methods pass lambdas to
 * runMove, which reads whether the observer cancelled. m_saveStopped is shared by saveBeforeMove
 * and runMove, and m_serial counts each time the record set is replaced.
 */
#include "platform/db/datasource.h"

namespace mx {

namespace {

// Position and Bookmark moves both report Bookmark; the return after the switch covers values
// outside the enumeration.
DataSource::Action actionOf(MoveKind kind)
{
    switch (kind) {
    case MoveKind::First: return DataSource::Action::MoveFirst;
    case MoveKind::Last: return DataSource::Action::MoveLast;
    case MoveKind::Next: return DataSource::Action::MoveNext;
    case MoveKind::Previous: return DataSource::Action::MovePrevious;
    case MoveKind::Find: return DataSource::Action::Find;
    case MoveKind::Bookmark:
    case MoveKind::Position: return DataSource::Action::Bookmark;
    }
    return DataSource::Action::Bookmark;
}

} // namespace

// Listens to the record set: every move of it passes validate and the save of the pending
// edit, and is followed by reposition.
struct DataSource::Observer : MoveObserver {
    DataSource* ds;
    // Set by beforeMove and read by runMove after the move has run.
    bool cancelled = false;
    explicit Observer(DataSource* d) : ds(d) {}
    bool beforeMove(Recordset&, MoveKind kind) override
    {
        // A false return from the record set's beforeMove hook presumably keeps the move from
        // happening; runMove also reports it as false.
        cancelled = !ds->saveBeforeMove(actionOf(kind));
        return !cancelled;
    }
    void afterMove(Recordset&) override { emit ds->reposition(); }
};

DataSource::DataSource(QObject* parent) : QObject(parent), m_observer(std::make_unique<Observer>(this)) {}

DataSource::~DataSource()
{
    // The observer is detached only while both the record set and the database are still open.
    if (m_rs && m_rs->isOpen() && m_db.isOpen())
        m_rs->setMoveObserver(nullptr);
}

void DataSource::setDatabase(const Database& db) { m_db = db; }
Database DataSource::database() const { return m_db; }
void DataSource::setRecordSource(const QString& source, const QList<Value>& params)
{
    m_source = source;
    m_params = params;
}
QString DataSource::recordSource() const { return m_source; }
QList<Value> DataSource::recordSourceParams() const { return m_params; }
void DataSource::setRecordsetType(RecordsetType type) { m_type = type; }
RecordsetType DataSource::recordsetType() const { return m_type; }

Recordset* DataSource::recordset()
{
    return m_rs && m_rs->isOpen() ? m_rs.get() : nullptr;
}

const Recordset* DataSource::recordset() const
{
    return m_rs && m_rs->isOpen() ? m_rs.get() : nullptr;
}

bool DataSource::hasCurrentRecord() const
{
    const Recordset* rs = recordset();
    if (!rs || !m_db.isOpen())
        return false;
    // A position of -1 or less means BOF, EOF or no record; a thrown error also counts as no
    // current record.
    try {
        return rs->absolutePosition() >= 0;
    } catch (const DbError&) {
        return false;
    }
}

bool DataSource::editPending() const
{
    const Recordset* rs = recordset();
    return rs && m_db.isOpen() && rs->editMode() != EditMode::None;
}

// Validate, then save a pending edit. False when a handler cancelled or the save failed.
bool DataSource::saveBeforeMove(Action action)
{
    // Set first so that every early return below leaves saveStopped() true; it is cleared only
    // when both validate and the save pass.
    m_saveStopped = true;
    bool cancel = false;
    // Emitted even with no edit pending, so bound controls can write their edits first.
    emit validate(action, &cancel);
    if (cancel)
        return false;
    Recordset* rs = recordset();
    if (rs && m_db.isOpen()) {
        try {
            if (rs->editMode() != EditMode::None)
                rs->update();
        } catch (const DbError& e) {
            emit error(e);
            return false;
        }
    }
    m_saveStopped = false;
    return true;
}

bool DataSource::runMove(const std::function<void()>& move)
{
    Recordset* rs = recordset();
    if (!rs)
        return false;
    try {
        // An empty set returns false before validate is emitted, so nothing moves and no handler
        // runs.
        if (rs->recordCount() == 0)
            return false;
        // Reset so that a cancellation left from an earlier move is not reported for this one.
        m_observer->cancelled = false;
        m_saveStopped = false;
        move();
    } catch (const DbError& e) {
        emit error(e);
        return false;
    }
    // True also when the lambda returned without moving (for example on the last record for
    // moveNext), since the observer never ran.
    return !m_observer->cancelled;
}

bool DataSource::refresh()
{
    // When the save is stopped, the old record set stays open and the serial is unchanged.
    if (!saveBeforeMove(Action::Refresh))
        return false;
    m_rs.reset();
    ++m_serial;
    // A blank source or a closed database leaves no record set, yet still counts as success.
    if (m_source.trimmed().isEmpty() || !m_db.isOpen()) {
        emit reposition();
        return true;
    }
    try {
        m_rs = std::make_unique<Recordset>(Recordset::open(m_db, m_source, m_type, m_params));
        m_rs->setMoveObserver(m_observer.get());
    } catch (const DbError& e) {
        m_rs.reset();
        emit error(e);
        return false;
    }
    emit reposition();
    return true;
}

void DataSource::close()
{
    // The save's result is ignored: the record set is closed even when a handler cancelled or the
    // update failed.
    if (recordset() && m_db.isOpen())
        saveBeforeMove(Action::Close);
    m_rs.reset();
    ++m_serial;
}

bool DataSource::moveFirst()
{
    return runMove([this] { m_rs->moveFirst(); });
}

bool DataSource::moveLast()
{
    return runMove([this] { m_rs->moveLast(); });
}

bool DataSource::moveNext()
{
    return runMove([this] {
        // The data control's button stays on the last record.
        if (m_rs->absolutePosition() == m_rs->recordCount() - 1)
            return;
        m_rs->moveNext();
        // A move that still lands on EOF is pulled back to the last record.
        if (m_rs->eof())
            m_rs->moveLast();
    });
}

bool DataSource::movePrevious()
{
    return runMove([this] {
        if (m_rs->absolutePosition() == 0)
            return;
        m_rs->movePrevious();
        // A move that still lands on BOF is pulled back to the first record.
        if (m_rs->bof())
            m_rs->moveFirst();
    });
}

bool DataSource::moveToBookmark(const Bookmark& b)
{
    return runMove([this, b] { m_rs->setBookmark(b); });
}

Value DataSource::field(const QString& name) const
{
    const Recordset* rs = recordset();
    if (!rs || !m_db.isOpen() || !rs->hasField(name))
        return Value();
    try {
        return rs->value(name);
    } catch (const DbError&) {
        return Value();
    }
}

bool DataSource::setField(const QString& name, const Value& v)
{
    Recordset* rs = recordset();
    try {
        // Thrown here so the one catch below both emits error() and returns false.
        if (!rs)
            throw DbError(DbErrorKind::NoCurrentRecord, QStringLiteral("the data source has no record set"));
        if (rs->editMode() == EditMode::None)
            rs->edit();
        rs->setValue(name, v);
    } catch (const DbError& e) {
        emit error(e);
        return false;
    }
    return true;
}

bool DataSource::updateRecord()
{
    // With no current record and no edit pending, there is nothing to save, so validate is not
    // emitted.
    if (!hasCurrentRecord() && !editPending())
        return true;
    return saveBeforeMove(Action::Update);
}

void DataSource::cancelUpdate()
{
    if (Recordset* rs = recordset(); rs && m_db.isOpen())
        rs->cancelUpdate();
    // Emitted even when no record set is open.
    emit reposition();
}

void DataSource::SalvaRecord()
{
    // editPending() true means the record set is open, so m_rs can be used directly; the refused
    // edit is dropped and errors of the drop are ignored.
    if (!updateRecord() && editPending()) {
        try {
            m_rs->cancelUpdate();
        } catch (const DbError&) {
        }
    }
    // Always emitted, whether the save succeeded or not.
    emit updateControls();
}

} // namespace mx
