#include "platform/db/database.h"

#include "platform/db/recordset.h"
#include "platform/db/sqlite_p.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mx {

QString sqlIdentifier(const QString& name)
{
    return dbi::quoteIdent(name);
}

using dbi::fail;
using dbi::quoteIdent;
using dbi::Stmt;
using dbi::throwSqlite;

namespace {

// Open connections of this process by canonical file path: a second open of the same file
// shares the connection (SQLite's own locks would otherwise keep the program out of its own
// exclusive database).
QHash<QString, std::weak_ptr<Database::Connection>>& registry()
{
    static QHash<QString, std::weak_ptr<Database::Connection>> r;
    return r;
}

// Held around every use of the registry: threads open and close connections of their own.
std::recursive_mutex& registryLock()
{
    static std::recursive_mutex m;
    return m;
}

bool looksLikeSqlite(const QString& path, qint64 size)
{
    if (size < 100)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return true; // let SQLite report why it cannot read it
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// A file that cannot be written: no write permission, or its read-only mark (no write bit),
// or a folder in which no journal can be made.
bool cannotWrite(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0)
        return false;
    if (::access(p.constData(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(dir.constData(), W_OK) != 0;
}

// What a statement does to the schema. ALTER and DROP run without the type-check triggers:
// SQLite checks every trigger of a table against its new shape, and a trigger that names a
// dropped column makes the ALTER fail.
enum class SchemaEffect { None, Create, AlterOrDrop };

SchemaEffect schemaEffect(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^(?:\\s+|--[^\\n]*(?:\\n|$)|/\\*.*?\\*/)*(CREATE|ALTER|DROP)\\b"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return SchemaEffect::None;
    return m.capturedView(1).compare(QLatin1String("CREATE"), Qt::CaseInsensitive) == 0 ? SchemaEffect::Create
                                                                                           : SchemaEffect::AlterOrDrop;
}

} // namespace

// --- Connection --------------------------------------------------------------------------------

Database::Connection::~Connection()
{
    close();
}

void Database::Connection::close()
{
    if (db) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        statements.clear();
        sqlite3_close_v2(db);
        db = nullptr;
    }
    // The lock is released only after SQLite let go of the file (closing a descriptor of the
    // file would drop the process's POSIX locks on it).
    if (lockFd >= 0) {
        ::flock(lockFd, LOCK_UN);
        ::close(lockFd);
        lockFd = -1;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(registryLock());
        auto& r = registry();
        auto it = r.find(canonical);
        if (it != r.end() && (it->expired() || it->lock().get() == this))
            r.erase(it);
    }
    dropCaches();
    schemaChangedInTransaction = false;
    attached.clear();
}

const QList<dbi::ColumnInfo>& Database::Connection::columns(const QString& schema, const QString& table)
{
    const QString key = (schema + QLatin1Char('\t') + table).toLower();
    auto it = columnCache.find(key);
    if (it != columnCache.end())
        return *it;
    QList<dbi::ColumnInfo> cols;
    Stmt st(db, QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteIdent(schema), quoteIdent(table)));
    while (st.step()) {
        dbi::ColumnInfo c;
        c.name = st.value(1).toString();
        c.type = parseDeclaredType(st.value(2).toString());
        c.required = st.value(3).toInt() != 0;
        c.defaultText = st.value(4).toString();
        c.pk = int(st.value(5).toInt());
        cols.append(c);
    }
    return *columnCache.insert(key, cols);
}

void Database::Connection::dropCaches()
{
    columnCache.clear();
    statements.clear();
    recordsetShapes.clear();
}

void Database::Connection::schemaChanged()
{
    dropCaches();
    if (db && !sqlite3_get_autocommit(db))
        schemaChangedInTransaction = true;
    installChecks(QStringLiteral("main"));
    for (auto it = attached.cbegin(); it != attached.cend(); ++it)
        installChecks(it.key());
}

// --- Database ----------------------------------------------------------------------------------

Database::Database() = default;
Database::~Database() = default;
Database::Database(const Database&) = default;
Database& Database::operator=(const Database&) = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::Database(std::shared_ptr<Connection> conn) : m_conn(std::move(conn)) {}

Database::Connection& Database::conn() const
{
    if (!m_conn || !m_conn->db)
        fail(DbErrorKind::Other, QStringLiteral("the database is not open"));
    return *m_conn;
}

namespace {

// Opens a connection of its own to an existing database file (checked by the caller); with
// lockMode (LOCK_SH or LOCK_EX) it takes that advisory lock first, without waiting.
// privateUse: the connection is one thread's at a time (no locking inside SQLite). A read-only
// connection gets no type-check triggers: it cannot write.
std::shared_ptr<Database::Connection> openConnection(const QString& path, const QString& canonical, int lockMode,
                                                     bool exclusive, bool readOnly, bool privateUse = false)
{
    auto c = std::make_shared<Database::Connection>();
    c->path = path;
    c->canonical = canonical;
    c->exclusive = exclusive;
    c->readOnly = readOnly;
    if (lockMode != 0) {
        c->lockFd = ::open(QFile::encodeName(canonical).constData(), O_RDONLY | O_CLOEXEC);
        if (c->lockFd < 0)
            fail(DbErrorKind::Other, QStringLiteral("cannot open: ") + path);
        if (::flock(c->lockFd, lockMode | LOCK_NB) != 0) {
            ::close(c->lockFd);
            c->lockFd = -1;
            fail(DbErrorKind::InUse, QStringLiteral("database in use: ") + path);
        }
    }

    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI
                      | (privateUse ? SQLITE_OPEN_NOMUTEX : 0);
    int rc = sqlite3_open_v2(QFile::encodeName(canonical).constData(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = c->db ? QString::fromUtf8(sqlite3_errmsg(c->db)) : QString();
        c->close();
        fail(DbErrorKind::Other, QStringLiteral("cannot open %1: %2").arg(path, msg));
    }
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, 2000);
    try {
        c->registerCheckSwitch();
        // Reading the schema proves that the file is a database.
        Stmt(c->db, QStringLiteral("SELECT count(*) FROM sqlite_master")).step();
        if (!readOnly) {
            Stmt jm(c->db, QStringLiteral("PRAGMA journal_mode=DELETE"));
            jm.step();
        }
        // A page cache that holds a shop's catalogue whole (SQLite's default is 2 MB): the
        // build reads every product several times. The pages are taken only as they are read.
        // A private connection is one of a build's threads: a language reads its products a
        // run of departments at a time, the staging writer appends; each of them holding the
        // whole file besides the others would multiply the build's memory.
        Stmt(c->db, privateUse ? QStringLiteral("PRAGMA cache_size=-8192") : QStringLiteral("PRAGMA cache_size=-32768"))
            .step();
        c->installChecks(QStringLiteral("main"));
    } catch (...) {
        c->close();
        throw;
    }
    return c;
}

} // namespace

Database Database::open(const QString& path, OpenMode mode, bool readOnly)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        fail(DbErrorKind::NotFound, QStringLiteral("database not found: ") + path);
    if (!fi.isFile())
        fail(DbErrorKind::NotADatabase, QStringLiteral("not a database file: ") + path);
    const QString canonical = fi.canonicalFilePath();
    const bool exclusive = mode == OpenMode::Exclusive;

