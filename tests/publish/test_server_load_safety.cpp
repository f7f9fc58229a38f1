// What updatedb.php refuses and survives on the loopback servers (php -S with several workers,
// MariaDB): scripts cut short or carrying statements the program never writes (nothing
// changes, nothing else runs), two loads of one language at once, a slow load whose connection
// the server keeps alive, the temporary tables a killed load left, and a text outside the code
// page reaching MySQL as the pages show it.
#include "common/services.h"
#include "platform/codepage.h"
#include "platform/db/database.h"
#include "publish/dbexport.h"
#include "publish/test_server_support.h"
#include "publish/test_sql_support.h"
#include "publish/updatedb.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace mx;
using namespace mx::test;

namespace {

// A shop of one language published into a site of its own on the loopback web server.
struct LoadSite {
    ServerSite site;
    BuiltShop shop{1};

    LoadSite()
    {
        site.token = shop.token;
        site.merge(QStringLiteral("funcs.php"), QString());
        site.merge(QStringLiteral("updatedb.php"), QString());
    }
    QString remote(const char* name) const
    {
        return site.file(publishedScriptName(shop.token, QString::fromLatin1(name).chopped(4)));
    }
    void upload() const
    {
        ASSERT_TRUE(EsportaDB(shop.folders, shop.token, SqlScriptOptions{}));
        for (const char* n : {"db.sql", "dbdel.sql"}) {
            QFile::remove(remote(n));
            ASSERT_TRUE(QFile::copy(shop.script(QString::fromLatin1(n)), remote(n)));
        }
    }
    QByteArray body() const { return "rnd=abcdefghijabcdefghij&sec=" + shop.token.toLatin1(); }
    QString url() const { return site.url() + QStringLiteral("/updatedb.php"); }
    // The server's answer to one load (the body as it came: a load that takes over a second
    // begins with the blanks that keep its connection alive).
    QByteArray rawPost() const { return httpFetch(url(), body()); }
    // The answer as the program judges it, blanks trimmed.
    QByteArray post() const { return rawPost().trimmed(); }
    QByteArray catalogue() const
    {
        return site.query(QStringLiteral("SELECT ID, codice, nome_prodotto, prezzo FROM prodotti ORDER BY ID"))
               + site.query(QStringLiteral("SELECT ID, nome FROM reparti ORDER BY ID")) + site.query(QStringLiteral("SHOW TABLES"));
    }
};

// A request of php's own client left running; its answer once it ended.
class Fetch {
public:
    Fetch(const QString& url, const QByteArray& body)
    {
        m_p.start(QStringLiteral("php"),
                  {QStringLiteral("-r"),
                   QStringLiteral("$o = array('http' => array('method' => 'POST', 'ignore_errors' => true, 'timeout' => 300,"
                                  " 'header' => \"Content-Type: application/x-www-form-urlencoded\\r\\n\", 'content' => $argv[2]));"
                                  " echo @file_get_contents($argv[1], false, stream_context_create($o));"),
                   url, QString::fromLatin1(body)});
        m_p.waitForStarted(10000);
    }
    QByteArray answer()
    {
        m_p.waitForFinished(300000);
        return m_p.readAllStandardOutput();
    }

private:
    QProcess m_p;
};

const QByteArray kRefused = "contiene un'istruzione che il programma non scrive";

} // namespace

