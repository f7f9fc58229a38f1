#pragma once
// A shop of the build tests' fixture with a remote home on the loopback servers: its site
// folder, script folder and MariaDB database, and the build and publish of it as the
// publishing window runs them.
#include "common/services.h"
#include "sitebuild/build_fixture.h"

#include "platform/files.h"
#include "publish/publishrun.h"
#include "publish/test_server_support.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>

namespace mx::test {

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

    // Builds, then publishes as the publishing window does; the run's end.
    PublishRun::End buildAndPublish()
    {
        EXPECT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(m_generale.refresh());
        m_user->answer(MsgResult::No, QStringLiteral("Vuoi vedere il sito?"));
        PublishRun run(publishInputs(m_state, m_generale));
        run.load();
        return run.run();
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

    QString token() { return shopDb().scalar(QStringLiteral("SELECT db_security FROM generale")).toString(); }
    QString remote(const QString& path) const { return services().docRoot + QLatin1Char('/') + m_name + QLatin1Char('/') + path; }

    QString m_name;
};

} // namespace mx::test