    std::lock_guard<std::recursive_mutex> guard(registryLock());
    if (auto existing = registry().value(canonical).lock(); existing && existing->db) {
        if (exclusive && !existing->exclusive) {
            if (::flock(existing->lockFd, LOCK_EX | LOCK_NB) != 0) {
                ::flock(existing->lockFd, LOCK_SH | LOCK_NB);
                fail(DbErrorKind::InUse, QStringLiteral("database in use: ") + path);
            }
            existing->exclusive = true;
        }
        if (!readOnly && existing->readOnly)
            fail(DbErrorKind::ReadOnly, QStringLiteral("database open read-only: ") + path);
        return Database(existing);
    }

    if (!looksLikeSqlite(path, fi.size()))
        fail(DbErrorKind::NotADatabase, QStringLiteral("not a database: ") + path);
    if (!readOnly && cannotWrite(path))
        fail(DbErrorKind::ReadOnly, QStringLiteral("database file is read-only: ") + path);

    auto c = openConnection(path, canonical, exclusive ? LOCK_EX : LOCK_SH, exclusive, readOnly);
    registry().insert(canonical, c);
    return Database(c);
}

bool Database::isOpenHere(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return false;
    std::lock_guard<std::recursive_mutex> guard(registryLock());
    const auto existing = registry().value(fi.canonicalFilePath()).lock();
    return existing && existing->db;
}