// A script cut after a whole statement, one whose end line counts other statements, and
// scripts that carry statements the program never writes (on another database, on the
// server's own tables, to read files or make accounts, functions among the values, another
// language's table): each is refused before it changes anything, and its scripts are gone.
TEST(ServerLoadSafety, CutAndTamperedScriptsChangeNothing)
{
    MX_REQUIRE_SERVICES();
    LoadSite s;
    s.upload();
    ASSERT_EQ(s.post(), "OK");
    // The server's own tables, another database and a file the server could write.
    const QString other = s.site.name + QStringLiteral("_altro");
    mysql({}, QStringLiteral("CREATE DATABASE %1").arg(other).toLatin1());
    s.site.query(QStringLiteral("CREATE TABLE mx_ordini (ID INT); INSERT INTO mx_ordini VALUES (7);"
                                "CREATE TABLE mx_clienti (ID INT); INSERT INTO mx_clienti VALUES (1);"));
    const QByteArray before = s.catalogue();
    const QString outfile = QStringLiteral("/tmp/%1.txt").arg(s.site.name);
    const QByteArray head = "#" + s.shop.token.toLatin1() + "\r\n\r\n";

    // How the scripts of a case differ from the writer's: the full scripts with a statement
    // inserted before the data script's first row, or incremental scripts of the test.
    struct Case {
        const char* what;
        QByteArray dbdel, db; // "": the writer's
        QByteArray insertDrop, insertData; // added to the writer's scripts, their end lines kept right
        const char* answer;
    };
    const Case cases[] = {
        {"full, cut after a statement", "", "", "", "", "Lo script db.sql \xE8 incompleto: manca la riga finale"},
        {"full, a statement less than its end line counts", "", "", "", "", "Lo script db.sql \xE8 alterato"},
        {"changes, cut after a statement", withEnd(head + "DELETE FROM prodotti WHERE ID IN ('1','2');\r\n"),
         head + "INSERT INTO reparti VALUES ( 9, 'Nuovo', 1);\r\n", "", "", "Lo script db.sql \xE8 incompleto: manca la riga finale"},
        {"another database", "", "", "DROP DATABASE " + other.toLatin1() + ";\r\n", "", kRefused},
        {"the orders", "", "", "DROP TABLE mx_ordini;\r\n", "", kRefused},
        {"a qualified name", "", "", "DROP TABLE " + other.toLatin1() + ".x;\r\n", "", kRefused},
        {"a file", "", "", "", "SELECT * FROM prodotti INTO OUTFILE '" + outfile.toLatin1() + "';\r\n", kRefused},
        {"an account", "", "", "", "CREATE USER 'mxevil'@'%' IDENTIFIED BY 'x';\r\n", kRefused},
        {"a function among the values", "", "", "", "INSERT INTO reparti VALUES ( 9, USER(), 1);\r\n", kRefused},
        {"another language's table", "", "", "", "INSERT INTO prodotti_l2 VALUES ( 9, 'x', 'k');\r\n", kRefused},
        {"a table of other options", "", "", "", "CREATE TABLE nuova\r\n(\r\nID INT\r\n) ENGINE=MyISAM;\r\n", kRefused},
        {"the customers, as changes", withEnd(head + "DELETE FROM mx_clienti WHERE ID IN ('1');\r\n"),
         withEnd(head + "INSERT INTO reparti VALUES ( 9, 'Nuovo', 1);\r\n"), "", "", kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.upload();
        QByteArray dbdel = readBytes(s.remote("dbdel.sql")), db = readBytes(s.remote("db.sql"));
        const QByteArray what(c.what);
        if (!c.db.isEmpty()) {
            dbdel = c.dbdel;
            db = c.db;
        } else if (what.startsWith("full, cut")) {
            db.truncate(db.lastIndexOf("INSERT INTO"));
        } else if (what.startsWith("full, a statement less")) {
            const qsizetype row = db.lastIndexOf("INSERT INTO");
            db.remove(row, db.indexOf(");\r\n", row) + 4 - row);
        } else {
            const auto add = [](const QByteArray& script, const QByteArray& stmt, const char* before) {
                QByteArray out = script.left(script.lastIndexOf("#FINE "));
                const qsizetype at = out.indexOf(before);
                out.insert(at < 0 ? out.size() : at, stmt);
                return withEnd(out);
            };
            if (!c.insertDrop.isEmpty())
                dbdel = add(dbdel, c.insertDrop, "DROP TABLE");
            if (!c.insertData.isEmpty())
                db = add(db, c.insertData, "INSERT INTO");
        }
        writeBytes(s.remote("dbdel.sql"), dbdel);
        writeBytes(s.remote("db.sql"), db);
        const QByteArray answer = s.post();
        EXPECT_TRUE(answer.contains(c.answer)) << answer.constData();
        EXPECT_EQ(s.catalogue(), before);
        EXPECT_EQ(s.site.query(QStringLiteral("SELECT ID FROM mx_ordini")), "7\n");
        EXPECT_EQ(s.site.query(QStringLiteral("SELECT ID FROM mx_clienti")), "1\n");
        EXPECT_EQ(mysql({QStringLiteral("-N"), QStringLiteral("-e"),
                         QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '%1'").arg(other)})
                      .out,
                  "1\n");
        EXPECT_EQ(mysql({QStringLiteral("-N"), QStringLiteral("-e"), QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User = 'mxevil'")})
                      .out,
                  "0\n");
        EXPECT_FALSE(QFile::exists(outfile));
        EXPECT_FALSE(QFile::exists(s.remote("db.sql")));
        EXPECT_FALSE(QFile::exists(s.remote("dbdel.sql")));
    }
    mysql({}, QStringLiteral("DROP DATABASE IF EXISTS %1; DROP USER IF EXISTS 'mxevil'@'%';").arg(other).toLatin1());
}

// Two loads of one language at once (a second publishing run, or a load that still runs for a
// client that gave up): the second waits for the first a few seconds, then stops with its
// reason; the first loads whole. The temporary tables a killed load left go at the next load
// of that language only.
TEST(ServerLoadSafety, OneLoadOfALanguageAtATime)
{
    MX_REQUIRE_SERVICES();
    LoadSite s;
    s.upload();
    ASSERT_EQ(s.post(), "OK");
    // A catalogue that takes the server a while: 12,000 products.
    {
        Database db = Database::open(s.shop.staging());
        Transaction tx(db);
        for (int i = 10; i < 12010; ++i)
            db.execute(QStringLiteral("INSERT INTO prodotti (ID, codice, \"nome prodotto\", prezzo, visibile, novita, quantita, "
                                      "aggiornato, descrizione) VALUES (?, ?, ?, 10000, 1, 0, 1, '2024-01-01 00:00:00', ?)"),
                       {Value(qint64(i)), Value(QStringLiteral("C%1").arg(i)), Value(QStringLiteral("Prodotto %1").arg(i)),
                        Value(QString(400, QLatin1Char('d')))});
        tx.commit();
    }
    QFile::remove(s.shop.site(s.shop.token + QStringLiteral("db.sc"))); // the cache of the smaller catalogue
    s.upload();
    Fetch first(s.url(), s.body());
    // The first is filling its new tables when the second comes.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return s.site.query(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                           "AND TABLE_NAME LIKE 'mx\\_\\_new\\_%'")) != "0\n";
    }, 60000));
    const QByteArray second = s.post();
    const QByteArray one = first.answer();
    EXPECT_EQ(one.trimmed(), "OK") << one.constData();
    // Refused while the first runs; or, when it got the lock as the first ended, told so.
    EXPECT_TRUE(second.trimmed().startsWith("\xC8 in corso un altro aggiornamento del database per questa lingua")
                || second.trimmed().startsWith("Il database di questa lingua \xE8 appena stato caricato"))
        << second.constData();
    EXPECT_EQ(s.site.query(QStringLiteral("SELECT COUNT(*), MAX(ID) FROM prodotti")), "12002\t12009\n");
    EXPECT_EQ(s.site.query(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                          "AND TABLE_NAME LIKE 'mx\\_\\_%'")),
              "0\n");

    // Leftovers of killed loads: language 1's go, language 2's stay for its own next load.
    s.site.query(QStringLiteral("CREATE TABLE mx__new_4 (ID INT); CREATE TABLE mx__old_0 (ID INT); CREATE TABLE mx__new_l2_0 (ID INT)"));
    s.upload();
    EXPECT_EQ(s.post(), "OK");
    EXPECT_EQ(s.site.query(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                          "AND TABLE_NAME LIKE 'mx\\_\\_%'")),
              "mx__new_l2_0\n");
}

