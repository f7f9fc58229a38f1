/*
 * Turns records into typed rows of the staging tables and writes them. StagingSchema reads each
 * table's definition once. A StagingBatch looks tables up in it and uses its StagingRowMaker to
 * convert each record into a StagingRow, gathering rows into groups between begin() and commit().
 * StagingWriter posts groups to a SerialWorker whose jobs share one Connection; the first job
 * opens the database and a transaction, and each group is written under a savepoint by
 * StagingRowWriter. finish() posts the commit and close, then drains the worker.
 */
#include "generation/staging.h"

#include "platform/db/dberror.h"
#include "platform/db/tabledef.h"
#include "platform/serialworker.h"

#include <algorithm>

namespace mx {

// Positions follow def.fields, and index maps each lower-cased field name to its position; when
// two fields differ only in case, the later position overwrites the earlier.
StagingTable StagingTable::of(const TableDef& def)
{
    StagingTable t;
    t.name = def.name;
    t.fields = def.fields;
    for (int i = 0; i < def.fields.size(); ++i)
        t.index.insert(def.fields[i].name.toLower(), i);
    return t;
}

StagingRow StagingRowMaker::row(const StagingTable& t, const QList<TagRecord::Field>& leading, const TagRecord& rest)
{
    const qsizetype n = leading.size();
    const qsizetype count = n + rest.size();
    const auto keyAt = [&](qsizetype k) -> const QString& { return k < n ? leading[k].key : rest.key(k - n); };
    const auto valueAt = [&](qsizetype k) -> const Value& { return k < n ? leading[k].value : rest.value(k - n); };

    // The rows of a build share their field names (the item records' layout): the columns are
    // worked out again only when the names change.
    Mapping& m = m_mappings[&t];
    // The cached mapping is reused only when the key count and every key match. The pointer test
    // settles keys that share data with the cached ones without comparing characters.
    bool same = count == m.layout.size();
    for (qsizetype i = 0; same && i < count; ++i) {
        const QString& key = keyAt(i);
        same = key.constData() == m.layout[i].constData() || key == m.layout[i];
    }
    if (!same) {
        m.layout.clear();
        m.columnOf.clear();
        for (qsizetype i = 0; i < count; ++i) {
            m.layout << keyAt(i);
            m.columnOf << t.index.value(keyAt(i), -1);
        }
    }

    // values and set are indexed by column, so a column reached twice keeps the later value while
    // filled counts it once. Example: columnOf {2, -1, 0, 2} skips the second field, writes column
    // 2 twice, and gives filled = 2 and columns {0, 2}.
    const qsizetype width = t.fields.size();
    std::vector<Value> values(static_cast<size_t>(width));
    std::vector<char> set(static_cast<size_t>(width), 0);
    qsizetype filled = 0;
    for (qsizetype k = 0; k < m.columnOf.size(); ++k) {
        const int i = m.columnOf[k];
        if (i < 0)
            continue;
        const FieldDef& field = t.fields[i];
        try {
            values[size_t(i)] = toStorage(valueAt(k), ColumnType{field.type, field.size}, field.name);
            filled += !set[size_t(i)];
            set[size_t(i)] = 1;
        } catch (const DbError& e) {
            if (e.kind() != DbErrorKind::TypeMismatch)
                throw;
        }
    }
    StagingRow r;
    r.table = &t;
    r.columns.reserve(filled);
    r.values.reserve(filled);
    // Walking the columns in table order makes r.columns ascending, so records that set the same
    // fields in different orders give equal column lists in write().
    for (int i = 0; i < width; ++i)
        if (set[size_t(i)]) {
            r.columns.append(i);
            r.values.append(std::move(values[size_t(i)]));
        }
    return r;
}

void StagingRowWriter::write(Database& db, std::vector<StagingRow> rows)
{
    // order holds each table at its first appearance; the stable sort then groups rows by table
    // while keeping each table's rows in their given order. Example: rows of A, B, A become A, A,
    // B.
    std::vector<const StagingTable*> order;
    for (const StagingRow& r : rows)
        if (std::find(order.begin(), order.end(), r.table) == order.end())
            order.push_back(r.table);
    const auto rank = [&order](const StagingTable* t) { return std::find(order.begin(), order.end(), t); };
    std::stable_sort(rows.begin(), rows.end(),
                     [&rank](const StagingRow& a, const StagingRow& b) { return rank(a.table) < rank(b.table); });
    std::vector<const QList<Value>*> values;
    for (size_t i = 0; i < rows.size();) {
        const StagingTable* t = rows[i].table;
        const QList<int>& cols = rows[i].columns;
        size_t j = i;
        values.clear();
        // A run stops at the first row of another table or another column set, so alternating
        // column sets each start a new run and make insertStatement rebuild its text.
        while (j < rows.size() && rows[j].table == t && rows[j].columns == cols)
            values.push_back(&rows[j++].values);
        // A row that set no column has no column list to name, so each such row is inserted with
        // the table's defaults, one statement per row.
        if (cols.isEmpty()) {
            for (size_t k = i; k < j; ++k)
                db.execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlIdentifier(t->name)));
        } else {
            // The row maker converted every value for its column.
            db.executeConvertedRows(insertStatement(*t, cols), values);
        }
        i = j;
    }
}

