// Opening, locking between processes, SQL, transactions, attached databases and compaction.
#include "platform/db_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

using namespace mx;
using namespace mx::test;

namespace {

// The child side of the process tests: opens MX_DB_CHILD (mode MX_DB_CHILD_MODE), prints
// "MXRESULT " and "OK" or the error kind on a line of its own and, when MX_DB_CHILD_HOLD is
// set, keeps the database open until its standard input ends (the parent closes it).
TEST(DbChildProcess, Open)
{
    // Without MX_DB_CHILD the test skips, so in an ordinary run of the whole suite it does
    // nothing. Only a process started by Child gets past this check.
    const QString path = qEnvironmentVariable("MX_DB_CHILD");
    if (path.isEmpty())
        GTEST_SKIP() << "only run as a child process";
    // Any mode text other than "exclusive" opens the database shared.
    const bool exclusive = qEnvironmentVariable("MX_DB_CHILD_MODE") == QLatin1String("exclusive");
    QString result = QStringLiteral("OK");
    Database db;
    try {
        db = Database::open(path, exclusive ? OpenMode::Exclusive : OpenMode::Shared);
        // Reading a sample table makes the child use the connection it opened. A failure on that
        // first read is then reported as the result too, not only a failure to open.
        db.scalar(QStringLiteral("SELECT count(*) FROM reparti"));
    } catch (const DbError& e) {
        result = DbError::kindName(e.kind());
    }
    // The leading newline starts the marker on a line of its own even when gtest's output has no
    // line end before it. result() searches for "\nMXRESULT " and needs that newline.
    std::printf("\nMXRESULT %s\n", qPrintable(result));
    // Through a pipe, stdout is buffered. Without the flush, a holding child would keep its line
    // until it exits, while it waits for the parent to close its input, and the parent's result()
    // would wait 30 seconds for nothing.
    std::fflush(stdout);
    // The loop ends only at end of input, which comes when the parent calls closeWriteChannel() in
    // release(). The database stays open until then.
    if (qEnvironmentVariableIsSet("MX_DB_CHILD_HOLD"))
        while (std::getchar() != EOF) {
        }
}

// A child process that opens a database; the parent learns its result through the child's
// output and releases it by closing the child's input (no polling, no sleeps).
class Child {
public:
    // Starts this same test program with its filter set to DbChildProcess.Open, so only the child
    // test runs. The child finds its database, mode and hold flag in environment variables that
    // are added to a copy of the system environment.
    Child(const QString& db, const QString& mode, bool hold)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MX_DB_CHILD"), db);
        env.insert(QStringLiteral("MX_DB_CHILD_MODE"), mode);
        if (hold)
            env.insert(QStringLiteral("MX_DB_CHILD_HOLD"), QStringLiteral("1"));
        m_proc.setProcessEnvironment(env);
        // Merging stderr into stdout puts gtest's own messages into m_output, so a child that
        // fails shows them in the "child ended:" text.
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DbChildProcess.Open")});
        EXPECT_TRUE(m_proc.waitForStarted(10000));
    }
    // Releases the child and then waits for it to exit. If it is still running after 30 seconds it
    // is killed, so a stuck child does not outlive the test.
    ~Child()
    {
        release();
        if (!m_proc.waitForFinished(30000))
            m_proc.kill();
    }
    // What the child's open gave ("OK" or an error kind), once it has tried.
    QString result()
    {
        // The marker includes the newline that the child prints before it, so text earlier on the
        // same line is never taken for the result.
        static const QByteArray marker("\nMXRESULT ");
        for (;;) {
            // Example: m_output "[ RUN ]...\nMXRESULT InUse\n" gives at at the "\n" before
            // MXRESULT and end at the next newline. The text between them, "InUse", is returned. A
            // result line that has not arrived in full yet gives end -1 and the loop reads more.
            const qsizetype at = m_output.indexOf(marker);
            const qsizetype end = at < 0 ? -1 : m_output.indexOf('\n', at + marker.size());
            if (end >= 0)
                return QString::fromUtf8(m_output.mid(at + marker.size(), end - at - marker.size()));
            // If no output arrives within 30 seconds, or the process has ended, everything read so
            // far is returned after "child ended: ". The comparison that fails then shows what the
            // child printed.
            if (!m_proc.waitForReadyRead(30000))
                return QStringLiteral("child ended: ") + QString::fromUtf8(m_output);
            m_output += m_proc.readAll();
        }
    }
    void release()
    {
        // Closing the child's input ends its getchar loop. The wait that follows lets the child's
        // connection close before the caller goes on.
        m_proc.closeWriteChannel();
        m_proc.waitForFinished(30000);
    }

private:
    QProcess m_proc;
    QByteArray m_output;
};

