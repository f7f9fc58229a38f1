// One-time-password loads on the loopback rig: the loader written from the bank's files goes by
// FTP into a shop folder of the php -S document root, runs against MariaDB through the shop's
// funcs.php, and is gone afterwards whatever it answered. Then the pages of the Banca Sella
// gateway that spend the passwords, as anyone can call them.
#include "generation/tagfiles.h"
#include "platform/codepage.h"
#include "platform/scripted_interaction.h"
#include "publish/otplists.h"
#include "publish/otpupload.h"
#include "publish/test_server_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace mx;
using namespace mx::test;

namespace {

const QString kCompletato = QStringLiteral("Aggiornamento password completato.");

struct OtpSite {
    ServerSite site;
    TempDir shop, bank, loaderDir;
    OtpInputs in;

    OtpSite()
    {
        const Services& s = services();
        site.merge(QStringLiteral("funcs.php"), QString());
        writeBytes(shop.file(QStringLiteral("firewall.net")),
                   QStringLiteral("MODE: 1\r\nFPRT: %1\r\n").arg(s.ftpPort).toLatin1());
        in.shopFolder = shop.path();
        in.siteUrl = site.url();
        in.host = s.host;
        in.user = s.ftpUser;
        in.password = s.ftpPassword;
        in.folderFTP = site.name;
    }
    // Writes the bank's two files and the loader for them; returns the loader's name.
    QString loader(const QByteArray& requests, const QByteArray& answers, bool replace)
    {
        writeBytes(bank.file(QStringLiteral("banca.ric")), requests);
        writeBytes(bank.file(QStringLiteral("banca.ris")), answers);
        const QString name = nomeCaricatore();
        QString error;
        EXPECT_TRUE(ScriviCaricatore(loaderDir.file(name), bank.file(QStringLiteral("banca.ric")),
                                     bank.file(QStringLiteral("banca.ris")), replace, &error))
            << error.toStdString();
        return name;
    }
    QStringList run(const QString& name, ScriptedInteraction& user)
    {
        OtpUpload job(in, loaderDir.path(), name);
        job.load();
        job.client().settings().timeoutMs = 20000;
        job.http().setTimeoutMs(60000);
        job.run();
        job.chiudi();
        return user.messageTexts();
    }
    // The table's rows as "type:password" (the password's bytes in hexadecimal), sorted.
    QStringList rows() const
    {
        QStringList out;
        for (const QByteArray& line : site.query(QStringLiteral("SELECT pwdtype, HEX(pwd) FROM mx_OTP")).split('\n'))
            if (!line.isEmpty()) {
                const QList<QByteArray> f = line.split('\t');
                out << QString::fromLatin1(f.value(0) + ':' + QByteArray::fromHex(f.value(1)).toHex());
            }
        out.sort();
        return out;
    }
    bool onServer(const QString& name) const { return QFile::exists(site.file(name)); }
    QByteArray log(int n) const { return readBytes(shop.file(QStringLiteral("mxftp%1.log").arg(n))); }
};

QString row(int type, const QByteArray& password)
{
    return QString::number(type) + QLatin1Char(':') + QString::fromLatin1(password.toHex());
}

QStringList expected(const QList<QByteArray>& requests, const QList<QByteArray>& answers)
{
    QStringList out { row(3, "stop") };
    for (const QByteArray& p : requests)
        out << row(1, p);
    for (const QByteArray& p : answers)
        out << row(2, p);
    out.sort();
    return out;
}

} // namespace

