#include "generation/expander_db.h"

#include "generation/expander.h"
#include "platform/db/jettype.h"
#include "platform/db/recordset.h"
#include "platform/files.h"
#include "platform/textfile.h"

#include <QFile>

#include <algorithm>

namespace mx {

namespace {

// The fields of a record set, named as in it and in lower case, taken once for all its records.
struct Layout {
    explicit Layout(const Recordset& rs) : names(rs.fieldNames())
    {
        for (const QString& n : names)
            keys << n.toLower();
    }
    QStringList names, keys;
};

TagRecord currentRecord(const Recordset& rs, const Layout& layout)
{
    if (rs.eof())
        return TagRecord::noCurrentRecord(layout.names);
    TagRecord r;
    for (int i = 0; i < layout.names.size(); ++i)
        r.add({layout.names[i], rs.value(i), layout.keys[i]});
    return r;
}

} // namespace

TagDatabaseSource::TagDatabaseSource(Database db) : m_db(std::move(db)) {}

TagRecord TagDatabaseSource::pageRecord()
{
    Recordset rs = Recordset::open(m_db, QStringLiteral("SELECT * FROM categoria"), RecordsetType::Snapshot);
    return currentRecord(rs, Layout(rs));
}

QList<TagRecord> TagDatabaseSource::itemRecords()
{
    Recordset rs = Recordset::open(m_db, QStringLiteral("SELECT * FROM articoli ORDER BY contatore + 0"),
                                   RecordsetType::Snapshot);
    const Layout layout(rs);
    QList<TagRecord> items;
    items.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext())
        items.append(currentRecord(rs, layout));
    return items;
}

struct StagingDatabase::Table {
    QString name;
    QList<FieldDef> fields;
    QHash<QString, int> index; // lower-case field name -> position
    // The column of each field of the last row layout seen (-1: no such column). The rows of a
    // build share their layout (the item records' field names), so it is worked out once.
    QStringList layout;
    QList<int> columnOf;

    template <typename KeyAt>
    const QList<int>& mapping(qsizetype n, KeyAt keyAt)
    {
        bool same = n == layout.size();
        for (qsizetype i = 0; same && i < n; ++i) {
            const QString& key = keyAt(i);
            same = key.constData() == layout[i].constData() || key == layout[i];
        }
        if (!same) {
            layout.clear();
            columnOf.clear();
            for (qsizetype i = 0; i < n; ++i) {
                layout << keyAt(i);
                columnOf << index.value(keyAt(i), -1);
            }
        }
        return columnOf;
    }
};

StagingDatabase::StagingDatabase(Database db, bool background)
    : m_db(std::move(db)), m_writer(background ? std::make_unique<SerialWorker>() : nullptr)
{
}

StagingDatabase::~StagingDatabase()
{
    m_writer.reset(); // its running work ends first; what was not written yet is dropped
    // A destructor must not throw: a rollback that fails leaves the journal to undo the rows
    // when the file is next opened.
    try {
        if (m_ownTransaction && m_db.isOpen())
            m_db.rollback();
    } catch (...) {
    }
}

void StagingDatabase::onWriter(std::function<void()> work)
{
    if (!m_writer) {
        work();
        return;
    }
    m_writer->rethrow(); // an earlier commit's error comes out at the first chance
    m_writer->post(std::move(work));
}

void StagingDatabase::drainWriter()
{
    if (m_writer)
        m_writer->drain();
}

void StagingDatabase::checkTables(const QString& suffix)
{
    if (m_writer)
        m_writer->rethrow();
    for (const QString& t : {QStringLiteral("articoli") + suffix, QStringLiteral("dettaglio"),
                             QStringLiteral("ordinamento")}) {
        if (m_checkedTables.contains(t)) // a table found stays there for the build
            continue;
        drainWriter(); // the database is the writer's while it works
        if (!m_db.hasTable(t))
            throw DbError(DbErrorKind::NoSuchTable,
                          QStringLiteral("Tabella '%1' non trovata nel database %2").arg(t, m_db.path()));
        m_checkedTables.insert(t);
    }
}

StagingDatabase::Table& StagingDatabase::table(const QString& name)
{
    auto& t = m_tables[name.toLower()];
    if (!t) {
        drainWriter(); // the database is the writer's while it works
        const TableDef def = m_db.tableDef(name);
        t = std::make_unique<Table>();
        t->name = def.name;
        t->fields = def.fields;
        for (int i = 0; i < def.fields.size(); ++i)
            t->index.insert(def.fields[i].name.toLower(), i);
    }
    return *t;
}

