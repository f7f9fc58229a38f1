// The server side of a one-time-password load against the scripted FTP server and a stub HTTP
// server: the steps and their order, host and folder rules, status lines, the messages of every
// refusal and of the answer, time-outs of both servers, manual mode, cancel, the logs.
#include "common/testutil.h"
#include "platform/scripted_interaction.h"
#include "platform/settings.h"
#include "publish/fakeftp.h"
#include "publish/otpupload.h"
#include "publish/test_frmupdate_stub.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::FakeFtpServer;
using mx::test::StubHttpServer;

namespace {

// Loader file name; the same name is the STOR and DELE argument, the name of the copy written into
// loaderDir, and the last part of the requested path.
const QString kLoader = QStringLiteral("abcdefghijklmnopqrst.php");
// Loader content: 21 bytes counting the CR LF, so a correct size announcement reads "ALLO 21".
const QByteArray kLoaderBytes = "<?php echo 'OK'; ?>\r\n";
// Message expected whenever the server's answer is accepted, even when the later removal is
// refused.
const QString kPasswordAggiornata = QStringLiteral("Aggiornamento password completato.");

// Collects what the job shows, in order; bar is filled by the handler that run() installs, not by
// an UploadView override.
class Recorder : public UploadView {
public:
    void setCaption(const QString& c) override { captions << c; }
    void setStatus(const QString& s) override { statuses << s; }
    void setLogFile(const QString& f) override { logFiles << f; }
    QStringList captions, statuses, logFiles;
    QList<bool> bar;
};

// One fresh setting per case: the fake FTP server with /www/negozio, the HTTP stub, temporary shop
// and loader folders, a scripted user and inputs aimed at both servers.
struct OtpRun {
    FakeFtpServer ftp;
    StubHttpServer http;
    mx::test::TempDir shop, loaderDir;
    ScriptedInteraction user;
    Recorder view;
    OtpInputs in;

    explicit OtpRun(const QByteArray& mxftpIni = QByteArray())
    {
        ftp.addFolder(QStringLiteral("/www/negozio"));
        // firewall.net carries the fake server's own port as FPRT, so the job connects to the port
        // it actually listens on.
        mx::test::writeBytes(shop.file(QStringLiteral("firewall.net")),
                             QStringLiteral("MODE: 1\r\nFPRT: %1\r\n").arg(ftp.port()).toLatin1());
        // A null array writes no mxftp.ini at all; only the manual-mode cases pass one.
        if (!mxftpIni.isNull())
            mx::test::writeBytes(shop.file(QStringLiteral("mxftp.ini")), mxftpIni);
        mx::test::writeBytes(loaderDir.file(kLoader), kLoaderBytes);
        in.shopFolder = shop.path();
        // The site lives under /negozio on the stub, so the loader is requested at
        // /negozio/<loader>, as the first test checks.
        in.siteUrl = http.url() + QStringLiteral("/negozio");
        in.host = QStringLiteral("127.0.0.1");
        in.user = QStringLiteral("web");
        in.password = QStringLiteral("pw-segreta-otp");
        // Matches the folder added above, so by default CWD succeeds.
        in.folderFTP = QStringLiteral("/www/negozio");
    }
    // Registers the body the stub returns for the loader's URL path; the job's request must hit
    // exactly this path to get it.
    void answer(const QByteArray& body) { http.answer("/negozio/" + kLoader.toLatin1(), body); }
    // The whole job, as the window runs it.
    void run(int timeoutMs = 3000)
    {
        // Order kept by every caller: construct, load(), adjust limits, run(), chiudi().
        OtpUpload job(in, loaderDir.path(), kLoader, &view);
        // Records each change of the bar, so tests can check it starts moving and ends stopped.
        job.setBarHandler([this](bool moving) { view.bar << moving; });
        job.load();
        // Both limits are set after load() and before run(), so the FTP steps and the web request
        // both use the given limit; the 400 ms cases depend on it.
        job.client().settings().timeoutMs = timeoutMs;
        job.http().setTimeoutMs(timeoutMs);
        job.run();
        job.chiudi();
    }
    // Keeps only the first word of each command, e.g. "ALLO 21" becomes "ALLO", so the order can
    // be compared without arguments.
    QStringList verbs() const
    {
        QStringList v;
        for (const QString& c : ftp.commands())
            v << c.section(QLatin1Char(' '), 0, 0);
        return v;
    }
    // Reads mxftp<n>.log from the shop folder; the upload writes number 3 and the removal number
    // 4.
    QByteArray log(int n) const { return mx::test::readBytes(shop.file(QStringLiteral("mxftp%1.log").arg(n))); }
};

} // namespace

