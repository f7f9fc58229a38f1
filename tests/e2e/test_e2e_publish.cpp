// The demo shop built and published on the loopback servers, headless: the site and script
// folders go up by FTP, the server script loads the catalogue into MariaDB, and the shop's
// pages are served from what was uploaded. After an edit of one product, a rebuild and a
// second publish of the changed records only, just the changed files are sent and MariaDB
// holds what a fresh full load of the new build gives.
#include "e2e/published_shop.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "publish/dbexport.h"
#include "publish/publishrun.h"
#include "publish/test_server_support.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>
#include <set>

namespace mx::test {
namespace {

QList<QByteArray> rows(const QString& database, const QString& select)
{
    auto r = mysql({QStringLiteral("-N"), database, QStringLiteral("-e"), select});
    EXPECT_EQ(r.exitCode, 0) << select.toStdString() << ": " << r.err.toStdString();
    QList<QByteArray> out = r.out.split('\n');
    if (!out.isEmpty() && out.back().isEmpty())
        out.pop_back();
    return out;
}

// The files the upload stored in one run, from its protocol log.
std::set<QString> storedFiles(const QString& log)
{
    std::set<QString> out;
    const QRegularExpression rnto(QStringLiteral("^RNTO (.+)$"), QRegularExpression::MultilineOption);
    auto it = rnto.globalMatch(fromCp1252(readBytes(log)).remove(QLatin1Char('\r')));
    while (it.hasNext())
        out.insert(it.next().captured(1));
    return out;
}

TEST_F(PublishedShop, FullPublishThenAnEditPublishesOnlyWhatChanged)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());

