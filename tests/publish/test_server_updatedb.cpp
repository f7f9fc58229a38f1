// updatedb.php on the loopback servers (php -S and MariaDB), driven by the database upload:
// the scripts of the MySQL script writer for two languages, a wrong token, a stale script, an
// SQL error half-way through a full and an incremental load (the previous catalogue still
// serves), a hanging server, a copy of the script that the server's opcode cache still runs
// after an upload, credentials with quotes and the short diagnostic. The scripts lie
// on the server under the names only the build token gives (publishedScriptName).
#include "common/phpserver.h"
#include "common/services.h"
#include "platform/codepage.h"
#include "publish/dbexport.h"
#include "publish/test_server_support.h"
#include "publish/test_sql_support.h"
#include "publish/updatedb.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

// A built shop whose scripts are published into a site on the loopback web server. engine: the
// storage engine of the tables its loads make ("": the server's default, InnoDB), as a server
// whose default is another sets it.
struct Published {
    ServerSite site;
    BuiltShop shop{2};
    QString served; // the site's address where a test serves it itself ("" = site.url())

    explicit Published(const char* engine = "")
    {
        site.token = shop.token;
        for (const QString& sfx : { QString(), QStringLiteral("_l2") }) {
            site.merge(QStringLiteral("funcs.php"), sfx);
            site.merge(QStringLiteral("updatedb.php"), sfx);
            if (*engine) {
                const QString funcs = site.file(QStringLiteral("funcs") + sfx + QStringLiteral(".php"));
                QByteArray text = readBytes(funcs);
                const QByteArray mode = "mysqli_query($link, \"SET SESSION sql_mode = ''\");";
                EXPECT_TRUE(text.contains(mode));
                writeBytes(funcs, text.replace(mode, mode + " mysqli_query($link, \"SET SESSION default_storage_engine = "
                                                          + QByteArray(engine) + "\");"));
            }
        }
    }
    // A script's file on the server ("db.sql", "dbdel_l2.sql").
    QString remote(const QString& name) const { return site.file(publishedScriptName(shop.token, name.chopped(4))); }
    QString remote(const char* name) const { return remote(QString::fromLatin1(name)); }
    void put(const char* name, const QByteArray& script) const { writeBytes(remote(name), script); }
    // Writes the scripts (full export) and uploads them.
    void upload()
    {
        ASSERT_TRUE(EsportaDB(shop.folders, shop.token, SqlScriptOptions{}));
        for (const char* n : { "db.sql", "dbdel.sql", "db_l2.sql", "dbdel_l2.sql" }) {
            const QString name = QString::fromLatin1(n);
            QFile::remove(remote(name));
            ASSERT_TRUE(QFile::copy(shop.script(name), remote(name)));
        }
    }
    UpdateDbInputs inputs() const
    {
        UpdateDbInputs in;
        in.shopFolder = shop.folders.shop;
        in.siteFolder = shop.folders.site;
        in.siteUrl = served.isEmpty() ? site.url() : served;
        in.token = shop.token;
        in.hostname = QStringLiteral("ftp.negozio.it");
        in.url = QStringLiteral("www.negozio.it");
        in.dbHostname = QStringLiteral("127.0.0.1");
        in.dbName = site.name;
        return in;
    }
    QString load(int timeoutMs = 60000)
    {
        UpdateDb job(inputs());
        job.setTimeoutMs(timeoutMs);
        return job.run();
    }
    QByteArray log(int i) const { return readBytes(shop.folders.shop + QStringLiteral("/db%1.log").arg(i)); }
    QByteArray catalogue() const
    {
        return site.query(QStringLiteral("SELECT ID, codice, nome_prodotto, prezzo FROM prodotti ORDER BY ID"))
               + site.query(QStringLiteral("SELECT ID, titolo FROM prodotti_l2 ORDER BY ID"))
               + site.query(QStringLiteral("SHOW TABLES"));
    }
};

// A load of shop's languages from the update script alone that a test wrote into site.
UpdateDbInputs scriptInputs(const ServerSite& site, const BuiltShop& shop)
{
    UpdateDbInputs in;
    in.shopFolder = shop.folders.shop;
    in.siteFolder = shop.folders.site;
    in.siteUrl = site.url();
    in.token = shop.token;
    return in;
}

// What a copy of updatedb.php that the server's opcode cache kept from before the last upload
// answers the post of the uploaded file's token.
const QByteArray kStaleCopyAnswer = "accesso al database non autorizzato: il server esegue ancora la copia precedente di "
                                    "updatedb.php; ripetere l'aggiornamento tra qualche minuto.";

} // namespace