QString runChild(const TempDir&, const QString& db, const QString& mode)
{
    // Without hold, the child exits right after it prints its result. The result is read before
    // the destructor waits for that exit.
    Child c(db, mode, false);
    return c.result();
}

} // namespace

TEST(DbOpen, ExclusiveOpenKeepsOtherProcessesOutUntilClosed)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("catalog.mdb"));
    makeSample(path);

    Database db = Database::open(path, OpenMode::Exclusive);
    // While this process holds the database exclusively, children are refused with InUse in either
    // mode.
    EXPECT_EQ(runChild(dir, path, QStringLiteral("shared")), QStringLiteral("InUse"));
    EXPECT_EQ(runChild(dir, path, QStringLiteral("exclusive")), QStringLiteral("InUse"));

    // The program's own second open shares the connection.
    Database again = Database::open(path, OpenMode::Shared);
    // The second open in the same process gives the same connection, so closing db also closes
    // again.
    EXPECT_TRUE(again == db);
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT count(*) FROM reparti")).toInt(), 5);

    db.close();
    EXPECT_FALSE(again.isOpen());
    // Once the database is closed, another process can open it exclusively.
    EXPECT_EQ(runChild(dir, path, QStringLiteral("exclusive")), QStringLiteral("OK"));
}

TEST(DbOpen, SharedOpenElsewhereRefusesExclusiveHere)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("catalog.mdb"));
    makeSample(path);

    Child holder(path, QStringLiteral("shared"), true);
    // ASSERT rather than EXPECT: the checks below mean anything only while the child really holds
    // the database open.
    ASSERT_EQ(holder.result(), QStringLiteral("OK"));
    EXPECT_EQ(errorKind([&] { Database::open(path, OpenMode::Exclusive); }), DbErrorKind::InUse);
    Database shared = Database::open(path, OpenMode::Shared);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM reparti")).toInt(), 5);
    // Upgrading our shared connection is refused as well while the other process holds it.
    EXPECT_EQ(errorKind([&] { Database::open(path, OpenMode::Exclusive); }), DbErrorKind::InUse);
    shared.close();
    // release() waits for the child to exit, so the exclusive open that follows is no longer
    // refused.
    holder.release();
    Database exclusive = Database::open(path, OpenMode::Exclusive);
    EXPECT_TRUE(exclusive.isExclusive());
}

TEST(DbOpen, FailuresHaveTheirKindAndCreateNothing)
{
    TempDir dir;
    const QString missing = dir.file(QStringLiteral("missing.mdb"));
    EXPECT_EQ(errorKind([&] { Database::open(missing); }), DbErrorKind::NotFound);
    EXPECT_FALSE(QFile::exists(missing));
    // Not even a journal or side file is left behind: the folder stays empty.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    const QString text = dir.file(QStringLiteral("text.mdb"));
    // A Jet-like header, NUL included, padded to a hundred bytes.
    QByteArray jet = QByteArrayLiteral("Standard Jet DB") + '\0' + QByteArray(" this is not SQLite at all");
    // The header with its text makes 42 bytes, so 58 dots pad it to 100.
    jet.append(100 - jet.size(), '.');
    writeBytes(text, jet);
    EXPECT_EQ(errorKind([&] { Database::open(text); }), DbErrorKind::NotADatabase);
    const QString empty = dir.file(QStringLiteral("empty.mdb"));
    writeBytes(empty, QByteArray());
    EXPECT_EQ(errorKind([&] { Database::open(empty); }), DbErrorKind::NotADatabase);
    // An empty file is refused and left empty; it is not turned into a new database.
    EXPECT_EQ(readBytes(empty), QByteArray());

    const QString ro = dir.file(QStringLiteral("readonly.mdb"));
    makeSample(ro);
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // With only read permissions, an exclusive open fails with ReadOnly. Opened shared with true
    // as its third argument, the file can be read, and only writes fail.
    EXPECT_EQ(errorKind([&] { Database::open(ro, OpenMode::Exclusive); }), DbErrorKind::ReadOnly);
    Database reading = Database::open(ro, OpenMode::Shared, true);
    EXPECT_EQ(reading.scalar(QStringLiteral("SELECT count(*) FROM reparti")).toInt(), 5);
    EXPECT_EQ(errorKind([&] { reading.execute(QStringLiteral("DELETE FROM reparti")); }), DbErrorKind::ReadOnly);

    // create() on an existing path fails with Other and leaves the file as it was.
    EXPECT_EQ(errorKind([&] { Database::create(ro); }), DbErrorKind::Other); // exists: left alone
    EXPECT_EQ(errorKind([&] { Database::create(dir.file(QStringLiteral("no/such/folder.mdb"))); }), DbErrorKind::NotFound);
}