Database Database::openPrivate(const QString& path, bool readOnly)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        fail(DbErrorKind::NotFound, QStringLiteral("database not found: ") + path);
    if (!fi.isFile() || !looksLikeSqlite(path, fi.size()))
        fail(DbErrorKind::NotADatabase, QStringLiteral("not a database: ") + path);
    if (!readOnly && cannotWrite(path))
        fail(DbErrorKind::ReadOnly, QStringLiteral("database file is read-only: ") + path);
    return Database(openConnection(path, fi.canonicalFilePath(), 0, false, readOnly, true));
}

Database Database::create(const QString& path, OpenMode mode)
{
    const QFileInfo fi(path);
    if (fi.exists() || fi.isSymLink())
        fail(DbErrorKind::Other, QStringLiteral("database already exists: ") + path);
    if (!fi.absoluteDir().exists())
        fail(DbErrorKind::NotFound, QStringLiteral("folder not found: ") + fi.absolutePath());
    // The file is made new here, never through a link; SQLite writes its header into it.
    if (!fs::createNew(fi.absoluteFilePath()))
        fail(fs::lastErrorCode() == EEXIST ? DbErrorKind::Other : DbErrorKind::ReadOnly,
             QStringLiteral("cannot create %1: %2").arg(path, fs::lastError()));
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(fi.absoluteFilePath()).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // Write the header now: an empty file would not read as a database.
        rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; CREATE TABLE mx_new(x); DROP TABLE mx_new;",
                          nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close_v2(db);
        QFile::remove(path);
        fail(rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN ? DbErrorKind::ReadOnly : DbErrorKind::Other,
             QStringLiteral("cannot create %1: %2").arg(path, msg));
    }
    sqlite3_close_v2(db);
    return open(path, mode);
}

void Database::compact(const QString& from, const QString& to)
{
    Database db = open(from, OpenMode::Shared, true);
    db.compactTo(to);
}

bool Database::isOpen() const { return m_conn && m_conn->db; }
QString Database::path() const { return isOpen() ? m_conn->path : QString(); }
bool Database::isExclusive() const { return isOpen() && m_conn->exclusive; }
bool Database::isReadOnly() const { return isOpen() && m_conn->readOnly; }

void Database::close()
{
    if (m_conn)
        m_conn->close();
}

void Database::setSynchronous(bool on)
{
    // SQLite refuses the change inside a transaction; the connection is then shared with the
    // code that began it, which opened the file and set the mode already.
    if (inTransaction())
        return;
    execute(on ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("PRAGMA synchronous=OFF"));
    // A disposable database keeps its rollback journal in memory: a transaction still rolls back,
    // but no journal file is made, synced and deleted for every commit.
    execute(on ? QStringLiteral("PRAGMA journal_mode=DELETE") : QStringLiteral("PRAGMA journal_mode=MEMORY"));
    execute(on ? QStringLiteral("PRAGMA locking_mode=NORMAL") : QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
}

sqlite3* Database::handle() const
{
    return conn().db;
}

// --- SQL -----------------------------------------------------------------------------------------

qint64 Database::executeConverted(const QString& sql, const QList<Value>& params)
{
    ConvertedWrites converted(conn());
    return execute(sql, params);
}

qint64 Database::executeConvertedRows(const QString& sql, const std::vector<const QList<Value>*>& rows)
{
    Connection& c = conn();
    ConvertedWrites converted(c);
    qint64 changed = 0;
    if (schemaEffect(sql) != SchemaEffect::None) {
        for (const QList<Value>* row : rows)
            changed += execute(sql, *row);
        return changed;
    }
    if (rows.empty())
        return 0;
    Stmt st(c, sql, *rows.front());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            st.rebind(*rows[i]);
        while (st.step()) {
        }
        changed += sqlite3_changes64(c.db);
    }
    return changed;
}

