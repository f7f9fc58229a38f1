// Publishing on the loopback servers (FTP, php -S with the stock rule of Apache for ".ht"
// names, MariaDB) as a visitor and an interruption meet it: no half-sent file and no database
// script is readable over HTTP during or after a publish, a publish right after another loads
// again, the program killed while a file goes up leaves a temporary file that no one reads and
// that the next run removes, and a load killed after its first language is followed by a full
// load, so that MariaDB equals a fresh full load of the next build.
#include "e2e/published_shop.h"

#include "platform/scripted_interaction.h"
#include "publish/updatedb.h"
#include "publish/fakeftp_shop.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace mx::test {
namespace {

const char* const kScriptStems[] = {"db", "dbdel", "db_l2", "dbdel_l2"};

// The status line of a GET as a browser gets it ("HTTP/1.1 404 Not Found"), and its body.
QByteArray httpStatus(const QString& url, QByteArray* body = nullptr)
{
    QByteArray headers;
    const QByteArray b = httpFetch(url, QByteArray(), &headers);
    if (body)
        *body = b;
    return headers.left(headers.indexOf('\n')).trimmed();
}

// What a visitor can fetch of the shop's folder while it is being published: every name the
// folder holds that no visitor may read (temporary names, the database scripts) by its own name,
// which only a web server's listing or the build token could give, and the names a visitor can
// guess. Each must be refused; the failures are counted.
struct Visitor : UploadView {
    QString folder, url, token;
    int probes = 0;
    QStringList readable;
    QString lastStor;

    void probe()
    {
        ++probes;
        QStringList names;
        for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (n.startsWith(QStringLiteral(".ht")))
                names << n;
        for (const char* guess : {"db.sql", "dbdel.sql", "db_l2.sql", "dbdel_l2.sql", "funcs.php.mxtmp", "updatedb.php.mxtmp",
                                  "index.php.mxtmp"})
            names << QString::fromLatin1(guess);
        for (const QString& n : names) {
            QByteArray body;
            const QByteArray status = httpStatus(url + QLatin1Char('/') + n, &body);
            if (status.contains(" 200 ") || (!body.isEmpty() && !status.contains(" 40")))
                readable << n + QStringLiteral(": ") + QString::fromLatin1(status);
        }
    }
    // A file whose send has begun (the server's 150 after its STOR): the interesting ones are
    // probed while they are half there.
    void appendLog(const QString& line) override
    {
        if (line.startsWith(QStringLiteral("STOR ")))
            lastStor = finalName(line.mid(5).trimmed());
        if (line.startsWith(QStringLiteral("150")) && (lastStor == QStringLiteral("funcs.php") || lastStor.startsWith(QStringLiteral(".htdb"))))
            probe();
    }
};

// The child side of the interruption tests (MX_E2E_CHILD set): a publishing run's upload
// ("upload") or its database upload ("load") on the shop the parent built, which the parent
// kills half-way. Prints "MXCHILD started" first.
TEST(E2eChild, Run)
{
    const QByteArray what = qgetenv("MX_E2E_CHILD");
    if (what.isEmpty())
        GTEST_SKIP() << "only run as a child process";
    ScriptedInteraction user;
    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    const auto env = [](const char* name) { return qEnvironmentVariable(name); };
    std::printf("MXCHILD started\n");
    std::fflush(stdout);
    if (what == "upload") {
        PublishInputs in;
        in.shopFolder = env("MX_SHOP");
        in.siteFolder = env("MX_SITE");
        in.scriptFolder = env("MX_SCRIPTS");
        in.token = env("MX_TOKEN");
        in.host = QStringLiteral("127.0.0.1");
        in.user = services().ftpUser;
        in.password = services().ftpPassword;
        in.folderFTP = env("MX_FOLDER");
        in.folderCGI = env("MX_FOLDER") + QStringLiteral("/bo");
        in.database.url = QStringLiteral("http://127.0.0.1"); // the database upload is replaced below
        in.database.dbHostname = QStringLiteral("127.0.0.1");
        in.database.dbName = QStringLiteral("negozio");
        PublishRun run(in);
        run.steps().databaseUpload = [] { return QStringLiteral("OK"); };
        run.load();
        run.run();
    } else {
        UpdateDbInputs in;
        in.shopFolder = env("MX_SHOP");
        in.siteFolder = env("MX_SITE");
        in.siteUrl = env("MX_URL");
        in.token = env("MX_TOKEN");
        UpdateDb job(in);
        job.run();
    }
}

// A child process of this test program running E2eChild.Run.
class Child {
public:
    explicit Child(const QMap<QString, QString>& vars)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = vars.begin(); it != vars.end(); ++it)
            env.insert(it.key(), it.value());
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        m_p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=E2eChild.Run")});
        EXPECT_TRUE(m_p.waitForStarted(10000));
    }
    ~Child() { kill(); }
    // kill -9.
    void kill()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(10000);
        }
    }
    bool running() const { return m_p.state() == QProcess::Running; }
    QByteArray output() { return m_p.readAll(); }

