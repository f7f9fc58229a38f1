// UpdateFTP against the scripted fake server: the folder walk and its question, the send rules,
// the record of sent files, the messages, the log, time-outs, dropped connections and cancels.
#include "publish/fakeftp.h"
#include "publish/fakeftp_shop.h"
#include "platform/scripted_interaction.h"
#include "publish/sentfiles.h"
#include "publish/uploadftp.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::FakeFtpServer;
using mx::test::UploadShop;

namespace {

// Gathers one upload run: the fake server, a fixture shop, the uploader under test and the
// scripted user. The constructor points the client at the server's port with a two-second
// time-out, which keeps a hung run short.
struct UploadRun {
    FakeFtpServer server;
    UploadShop shop;
    UploadFtp up;
    ScriptedInteraction user;
    UploadRun()
    {
        shop.configure(up);
        up.client().settings().port = server.port();
        up.client().settings().timeoutMs = 2000;
    }
    // Uploads shop.site to folder with log 1. The host is given with blanks, a scheme and a slash,
    // so every site run also exercises host normalisation; askType is passed through unchanged.
    bool site(const QString& folder = QStringLiteral("/www"), bool askType = true)
    {
        return up.UpdateFTP(QStringLiteral("Aggiornamento cartella del negozio"), shop.site, shop.logPath(1),
                            QStringLiteral(" ftp://127.0.0.1/ "), QStringLiteral("web"), QStringLiteral("segreta"), folder, askType);
    }
    // Uploads shop.scripts with log 2 and a bare host; the last flag is always false here.
    bool scripts(const QString& folder = QStringLiteral("/cgi"))
    {
        return up.UpdateFTP(QStringLiteral("Aggiornamento cartella del BackOffice"), shop.scripts, shop.logPath(2),
                            QStringLiteral("127.0.0.1"), QStringLiteral("web"), QStringLiteral("segreta"), folder, false);
    }
    // Lists file names as they arrived: the RNTO target for files sent under a temporary name, or
    // the STOR name for direct sends. Temporary STOR names are skipped, so each file appears once;
    // mid(5) drops "RNTO " or "STOR ".
    QStringList sent() const
    {
        QStringList out;
        for (const QString& c : server.commands())
            if (c.startsWith(QStringLiteral("RNTO ")) || (c.startsWith(QStringLiteral("STOR ")) && !mx::test::isTempName(c.mid(5))))
                out << c.mid(5);
        return out;
    }
};

} // namespace

TEST(UploadFtp, MissingFolderIsMadeLevelByLevelAfterTheQuestion)
{
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    r.shop.put(QStringLiteral("index.htm"), "<html/>");
    {
        // Rows of the missing folder are forgotten; rows of other folders stay.
        SentFiles rec(r.shop.db);
        // "/www/shopping" begins with the same text as "/www/shop", so keeping its row shows that
        // forgetting matches the folder as a whole path and not as a string prefix.
        rec.record(QStringLiteral("127.0.0.1//www/shop/index.htm"), QDateTime(QDate(2030, 1, 1), QTime(0, 0)), 1);
        rec.record(QStringLiteral("127.0.0.1//www/shopping/x.htm"), QDateTime(QDate(2030, 1, 1), QTime(0, 0)), 1);
    }
    // Only the matching question is answered Yes; the text is part of the expectation.
    r.user.answer(MsgResult::Yes, QStringLiteral("La cartella specificata (/www/shop)\rnon è presente sul server. Si desidera crearla?"));
    ASSERT_TRUE(r.site(QStringLiteral("/www/shop"))) << r.user.report().toStdString();
    EXPECT_TRUE(r.user.ok()) << r.user.report().toStdString();
    // Skips USER, PASS and PWD, which the log test shows open every session. What follows is the
    // walk: try the target, fail, go to the root, enter each existing level, fail at "shop", make
    // it, enter it, then go to the target again.
    const QStringList walk = r.server.commands().mid(3, 7);
    EXPECT_EQ(walk, (QStringList { QStringLiteral("CWD /www/shop"), QStringLiteral("CWD /"), QStringLiteral("CWD /www"),
                                   QStringLiteral("CWD /www/shop"), QStringLiteral("MKD shop"), QStringLiteral("CWD shop"),
                                   QStringLiteral("CWD /www/shop") }));
    EXPECT_EQ(r.server.files().value(QStringLiteral("/www/shop/index.htm")), QByteArray("<html/>"));
    const QStringList rows = r.shop.rows();
    ASSERT_EQ(rows.size(), 2);
    // After the run the stale index.htm row has been replaced by a fresh one, while the row of the
    // other folder remains; rows read "host/folder/name|time".
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("127.0.0.1//www/shop/index.htm|2024-05-01 10:00:00")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("127.0.0.1//www/shopping/x.htm")));
}