    // First publish: every record.
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString()
                                                              << readBytes(shopFile(QStringLiteral("db1.log"))).constData()
                                                              << readBytes(shopFile(QStringLiteral("db2.log"))).constData();
    const std::set<QString> first = storedFiles(shopFile(QStringLiteral("mxftp1.log")));
    for (const char* name : {"index.php", "cat002.php", "cat002_l2.php", "mrcx_stile.css", "updatedb.php", "db.sql", "db_l2.sql"})
        EXPECT_TRUE(first.count(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(first.count(token() + QStringLiteral(".sc"))); // the build marker stays home
    EXPECT_TRUE(fileExists(remote(QStringLiteral("bo/index.php"))));
    EXPECT_EQ(readBytes(remote(QStringLiteral("cat002.php"))), readBytes(siteFile(QStringLiteral("cat002.php"))));
    EXPECT_EQ(rows(m_name, QStringLiteral("SELECT COUNT(*) FROM articoli")), QList<QByteArray>{"5"});
    EXPECT_EQ(rows(m_name, QStringLiteral("SELECT COUNT(*) FROM articoli WHERE plain_titolo = 'Maglietta in cotone'")),
              QList<QByteArray>{"1"});
    EXPECT_TRUE(fileExists(shopFile(QStringLiteral("db/last.mdb"))));

    // The published shop answers from the server with the loaded catalogue.
    const QString page = fromCp1252(httpFetch(services().httpUrl(m_name + QStringLiteral("/cat002.php"))));
    EXPECT_TRUE(page.contains(QStringLiteral("Maglietta a righe"))) << page.left(2000).toStdString();

    // One product edited, the changed records only, built and published again at once: the
    // record of sent files keeps each file's date to the millisecond and sends a file whose date
    // or size differs in any way, so a rebuilt page goes out however soon it follows, and a page
    // the rebuild left alone (same date, same size) stays home.
    shopDb().execute(QStringLiteral("UPDATE articoli SET titolo = 'Maglietta in cotone bio', prezzo = 215000 WHERE codice = 'MAG001'"));
    writeBytes(shopFile(QStringLiteral("mxftp.ini")),
               "MODE: 1\r\nSHOP: 1\r\nTYPE: ALL.\r\nOPDB: 0\r\nDISA: 0\r\nOPTM: 0\r\nLOCK: -1\r\n");
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString()
                                                              << readBytes(shopFile(QStringLiteral("db1.log"))).constData()
                                                              << readBytes(shopFile(QStringLiteral("db2.log"))).constData();
    const std::set<QString> second = storedFiles(shopFile(QStringLiteral("mxftp1.log")));
    // The department pages and the catalogue read their products from the database: only the
    // showcase of the home page, the pages carrying the build token and the scripts changed.
    EXPECT_TRUE(second.count(QStringLiteral("index.php")));
    EXPECT_TRUE(second.count(QStringLiteral("db.sql")));
    for (const char* unchanged : {"cat002.php", "cat001.php", "mrcx_stile.css", "mrcx_offerta.gif", "mrcx_inglese.gif"})
        EXPECT_FALSE(second.count(QString::fromLatin1(unchanged))) << unchanged;
    EXPECT_LT(second.size(), first.size());
    for (const QString& f : second)
        EXPECT_TRUE(first.count(f)) << f.toStdString(); // no file the first run did not know
    // The scripts sent were those of the changed records only.
    const QString changes = fromCp1252(readBytes(siteFile(QStringLiteral("db.sql"))));
    EXPECT_TRUE(changes.contains(QStringLiteral("Maglietta in cotone bio")));
    EXPECT_FALSE(changes.contains(QStringLiteral("Cappellino")));
    EXPECT_TRUE(fromCp1252(httpFetch(services().httpUrl(m_name + QStringLiteral("/cat002.php"))))
                    .contains(QStringLiteral("Maglietta in cotone bio")));

    // MariaDB now equals a fresh full load of the new build.
    const QString fresh = m_name + QStringLiteral("_fresh");
    ASSERT_EQ(mysql({}, QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1").arg(fresh).toLatin1()).exitCode, 0);
    TempDir full;
    ASSERT_TRUE(copyFile(siteFile(token() + QStringLiteral(".sc")), full.file(token() + QStringLiteral(".sc"))));
    ASSERT_TRUE(EsportaDB(ExportFolders{m_shopDir, full.path()}, token(), SqlScriptOptions{}));
    for (const char* suffix : {"", "_l2"}) {
        mysql({QStringLiteral("--force"), fresh}, readBytes(full.file(QStringLiteral("dbdel%1.sql").arg(QString::fromLatin1(suffix)))));
        ASSERT_EQ(mysql({fresh}, readBytes(full.file(QStringLiteral("db%1.sql").arg(QString::fromLatin1(suffix))))).exitCode, 0);
    }
    const QList<QByteArray> tables = rows(fresh, QStringLiteral("SHOW TABLES"));
    ASSERT_FALSE(tables.isEmpty());
    for (const QByteArray& t : tables) {
        SCOPED_TRACE(t.constData());
        const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromLatin1(t));
        EXPECT_EQ(rows(m_name, select), rows(fresh, select));
    }
    EXPECT_EQ(rows(m_name, QStringLiteral("SELECT COUNT(*) FROM articoli WHERE plain_titolo = 'Maglietta in cotone bio'")),
              QList<QByteArray>{"1"});
    EXPECT_EQ(rows(m_name, QStringLiteral("SELECT COUNT(*) FROM articoli")), QList<QByteArray>{"5"});

    // The published shop in headless Chromium, with the order and its mail.
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/deps.sh)";
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MX_SCREENSHOTS"), QStringLiteral("0")); // scripts/screenshots_shop.sh takes them
    browser.setProcessEnvironment(env);
    browser.start(QStringLiteral("bash"), {QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/scripts/e2e_browser.sh"),
                                           services().docRoot, m_name, m_root.file(QStringLiteral("browser"))});
    ASSERT_TRUE(browser.waitForFinished(240000));
    EXPECT_EQ(browser.exitCode(), 0) << browser.readAll().constData();
}

} // namespace
} // namespace mx::test