TEST(ServerUpdateDb, TwoLanguagesLoadedThenScriptsGone)
{
    MX_REQUIRE_SERVICES();
    Published p;
    p.upload();
    EXPECT_EQ(p.load(), QStringLiteral("OK")) << p.log(1).constData() << p.log(2).constData();
    EXPECT_EQ(p.log(1), "OK\r\n");
    EXPECT_EQ(p.log(2), "OK\r\n");
    // The rows arrive as the writer wrote them, in latin1 with backslash escapes.
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT ID, codice, nome_prodotto, prezzo FROM prodotti ORDER BY ID")),
              "1\tA1\tBarolo \"Riserva\" l'annata\t12.5000\n2\tB\\\\2\tNULL\t5.0000\n");
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT nome FROM reparti WHERE ID=2")), toCp1252(QStringLiteral("Caffè & tè\n")));
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT titolo FROM prodotti_l2")), "Barolo wine\\n\\nred\n");
    EXPECT_EQ(p.site.query(QStringLiteral("SHOW TABLES")), "mx_caricamenti\nprodotti\nprodotti_l2\nreparti\nvuota\n");
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT lingua, modo, tabelle FROM mx_caricamenti ORDER BY lingua")),
              "\tcompleto\treparti prodotti vuota\n_l2\tcompleto\tprodotti_l2\n");
    for (const char* n : { "db.sql", "dbdel.sql", "db_l2.sql", "dbdel_l2.sql" })
        EXPECT_FALSE(QFile::exists(p.remote(n))) << n;
    EXPECT_EQ(readBytes(p.shop.db(QStringLiteral("last.ini"))),
              "ftp.negozio.it\r\nwww.negozio.it\r\n127.0.0.1\r\n" + p.site.name.toLatin1() + "\r\n 2 \r\n");
    EXPECT_EQ(readBytes(p.shop.db(QStringLiteral("last.mdb"))), readBytes(p.shop.staging()));

    // A second publication replaces the tables (a DROP of existing tables) and answers OK again.
    p.upload();
    EXPECT_EQ(p.load(), QStringLiteral("OK"));
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT COUNT(*) FROM prodotti")), "2\n");
}

TEST(ServerUpdateDb, RefusalsLeaveTheCatalogueAlone)
{
    MX_REQUIRE_SERVICES();
    Published p;
    p.upload();
    ASSERT_EQ(p.load(), QStringLiteral("OK"));
    const QByteArray before = p.catalogue();
    p.upload();

    // A wrong token: the server refuses, and the window hands its answers on.
    const QByteArray refused = httpFetch(p.site.url() + QStringLiteral("/updatedb.php"), "rnd=abc&sec=aaaaaaaaaaaaaaaaaaaa");
    EXPECT_EQ(refused, "accesso al database non autorizzato");
    EXPECT_EQ(httpFetch(p.site.url() + QStringLiteral("/updatedb.php"), "rnd=abc"), refused);
    UpdateDbInputs wrong = p.inputs();
    writeBytes(p.shop.site(QStringLiteral("aaaaaaaaaaaaaaaaaaaa.sc")), "2\r\n");
    wrong.token = QStringLiteral("aaaaaaaaaaaaaaaaaaaa");
    UpdateDb job(wrong);
    EXPECT_EQ(job.run(), QStringLiteral("accesso al database non autorizzato\r\n\r\naccesso al database non autorizzato\r\n\r\n"));

    // A stale script: line 1 names another build.
    QByteArray stale = readBytes(p.remote("db_l2.sql"));
    stale.replace(0, 21, "#bbbbbbbbbbbbbbbbbbbb");
    p.put("db_l2.sql", stale);
    const QString reply = p.load();
    EXPECT_TRUE(reply.startsWith(QStringLiteral("Si sono verificati errori"))) << reply.toStdString();
    EXPECT_EQ(p.log(1), "OK\r\n");
    EXPECT_EQ(p.log(2), toCp1252(QStringLiteral("Lo script db_l2.sql non appartiene all'ultima costruzione del negozio: "
                                                "pubblicare di nuovo il sito.\r\n")));
    EXPECT_TRUE(readBytes(p.shop.folders.shop + QStringLiteral("/php.log")).startsWith("PHP 8"));
    EXPECT_FALSE(QFile::exists(p.shop.db(QStringLiteral("last.mdb"))));
    // Gone however the load ended: a new attempt sends them again.
    for (const char* n : { "db.sql", "dbdel.sql", "db_l2.sql", "dbdel_l2.sql" })
        EXPECT_FALSE(QFile::exists(p.remote(n))) << n;
    EXPECT_EQ(p.catalogue(), before);
}