TEST(DbOpen, ClosedDatabaseIsOnePlainFile)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("catalog.mdb"));
    makeSample(path);
    {
        Database db = Database::open(path, OpenMode::Exclusive);
        // Journal mode "delete" leaves no journal beside the file. After the block closes the
        // database, only catalog.mdb remains in the folder.
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        db.execute(QStringLiteral("UPDATE reparti SET titolo = ? WHERE ID = ?"), {Value(QStringLiteral("Vino")), Value(QStringLiteral("cat001"))});
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("catalog.mdb")});
}

TEST(DbSql, ExecuteBindsValuesAndMapsErrors)
{
    TempDir dir;
    makeSample(dir.file(QStringLiteral("a.mdb")));
    Database db = Database::open(dir.file(QStringLiteral("a.mdb")));

    // A value with quotes goes in whole: it is bound, never pasted into the text.
    const QString tricky = QStringLiteral("x'); DROP TABLE reparti; --");
    // The value with quotes and a semicolon is stored character for character. The update reports
    // 2 rows changed, the rows whose genitore is cat001.
    EXPECT_EQ(db.execute(QStringLiteral("UPDATE reparti SET note = ? WHERE genitore = ?"), {Value(tricky), Value(QStringLiteral("cat001"))}), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT note FROM reparti WHERE ID = 'cat002'")).toString(), tricky);
    // A SELECT changes no rows, so execute() returns 0.
    EXPECT_EQ(db.execute(QStringLiteral("SELECT * FROM reparti")), 0);

    const struct {
        const char* sql;
        DbErrorKind kind;
    } cases[] = {
        {"SELEC * FROM reparti", DbErrorKind::Syntax},
        {"SELECT * FROM nessuna", DbErrorKind::NoSuchTable},
        {"SELECT prezzo FROM reparti", DbErrorKind::NoSuchField},
        {"INSERT INTO reparti (ID) VALUES ('cat001')", DbErrorKind::Duplicate},
        {"INSERT INTO reparti (titolo) VALUES ('senza ID')", DbErrorKind::Required},
        {"UPDATE reparti SET livello = 'alto'", DbErrorKind::TypeMismatch},
        {"CREATE TABLE reparti (x LONG)", DbErrorKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorKind([&] { db.execute(QString::fromUtf8(c.sql)); }), c.kind) << c.sql;
    // A placeholder given no value fails with Other.
    EXPECT_EQ(errorKind([&] { db.execute(QStringLiteral("SELECT ?"), {}); }), DbErrorKind::Other);
}

TEST(DbSql, CounterIsNumberedForSqlInserts)
{
    TempDir dir;
    makeSample(dir.file(QStringLiteral("a.mdb")));
    Database db = Database::open(dir.file(QStringLiteral("a.mdb")));
    db.execute(QStringLiteral("INSERT INTO reparti (ID) VALUES ('cat010')"));
    // The INSERT gives no contatore, yet the row gets one: 6 is expected after the five sample
    // rows.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT contatore FROM reparti WHERE ID = 'cat010'")).toInt(), 6);
    // Tables made later get their checks and numbering too.
    db.execute(QStringLiteral("CREATE TABLE paesi (ID COUNTER, paese TEXT(5))"));
    db.execute(QStringLiteral("INSERT INTO paesi (paese) VALUES ('IT')"));
    db.execute(QStringLiteral("INSERT INTO paesi (paese) VALUES ('FR')"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(ID) FROM paesi")).toInt(), 2);
    // 'Italia' has six characters and paese is TEXT(5), so the insert fails with TypeMismatch.
    EXPECT_EQ(errorKind([&] { db.execute(QStringLiteral("INSERT INTO paesi (paese) VALUES ('Italia')")); }), DbErrorKind::TypeMismatch);
}

TEST(DbTransaction, RollbackLeavesNoTraceAndCommitKeeps)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("a.mdb"));
    makeSample(path);
    Database db = Database::open(path, OpenMode::Exclusive);
    // Each snapshot holds every row in ID order, so comparing snapshots finds any changed, missing
    // or extra row.
    const auto snapshot = [&] { return db.query(QStringLiteral("SELECT * FROM reparti ORDER BY ID")); };
    const auto before = snapshot();
    {
        Transaction t(db);
        EXPECT_TRUE(db.inTransaction());
        db.execute(QStringLiteral("UPDATE reparti SET titolo = 'X'"));
        db.execute(QStringLiteral("DELETE FROM reparti WHERE livello = 2"));
        db.execute(QStringLiteral("INSERT INTO reparti (ID) VALUES ('cat099')"));
        // The copied table is made inside the transaction, so it disappears with the rollback (see
        // the hasTable check below).
        db.copyTable(QStringLiteral("reparti"), QStringLiteral("tempreparti"));
    } // no commit: rolled back
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(db.hasTable(QStringLiteral("tempreparti")));

    db.beginTrans();
    db.execute(QStringLiteral("DELETE FROM reparti WHERE ID = 'cat005'"));
    db.rollback();
    EXPECT_EQ(snapshot(), before);

    {
        Transaction t(db);
        db.execute(QStringLiteral("DELETE FROM reparti WHERE ID = 'cat005'"));
        t.commit();
    }
    db.close();
    Database reopened = Database::open(path);
    // The five sample rows less cat005 leave 4. The commit reached the file and survives closing
    // and reopening.
    EXPECT_EQ(reopened.scalar(QStringLiteral("SELECT count(*) FROM reparti")).toInt(), 4);
}

TEST(DbTransaction, AGuardInsideAnOpenTransactionJoinsIt)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("a.mdb"));
    makeSample(path);
    Database db = Database::open(path, OpenMode::Exclusive);
    const auto count = [&] { return db.scalar(QStringLiteral("SELECT count(*) FROM reparti")).toInt(); };
    const qint64 before = count();
    const auto insert = [&](const char* id) {
        Transaction inner(db);
        // A Transaction made while one is already open only joins it. Its commit does not end the
        // transaction, as the inTransaction() check after it shows.
        EXPECT_TRUE(inner.joined());
        db.execute(QStringLiteral("INSERT INTO reparti (ID) VALUES (?)"), { Value(QString::fromLatin1(id)) });
        inner.commit(); // the outer transaction's owner decides
        EXPECT_TRUE(db.inTransaction());
    };
    {
        Transaction outer(db);
        EXPECT_FALSE(outer.joined());
        insert("cat090");
        {
            // A joined guard left without a commit undoes nothing. Both inserts are still counted
            // at before + 2.
            Transaction inner(db); // left without commit: nothing is undone yet
        }
        EXPECT_TRUE(db.inTransaction());
        insert("cat091");
        EXPECT_EQ(count(), before + 2);
    } // the owner rolls back: the joined work with it
    EXPECT_FALSE(db.inTransaction());
    // When the outer guard is left without a commit, it rolls back the joined inserts too.
    EXPECT_EQ(count(), before);
    {
        Transaction outer(db);
        insert("cat092");
        outer.commit();
    }
    EXPECT_EQ(count(), before + 1);
}

