#pragma once
// The demo shop built and published on the loopback servers (FTP, php -S, MariaDB) as the
// publishing window does it: the fixture of the end-to-end tests.
#include "sitebuild/build_fixture.h"
#include "common/services.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "publish/dbexport.h"
#include "publish/publishrun.h"
#include "publish/test_server_support.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>
#include <set>

namespace mx::test {

inline const QString& kVedere()
{
    static const QString text = QStringLiteral("Vuoi vedere il sito?");
    return text;
}

inline QList<QByteArray> rows(const QString& database, const QString& select) { return mysqlRows(database, select); }

// The files the upload stored in one run, from its protocol log.
inline std::set<QString> storedFiles(const QString& log)
{
    std::set<QString> out;
    const QRegularExpression rnto(QStringLiteral("^RNTO (.+)$"), QRegularExpression::MultilineOption);
    auto it = rnto.globalMatch(fromCp1252(readBytes(log)).remove(QLatin1Char('\r')));
    while (it.hasNext())
        out.insert(it.next().captured(1));
    return out;
}

class PublishedShop : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        useShippedTemplate();
        m_state.EstensionePagine = QStringLiteral(".php");
    }
    void TearDown() override
    {
        // MX_E2E_KEEP keeps the published shop (folder and database) for a look in a browser.
        if (!m_name.isEmpty() && !qgetenv("MX_E2E_KEEP").isEmpty())
            std::printf("published shop kept: %s/%s\n", qPrintable(services().docRoot), qPrintable(m_name));
        else if (!m_name.isEmpty()) {
            QDir(services().docRoot + QLatin1Char('/') + m_name).removeRecursively();
            for (const QString& db : {m_name, m_name + QStringLiteral("_fresh")})
                mysql({}, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db).toLatin1());
        }
        BuildFixture::TearDown();
    }

    // A remote home for the shop: its site folder, script folder and database.
    void configure()
    {
        const Services& s = services();
        m_name = QStringLiteral("mxpub_%1").arg(QRandomGenerator::global()->bounded(1u << 30));
        QDir().mkpath(s.docRoot + QLatin1Char('/') + m_name + QStringLiteral("/bo"));
        ASSERT_EQ(mysql({}, QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1").arg(m_name).toLatin1()).exitCode, 0);
        setGenerale(QStringLiteral("URL"), Value(QStringLiteral("http://127.0.0.1:%1").arg(s.httpPort)));
        setGenerale(QStringLiteral("cartella"), Value(m_name));
        setGenerale(QStringLiteral("cartellaCGI"), Value(m_name + QStringLiteral("/bo")));
        setGenerale(QStringLiteral("hostname"), Value(QStringLiteral("127.0.0.1")));
        setGenerale(QStringLiteral("username"), Value(s.ftpUser));
        setGenerale(QStringLiteral("password"), Value(s.ftpPassword));
        setGenerale(QStringLiteral("folderFTP"), Value(QStringLiteral("/") + m_name));
        setGenerale(QStringLiteral("folderCGI"), Value(QStringLiteral("/") + m_name + QStringLiteral("/bo")));
        setGenerale(QStringLiteral("db_hostname"), Value(QStringLiteral("127.0.0.1:%1").arg(s.mysqlPort)));
        setGenerale(QStringLiteral("db_username"), Value(s.mysqlUser));
        setGenerale(QStringLiteral("db_password"), Value(s.mysqlPassword));
        setGenerale(QStringLiteral("db_dbname"), Value(m_name));
        writeBytes(shopFile(QStringLiteral("firewall.net")), QStringLiteral("MODE: 1\r\nFPRT: %1\r\n").arg(s.ftpPort).toLatin1());
    }

    // Publishes the last build as the publishing window does; the run's end. tweak may replace
    // steps of the run (the database upload) or watch it through view.
    PublishRun::End publish(const std::function<void(PublishRun&)>& tweak = {}, UploadView* view = nullptr)
    {
        EXPECT_TRUE(m_generale.refresh());
        m_user->answer(MsgResult::No, kVedere());
        PublishRun run(publishInputs(m_state, m_generale), view);
        run.load();
        if (tweak)
            tweak(run);
        return run.run();
    }
    // Builds, then publishes; the run's end.
    PublishRun::End buildAndPublish()
    {
        EXPECT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
        return publish();
    }
    std::string report() const
    {
        return (m_user->messageTexts().join(QLatin1Char('\n')) + QLatin1Char('\n')
                + fromCp1252(readBytes(shopFile(QStringLiteral("db1.log")))) + fromCp1252(readBytes(shopFile(QStringLiteral("db2.log")))))
            .toStdString();
    }

    // The page at path of the published shop as headless Chromium shows it (its DOM once its
    // scripts ran); "" when Chromium did not end.
    QString browserDom(const QString& path)
    {
        QProcess browser;
        browser.start(QStringLiteral("chromium"),
                      { QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                        QStringLiteral("--virtual-time-budget=3000"),
                        QStringLiteral("--user-data-dir=") + m_root.file(QStringLiteral("chromium")),
                        QStringLiteral("--dump-dom"), services().httpUrl(m_name + QLatin1Char('/') + path) });
        if (!browser.waitForFinished(120000))
            return QString();
        return QString::fromUtf8(browser.readAllStandardOutput());
    }

    // The shop takes orders: their mails go to the shop's address too, and the back office's
    // login is the user "gestore" with the password "segreta".
    void takeOrders()
    {
        setGenerale(QStringLiteral("email_ordini"), Value(QStringLiteral("ordini@negozio.example")));
        setGenerale(QStringLiteral("bo_username"), Value(QStringLiteral("gestore")));
        setGenerale(QStringLiteral("bo_password"), Value(QStringLiteral("segreta")));
    }

    // The back office's page of orders at the address bo, after a login with the user "gestore"
    // and the password "segreta"; "" when the login sets no session.
    static QString backOfficeOrders(const QString& bo)
    {
        QByteArray headers;
        httpFetch(bo, "utente=gestore&password=segreta", &headers);
        const qsizetype at = headers.lastIndexOf("Set-Cookie: MXBO");
        EXPECT_GE(at, 0) << headers.constData();
        if (at < 0)
            return QString();
        const QByteArray cookie = headers.mid(at + 12, headers.indexOf(';', at) - at - 12);
        return fromCp1252(httpFetch(bo, QByteArray(), nullptr, cookie));
    }

    QString token() { return shopDb().scalar(QStringLiteral("SELECT db_security FROM generale")).toString(); }
    QString remote(const QString& path) const { return services().docRoot + QLatin1Char('/') + m_name + QLatin1Char('/') + path; }
    // A database script of the last build by its stem ("db", "dbdel_l2"): its published name.
    QString script(const char* stem) { return publishedScriptName(token(), QString::fromLatin1(stem)); }

    // MariaDB equals a fresh full load of the last build.
    void expectSameAsAFreshFullLoad()
    {
        const QString fresh = m_name + QStringLiteral("_fresh");
        mysql({}, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(fresh).toLatin1());
        ASSERT_EQ(mysql({}, QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1").arg(fresh).toLatin1()).exitCode, 0);
        TempDir full;
        ASSERT_TRUE(copyFile(siteFile(token() + QStringLiteral(".sc")), full.file(token() + QStringLiteral(".sc"))));
        ASSERT_TRUE(EsportaDB(ExportFolders{m_shopDir, full.path()}, token(), SqlScriptOptions{}));
        for (const char* suffix : {"", "_l2"}) {
            mysql({QStringLiteral("--force"), fresh},
                  readBytes(full.file(publishedScriptName(token(), QStringLiteral("dbdel") + QString::fromLatin1(suffix)))));
            ASSERT_EQ(mysql({fresh}, readBytes(full.file(publishedScriptName(token(), QStringLiteral("db") + QString::fromLatin1(suffix)))))
                          .exitCode,
                      0);
        }
        const QList<QByteArray> tables = rows(fresh, QStringLiteral("SHOW TABLES"));
        ASSERT_FALSE(tables.isEmpty());
        for (const QByteArray& t : tables) {
            SCOPED_TRACE(t.constData());
            const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromLatin1(t));
            EXPECT_EQ(rows(m_name, select), rows(fresh, select));
        }
    }

    QString m_name;
};

} // namespace mx::test
