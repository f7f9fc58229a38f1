#pragma once
// The demo shop built with the shipped template, its scripts loaded into MariaDB through
// updatedb.php and served by a php -S of its own: the fixture of the server tests of the shop.
#include "build_fixture.h"
#include "common/phpserver.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "publish/dbexport.h"
#include "publish/test_server_support.h"
#include "publish/updatedb.h"

#include <QRandomGenerator>

namespace mx::test {

class ServerShop : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        useShippedTemplate();
        // Price list 2 has a price of its own for the plain T-shirt.
        shopDb().execute(QStringLiteral("UPDATE articoli SET prezzo1 = 150000 WHERE ID = 2"));
    }
    void TearDown() override
    {
        m_php.reset();
        if (!m_dbName.isEmpty())
            mysql({}, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_dbName).toLatin1());
        BuildFixture::TearDown();
    }

    // Builds the shop, writes its scripts and loads them through updatedb.php into a database of
    // its own, with the shop folder served by a php -S of its own.
    void buildAndServe()
    {
        const Services& s = services();
        m_dbName = QStringLiteral("mxshop_%1").arg(QRandomGenerator::global()->bounded(1u << 30));
        mysql({}, QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1").arg(m_dbName).toLatin1());
        setGenerale(QStringLiteral("db_hostname"), Value(QStringLiteral("127.0.0.1:%1").arg(s.mysqlPort)));
        setGenerale(QStringLiteral("db_username"), Value(s.mysqlUser));
        setGenerale(QStringLiteral("db_password"), Value(s.mysqlPassword));
        setGenerale(QStringLiteral("db_dbname"), Value(m_dbName));
        ASSERT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
        const QString token = shopDb().scalar(QStringLiteral("SELECT db_security FROM generale")).toString();
        ASSERT_TRUE(EsportaDB(ExportFolders{m_shopDir, m_state.CartellaSito}, token, SqlScriptOptions{}));

        m_mail = m_root.file(QStringLiteral("mail.txt"));
        m_php = std::make_unique<PhpServer>(m_shopDir, m_mail, m_root.file(QStringLiteral("sendmail.sh")));
        UpdateDbInputs in;
        in.shopFolder = m_shopDir;
        in.siteFolder = m_state.CartellaSito;
        in.siteUrl = url(QStringLiteral("online"));
        in.token = token;
        in.dbName = m_dbName;
        UpdateDb job(in);
        ASSERT_EQ(job.run(), QStringLiteral("OK")) << readBytes(shopFile(QStringLiteral("db1.log"))).constData()
                                                   << readBytes(shopFile(QStringLiteral("db2.log"))).constData();
    }

    QString url(const QString& path) const { return m_php->url(path); }
    QString page(const QString& path, const QByteArray& cookie = QByteArray()) const
    {
        return fromCp1252(httpFetch(url(path), QByteArray(), nullptr, cookie));
    }

    // Registers the customer Anna and moves her to price list 2; the registration's answer
    // headers (it logs nobody in: it answers the same for a new and a known address). She then
    // completes the registration, as the link of its mail does.
    QByteArray customerOfList2()
    {
        QByteArray h;
        httpFetch(url(QStringLiteral("online/logcheck.php")), "registra=1&nome=Anna&us=anna%40example.it&pw=segreta1", &h);
        EXPECT_TRUE(h.contains("Location: login.php?m=4")) << h.constData();
        mysql({QStringLiteral("-N"), m_dbName, QStringLiteral("-e"),
               QStringLiteral("UPDATE mx_clienti SET listino = 1 WHERE email = 'anna@example.it'")});
        mysql({QStringLiteral("-N"), m_dbName, QStringLiteral("-e"),
               QStringLiteral("UPDATE mx_clienti SET conferma = NULL WHERE email = 'anna@example.it'")});
        return h;
    }

    QString m_dbName, m_mail;
    std::unique_ptr<PhpServer> m_php;
};

// The session cookie a login answer sets, "name=value" ("" when it sets none): the shop's
// customers' (named MXS and the shop's identifier) or the back office's (MXBO...).
inline QByteArray sessionCookie(const QByteArray& headers, const QByteArray& prefix = "MXS")
{
    const qsizetype at = headers.lastIndexOf("Set-Cookie: " + prefix);
    if (at < 0)
        return QByteArray();
    const qsizetype from = at + 12;
    return headers.mid(from, headers.indexOf(';', from) - from);
}

} // namespace mx::test
