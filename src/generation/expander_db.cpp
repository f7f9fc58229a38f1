#include "generation/expander_db.h"

#include "platform/db/recordset.h"

namespace mx {

namespace {

TagRecord currentRecord(const Recordset& rs)
{
    const QStringList names = rs.fieldNames();
    if (rs.eof())
        return TagRecord::noCurrentRecord(names);
    TagRecord r;
    for (int i = 0; i < names.size(); ++i)
        r.add(names[i], rs.value(i));
    return r;
}

} // namespace

TagDatabaseSource::TagDatabaseSource(Database db) : m_db(std::move(db)) {}

TagRecord TagDatabaseSource::pageRecord()
{
    Recordset rs = Recordset::open(m_db, QStringLiteral("SELECT * FROM categoria"), RecordsetType::Snapshot);
    return currentRecord(rs);
}

QList<TagRecord> TagDatabaseSource::itemRecords()
{
    Recordset rs = Recordset::open(m_db, QStringLiteral("SELECT * FROM articoli ORDER BY contatore + 0"),
                                   RecordsetType::Snapshot);
    QList<TagRecord> items;
    items.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext())
        items.append(currentRecord(rs));
    return items;
}

StagingDatabase::StagingDatabase(Database db) : m_db(std::move(db)) {}

StagingDatabase::~StagingDatabase()
{
    if (m_ownTransaction && m_db.isOpen())
        m_db.rollback();
}

void StagingDatabase::checkTables(const QString& suffix)
{
    for (const QString& t : {QStringLiteral("articoli") + suffix, QStringLiteral("dettaglio"),
                             QStringLiteral("ordinamento")})
        if (!m_db.hasTable(t))
            throw DbError(DbErrorKind::NoSuchTable,
                          QStringLiteral("Tabella '%1' non trovata nel database %2").arg(t, m_db.path()));
}

Recordset& StagingDatabase::table(const QString& name)
{
    auto& rs = m_tables[name.toLower()];
    if (!rs)
        rs = std::make_unique<Recordset>(Recordset::open(m_db, name, RecordsetType::Table));
    return *rs;
}

void StagingDatabase::addRow(const QString& tableName, const TagRecord& row)
{
    Recordset& rs = table(tableName);
    rs.addNew();
    try {
        for (const auto& f : row.fields()) {
            const int i = rs.fieldIndex(f.name);
            if (i < 0)
                continue;
            try {
                rs.setValue(i, f.value);
            } catch (const DbError& e) {
                if (e.kind() != DbErrorKind::TypeMismatch && e.kind() != DbErrorKind::Required &&
                    e.kind() != DbErrorKind::ReadOnly)
                    throw;
            }
        }
        rs.update();
    } catch (...) {
        rs.cancelUpdate();
        throw;
    }
}

void StagingDatabase::begin()
{
    if (!m_db.inTransaction()) {
        m_db.beginTrans();
        m_ownTransaction = true;
    }
}

void StagingDatabase::commit()
{
    if (m_ownTransaction) {
        m_ownTransaction = false;
        m_db.commitTrans();
    }
}

void StagingDatabase::rollback()
{
    if (m_ownTransaction) {
        m_ownTransaction = false;
        m_db.rollback();
    }
}

QString stagingDatabasePath(const QString& shopFolder)
{
    return shopFolder + QStringLiteral("/db/sql.mdb");
}

ExpanderDatabases::ExpanderDatabases() = default;

ExpanderDatabases::~ExpanderDatabases()
{
    close();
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
        m_staging.reset();
        m_stagingDb = Database::open(path, OpenMode::Shared);
        m_stagingPath = path;
        m_staging = std::make_unique<StagingDatabase>(m_stagingDb);
    }
    return *m_staging;
}

void ExpanderDatabases::close()
{
    m_tag.reset();
    m_staging.reset();
    m_tagDb = Database();
    m_stagingDb = Database();
    m_tagPath.clear();
    m_stagingPath.clear();
}

} // namespace mx
