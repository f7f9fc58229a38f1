// The publishing run against the scripted fake FTP server, with the script exports and the
// database upload replaced by recorders: the export decision, the refusals before anything is
// sent, the order of the folders and the database upload, the manual transfer, the replies of
// the database upload, and the window's cancel by its close box.
#include "publish/fakeftp.h"
#include "publish/fakeftp_shop.h"
#include "platform/scripted_interaction.h"
#include "publish/publishrun.h"
#include "shop/uploadlist.h"
#include "publish/ui/frmftp.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::FakeFtpServer;
using mx::test::UploadShop;

namespace {

// The question that closes a published run; scripted answers are matched to it by this text, and
// answering Yes opens the shop address, as the folders test shows.
const QString kVedere = QStringLiteral("Vuoi vedere il sito?");
// The seven lines the options dialog writes, with the given database and transfer options.
#define OPTIONS(opdb, disa) "MODE: 1\r\nSHOP: 1\r\nTYPE: ALL.\r\nOPDB: " opdb "\r\nDISA: " disa "\r\nOPTM: 0\r\nLOCK: -1\r\n"

// One rig per case: a fake FTP server with /www and /cgi, a shop folder, a scripted user, and
// recorders for the export and database steps whose results come from the fields below.
struct PubRig {
    FakeFtpServer server;
    UploadShop shop;
    ScriptedInteraction user;
    QStringList calls;
    // Returned by updParzialePossibile, esportaDBModificati and esportaDB; the defaults make the
    // full export succeed.
    bool parziale = false, modificati = true, completa = true;
    // Returned by the database upload step: "OK" lets the run end Published, "" ends it
    // Interrupted, and another text ends it DatabaseFailed with that text shown.
    QString reply = QStringLiteral("OK");
    // Paths written into the upload list by list().
    QStringList listed;
    // Applied last in inputs(), over the filled-in settings.
    std::function<void(PublishInputs&)> edit; // the settings as a case types them

    PubRig()
    {
        server.addFolder(QStringLiteral("/www"));
        server.addFolder(QStringLiteral("/cgi"));
        // firewall.net gives the fake server's port as FPRT, so the run connects to this server.
        mx::test::writeBytes(shop.dir.file(QStringLiteral("firewall.net")),
                             QStringLiteral("MODE: 1\r\nFPRT: %1\r\n").arg(server.port()).toLatin1());
    }
    void site(const QString& name) { listed << shop.put(name, "x"); }
    // Script files get a fixed time stamp and go to the scripts folder rather than the site
    // folder.
    void script(const QString& name) { listed << shop.put(name, "s", QDateTime(QDate(2024, 5, 1), QTime(10, 0)), shop.scripts); }
    void options(const char* ini) { mx::test::writeBytes(shop.dir.file(QStringLiteral("mxftp.ini")), ini); }
    // Writes mxftp.dat as source.mdb followed by each listed path, each preceded by '#'. Only a
    // closed list ends with '#', and uploadListComplete needs that closing '#', so list(false)
    // stands for a build that stopped part way.
    void list(bool closed = true)
    {
        QString text = QStringLiteral("#") + shop.dir.file(QStringLiteral("source.mdb"));
        for (const QString& p : listed)
            text += QLatin1Char('#') + p;
        if (closed)
            text += QLatin1Char('#');
        mx::test::writeBytes(shop.dir.file(QStringLiteral("mxftp.dat")), text.toLatin1());
    }
    PublishInputs inputs() const
    {
        // Every box of the Internet tab is filled, so the settings check passes unless edit
        // empties some.
        PublishInputs in;
        in.shopFolder = shop.shop;
        in.siteFolder = shop.site;
        in.scriptFolder = shop.scripts;
        in.token = QStringLiteral("abcdefghijabcdefghij");
        in.host = QStringLiteral("127.0.0.1");
        in.user = QStringLiteral("web");
        in.password = QStringLiteral("segreta");
        in.folderFTP = QStringLiteral("/www");
        in.folderCGI = QStringLiteral("/cgi");
        in.shopAddress = QStringLiteral("http://negozio.example/index.php");
        in.database.url = QStringLiteral("http://negozio.example");
        in.database.siteUrl = in.database.url;
        in.database.dbHostname = QStringLiteral("localhost");
        in.database.dbName = QStringLiteral("negozio");
        if (edit)
            edit(in);
        return in;
    }
    void record(PublishRun& r)
    {
        // arg(bool) prints 0 or 1, so the call shows as "parziale(0)" when the run passes false,
        // as in every case here.
        r.steps().updParzialePossibile = [this](bool ask) {
            calls << QStringLiteral("parziale(%1)").arg(ask);
            return parziale;
        };
        r.steps().esportaDBModificati = [this] {
            calls << QStringLiteral("modificati");
            return modificati;
        };
        r.steps().esportaDB = [this] {
            calls << QStringLiteral("completa");
            return completa;
        };
        r.steps().databaseUpload = [this] {
            calls << QStringLiteral("database");
            return reply;
        };
        // A short client timeout of 2000 ms keeps a stalled transfer from holding up the test.
        r.upload().client().settings().timeoutMs = 2000;
    }
    PublishRun::End run()
    {
        // load() comes before record(), so the recorders are the steps in place when run() starts.
        PublishRun r(inputs());
        r.load();
        record(r);
        return r.run();
    }
    // Names given by RNTO, with the five characters "RNTO " cut off: a file counts as stored only
    // once it has its final name.
    QStringList stored() const
    {
        QStringList out;
        for (const QString& c : server.commands())
            if (c.startsWith(QStringLiteral("RNTO ")))
                out << c.mid(5);
        return out;
    }
};

} // namespace