TEST(ServerUpdateDb, SqlErrorHalfWayKeepsThePreviousCatalogue)
{
    MX_REQUIRE_SERVICES();
    Published p;
    p.upload();
    ASSERT_EQ(p.load(), QStringLiteral("OK"));
    const QByteArray before = p.catalogue();

    struct Case {
        const char* what;
        QByteArray dbdel, db; // "": the full scripts of the writer
        const char* answerStart;
    };
    const QByteArray head = "#" + p.shop.token.toLatin1() + "\r\n";
    const Case cases[] = {
        // Full scripts: the second table's rows fail after the first table was rebuilt.
        { "full", "", "", "Errore MySQL 1136 nello script db.sql alla riga" },
        // Full scripts cut short by an interrupted upload.
        { "truncated", "", "", "Lo script db.sql \xE8 incompleto" },
        // Changes: the deletions ran, then an insertion fails; nothing of it stays.
        { "changes", head + "\r\nDELETE FROM prodotti WHERE ID IN ('1','2');\r\n",
          head + "\r\nINSERT INTO reparti VALUES ( 9, 'Nuovo', 1);\r\nINSERT INTO reparti VALUES (1);\r\n",
          "Errore MySQL 1136 nello script db.sql alla riga 4" },
        // Two statements in one (";" outside a text): not a statement the program writes, refused
        // before anything runs.
        { "two in one", head + "\r\n",
          head + "\r\nINSERT INTO reparti VALUES ( 9, 'Nuovo', 1);\r\nINSERT INTO reparti VALUES ( 10, 'x;', 1); DELETE FROM prodotti;\r\n",
          "Lo script db.sql contiene un'istruzione che il programma non scrive (riga 4)" },
        // A failing row before a cut-off end: the changes are read whole before any runs, so the
        // cut is found first and nothing runs.
        { "failure before the cut", head + "\r\n",
          head + "\r\nINSERT INTO reparti VALUES ( 9, 'Nuovo', 1);\r\nINSERT INTO reparti VALUES (1);\r\nINSERT INTO reparti VALUES ( 10,",
          "Lo script db.sql \xE8 incompleto (riga 5)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.upload();
        if (c.db.isEmpty()) {
            QByteArray full = readBytes(p.remote("db.sql"));
            if (QByteArray(c.what) == "truncated") {
                full.truncate(full.lastIndexOf("INSERT INTO"));
                full += "INSERT INTO prodotti\r\nVALUES (\r\n 3, \r\n";
            } else {
                const qsizetype at = full.indexOf("CREATE TABLE prodotti");
                full.insert(full.indexOf("INSERT INTO", at), "INSERT INTO prodotti VALUES (1, 2);\r\n");
                full = withEnd(full.left(full.lastIndexOf("#FINE ")));
            }
            p.put("db.sql", full);
        } else {
            p.put("dbdel.sql", withEnd(c.dbdel));
            p.put("db.sql", QByteArray(c.what) == "failure before the cut" ? c.db : withEnd(c.db));
        }
        const QString reply = p.load();
        EXPECT_TRUE(reply.startsWith(QStringLiteral("Si sono verificati errori"))) << reply.toStdString();
        EXPECT_TRUE(p.log(1).startsWith(c.answerStart)) << p.log(1).constData();
        EXPECT_EQ(p.log(2), "OK\r\n");
        EXPECT_EQ(p.catalogue(), before); // no temporary table left either
    }

    // The same changes without the faulty row commit together.
    p.upload(); // language 2 needs scripts too
    p.put("dbdel.sql", withEnd(head + "\r\nDELETE FROM prodotti WHERE ID IN ('2');\r\n"));
    p.put("db.sql", withEnd(head + "#QS=;\\g\r\n\r\nLOCK TABLES reparti WRITE;\\g\r\n"
                                   "INSERT INTO reparti VALUES ( 9, 'Nuovo;', 1);\\g\r\nUNLOCK TABLES;\\g\r\n"));
    EXPECT_EQ(p.load(), QStringLiteral("OK")) << p.log(1).constData();
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT ID FROM prodotti")), "1\n");
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT nome FROM reparti WHERE ID=9")), "Nuovo;\n");
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT modo FROM mx_caricamenti WHERE lingua=''")), "modifiche\n");
}

TEST(ServerUpdateDb, LoadOfOneLanguageLeavesTheTemporaryTablesOfAnotherAlone)
{
    MX_REQUIRE_SERVICES();
    Published p;
    p.upload();
    // Language 1's full load is still filling its first new table (its client gave up waiting)
    // when language 2 is posted.
    p.site.query(QStringLiteral("CREATE TABLE mx__new_0 (ID INT); INSERT INTO mx__new_0 VALUES (77)"));
    const QByteArray body = "rnd=abcdefghijabcdefghij&sec=" + p.shop.token.toLatin1();
    EXPECT_EQ(httpFetch(p.site.url() + QStringLiteral("/updatedb_l2.php"), body).trimmed(), "OK"); // blanks keep a long load alive
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT ID FROM mx__new_0")), "77\n");
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT titolo FROM prodotti_l2")), "Barolo wine\\n\\nred\n");
}

TEST(ServerUpdateDb, HangingServerEndsWithTheTimeOut)
{
    MX_REQUIRE_SERVICES();
    ServerSite site;
    writeBytes(site.file(QStringLiteral("updatedb.php")), "<?php sleep(3); echo 'OK';");
    BuiltShop shop(1);
    UpdateDb job(scriptInputs(site, shop));
    job.setTimeoutMs(1000);
    const QString reply = job.run();
    EXPECT_TRUE(reply.startsWith(QStringLiteral("Si sono verificati errori"))) << reply.toStdString();
    EXPECT_TRUE(readBytes(shop.folders.shop + QStringLiteral("/db1.log")).startsWith("Nessuna risposta dal server entro 1 secondi"));
    EXPECT_FALSE(QFile::exists(shop.db(QStringLiteral("last.mdb"))));
}

// The web server's opcode cache keeps running a compiled script until it next looks at the
// file (every two seconds on a stock PHP), and it takes only files older than two seconds. So a
// script of an earlier build, dated an hour back and run once, is what the server still runs
// when the new one (dated half an hour back) has just been uploaded and is posted soon after.
// The site is served here by a php -S whose cache looks at the file once an hour only, so that
// the earlier build's copy is still run however long the machine takes between the posts.
TEST(ServerUpdateDb, AScriptOfTheLastUploadThatTheServerStillRunsGivesWayToTheNewOne)
{
    MX_REQUIRE_SERVICES();
    Published p;
    TempDir mail;
    const PhpServer php(services().docRoot, mail.file(QStringLiteral("mail.txt")), mail.file(QStringLiteral("sendmail.sh")), 1,
                        { QStringLiteral("opcache.revalidate_freq=3600") });
    p.served = php.url(p.site.name);
    const QString file = p.site.file(QStringLiteral("updatedb.php"));
    const QString url = p.served + QStringLiteral("/updatedb.php");
    const QByteArray refusal = "accesso al database non autorizzato";
    const auto uploadScript = [&](const QString& token, int minutesAgo) {
        p.site.token = token;
        p.site.merge(QStringLiteral("updatedb.php"), QString());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime));
    };
    const auto runTheEarlierBuildsScript = [&] {
        uploadScript(QStringLiteral("abcdefghijabcdefghij"), 60);
        EXPECT_EQ(httpFetch(url, "rnd=x&sec=aaaaaaaaaaaaaaaaaaaa"), refusal); // now compiled and kept
        uploadScript(p.shop.token, 30);
    };
    const QByteArray posted = "rnd=x&sec=" + p.shop.token.toLatin1();

    // The copy refuses a token that the file does not hold either; for the file's own token it
    // drops itself and says so, and the next post runs the file as uploaded.
    p.upload();
    runTheEarlierBuildsScript();
    EXPECT_EQ(httpFetch(url, "rnd=x&sec=aaaaaaaaaaaaaaaaaaaa"), refusal);
    const QByteArray stale = httpFetch(url, posted);
    if (stale.trimmed() == "OK")
        GTEST_SKIP() << "this PHP keeps no compiled scripts (opcache is off)";
    EXPECT_EQ(stale, kStaleCopyAnswer);
    EXPECT_TRUE(isStaleCopy(QString::fromLatin1(stale)));
    EXPECT_EQ(httpFetch(url, posted).trimmed(), "OK");

    // The upload posts again after the copy's answer: the load goes through.
    p.upload();
    runTheEarlierBuildsScript();
    EXPECT_EQ(p.load(), QStringLiteral("OK")) << p.log(1).constData();
    EXPECT_EQ(p.log(1), "OK\r\n");
    EXPECT_EQ(p.log(2), "OK\r\n");
}

