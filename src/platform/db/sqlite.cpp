// Small helpers over the SQLite C API shared by the database layer.
#include "platform/db/sqlite_p.h"

namespace mx::dbi {

void fail(DbErrorKind kind, const QString& message)
{
    throw DbError(kind, message);
}

void throwSqlite(sqlite3* db, int rc, const QString& context, bool compiling)
{
    // Without a connection handle only the primary code in rc is available, so the extended code
    // falls back to rc and the message comes from sqlite3_errstr instead of the connection's last
    // error.
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const QString text = context.isEmpty() ? msg : msg + QStringLiteral(" [") + context + QLatin1Char(']');
    DbErrorKind kind = DbErrorKind::Other;
    // Masking with 0xff reduces an extended code to its primary code, so SQLITE_CONSTRAINT_UNIQUE
    // (2067) lands in the SQLITE_CONSTRAINT case (19); the extended code is still in ext for
    // telling constraints apart.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: kind = DbErrorKind::InUse; break;
    case SQLITE_READONLY: kind = DbErrorKind::ReadOnly; break;
    case SQLITE_NOTADB: kind = DbErrorKind::NotADatabase; break;
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG: kind = DbErrorKind::TypeMismatch; break;
    case SQLITE_CONSTRAINT:
        if (ext == SQLITE_CONSTRAINT_NOTNULL)
            kind = DbErrorKind::Required;
        else if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            kind = DbErrorKind::Duplicate;
        else if (msg.startsWith(QLatin1String("mx-type:")) || ext == SQLITE_CONSTRAINT_CHECK
                 || ext == SQLITE_CONSTRAINT_TRIGGER) // a trigger's refusal: a validation rule
            kind = DbErrorKind::TypeMismatch;
        break;
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1String("no such table")))
            kind = DbErrorKind::NoSuchTable;
        else if (msg.startsWith(QLatin1String("no such column")) || msg.contains(QLatin1String("has no column named")))
            kind = DbErrorKind::NoSuchField;
        else if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input"))
                 || msg.contains(QLatin1String("unrecognized token")))
            kind = DbErrorKind::Syntax;
        else if (compiling && !msg.contains(QLatin1String("already exists")))
            kind = DbErrorKind::Syntax;
        break;
    default: break;
    }
    // Trigger messages are rewritten without the context: "mx-type:orders.qty" becomes "value does
    // not fit field orders.qty", because mid(8) drops the eight-character prefix.
    if (kind == DbErrorKind::TypeMismatch && msg.startsWith(QLatin1String("mx-type:")))
        throw DbError(kind, QStringLiteral("value does not fit field ") + msg.mid(8));
    throw DbError(kind, text);
}

QString quoteIdent(const QString& name)
{
    QString s = name;
    // Doubling inner quotes keeps the name one identifier: a"b becomes "a""b".
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString quoteLiteral(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QByteArray utf8(const QString& s)
{
    return s.toUtf8();
}

QString bareName(const QString& name)
{
    const QString t = name.trimmed();
    // Only a matching pair is stripped, and only after trimming: " [Orders] " gives Orders, while
    // "[" or "[x" come back as they are.
    if (t.size() >= 2 && ((t.front() == QLatin1Char('[') && t.back() == QLatin1Char(']'))
                          || (t.front() == QLatin1Char('"') && t.back() == QLatin1Char('"'))))
        return t.mid(1, t.size() - 2);
    return t;
}

void bindValue(sqlite3_stmt* st, int index, const Value& v, std::vector<QByteArray>& bytes)
{
    int rc = SQLITE_OK;
    switch (v.type()) {
    case Value::Type::Null: rc = sqlite3_bind_null(st, index); break;
    case Value::Type::Bool: rc = sqlite3_bind_int(st, index, v.toBool() ? 1 : 0); break;
    case Value::Type::Int: rc = sqlite3_bind_int64(st, index, v.toInt()); break;
    case Value::Type::Double: rc = sqlite3_bind_double(st, index, v.toDouble()); break;
    // Currency is stored as its raw integer, not as a double, so the triggers can demand an
    // integer column value.
    case Value::Type::Currency: rc = sqlite3_bind_int64(st, index, v.toCurrency().raw()); break;
    case Value::Type::Text:
    case Value::Type::Date: {
        // The bytes are pushed first and bound from the vector's own element, so the pointer
        // handed to SQLite refers to storage that lives as long as the vector.
        bytes.push_back(v.type() == Value::Type::Text ? v.toString().toUtf8() : isoDateText(v.toDateTime()).toUtf8());
        const QByteArray& b = bytes.back(); // (its heap bytes stay where they are when the vector grows)
        // SQLITE_STATIC makes SQLite use the pointer without copying, which is why the caller must
        // keep bytes until the bindings are cleared or the statement finalized.
        rc = sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_STATIC);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throwSqlite(sqlite3_db_handle(st), rc, QStringLiteral("bind %1").arg(index));
}

void bindAll(sqlite3_stmt* st, const QList<Value>& params, std::vector<QByteArray>& bytes)
{
    const int wanted = sqlite3_bind_parameter_count(st);
    // A count mismatch fails before anything is bound, so the statement is left without bindings.
    if (params.size() != wanted)
        fail(DbErrorKind::Other, QStringLiteral("%1 parameters given, %2 expected").arg(params.size()).arg(wanted));
    // The reserve appends room for one text per parameter to what the vector already holds; it is
    // an upper bound, since only Text and Date values add entries.
    bytes.reserve(bytes.size() + size_t(params.size()));
    for (int i = 0; i < params.size(); ++i)
        bindValue(st, i + 1, params[i], bytes);
}

Value columnValue(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return Value(qint64(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, col));
    case SQLITE_TEXT:
        return Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                       sqlite3_column_bytes(st, col)));
    // Blob bytes map one to one onto Latin-1 characters, so no byte is lost or rejected as invalid
    // UTF-8.
    case SQLITE_BLOB:
        return Value(QString::fromLatin1(static_cast<const char*>(sqlite3_column_blob(st, col)),
                                         sqlite3_column_bytes(st, col)));
    // SQLITE_NULL gives the default Value.
    default: return Value();
    }
}

