// Schema changes through SQL keep the type checks, and the connection's cached statements
// follow the schema and never hold the database.
#include "platform/db_fixture.h"

#include <optional>
#include <sqlite3.h>

using namespace mx;
using namespace mx::test;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs sql and gives the kind of its DbError, or nothing when it succeeded.
std::optional<DbErrorKind> outcome(Database& db, const QString& sql, const QList<Value>& params = {})
{
    try {
        db.execute(sql, params);
    } catch (const DbError& e) {
        return e.kind();
    }
    return std::nullopt;
}

// A statement that changes the schema, then a write that the type checks must refuse (with
// the kind given) or accept.
struct SchemaCase {
    const char* ddl;
    std::optional<DbErrorKind> ddlFails;
    const char* write;
    QList<Value> params;
    std::optional<DbErrorKind> writeFails; // nothing: the write must be accepted
};

} // namespace

TEST(DbSchemaChanges, DdlThroughExecuteKeepsTheTypeChecks)
{
    const auto mismatch = std::optional<DbErrorKind>(DbErrorKind::TypeMismatch);
    const auto ok = std::optional<DbErrorKind>();
    const SchemaCase cases[] = {
        {"ALTER TABLE t DROP COLUMN x", ok, "INSERT INTO t (n, s) VALUES (?, ?)", {Value(s("abc")), Value(s("a"))}, mismatch},
        {"ALTER TABLE t DROP COLUMN x", ok, "INSERT INTO t (n, s) VALUES (?, ?)", {Value(1), Value(s("abcdef"))}, mismatch},
        {"ALTER TABLE t DROP COLUMN x", ok, "UPDATE t SET n = ?", {Value(1.5)}, mismatch},
        {"ALTER TABLE t DROP COLUMN x", ok, "INSERT INTO t (n, s) VALUES (?, ?)", {Value(7), Value(s("abcde"))}, ok},
        {"ALTER TABLE t DROP COLUMN x", ok, "INSERT INTO t (x) VALUES (1)", {}, DbErrorKind::NoSuchField},
        {"ALTER TABLE t DROP COLUMN n", ok, "UPDATE t SET x = ?", {Value(s("abc"))}, mismatch},
        {"ALTER TABLE t RENAME COLUMN n TO m", ok, "INSERT INTO t (m) VALUES (?)", {Value(s("abc"))}, mismatch},
        {"ALTER TABLE t RENAME COLUMN n TO m", ok, "UPDATE t SET m = ?", {Value(70000)}, ok},
        {"ALTER TABLE t RENAME COLUMN s TO s2", ok, "UPDATE t SET s2 = ?", {Value(s("abcdef"))}, mismatch},
        {"ALTER TABLE t RENAME TO u", ok, "INSERT INTO u (n) VALUES (?)", {Value(s("abc"))}, mismatch},
        {"ALTER TABLE t RENAME TO u", ok, "INSERT INTO u (n, s) VALUES (?, ?)", {Value(2), Value(s("ok"))}, ok},
        {"DROP TABLE t", ok, "INSERT INTO v (b) VALUES (?)", {Value(256)}, mismatch},
        {"DROP TABLE t", ok, "INSERT INTO t (n) VALUES (1)", {}, DbErrorKind::NoSuchTable},
        {"ALTER TABLE t ADD COLUMN y BYTE", ok, "INSERT INTO t (y) VALUES (?)", {Value(300)}, mismatch},
        {"ALTER TABLE t ADD COLUMN y BYTE", ok, "INSERT INTO t (n, y) VALUES (?, ?)", {Value(s("abc")), Value(3)}, mismatch},
        {"ALTER TABLE t ADD COLUMN y BYTE", ok, "INSERT INTO t (n, y) VALUES (?, ?)", {Value(4), Value(255)}, ok},
        // A DDL statement that fails leaves the checks as they were.
        {"ALTER TABLE t DROP COLUMN nessuna", DbErrorKind::NoSuchField, "UPDATE t SET x = ?", {Value(s("abc"))}, mismatch},
        {"ALTER TABLE nessuna RENAME TO w", DbErrorKind::NoSuchTable, "INSERT INTO t (s) VALUES (?)", {Value(s("abcdef"))}, mismatch},
    };
    for (const bool cachedFirst : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.ddl) + " / " + c.write + (cachedFirst ? " (cached)" : ""));
            TempDir dir;
            Database db = Database::create(dir.file(QStringLiteral("a.mdb")));
            db.setSynchronous(false);
            db.execute(s("CREATE TABLE t (n LONG, s TEXT(5), x LONG)"));
            db.execute(s("CREATE TABLE v (b BYTE)"));
            db.execute(s("INSERT INTO t (n, s, x) VALUES (1, 'a', 2)"));
            if (cachedFirst) {
                // The same write before the change, so that its statement sits in the cache.
                (void)outcome(db, s(c.write), c.params);
                db.execute(s("DELETE FROM t WHERE rowid > 1"));
            }
            EXPECT_EQ(outcome(db, s(c.ddl)), c.ddlFails);
            EXPECT_EQ(outcome(db, s(c.write), c.params), c.writeFails);
            // A refused write changed nothing.
            if (c.writeFails && db.hasTable(s("t"))) {
                EXPECT_EQ(db.scalar(s("SELECT count(*) FROM t")).toInt(), 1);
            }
        }
    }
}