// Two loads of one language that wait for a load in progress (here a session of the test that
// holds the language's lock): the first to get the lock loads and answers "OK"; the second,
// which finds the scripts gone with the load it waited for, says the language was just loaded.
TEST(ServerLoadSafety, ALoadAfterAnotherOfTheLanguageSaysItWasJustLoaded)
{
    MX_REQUIRE_SERVICES();
    LoadSite s;
    s.upload();
    const QByteArray lock = "mx_carica_" + QCryptographicHash::hash((s.site.name + QStringLiteral("|")).toLatin1(),
                                                                    QCryptographicHash::Md5).toHex();
    const std::unique_ptr<QProcess> session = mysqlSession(s.site.name);
    QProcess& holder = *session;
    ASSERT_TRUE(holder.waitForStarted(10000));
    holder.write("SELECT GET_LOCK('" + lock + "', 0);\n");
    // The site's connections waiting for the lock (other tests' scripts take locks of their own).
    auto waiting = [&](int n) {
        return s.site.query(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE() "
                                           "AND INFO LIKE 'SELECT GET_LOCK(%'"))
               == QByteArray::number(n) + "\n";
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.site.query(QStringLiteral("SELECT IS_USED_LOCK('%1') IS NOT NULL").arg(QString::fromLatin1(lock))) == "1\n"; }, 20000));
    // The second load is sent once the first waits: a worker of php -S that took both
    // connections at once would run them one after the other, the second never reaching the lock.
    Fetch one(s.url(), s.body());
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting(1); }, 20000));
    Fetch two(s.url(), s.body());
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting(2); }, 20000));
    holder.write("SELECT RELEASE_LOCK('" + lock + "');\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    QList<QByteArray> answers{one.answer().trimmed(), two.answer().trimmed()};
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers[1], "OK");
    EXPECT_TRUE(answers[0].startsWith("Il database di questa lingua \xE8 appena stato caricato da un altro aggiornamento"))
        << answers[0].constData();
    EXPECT_EQ(s.site.query(QStringLiteral("SELECT COUNT(*) FROM prodotti")), "2\n");
}