// Exactly the files' passwords, hostile ones unchanged; replace and append; the loader gone from
// the server after each run although the removal was refused (it had deleted itself).
TEST(OtpServer, RowsReplaceAndAppend)
{
    MX_REQUIRE_SERVICES();
    OtpSite o;
    const QList<QByteArray> hostile { "O'Brien", "say \"hi\"", "back\\slash", "$HOME", "{$x}", "end\\", "?>",
                                      "'); DROP TABLE mx_OTP; --", "\\'", "perch\xe9\x80" };
    QByteArray requests = "  plain  \n\n";
    for (const QByteArray& p : hostile)
        requests += p + "\n"; // LF-only: rewritten first
    const QByteArray answers = "a1\r\na2\r\n   \r\n";
    {
        ScriptedInteraction user;
        const QString name = o.loader(requests, answers, true);
        EXPECT_EQ(o.run(name, user), QStringList { kCompletato });
        EXPECT_EQ(o.rows(), expected(QList<QByteArray> { "plain" } + hostile, { "a1", "a2" }));
        EXPECT_FALSE(o.onServer(name));
        EXPECT_TRUE(o.log(3).contains("PASS (hidden)\r\n"));
        EXPECT_FALSE(o.log(3).contains(services().ftpPassword.toLatin1()));
        EXPECT_TRUE(o.log(4).contains("DELE " + name.toLatin1()));
        EXPECT_TRUE(o.log(4).contains("\r\n550 ")) << o.log(4).toStdString();
    }
    {
        // Append: new rows join; rows already there (the end row among them) are skipped.
        ScriptedInteraction user;
        const QString name = o.loader("n1\r\nplain\r\n", "", false);
        EXPECT_EQ(o.run(name, user), QStringList { kCompletato });
        EXPECT_EQ(o.rows(), expected(QList<QByteArray> { "plain", "n1" } + hostile, { "a1", "a2" }));
        EXPECT_FALSE(o.onServer(name));
    }
    {
        // Replace: only the new list.
        ScriptedInteraction user;
        const QString name = o.loader("r1\r\n", "s1\r\n", true);
        EXPECT_EQ(o.run(name, user), QStringList { kCompletato });
        EXPECT_EQ(o.rows(), expected({ "r1" }, { "s1" }));
        EXPECT_FALSE(o.onServer(name));
    }
}

// A replace whose insert fails keeps the passwords that were there; the loader answers the
// error, which is shown, and is gone from the server all the same.
TEST(OtpServer, AFailedInsertKeepsTheOldPasswords)
{
    MX_REQUIRE_SERVICES();
    OtpSite o;
    {
        ScriptedInteraction user;
        ASSERT_EQ(o.run(o.loader("old1\r\n", "old2\r\n", true), user), QStringList { kCompletato });
    }
    const MysqlResult trigger = mysql({ o.site.name },
                                      "DELIMITER //\nCREATE TRIGGER mx_boom BEFORE INSERT ON mx_OTP FOR EACH ROW BEGIN "
                                      "IF NEW.pwd = 'boom' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'password "
                                      "rifiutata'; END IF; END//\n");
    ASSERT_EQ(trigger.exitCode, 0) << trigger.err.toStdString();
    ScriptedInteraction user;
    const QString name = o.loader("new1\r\nboom\r\n", "new2\r\n", true);
    EXPECT_EQ(o.run(name, user), QStringList { QStringLiteral("password rifiutata") });
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_EQ(o.rows(), expected({ "old1" }, { "old2" }));
    EXPECT_FALSE(o.onServer(name));
}

// A remote folder that does not exist: its message, no request, nothing on the server.
TEST(OtpServer, MissingRemoteFolder)
{
    MX_REQUIRE_SERVICES();
    OtpSite o;
    o.in.folderFTP = o.site.name + QStringLiteral("/manca");
    ScriptedInteraction user;
    const QString name = o.loader("a\r\n", "b\r\n", true);
    EXPECT_EQ(o.run(name, user),
              QStringList { QStringLiteral("La cartella specificata (%1/manca)\rnon è presente sul server").arg(o.site.name) });
    EXPECT_TRUE(o.site.query(QStringLiteral("SHOW TABLES LIKE 'mx_OTP'")).isEmpty());
    EXPECT_FALSE(QDir(o.site.folder).exists(QStringLiteral("manca")));
}