TEST(DbSchemaChanges, DdlInsideScriptsAndTransactionsAndOnAttachedFiles)
{
    TempDir dir;
    {
        Database other = Database::create(dir.file(QStringLiteral("b.mdb")));
        other.execute(s("CREATE TABLE e (n LONG, x LONG)"));
    }
    Database db = Database::create(dir.file(QStringLiteral("a.mdb")));
    db.execute(s("CREATE TABLE t (n LONG, s TEXT(5), x LONG)"));

    // A script that drops a column and writes after it: the write is still checked.
    EXPECT_EQ(errorKind([&] {
                  db.executeScript(s("ALTER TABLE t DROP COLUMN x; INSERT INTO t (n) VALUES ('abc');"));
              }),
              DbErrorKind::TypeMismatch);
    EXPECT_EQ(db.tableDef(s("t")).fields.size(), 2);
    EXPECT_EQ(db.scalar(s("SELECT count(*) FROM t")).toInt(), 0);

    // Rolled back with its transaction: the old names come back, are checked again, read back
    // in the definition and record sets, and later changes still renew the checks.
    db.beginTrans();
    db.execute(s("ALTER TABLE t RENAME COLUMN n TO m"));
    EXPECT_EQ(outcome(db, s("INSERT INTO t (m) VALUES ('abc')")), DbErrorKind::TypeMismatch);
    db.rollback();
    EXPECT_EQ(outcome(db, s("INSERT INTO t (n) VALUES ('abc')")), DbErrorKind::TypeMismatch);
    EXPECT_EQ(outcome(db, s("INSERT INTO t (n) VALUES (5)")), std::nullopt);
    EXPECT_NE(db.tableDef(s("t")).field(s("n")), nullptr);
    EXPECT_EQ(db.openRecordset(s("t"), RecordsetType::Dynaset).value(s("n")), Value(5));
    db.beginTrans();
    db.execute(s("ALTER TABLE t RENAME TO u"));
    EXPECT_EQ(outcome(db, s("INSERT INTO u (s) VALUES ('abcdef')")), DbErrorKind::TypeMismatch);
    db.rollback();
    EXPECT_EQ(outcome(db, s("ALTER TABLE t ADD COLUMN y BYTE")), std::nullopt);
    EXPECT_EQ(outcome(db, s("INSERT INTO t (y) VALUES (300)")), DbErrorKind::TypeMismatch);

    ScopedAttach ext(db, dir.file(QStringLiteral("b.mdb")), s("ext"));
    EXPECT_EQ(outcome(db, s("ALTER TABLE ext.e DROP COLUMN x")), std::nullopt);
    EXPECT_EQ(outcome(db, s("INSERT INTO ext.e (n) VALUES ('abc')")), DbErrorKind::TypeMismatch);
    EXPECT_EQ(outcome(db, s("ALTER TABLE ext.e RENAME COLUMN n TO m")), std::nullopt);
    EXPECT_EQ(outcome(db, s("INSERT INTO ext.e (m) VALUES (?)"), {Value(1.25)}), DbErrorKind::TypeMismatch);
    EXPECT_EQ(outcome(db, s("INSERT INTO ext.e (m) VALUES (?)"), {Value(3)}), std::nullopt);
    // The main table kept its checks through the changes of the attached one.
    EXPECT_EQ(outcome(db, s("INSERT INTO t (s) VALUES ('abcdef')")), DbErrorKind::TypeMismatch);
}