// A server that keeps answering as a stale copy is posted a few times, then its answer is the
// reply, as any refusal's is.
TEST(ServerUpdateDb, AStaleCopyThatStaysIsPostedAFewTimesThenReported)
{
    MX_REQUIRE_SERVICES();
    ServerSite site;
    const QByteArray& answer = kStaleCopyAnswer;
    writeBytes(site.file(QStringLiteral("updatedb.php")),
               "<?php file_put_contents(__DIR__ . '/posts.txt', $_POST['sec'] . \"\\n\", FILE_APPEND); echo \"" + answer + "\";");
    BuiltShop shop(1);
    UpdateDb job(scriptInputs(site, shop));
    job.setRetryPauseMs(10);
    EXPECT_EQ(job.run(), QString::fromLatin1(answer + "\r\n\r\n"));
    const QByteArray line = shop.token.toLatin1() + "\n";
    // The first post, three more, and the diagnostic's after the failure.
    EXPECT_EQ(readBytes(site.file(QStringLiteral("posts.txt"))), line.repeated(5));
    EXPECT_EQ(readBytes(shop.folders.shop + QStringLiteral("/db1.log")), answer + "\r\n");
    EXPECT_FALSE(QFile::exists(shop.db(QStringLiteral("last.mdb"))));

    // Cancel during the pause before the next post ends the wait at once, and nothing more is
    // posted.
    QFile::remove(site.file(QStringLiteral("posts.txt")));
    UpdateDb cancelled(scriptInputs(site, shop));
    cancelled.setRetryPauseMs(600000);
    QTimer::singleShot(300, &cancelled, [&cancelled] { cancelled.cancel(); });
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(cancelled.run(), QString());
    EXPECT_TRUE(cancelled.cancelled());
    EXPECT_LT(waited.elapsed(), 60000); // not the ten minutes' pause
    EXPECT_EQ(readBytes(site.file(QStringLiteral("posts.txt"))), line);
}

