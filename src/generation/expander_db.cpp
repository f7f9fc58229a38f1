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

// The fields of a record set, taken once for all its records.
std::shared_ptr<const TagLayout> layoutOf(const Recordset& rs)
{
    return std::make_shared<const TagLayout>(rs.fieldNames());
}

TagRecord currentRecord(const Recordset& rs, const std::shared_ptr<const TagLayout>& layout)
{
    if (rs.eof()) {
        QStringList names;
        for (qsizetype i = 0; i < layout->size(); ++i)
            names << layout->name(i);
        return TagRecord::noCurrentRecord(names);
    }
    QList<Value> values;
    values.reserve(layout->size());
    for (int i = 0; i < layout->size(); ++i)
        values.append(rs.value(i));
    return TagRecord(layout, std::move(values));
}

} // namespace

TagDatabaseSource::TagDatabaseSource(Database db) : m_db(std::move(db)) {}

TagRecord TagDatabaseSource::pageRecord()
{
    Recordset rs = Recordset::open(m_db, QStringLiteral("SELECT * FROM categoria"), RecordsetType::Snapshot);
    return currentRecord(rs, layoutOf(rs));
}

QList<TagRecord> TagDatabaseSource::itemRecords()
{
    Recordset rs = Recordset::open(m_db, QStringLiteral("SELECT * FROM articoli ORDER BY contatore + 0"),
                                   RecordsetType::Snapshot);
    const auto layout = layoutOf(rs);
    QList<TagRecord> items;
    items.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext())
        items.append(currentRecord(rs, layout));
    return items;
}

struct StagingDatabase::Shared {
    Database db;
    std::map<QString, std::unique_ptr<StagingTable>> tables; // by lower-case name
    StagingRowWriter rows;
    bool ownTransaction = false; // read and written by the writer's work

    void beginOwnTransaction()
    {
        if (!db.inTransaction()) {
            db.beginTrans();
            ownTransaction = true;
        }
    }
};

StagingDatabase::StagingDatabase(Database db, bool background)
    : m_shared(std::make_shared<Shared>()), m_writer(background ? std::make_unique<SerialWorker>() : nullptr)
{
    m_shared->db = std::move(db);
}

StagingDatabase::~StagingDatabase()
{
    if (m_writer)
        m_writer->close(); // its running work ends first; what was not written yet is dropped
    // A destructor must not throw: a rollback that fails leaves the journal to undo the rows
    // when the file is next opened.
    try {
        if (m_shared->ownTransaction && m_shared->db.isOpen())
            m_shared->db.rollback();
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
        if (!m_shared->db.hasTable(t))
            throw DbError(DbErrorKind::NoSuchTable,
                          QStringLiteral("Tabella '%1' non trovata nel database %2").arg(t, m_shared->db.path()));
        m_checkedTables.insert(t);
    }
}

const StagingTable& StagingDatabase::table(const QString& name)
{
    auto& t = m_shared->tables[name.toLower()];
    if (!t) {
        drainWriter(); // the database is the writer's while it works
        t = std::make_unique<StagingTable>(StagingTable::of(m_shared->db.tableDef(name)));
    }
    return *t;
}

void StagingDatabase::addRow(const QString& tableName, const TagRecord& row)
{
    addRowAfter(tableName, {}, row);
}

void StagingDatabase::addRowAfter(const QString& tableName, const QList<TagRecord::Field>& leading,
                                  const TagRecord& rest)
{
    // The rows of a sub-page go to a few tables, one after the other: the last one found is
    // asked first.
    if (!m_lastTable || tableName != m_lastTableName) {
        m_lastTable = &table(tableName);
        m_lastTableName = tableName;
    }
    m_pending.push_back(m_maker.row(*m_lastTable, leading, rest));
    if (!m_batch)
        flush();
}

// Writes the pending rows table by table (each table's rows keep their order).
void StagingDatabase::flush()
{
    auto pending = std::move(m_pending);
    m_pending.clear();
    onWriter([s = m_shared, rows = std::move(pending)]() mutable { s->rows.write(s->db, std::move(rows)); });
}

void StagingDatabase::begin()
{
    m_batch = true;
    m_pending.clear();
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
    onWriter([s = m_shared, rows = std::move(rows)]() mutable {
        s->beginOwnTransaction(); // the language's one transaction, begun by its first rows
        inSavepoint(s->db, QStringLiteral("mx_subpage"), [&] { s->rows.write(s->db, std::move(rows)); });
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
    if (m_shared->ownTransaction) {
        m_shared->ownTransaction = false;
        m_shared->db.commitTrans();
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
    std::shared_ptr<const PreparedTemplate> tpl;
};

ExpanderDatabases::~ExpanderDatabases()
{
    release();
}

std::shared_ptr<const PreparedTemplate> ExpanderDatabases::preparedTemplate(const PageOptions& o)
{
    std::lock_guard<std::mutex> guard(m_templatesLock);
    const std::optional<FileStamp> now = fileStamp(o.templatePath);
    if (!now) {
        m_templates.erase(o.templatePath);
        return nullptr;
    }
    auto& entry = m_templates[o.templatePath];
    if (entry && entry->file == *now && entry->phpPage == o.phpPage && entry->php41Vars == o.php41Vars)
        return entry->tpl;
    const std::optional<QString> text = readTextFile(o.templatePath);
    if (!text) {
        m_templates.erase(o.templatePath);
        return nullptr;
    }
    entry = std::make_unique<CachedTemplate>();
    entry->file = *now;
    entry->phpPage = o.phpPage;
    entry->php41Vars = o.php41Vars;
    entry->tpl = std::make_shared<const PreparedTemplate>(PreparedTemplate{*text, prepareTemplate(*text, o)});
    return entry->tpl;
}

bool ExpanderDatabases::php41Vars()
{
    std::lock_guard<std::mutex> guard(m_templatesLock);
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
    {
        std::lock_guard<std::mutex> guard(m_templatesLock);
        m_templates.clear();
        m_php41Vars.reset();
    }
    m_tag.reset();
    m_staging.reset();
    m_tagDb = Database();
    m_stagingDb = Database();
    m_tagPath.clear();
    m_stagingPath.clear();
}

} // namespace mx