// Manual mode: the user places the file; the request and its judgement follow. A loader placed
// by hand loads and deletes itself; stand-ins show how the answer is judged.
TEST(OtpServer, ManualModeAndTheAnswer)
{
    MX_REQUIRE_SERVICES();
    OtpSite o;
    writeBytes(o.shop.file(QStringLiteral("mxftp.ini")), "DISA: 1\r\n");
    {
        ScriptedInteraction user;
        user.answer(MsgResult::Ok, QStringLiteral("trasferito manualmente"));
        const QString name = o.loader("m1\r\n", "m2\r\n", true);
        writeBytes(o.site.file(name), readBytes(o.loaderDir.file(name))); // the manual transfer
        const QStringList messages = o.run(name, user);
        ASSERT_EQ(messages.size(), 3);
        EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Se il file \"") + name));
        EXPECT_EQ(messages[2], kCompletato);
        EXPECT_EQ(o.rows(), expected({ "m1" }, { "m2" }));
        EXPECT_FALSE(o.onServer(name));
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
    }
    struct Case {
        QByteArray echo;
        QString message;
    };
    const Case cases[] = {
        { "\" OK \\r\\n\"", kCompletato },
        { "\"OK\\n  \"", QStringLiteral("OK\n") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.echo.toStdString());
        ScriptedInteraction user;
        user.answer(MsgResult::Ok, QStringLiteral("trasferito manualmente"));
        const QString name = nomeCaricatore();
        writeBytes(o.loaderDir.file(name), "stand-in");
        writeBytes(o.site.file(name), "<?php echo " + c.echo + ";");
        EXPECT_EQ(o.run(name, user).last(), c.message);
        QFile::remove(o.site.file(name));
    }
}

namespace {

// The one-time-password pages of Banca Sella in a shop of two languages on the loopback rig:
// funcs.php merged with each language's module, the request page of each language and the
// answer page, as the build writes them into the site, and orders stored as the order script
// stores the ones the catalogue confirms.
struct OtpPages {
    ServerSite site;
    TempDir program;