// Full success path: upload, one GET, removal, one message, and the two logs.
TEST(OtpUpload, UploadRequestRemovalAndTheLogs)
{
    OtpRun r;
    // Blanks and the trailing CR LF are stripped before judging, so this counts as "OK".
    r.answer(" OK \r\n");
    r.run();
    EXPECT_TRUE(r.user.ok()) << r.user.report().toStdString();
    EXPECT_EQ(r.user.messageTexts(), QStringList { kPasswordAggiornata });
    EXPECT_EQ(r.user.lastMessage().icon, MsgIcon::Information);
    // Upload: connect, log in, PWD, CWD, the size, binary, STOR, QUIT; removal: the same with DELE.
    const QStringList expected { QStringLiteral("USER"), QStringLiteral("PASS"), QStringLiteral("PWD"), QStringLiteral("CWD"),
                                 QStringLiteral("ALLO"), QStringLiteral("TYPE"), QStringLiteral("PASV"), QStringLiteral("STOR"),
                                 QStringLiteral("QUIT"), QStringLiteral("USER"), QStringLiteral("PASS"), QStringLiteral("PWD"),
                                 QStringLiteral("CWD"), QStringLiteral("DELE"), QStringLiteral("QUIT") };
    EXPECT_EQ(r.verbs(), expected);
    EXPECT_TRUE(r.ftp.commands().contains(QStringLiteral("TYPE I")));
    // Size announced is the byte count of kLoaderBytes, 21 here.
    EXPECT_TRUE(r.ftp.commands().contains(QStringLiteral("ALLO ") + QString::number(kLoaderBytes.size())));
    // The server ends with no files: the loader was stored and then deleted by the second
    // connection.
    EXPECT_TRUE(r.ftp.files().isEmpty()); // sent, then deleted
    ASSERT_EQ(r.http.requests.size(), 1);
    EXPECT_EQ(r.http.requests[0].method, QByteArray("GET"));
    EXPECT_EQ(r.http.requests[0].path, "/negozio/" + kLoader.toLatin1());

    EXPECT_EQ(r.view.captions, (QStringList { QStringLiteral("Mercatix - Trasferimento file"),
                                              QStringLiteral("Mercatix - Rimozione file di aggiornamento") }));
    // One log per connection, announced to the view in the same order as the captions.
    EXPECT_EQ(r.view.logFiles,
              (QStringList { r.shop.file(QStringLiteral("mxftp3.log")), r.shop.file(QStringLiteral("mxftp4.log")) }));
    EXPECT_TRUE(r.view.statuses.contains(QStringLiteral("Connessione a 127.0.0.1/www/negozio")));
    EXPECT_TRUE(r.view.statuses.contains(QStringLiteral("Invio del file ") + kLoader));
    EXPECT_EQ(r.view.bar.first(), true);
    EXPECT_EQ(r.view.bar.last(), false);
    for (int n : { 3, 4 }) {
        SCOPED_TRACE(n);
        const QByteArray log = r.log(n);
        // The password is written as "(hidden)" in both logs and never in clear.
        EXPECT_TRUE(log.contains("PASS (hidden)\r\n"));
        EXPECT_FALSE(log.contains("pw-segreta-otp"));
        EXPECT_TRUE(log.contains(n == 3 ? "STOR " + kLoader.toLatin1() : "DELE " + kLoader.toLatin1()));
        // Log lines are not doubled, which a second line feed after each CR LF would show.
        EXPECT_FALSE(log.contains("\n\n"));
    }
}

