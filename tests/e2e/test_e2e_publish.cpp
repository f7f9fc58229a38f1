// The demo shop built and published on the loopback servers, headless: the site and script
// folders go up by FTP, the server script loads the catalogue into MariaDB, and the shop's
// pages are served from what was uploaded. After an edit of one product, a rebuild and a
// second publish of the changed records only, just the changed files are sent and MariaDB
// holds what a fresh full load of the new build gives.
#include "e2e/published_shop.h"

#include "catalogue/language.h"
#include "catalogue/replicalingue.h"

#include <QProcess>
#include <QStandardPaths>

namespace mx::test {
namespace {

TEST_F(PublishedShop, FullPublishThenAnEditPublishesOnlyWhatChanged)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());

    // First publish: every record.
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();
    const std::set<QString> first = storedFiles(shopFile(QStringLiteral("mxftp1.log")));
    for (const QString& name : {QStringLiteral("index.php"), QStringLiteral("cat002.php"), QStringLiteral("cat002_l2.php"),
                                QStringLiteral("mrcx_stile.css"), QStringLiteral("updatedb.php"), script("db"), script("db_l2")})
        EXPECT_TRUE(first.count(name)) << name.toStdString();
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
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();
    const std::set<QString> second = storedFiles(shopFile(QStringLiteral("mxftp1.log")));
    // The department pages and the catalogue read their products from the database: only the
    // showcase of the home page, the pages carrying the build token and the scripts changed.
    EXPECT_TRUE(second.count(QStringLiteral("index.php")));
    EXPECT_TRUE(second.count(script("db")));
    for (const char* unchanged : {"cat002.php", "cat001.php", "mrcx_stile.css", "mrcx_offerta.gif", "mrcx_inglese.gif"})
        EXPECT_FALSE(second.count(QString::fromLatin1(unchanged))) << unchanged;
    EXPECT_LT(second.size(), first.size());
    for (const QString& f : second) {
        if (!f.startsWith(QStringLiteral(".htdb"))) { // the scripts go by names of the build
            EXPECT_TRUE(first.count(f)) << f.toStdString(); // no file the first run did not know
        }
    }
    // The scripts sent were those of the changed records only.
    const QString changes = fromCp1252(readBytes(siteFile(script("db"))));
    EXPECT_TRUE(changes.contains(QStringLiteral("Maglietta in cotone bio")));
    EXPECT_FALSE(changes.contains(QStringLiteral("Cappellino")));
    EXPECT_TRUE(fromCp1252(httpFetch(services().httpUrl(m_name + QStringLiteral("/cat002.php"))))
                    .contains(QStringLiteral("Maglietta in cotone bio")));

    // MariaDB now equals a fresh full load of the new build.
    expectSameAsAFreshFullLoad();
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

// Published in one language; then a second language set, its texts replicated, built, and the
// changed records only: the new language has no tables on the server yet, so its tables go up
// whole (the log says so) while the first language's changes go as changes; the update ends
// without a warning and MariaDB holds what a fresh full load gives.
TEST_F(PublishedShop, ASecondLanguageGoesUpWholeInItsFirstUpdateOfChanges)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());
    shopDb().execute(QStringLiteral("UPDATE lingue SET lingua2 = NULL"));
    LeggiLingue(shopDb(), m_state);
    ASSERT_EQ(m_state.NumeroLingue, 1);
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();
    ASSERT_EQ(rows(m_name, QStringLiteral("SHOW TABLES LIKE 'articoli\\_l2'")), QList<QByteArray>{});

    useTwoLanguages();
    ASSERT_EQ(m_state.NumeroLingue, 2);
    ReplicaLingue(shopDb()).esegui(1, 2, {true, true, true, true}, false, [](const QString&, int) { return true; });
    shopDb().execute(QStringLiteral("UPDATE articoli SET titolo = 'Maglietta in cotone bio' WHERE codice = 'MAG001'"));
    writeBytes(shopFile(QStringLiteral("mxftp.ini")),
               "MODE: 1\r\nSHOP: 1\r\nTYPE: ALL.\r\nOPDB: 0\r\nDISA: 0\r\nOPTM: 0\r\nLOCK: -1\r\n");
    m_user->clear();
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();
    for (const Message& m : m_user->messages()) // no warning
        EXPECT_TRUE(m.icon != MsgIcon::Exclamation && m.icon != MsgIcon::Critical) << m.text.toStdString();
    EXPECT_EQ(readBytes(shopFile(QStringLiteral("db2.log"))).trimmed(), "OK");

    // The first language's changes, the second language's tables whole.
    EXPECT_FALSE(readBytes(siteFile(script("db"))).contains("CREATE TABLE"));
    EXPECT_TRUE(readBytes(siteFile(script("db_l2"))).contains("CREATE TABLE articoli_l2"));
    const QString log = fromCp1252(readBytes(shopFile(QStringLiteral("mxftp1.log"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Lingua 2: nessun caricamento completo sul server"))) << log.left(2000).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Lingua 1:")));
    expectSameAsAFreshFullLoad();
    EXPECT_TRUE(fromCp1252(httpFetch(services().httpUrl(m_name + QStringLiteral("/cat002_l2.php"))))
                    .contains(QStringLiteral("Maglietta")));

    // The next update of changes finds both languages loaded: changes only, for both.
    shopDb().execute(QStringLiteral("UPDATE articoli SET titolo_l2 = 'Cotton T-shirt' WHERE codice = 'MAG001'"));
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();
    EXPECT_FALSE(readBytes(siteFile(script("db_l2"))).contains("CREATE TABLE"));
    EXPECT_FALSE(fromCp1252(readBytes(shopFile(QStringLiteral("mxftp1.log")))).contains(QStringLiteral("Lingua 2:")));
    expectSameAsAFreshFullLoad();
}

} // namespace
} // namespace mx::test