    OtpPages()
    {
        copyTree(QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program/languages"), program.file(QStringLiteral("languages")));
        const std::pair<const char*, QString> languages[] = {{"italiano", QString()}, {"inglese", QStringLiteral("_l2")}};
        for (const auto& [module, suffix] : languages) {
            TagTables tags;
            EXPECT_TRUE(tags.CaricaLngFile(QString::fromLatin1(module), program.path()));
            TagRecord r = site.page(suffix);
            r.add(QStringLiteral("urldone"), Value(QStringLiteral("http://negozio.example/payok") + suffix + QStringLiteral(".php")));
            r.add(QStringLiteral("urlback"), Value(QStringLiteral("http://negozio.example/payerr") + suffix + QStringLiteral(".php")));
            site.merge(QStringLiteral("funcs.php"), suffix, r, QString(), &tags);
            for (const char* page : {"gestpayotp", "s2sotp"}) {
                QByteArray text = readBytes(QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program/new/code/Banca Sella/")
                                            + QLatin1String(page) + QStringLiteral(".php"));
                text.replace("<<1-IDlingua>>", suffix.toLatin1());
                writeBytes(site.file(QLatin1String(page) + suffix + QStringLiteral(".php")), text);
            }
        }
        writeBytes(site.file(QStringLiteral("tabella.php")),
                   "<?php define('MX_NO_SESSION', 1); include 'funcs.php'; mx_tabella_ordini(); echo 'OK';");
        EXPECT_EQ(httpFetch(site.url() + QStringLiteral("/tabella.php")), "OK");
    }
    // The passwords as the loader leaves them: requests r1.., answers a1.., and the end row.
    void passwords(int requests, int answers) const
    {
        QByteArray load = "CREATE TABLE mx_OTP (pwd varchar(50) binary NOT NULL default '', pwdtype tinyint(4) NOT NULL "
                          "default '0', UNIQUE KEY pwd (pwd), KEY pwdtype (pwdtype)); INSERT INTO mx_OTP VALUES ('stop', 3)";
        for (int i = 1; i <= requests; ++i)
            load += ", ('r" + QByteArray::number(i) + "', 1)";
        for (int i = 1; i <= answers; ++i)
            load += ", ('a" + QByteArray::number(i) + "', 2)";
        ASSERT_EQ(mysql({site.name}, load + ";").exitCode, 0);
    }
    // An order of 48,30 that the catalogue confirmed.
    void order(const QByteArray& code) const
    {
        ASSERT_EQ(mysql({site.name}, "SET SESSION sql_mode = ''; INSERT INTO mx_ordini (codice, data, email, totale, dati, "
                                     "dettaglio, riepilogo) VALUES ('" + code + "', NOW(), 'cliente@example.it', '48.30', '', '', '');")
                      .exitCode,
                  0);
    }
    // The request page of a language for the order of a code, sent from the local address from.
    QString request(const QByteArray& code, const QString& from, const QString& suffix = QString(), QByteArray* headers = nullptr) const
    {
        return fromCp1252(httpFetch(site.url() + QStringLiteral("/gestpayotp") + suffix + QStringLiteral(".php"), "codice=" + code,
                                    headers, QByteArray(), from));
    }
    // Where the answer page sends the customer: "payok", "payerr", or "" when it says so itself.
    QString answer(const QByteArray& query, const QString& from = QString()) const { return answerEnd(*answerStart(query, from)); }
    // The answer page's request, left running, and where it sent the customer once it ended.
    std::unique_ptr<QProcess> answerStart(const QByteArray& query, const QString& from = QString()) const
    {
        return httpStart(site.url() + QStringLiteral("/s2sotp.php?") + QString::fromLatin1(query), QByteArray(), QByteArray(), from);
    }
    static QString answerEnd(QProcess& request)
    {
        request.waitForFinished(60000);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Location: http://negozio.example/(pay[a-z]+)\\.php"))
                                              .match(QString::fromLatin1(request.readAllStandardError()));
        return m.captured(1);
    }
    // Makes the wait that ten wrong answers from the address from began last an hour, however
    // slowly the test goes on; the rows changed (1 when that wait was there).
    QByteArray holdWait(const QString& from) const
    {
        return site.query(QStringLiteral("UPDATE mx_accessi SET fino = UNIX_TIMESTAMP() + 3600 WHERE chiave = "
                                         "SHA2('risposta|indirizzo|%1', 256) AND errori = 10 AND fino > 0; SELECT ROW_COUNT();")
                              .arg(from));
    }
    // The passwords of a type still in the list, sorted.
    QByteArray left(int type) const
    {
        return site.query(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(pwd ORDER BY pwd), '') FROM mx_OTP WHERE pwdtype = %1").arg(type))
            .trimmed();
    }
};

// The request password a form carries (empty without a form, or with an empty one).
QString formPassword(const QString& page)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("name=\"otp\" value=\"([^\"]*)\"")).match(page);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// An answer password proves only the answer of the order that took a request password and has
// none yet: sent without an order, with an unknown one, or with an order that never asked the
// bank, it is refused and stays in the list; with its order it is used up, and that order takes
// no second answer.
TEST(OtpPages, AnAnswerPasswordIsUsedOnlyWithItsOrder)
{
    MX_REQUIRE_SERVICES();
    OtpPages p;
    ASSERT_NO_FATAL_FAILURE(p.passwords(5, 2));
    ASSERT_NO_FATAL_FAILURE(p.order("O1"));
    ASSERT_NO_FATAL_FAILURE(p.order("O2"));
    ASSERT_EQ(formPassword(p.request("O1", QString())), QStringLiteral("r1"));
    struct Case {
        const char* what;
        QByteArray query;
        const char* to;
        QByteArray answersLeft;
    };
    const Case cases[] = {
        {"failure without an order", "c=payerr&pwd=a1", "payerr", "a1,a2"},
        {"success without an order", "c=payok&pwd=a1", "payerr", "a1,a2"},
        {"an unknown order", "c=payok&codice=ZZZ&pwd=a1", "payerr", "a1,a2"},
        {"an order that asked the bank nothing", "c=payok&codice=O2&pwd=a1", "payerr", "a1,a2"},
        {"a password not in the list", "c=payok&codice=O1&pwd=a9", "payerr", "a1,a2"},
        {"its order", "c=payok&codice=O1&pwd=a1", "payok", "a2"},
        {"its order once more", "c=payok&codice=O1&pwd=a2", "payerr", "a2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.answer(c.query), QLatin1String(c.to));
        EXPECT_EQ(p.left(2), c.answersLeft);
    }
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT codice, otp, otp_risposta FROM mx_ordini WHERE otp_risposta <> '' ORDER BY codice")),
              "O1\tr1\ta1\n");
}

// A stranger cannot bar an honest payment's answer: wrong answer passwords are counted per
// address only. After twelve wrong answers for an order from twelve strangers, and ten more from
// one stranger whose address then waits (the server's record says so, and the test holds that
// wait for an hour), the gateway's right answer takes the order to payok. The address that waits
// has every answer refused as a wrong one, the right password of another order too, which stays
// in the list for the gateway's answer; another address's wrong one is only wrong.
TEST(OtpPages, WrongAnswersFromStrangersNeverBarTheRightOne)
{
    MX_REQUIRE_SERVICES();
    OtpPages p;
    ASSERT_NO_FATAL_FAILURE(p.passwords(2, 2));
    for (const char* code : {"O1", "O2"}) {
        ASSERT_NO_FATAL_FAILURE(p.order(code));
        ASSERT_FALSE(formPassword(p.request(code, QString())).isEmpty());
    }
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(p.answer("c=payok&codice=O1&pwd=x" + QByteArray::number(i), QStringLiteral("127.0.1.%1").arg(i)),
                  QStringLiteral("payerr"))
            << i;
    const QString stranger = QStringLiteral("127.0.1.99");
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(p.answer("c=payok&codice=O1&pwd=y" + QByteArray::number(i), stranger), QStringLiteral("payerr")) << i;
    ASSERT_EQ(p.holdWait(stranger), "1\n");
    EXPECT_EQ(p.answer("c=payok&codice=O1&pwd=y11", stranger), QStringLiteral("payerr"));
    EXPECT_EQ(p.answer("c=payok&codice=O2&pwd=z1", QStringLiteral("127.0.1.98")), QStringLiteral("payerr"));
    EXPECT_EQ(p.answer("c=payok&codice=O2&pwd=a2", stranger), QStringLiteral("payerr"));
    EXPECT_EQ(p.left(2), "a1,a2");
    EXPECT_EQ(p.answer("c=payok&codice=O1&pwd=a1", QStringLiteral("127.0.2.1")), QStringLiteral("payok"));
    EXPECT_EQ(p.answer("c=payok&codice=O2&pwd=a2", QStringLiteral("127.0.2.1")), QStringLiteral("payok"));
    EXPECT_EQ(p.left(2), "");
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT codice, otp_risposta FROM mx_ordini ORDER BY codice")), "O1\ta1\nO2\ta2\n");
}

// Nobody guesses answer passwords without a limit, not even for an order of his own: after ten
// wrong answers an address waits, and every answer it sends then is refused before any password
// is looked up, a right one too: nothing is used up, and the customer is sent to payerr as for a
// wrong one. So is an answer that arrives while the address's count is being written (here a
// session of the test holds the count's row, and lets it go with the address made to wait): it
// is judged once the count is written. The bank's server, which sends no wrong answers, is never
// held up.
TEST(OtpPages, AnAddressThatWaitsHasEveryAnswerRefusedBeforeAnyPasswordIsLookedUp)
{
    MX_REQUIRE_SERVICES();
    OtpPages p;
    ASSERT_NO_FATAL_FAILURE(p.passwords(1, 2));
    ASSERT_NO_FATAL_FAILURE(p.order("O1"));
    const QString customer = QStringLiteral("127.0.5.1");
    ASSERT_EQ(formPassword(p.request("O1", customer)), QStringLiteral("r1"));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(p.answer("c=payok&codice=O1&pwd=g" + QByteArray::number(i), customer), QStringLiteral("payerr")) << i;
    ASSERT_EQ(p.holdWait(customer), "1\n");
    for (const char* password : {"a1", "a2"})
        EXPECT_EQ(p.answer("c=payok&codice=O1&pwd=" + QByteArray(password), customer), QStringLiteral("payerr")) << password;
    EXPECT_EQ(p.left(2), "a1,a2");

    // A count being written when the answer comes.
    const QString other = QStringLiteral("127.0.5.2");
    const std::unique_ptr<QProcess> holder = mysqlSession(p.site.name);
    ASSERT_TRUE(holder->waitForStarted(10000));
    holder->write("START TRANSACTION; INSERT INTO mx_accessi (chiave, errori, ultimo, fino) VALUES (SHA2('risposta|indirizzo|"
                  + other.toLatin1() + "', 256), 10, UNIX_TIMESTAMP(), UNIX_TIMESTAMP() + 3600); SELECT 'held';\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder->readAllStandardOutput().contains("held"); }, 20000));
    // The answer's count, held by the row of the test's session (other tests use databases of
    // their own).
    const auto held = [&] {
        return p.site.query(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE() "
                                           "AND INFO LIKE 'INSERT IGNORE INTO mx_accessi%'"));
    };
    const std::unique_ptr<QProcess> during = p.answerStart("c=payok&codice=O1&pwd=a1", other);
    // Seen waiting, or (where the password is looked up first) answered without waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held() == "1\n" || during->state() == QProcess::NotRunning; }, 20000));
    holder->write("COMMIT;\n");
    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(20000));
    EXPECT_EQ(p.answerEnd(*during), QStringLiteral("payerr"));
    EXPECT_EQ(p.left(2), "a1,a2");
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT IFNULL(otp_risposta, '') FROM mx_ordini WHERE codice = 'O1'")), "\n");

