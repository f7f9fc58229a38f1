// Table definitions: reading a table's declaration back, and creating, extending, copying and
// dropping tables.
#include "platform/db/tabledef.h"

#include "platform/db/database.h"
#include "platform/db/defaultvalue.h"
#include "platform/db/sqlite_p.h"

#include <algorithm>

namespace mx {

using dbi::fail;
using dbi::quoteIdent;
using dbi::Stmt;

const FieldDef* TableDef::field(const QString& n) const
{
    // The first field whose name matches without regard to case is returned, as a pointer into
    // fields that stays valid only while the list is unchanged.
    for (const auto& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& n) const
{
    for (const auto& i : indexes)
        if (i.name.compare(n, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

QString columnSql(const FieldDef& f)
{
    QString s = quoteIdent(f.name) + QLatin1Char(' ') + declaredTypeName(f.type, f.size);
    if (f.required)
        s += QStringLiteral(" NOT NULL");
    if (!f.defaultText.isEmpty()) {
        // A default that is not a plain literal is never put into SQL text.
        if (!isDeclarableDefault(f.defaultText))
            dbi::fail(DbErrorKind::Syntax, QStringLiteral("valore predefinito non ammesso per il campo %1: %2")
                                               .arg(f.name, f.defaultText));
        // The default is appended verbatim, so "'###'" keeps its quotes and "-1" stays a number in
        // the SQL.
        s += QStringLiteral(" DEFAULT ") + f.defaultText;
    }
    if (f.noCase)
        s += QStringLiteral(" COLLATE NOCASE");
    return s;
}

static QString fieldList(const QStringList& fields)
{
    QStringList q;
    for (const auto& f : fields)
        q.append(quoteIdent(f));
    return q.join(QStringLiteral(", "));
}

QString createTableSql(const TableDef& def)
{
    QStringList parts;
    for (const auto& f : def.fields)
        parts.append(columnSql(f));
    // Only primary indexes become table constraints here; every other index needs its own
    // createIndexSql statement after the table exists.
    for (const auto& i : def.indexes)
        if (i.primary)
            parts.append(QStringLiteral("PRIMARY KEY (%1)").arg(fieldList(i.fields)));
    // Each column or constraint goes on its own line: a table t with key a gives CREATE TABLE "t"
    // (, then "a" ..., then PRIMARY KEY ("a"), then ).
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(quoteIdent(def.name), parts.join(QStringLiteral(",\n  ")));
}

QString createIndexSql(const QString& table, const IndexDef& index)
{
    // The table name and the index name are quoted together as one identifier: index ID of
    // categorie gives CREATE UNIQUE INDEX "categorie.ID" ON "categorie" ("ID").
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
             quoteIdent(table + QLatin1Char('.') + index.name), quoteIdent(table), fieldList(index.fields));
}

// --- Database members ----------------------------------------------------------------------------

QStringList Database::tableNames() const
{
    QStringList names;
    // The ESCAPE clause makes the underscore literal, so only names starting with "sqlite_" are
    // left out rather than any name starting with "sqlite" and one more character.
    Stmt st(conn(), QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (st.step())
        names.append(st.value(0).toString());
    return names;
}

// The stored spelling of a table's name, found without regard to case; "" when there is none.
static QString storedTableName(Database::Connection& c, const QString& table)
{
    // Brackets or quotes around the given name are stripped and case is ignored, so "[ORDERS]"
    // finds a table stored as Orders and returns that spelling.
    Stmt st(c, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
            {Value(dbi::bareName(table))});
    return st.step() ? st.value(0).toString() : QString();
}

bool Database::hasTable(const QString& table) const
{
    return !storedTableName(conn(), table).isEmpty();
}

TableDef Database::tableDef(const QString& tableName) const
{
    Connection& c = conn();
    TableDef def;
    def.name = storedTableName(c, tableName);
    if (def.name.isEmpty())
        fail(DbErrorKind::NoSuchTable, QStringLiteral("no such table: ") + tableName);
    const QByteArray table = def.name.toUtf8();
    QStringList pk;
    QList<int> pkOrder;
    int ordinal = 0;
    for (const auto& col : c.columns(QStringLiteral("main"), def.name)) {
        FieldDef f;
        f.name = col.name;
        f.type = col.type.type;
        f.size = col.type.size;
        f.required = col.required;
        f.defaultText = col.defaultText;
        f.ordinal = ordinal++;
        const char* collation = nullptr;
        // When the metadata call fails or reports no collation, noCase stays false.
        if (sqlite3_table_column_metadata(c.db, "main", table.constData(), col.name.toUtf8().constData(), nullptr,
                                          &collation, nullptr, nullptr, nullptr) == SQLITE_OK && collation)
            f.noCase = qstricmp(collation, "NOCASE") == 0;
        def.fields.append(f);
        // Key columns are collected in table order together with their key positions and reordered
        // below.
        if (col.pk > 0) {
            pk.append(col.name);
            pkOrder.append(col.pk);
        }
    }
    if (!pk.isEmpty()) {
        QList<int> order(pk.size());
        for (int i = 0; i < pk.size(); ++i)
            order[i] = i;
        // Sorting positions by key order puts the primary key fields in declared key order:
        // columns a (pk 2) and b (pk 1) give PrimaryKey (b, a).
        std::sort(order.begin(), order.end(), [&](int a, int b) { return pkOrder[a] < pkOrder[b]; });
        IndexDef primary{QStringLiteral("PrimaryKey"), {}, true, true};
        for (int i : order)
            primary.fields.append(pk[i]);
        def.indexes.append(primary);
    }
    QList<IndexDef> others;
    Stmt list(c.db, QStringLiteral("PRAGMA main.index_list(%1)").arg(quoteIdent(def.name)));
    while (list.step()) {
        const QString name = list.value(1).toString();
        const QString origin = list.value(3).toString();
        // The index of a PRIMARY KEY (origin "pk") is skipped, since the key was already read from
        // the columns.
        if (origin == QLatin1String("pk"))
            continue;
        IndexDef idx;
        idx.unique = list.value(2).toInt() != 0;
        Stmt info(c.db, QStringLiteral("PRAGMA main.index_info(%1)").arg(quoteIdent(name)));
        while (info.step())
            idx.fields.append(info.value(2).toString());
        const QString prefix = def.name + QLatin1Char('.');
        // A UNIQUE constraint's automatic index has an internal name, so it is named after its
        // first field; value(0) gives an empty name when the index has no fields.
        if (origin == QLatin1String("u"))
            idx.name = idx.fields.value(0);
        else if (name.startsWith(prefix, Qt::CaseInsensitive))
            idx.name = name.mid(prefix.size());
        else
            idx.name = name;
        others.append(idx);
    }
    // Only the secondary indexes are sorted, after the primary key was appended, which keeps
    // PrimaryKey first.
    std::sort(others.begin(), others.end(), [](const IndexDef& a, const IndexDef& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    def.indexes.append(others);
    return def;
}

// Creates a table with its indexes and runs fill (may be empty), all in one transaction
// unless one is open already.
static void writeTable(Database& db, Database::Connection& c, const TableDef& def, const QString& fill)
{
    if (db.hasTable(def.name))
        fail(DbErrorKind::Other, QStringLiteral("table already exists: ") + def.name);
    // A transaction already open is left to its owner: it is neither committed nor rolled back
    // here.
    const bool own = !db.inTransaction();
    if (own)
        db.beginTrans();
    try {
        // Each Stmt is a temporary: it compiles, runs one step and is finalized at the end of the
        // statement.
        Stmt(c.db, createTableSql(def)).step();
        for (const auto& i : def.indexes)
            if (!i.primary)
                Stmt(c.db, createIndexSql(def.name, i)).step();
        if (!fill.isEmpty())
            Stmt(c.db, fill).step();
        if (own)
            db.commitTrans();
    } catch (...) {
        // Inside a caller's transaction nothing is rolled back here; the error reaches the caller,
        // who decides.
        if (own)
            db.rollback();
        // Caches and type-check triggers are renewed on failure too, since part of the schema may
        // have been written before the error.
        c.schemaChanged();
        throw;
    }
    c.schemaChanged();
}

void Database::createTable(const TableDef& def)
{
    writeTable(*this, conn(), def, QString());
}

bool Database::addField(const QString& table, const FieldDef& field)
{
    Connection& c = conn();
    const TableDef def = tableDef(table);
    // An existing field of that name, in any case, is not an error: the call returns false and
    // changes nothing.
    if (def.field(field.name))
        return false;
    // SQLite cannot add a NOT NULL column without a default, since existing rows would need a
    // value; the check gives a Required error instead.
    if (field.required && field.defaultText.isEmpty())
        fail(DbErrorKind::Required, QStringLiteral("a required field needs a default: ") + field.name);
    Stmt(c.db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdent(def.name), columnSql(field))).step();
    c.schemaChanged();
    return true;
}

void Database::createIndex(const QString& table, const IndexDef& index)
{
    Connection& c = conn();
    const TableDef def = tableDef(table);
    // A primary key can only be declared in CREATE TABLE, so it cannot be added afterwards.
    if (index.primary)
        fail(DbErrorKind::Other, QStringLiteral("the primary key is declared with the table: ") + def.name);
    // The name is compared with the names read back, so an index "ID" clashes with a stored
    // "categorie.ID".
    if (def.index(index.name))
        fail(DbErrorKind::Other, QStringLiteral("index already exists: ") + index.name);
    Stmt(c.db, createIndexSql(def.name, index)).step();
}

void Database::dropIndex(const QString& table, const QString& index)
{
    Connection& c = conn();
    const TableDef def = tableDef(table);
    // The prefixed name is tried before the bare one, matching how tableDef reads names back: for
    // index ID of categorie, "categorie.ID" first, then "ID".
    for (const QString& name : {def.name + QLatin1Char('.') + index, index}) {
        const Value found = scalar(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'index' "
                                                 "AND name = ? COLLATE NOCASE AND tbl_name = ? COLLATE NOCASE"),
                                   {Value(name), Value(def.name)});
        if (!found.isNull()) {
            // The stored spelling found by the query is what gets dropped, so the case of the
            // requested name does not matter.
            Stmt(c.db, QStringLiteral("DROP INDEX main.") + quoteIdent(found.toString())).step();
            return;
        }
    }
    fail(DbErrorKind::Other, QStringLiteral("no such index: ") + index);
}

void Database::dropTable(const QString& table)
{
    Connection& c = conn();
    // tableDef is called first to fail with NoSuchTable for a missing table and to get its exact
    // stored name.
    const TableDef def = tableDef(table);
    Stmt(c.db, QStringLiteral("DROP TABLE main.") + quoteIdent(def.name)).step();
    c.schemaChanged();
}

void Database::copyTable(const QString& from, const QString& to)
{
    Connection& c = conn();
    TableDef def = tableDef(from);
    const QString source = def.name;
    // The copy keeps all fields and indexes of the source; createIndexSql prefixes index names
    // with the new table name, so they do not clash with the source's indexes.
    def.name = dbi::bareName(to);
    QStringList names;
    for (const auto& f : def.fields)
        names.append(f.name);
    // The same quoted column list is used on both sides of INSERT ... SELECT, so each value goes
    // to the column of the same name, and ORDER BY rowid copies rows in source row order.
    writeTable(*this, c, def,
               QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM main.%3 ORDER BY rowid")
                   .arg(quoteIdent(def.name), fieldList(names), quoteIdent(source)));
}

} // namespace mx