void StagingDatabase::addRow(const QString& tableName, const TagRecord& row)
{
    const auto& fields = row.fields();
    addFields(tableName, fields.size(), [&](qsizetype k) -> const QString& { return fields[k].key; },
              [&](qsizetype k) -> const Value& { return fields[k].value; });
}

void StagingDatabase::addRowAfter(const QString& tableName, const QList<TagRecord::Field>& leading,
                                  const TagRecord& rest)
{
    const auto& fields = rest.fields();
    const qsizetype n = leading.size();
    auto at = [&](qsizetype k) -> const TagRecord::Field& { return k < n ? leading[k] : fields[k - n]; };
    addFields(tableName, n + fields.size(), [&](qsizetype k) -> const QString& { return at(k).key; },
              [&](qsizetype k) -> const Value& { return at(k).value; });
}

template <typename KeyAt, typename ValueAt>
void StagingDatabase::addFields(const QString& tableName, qsizetype n, KeyAt keyAt, ValueAt valueAt)
{
    // The rows of a sub-page go to a few tables, one after the other: the last one found is
    // asked first.
    if (!m_lastTable || tableName != m_lastTableName) {
        m_lastTable = &table(tableName);
        m_lastTableName = tableName;
    }
    Table& t = *m_lastTable;
    const qsizetype width = t.fields.size();
    std::vector<Value> values(static_cast<size_t>(width));
    std::vector<char> set(static_cast<size_t>(width), 0);
    const QList<int>& columnOf = t.mapping(n, keyAt);
    qsizetype count = 0;
    for (qsizetype k = 0; k < columnOf.size(); ++k) {
        const int i = columnOf[k];
        if (i < 0)
            continue;
        const FieldDef& field = t.fields[i];
        try {
            values[size_t(i)] = toStorage(valueAt(k), ColumnType{field.type, field.size}, field.name);
            count += !set[size_t(i)];
            set[size_t(i)] = 1;
        } catch (const DbError& e) {
            if (e.kind() != DbErrorKind::TypeMismatch)
                throw;
        }
    }
    Row r;
    r.columns.reserve(count);
    r.values.reserve(count);
    for (int i = 0; i < width; ++i)
        if (set[size_t(i)]) {
            r.columns.append(i);
            r.values.append(std::move(values[size_t(i)]));
        }
    m_pending.emplace_back(&t, std::move(r));
    if (!m_batch)
        flush();
}

// Writes the pending rows table by table (each table's rows keep their order): rows of one
// table with the same columns that follow each other share one INSERT statement.
void StagingDatabase::flush()
{
    auto pending = std::move(m_pending);
    m_pending.clear();
    onWriter([this, rows = std::move(pending)]() mutable { writeRows(std::move(rows)); });
}

void StagingDatabase::writeRows(std::vector<std::pair<Table*, Row>> pending)
{
    std::vector<const Table*> order;
    for (const auto& p : pending)
        if (std::find(order.begin(), order.end(), p.first) == order.end())
            order.push_back(p.first);
    auto rank = [&order](const Table* t) { return std::find(order.begin(), order.end(), t); };
    std::stable_sort(pending.begin(), pending.end(),
                     [&rank](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    // The rows of one table with the same fields go through one statement, bound anew for each
    // row: with the type-check triggers on the tables, that is cheaper than one statement of
    // many rows.
    std::vector<const QList<Value>*> rows;
    for (size_t i = 0; i < pending.size();) {
        const Table* t = pending[i].first;
        const QList<int>& cols = pending[i].second.columns;
        size_t j = i;
        rows.clear();
        while (j < pending.size() && pending[j].first == t && pending[j].second.columns == cols)
            rows.push_back(&pending[j++].second.values);
        if (cols.isEmpty()) {
            for (size_t k = i; k < j; ++k)
                m_db.execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlIdentifier(t->name)));
        } else {
            // addRow converted every value for its column.
            m_db.executeConvertedRows(insertStatement(*t, cols), rows);
        }
        i = j;
    }
}

