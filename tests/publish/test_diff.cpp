// The incremental export: the difference step, the difference scripts and when an incremental
// upload is possible.
#include "platform/files.h"
#include "platform/scripted_interaction.h"
#include "publish/diffwriter.h"
#include "publish/incremental.h"
#include "test_sql_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

// Runs the query and returns the first column of each row as text, in the order the query yields;
// a query with no rows gives an empty list, which the tests compare against `{}`.
QStringList column(Database& db, const QString& sql)
{
    QStringList out;
    for (const auto& row : db.query(sql))
        out.append(row.value(0).toString());
    return out;
}

// The rows of the last upload changed the ways a catalogue changes between two builds.
void changeCatalogue(const QString& path)
{
    // The changes go into the newer copy only. That way the difference step sees exactly these six
    // changes against an untouched last upload.
    Database db = Database::open(path);
    // Six statements, one for each kind of change the difference step must catch: a changed price
    // (ID 1), a gone row (ID 2), a new row (ID 3), Null becoming a value, a change in letter case
    // only, and a value becoming Null.
    db.executeScript(QStringLiteral(
        "UPDATE prodotti SET prezzo = 130000 WHERE ID = 1;"
        "DELETE FROM prodotti WHERE ID = 2;"
        "INSERT INTO prodotti (ID, codice, prezzo, visibile, novita, quantita, aggiornato) "
        "  VALUES (3, 'C3', 10000, 1, 0, 1, '2024-06-01 10:00:00');"
        "UPDATE reparti SET nome = 'Nuovo' WHERE ID = 7;"           // Null -> a value
        "UPDATE reparti SET nome = 'CAFFÈ & TÈ' WHERE ID = 2;"      // letter case only
        "UPDATE prodotti_l2 SET \"Key\" = NULL WHERE ID = 1;"));   // a value -> Null
}

// Expects the changed catalogue to keep only its new and changed rows, and its del_ tables to hold
// the keys to remove on the server.
TEST(DifferenceStep, KeepsNewAndChangedRowsAndCollectsKeys)
{
    TempDir dir;
    // The apostrophe in the folder name is there so the step must quote the last upload's path
    // correctly.
    const QString last = dir.file(QStringLiteral("l'ultimo/last.mdb")); // an apostrophe in the path
    QDir().mkpath(dir.file(QStringLiteral("l'ultimo")));
    makeStaging(last);
    const QString upd = dir.file(QStringLiteral("upd.mdb"));
    makeStaging(upd);
    changeCatalogue(upd);
    // Compares upd against last and rewrites upd in place; the checks below read the result from
    // upd.
    ASSERT_TRUE(CreaTabelleDifferenze(upd, last));
    Database db = Database::open(upd);
    // Traced for prodotti: ID 1 (new price) and ID 3 (new) are kept; del_prodotti lists 2 (gone)
    // first, then 1 (changed, so its old row is deleted before the new one goes in). A change in
    // letter case alone (reparti 2) still counts as a change.
    const std::tuple<const char*, QStringList, QStringList> expected[] = {
        // table, rows kept, keys to delete (gone first, then changed)
        {"prodotti", {QStringLiteral("1"), QStringLiteral("3")}, {QStringLiteral("2"), QStringLiteral("1")}},
        {"reparti", {QStringLiteral("2"), QStringLiteral("7")}, {QStringLiteral("2"), QStringLiteral("7")}},
        {"vuota", {}, {}},
        {"prodotti_l2", {QStringLiteral("1")}, {QStringLiteral("1")}},
        {"prodotti_l3", {}, {}},
    };
    for (const auto& [table, rows, keys] : expected) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        // ORDER BY rowid checks insertion order, which is how the "gone first, then changed" order
        // of the keys is tested.
        EXPECT_EQ(column(db, QStringLiteral("SELECT ID FROM \"%1\" ORDER BY rowid").arg(t)), rows);
        EXPECT_EQ(column(db, QStringLiteral("SELECT ID FROM \"del_%1\" ORDER BY rowid").arg(t)), keys);
    }
}