// No mxftp.ini, or OPDB -1, leaves DbUpdOnly off, so the full export runs without asking. OPDB 0
// asks updParzialePossibile. When it returns false the full export runs; when it returns true the
// changed-records export runs first, falling back to the full one if it fails. A failed full
// export ends ExportFailed with one message and no connection.
TEST(PublishRun, ExportDecisionAndAFailedExportStopsBeforeAnyUpload)
{
    struct Case {
        const char* ini; // nullptr: no mxftp.ini
        bool parziale, modificati, completa;
        const char* calls;
        PublishRun::End end;
    };
    const Case cases[] = {
        { nullptr, true, true, true, "completa database", PublishRun::End::Published },
        { OPTIONS("-1", "0"), true, true, true, "completa database", PublishRun::End::Published },
        { OPTIONS("0", "0"), false, true, true, "parziale(0) completa database", PublishRun::End::Published },
        { OPTIONS("0", "0"), true, true, true, "parziale(0) modificati database", PublishRun::End::Published },
        { OPTIONS("0", "0"), true, false, true, "parziale(0) modificati completa database", PublishRun::End::Published },
        { nullptr, false, true, false, "completa", PublishRun::End::ExportFailed },
        { OPTIONS("0", "0"), true, false, false, "parziale(0) modificati completa", PublishRun::End::ExportFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        PubRig r;
        if (c.ini)
            r.options(c.ini);
        r.site(QStringLiteral("index.htm"));
        // An old db.sql in the site folder but not in the list: it must be gone after every case,
        // a failed export included, and never stored.
        r.shop.put(QStringLiteral("db.sql"), "stale"); // the old scripts go before the export
        r.list();
        r.parziale = c.parziale;
        r.modificati = c.modificati;
        r.completa = c.completa;
        // The closing question only comes on a Published end, so it is scripted only then.
        if (c.end == PublishRun::End::Published)
            r.user.answer(MsgResult::No, kVedere);
        EXPECT_EQ(r.run(), c.end);
        EXPECT_EQ(r.calls.join(QLatin1Char(' ')), QString::fromLatin1(c.calls));
        EXPECT_FALSE(QFile::exists(r.shop.site + QStringLiteral("/db.sql")));
        if (c.end == PublishRun::End::ExportFailed) {
            EXPECT_EQ(r.server.connections(), 0);
            ASSERT_EQ(r.user.messages().size(), 1);
            EXPECT_TRUE(r.user.lastMessage().text.contains(QStringLiteral("script del database")));
        } else {
            EXPECT_EQ(r.stored(), QStringList{ QStringLiteral("index.htm") }) << r.server.commands().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_TRUE(r.user.ok()) << r.user.report().toStdString();
    }
}

// An upload list without its closing '#' and a missing list both end BuildIncomplete with one
// message, before any step runs or any connection opens.
TEST(PublishRun, UploadListOfAStoppedBuildIsRefusedBeforeAnythingIsSent)
{
    for (bool missing : { false, true }) {
        PubRig r;
        r.site(QStringLiteral("index.htm"));
        if (!missing)
            r.list(false);
        EXPECT_EQ(r.run(), PublishRun::End::BuildIncomplete);
        EXPECT_TRUE(r.calls.isEmpty());
        EXPECT_EQ(r.server.connections(), 0);
        ASSERT_EQ(r.user.messages().size(), 1);
        EXPECT_TRUE(r.user.lastMessage().text.startsWith(QStringLiteral("La costruzione del negozio non è stata completata")));
    }
    EXPECT_TRUE(uploadListComplete(QStringLiteral("#/s/source.mdb#/s/online/index.htm#")));
    EXPECT_FALSE(uploadListComplete(QStringLiteral("#/s/source.mdb#/s/online/index.htm")));
    EXPECT_FALSE(uploadListComplete(QStringLiteral("#")));
    EXPECT_FALSE(uploadListComplete(QString()));
}

// Boxes of the Internet tab left empty: the run names each one and where it is, and neither
// prepares nor sends anything; folders copied by hand need no FTP host or user name, but the
// database is loaded all the same, so its name is needed whatever the options. An empty
// database host publishes: the server's scripts then use the web server's own.
TEST(PublishRun, EmptyInternetSettingsAreNamedBeforeAnythingIsSent)
{
    // Missing boxes are listed one per CRLF line in the order host, user, database name, site URL,
    // between a singular or plural opening and closing; for example, one empty user box gives una
    // + user + fineUna.
    const QString nl = QStringLiteral("\r\n");
    const QString host = QStringLiteral("- \"Nome Host o indirizzo IP\" (Parametri FTP)");
    const QString user = QStringLiteral("- \"Username\" (Parametri FTP)");
    const QString dbName = QStringLiteral("- \"Nome del database\" (Database)");
    const QString url = QStringLiteral("- \"URL del sito\" (Indirizzi Internet)");
    const QString una = QStringLiteral("Impossibile aggiornare il sito: nella scheda Internet non è compilata la casella:") + nl;
    const QString piu = QStringLiteral("Impossibile aggiornare il sito: nella scheda Internet non sono compilate le caselle:") + nl;
    const QString fineUna = nl + nl + QStringLiteral("Compilarla, quindi aggiornare di nuovo il sito.");
    const QString finePiu = nl + nl + QStringLiteral("Compilarle, quindi aggiornare di nuovo il sito.");
    const QString h = QStringLiteral("127.0.0.1"), u = QStringLiteral("web"), a = QStringLiteral("http://negozio.example");
    const QString dh = QStringLiteral("localhost"), dn = QStringLiteral("negozio");
    struct Case {
        const char* what;
        const char* ini; // nullptr: no mxftp.ini (every default)
        QString host, user, dbHost, dbName, url;
        QString message; // "" = the run goes on
    };
    // DISA -1 means manual transfer, so host and user may stay empty; OPDB 0 in changedOnly still
    // needs the database name.
    const char* byHand = OPTIONS("-1", "-1");
    const char* changedOnly = OPTIONS("0", "0");
    // Blanks count as empty, as "  " for the host and " " for the database name show; an empty
    // database host publishes in every case here.
    const Case cases[] = {
        { "all empty", nullptr, {}, {}, {}, {}, {}, piu + host + nl + user + nl + dbName + nl + url + finePiu },
        { "blank host", nullptr, QStringLiteral("  "), u, dh, dn, a, una + host + fineUna },
        { "no user", nullptr, h, {}, dh, dn, a, una + user + fineUna },
        { "no address", nullptr, h, u, dh, dn, {}, una + url + fineUna },
        { "no database", nullptr, h, u, {}, QStringLiteral(" "), a, una + dbName + fineUna },
        { "no database name", changedOnly, h, u, dh, {}, a, una + dbName + fineUna },
        { "no database host", nullptr, h, u, {}, dn, a, {} },
        { "by hand, no address", byHand, {}, {}, dh, dn, {}, una + url + fineUna },
        { "by hand, no database", byHand, {}, {}, {}, {}, a, una + dbName + fineUna },
        { "by hand, no database host", byHand, {}, {}, {}, dn, a, {} },
        { "by hand", byHand, {}, {}, dh, dn, a, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PubRig r;
        if (c.ini)
            r.options(c.ini);
        r.site(QStringLiteral("index.htm"));
        r.list();
        // c is captured by reference and outlives the run, which ends inside this loop pass.
        r.edit = [&c](PublishInputs& in) {
            in.host = c.host;
            in.user = c.user;
            in.database.dbHostname = c.dbHost;
            in.database.dbName = c.dbName;
            in.database.url = c.url;
        };
        // Messages nobody scripted are recorded, so the refusal text can be compared whole.
        r.user.onUnexpected(ScriptedInteraction::Unexpected::Record);
        if (c.message.isEmpty()) {
            // Manual transfer asks once for the site folder; the script folder is empty here, so
            // no second question comes.
            if (c.ini == byHand)
                r.user.answer(MsgResult::Ok, r.shop.site);
            r.user.answer(MsgResult::No, kVedere);
            EXPECT_EQ(r.run(), PublishRun::End::Published);
            EXPECT_TRUE(r.user.ok()) << r.user.report().toStdString();
            continue;
        }
        EXPECT_EQ(r.run(), PublishRun::End::SettingsMissing);
        EXPECT_EQ(r.user.messageTexts(), QStringList{ c.message });
        EXPECT_EQ(r.user.lastMessage().icon, MsgIcon::Exclamation);
        // A refusal comes before any export, connection or upload.
        EXPECT_TRUE(r.calls.isEmpty()) << r.calls.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.server.connections(), 0);
        EXPECT_TRUE(r.server.files().isEmpty());
    }
}

// The site folder goes first, then the script folder on the same session, then the database upload
// last. A rejected login stops the run after the export but before /cgi, the database and the
// closing question.
TEST(PublishRun, FoldersInOrderThenTheDatabaseAndAFailedSiteStopsTheRest)
{
    {
        PubRig r;
        r.site(QStringLiteral("index.htm"));
        r.script(QStringLiteral("updatedb.php"));
        r.list();
        r.user.answer(MsgResult::Yes, kVedere);
        EXPECT_EQ(r.run(), PublishRun::End::Published);
        EXPECT_EQ(r.stored(), (QStringList{ QStringLiteral("index.htm"), QStringLiteral("updatedb.php") }));
        // The script lands in folderCGI with its content.
        EXPECT_EQ(r.server.files().value(QStringLiteral("/cgi/updatedb.php")), QByteArray("s"));
        EXPECT_EQ(r.calls.last(), QStringLiteral("database"));
        EXPECT_EQ(r.server.connections(), 1); // the site's session serves the script folder
        // Answering Yes opens shopAddress, not database.url.
        EXPECT_EQ(r.user.openedDocuments(), QStringList{ QStringLiteral("http://negozio.example/index.php") });
        EXPECT_EQ(r.user.lastMessage().text,
                  QStringLiteral("Aggiornamento del negozio terminato. Vuoi vedere il sito?\r\n(aggiornare la pagina del browser se necessario)"));
    }
    {
        PubRig r;
        r.site(QStringLiteral("index.htm"));
        r.script(QStringLiteral("updatedb.php"));
        r.list();
        // A 530 reply to PASS makes the login fail.
        r.server.replyTo(QStringLiteral("PASS"), QStringLiteral("530 Login incorrect"));
        r.user.onUnexpected(ScriptedInteraction::Unexpected::Record);
        EXPECT_EQ(r.run(), PublishRun::End::UploadStopped);
        EXPECT_EQ(r.calls, QStringList{ QStringLiteral("completa") });
        EXPECT_FALSE(r.server.commands().contains(QStringLiteral("CWD /cgi")));
        EXPECT_TRUE(r.server.files().isEmpty());
        EXPECT_FALSE(r.user.messageTexts().join(QLatin1Char('|')).contains(kVedere));
    }
}

// An empty site folder stops the run with a message and no database upload; an empty script folder
// is passed over and the run still publishes.
TEST(PublishRun, EmptySiteFolderStopsAndEmptyScriptFolderIsSkipped)
{
    {
        PubRig r;
        r.list();
        EXPECT_EQ(r.run(), PublishRun::End::UploadStopped);
        EXPECT_FALSE(r.calls.contains(QStringLiteral("database")));
        ASSERT_EQ(r.user.messages().size(), 1);
        EXPECT_TRUE(r.user.lastMessage().text.contains(QStringLiteral("è vuota")));
    }
    {
        PubRig r;
        r.site(QStringLiteral("index.htm"));
        r.list();
        r.user.answer(MsgResult::No, kVedere);
        EXPECT_EQ(r.run(), PublishRun::End::Published);
        EXPECT_EQ(r.calls, (QStringList{ QStringLiteral("completa"), QStringLiteral("database") }));
        EXPECT_TRUE(r.user.ok()) << r.user.report().toStdString();
    }
}

// With manual transfer, each non-empty folder is announced by an OK message naming it, then the
// database is loaded with no FTP connection. DISA 1 reads as manual too, and Cancel at the first
// folder stops the run before the database.
TEST(PublishRun, ManualTransferAsksForEachFolderThenLoadsTheDatabase)
{
    {
        PubRig r;
        r.options(OPTIONS("-1", "-1"));
        r.site(QStringLiteral("index.htm"));
        r.script(QStringLiteral("updatedb.php"));
        r.list();
        r.user.answer(MsgResult::Ok, r.shop.site).answer(MsgResult::Ok, r.shop.scripts).answer(MsgResult::No, kVedere);
        EXPECT_EQ(r.run(), PublishRun::End::Published);
        EXPECT_TRUE(r.user.ok()) << r.user.report().toStdString();
        EXPECT_EQ(r.user.messages().size(), 3);
        EXPECT_EQ(r.calls.last(), QStringLiteral("database"));
        EXPECT_EQ(r.server.connections(), 0);
    }
    {
        PubRig r;
        r.options(OPTIONS("-1", "1"));
        r.site(QStringLiteral("index.htm"));
        r.script(QStringLiteral("updatedb.php"));
        r.list();
        r.user.answer(MsgResult::Cancel, r.shop.site);
        EXPECT_EQ(r.run(), PublishRun::End::UploadStopped);
        EXPECT_EQ(r.user.messages().size(), 1);
        EXPECT_FALSE(r.calls.contains(QStringLiteral("database")));
    }
}

// An empty reply ends Interrupted with a fixed text, while a text reply ends DatabaseFailed and is
// shown as it stands; neither opens the site.
TEST(PublishRun, RepliesOfTheDatabaseUpload)
{
    struct Case {
        const char* reply;
        PublishRun::End end;
        const char* message;
    };
    const Case cases[] = {
        { "", PublishRun::End::Interrupted, "Aggiornamento interrotto" },
        { "Si sono verificati errori nell'aggiornamento del database: Lingua1", PublishRun::End::DatabaseFailed,
          "Si sono verificati errori nell'aggiornamento del database: Lingua1" },
    };
    for (const Case& c : cases) {
        PubRig r;
        r.site(QStringLiteral("index.htm"));
        r.list();
        r.reply = QString::fromLatin1(c.reply);
        EXPECT_EQ(r.run(), c.end);
        EXPECT_EQ(r.user.lastMessage().text, QString::fromLatin1(c.message));
        EXPECT_EQ(r.user.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_TRUE(r.user.openedDocuments().isEmpty());
    }
}

// The server holds the STOR of b.htm and the close box is used 30 ms later. The run ends
// UploadStopped and cancelled without messages, only a.htm is recorded as sent, the database is
// not loaded, and no temporary name remains pending or on the server.
TEST(PublishWindow, CloseBoxDuringTheUploadCancelsLikeAnnullaAndKeepsWhatWasSent)
{
    PubRig r;
    r.site(QStringLiteral("a.htm"));
    r.site(QStringLiteral("b.htm"));
    r.site(QStringLiteral("c.htm"));
    r.list();
    auto window = std::make_unique<frmFTP>(r.inputs());
    r.record(window->run());
    // The name sent with STOR is compared through finalName, since files are stored under another
    // name and given their final one by RNTO.
    r.server.onStor = [&](const QString& name) {
        if (mx::test::finalName(name) == QStringLiteral("b.htm")) {
            r.server.holdStor(true);
            // The window is the timer's context, so the close is dropped if the window is gone
            // first.
            QTimer::singleShot(30, window.get(), [&] { window->close(); });
        }
    };
    window->exec();
    // A result exists only once the run has started; compare the Annulla test below.
    ASSERT_TRUE(window->result().has_value());
    EXPECT_EQ(*window->result(), PublishRun::End::UploadStopped);
    EXPECT_TRUE(window->run().annullato());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->isEnabled()); // not greyed by the close box
    EXPECT_FALSE(r.calls.contains(QStringLiteral("database")));
    // rows() holds one row for each file the shop records as sent.
    const QStringList rows = r.shop.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("/www/a.htm|")));
    EXPECT_TRUE(r.user.messages().isEmpty()) << r.user.messageTexts().join(QLatin1Char('|')).toStdString();
    // The half-sent file's temporary name went at the end of the run, on a new session.
    EXPECT_TRUE(r.shop.pending().isEmpty()) << r.shop.pending().join(QLatin1Char('|')).toStdString();
    for (const QString& f : r.server.files().keys())
        EXPECT_FALSE(mx::test::isTempName(f.section(QLatin1Char('/'), -1))) << f.toStdString();
    // The short wait lets events still queued after the release run before the rig is destroyed.
    window.reset(); // released by the caller after the run has returned
    QTest::qWait(20);
}

// Annulla clicked as soon as exec starts its loop closes the window with no result, no step and no
// connection.
TEST(PublishWindow, AnnullaBeforeTheJobStartsClosesAtOnce)
{
    PubRig r;
    r.site(QStringLiteral("a.htm"));
    r.list();
    frmFTP window(r.inputs());
    r.record(window.run());
    QTimer::singleShot(0, &window, [&] { window.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click(); });
    window.exec();
    EXPECT_FALSE(window.result().has_value());
    EXPECT_FALSE(window.run().avviato());
    EXPECT_TRUE(r.calls.isEmpty());
    EXPECT_EQ(r.server.connections(), 0);
}