TEST(ServerUpdateDb, CredentialsWithQuotesAndTheShortDiagnostic)
{
    MX_REQUIRE_SERVICES();
    ServerSite site;
    site.merge(QStringLiteral("funcs.php"), QString());
    site.merge(QStringLiteral("updatedb.php"), QString());
    // The diagnostic tells whether the scripts are there: only to who holds the token.
    const QString diagnostic = site.url() + QStringLiteral("/updatedb.php?w=phpinfo");
    EXPECT_EQ(httpFetch(diagnostic), "accesso al database non autorizzato");
    EXPECT_EQ(httpFetch(diagnostic, "rnd=x&sec=aaaaaaaaaaaaaaaaaaaa"), "accesso al database non autorizzato");
    const QByteArray diag = httpFetch(diagnostic, "rnd=x&sec=" + site.token.toLatin1());
    EXPECT_TRUE(diag.startsWith("PHP 8")) << diag.constData();
    EXPECT_TRUE(diag.contains("MySQL: connessione riuscita")) << diag.constData();
    EXPECT_TRUE(diag.contains("db.sql: assente"));
    EXPECT_FALSE(diag.contains(site.dbPassword.toLatin1()));
    EXPECT_LT(diag.size(), 1000); // not the whole phpinfo()

    // Values holding every character that the build or PHP quote reach PHP exactly.
    const QString odd[] = { QStringLiteral("a'b\"c\\d$e{f}\\"), QStringLiteral("\\'"), QStringLiteral("MXTAG"), QString() };
    int n = 0;
    for (const QString& v : odd) {
        SCOPED_TRACE(v.toStdString());
        site.dbPassword = v;
        site.dbUser = v + QStringLiteral("u");
        // A folder of its own each time: the server caches a script it ran a moment ago.
        const QString sub = QStringLiteral("v%1").arg(++n);
        QDir().mkpath(site.file(sub));
        site.merge(QStringLiteral("funcs.php"), QString(), site.page(QString()), sub);
        writeBytes(site.file(sub + QStringLiteral("/probe.php")),
                   "<?php define('MX_NO_SESSION', 1); include 'funcs.php'; echo $mx_db['password'], '|', $mx_db['user'];");
        EXPECT_EQ(httpFetch(site.url() + QLatin1Char('/') + sub + QStringLiteral("/probe.php")),
                  (v + QLatin1Char('|') + v + QLatin1Char('u')).toLatin1());
    }
}

