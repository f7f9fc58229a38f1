// The tag and staging databases as the page expander reads and writes them.
#include "common/testutil.h"
#include "generation/expander_db.h"
#include "platform/db/database.h"
#include "test_expander_support.h"

#include <gtest/gtest.h>

using namespace mx;
using mx::test::t;
using mx::test::record;
using mx::test::TempDir;

namespace {

} // namespace

TEST(ExpanderDb, StagingRowsSkipRefusedValuesAndMissingColumns)
{
    TempDir dir;
    const QString path = dir.file(t("sql.mdb"));
    {
        Database db = Database::create(path);
        db.executeScript(t("CREATE TABLE articoli (pagina TEXT(10), sottopagina LONG, ID LONG, peso DOUBLE);"
                           "CREATE TABLE dettaglio (ID LONG NOT NULL, beforecode LONGTEXT);"
                           "CREATE TABLE ordinamento (ID LONG)"));
    }
    ExpanderDatabases dbs;
    StagingTarget& staging = dbs.staging(path);
    EXPECT_NO_THROW(staging.checkTables(QString()));
    EXPECT_THROW(staging.checkTables(t("_l2")), DbError);

    staging.begin();
    staging.addRow(t("articoli"), record({{"pagina", Value(t("cat001"))}, {"ID", Value(1)}, {"peso", Value(t("2.5"))},
                                          {"nessuna", Value(t("x"))}}));
    staging.addRow(t("Articoli"), record({{"pagina", Value(t("troppo lungo"))}, {"ID", Value(2)}, {"peso", Value(t("pesante"))}}));
    staging.addRow(t("articoli"), record({{"ID", Value(3)}, {"id", Value(4)}}));
    staging.commit();
    Database db = Database::open(path);
    // The language's rows are written in one transaction, open until the language commits.
    EXPECT_TRUE(db.inTransaction());
    dbs.commit();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.query(t("SELECT pagina, ID, peso FROM articoli ORDER BY rowid")),
              (QList<QList<Value>>{{Value(t("cat001")), Value(1), Value(2.5)},
                                   {Value(), Value(2), Value()},
                                   {Value(), Value(4), Value()}}));

    // A row the table cannot take (a required column left Null) fails the whole sub-page; the
    // sub-pages before it keep their rows.
    staging.begin();
    staging.addRow(t("ordinamento"), record({{"ID", Value(6)}}));
    staging.commit();
    staging.begin();
    staging.addRow(t("ordinamento"), record({{"ID", Value(5)}}));
    staging.addRow(t("dettaglio"), record({{"beforecode", Value(t("<tr>"))}}));
    EXPECT_THROW(staging.commit(), DbError);
    dbs.close();
    EXPECT_EQ(db.query(t("SELECT ID FROM ordinamento")), (QList<QList<Value>>{{Value(6)}}));
    EXPECT_EQ(db.scalar(t("SELECT COUNT(*) FROM dettaglio")), Value(0));
}

// Rows not committed when the databases are dropped (a build stopped on an error) are rolled
// back; staging rows beyond one statement's 999 parameters are all written, in order.
TEST(ExpanderDb, StagingRowsBeyondOneStatementAndAnAbandonedLanguage)
{
    TempDir dir;
    const QString path = dir.file(t("sql.mdb"));
    {
        Database db = Database::create(path);
        db.executeScript(t("CREATE TABLE ordinamento (ID LONG, nome TEXT(20), prezzo DOUBLE)"));
    }
    {
        ExpanderDatabases dbs;
        StagingTarget& staging = dbs.staging(path);
        staging.begin();
        staging.addRow(t("ordinamento"), record({{"ID", Value(1)}}));
        staging.commit();
    }
    Database db = Database::open(path);
    EXPECT_EQ(db.scalar(t("SELECT COUNT(*) FROM ordinamento")), Value(0));

    constexpr int kRows = 700; // 3 columns a row: 2,100 parameters, three statements
    {
        ExpanderDatabases dbs;
        StagingTarget& staging = dbs.staging(path);
        staging.begin();
        for (int i = 0; i < kRows; ++i)
            staging.addRow(t("ordinamento"), record({{"ID", Value(i)}, {"nome", Value(QString::number(i))}, {"prezzo", Value(i / 2.0)}}));
        staging.commit();
        dbs.close();
    }
    const QList<QList<Value>> rows = db.query(t("SELECT ID, nome, prezzo FROM ordinamento ORDER BY rowid"));
    ASSERT_EQ(rows.size(), kRows);
    for (int i : {0, 332, 333, 666, 699})
        EXPECT_EQ(rows[i], (QList<Value>{Value(i), Value(QString::number(i)), Value(i / 2.0)})) << i;
}