// Each case takes away one thing the comparison needs, and the step must then return false.
TEST(DifferenceStep, RefusesWhatItCannotCompare)
{
    struct Case {
        const char* name;
        const char* onLast;
        const char* onUpd;
    };
    const Case cases[] = {
        {"table missing from last", "DROP TABLE vuota", ""},
        {"no index on ID alone", "DROP INDEX \"vuota.ID\"", ""},
        {"field missing from last", "", "ALTER TABLE vuota ADD COLUMN extra LONG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeStaging(dir.file(QStringLiteral("last.mdb")));
        makeStaging(dir.file(QStringLiteral("upd.mdb")));
        // An empty string means that side stays as made; only its first character is tested.
        if (*c.onLast)
            Database::open(dir.file(QStringLiteral("last.mdb"))).executeScript(QString::fromLatin1(c.onLast));
        if (*c.onUpd)
            Database::open(dir.file(QStringLiteral("upd.mdb"))).executeScript(QString::fromLatin1(c.onUpd));
        EXPECT_FALSE(CreaTabelleDifferenze(dir.file(QStringLiteral("upd.mdb")), dir.file(QStringLiteral("last.mdb"))));
    }
}

// A difference database made by hand: 120 keys to delete, keys that need escaping, and the
// row layouts of three and four fields.
TEST(DifferenceScripts, DeleteGroupsAndRowLayouts)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("upd.mdb"));
    {
        // Built by hand, without a difference step. T has three fields and U has four, so both row
        // layouts appear. The empty del tables of "order" and V_l2 must produce no statements.
        Database db = Database::create(path);
        db.executeScript(QStringLiteral(
            "CREATE TABLE T (n LONG, t TEXT(10), x TEXT(10));"
            "CREATE TABLE \"del_T\" (ID LONGTEXT);"
            "CREATE TABLE U (n LONG, t TEXT(10), x TEXT(10), m LONG);"
            "CREATE TABLE \"del_U\" (ID LONGTEXT);"
            "CREATE TABLE \"order\" (ID LONG);"
            "CREATE TABLE \"del_order\" (ID LONGTEXT);"
            "CREATE TABLE V_l2 (ID LONG);"
            "CREATE TABLE \"del_V_l2\" (ID LONGTEXT);"
            "INSERT INTO T VALUES (12, 'A''B', NULL);"
            "INSERT INTO U VALUES (12, 'A''B', NULL, 3);"
            "INSERT INTO \"del_U\" VALUES ('k''1');"
            "INSERT INTO \"del_U\" VALUES ('b\\');"
            "INSERT INTO \"del_U\" VALUES ('c\\''');"));
        // 120 keys are enough to split the deletes into groups of 50: 1–50, 51–100 and 101–120.
        for (int i = 1; i <= 120; ++i)
            db.execute(QStringLiteral("INSERT INTO \"del_T\" VALUES (?)"), {Value(QString::number(i))});
    }
    ScriptedInteraction user;
    // The options are terminator ";" and no table locks; "tok" becomes the first line "#tok" of
    // both scripts.
    ASSERT_TRUE(ScriviDifferenzeSQL(path, dir.file(QStringLiteral("ins.sc")), dir.file(QStringLiteral("del.sc")), QString(),
                                    QStringLiteral("tok"), SqlScriptOptions{QStringLiteral(";"), false}));
    // Builds the quoted key list of a range; for example keys(1, 3) gives '1','2','3'.
    auto keys = [](int from, int to) {
        QByteArray s;
        for (int i = from; i <= to; ++i)
            s += (i > from ? ",'" : "'") + QByteArray::number(i) + "'";
        return s;
    };
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("del.sc"))),
              "#tok\r\n\r\n"
              "DELETE FROM T WHERE ID IN (" + keys(1, 50) + ");\r\n"
              "DELETE FROM T WHERE ID IN (" + keys(51, 100) + ");\r\n"
              "DELETE FROM T WHERE ID IN (" + keys(101, 120) + ");\r\n"
              "\r\n"
              "DELETE FROM U WHERE ID IN ('k\\'1','b\\\\','c\\\\\\'');\r\n"
              "\r\n"
              "#FINE 4\r\n");
    // The three-field row of T is written on one line, while the four-field row of U has one value
    // per line. NULL is bare and numbers carry a leading space; "#FINE 2" matches the two inserts.
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("ins.sc"))),
              "#tok\r\n\r\n"
              "INSERT INTO T VALUES ( 12, 'A\\'B', NULL);\r\n"
              "\r\n"
              "INSERT INTO U\r\nVALUES (\r\n 12, \r\n'A\\'B', \r\nNULL, \r\n 3 );\r\n\r\n"
              "\r\n"
              "#FINE 2\r\n");
    EXPECT_TRUE(user.messages().isEmpty());
}