namespace {

// What is wrong with one row of a script.
enum class Fault { None, MissingValue, NullInNotNull, DuplicateKey };

// A script's row with a fault, and the error that names it (%1: its line).
struct FaultyRow {
    const char* term;
    const char* engine;
    int badRow; // its number, or for changes its ID
    Fault fault;
    const char* error;

    std::string trace() const { return std::string(error).substr(0, 4) + engine + " row " + std::to_string(badRow); }
};
constexpr const char* kColumnCount = "1136 nello script db.sql alla riga %1: Column count doesn't match value count at row 1";
constexpr const char* kNotNull = "1048 nello script db.sql alla riga %1: Column 'visibile' cannot be null";

// The script head: the token line and, for a terminator other than ";", its line.
QByteArray scriptHead(const QString& token, const QByteArray& term)
{
    return "#" + token.toLatin1() + "\r\n" + (term == ";" ? QByteArray() : "#QS=" + term + "\r\n");
}

// The INSERT of row id of the table "reparti" of manyRows, its values changed by version, with
// the fault; *s gets it and a blank line, *badLine its last line when it has a fault.
void addRow(QByteArray* s, const QByteArray& term, int id, int version, Fault fault, int* badLine)
{
    *s += "INSERT INTO reparti\r\nVALUES (\r\n " + QByteArray::number(fault == Fault::DuplicateKey ? id - 1 : id)
          + ", \r\n'" + QByteArray(380, char('a' + (id + version) % 26)) + "', \r\n";
    if (fault == Fault::NullInNotNull)
        *s += "NULL, \r\n";
    else if (fault != Fault::MissingValue)
        *s += " 1, \r\n";
    *s += "'abcdef', \r\n'x;\\'y\\\\' )" + term + "\r\n";
    if (fault != Fault::None)
        *badLine = int(s->count('\n'));
    *s += "\r\n";
}

// A full data script of one table "reparti" (ID, nome, visibile NOT NULL, sigla CHAR(3), nota)
// whose rows of about 450 bytes fill several of the batches that the server script sends and
// several of the blocks it reads. Every row's sigla is cut (a warning each). The row badRow
// has the fault; its last line is returned in badLine.
QByteArray manyRows(const QString& token, const QByteArray& term, int rows, int badRow, Fault fault, int* badLine)
{
    QByteArray s = scriptHead(token, term)
                   + "\r\nCREATE TABLE reparti\r\n(\r\nID INT NOT NULL,\r\nnome LONGTEXT,\r\nvisibile TINYINT NOT NULL,\r\n"
                     "sigla CHAR(3),\r\nnota LONGTEXT,\r\nPRIMARY KEY (ID)\r\n)" + term + "\r\n\r\nLOCK TABLES reparti WRITE"
                   + term + "\r\n";
    for (int i = 1; i <= rows; ++i)
        addRow(&s, term, i, 0, i == badRow ? fault : Fault::None, badLine);
    return withEnd(s + "UNLOCK TABLES" + term + "\r\n");
}

// The incremental scripts over the table of manyRows: the rows changed are deleted and
// inserted anew (version 1), then the rows added follow; the row badId has the fault.
struct Changes {
    QByteArray dbdel, db;
    int badLine = 0;
};
Changes manyChanges(const QString& token, const QByteArray& term, int changedTo, int addedFrom, int addedTo, int badId, Fault fault)
{
    Changes c;
    c.dbdel = scriptHead(token, term) + "\r\n";
    for (int i = 1; i <= changedTo; i += 50) {
        QByteArrayList keys;
        for (int k = i; k < i + 50 && k <= changedTo; ++k)
            keys.append("'" + QByteArray::number(k) + "'");
        c.dbdel += "DELETE FROM reparti WHERE ID IN (" + keys.join(',') + ")" + term + "\r\n";
    }
    c.db = scriptHead(token, term) + "\r\nLOCK TABLES reparti WRITE" + term + "\r\n";
    for (int i = 1; i <= addedTo; i = i == changedTo ? addedFrom : i + 1)
        addRow(&c.db, term, i, 1, i == badId ? fault : Fault::None, &c.badLine);
    c.db = withEnd(c.db + "UNLOCK TABLES" + term + "\r\n");
    c.dbdel = withEnd(c.dbdel);
    return c;
}

} // namespace