    EXPECT_EQ(p.answer("c=payok&codice=O1&pwd=a1", QStringLiteral("127.0.2.1")), QStringLiteral("payok"));
    EXPECT_EQ(p.left(2), "a2");
}

// The bank sends one answer to two addresses of the shop: to the server (s2sotp.php, which
// records it) and with the customer's return (s2sotp.php?c=payok). In either order, and both at
// once, the return goes to payok, the password is used up once and kept with the order, and the
// server's call records the answer exactly as the return does. Another password for the answered
// order is refused and stays in the list.
TEST(OtpPages, TheSameAnswerProvesItsOrderEachTimeItArrives)
{
    MX_REQUIRE_SERVICES();
    OtpPages p;
    ASSERT_NO_FATAL_FAILURE(p.passwords(4, 5));
    const QString bank = QStringLiteral("127.0.2.1"), customer = QStringLiteral("127.0.6.1");
    const auto server = [&](const QByteArray& code, const QByteArray& password) {
        return p.answer("codice=" + code + "&pwd=" + password, bank);
    };
    const auto back = [&](const QByteArray& code, const QByteArray& password) {
        return p.answer("c=payok&codice=" + code + "&pwd=" + password, customer);
    };
    const QByteArray codes[] = {"S1", "S2", "S3", "S4"};
    for (const QByteArray& code : codes) {
        ASSERT_NO_FATAL_FAILURE(p.order(code));
        ASSERT_FALSE(formPassword(p.request(code, customer)).isEmpty());
    }
    // The server's call alone, as the return alone leaves the order.
    server("S1", "a1");
    EXPECT_EQ(back("S2", "a2"), QStringLiteral("payok"));
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT codice, otp_risposta FROM mx_ordini WHERE codice IN ('S1', 'S2') ORDER BY codice")),
              "S1\ta1\nS2\ta2\n");
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT COUNT(*) FROM mx_otp_sospesi WHERE ordine IN "
                                          "(SELECT ID FROM mx_ordini WHERE codice IN ('S1', 'S2'))")),
              "0\n");
    // Each then comes the other way, and again.
    EXPECT_EQ(back("S1", "a1"), QStringLiteral("payok"));
    server("S2", "a2");
    EXPECT_EQ(back("S2", "a2"), QStringLiteral("payok"));
    EXPECT_EQ(back("S1", "a1"), QStringLiteral("payok"));
    // Both at once, a few times over.
    auto s3 = p.answerStart("codice=S3&pwd=a3", bank);
    auto r3 = p.answerStart("c=payok&codice=S3&pwd=a3", customer);
    auto r4 = p.answerStart("c=payok&codice=S4&pwd=a4", customer);
    auto s4 = p.answerStart("codice=S4&pwd=a4", bank);
    auto r4b = p.answerStart("c=payok&codice=S4&pwd=a4", customer);
    p.answerEnd(*s3);
    p.answerEnd(*s4);
    EXPECT_EQ(p.answerEnd(*r3), QStringLiteral("payok"));
    EXPECT_EQ(p.answerEnd(*r4), QStringLiteral("payok"));
    EXPECT_EQ(p.answerEnd(*r4b), QStringLiteral("payok"));
    // Another password for an answered order.
    EXPECT_EQ(back("S1", "a5"), QStringLiteral("payerr"));
    EXPECT_EQ(server("S1", "a5"), QStringLiteral("payerr"));
    EXPECT_EQ(p.left(2), "a5");
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT codice, otp_risposta FROM mx_ordini ORDER BY codice")),
              "S1\ta1\nS2\ta2\nS3\ta3\nS4\ta4\n");
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT COUNT(*) FROM mx_otp_sospesi")), "0\n");
    // Nothing of this was a wrong answer.
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT COUNT(*) FROM mx_accessi WHERE errori > 0 AND chiave = SHA2('risposta|indirizzo|%1', 256)")
                               .arg(customer)),
              "0\n");
}