TEST(UploadFtp, RelativeFolderIsMadeFromTheLoginFolderAndNoEndsQuietly)
{
    {
        UploadRun r;
        // The login folder is /home/web, so the relative "public/shop" must be made beneath it.
        r.server.setHome(QStringLiteral("/home/web"));
        r.shop.put(QStringLiteral("a.htm"), "a");
        r.user.answer(MsgResult::Yes);
        ASSERT_TRUE(r.site(QStringLiteral("public/shop")));
        EXPECT_TRUE(r.server.folders().contains(QStringLiteral("/home/web/public/shop")));
        EXPECT_TRUE(r.server.files().contains(QStringLiteral("/home/web/public/shop/a.htm")));
        // After the levels the walk returns to the login folder before entering the target.
        const QStringList c = r.server.commands();
        // The walk enters the last level it made ("CWD shop") and then goes back to the login
        // folder.
        EXPECT_EQ(c.at(c.indexOf(QStringLiteral("CWD shop")) + 1), QStringLiteral("CWD /home/web"));
    }
    UploadRun r;
    r.shop.put(QStringLiteral("a.htm"), "a");
    // Answering No ends the run with false and no upload; the question is the only message.
    r.user.answer(MsgResult::No);
    EXPECT_FALSE(r.site(QStringLiteral("/www")));
    EXPECT_EQ(r.user.messages().size(), 1);
    EXPECT_TRUE(r.server.files().isEmpty());
}

TEST(UploadFtp, FolderThatCannotBeMadeSaysSo)
{
    UploadRun r;
    r.shop.put(QStringLiteral("a.htm"), "a");
    // MKD is refused, so after the Yes the run stops with a placement message and sends nothing.
    r.server.replyTo(QStringLiteral("MKD"), QStringLiteral("550 Permission denied"));
    r.user.answer(MsgResult::Yes);
    EXPECT_FALSE(r.site(QStringLiteral("/www")));
    EXPECT_EQ(r.user.lastMessage().text, QStringLiteral("Impossibile posizionarsi nella cartella specificata"));
    EXPECT_TRUE(r.server.files().isEmpty());
}

TEST(UploadFtp, SendRulesByEnding)
{
    for (const bool nt : { false, true }) {
        SCOPED_TRACE(nt ? "NT" : "Unix");
        UploadRun r;
        r.up.options().serverNT = nt;
        r.server.addFolder(QStringLiteral("/www"));
        // The files cover each rule. A .pl file goes as ASCII, so LF becomes CRLF. Logo.PL is sent
        // as binary, which shows the ending is matched case-sensitively. The .ric and .ris files
        // and the token's .sc file are never stored.
        r.shop.put(QStringLiteral("cgi.pl"), "#!perl\nprint 1;\n");
        r.shop.put(QStringLiteral("a.ric"), "x\n");
        r.shop.put(QStringLiteral("b.ris"), "x\n");
        r.shop.put(QStringLiteral("Logo.PL"), "bin\n");
        r.shop.put(QStringLiteral("abcdefghijklmnopqrst.sc"), "3");
        ASSERT_TRUE(r.site()) << r.user.report().toStdString();
        const auto files = r.server.files();
        EXPECT_EQ(files.value(QStringLiteral("/www/cgi.pl")), QByteArray("#!perl\r\nprint 1;\r\n")); // ASCII
        EXPECT_EQ(files.value(QStringLiteral("/www/Logo.PL")), QByteArray("bin\n"));                 // binary
        EXPECT_FALSE(files.contains(QStringLiteral("/www/a.ric")));
        EXPECT_FALSE(files.contains(QStringLiteral("/www/b.ris")));
        EXPECT_FALSE(files.contains(QStringLiteral("/www/abcdefghijklmnopqrst.sc")));
        QStringList site;
        for (const QString& c : r.server.commands())
            if (c.startsWith(QStringLiteral("SITE")))
                site << c;
        // On a Unix server, .ric and .ris names get mode 666 and .pl gets 755, in this order; an
        // NT server gets no SITE command.
        const QStringList unix { QStringLiteral("SITE chmod 666 a.ric"), QStringLiteral("SITE chmod 666 b.ris"),
                                 QStringLiteral("SITE chmod 755 cgi.pl") };
        EXPECT_EQ(site, nt ? QStringList() : unix);
        // The chmod follows the send of cgi.pl.
        if (!nt) {
            const QStringList c = r.server.commands();
            // The chmod must come directly after the rename that gives cgi.pl its live name.
            EXPECT_EQ(c.indexOf(QStringLiteral("SITE chmod 755 cgi.pl")), c.indexOf(QStringLiteral("RNTO cgi.pl")) + 1);
        }
    }
}