TEST(ServerUpdateDb, ManyRowsLoadInBatchesAndAFailingRowIsNamedByItsLine)
{
    MX_REQUIRE_SERVICES();
    Published p, m("MyISAM");
    for (Published* s : {&p, &m}) {
        s->upload();
        ASSERT_EQ(s->load(), QStringLiteral("OK"));
    }
    const QByteArray before = p.catalogue();

    // 3,000 rows: about 1.4 MB, twenty batches, two blocks read. The failing rows lie in the
    // middle of a batch: early in the first block, and past the first block. Each fails as it
    // fails alone (a NULL in a NOT NULL column too, which a batch of rows only warns of), and
    // in a table without transactions, which keeps the rows of a batch before the failing one.
    const FaultyRow cases[] = {
        { ";", "", 100, Fault::MissingValue, kColumnCount },
        { ";\\g", "", 2900, Fault::MissingValue, kColumnCount },
        { ";", "", 2900, Fault::NullInNotNull, kNotNull },
        { ";\\g", "", 100, Fault::DuplicateKey, "1062 nello script db.sql alla riga %1: Duplicate entry '99' for key 'PRIMARY'" },
        { ";", "MyISAM", 2900, Fault::DuplicateKey, "1062 nello script db.sql alla riga %1: Duplicate entry '2899' for key 'PRIMARY'" },
        { ";", "MyISAM", 2900, Fault::NullInNotNull, kNotNull },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace());
        Published& q = *c.engine ? m : p;
        q.upload();
        int line = 0;
        q.put("db.sql", manyRows(q.shop.token, c.term, 3000, c.badRow, c.fault, &line));
        EXPECT_TRUE(q.load().startsWith(QStringLiteral("Si sono verificati errori")));
        EXPECT_EQ(q.log(1), "Errore MySQL " + QString::fromLatin1(c.error).arg(line).toLatin1() + "\r\n");
        EXPECT_EQ(q.log(2), "OK\r\n");
        EXPECT_EQ(q.catalogue(), before);
    }

    // Without a fault every row arrives, each value as written (sigla cut, as a row alone cuts it).
    for (Published* q : {&p, &m}) {
        q->upload();
        int none = 0;
        q->put("db.sql", manyRows(q->shop.token, ";\\g", 3000, 0, Fault::None, &none));
        EXPECT_EQ(q->load(), QStringLiteral("OK")) << q->log(1).constData();
        EXPECT_EQ(q->site.query(QStringLiteral("SELECT COUNT(*), SUM(ID), SUM(LENGTH(nome)), SUM(visibile), COUNT(DISTINCT sigla), "
                                              "MIN(sigla), COUNT(DISTINCT nota), MIN(nota) FROM reparti")),
                  "3000\t4501500\t1140000\t3000\t1\tabc\t1\tx;'y\\\\\n");
        EXPECT_EQ(q->site.query(QStringLiteral("SELECT nome FROM reparti WHERE ID = 2999")), QByteArray(380, 'a' + 2999 % 26) + "\n");
    }
}

TEST(ServerUpdateDb, StatementsAcrossTheBlocksOfTheReading)
{
    MX_REQUIRE_SERVICES();
    Published p;
    // The server script reads a script in blocks of 1 MiB: a long text puts the end of the first
    // block inside the terminator, right before or after it, between its CR and LF, and inside
    // the text.
    const QByteArray term = ";\\g";
    const QByteArray head = "#" + p.shop.token.toLatin1() + "\r\n#QS=" + term + "\r\n";
    const QByteArray create = "\r\nCREATE TABLE reparti\r\n(\r\nID INT NOT NULL,\r\nnome LONGTEXT\r\n)" + term + "\r\n\r\n";
    const QByteArray first = "INSERT INTO reparti\r\nVALUES (\r\n 1, \r\n'";
    const qsizetype blockEnd = 1048576; // offset of the first byte of the second block
    for (const int at : { -300, -2, -1, 0, 1, 3, 4, 5 }) { // where the block ends, from the terminator's start
        SCOPED_TRACE(at);
        p.upload();
        const qsizetype text = blockEnd - at - 3 - (head.size() + create.size() + first.size());
        const QByteArray good = head + create + first + QByteArray(text, 'z') + "' )" + term + "\r\n"
                                + "INSERT INTO reparti VALUES ( 2, 'b')" + term + "\r\n";
        ASSERT_EQ(good.indexOf(term, head.size() + create.size()), blockEnd - at);
        // A faulty row on line 15 after them: the lines of the long statement were counted right.
        p.put("db.sql", withEnd(good + "INSERT INTO reparti VALUES ( 3)" + term + "\r\n"));
        p.load();
        EXPECT_EQ(p.log(1), "Errore MySQL 1136 nello script db.sql alla riga 15: Column count doesn't match value count at row 1\r\n");
        p.upload();
        p.put("db.sql", withEnd(good));
        EXPECT_EQ(p.load(), QStringLiteral("OK")) << p.log(1).constData();
        EXPECT_EQ(p.site.query(QStringLiteral("SELECT ID, LENGTH(nome), nome = REPEAT('z', LENGTH(nome)) FROM reparti ORDER BY ID")),
                  "1\t" + QByteArray::number(text) + "\t1\n2\t1\t0\n");
    }
}