TEST(DbAttach, CrossDatabaseInsertReachesTheOtherFile)
{
    TempDir dir;
    const QString shop = dir.file(QStringLiteral("catalog.mdb"));
    const QString staging = dir.file(QStringLiteral("sql.mdb"));
    makeSample(shop);
    {
        Database s = Database::create(staging);
        s.executeScript(QStringLiteral("CREATE TABLE opcodici (ID LONG, codice TEXT(6), OpID LONG);"));
    }
    Database db = Database::open(shop, OpenMode::Exclusive);
    {
        // ScopedAttach makes the staging file reachable as "ext" until the end of this block.
        // After the block, ext.opcodici is an unknown table.
        ScopedAttach ext(db, staging, QStringLiteral("ext"));
        // The three reparti rows with livello 2 are copied, with ID trimmed into codice.
        EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO ext.opcodici SELECT contatore, TRIM(ID), livello FROM reparti WHERE livello = ?"),
                             {Value(2)}),
                  3);
        // The attached tables are held to their types as well.
        EXPECT_EQ(errorKind([&] { db.execute(QStringLiteral("INSERT INTO ext.opcodici (codice) VALUES ('troppo lungo')")); }),
                  DbErrorKind::TypeMismatch);
    }
    EXPECT_EQ(errorKind([&] { db.execute(QStringLiteral("SELECT * FROM ext.opcodici")); }), DbErrorKind::NoSuchTable);
    const QString missing = dir.file(QStringLiteral("nessuno.mdb"));
    // Attaching a missing file fails with NotFound and does not create the file.
    EXPECT_EQ(errorKind([&] { db.attach(missing, QStringLiteral("ext")); }), DbErrorKind::NotFound);
    EXPECT_FALSE(QFile::exists(missing));
    db.close();

    Database s = Database::open(staging);
    const auto rows = s.query(QStringLiteral("SELECT ID, codice, OpID FROM opcodici ORDER BY ID"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QList<Value>{Value(2), Value(QStringLiteral("cat002")), Value(2)}));
}