// A load that takes longer than the client's idle time-out, its statements running all along:
// the server sends a blank now and then, so the client waits, and the answer, its blanks
// trimmed, is "OK". The idle time-out is for real silence.
TEST(ServerLoadSafety, SlowLoadKeepsItsConnectionAlive)
{
    MX_REQUIRE_SERVICES();
    LoadSite s;
    s.upload();
    ASSERT_EQ(s.post(), "OK");
    // Every insertion into reparti of an ID that is a multiple of 200 takes the server a quarter
    // of a second: 6,000 rows take it about eight seconds, in batches of under a second each.
    s.site.query(QStringLiteral("CREATE TRIGGER mx_lento BEFORE INSERT ON reparti FOR EACH ROW "
                                "SET @mx_lento = IF(NEW.ID % 200 = 0, SLEEP(0.25), 0)"));
    const QByteArray head = "#" + s.shop.token.toLatin1() + "\r\n\r\n";
    QByteArray rows;
    for (int id = 1000; id < 7000; ++id)
        rows += "INSERT INTO reparti VALUES ( " + QByteArray::number(id) + ", '" + QByteArray(40, 'r') + "', 1);\r\n";
    const auto changes = [&] {
        writeBytes(s.remote("dbdel.sql"), withEnd(head + "DELETE FROM reparti WHERE ID IN ('7');\r\n"));
        writeBytes(s.remote("db.sql"), withEnd(head + rows));
    };
    changes();
    UpdateDbInputs in;
    in.shopFolder = s.shop.folders.shop;
    in.siteFolder = s.shop.folders.site;
    in.siteUrl = s.site.url();
    in.token = s.shop.token;
    UpdateDb job(in);
    job.setTimeoutMs(2500);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(job.run(), QStringLiteral("OK")) << readBytes(s.shop.folders.shop + QStringLiteral("/db1.log")).constData();
    EXPECT_GT(t.elapsed(), 5000); // longer than the time-out
    EXPECT_EQ(s.site.query(QStringLiteral("SELECT COUNT(*) FROM reparti WHERE ID >= 1000")), "6000\n");
    // The blanks come before the answer.
    s.site.query(QStringLiteral("DELETE FROM reparti WHERE ID >= 1000"));
    changes();
    const QByteArray answer = s.rawPost();
    EXPECT_TRUE(answer.startsWith(" ")) << answer.constData();
    EXPECT_EQ(answer.trimmed(), "OK");
}

// A text outside the code page reaches MySQL as the pages show it, a character reference, not
// as a question mark.
TEST(ServerLoadSafety, TextOutsideTheCodePageReachesMySqlAsThePagesShowIt)
{
    MX_REQUIRE_SERVICES();
    LoadSite s;
    {
        Database db = Database::open(s.shop.staging());
        db.execute(QStringLiteral("UPDATE prodotti SET \"nome prodotto\" = ? WHERE ID = 1"), {Value(QStringLiteral("Tè verde 绿茶 €"))});
    }
    s.upload();
    ASSERT_EQ(s.post(), "OK");
    EXPECT_EQ(s.site.query(QStringLiteral("SELECT nome_prodotto FROM prodotti WHERE ID = 1")),
              toCp1252(QStringLiteral("Tè verde &#32511;&#33590; €\n")));
}