// Customers who share an address (an office, a provider, a proxy) and pay by card each get a
// request password: fifteen orders from one address, each answered by the bank, each carry a
// password of their own.
TEST(OtpPages, PaidOrdersFromOneAddressEachGetARequestPassword)
{
    MX_REQUIRE_SERVICES();
    OtpPages p;
    ASSERT_NO_FATAL_FAILURE(p.passwords(15, 15));
    QSet<QString> given;
    for (int i = 1; i <= 15; ++i) {
        const QByteArray code = "P" + QByteArray::number(i);
        ASSERT_NO_FATAL_FAILURE(p.order(code));
        const QString password = formPassword(p.request(code, QStringLiteral("127.0.4.1")));
        EXPECT_FALSE(password.isEmpty()) << i;
        given.insert(password);
        EXPECT_EQ(p.answer("c=payok&codice=" + code + "&pwd=a" + QByteArray::number(i), QStringLiteral("127.0.2.1")),
                  QStringLiteral("payok"))
            << i;
    }
    EXPECT_EQ(given.size(), 15);
    EXPECT_EQ(p.left(1), "");
    EXPECT_EQ(p.left(2), "");
}

// Orders from one address cannot empty the list of request passwords: the address holds ten
// payments whose answer has not come back, its further orders are told that card payment is not
// available now, and the next customer's form carries a password. An answer frees its payment's
// place, and so does a day without one (the test sets a payment's time a day back).
TEST(OtpPages, OrdersFromOneAddressLeavePasswordsForTheNextCustomer)
{
    MX_REQUIRE_SERVICES();
    OtpPages p;
    ASSERT_NO_FATAL_FAILURE(p.passwords(30, 1));
    // The next order from the address: "password" or "refused", as its request page answers.
    int n = 0;
    const auto next = [&] {
        const QByteArray code = "A" + QByteArray::number(++n);
        p.order(code);
        QByteArray headers;
        const QString page = p.request(code, QStringLiteral("127.0.3.1"), QString(), &headers);
        if (!formPassword(page).isEmpty())
            return QStringLiteral("password");
        const bool refused = !page.contains(QStringLiteral("<form")) && headers.contains(" 503 ")
            && page.contains(QStringLiteral("Il pagamento con carta non \xE8 al momento disponibile."));
        return refused ? QStringLiteral("refused") : page;
    };
    QStringList seen;
    for (int i = 0; i < 12; ++i)
        seen << next();
    EXPECT_EQ(seen, QStringList(10, QStringLiteral("password")) + QStringList(2, QStringLiteral("refused")));
    ASSERT_NO_FATAL_FAILURE(p.order("B1"));
    EXPECT_FALSE(formPassword(p.request("B1", QStringLiteral("127.0.3.2"))).isEmpty());
    EXPECT_EQ(p.answer("c=payok&codice=A1&pwd=a1", QStringLiteral("127.0.2.1")), QStringLiteral("payok"));
    EXPECT_EQ(next(), QStringLiteral("password"));
    EXPECT_EQ(next(), QStringLiteral("refused"));
    EXPECT_EQ(p.site.query(QStringLiteral("UPDATE mx_otp_sospesi SET preso = preso - 86400 WHERE ordine = "
                                          "(SELECT ID FROM mx_ordini WHERE codice = 'A2'); SELECT ROW_COUNT();")),
              "1\n");
    EXPECT_EQ(next(), QStringLiteral("password"));
    EXPECT_EQ(next(), QStringLiteral("refused"));
    EXPECT_EQ(p.site.query(QStringLiteral("SELECT COUNT(*) FROM mx_OTP WHERE pwdtype = 1")), "17\n");
}