// --- Statement cache ----------------------------------------------------------------------------

sqlite3_stmt* StatementCache::take(const QString& sql)
{
    // Taking removes the entry, so a statement is never handed to two users at once; a second Stmt
    // with the same text finds nothing and prepares its own.
    auto it = m_entries.find(sql);
    if (it == m_entries.end())
        return nullptr;
    sqlite3_stmt* st = it->st;
    m_entries.erase(it);
    return st;
}

void StatementCache::give(const QString& sql, sqlite3_stmt* st, quint64 generation)
{
    // Reset and clear come first even for a statement about to be finalized, so no statement kept
    // here points into a Stmt's bound bytes after they are freed.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // A generation that no longer matches means clear() ran while the statement was out, so it may
    // be compiled against an old schema; a second copy of text already kept is surplus.
    if (generation != m_generation || m_entries.contains(sql)) {
        sqlite3_finalize(st);
        return;
    }
    // Eviction happens at capacity before inserting, so at most 64 statements are kept; the least
    // recent is found by a linear scan of lastUse.
    if (m_entries.size() >= capacity) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        sqlite3_finalize(oldest->st);
        m_entries.erase(oldest);
    }
    // lastUse is stamped when a statement is given back, so a statement taken out long ago but
    // returned just now counts as recent.
    m_entries.insert(sql, Entry{st, ++m_clock});
}

void StatementCache::clear()
{
    for (const Entry& e : std::as_const(m_entries))
        sqlite3_finalize(e.st);
    m_entries.clear();
    // Raising the generation makes every statement still taken out be finalized when it comes
    // back.
    ++m_generation;
}

// --- Stmt ----------------------------------------------------------------------------------------

void Stmt::prepare(unsigned flags)
{
    const QByteArray text = m_sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), flags, &m_st, &tail);
    if (rc != SQLITE_OK)
        throwSqlite(m_db, rc, m_sql, true);
    // A text of only blanks or comments compiles with SQLITE_OK and a null statement, which is
    // reported as a syntax error.
    if (!m_st)
        fail(DbErrorKind::Syntax, QStringLiteral("empty statement"));
    // Text after the first statement is allowed only if it is blank or a lone ";"; "SELECT 1;
    // SELECT 2" is refused, and the statement is finalized first, since no destructor will run for
    // it.
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        fail(DbErrorKind::Syntax, QStringLiteral("one statement expected: ") + m_sql);
    }
}

Stmt::Stmt(sqlite3* db, const QString& sql, const QList<Value>& params) : m_db(db), m_sql(sql)
{
    prepare(0);
    // A throwing constructor skips the destructor, so the compiled statement must be finalized
    // here before rethrowing.
    try {
        bindAll(m_st, params, m_bound);
    } catch (...) {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        throw;
    }
}

Stmt::Stmt(Database::Connection& conn, const QString& sql, const QList<Value>& params)
    : m_db(conn.db), m_sql(sql), m_cache(&conn.statements), m_generation(conn.statements.generation())
{
    m_st = m_cache->take(sql);
    if (!m_st)
        prepare(SQLITE_PREPARE_PERSISTENT);
    try {
        bindAll(m_st, params, m_bound);
    } catch (...) {
        // On a bind failure the statement still goes back to the cache; give() clears its bindings
        // while m_bound is still alive.
        m_cache->give(m_sql, m_st, m_generation);
        m_st = nullptr;
        throw;
    }
}

Stmt::~Stmt()
{
    if (!m_st)
        return;
    // The destructor body runs before m_bound is destroyed, so give() clears the bindings before
    // the bytes they point to are released.
    if (m_cache)
        m_cache->give(m_sql, m_st, m_generation);
    else
        sqlite3_finalize(m_st);
}

void Stmt::rebind(const QList<Value>& params)
{
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st); // before the bytes the old values point to go
    m_bound.clear();
    // bindAll checks the parameter count again, so rebind with the wrong number of values throws
    // and leaves the statement without bindings.
    bindAll(m_st, params, m_bound);
}

bool Stmt::step()
{
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // throwSqlite is [[noreturn]], so nothing follows; errors raised while stepping are not
    // compile errors, so compiling stays false.
    throwSqlite(m_db, rc, m_sql);
}

} // namespace mx::dbi