private:
    QProcess m_p;
};

class Interrupted : public PublishedShop {};

TEST_F(Interrupted, ScriptsAndHalfSentFilesAreNeverReadableAndASecondPublishLoadsAgain)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(build(), BuildEnd::Completed) << report();
    Visitor visitor;
    visitor.folder = remote(QString());
    visitor.url = services().httpUrl(m_name);
    const auto probeBeforeTheLoad = [&](PublishRun& run) {
        auto load = run.steps().databaseUpload;
        run.steps().databaseUpload = [&visitor, load] {
            visitor.probe(); // the scripts are on the server, waiting for the load
            return load();
        };
    };
    ASSERT_EQ(publish(probeBeforeTheLoad, &visitor), PublishRun::End::Published) << report();
    // The scripts went up under their names, half there when probed.
    int scripts = 0;
    for (const QString& f : storedFiles(shopFile(QStringLiteral("mxftp1.log"))))
        scripts += f.startsWith(QStringLiteral(".htdb"));
    EXPECT_EQ(scripts, 4);
    EXPECT_GE(visitor.probes, 6);
    EXPECT_TRUE(visitor.readable.isEmpty()) << visitor.readable.join(QLatin1Char('\n')).toStdString();

    // After the publish: nothing is left that no visitor may read.
    for (const QString& n : QDir(remote(QString())).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(n.startsWith(QStringLiteral(".ht"))) << n.toStdString();
    for (const char* stem : kScriptStems)
        EXPECT_TRUE(httpStatus(visitor.url + QLatin1Char('/') + QString::fromLatin1(stem) + QStringLiteral(".sql")).contains(" 404 "));
    // The diagnostic says nothing of them to a visitor.
    EXPECT_EQ(httpFetch(visitor.url + QStringLiteral("/updatedb.php?w=phpinfo")), "accesso al database non autorizzato");

    // The same build published again at once: the scripts go again, and the load with them.
    ASSERT_EQ(publish(), PublishRun::End::Published) << report();
    const std::set<QString> again = storedFiles(shopFile(QStringLiteral("mxftp1.log")));
    EXPECT_TRUE(again.count(script("db")));
    EXPECT_FALSE(again.count(QStringLiteral("cat002.php"))); // unchanged pages stay home
    expectSameAsAFreshFullLoad();
}

TEST_F(Interrupted, ProgramKilledDuringASendLeavesNothingReadableAndTheNextRunRemovesIt)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(build(), BuildEnd::Completed) << report();
    // A file long enough to be caught half-way, sent with every file of the folder.
    writeBytes(siteFile(QStringLiteral("grande.bin")), QByteArray(192 << 20, 'g'));
    writeBytes(shopFile(QStringLiteral("mxftp.ini")), "MODE: 1\r\nSHOP: 0\r\nTYPE: ALL.\r\nOPDB: 1\r\nDISA: 0\r\nOPTM: 0\r\nLOCK: -1\r\n");
    {
        Child child({{QStringLiteral("MX_E2E_CHILD"), QStringLiteral("upload")},
                     {QStringLiteral("MX_SHOP"), m_shopDir},
                     {QStringLiteral("MX_SITE"), m_state.CartellaSito},
                     {QStringLiteral("MX_SCRIPTS"), m_state.CartellaScript},
                     {QStringLiteral("MX_TOKEN"), token()},
                     {QStringLiteral("MX_FOLDER"), QStringLiteral("/") + m_name}});
        QString half;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (const QString& n : QDir(remote(QString())).entryList(QDir::Files | QDir::Hidden))
                if (finalName(n) == QStringLiteral("grande.bin") && n != finalName(n) && QFileInfo(remote(n)).size() > (1 << 20)) {
                    half = n;
                    return true;
                }
            return !child.running();
        }, 120000));
        child.kill();
        ASSERT_FALSE(half.isEmpty()) << "the send ended before it was caught: " << child.output().constData();
        ASSERT_TRUE(fileExists(remote(half)));
        EXPECT_LT(QFileInfo(remote(half)).size(), qint64(192) << 20);
        // Neither its own name nor a name a visitor could guess gives it.
        const QString url = services().httpUrl(m_name) + QLatin1Char('/');
        EXPECT_FALSE(httpStatus(url + half).contains(" 200 "));
        EXPECT_TRUE(httpStatus(url + QStringLiteral("grande.bin.mxtmp")).contains(" 404 "));
        EXPECT_TRUE(httpStatus(url + QStringLiteral("grande.bin")).contains(" 404 "));
    }
    // The next run removes it first, then sends everything.
    ASSERT_EQ(publish(), PublishRun::End::Published) << report();
    EXPECT_EQ(QFileInfo(remote(QStringLiteral("grande.bin"))).size(), qint64(192) << 20);
    for (const QString& n : QDir(remote(QString())).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(n.startsWith(QStringLiteral(".ht"))) << n.toStdString();
}

