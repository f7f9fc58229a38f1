/*
 * Opens a record set over a table or view name or over a SQL query, and walks, finds and edits its
 * rows. open chooses between two forms. A read-only set copies every row into Data when it opens.
 * An updatable set keeps only the rowids of its one table and fetches the current row by rowid on
 * demand, caching it until the connection records a change. Data holds what clones share (fields,
 * rows, cached statement texts), and State holds one set's keys, position, observer and edit
 * buffer. An edit runs addNew or edit, then setValue, then update, which writes one INSERT or
 * UPDATE.
 */
#include "platform/db/recordset.h"

#include "platform/db/defaultvalue.h"

#include "platform/db/fieldnames.h"
#include "platform/db/sqlite_p.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstring>

namespace mx {

using dbi::fail;
using dbi::quoteIdent;
using dbi::Stmt;

namespace {

// origin is empty for a query column that comes from no table column; such a set is never
// updatable, so origin is only used where it is set.
struct FieldInfo {
    QString name;   // as the record set shows it
    QString origin; // the table column (updatable sets)
    ColumnType type;
    QString defaultText;
};

bool isSelect(const QString& source)
{
    // A source is a query when it begins, after blanks and at most one opening bracket, with
    // SELECT, WITH or VALUES; anything else is looked up by open as a table or view name.
    static const QRegularExpression re(QStringLiteral("^\\s*\\(?\\s*(SELECT|WITH|VALUES)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(source).hasMatch();
}

// Whether a SELECT merges or repeats rows, so that its rows are not rows of one table.
bool mergesRows(const QString& sql)
{
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'"));
    QString s = sql;
    // Quoted literals are removed first, so a word inside one, as in WHERE note = 'group by', does
    // not mark the query as merging; a doubled quote inside a literal is matched as part of it.
    s.remove(literal);
    static const QRegularExpression re(QStringLiteral("\\b(DISTINCT|GROUP\\s+BY|UNION|INTERSECT|EXCEPT|HAVING)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(s).hasMatch();
}

// The SELECT with the rowid of its table put in front of its columns.
QString withRowid(const QString& sql, const QString& rowidRef)
{
    static const QRegularExpression re(QStringLiteral("^\\s*SELECT(\\s+ALL)?\\s"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return QString();
    // Traced with rowidRef rowid: "SELECT a, b FROM t" becomes "SELECT rowid AS mx_rowid_, a, b
    // FROM t", so the rowid is column 0 and the set's columns follow. A source starting with WITH,
    // VALUES or a bracket gives empty text, and open then leaves the set read-only.
    return sql.left(m.capturedEnd()) + rowidRef + QStringLiteral(" AS mx_rowid_, ") + sql.mid(m.capturedEnd());
}

// The current row of st, each value read as its field's type.
QList<Value> readRow(const Stmt& st, const QList<FieldInfo>& fields)
{
    QList<Value> row;
    row.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        row.append(fromStorage(st.value(i), fields[i].type));
    return row;
}

} // namespace

// Shared through shared_ptr by a set and its clones, so rows, fields and cached statement texts
// exist once; requery builds new Data and leaves any clones on the old one.
struct Recordset::Data {
    Database db;
    QString source;
    RecordsetType type = RecordsetType::Dynaset;
    QList<Value> params;
    bool updatable = false;
    QString schema = QStringLiteral("main");
    QString table;
    QList<FieldInfo> fields;
    FieldNameIndex names;

    int find(const QString& name) const { return names.find(name); }
    QList<QList<Value>> rows;     // rows of a read-only set
    QString fetchSql;             // reads one row of an updatable set by rowid
    QList<int> insertColumns;     // the fields of the last INSERT made, and its text
    QString insertSql;
};

// One per Recordset object; pos runs from -1 (before the first record) to keys.size() (after the
// last).
struct Recordset::State {
    std::shared_ptr<Data> d;
    QList<qint64> keys;       // rowids, or row numbers of a read-only set
    int pos = -1;
    bool onDeleted = false;   // the current record was deleted; pos is the one that followed
    mutable QList<Value> row; // cached current row
    // The cached row is valid while rowKey equals the current key and rowStamp equals the
    // connection's change count at fetch time. Setting rowKey to -1, as moved and update do,
    // forces the next read to fetch again.
    mutable qint64 rowKey = -1;
    mutable qint64 rowStamp = -1;
    EditMode mode = EditMode::None;
    QList<Value> buffer;
    QList<bool> dirty;
    qint64 editKey = -1;
    Bookmark lastModified;
    qint64 lastRowId = 0;
    bool noMatch = false;
    MoveObserver* observer = nullptr;

    sqlite3* db() const { return d->db.handle(); }
    Database::Connection& conn() const { return d->db.conn(); }
    bool empty() const { return keys.isEmpty(); }
    bool bof() const { return keys.isEmpty() || pos < 0; }
    // A deleted current record is not EOF even when pos equals keys.size(). With three keys and
    // the last one deleted, pos 2 of two keys reads eof false, and moveNext then moves to 2
    // without onDeleted, which is EOF.
    bool eof() const { return keys.isEmpty() || (!onDeleted && pos >= keys.size()); }
    bool hasCurrent() const { return !bof() && !eof() && !onDeleted; }

    void requireCurrent() const
    {
        if (!hasCurrent())
            fail(DbErrorKind::NoCurrentRecord, QStringLiteral("no current record"));
    }

    const QList<Value>& current() const
    {
        requireCurrent();
        const qint64 key = keys[pos];
        // A read-only set answers from the rows loaded at open, so later changes to the table are
        // not seen.
        if (!d->updatable)
            return d->rows[int(key)];
        // sqlite3_total_changes64 counts rows changed by INSERT, UPDATE and DELETE on the
        // connection. Any such write since the last fetch, by this set or by any other user of the
        // connection, therefore makes the cached row stale.
        const qint64 stamp = sqlite3_total_changes64(db());
        if (key == rowKey && stamp == rowStamp)
            return row;
        // The fetch statement is built once per Data and lists the origin columns in field order,
        // so readRow's indexes line up with d->fields.
        if (d->fetchSql.isEmpty()) {
            QStringList cols;
            for (const auto& f : d->fields)
                cols.append(quoteIdent(f.origin));
            d->fetchSql = QStringLiteral("SELECT %1 FROM %2.%3 WHERE rowid = ?")
                              .arg(cols.join(QStringLiteral(", ")), quoteIdent(d->schema), quoteIdent(d->table));
        }
        Stmt st(conn(), d->fetchSql, {Value(key)});
        // A rowid stays in keys after another writer deletes its row; reading it then fails here
        // rather than returning old values.
        if (!st.step())
            fail(DbErrorKind::NoCurrentRecord, QStringLiteral("the record was deleted"));
        row = readRow(st, d->fields);
        rowKey = key;
        rowStamp = stamp;
        return row;
    }

    // Leaves edit mode and discards the buffer; addNew, edit and every move call this first, so
    // buffer and dirty never mix two edits.
    void dropPending()
    {
        mode = EditMode::None;
        buffer.clear();
        dirty.clear();
    }

    void requireUpdatable() const
    {
        if (!d->updatable)
            fail(DbErrorKind::ReadOnly, QStringLiteral("the record set is read-only: ") + d->source);
    }

    int index(const QString& name) const
    {
        const int i = d->find(name);
        if (i < 0)
            fail(DbErrorKind::NoSuchField, QStringLiteral("no such field: ") + name);
        return i;
    }

    void checkIndex(int i) const
    {
        if (i < 0 || i >= d->fields.size())
            fail(DbErrorKind::NoSuchField, QStringLiteral("no field number %1").arg(i));
    }

    // True lets the move go ahead; with no observer every move is allowed.
    bool notify(Recordset& rs, MoveKind kind)
    {
        return !observer || observer->beforeMove(rs, kind);
    }

    // The cached row is dropped before afterMove runs, so an observer that reads the set gets the
    // new record.
    void moved(Recordset& rs)
    {
        rowKey = -1;
        if (observer)
            observer->afterMove(rs);
    }
};

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
// A move hands over the State; a moved-from set has none, so its calls fail in st with "not open".
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

static FieldNameIndex indexFields(const QList<FieldInfo>& fields)
{
    FieldNameIndex names;
    for (int i = 0; i < fields.size(); ++i)
        names.add(fields[i].name, i);
    return names;
}

// Reads every row of a prepared statement into the record set (read-only sets).
static void loadRows(Recordset::Data& d, Stmt& st, QList<qint64>& keys)
{
    // Keys become 0, 1, 2, ... in result order, matching each row's index in d.rows.
    while (st.step()) {
        keys.append(d.rows.size());
        d.rows.append(readRow(st, d.fields));
    }
}

namespace {

// What a SELECT's columns tell, the same for every record set of the query while the schema
// stays: its fields, their index, and whether its rows can be rows of one table (every column
// one of the table's own, no merged or repeated rows).
struct SelectShape {
    QList<FieldInfo> fields;
    FieldNameIndex names;
    QString table, schema;
    bool oneTable = false;
    // For a one-table query: each field's default in its table, for the record sets that can
    // add rows.
    QList<QString> defaults;
};

std::shared_ptr<const SelectShape> selectShape(Database::Connection& conn, const QString& source, const Stmt& st)
{
    // The shape is cached per connection under the exact source text, so reopening the same query
    // skips the column metadata and the default lookup.
    if (const auto it = conn.recordsetShapes.constFind(source); it != conn.recordsetShapes.cend())
        return std::static_pointer_cast<const SelectShape>(*it);
    const int n = st.columnCount();
    auto shape = std::make_shared<SelectShape>();
    const char* table = nullptr;
    const char* schema = nullptr;
    // A query with no columns, or with DISTINCT, GROUP BY, a set operator or HAVING, starts as not
    // one-table; a column below can only clear the flag further.
    bool oneTable = n > 0 && !mergesRows(source);
    for (int i = 0; i < n; ++i) {
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(st.get(), i));
        f.type = parseDeclaredType(QString::fromUtf8(sqlite3_column_decltype(st.get(), i)));
        const char* t = sqlite3_column_table_name(st.get(), i);
        const char* o = sqlite3_column_origin_name(st.get(), i);
        const char* s = sqlite3_column_database_name(st.get(), i);
        // SQLite gives no table, origin or database name for a column that is an expression, e.g.
        // COUNT(*) or x + 1, so such a column makes the set read-only.
        if (!t || !o || !s) {
            oneTable = false;
        } else {
            f.origin = QString::fromUtf8(o);
            // Column 0 fixes the table and schema, and every later column must name the same two,
            // so a join whose columns come from two tables is not one-table. When column 0 has no
            // origin, table stays null and any later column clears the flag.
            if (i == 0) {
                table = t;
                schema = s;
            } else if (!table || std::strcmp(table, t) != 0 || std::strcmp(schema, s) != 0) {
                oneTable = false;
            }
        }
        shape->fields.append(f);
    }
    shape->names = indexFields(shape->fields);
    shape->table = table ? QString::fromUtf8(table) : QString();
    shape->schema = schema ? QString::fromUtf8(schema) : QString();
    shape->oneTable = oneTable;
    if (oneTable) {
        QHash<QString, QString> byName;
        // Defaults are matched by case-folded column name, as SQLite column names compare without
        // regard to case; a field whose origin is not found gets empty default text.
        for (const auto& c : conn.columns(shape->schema, shape->table))
            byName.insert(c.name.toCaseFolded(), c.defaultText);
        for (const FieldInfo& f : shape->fields)
            shape->defaults.append(byName.value(f.origin.toCaseFolded()));
    }
    conn.recordsetShapes.insert(source, shape);
    return shape;
}

} // namespace

Recordset Recordset::open(const Database& db, const QString& source, RecordsetType type, const QList<Value>& params)
{
    auto d = std::make_shared<Data>();
    d->db = db;
    d->source = source;
    d->type = type;
    d->params = params;
    Database::Connection& conn = db.conn();
    Recordset rs;
    rs.m = std::make_unique<State>();
    rs.m->d = d;
    QList<qint64>& keys = rs.m->keys;

    // A name is matched without regard to case; the spelling stored in sqlite_master is then used
    // for the column lookup and for all SQL built later.
    if (!isSelect(source)) {
        QString table;
        bool isTable = false;
        {
            Stmt st(conn, QStringLiteral("SELECT name, type FROM main.sqlite_master WHERE type IN ('table','view') "
                                      "AND name = ? COLLATE NOCASE"),
                    {Value(dbi::bareName(source))});
            if (!st.step())
                fail(DbErrorKind::NoSuchTable, QStringLiteral("no such table: ") + source);
            table = st.value(0).toString();
            isTable = st.value(1).toString() == QLatin1String("table");
        }
        for (const auto& c : conn.columns(QStringLiteral("main"), table))
            d->fields.append({c.name, c.name, c.type, c.defaultText});
        d->names = indexFields(d->fields);
        d->table = table;
        // Only a real table opened as other than Snapshot is updatable; a view, or any Snapshot,
        // loads every row now. An updatable table's keys are its rowids in ascending order, which
        // is the order the set walks.
        if (isTable && type != RecordsetType::Snapshot) {
            d->updatable = true;
            Stmt st(conn, QStringLiteral("SELECT rowid FROM main.%1 ORDER BY rowid").arg(quoteIdent(table)));
            while (st.step())
                keys.append(st.value(0).toInt());
        } else {
            Stmt st(conn, QStringLiteral("SELECT * FROM main.%1").arg(quoteIdent(table)));
            loadRows(*d, st, keys);
        }
    } else {
        // The query is prepared with its parameters; for a set that turns out updatable this
        // statement is never stepped, and its rows are read by rowid instead.
        Stmt st(conn, source, params);
        const std::shared_ptr<const SelectShape> shape = selectShape(conn, source, st);
        d->fields = shape->fields;
        d->names = shape->names;
        const QString& table = shape->table;
        const QString& schema = shape->schema;
        const int n = int(shape->fields.size());
        if (type != RecordsetType::Snapshot && shape->oneTable) {
            // Updatable when the rowid of the one table can be selected beside the columns and
            // no row of it comes twice.
            for (const QString& ref : {quoteIdent(table) + QStringLiteral(".rowid"), QStringLiteral("rowid")}) {
                // The table-qualified rowid is tried first. When a reference fails to prepare (a
                // DbError), the bare rowid is tried next, and when both fail the set stays
                // read-only.
                try {
                    const QString sql = withRowid(source, ref);
                    if (sql.isEmpty())
                        break;
                    Stmt ks(conn, sql, params);
                    // Any column count other than n + 1 is taken as a failed attempt, and the next
                    // reference is tried.
                    if (ks.columnCount() != n + 1)
                        continue;
                    QList<qint64> found;
                    QSet<qint64> seen;
                    bool unique = true;
                    while (ks.step()) {
                        const qint64 k = ks.value(0).toInt();
                        // A repeated rowid, e.g. from SELECT t.* FROM t JOIN u where one row of t
                        // matches two rows of u, means rows cannot be told apart by rowid, so the
                        // set stays read-only.
                        if (seen.contains(k)) {
                            unique = false;
                            break;
                        }
                        seen.insert(k);
                        found.append(k);
                    }
                    if (!unique)
                        break;
                    // The keys come from this second run of the query, in its order; st is left
                    // unstepped.
                    keys = found;
                    d->updatable = true;
                    break;
                } catch (const DbError&) {
                }
            }
        }
        // Defaults are copied only for updatable sets, the only kind addNew accepts.
        if (d->updatable) {
            d->table = table;
            d->schema = schema;
            for (int i = 0; i < n; ++i)
                d->fields[i].defaultText = shape->defaults.at(i);
        } else {
            loadRows(*d, st, keys);
        }
    }
    // A set opens on its first record, or at pos -1 (both BOF and EOF) when it has none.
    rs.m->pos = keys.isEmpty() ? -1 : 0;
    return rs;
}

bool Recordset::isOpen() const { return m && m->d; }

void Recordset::close()
{
    // Drops only this set's State; clones keep the shared Data.
    m.reset();
}

// Every public call goes through this guard: a closed or moved-from set, or one whose Database is
// closed, fails before any State is read.
static Recordset::State& st(const std::unique_ptr<Recordset::State>& m)
{
    if (!m || !m->d)
        fail(DbErrorKind::Other, QStringLiteral("the record set is not open"));
    if (!m->d->db.isOpen())
        fail(DbErrorKind::Other, QStringLiteral("the database of the record set is closed"));
    return *m;
}

RecordsetType Recordset::type() const { return st(m).d->type; }
bool Recordset::isUpdatable() const { return st(m).d->updatable; }
QString Recordset::source() const { return st(m).d->source; }
Database Recordset::database() const { return st(m).d->db; }

void Recordset::requery()
{
    State& s = st(m);
    // The query runs again with the same source, type and parameters. The new State starts on its
    // first record with no pending edit, and only the observer carries over. afterMove is called
    // without beforeMove, so the observer cannot cancel a requery.
    Recordset fresh = open(s.d->db, s.d->source, s.d->type, s.d->params);
    MoveObserver* observer = s.observer;
    m = std::move(fresh.m);
    m->observer = observer;
    m->moved(*this);
}

// --- Moves -----------------------------------------------------------------------------------------

// Every move: the observer may cancel it; a pending record is dropped.
static void moveTo(Recordset& rs, Recordset::State& s, MoveKind kind, int pos)
{
    // A cancelled move returns silently, leaving the position, onDeleted and any pending edit as
    // they were.
    if (!s.notify(rs, kind))
        return;
    s.dropPending();
    s.pos = pos;
    s.onDeleted = false;
    s.moved(rs);
}

void Recordset::moveFirst()
{
    State& s = st(m);
    if (s.empty())
        fail(DbErrorKind::NoCurrentRecord, QStringLiteral("no current record"));
    moveTo(*this, s, MoveKind::First, 0);
}

void Recordset::moveLast()
{
    State& s = st(m);
    if (s.empty())
        fail(DbErrorKind::NoCurrentRecord, QStringLiteral("no current record"));
    moveTo(*this, s, MoveKind::Last, int(s.keys.size()) - 1);
}

void Recordset::moveNext()
{
    State& s = st(m);
    // After a delete, onDeleted keeps eof false, so moveNext is allowed even when the deleted
    // record was the last one.
    if (s.eof())
        fail(DbErrorKind::NoCurrentRecord, QStringLiteral("no current record"));
    // After a delete the position already names the record that followed.
    moveTo(*this, s, MoveKind::Next, s.onDeleted ? s.pos : s.pos + 1);
}

void Recordset::movePrevious()
{
    State& s = st(m);
    // After the delete of the set's last remaining record the move goes before the first, as
    // the engine's does, so that whoever follows the set learns it is empty.
    if (s.bof() && !(s.onDeleted && s.keys.isEmpty()))
        fail(DbErrorKind::NoCurrentRecord, QStringLiteral("no current record"));
    // min caps an EOF position: with four keys at pos 4, the move lands on 3. After a delete, pos
    // already names the following record, so pos - 1 is the record before the deleted one.
    moveTo(*this, s, MoveKind::Previous, std::min(s.pos, int(s.keys.size())) - 1);
}

bool Recordset::eof() const { return st(m).eof(); }
bool Recordset::bof() const { return st(m).bof(); }
// Counts this set's keys: rows it added are included, rows others add after open are not, and rows
// others delete stay counted.
int Recordset::recordCount() const { return int(st(m).keys.size()); }

int Recordset::absolutePosition() const
{
    const State& s = st(m);
    // Zero-based; -1 before the first record, after the last, or on a deleted record.
    return s.hasCurrent() ? s.pos : -1;
}

void Recordset::setAbsolutePosition(int index)
{
    State& s = st(m);
    // Bounds are checked before the observer is asked, so an out-of-range index fails even when
    // the observer would cancel the move.
    if (index < 0 || index >= s.keys.size())
        fail(DbErrorKind::NoCurrentRecord, QStringLiteral("no record at position %1").arg(index));
    moveTo(*this, s, MoveKind::Position, index);
}

// --- Fields ----------------------------------------------------------------------------------------

int Recordset::fieldCount() const { return int(st(m).d->fields.size()); }

QStringList Recordset::fieldNames() const
{
    QStringList names;
    for (const auto& f : st(m).d->fields)
        names.append(f.name);
    return names;
}

QString Recordset::fieldName(int index) const
{
    const State& s = st(m);
    s.checkIndex(index);
    return s.d->fields[index].name;
}

int Recordset::fieldIndex(const QString& name) const
{
    // Unlike fieldType and value, an unknown name gives -1 rather than failing.
    return st(m).d->find(name);
}

ColumnType Recordset::fieldType(const QString& name) const
{
    const State& s = st(m);
    return s.d->fields[s.index(name)].type;
}

Value Recordset::value(const QString& name) const
{
    return value(st(m).index(name));
}

Value Recordset::value(int index) const
{
    const State& s = st(m);
    s.checkIndex(index);
    // During addNew or edit the buffer answers, so a value that is set but not yet written reads
    // back already converted.
    if (s.mode != EditMode::None)
        return s.buffer[index];
    return s.current()[index];
}

void Recordset::setValue(const QString& name, const Value& v)
{
    setValue(st(m).index(name), v);
}

void Recordset::setValue(int index, const Value& v)
{
    State& s = st(m);
    s.checkIndex(index);
    if (s.mode == EditMode::None)
        fail(DbErrorKind::NoCurrentRecord, QStringLiteral("update without AddNew or Edit"));
    const FieldInfo& f = s.d->fields[index];
    // In edit mode an AutoNumber may only be set to its present value. In add mode any value is
    // accepted and written, replacing the MAX + 1 that addNew proposed.
    if (f.type.type == JetType::Counter && s.mode == EditMode::InProgress && !(v == s.buffer[index]))
        fail(DbErrorKind::ReadOnly, QStringLiteral("an AutoNumber field cannot be changed: ") + f.name);
    // Round-tripping through toStorage and fromStorage checks the value now. For example, 300 for
    // a Byte fails here rather than at update, and the buffer holds what a read would return, such
    // as 0.1 in a Single as the nearest float.
    s.buffer[index] = fromStorage(toStorage(v, f.type, f.name), f.type);
    // Marks the field for update to write, even when the new value equals the old one.
    s.dirty[index] = true;
}

// --- Editing ---------------------------------------------------------------------------------------

void Recordset::addNew()
{
    State& s = st(m);
    s.requireUpdatable();
    s.dropPending();
    const int n = int(s.d->fields.size());
    s.buffer = QList<Value>(n);
    s.dirty = QList<bool>(n, false);
    // Defaults are read as literals (never run as SQL); the next AutoNumber comes from the table.
    for (int i = 0; i < n; ++i) {
        const FieldInfo& f = s.d->fields[i];
        if (f.type.type == JetType::Counter) {
            // The proposed AutoNumber is the table's largest value plus one at addNew time: 41
            // gives 42, and an empty table gives 1. Because it is non-null, update writes it, so
            // the row gets this number rather than one the table assigns.
            Stmt q(s.conn(), QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2.%3")
                                 .arg(quoteIdent(f.origin), quoteIdent(s.d->schema), quoteIdent(s.d->table)));
            if (q.step())
                s.buffer[i] = fromStorage(q.value(0), f.type);
        } else if (!f.defaultText.isEmpty()) {
            // A default text that defaultValue cannot read leaves the field Null.
            if (const std::optional<Value> v = defaultValue(f.defaultText))
                s.buffer[i] = fromStorage(*v, f.type);
        }
    }
    s.mode = EditMode::Add;
}

void Recordset::edit()
{
    State& s = st(m);
    s.requireUpdatable();
    s.dropPending();
    // Fails on a read-only set (requireUpdatable) and when there is no current record (current);
    // the buffer starts as a copy of the current values.
    s.buffer = s.current();
    s.dirty = QList<bool>(s.buffer.size(), false);
    s.editKey = s.keys[s.pos];
    s.mode = EditMode::InProgress;
}

void Recordset::update()
{
    State& s = st(m);
    if (s.mode == EditMode::None)
        fail(DbErrorKind::NoCurrentRecord, QStringLiteral("update without AddNew or Edit"));
    QList<int> written;
    QList<Value> params;
    for (int i = 0; i < s.d->fields.size(); ++i) {
        const FieldInfo& f = s.d->fields[i];
        // In add mode every field that was set or holds a non-null default is written, so defaults
        // and the AutoNumber go into the INSERT. In edit mode only the fields set since edit are
        // written, and the rest of the row is untouched.
        const bool write = s.mode == EditMode::Add ? (s.dirty[i] || !s.buffer[i].isNull()) : s.dirty[i];
        if (!write)
            continue;
        written.append(i);
        // Buffered values have been through fromStorage, so they are converted again for binding;
        // a failing conversion throws before any SQL runs.
        params.append(toStorage(s.buffer[i], f.type, f.name));
    }
    // The values are converted for their columns above: the type-check triggers need not
    // check them again.
    ConvertedWrites converted(s.conn());
    // The UPDATE targets the rowid saved by edit; when no field was set it is skipped, but
    // lastModified still names the row.
    if (s.mode == EditMode::InProgress) {
        if (!written.isEmpty()) {
            QStringList sets;
            for (int i : written)
                sets.append(quoteIdent(s.d->fields[i].origin) + QStringLiteral(" = ?"));
            params.append(Value(s.editKey));
            const QString target = quoteIdent(s.d->schema) + QLatin1Char('.') + quoteIdent(s.d->table);
            Stmt(s.conn(), QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(target, sets.join(QStringLiteral(", "))), params)
                .step();
        }
        s.lastModified = Bookmark{s.editKey};
    } else {
        // Records added one after another mostly set the same fields: the statement text is
        // made again only when they change.
        if (s.d->insertColumns != written || s.d->insertSql.isEmpty()) {
            // With no field to write, the row takes every default of the table through DEFAULT
            // VALUES.
            const QString target = quoteIdent(s.d->schema) + QLatin1Char('.') + quoteIdent(s.d->table);
            if (written.isEmpty()) {
                s.d->insertSql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target);
            } else {
                QStringList cols;
                for (int i : written)
                    cols.append(quoteIdent(s.d->fields[i].origin));
                QStringList marks(cols.size(), QStringLiteral("?"));
                s.d->insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(target, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            }
            s.d->insertColumns = written;
        }
        Stmt(s.conn(), s.d->insertSql, params).step();
        const qint64 rowid = sqlite3_last_insert_rowid(s.db());
        // A set at EOF stays at EOF after the append: with three keys and pos 3, the new key makes
        // four and pos becomes 4. Otherwise the position is unchanged, and an empty set stays
        // before its new first record.
        const bool atEof = !s.empty() && !s.onDeleted && s.pos >= s.keys.size();
        s.keys.append(rowid);
        if (atEof)
            s.pos = int(s.keys.size());
        s.lastModified = Bookmark{rowid};
        s.lastRowId = rowid;
    }
    s.dropPending();
    // The cached row is dropped, since the row just written may be the current one.
    s.rowKey = -1;
}

void Recordset::cancelUpdate()
{
    st(m).dropPending();
}

void Recordset::deleteRecord()
{
    State& s = st(m);
    s.requireUpdatable();
    s.requireCurrent();
    s.dropPending();
    // The row is removed from the table, but its key is removed from this set only; a clone keeps
    // its own copy of keys and fails with "the record was deleted" when it reaches that row.
    Stmt(s.conn(), QStringLiteral("DELETE FROM %1.%2 WHERE rowid = ?").arg(quoteIdent(s.d->schema), quoteIdent(s.d->table)),
         {Value(s.keys[s.pos])})
        .step();
    // pos now names the record that followed, or equals keys.size() when the last was deleted;
    // onDeleted keeps it from counting as current or as EOF.
    s.keys.removeAt(s.pos);
    s.onDeleted = true;
    s.rowKey = -1;
}

EditMode Recordset::editMode() const { return st(m).mode; }

bool Recordset::isDirty() const
{
    // Any field set since addNew or edit makes the set dirty; update, cancelUpdate and every move
    // clear it.
    return st(m).dirty.contains(true);
}

Bookmark Recordset::lastModified() const { return st(m).lastModified; }
qint64 Recordset::lastInsertRowId() const { return st(m).lastRowId; }

// --- Bookmarks and clones ----------------------------------------------------------------------------

Bookmark Recordset::bookmark() const
{
    const State& s = st(m);
    s.requireCurrent();
    // A bookmark holds the key: the rowid for an updatable set, the row number for a read-only
    // one.
    return Bookmark{s.keys[s.pos]};
}

void Recordset::setBookmark(const Bookmark& b)
{
    State& s = st(m);
    // The key is searched in this set's own keys, so a bookmark from a clone works while both hold
    // that key, and a bookmark of a deleted row fails.
    const int i = int(s.keys.indexOf(b.key));
    if (!b.isValid() || i < 0)
        fail(DbErrorKind::NoCurrentRecord, QStringLiteral("the bookmark names no record of the set"));
    moveTo(*this, s, MoveKind::Bookmark, i);
}

Recordset Recordset::clone() const
{
    const State& s = st(m);
    Recordset c;
    c.m = std::make_unique<State>();
    // The clone shares Data, so loaded rows and cached statement texts are not copied. It takes
    // its own copy of keys and starts on the first record with no observer and no pending edit,
    // and keys that either set adds or removes later are not seen by the other.
    c.m->d = s.d;
    c.m->keys = s.keys;
    c.m->pos = s.keys.isEmpty() ? -1 : 0;
    return c;
}

// --- Finding -----------------------------------------------------------------------------------------

static bool findFrom(Recordset& rs, Recordset::State& s, const Recordset::Predicate& p, int start, int step)
{
    // A cancelled find reports no match and leaves the position as it was.
    if (!s.notify(rs, MoveKind::Find)) {
        s.noMatch = true;
        return false;
    }
    s.dropPending();
    const int oldPos = s.pos;
    const bool oldDeleted = s.onDeleted;
    // The scan moves pos to each candidate and lets the predicate read the set through rs. The
    // cached row needs no reset, because current() compares keys[pos] with rowKey.
    s.onDeleted = false;
    for (int i = start; i >= 0 && i < s.keys.size(); i += step) {
        s.pos = i;
        bool match = false;
        try {
            match = p(rs);
        } catch (const DbError& e) {
            // A row deleted by another writer throws NoCurrentRecord when read and is skipped as
            // no match; any other error goes to the caller.
            if (e.kind() != DbErrorKind::NoCurrentRecord)
                throw;
        }
        if (match) {
            s.noMatch = false;
            // afterMove is called only when the find lands. A failed search restores the old
            // position and onDeleted without notifying, though any pending edit has already been
            // dropped.
            s.moved(rs);
            return true;
        }
    }
    s.pos = oldPos;
    s.onDeleted = oldDeleted;
    s.noMatch = true;
    return false;
}

bool Recordset::findFirst(const Predicate& p)
{
    State& s = st(m);
    return findFrom(*this, s, p, 0, 1);
}

bool Recordset::findLast(const Predicate& p)
{
    State& s = st(m);
    return findFrom(*this, s, p, int(s.keys.size()) - 1, -1);
}

bool Recordset::findNext(const Predicate& p)
{
    State& s = st(m);
    // From BOF the search starts at the first record; after a delete, pos already names the
    // following record, so that record is searched first.
    const int start = s.bof() ? 0 : s.onDeleted ? s.pos : s.pos + 1;
    return findFrom(*this, s, p, start, 1);
}

bool Recordset::findPrevious(const Predicate& p)
{
    State& s = st(m);
    // From EOF the search starts at the last record; pos - 1 also covers a deleted current record,
    // where it is the record before the deleted one.
    const int start = s.eof() ? int(s.keys.size()) - 1 : s.pos - 1;
    return findFrom(*this, s, p, start, -1);
}

bool Recordset::noMatch() const { return st(m).noMatch; }

void Recordset::setMoveObserver(MoveObserver* observer)
{
    // The observer is not owned and must stay alive while the set can move; requery keeps it, and
    // clone does not copy it.
    st(m).observer = observer;
}

} // namespace mx