// When the list is empty, a confirmed order's request page says, in the page's language, that
// card payment is not available now, with no form; an order the shop does not hold gets no form
// either, as before.
TEST(OtpPages, AnEmptyListTellsThatCardPaymentIsNotAvailable)
{
    MX_REQUIRE_SERVICES();
    OtpPages p;
    ASSERT_NO_FATAL_FAILURE(p.passwords(1, 1));
    for (const char* code : {"O1", "O2"})
        ASSERT_NO_FATAL_FAILURE(p.order(code));
    ASSERT_EQ(formPassword(p.request("O1", QString())), QStringLiteral("r1"));
    const struct {
        QString suffix;
        QString text;
    } cases[] = {
        {QString(), QStringLiteral("Il pagamento con carta non \xE8 al momento disponibile.")},
        {QStringLiteral("_l2"), QStringLiteral("Card payment is not available at the moment.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix.toStdString());
        QByteArray headers;
        const QString page = p.request("O2", QString(), c.suffix, &headers);
        EXPECT_TRUE(page.contains(c.text)) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("<form"))) << page.toStdString();
        EXPECT_TRUE(headers.contains(" 503 ")) << headers.constData();
    }
    const QString unknown = p.request("ZZZ", QString());
    EXPECT_FALSE(unknown.contains(QStringLiteral("<form")));
    EXPECT_TRUE(unknown.contains(QStringLiteral("non \xE8 tra gli ordini confermati del negozio"))) << unknown.toStdString();
}