const QString& StagingDatabase::insertStatement(const Table& t, const QList<int>& cols)
{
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

void StagingDatabase::begin()
{
    m_batch = true;
    m_pending.clear();
}

void StagingDatabase::beginOwnTransaction()
{
    if (!m_db.inTransaction()) {
        m_db.beginTrans();
        m_ownTransaction = true;
    }
}

// The sub-page's rows go in all or none: a savepoint undoes the statements of a flush that fails
// half-way, while the rows of earlier sub-pages stay in the language's transaction.
void StagingDatabase::commit()
{
    m_batch = false;
    if (m_pending.empty())
        return;
    auto rows = std::move(m_pending);
    m_pending.clear();
    onWriter([this, rows = std::move(rows)]() mutable {
        beginOwnTransaction(); // the language's one transaction, begun by its first rows
        const QString savepoint = QStringLiteral("mx_subpage");
        m_db.execute(QStringLiteral("SAVEPOINT ") + savepoint);
        try {
            writeRows(std::move(rows));
        } catch (...) {
            try {
                m_db.execute(QStringLiteral("ROLLBACK TO ") + savepoint);
                m_db.execute(QStringLiteral("RELEASE ") + savepoint);
            } catch (const DbError&) {
                // the flush's own error is the one to report
            }
            throw;
        }
        m_db.execute(QStringLiteral("RELEASE ") + savepoint);
    });
}

void StagingDatabase::rollback()
{
    // Nothing of the sub-page was written yet: its rows are still pending.
    m_batch = false;
    m_pending.clear();
}

void StagingDatabase::commitAll()
{
    if (m_batch)
        commit();
    drainWriter();
    if (m_ownTransaction) {
        m_ownTransaction = false;
        m_db.commitTrans();
    }
}

QString stagingDatabasePath(const QString& shopFolder)
{
    return shopFolder + QStringLiteral("/db/sql.mdb");
}

ExpanderDatabases::ExpanderDatabases(bool backgroundStaging) : m_backgroundStaging(backgroundStaging) {}

struct ExpanderDatabases::CachedTemplate {
    FileStamp file;
    bool phpPage = false;
    bool php41Vars = false;
    PreparedTemplate tpl;
};

ExpanderDatabases::~ExpanderDatabases()
{
    release();
}

const PreparedTemplate* ExpanderDatabases::preparedTemplate(const PageOptions& o)
{
    const std::optional<FileStamp> now = fileStamp(o.templatePath);
    if (!now) {
        m_templates.erase(o.templatePath);
        return nullptr;
    }
    auto& entry = m_templates[o.templatePath];
    if (entry && entry->file == *now && entry->phpPage == o.phpPage && entry->php41Vars == o.php41Vars)
        return &entry->tpl;
    const std::optional<QString> text = readTextFile(o.templatePath);
    if (!text) {
        m_templates.erase(o.templatePath);
        return nullptr;
    }
    entry = std::make_unique<CachedTemplate>();
    entry->file = *now;
    entry->phpPage = o.phpPage;
    entry->php41Vars = o.php41Vars;
    entry->tpl = PreparedTemplate{*text, prepareTemplate(*text, o)};
    return &entry->tpl;
}

bool ExpanderDatabases::php41Vars()
{
    if (!m_php41Vars)
        m_php41Vars = readPhp41Vars();
    return *m_php41Vars;
}

void ExpanderDatabases::commit()
{
    if (m_staging)
        m_staging->commitAll();
}

TagSource& ExpanderDatabases::tagSource(const QString& path)
{
    if (!m_tag || path != m_tagPath || !m_tagDb.isOpen()) {
        m_tag.reset();
        m_tagDb = Database::open(path, OpenMode::Shared);
        m_tagPath = path;
        m_tag = std::make_unique<TagDatabaseSource>(m_tagDb);
    }
    return *m_tag;
}

StagingTarget& ExpanderDatabases::staging(const QString& path)
{
    if (!m_staging || path != m_stagingPath || !m_stagingDb.isOpen()) {
        if (m_staging)
            m_staging->commitAll(); // the rows merged into the previous file are kept
        m_staging.reset();
        m_stagingDb = Database::open(path, OpenMode::Shared);
        m_stagingDb.setSynchronous(false); // a disposable database, remade by every build
        m_stagingPath = path;
        m_staging = std::make_unique<StagingDatabase>(m_stagingDb, m_backgroundStaging);
    }
    return *m_staging;
}

void ExpanderDatabases::close()
{
    try {
        commit();
    } catch (...) {
        release();
        throw;
    }
    release();
}

void ExpanderDatabases::release() noexcept
{
    m_templates.clear();
    m_php41Vars.reset();
    m_tag.reset();
    m_staging.reset();
    m_tagDb = Database();
    m_stagingDb = Database();
    m_tagPath.clear();
    m_stagingPath.clear();
}

} // namespace mx
