// One-time-password loads on the loopback rig: the loader written from the bank's files goes by
// FTP into a shop folder of the php -S document root, runs against MariaDB through the shop's
// funcs.php, and is gone afterwards whatever it answered.
#include "platform/codepage.h"
#include "platform/scripted_interaction.h"
#include "publish/otplists.h"
#include "publish/otpupload.h"
#include "publish/test_server_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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