TEST(UploadFtp, RecordDecidesWhatGoesAgain)
{
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    r.server.addFolder(QStringLiteral("/other"));
    const QDateTime t0(QDate(2024, 5, 1), QTime(10, 0));
    r.shop.put(QStringLiteral("a.htm"), "a", t0);
    r.shop.put(QStringLiteral("b.htm"), "b", t0);
    ASSERT_TRUE(r.site());
    // The first run sends both files, which creates the records the steps below compare against.
    EXPECT_EQ(r.sent(), (QStringList { QStringLiteral("a.htm"), QStringLiteral("b.htm") }));

    struct Step {
        const char* what;
        std::function<void()> change;
        QString folder;
        QStringList expect;
    };
    // The steps run in order on the same run and record, so each one starts from the state the one
    // before left behind.
    const Step steps[] = {
        { "unchanged", [] {}, QStringLiteral("/www"), {} },
        { "touched later", [&] { r.shop.put(QStringLiteral("b.htm"), "b2", t0.addSecs(1)); }, QStringLiteral("/www"), { QStringLiteral("b.htm") } },
        { "rebuilt within the same second", [&] { r.shop.put(QStringLiteral("b.htm"), "b3", t0.addSecs(1).addMSecs(400)); },
          QStringLiteral("/www"), { QStringLiteral("b.htm") } },
        // A copy keeps its source's date: another template's asset can be older than the one sent.
        { "replaced by an older file of the same size", [&] { r.shop.put(QStringLiteral("a.htm"), "A", t0.addDays(-1)); },
          QStringLiteral("/www"), { QStringLiteral("a.htm") } },
        { "same date, other size", [&] { r.shop.put(QStringLiteral("a.htm"), "a2", t0.addDays(-1)); }, QStringLiteral("/www"),
          { QStringLiteral("a.htm") } },
        { "unchanged since", [] {}, QStringLiteral("/www"), {} },
        { "same folder, other spelling", [] {}, QStringLiteral("\\www\\"), {} },
        { "another folder", [] {}, QStringLiteral("/other"), { QStringLiteral("a.htm"), QStringLiteral("b.htm") } },
        { "all asked for", [&] { r.up.options().InviaTutti = true; }, QStringLiteral("/www"), { QStringLiteral("a.htm"), QStringLiteral("b.htm") } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // Clears the log so sent() sees only this step's commands.
        r.server.clearCommands();
        ASSERT_TRUE(r.site(s.folder));
        EXPECT_EQ(r.sent(), s.expect);
    }
}

TEST(UploadFtp, FiltersOfThePublishingSettings)
{
    UploadShop shop;
    UploadFtp up;
    shop.configure(up);
    const QString built = shop.site + QStringLiteral("/index.htm");
    // mxFiles is a '#'-delimited list of built files, stored upper-cased here, so a match must
    // ignore case.
    up.options().mxFiles = (QStringLiteral("#") + built + QStringLiteral("#") + shop.site + QStringLiteral("/LOGO.GIF##")).toUpper();
    struct Case {
        const char* name;
        bool shopOnly;
        const char* types;
        bool qualifies;
    };
    // "ALL." accepts any ending. Other lists are dot-delimited, so ".htm.html." refuses "page.ht"
    // and a name with no ending. marker.sc is refused in any case, and with SoloNegozio set only
    // files in mxFiles pass.
    const Case cases[] = {
        { "index.htm", false, "ALL.", true },
        { "marker.sc", false, "ALL.", false },
        { "MARKER.SC", false, "ALL.", false },
        { "index.htm", true, "ALL.", true },
        { "leftover.htm", true, "ALL.", false },
        { "logo.gif", true, "ALL.", true },              // the list is compared without regard to case
        { "index.htm", false, ".gif.jpg.png.", false },  // pictures only
        { "logo.GIF", false, ".gif.jpg.png.", true },
        { "page.html", false, ".htm.html.shtm.shtml.css.js.", true },
        { "page.ht", false, ".htm.html.", false },       // an extension is matched whole
        { "README", false, ".htm.", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        up.options().SoloNegozio = c.shopOnly;
        up.options().EstensioniOK = QString::fromLatin1(c.types);
        const QString name = QString::fromLatin1(c.name);
        // CaricaFile decides whether a file qualifies from its path and name alone, with no server
        // involved.
        EXPECT_EQ(up.CaricaFile(shop.site + QLatin1Char('/') + name, name), c.qualifies);
    }
}

TEST(UploadFtp, HostAndFolderAsTheKeysUseThem)
{
    const std::pair<const char*, const char*> hosts[] = {
        { "  ftp://Shop.it/ ", "Shop.it" },
        { "FTP://shop.it", "shop.it" },
        { "http://shop.it//", "shop.it" },
        { "/shop.it", "shop.it" },
        { "\\shop.it\\", "shop.it" },
    };
    // The host loses blanks, any scheme in any case, and slashes or backslashes at either end; the
    // case of the host itself is kept.
    for (const auto& [typed, host] : hosts)
        EXPECT_EQ(UploadFtp::normalHost(QString::fromLatin1(typed)), QString::fromLatin1(host)) << typed;
    const std::pair<const char*, const char*> folders[] = {
        { "\\www\\shop\\", "/www/shop" },
        { "/", "/" },
        { "www/", "www" },
        { " /www// ", "/www" },
        { "", "." },
    };
    // Backslashes become slashes, blanks are trimmed and trailing or doubled slashes go, except
    // that "/" stays the root; an empty folder becomes ".".
    for (const auto& [typed, folder] : folders)
        EXPECT_EQ(UploadFtp::normalFolder(QString::fromLatin1(typed)), QString::fromLatin1(folder)) << typed;
    // An empty folder is "." in the keys.
    UploadRun r;
    r.shop.put(QStringLiteral("a.htm"), "a");
    ASSERT_TRUE(r.site(QString()));
    EXPECT_TRUE(r.shop.rows().value(0).startsWith(QStringLiteral("127.0.0.1/./a.htm|")));
}

TEST(UploadFtp, RefusalOfASendShowsTheConnectionModeHint)
{
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    r.shop.put(QStringLiteral("a.htm"), "a");
    r.shop.put(QStringLiteral("b.htm"), "b");
    // Every STOR is refused. The first refusal ends the run with the connection-mode hint and an
    // exclamation icon, and b.htm is never tried.
    r.server.replyTo(QStringLiteral("STOR"), QStringLiteral("503 Bad sequence of commands"));
    EXPECT_FALSE(r.site());
    ASSERT_EQ(r.user.messages().size(), 1);
    EXPECT_EQ(r.user.lastMessage().text,
              QStringLiteral("Errore: 503 Bad sequence of commands\r\nProvare a cambiare la modalità di connessione (attiva/passiva)\r\n"
                             "nelle proprietà FTP avanzate (scheda \"Internet\", pulsante \"Avanzate\")"));
    EXPECT_EQ(r.user.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(r.shop.rows().isEmpty());
    EXPECT_EQ(r.server.commands().filter(QStringLiteral("STOR")).size(), 1); // b.htm was not tried
}

TEST(UploadFtp, RefusedSizeAnnouncementIsHarmless)
{
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    r.shop.put(QStringLiteral("a.htm"), "a");
    // A refused ALLO does not stop the send, and no message is shown.
    r.server.replyTo(QStringLiteral("ALLO"), QStringLiteral("502 ALLO not implemented"));
    EXPECT_TRUE(r.site());
    EXPECT_TRUE(r.user.messages().isEmpty());
    EXPECT_TRUE(r.server.files().contains(QStringLiteral("/www/a.htm")));
}

TEST(UploadFtp, SilentServerEndsTheRunWithAMessage)
{
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    r.shop.put(QStringLiteral("a.htm"), "a");
    r.shop.put(QStringLiteral("b.htm"), "b");
    r.server.silentOn(QStringLiteral("STOR"));
    // The short time-out is for the unanswered send only, however slow the steps before it.
    r.server.onCommand = [&r](const QString& line) {
        if (line.startsWith(QStringLiteral("STOR ")))
            r.up.client().settings().timeoutMs = 300;
    };
    EXPECT_FALSE(r.site());
    ASSERT_EQ(r.user.messages().size(), 1);
    EXPECT_EQ(r.user.lastMessage().text, QStringLiteral("Errore: Tempo scaduto: il server non risponde"));
    EXPECT_TRUE(r.shop.rows().isEmpty());
}

TEST(UploadFtp, DroppedConnectionKeepsOnlyTheConfirmedRows)
{
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    r.shop.put(QStringLiteral("a.htm"), "small");
    // b.bin is 4<<20 = 4,194,304 bytes, far past the 100,000 bytes after which the server drops
    // the connection. So a.htm completes, b.bin breaks partway and c.htm is never reached.
    r.shop.put(QStringLiteral("b.bin"), QByteArray(4 << 20, 'b'));
    r.shop.put(QStringLiteral("c.htm"), "small");
    r.server.dropDuringStor(100000);
    EXPECT_FALSE(r.site());
    EXPECT_EQ(r.user.messages().size(), 1);
    EXPECT_TRUE(r.user.lastMessage().text.startsWith(QStringLiteral("Errore: ")));
    const QStringList rows = r.shop.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("127.0.0.1//www/a.htm|")));
    // Nothing half-written carries the live name.
    EXPECT_FALSE(r.server.files().contains(QStringLiteral("/www/b.bin")));
}

TEST(UploadFtp, CancelDuringASendWritesNoRowAndStops)
{
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    r.shop.put(QStringLiteral("a.htm"), "a");
    r.shop.put(QStringLiteral("b.htm"), "b");
    r.shop.put(QStringLiteral("c.htm"), "c");
    QString temp;
    // The hook matches b.htm's temporary STOR, holds that transfer open and cancels 30 ms later
    // from the event loop, in the middle of the send.
    r.server.onStor = [&](const QString& name) {
        if (mx::test::finalName(name) == QStringLiteral("b.htm")) {
            temp = name;
            r.server.holdStor(true);
            QTimer::singleShot(30, [&] { r.up.cancel(); });
        }
    };
    EXPECT_FALSE(r.site());
    // A cancel shows no message, in contrast to a time-out or a dropped connection.
    EXPECT_TRUE(r.user.messages().isEmpty()) << r.user.messageTexts().join(QLatin1Char('|')).toStdString();
    const QStringList rows = r.shop.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("127.0.0.1//www/a.htm|")));
    // The server reads the ABOR line once the test's event loop runs again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.server.commands().contains(QStringLiteral("ABOR")); }, 2000));
    for (const QString& c : r.server.commands())
        EXPECT_FALSE(c.startsWith(QStringLiteral("STOR ")) && mx::test::finalName(c.mid(5)) == QStringLiteral("c.htm"));
    EXPECT_FALSE(r.up.client().isConnected());

    // The half-sent file's temporary name stays noted; the next upload to the folder has the
    // server delete it before anything else, and the note goes.
    ASSERT_TRUE(mx::test::isTempName(temp)) << temp.toStdString();
    // The pending note is keyed "host/folder/temporary name".
    EXPECT_EQ(r.shop.pending(), QStringList{QStringLiteral("127.0.0.1//www/") + temp});
    r.server.holdStor(false);
    r.server.onStor = nullptr;
    r.server.clearCommands();
    // A new uploader configured from the same shop, so the pending note must come from the stored
    // record and not from the first object's memory.
    UploadFtp next; // the next run's
    r.shop.configure(next);
    next.client().settings().port = r.server.port();
    ASSERT_TRUE(next.UpdateFTP(QStringLiteral("Aggiornamento cartella del negozio"), r.shop.site, r.shop.logPath(1),
                               QStringLiteral("127.0.0.1"), QStringLiteral("web"), QStringLiteral("segreta"),
                               QStringLiteral("/www"), true))
        << r.user.report().toStdString();
    const QStringList commands = r.server.commands();
    const qsizetype dele = commands.indexOf(QStringLiteral("DELE ") + temp);
    ASSERT_GE(dele, 0) << commands.join(QLatin1Char('|')).toStdString();
    // The leftover must be deleted before the first STOR of the new run.
    EXPECT_LT(dele, commands.indexOf(QRegularExpression(QStringLiteral("STOR .*")))) << commands.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(r.shop.pending().isEmpty());
    for (const QString& f : r.server.files().keys())
        EXPECT_FALSE(mx::test::isTempName(f.section(QLatin1Char('/'), -1))) << f.toStdString();
}