// The host and folder as the user typed them: "FTP://" and slashes go, backslashes become
// slashes, an empty folder means the login folder.
TEST(OtpUpload, HostAndFolderRules)
{
    // host and folder are typed inputs; cwd is the exact command the server must receive; status
    // is the exact status line expected.
    struct Case {
        const char* host;
        const char* folder;
        const char* cwd;
        const char* status;
    };
    const Case cases[] = {
        { " FTP://127.0.0.1/ ", "\\www\\negozio\\", "CWD /www/negozio", "Connessione a 127.0.0.1/www/negozio" },
        { "ftp://127.0.0.1", "", "CWD .", "Connessione a 127.0.0.1" },
        { "127.0.0.1", "www/negozio", "CWD www/negozio", "Connessione a 127.0.0.1/www/negozio" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        OtpRun r;
        // With the login folder at the root, both "CWD ." and the relative "www/negozio" resolve
        // to existing folders.
        r.ftp.setHome(QStringLiteral("/"));
        r.in.host = QString::fromLatin1(c.host);
        r.in.folderFTP = QString::fromLatin1(c.folder);
        r.answer("OK");
        r.run();
        EXPECT_TRUE(r.ftp.commands().contains(QString::fromLatin1(c.cwd)));
        EXPECT_TRUE(r.view.statuses.contains(QString::fromLatin1(c.status)));
        EXPECT_EQ(r.user.messageTexts(), QStringList { kPasswordAggiornata });
    }
}

// What the server answers, judged: trailing CR, LF and TAB dropped, then blanks trimmed.
TEST(OtpUpload, TheAnswer)
{
    struct Case {
        QByteArray body;
        const char* message;
        MsgIcon icon;
        bool removed;
    };
    // Traces: " OK \r\n" loses CR LF, then blanks, giving "OK". "OK\n  " ends in spaces, so no CR,
    // LF or TAB is dropped; trimming blanks leaves "OK\n", which is shown as it is. "  \r\n" trims
    // to nothing and gives the interruption message.
    const Case cases[] = {
        { " OK \r\n", "Aggiornamento password completato.", MsgIcon::Information, true },
        { "OK\t\n", "Aggiornamento password completato.", MsgIcon::Information, true },
        { "OK\n  ", "OK\n", MsgIcon::Exclamation, false },
        { "Table 'mx_OTP' is read only\r\n", "Table 'mx_OTP' is read only", MsgIcon::Exclamation, false },
        { "  \r\n", "Aggiornamento interrotto", MsgIcon::Exclamation, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        OtpRun r;
        r.answer(c.body);
        r.run();
        EXPECT_EQ(r.user.messageTexts(), QStringList { QString::fromLatin1(c.message) });
        EXPECT_EQ(r.user.lastMessage().icon, c.icon);
        // The loader is deleted only when the answer was accepted.
        EXPECT_EQ(r.ftp.commands().contains(QStringLiteral("DELE ") + kLoader), c.removed);
    }
}

// Refusals: each shows its message once and ends the job before the request; the removal's
// refusals are only logged; a refused size announcement is no refusal.
TEST(OtpUpload, Refusals)
{
    // Advice added only after a refused STOR, the one case whose expected message carries it.
    const QString advice = QStringLiteral("\r\nProvare a cambiare la modalità di connessione (attiva/passiva)\r\n"
                                          "nelle proprietà FTP avanzate (scheda \"Internet\", pulsante \"Avanzate\")");
    struct Case {
        const char* what;
        const char* command;
        const char* reply;
        QString message; // "" none
        bool requested;
    };
    // ALLO shows both sides: a 502 is ignored and the job goes on, while a 421 stops it. A refused
    // DELE still ends with the success message.
    const Case cases[] = {
        { "missing folder", "CWD", "550 No such directory",
          QStringLiteral("La cartella specificata (/www/negozio)\rnon è presente sul server"), false },
        { "other folder refusal", "CWD", "530 Not allowed", QStringLiteral("Errore: 530 Not allowed"), false },
        { "login", "PASS", "530 Login incorrect", QStringLiteral("Errore: 530 Login incorrect"), false },
        { "transfer, other mode advised", "STOR", "503 Bad sequence", QStringLiteral("Errore: 503 Bad sequence") + advice,
          false },
        { "size announcement 5xx is ignored", "ALLO", "502 ALLO not implemented", kPasswordAggiornata, true },
        { "size announcement, other refusal", "ALLO", "421 Closing", QStringLiteral("Errore: 421 Closing"), false },
        { "removal refused: only logged", "DELE", "550 Permission denied", kPasswordAggiornata, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OtpRun r;
        r.answer("OK");
        // Makes the fake server answer that verb with the given reply instead of its normal one.
        r.ftp.replyTo(QString::fromLatin1(c.command), QString::fromLatin1(c.reply));
        r.run();
        EXPECT_EQ(r.user.messageTexts(), QStringList { c.message });
        // Every refusal before the transfer completes prevents the web request.
        EXPECT_EQ(r.http.requests.size(), c.requested ? 1 : 0);
        // The refused removal appears only in the removal log.
        if (QByteArray(c.command) == "DELE") {
            EXPECT_TRUE(r.log(4).contains("550 Permission denied"));
        }
    }
}

// A server that never answers ends the wait with a message: the FTP server at any step, the
// web server while the loader runs.
TEST(OtpUpload, HangingServersEndWithAMessage)
{
    // One step before the transfer and the transfer itself; either must end in an "Errore: "
    // message with no request sent.
    for (const char* silent : { "CWD", "STOR" }) {
        SCOPED_TRACE(silent);
        OtpRun r;
        r.answer("OK");
        r.ftp.silentOn(QString::fromLatin1(silent));
        // A short limit keeps each hanging case quick.
        r.run(400);
        ASSERT_EQ(r.user.messages().size(), 1);
        EXPECT_TRUE(r.user.lastMessage().text.startsWith(QStringLiteral("Errore: "))) << r.user.lastMessage().text.toStdString();
        EXPECT_TRUE(r.http.requests.isEmpty());
    }
    OtpRun r;
    r.answer(StubHttpServer::kHang);
    r.run(400);
    // 400 ms shown in whole seconds gives 0, hence "entro 0 secondi".
    EXPECT_EQ(r.user.messageTexts(),
              QStringList { QStringLiteral("Nessuna risposta dal server entro 0 secondi (%1/%2)").arg(r.in.siteUrl, kLoader) });
    // With no answer from the loader, no removal is attempted.
    EXPECT_FALSE(r.ftp.commands().contains(QStringLiteral("DELE ") + kLoader));
}

TEST(OtpUpload, ManualTransfer)
{
    // Upload prompt: %1 is the loader name, %2 the local loader folder.
    const QString upload = QStringLiteral("Il file \"%1\"\r\ncontenuto nella cartella locale: \r\n\"%2\"\r\n\r\n"
                                          "deve essere trasferito manualmente sul server \" 127.0.0.1 \" nella cartella:\r\n"
                                          "\"/www/negozio\"\r\n\r\nEseguire adesso il trasferimento manuale\r\n"
                                          "e premere OK solo quando è stato completato");
    {
        // OK: the request follows; after "OK" the removal asks the user to delete a loader that
        // might still be there. No FTP connection at all.
        OtpRun r("DISA: -1\r\nOPTM: 1\r\n");
        // The host keeps its spaces in both manual messages, inside the quotes.
        r.in.host = QStringLiteral(" 127.0.0.1 ");
        r.answer("OK");
        // Answers OK to the message containing this fragment, the upload prompt.
        r.user.answer(MsgResult::Ok, QStringLiteral("deve essere trasferito manualmente"));
        r.run();
        EXPECT_TRUE(r.user.ok()) << r.user.report().toStdString();
        // Upload prompt, removal reminder, result: three messages, in that order.
        ASSERT_EQ(r.user.messages().size(), 3);
        const Message first = r.user.messages().at(0);
        EXPECT_EQ(first.text, upload.arg(kLoader, r.loaderDir.path()));
        EXPECT_EQ(first.buttons, MsgButtons::OkCancel);
        EXPECT_EQ(first.defaultButton, 1);
        EXPECT_EQ(first.icon, MsgIcon::Information);
        EXPECT_EQ(r.user.messages().at(1).text,
                  QStringLiteral("Se il file \"%1\" è ancora presente sul server \" 127.0.0.1 \" nella cartella:\r\n"
                                 "\"/www/negozio\"\r\n\r\neliminarlo manualmente: contiene le password appena caricate.")
                      .arg(kLoader));
        EXPECT_EQ(r.user.lastMessage().text, kPasswordAggiornata);
        // Manual mode opens no FTP connection, neither to store nor to delete.
        EXPECT_EQ(r.ftp.connections(), 0);
        EXPECT_EQ(r.http.requests.size(), 1);
        // After a confirmed manual run this setting holds ";\g"; after a cancel it stays empty.
        EXPECT_EQ(GetSetting(QStringLiteral("AppIni"), QStringLiteral("QS2")), QStringLiteral(";\\g"));
    }
    {
        // Cancel: nothing more.
        OtpRun r("DISA: 1\r\n");
        r.answer("OK");
        // Cancelling the upload prompt stops the job before any request or connection.
        r.user.answer(MsgResult::Cancel);
        r.run();
        EXPECT_EQ(r.user.messages().size(), 1);
        EXPECT_TRUE(r.http.requests.isEmpty());
        EXPECT_EQ(r.ftp.connections(), 0);
        EXPECT_EQ(GetSetting(QStringLiteral("AppIni"), QStringLiteral("QS2")), QString());
    }
}

// Annulla during the transfer, or during the request: the job stops without a word.
TEST(OtpUpload, CancelEndsSilently)
{
    {
        // The job is built by hand here so the test holds it and can cancel it.
        OtpRun r;
        r.answer("OK");
        OtpUpload job(r.in, r.loaderDir.path(), kLoader, &r.view);
        job.load();
        // When STOR arrives, the server stops the transfer midway and the job is cancelled 30 ms
        // later, while the transfer is still open.
        r.ftp.onStor = [&](const QString&) {
            r.ftp.holdStor(true);
            // Captures by reference; the job outlives the timer because run() returns only after
            // the cancel.
            QTimer::singleShot(30, [&] { job.cancel(); });
        };
        job.run();
        job.chiudi();
        EXPECT_TRUE(r.user.messages().isEmpty()) << r.user.messageTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(r.http.requests.isEmpty());
    }
    {
        OtpRun r;
        r.answer(StubHttpServer::kHang);
        OtpUpload job(r.in, r.loaderDir.path(), kLoader, &r.view);
        job.load();
        // The stub never answers, so after 300 ms the cancel arrives while the job is still
        // waiting for the web server.
        QTimer::singleShot(300, [&] { job.cancel(); });
        job.run();
        job.chiudi();
        EXPECT_TRUE(r.user.messages().isEmpty()) << r.user.messageTexts().join(QLatin1Char('|')).toStdString();
        // The request was sent once, yet neither a message nor a removal follows the cancel.
        EXPECT_EQ(r.http.requests.size(), 1);
        EXPECT_FALSE(r.ftp.commands().contains(QStringLiteral("DELE ") + kLoader));
    }
}