qint64 Database::execute(const QString& sql, const QList<Value>& params)
{
    Connection& c = conn();
    const SchemaEffect effect = schemaEffect(sql);
    if (effect == SchemaEffect::None) {
        qint64 changed = 0;
        {
            Stmt st(c, sql, params);
            while (st.step()) {
            }
            changed = sqlite3_stmt_readonly(st.get()) ? 0 : sqlite3_changes64(c.db);
        }
        // A transaction that changed the schema ended: a rollback brought the old schema (and
        // the old temporary triggers, which fit it) back, so what was read of it is stale.
        if (c.schemaChangedInTransaction && sqlite3_get_autocommit(c.db)) {
            c.schemaChangedInTransaction = false;
            c.dropCaches();
        }
        return changed;
    }
    if (effect == SchemaEffect::AlterOrDrop)
        c.dropAllChecks();
    try {
        Stmt st(c.db, sql, params);
        while (st.step()) {
        }
    } catch (...) {
        if (effect == SchemaEffect::AlterOrDrop)
            c.schemaChanged();
        throw;
    }
    c.schemaChanged();
    return 0;
}

// Runs the statements one at a time, so that ALTER and DROP get the same care as through
// execute() and the writes after them are checked against the new shape.
void Database::executeScript(const QString& sql)
{
    Connection& c = conn();
    const QByteArray text = sql.toUtf8();
    const char* next = text.constData();
    const char* const end = next + text.size();
    bool checksOff = false;
    try {
        while (next < end) {
            sqlite3_stmt* raw = nullptr;
            const char* tail = nullptr;
            const int rc = sqlite3_prepare_v2(c.db, next, int(end - next), &raw, &tail);
            if (rc != SQLITE_OK)
                throwSqlite(c.db, rc, QString(), false);
            std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
            const QString one = QString::fromUtf8(next, int(tail - next));
            next = tail;
            if (!st)
                continue; // blanks or comments only
            const SchemaEffect effect = schemaEffect(one);
            if (effect == SchemaEffect::AlterOrDrop && !checksOff) {
                c.dropAllChecks();
                checksOff = true;
            } else if (effect == SchemaEffect::None && checksOff) {
                c.schemaChanged();
                checksOff = false;
            }
            int step;
            while ((step = sqlite3_step(st.get())) == SQLITE_ROW) {
            }
            if (step != SQLITE_DONE)
                throwSqlite(c.db, step, QString(), false);
        }
    } catch (...) {
        c.schemaChanged();
        throw;
    }
    c.schemaChanged();
}

Value Database::scalar(const QString& sql, const QList<Value>& params)
{
    Stmt st(conn(), sql, params);
    return st.step() ? st.value(0) : Value();
}

QList<QList<Value>> Database::query(const QString& sql, const QList<Value>& params)
{
    Stmt st(conn(), sql, params);
    const int n = st.columnCount();
    QList<ColumnType> types;
    for (int i = 0; i < n; ++i)
        types.append(parseDeclaredType(QString::fromUtf8(sqlite3_column_decltype(st.get(), i))));
    QList<QList<Value>> rows;
    while (st.step()) {
        QList<Value> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(fromStorage(st.value(i), types[i]));
        rows.append(row);
    }
    return rows;
}

QStringList Database::forEachStoredRow(const QString& sql, const QList<Value>& params,
                                       const std::function<void(const QList<StoredColumn>&)>& row) const
{
    Stmt st(conn(), sql, params);
    const int n = st.columnCount();
    QStringList declared;
    for (int i = 0; i < n; ++i)
        declared << QString::fromUtf8(sqlite3_column_decltype(st.get(), i));
    QList<StoredColumn> columns(n);
    std::vector<std::array<char, 8>> numbers(static_cast<size_t>(n)); // each column's number bytes
    while (st.step()) {
        for (int i = 0; i < n; ++i) {
            StoredColumn& c = columns[i];
            c.storage = sqlite3_column_type(st.get(), i);
            switch (c.storage) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: {
                // The 8 bytes of the value as stored (an integer's, or a real's).
                char* number = numbers[size_t(i)].data();
                if (c.storage == SQLITE_INTEGER) {
                    const sqlite3_int64 v = sqlite3_column_int64(st.get(), i);
                    std::memcpy(number, &v, 8);
                } else {
                    const double v = sqlite3_column_double(st.get(), i);
                    std::memcpy(number, &v, 8);
                }
                c.bytes = QByteArrayView(number, 8);
                break;
            }
            case SQLITE_TEXT:
                c.bytes = QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i)),
                                         sqlite3_column_bytes(st.get(), i));
                break;
            case SQLITE_BLOB:
                c.bytes = QByteArrayView(static_cast<const char*>(sqlite3_column_blob(st.get(), i)),
                                         sqlite3_column_bytes(st.get(), i));
                break;
            default:
                c.bytes = QByteArrayView();
            }
        }
        row(columns);
    }
    return declared;
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(conn().db);
}