TEST(UploadFtp, LogHidesThePasswordAndKeepsTheDialogue)
{
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    r.shop.put(QStringLiteral("a.htm"), "a");
    ASSERT_TRUE(r.site());
    const QString log = r.shop.log(1);
    // The password line is logged as "PASS (hidden)", and the server's replies are interleaved
    // with the commands.
    EXPECT_TRUE(log.startsWith(QStringLiteral("220 Fake FTP ready\r\nUSER web\r\n331 Password required\r\nPASS (hidden)\r\n230 Logged in\r\nPWD\r\n")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("segreta")));
    // A temporary name is ".ht", 16 lowercase letters or digits, a dot, then the final name.
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("\r\nSTOR \\.ht[a-z0-9]{16}\\.a\\.htm\r\n"))));
    EXPECT_TRUE(log.contains(QStringLiteral("\r\nRNTO a.htm\r\n250 Renamed\r\n")));
    // Line ends are not doubled when lines that already end in CRLF are logged.
    EXPECT_FALSE(log.contains(QStringLiteral("\r\r\n")));
    EXPECT_FALSE(r.up.screenLog().contains(QStringLiteral("segreta")));
}

TEST(UploadFtp, ScreenLogKeepsItsLast32000Characters)
{
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    // 400 files give a dialogue long enough to pass the 32000-character cap.
    for (int i = 0; i < 400; ++i)
        r.shop.put(QStringLiteral("page%1.htm").arg(i, 3, 10, QLatin1Char('0')), "x");
    ASSERT_TRUE(r.site());
    // The screen log keeps exactly its last 32000 characters, ending with the last rename, while
    // the log file keeps everything.
    EXPECT_EQ(r.up.screenLog().size(), 32000);
    EXPECT_TRUE(r.up.screenLog().endsWith(QStringLiteral("RNTO page399.htm\r\n250 Renamed\r\n")));
    EXPECT_GT(r.shop.log(1).size(), 32000);
}