const QString& StagingRowWriter::insertStatement(const StagingTable& t, const QList<int>& cols)
{
    // One cached text per table, rebuilt only when the column list differs from the last one; the
    // returned reference points into the cache, so its text changes when a later call for the same
    // table rebuilds it.
    InsertText& text = m_insertTexts[&t];
    if (text.sql.isEmpty() || text.columns != cols) {
        QStringList names;
        for (int c : cols)
            names << sqlIdentifier(t.fields[c].name);
        text.columns = cols;
        text.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(sqlIdentifier(t.name), names.join(QLatin1Char(',')),
                            QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    }
    return text.sql;
}

// The unique_ptr keeps each StagingTable at a fixed address, which the row maker and row writer
// use as map keys. Names differing only in case share a key, and the last one read stays.
StagingSchema::StagingSchema(const Database& db) : m_path(db.path())
{
    for (const QString& name : db.tableNames())
        m_tables[name.toLower()] = std::make_unique<StagingTable>(StagingTable::of(db.tableDef(name)));
}

const StagingTable* StagingSchema::table(const QString& name) const
{
    const auto it = m_tables.find(name.toLower());
    return it == m_tables.end() ? nullptr : it->second.get();
}

// The tables a merge may write, as StagingDatabase::checkTables finds them.
void StagingBatch::checkTables(const QString& suffix)
{
    // Each table is looked up only for its exception: a missing one throws DbError NoSuchTable
    // before any row is made.
    for (const QString& t : {QStringLiteral("articoli") + suffix, QStringLiteral("dettaglio"),
                             QStringLiteral("ordinamento")})
        table(t);
}

const StagingTable& StagingBatch::table(const QString& name) const
{
    if (const StagingTable* t = m_schema.table(name))
        return *t;
    throw DbError(DbErrorKind::NoSuchTable,
                  QStringLiteral("Tabella '%1' non trovata nel database %2").arg(name, m_schema.databasePath()));
}

void StagingBatch::addRow(const QString& t, const TagRecord& row)
{
    addRowAfter(t, {}, row);
}

void StagingBatch::addRowAfter(const QString& t, const QList<TagRecord::Field>& leading, const TagRecord& rest)
{
    // Outside begin() and commit() each row is a group of its own; inside, rows wait in m_open
    // until commit() keeps them or rollback() drops them.
    StagingRow r = m_maker.row(table(t), leading, rest);
    if (m_inGroup) {
        m_open.push_back(std::move(r));
    } else {
        m_groups.emplace_back();
        m_groups.back().push_back(std::move(r));
    }
}

void StagingBatch::begin()
{
    // A begin() while a group is open discards that group's rows.
    m_inGroup = true;
    m_open.clear();
}

void StagingBatch::commit()
{
    m_inGroup = false;
    // An empty group is not kept, so a commit() after no rows adds nothing.
    if (!m_open.empty())
        m_groups.push_back(std::exchange(m_open, {}));
}

void StagingBatch::rollback()
{
    m_inGroup = false;
    m_open.clear();
}

struct StagingWriter::Connection {
    QString path;
    Database db;
    StagingRowWriter rows;
    bool inTransaction = false;

    // Every job calls open(), so the first one, on the worker thread, opens the database and
    // begins the transaction that every later group's savepoint lives inside.
    Database& open()
    {
        if (!db.isOpen()) {
            db = Database::openPrivate(path, false);
            db.setSynchronous(false); // a disposable database, remade by every build
        }
        if (!inTransaction) {
            db.beginTrans();
            inTransaction = true;
        }
        return db;
    }
    ~Connection()
    {
        // A destructor must not throw: a rollback that fails leaves the journal to undo the
        // rows when the file is next opened.
        try {
            if (inTransaction && db.isOpen())
                db.rollback();
            db.close();
        } catch (...) {
        }
    }
};

// How many batches may wait for the writer: a writer slower than the merges holds back the
// threads that hand it rows, rather than the rows of a whole build piling up in memory.
constexpr std::size_t kBatchesWaiting = 8;

// Each posted job holds a copy of m_connection, so the connection lives until the last job ends.
StagingWriter::StagingWriter(const QString& path)
    : m_connection(std::make_shared<Connection>()), m_worker(std::make_unique<SerialWorker>(kBatchesWaiting))
{
    m_connection->path = path;
}

StagingWriter::~StagingWriter()
{
    m_worker->close(); // the jobs hold the connection: it goes with the last of them
}

void StagingWriter::write(std::vector<std::vector<StagingRow>> groups)
{
    // Nothing is posted for an empty hand-over.
    if (groups.empty())
        return;
    // The groups move into the job and are written on the worker thread in posting order; an
    // exception from a group leaves that group's savepoint undone and passes out of the job.
    m_worker->post([c = m_connection, groups = std::move(groups)]() mutable {
        Database& db = c->open();
        for (std::vector<StagingRow>& group : groups) {
            // A group's statements are undone together when one of them fails.
            inSavepoint(db, QStringLiteral("mx_group"), [&] { c->rows.write(db, std::move(group)); });
        }
    });
}

void StagingWriter::run(std::function<void(Database&)> work)
{
    // work runs inside the same transaction as the groups, after every job posted before it.
    m_worker->post([c = m_connection, work = std::move(work)] { work(c->open()); });
}

void StagingWriter::finish()
{
    // The transaction is marked as ended before committing, so the destructor makes no rollback
    // for it; drain() then waits for this job and every earlier one.
    m_worker->post([c = m_connection] {
        Database& db = c->open();
        c->inTransaction = false;
        db.commitTrans();
        db.close();
    });
    m_worker->drain();
}

void inSavepoint(Database& db, const QString& name, const std::function<void()>& write)
{
    // Savepoints nest, so this works inside the writer's transaction or another savepoint.
    // ROLLBACK TO undoes the writes but leaves the savepoint open, hence the RELEASE after it.
    db.execute(QStringLiteral("SAVEPOINT ") + name);
    try {
        write();
    } catch (...) {
        try {
            db.execute(QStringLiteral("ROLLBACK TO ") + name);
            db.execute(QStringLiteral("RELEASE ") + name);
        } catch (const DbError&) {
            // the write's own error is the one to report
        }
        throw;
    }
    // Releasing merges the writes into the enclosing transaction; they are kept only when that
    // commits.
    db.execute(QStringLiteral("RELEASE ") + name);
}

} // namespace mx