// T has no del_T table, so writing fails with exactly one message and leaves neither script on
// disk.
TEST(DifferenceScripts, MissingDeleteTableFailsWithoutScripts)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("upd.mdb"));
    Database::create(path).executeScript(QStringLiteral("CREATE TABLE T (ID LONG)"));
    ScriptedInteraction user;
    EXPECT_FALSE(ScriviDifferenzeSQL(path, dir.file(QStringLiteral("ins.sc")), dir.file(QStringLiteral("del.sc")), QString(),
                                     QStringLiteral("tok"), SqlScriptOptions{}));
    EXPECT_EQ(user.messages().size(), 1);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("del.sc"))));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("ins.sc"))));
}

// The facts of the last upload against the current settings.
TEST(IncrementalPossible, ComparesWithTheLastUpload)
{
    // Matches the first four lines of the last.ini written below: FTP host, site URL, database
    // host and database name.
    const PublishTarget same{QStringLiteral("ftp.a.it"), QStringLiteral("www.a.it"), QStringLiteral("db.a.it"),
                             QStringLiteral("shop")};
    struct Case {
        const char* name;
        PublishTarget target;
        int languages;       // in the current build marker
        bool ask;
        const char* answer;  // scripted answer to the question, nullptr: no question expected
        bool expected;
    };
    PublishTarget otherFtp = same;
    otherFtp.hostname = QStringLiteral("ftp.b.it");
    PublishTarget otherBoth = otherFtp;
    otherBoth.url = QStringLiteral("www.b.it");
    PublishTarget otherDb = same;
    otherDb.dbName = QStringLiteral("Shop");
    PublishTarget otherDbHost = same;
    otherDbHost.dbHostname = QStringLiteral("db.b.it");
    // Read as: a language more is still incremental, one fewer is not, and a database name
    // differing only in case is another database. A new FTP host with a new URL is refused without
    // a question. A new FTP host with the same URL passes unasked when ask is false; when ask is
    // true, the scripted answer decides.
    const Case cases[] = {
        {"same server", same, 2, true, nullptr, true},
        {"a language more", same, 3, false, nullptr, true},
        {"a language fewer", same, 1, false, nullptr, false},
        {"other database (case counts)", otherDb, 2, false, nullptr, false},
        {"other database host", otherDbHost, 2, false, nullptr, false},
        {"other ftp and site", otherBoth, 2, true, nullptr, false},
        {"other ftp, before an upload", otherFtp, 2, false, nullptr, true},
        {"other ftp, asked, yes", otherFtp, 2, true, "yes", true},
        {"other ftp, asked, no", otherFtp, 2, true, "no", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltShop shop(c.languages);
        makeStaging(shop.db(QStringLiteral("last.mdb")));
        // The fifth line is the number of languages of the last upload, compared with the build's
        // marker.
        writeBytes(shop.db(QStringLiteral("last.ini")), "ftp.a.it\r\nwww.a.it\r\ndb.a.it\r\nshop\r\n2\r\n");
        ScriptedInteraction user;
        // The answer is given only to a message containing this text; cases without an answer
        // expect no question at all.
        if (c.answer)
            user.answer(QByteArray(c.answer) == "yes" ? MsgResult::Yes : MsgResult::No,
                        QStringLiteral("corrisponde al precedente"));
        EXPECT_EQ(UpdParzialePossibile(shop.folders, shop.token, c.target, c.ask), c.expected);
        // Fails with the interaction's own report when the scripted exchange did not go as set up.
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        if (c.answer) {
            ASSERT_EQ(user.messages().size(), 1);
            const Message m = user.messages().first();
            EXPECT_EQ(m.text, QStringLiteral("L'ultimo aggiornamento del database è relativo all'indirizzo FTP \"ftp.a.it\".\r\n"
                                             "L'indirizo FTP è cambiato ma l'URL del sito (\"www.a.it\") è rimasta uguale."
                                             "Il nuovo indirizzo (\"ftp.b.it\")\r\n"
                                             "corrisponde al precedente (cioè il database utilizzato è sempre lo stesso)?"));
            EXPECT_EQ(m.icon, MsgIcon::Question);
            EXPECT_EQ(m.buttons, MsgButtons::YesNo);
            EXPECT_EQ(m.defaultButton, 1);
        }
    }
    // Without a last.ini, an incremental upload is never possible, whatever the target.
    BuiltShop first;
    EXPECT_FALSE(UpdParzialePossibile(first.folders, first.token, same, false)); // never published
}

TEST(IncrementalExport, WritesOnceThenReusesTheCache)
{
    BuiltShop shop(2);
    QFile::copy(shop.staging(), shop.db(QStringLiteral("last.mdb")));
    // The language count is padded with spaces and is still read as 2.
    writeBytes(shop.db(QStringLiteral("last.ini")), "ftp.a.it\r\nwww.a.it\r\ndb.a.it\r\nshop\r\n 2 \r\n");
    changeCatalogue(shop.staging());
    ScriptedInteraction user;
    // Sets the terminator setting to empty for this test; fromSettings(true) below reads it, and
    // set changes it later.
    Qs2 qs2{QString()};
    ASSERT_TRUE(EsportaDBModificati(shop.folders, shop.token, SqlScriptOptions::fromSettings(true)));
    // The difference database is a working file and is gone once the export succeeds.
    EXPECT_FALSE(QFile::exists(shop.db(QStringLiteral("upd.mdb"))));
    const QByteArray del = readBytes(shop.script(QStringLiteral("dbdel.sql")));
    // The gone key 2 comes before the changed key 1, in the order the difference step stored them.
    EXPECT_TRUE(del.contains("DELETE FROM prodotti WHERE ID IN ('2','1');\r\n")) << del.constData();
    EXPECT_TRUE(readBytes(shop.script(QStringLiteral("db_l2.sql"))).contains("INSERT INTO prodotti_l2 VALUES ( 1, "));
    EXPECT_TRUE(QFile::exists(shop.script(QStringLiteral("dbdel_l2.sql"))));
    EXPECT_FALSE(QFile::exists(shop.script(QStringLiteral("db_l3.sql"))));

    // The same build again: the cache is copied without a difference step (which would now fail).
    QFile::remove(shop.db(QStringLiteral("last.mdb")));
    QFile::remove(shop.script(QStringLiteral("db.sql")));
    ASSERT_TRUE(EsportaDBModificati(shop.folders, shop.token, SqlScriptOptions::fromSettings(true)));
    EXPECT_TRUE(QFile::exists(shop.script(QStringLiteral("db.sql"))));

    // Another terminator: the cache no longer fits, the difference step runs and fails.
    qs2.set(QStringLiteral(";\\g"));
    EXPECT_FALSE(EsportaDBModificati(shop.folders, shop.token, SqlScriptOptions::fromSettings(true)));
    EXPECT_FALSE(QFile::exists(shop.db(QStringLiteral("upd.mdb"))));
    EXPECT_TRUE(user.messages().isEmpty());
}

// A language the last upload did not load has no tables on the server: its scripts are those
// of the full export, with a note for the log; the languages loaded before keep their changes.
// So also when the same build's cache of changes is reused.
TEST(IncrementalExport, ALanguageWithoutAFullLoadGoesWhole)
{
    struct Case {
        const char* lastIni; // nullptr: no record of an upload
        bool whole[2];       // languages 1 and 2: full scripts
    };
    // With " 1 ", only language 2 is sent whole; with " 2 ", neither is; with no last.ini, both
    // are.
    const Case cases[] = {
        {" 1 ", {false, true}},
        {" 2 ", {false, false}},
        {nullptr, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastIni ? c.lastIni : "no last.ini");
        BuiltShop shop(2);
        QFile::copy(shop.staging(), shop.db(QStringLiteral("last.mdb")));
        if (c.lastIni)
            writeBytes(shop.db(QStringLiteral("last.ini")), "ftp.a.it\r\nwww.a.it\r\ndb.a.it\r\nshop\r\n" + QByteArray(c.lastIni) + "\r\n");
        changeCatalogue(shop.staging());
        ScriptedInteraction user;
        Qs2 qs2{QString()};
        // The second run must give the same scripts and notes from the cache as the first gave
        // from the difference step.
        for (int run = 0; run < 2; ++run) { // the second run reuses the build's cache
            SCOPED_TRACE(run);
            QStringList notes;
            // Clears the published scripts so each run's output is checked on its own.
            removePublishedScripts(shop.folders.site);
            ASSERT_TRUE(EsportaDBModificati(shop.folders, shop.token, SqlScriptOptions::fromSettings(true), &notes));
            QStringList expectedNotes;
            for (int i = 1; i <= 2; ++i) {
                SCOPED_TRACE(i);
                const QString sfx = languageSuffix(i);
                const QByteArray data = readBytes(shop.script(QStringLiteral("db") + sfx + QStringLiteral(".sql")));
                const QByteArray drop = readBytes(shop.script(QStringLiteral("dbdel") + sfx + QStringLiteral(".sql")));
                // A whole script creates its tables and its delete script drops them; an
                // incremental one instead deletes changed rows by key.
                EXPECT_EQ(data.contains("\r\nCREATE TABLE prodotti"), c.whole[i - 1]) << data.left(300).constData();
                EXPECT_EQ(drop.contains("DROP TABLE"), c.whole[i - 1]) << drop.constData();
                EXPECT_EQ(drop.contains("DELETE FROM prodotti"), !c.whole[i - 1]) << drop.constData();
                if (c.whole[i - 1])
                    expectedNotes << QStringLiteral("Lingua %1: nessun caricamento completo sul server da quando la lingua è "
                                                    "stata aggiunta, il database della lingua viene caricato per intero.").arg(i);
            }
            // Exactly one note per language sent whole, in language order, on both runs.
            EXPECT_EQ(notes, expectedNotes);
        }
        EXPECT_FALSE(QFile::exists(shop.db(QStringLiteral("upd.mdb"))));
        EXPECT_TRUE(user.messages().isEmpty());
    }
}

TEST(IncrementalExport, NoMarkerNoExport)
{
    // No build marker, so no languages: the export fails before writing any difference database or
    // script.
    BuiltShop shop(0);
    QFile::copy(shop.staging(), shop.db(QStringLiteral("last.mdb")));
    EXPECT_FALSE(EsportaDBModificati(shop.folders, shop.token, SqlScriptOptions{}));
    EXPECT_FALSE(QFile::exists(shop.db(QStringLiteral("upd.mdb"))));
    EXPECT_FALSE(QFile::exists(shop.script(QStringLiteral("db.sql"))));
}

} // namespace