// --- Cross-database ------------------------------------------------------------------------------

void Database::attach(const QString& path, const QString& alias)
{
    Connection& c = conn();
    const QFileInfo fi(path);
    if (!fi.isFile())
        fail(DbErrorKind::NotFound, QStringLiteral("database not found: ") + path);
    if (!looksLikeSqlite(path, fi.size()))
        fail(DbErrorKind::NotADatabase, QStringLiteral("not a database: ") + path);
    // Respect another process's exclusive open (unless the file is open in this process: then
    // closing a descriptor of it would drop SQLite's locks).
    const QString canonical = fi.canonicalFilePath();
    std::unique_lock<std::recursive_mutex> guard(registryLock());
    const bool openHere = bool(registry().value(canonical).lock());
    guard.unlock();
    if (!openHere) {
        const int fd = ::open(QFile::encodeName(canonical).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
            ::close(fd);
            if (busy)
                fail(DbErrorKind::InUse, QStringLiteral("database in use: ") + path);
        }
    }
    // A URI without mode=rwc so that nothing is ever created.
    QString uri = QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(fi.absoluteFilePath(), "/"));
    uri += c.readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw");
    Stmt st(c.db, QStringLiteral("ATTACH DATABASE ? AS ") + quoteIdent(alias), {Value(uri)});
    st.step();
    c.attached.insert(alias.toLower(), fi.absoluteFilePath());
    c.dropCaches();
    c.installChecks(alias.toLower());
}

void Database::detach(const QString& alias)
{
    Connection& c = conn();
    c.dropChecks(alias.toLower());
    c.dropCaches();
    Stmt st(c.db, QStringLiteral("DETACH DATABASE ") + quoteIdent(alias));
    st.step();
    c.attached.remove(alias.toLower());
}

// --- Transactions --------------------------------------------------------------------------------

void Database::beginTrans()
{
    execute(QStringLiteral("BEGIN"));
}

void Database::commitTrans()
{
    execute(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction() const
{
    return sqlite3_get_autocommit(conn().db) == 0;
}

void Database::compactTo(const QString& path)
{
    Connection& c = conn();
    // The copy's file is made new here (SQLite fills an empty file), never through a link.
    const QString target = QFileInfo(path).absoluteFilePath();
    if (!fs::createNew(target))
        fail(DbErrorKind::Other, QStringLiteral("cannot create the copy %1: %2").arg(path, fs::lastError()));
    try {
        Stmt st(c.db, QStringLiteral("VACUUM INTO ?"), {Value(target)});
        st.step();
    } catch (...) {
        (void)fs::remove(target);
        throw;
    }
}

Recordset Database::openRecordset(const QString& source, RecordsetType type, const QList<Value>& params) const
{
    return Recordset::open(*this, source, type, params);
}

// --- Guards ------------------------------------------------------------------------------------

Transaction::Transaction(Database& db) : m_db(db)
{
    if (m_db.inTransaction()) {
        m_joined = true;
        return;
    }
    m_db.beginTrans();
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_db.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (m_joined)
        return;
    m_db.commitTrans();
    m_open = false;
}

void Transaction::rollback()
{
    if (m_joined)
        return;
    m_open = false;
    m_db.rollback();
}

ScopedAttach::ScopedAttach(Database& db, const QString& path, const QString& alias) : m_db(db), m_alias(alias)
{
    m_db.attach(path, alias);
}

ScopedAttach::~ScopedAttach()
{
    try {
        m_db.detach(m_alias);
    } catch (...) {
    }
}

} // namespace mx