TEST(UploadFtp, ServerThatDoesNotRenameGetsPlainSends)
{
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    // Renames are refused. a.htm is tried once through a temporary name, whose copy is then
    // deleted, and b.htm is then stored directly under its final name.
    r.server.refuseRename(true);
    r.shop.put(QStringLiteral("a.htm"), "a");
    r.shop.put(QStringLiteral("b.htm"), "b");
    ASSERT_TRUE(r.site()) << r.user.report().toStdString();
    EXPECT_EQ(r.server.files().value(QStringLiteral("/www/a.htm")), QByteArray("a"));
    EXPECT_EQ(r.server.files().value(QStringLiteral("/www/b.htm")), QByteArray("b"));
    for (const QString& f : r.server.files().keys())
        EXPECT_FALSE(mx::test::isTempName(f.section(QLatin1Char('/'), -1))) << f.toStdString(); // deleted
    EXPECT_EQ(r.server.commands().count(QStringLiteral("RNTO a.htm")), 1);
    EXPECT_TRUE(r.server.commands().contains(QStringLiteral("STOR b.htm")));
    EXPECT_TRUE(r.shop.pending().isEmpty());
    EXPECT_TRUE(r.shop.log(1).contains(QStringLiteral("Il server non consente di rinominare i file")));
    EXPECT_EQ(r.shop.rows().size(), 2);
}