TEST(ExpanderDb, TagRecordsByNameAndCounterOrder)
{
    TempDir dir;
    const QString path = dir.file(t("source.mdb"));
    Database db = Database::create(path);
    db.executeScript(t("CREATE TABLE categoria (titolo TEXT(50), prezzo DOUBLE, php_vars LONGTEXT);"
                       "CREATE TABLE articoli (ID LONG, contatore TEXT(5));"
                       "INSERT INTO articoli VALUES (1, '10'); INSERT INTO articoli VALUES (2, '9');"
                       "INSERT INTO articoli VALUES (3, '100')"));
    ExpanderDatabases dbs;
    TagSource& source = dbs.tagSource(path);

    // No page record yet: the fields exist, reading one is an error.
    const TagRecord none = source.pageRecord();
    EXPECT_FALSE(none.hasCurrent());
    EXPECT_EQ(none.text(t("nessuno")), std::nullopt);
    EXPECT_THROW(none.text(t("titolo")), DbError);

    // The record is read again for every page.
    db.execute(t("INSERT INTO categoria VALUES ('Vasi', 1234.5, NULL)"));
    const TagRecord page = source.pageRecord();
    EXPECT_EQ(page.text(t("TITOLO")), t("Vasi"));
    EXPECT_EQ(page.text(t("prezzo")), t("1234,5"));
    EXPECT_EQ(page.text(t("php_vars")), t(""));
    QList<qint64> ids;
    for (const TagRecord& item : source.itemRecords())
        ids << item.find(t("id"))->toInt();
    EXPECT_EQ(ids, (QList<qint64>{2, 1, 3}));
}

// A build writes its staging rows on a thread of their own: the same rows in the same order as
// when written at once, and a sub-page that fails comes back as the error of a later call (at
// the latest the close), after which nothing of the language is kept.
TEST(ExpanderDb, BackgroundStagingWritesTheSameRowsAndReportsAFailureLater)
{
    TempDir dir;
    QList<QList<Value>> written[2];
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background);
        const QString path = dir.file(background ? t("bg.mdb") : t("fg.mdb"));
        {
            Database db = Database::create(path);
            db.executeScript(t("CREATE TABLE articoli (pagina TEXT(10), sottopagina LONG, ID LONG, peso DOUBLE);"
                               "CREATE TABLE dettaglio (ID LONG NOT NULL, beforecode LONGTEXT);"
                               "CREATE TABLE ordinamento (ID LONG)"));
        }
        {
            ExpanderDatabases dbs(background);
            StagingTarget& staging = dbs.staging(path);
            for (int page = 1; page <= 40; ++page) {
                staging.checkTables(QString());
                staging.begin();
                for (int i = 0; i < 25; ++i)
                    staging.addRowAfter(t("articoli"), {{t("pagina"), Value(t("cat001")), t("pagina")},
                                                         {t("sottopagina"), Value(page), t("sottopagina")}},
                                        record({{"ID", Value(page * 100 + i)}, {"peso", Value(i / 4.0)}}));
                staging.commit();
            }
            dbs.close();
        }
        Database db = Database::open(path);
        written[background] = db.query(t("SELECT pagina, sottopagina, ID, peso FROM articoli ORDER BY rowid"));
        EXPECT_EQ(written[background].size(), 1000);

        ExpanderDatabases dbs(background);
        StagingTarget& staging = dbs.staging(path);
        staging.begin();
        staging.addRow(t("ordinamento"), record({{"ID", Value(7)}}));
        staging.addRow(t("dettaglio"), record({{"beforecode", Value(t("<tr>"))}})); // ID is required
        if (background) {
            EXPECT_NO_THROW(staging.commit());
            EXPECT_THROW(dbs.close(), DbError);
        } else {
            EXPECT_THROW(staging.commit(), DbError);
            dbs.close();
        }
        EXPECT_EQ(db.scalar(t("SELECT COUNT(*) FROM ordinamento")), Value(0));
    }
    EXPECT_EQ(written[0], written[1]);
}