TEST_F(SampleDbTest, CachedStatementsStayUsableAndHoldNoLock)
{
    const QString insert = s("INSERT INTO prodotti (codice, scorta) VALUES (?, ?)");
    // A refused run, a wrong parameter count, then good runs of the very same statement.
    EXPECT_EQ(outcome(m_db, insert, {Value(s("a")), Value(300)}), DbErrorKind::TypeMismatch);
    EXPECT_EQ(outcome(m_db, insert, {Value(s("a"))}), DbErrorKind::Other);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_db.execute(insert, {Value(QString::number(i)), Value(i)}), 1);
    EXPECT_EQ(m_db.query(s("SELECT codice, scorta FROM prodotti WHERE codice IN ('0', '1', '2') ORDER BY codice")),
              (QList<QList<Value>>{{Value(s("0")), Value(0)}, {Value(s("1")), Value(1)}, {Value(s("2")), Value(2)}}));

    // A query left after its first row and a record set's row fetch leave no read lock behind:
    // another connection can still write the file.
    EXPECT_EQ(m_db.scalar(s("SELECT ID FROM reparti ORDER BY ID")), Value(s("cat001")));
    Recordset rs = m_db.openRecordset(s("reparti"), RecordsetType::Dynaset);
    EXPECT_EQ(rs.value(s("ID")), Value(s("cat001")));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_dir.file(QStringLiteral("a.mdb")).toUtf8().constData(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE reparti SET note = 'x'; COMMIT;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    // Record sets of one table share the fetch and write statements and see each other's
    // writes; a column added meanwhile shows in record sets opened after it.
    Recordset a = m_db.openRecordset(s("reparti"), RecordsetType::Dynaset);
    Recordset b = m_db.openRecordset(s("reparti"), RecordsetType::Dynaset);
    a.edit();
    a.setValue(s("titolo"), Value(s("Vino")));
    a.update();
    EXPECT_EQ(b.value(s("titolo")), Value(s("Vino")));
    EXPECT_EQ(b.value(s("note")), Value(s("x")));
    m_db.execute(s("ALTER TABLE reparti ADD COLUMN extra LONG"));
    Recordset c = m_db.openRecordset(s("reparti"), RecordsetType::Dynaset);
    c.edit();
    EXPECT_EQ(errorKind([&] { c.setValue(s("extra"), Value(s("abc"))); }), DbErrorKind::TypeMismatch);
    c.setValue(s("extra"), Value(9));
    c.update();
    EXPECT_EQ(m_db.scalar(s("SELECT extra FROM reparti WHERE ID = 'cat001'")), Value(9));
    EXPECT_EQ(b.value(s("titolo")), Value(s("Vino")));

    // The columns of a query follow the schema changes made through the connection as well.
    const QString all = s("SELECT * FROM reparti WHERE ID = 'cat001'");
    const auto columnsOf = [&] { return Recordset::open(m_db, all, RecordsetType::Snapshot).fieldNames(); };
    const QStringList before = columnsOf();
    ASSERT_EQ(before.last(), s("extra"));
    m_db.execute(s("ALTER TABLE reparti DROP COLUMN extra"));
    EXPECT_EQ(columnsOf(), QStringList(before.mid(0, before.size() - 1)));
    m_db.execute(s("ALTER TABLE reparti ADD COLUMN altro TEXT(5)"));
    EXPECT_EQ(columnsOf(), QStringList(before.mid(0, before.size() - 1)) << s("altro"));
    EXPECT_EQ(Recordset::open(m_db, all, RecordsetType::Snapshot).value(s("altro")), Value());
}