TEST(UploadFtp, EmptyFoldersAndManualTransfer)
{
    {
        UploadRun r;
        EXPECT_FALSE(r.site());
        // An empty site folder fails with a message before any connection is made.
        EXPECT_TRUE(r.user.lastMessage().text.startsWith(QStringLiteral("La cartella '") + r.shop.site + QStringLiteral("' è vuota")));
        EXPECT_EQ(r.server.connections(), 0);
    }
    {
        // An empty script folder closes the connection the site folder left open.
        UploadRun r;
        r.server.addFolder(QStringLiteral("/www"));
        r.shop.put(QStringLiteral("a.htm"), "a");
        ASSERT_TRUE(r.site());
        EXPECT_TRUE(r.up.client().isConnected());
        // An empty script folder succeeds and ends the session with QUIT, even though the site run
        // left it open.
        EXPECT_TRUE(r.scripts());
        EXPECT_FALSE(r.up.client().isConnected());
        EXPECT_EQ(r.server.commands().last(), QStringLiteral("QUIT"));
        EXPECT_TRUE(r.user.messages().isEmpty());
    }
    for (const MsgResult answer : { MsgResult::Cancel, MsgResult::Ok }) {
        UploadRun r;
        // In manual transfer mode the uploader only tells the user what to copy: Ok gives true and
        // Cancel gives false. The default button is 1, no connection is made and no log file is
        // written.
        r.up.options().TrasferimentoManuale = 1;
        r.shop.put(QStringLiteral("a.htm"), "a");
        r.user.answer(answer, QStringLiteral("devono essere trasferiti manualmente sul server  ftp://127.0.0.1/  nella cartella:"));
        EXPECT_EQ(r.site(), answer == MsgResult::Ok);
        EXPECT_EQ(r.user.lastMessage().defaultButton, 1);
        EXPECT_EQ(r.server.connections(), 0);
        EXPECT_FALSE(QFile::exists(r.shop.logPath(1)));
    }
}