TEST(ServerUpdateDb, ManyChangesLoadTogetherAndAFailingRowIsNamedByItsLine)
{
    MX_REQUIRE_SERVICES();
    Published p, m("MyISAM");
    const QString sums = QStringLiteral("SELECT COUNT(*), SUM(ID), SUM(LENGTH(nome)), SUM(ASCII(nome)), SUM(visibile), MIN(sigla), "
                                        "COUNT(DISTINCT nota) FROM reparti");
    // 600 rows changed and 600 added, about 540 KB: the rows go to the server many to a
    // statement. A failing row fails as it fails alone: in the middle of the changed rows, of
    // the added rows, as the first added row against a row of the table, and for a NULL in a
    // NOT NULL column, which a statement of several rows only warns of. A table with
    // transactions keeps nothing of a failed load; one without keeps what ran before the row.
    const FaultyRow cases[] = {
        { ";", "", 300, Fault::MissingValue, kColumnCount },
        { ";\\g", "", 1300, Fault::NullInNotNull, kNotNull },
        { ";", "", 1300, Fault::DuplicateKey, "1062 nello script db.sql alla riga %1: Duplicate entry '1299' for key 'PRIMARY'" },
        { ";", "", 1001, Fault::DuplicateKey, "1062 nello script db.sql alla riga %1: Duplicate entry '1000' for key 'PRIMARY'" },
        { ";", "MyISAM", 300, Fault::NullInNotNull, kNotNull },
        { ";\\g", "MyISAM", 1300, Fault::DuplicateKey, "1062 nello script db.sql alla riga %1: Duplicate entry '1299' for key 'PRIMARY'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace());
        Published& q = *c.engine ? m : p;
        q.upload();
        int none = 0;
        q.put("db.sql", manyRows(q.shop.token, c.term, 1000, 0, Fault::None, &none));
        ASSERT_EQ(q.load(), QStringLiteral("OK")) << q.log(1).constData();
        const QByteArray before = q.site.query(sums);
        q.upload();
        const Changes changes = manyChanges(q.shop.token, c.term, 600, 1001, 1600, c.badRow, c.fault);
        q.put("dbdel.sql", changes.dbdel);
        q.put("db.sql", changes.db);
        EXPECT_TRUE(q.load().startsWith(QStringLiteral("Si sono verificati errori")));
        EXPECT_EQ(q.log(1), "Errore MySQL " + QString::fromLatin1(c.error).arg(changes.badLine).toLatin1() + "\r\n");
        EXPECT_EQ(q.log(2), "OK\r\n");
        if (!*c.engine) {
            EXPECT_EQ(q.site.query(sums), before);
        }
    }

    // Without a fault every change arrives, into a table with transactions and into one without.
    for (Published* q : {&p, &m}) {
        q->upload();
        int none = 0;
        q->put("db.sql", manyRows(q->shop.token, ";", 1000, 0, Fault::None, &none));
        ASSERT_EQ(q->load(), QStringLiteral("OK")) << q->log(1).constData();
        q->upload();
        const Changes changes = manyChanges(q->shop.token, ";", 600, 1001, 1600, 0, Fault::None);
        q->put("dbdel.sql", changes.dbdel);
        q->put("db.sql", changes.db);
        EXPECT_EQ(q->load(), QStringLiteral("OK")) << q->log(1).constData();
        // Rows 1-600 and 1001-1600 of version 1, rows 601-1000 of version 0.
        int letters = 0;
        for (int id = 1; id <= 1600; ++id)
            letters += 'a' + (id + (id <= 600 || id > 1000 ? 1 : 0)) % 26;
        EXPECT_EQ(q->site.query(sums), "1600\t1280800\t608000\t" + QByteArray::number(letters) + "\t1600\tabc\t1\n");
        EXPECT_EQ(q->site.query(QStringLiteral("SELECT modo, istruzioni FROM mx_caricamenti WHERE lingua=''")), "modifiche\t1212\n");
        // The server's default engine made the tables.
        EXPECT_EQ(q->site.query(QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                               "AND TABLE_NAME = 'reparti'")),
                  q == &m ? "MyISAM\n" : "InnoDB\n");
    }
}