TEST_F(Interrupted, LoadKilledAfterItsFirstLanguageIsFollowedByAFullLoad)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());
    // The changed records only, whenever the last upload allows it.
    writeBytes(shopFile(QStringLiteral("mxftp.ini")), "MODE: 1\r\nSHOP: 1\r\nTYPE: ALL.\r\nOPDB: 0\r\nDISA: 0\r\nOPTM: 0\r\nLOCK: -1\r\n");
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();
    ASSERT_TRUE(fileExists(shopFile(QStringLiteral("db/last.mdb"))));

    // A new product, built and published; the program is killed once language 1 is loaded.
    shopDb().execute(QStringLiteral("INSERT INTO articoli (catID, ordinamento, codice, titolo, sottotitolo, descrizione, peso, prezzo, "
                                    "offerta, offertaprezzo, novita, inelenco) VALUES ('cat003', 130, 'NUO001', 'Ombrello', "
                                    "'Pieghevole', 'Ombrello pieghevole.', 0.3, 150000, 0, 0, 0, 1)"));
    QStringList none;
    for (int slot = 1; slot <= 4; ++slot) {
        none << QStringLiteral("opzione%1 = 1").arg(slot);
        for (int list = 1; list <= 9; ++list)
            none << QStringLiteral("opzione%1_%2 = 1").arg(slot).arg(list);
    }
    shopDb().execute(QStringLiteral("UPDATE articoli SET ") + none.join(QStringLiteral(", ")) + QStringLiteral(" WHERE codice = 'NUO001'"));
    ASSERT_EQ(build(), BuildEnd::Completed) << report();
    const auto killedAfterLanguageOne = [&](PublishRun& run) {
        run.steps().databaseUpload = [&] {
            // Language 2 hangs on the server, so the program is surely killed between the two.
            const QString l2 = remote(QStringLiteral("updatedb_l2.php"));
            const QByteArray real = readBytes(l2);
            writeBytes(l2, "<?php sleep(15);");
            QFile::remove(shopFile(QStringLiteral("db1.log")));
            Child child({{QStringLiteral("MX_E2E_CHILD"), QStringLiteral("load")},
                         {QStringLiteral("MX_SHOP"), m_shopDir},
                         {QStringLiteral("MX_SITE"), m_state.CartellaSito},
                         {QStringLiteral("MX_URL"), services().httpUrl(m_name)},
                         {QStringLiteral("MX_TOKEN"), token()}});
            const QString log = shopFile(QStringLiteral("db1.log"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(log) && readBytes(log) == "OK\r\n"; }, 120000));
            child.kill();
            writeBytes(l2, real);
            return QString(); // the window is gone with the program
        };
    };
    EXPECT_EQ(publish(killedAfterLanguageOne), PublishRun::End::Interrupted);
    EXPECT_EQ(rows(m_name, QStringLiteral("SELECT COUNT(*) FROM articoli WHERE plain_titolo = 'Ombrello'")), QList<QByteArray>{"1"});
    // The record of the last upload no longer stands for the server.
    EXPECT_FALSE(fileExists(shopFile(QStringLiteral("db/last.mdb"))));

    // The product deleted again, built and published: the database is loaded whole.
    shopDb().execute(QStringLiteral("DELETE FROM articoli WHERE codice = 'NUO001'"));
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();
    EXPECT_EQ(rows(m_name, QStringLiteral("SELECT COUNT(*) FROM articoli WHERE plain_titolo = 'Ombrello'")), QList<QByteArray>{"0"});
    EXPECT_EQ(rows(m_name, QStringLiteral("SELECT modo FROM mx_caricamenti ORDER BY lingua")),
              (QList<QByteArray>{"completo", "completo"}));
    expectSameAsAFreshFullLoad();
}

} // namespace
} // namespace mx::test