TEST(UploadFtp, ScriptFolderReusesTheSessionAndDisconnects)
{
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    r.server.addFolder(QStringLiteral("/cgi"));
    r.shop.put(QStringLiteral("a.htm"), "a");
    r.shop.put(QStringLiteral("order.pl"), "x", QDateTime(QDate(2024, 5, 1), QTime(10, 0)), r.shop.scripts);
    ASSERT_TRUE(r.site());
    r.server.clearCommands();
    ASSERT_TRUE(r.scripts());
    const QStringList c = r.server.commands();
    // The script run reuses the open session: it goes to the root, then to /cgi, with no new
    // login, and ends with QUIT.
    EXPECT_EQ(c.mid(0, 2), (QStringList { QStringLiteral("CWD /"), QStringLiteral("CWD /cgi") }));
    EXPECT_EQ(c.last(), QStringLiteral("QUIT"));
    EXPECT_EQ(r.server.connections(), 1);
    // Scripts get mode 755, as recorded in log 2.
    EXPECT_TRUE(r.shop.log(2).contains(QStringLiteral("SITE chmod 755 order.pl")));
}

TEST(UploadFtp, LineBreaksInNamesStopTheUploadBeforeTheyAreSent)
{
    {
        UploadRun r;
        r.shop.put(QStringLiteral("a.htm"), "a");
        // A CR LF inside the folder is refused before any CWD, so the text after it never reaches
        // the server as a command.
        EXPECT_FALSE(r.site(QStringLiteral("/www\r\nDELE index.htm")));
        ASSERT_EQ(r.user.messages().size(), 1);
        EXPECT_TRUE(r.user.lastMessage().text.startsWith(QStringLiteral("Errore: Nome non valido")));
        for (const QString& c : r.server.commands())
            EXPECT_FALSE(c.startsWith(QStringLiteral("CWD")) || c.startsWith(QStringLiteral("DELE"))) << c.toStdString();
    }
    UploadRun r;
    r.server.addFolder(QStringLiteral("/www"));
    // An LF in a file name stops the run before its STOR, and no row is written.
    r.shop.put(QStringLiteral("a\nDELE b.htm"), "x");
    EXPECT_FALSE(r.site());
    EXPECT_TRUE(r.user.lastMessage().text.startsWith(QStringLiteral("Errore: Nome non valido")));
    for (const QString& c : r.server.commands())
        EXPECT_FALSE(c.startsWith(QStringLiteral("STOR")) || c.startsWith(QStringLiteral("DELE"))) << c.toStdString();
    EXPECT_TRUE(r.shop.rows().isEmpty());
}