TEST(DbCompact, CopyKeepsEveryRowAndTheDefinitions)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("catalog.mdb"));
    makeSample(path);
    {
        Database db = Database::open(path, OpenMode::Exclusive);
        Transaction t(db);
        for (int i = 0; i < 2000; ++i)
            db.execute(QStringLiteral("INSERT INTO prodotti (codice, prezzo, descrizione) VALUES (?, ?, ?)"),
                       {Value(QString::number(i)), Value(Currency::fromRaw(i * 12345)), Value(QString(200, QLatin1Char('x')))});
        t.commit();
        // Of the codes 0 to 1999, those starting with 1 are 1, 10–19, 100–199 and 1000–1999. That
        // is 1 + 10 + 100 + 1000 = 1111 rows, which leaves 889.
        db.execute(QStringLiteral("DELETE FROM prodotti WHERE codice LIKE '1%'"));
        // The open database can be compacted to a copy while it stays open.
        db.compactTo(dir.file(QStringLiteral("open.tm0")));
        // The copy made just before now exists, and compacting onto an existing file fails with
        // Other.
        EXPECT_EQ(errorKind([&] { db.compactTo(dir.file(QStringLiteral("open.tm0"))); }), DbErrorKind::Other);
    }
    const QString copy = dir.file(QStringLiteral("catalog.tm0"));
    Database::compact(path, copy);
    // The check expects the copy smaller than the original, which still holds the space of the
    // rows deleted above.
    EXPECT_LT(QFileInfo(copy).size(), QFileInfo(path).size());

    Database a = Database::open(path);
    Database b = Database::open(copy);
    // Every table of the original must have the same fields, indexes and rows, in rowid order, in
    // the copy.
    for (const QString& table : a.tableNames()) {
        EXPECT_EQ(b.tableDef(table).fields, a.tableDef(table).fields) << table.toStdString();
        EXPECT_EQ(b.tableDef(table).indexes, a.tableDef(table).indexes) << table.toStdString();
        const QString all = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table);
        EXPECT_EQ(b.query(all), a.query(all)) << table.toStdString();
    }
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT count(*) FROM prodotti")).toInt(), 2000 - 1111);
    EXPECT_EQ(errorKind([&] { Database::compact(dir.file(QStringLiteral("nessuno.mdb")), dir.file(QStringLiteral("x.tm0"))); }),
              DbErrorKind::NotFound);
}

// A compacted copy or a new database is never written through a link that holds its name, not
// even a dangling one: the link is refused as an existing file and nothing outside is made.
TEST(DbCompact, ALinkInPlaceOfTheNewFileIsNeverFollowed)
{
    TempDir dir, outside;
    const QString path = dir.file(QStringLiteral("catalog.mdb"));
    makeSample(path);
    writeBytes(outside.file(QStringLiteral("segreto.txt")), "segreto");
    const QString toFile = dir.file(QStringLiteral("catalog.tm0"));
    const QString dangling = dir.file(QStringLiteral("nuovo.mdb"));
    // One link points at an existing file outside, the other at a file that does not exist yet.
    // Compaction and creation are tried against both.
    ASSERT_TRUE(makeSymlink(outside.file(QStringLiteral("segreto.txt")), toFile));
    ASSERT_TRUE(makeSymlink(outside.file(QStringLiteral("creato.mdb")), dangling));

    EXPECT_EQ(errorKind([&] { Database::compact(path, toFile); }), DbErrorKind::Other);
    EXPECT_EQ(errorKind([&] { Database::compact(path, dangling); }), DbErrorKind::Other);
    EXPECT_EQ(errorKind([&] { Database::open(path).compactTo(dangling); }), DbErrorKind::Other);
    EXPECT_EQ(errorKind([&] { Database::create(dangling); }), DbErrorKind::Other);
    EXPECT_EQ(readBytes(outside.file(QStringLiteral("segreto.txt"))), "segreto");
    // Hidden is listed too, so not even a dot-file made outside goes unnoticed.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList { QStringLiteral("segreto.txt") });
    // Both links are left in place as links and are not replaced by files.
    EXPECT_TRUE(QFileInfo(toFile).isSymLink());
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
}
