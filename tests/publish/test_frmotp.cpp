// The password window and the upload window offscreen: their controls and texts, the choice
// of the files, the folder warning, "Aggiorna " with its loader, and the upload window's run,
// bar, log, Annulla and close box over the scripted FTP server and a stub web server. With
// MX_SCREENSHOT_DIR set (scripts/screenshots.sh) both windows are saved there.
#include "common/testutil.h"
#include "platform/codepage.h"
#include "platform/scripted_interaction.h"
#include "publish/fakeftp.h"
#include "publish/test_frmupdate_stub.h"
#include "publish/ui/barstrip.h"
#include "publish/ui/frmftpotp.h"
#include "publish/ui/frmotp.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::FakeFtpServer;
using mx::test::StubHttpServer;

namespace {

// The fake FTP server gets a /www folder, and firewall.net sends MODE 1 and its port in FPRT. The
// inputs hold the shop folder, the stub HTTP URL, the host, the user, the password and the remote
// folder.
struct Rig {
    FakeFtpServer ftp;
    StubHttpServer http;
    mx::test::TempDir shop, bank;
    ScriptedInteraction user;
    OtpInputs in;
    Rig()
    {
        ftp.addFolder(QStringLiteral("/www"));
        mx::test::writeBytes(shop.file(QStringLiteral("firewall.net")),
                             QStringLiteral("MODE: 1\r\nFPRT: %1\r\n").arg(ftp.port()).toLatin1());
        in = { shop.path(), http.url(), QStringLiteral("127.0.0.1"), QStringLiteral("web"), QStringLiteral("segreta"),
               QStringLiteral("/www") };
        // The two bank files use different line endings, LF in a.ric and CRLF in a.ris. Their
        // lines reach the loader as "r1", "r2" and "s1" either way.
        mx::test::writeBytes(bank.file(QStringLiteral("a.ric")), "r1\nr2\n");
        mx::test::writeBytes(bank.file(QStringLiteral("a.ris")), "s1\r\n");
    }
    // Lists the answers file first, then the other.
    QStringList pair() const { return { bank.file(QStringLiteral("a.ris")), bank.file(QStringLiteral("a.ric")) }; }
};

template <typename T>
T* controllo(QWidget& w, const char* name)
{
    // Works like the other files' lookup helpers: a missing name is reported, and null is
    // returned.
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

} // namespace

TEST(FrmOTP, ControlsAndTheirTexts)
{
    Rig r;
    frmOTP w(r.in);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mercatix - Aggiornamento password Banca Sella"));
    EXPECT_EQ(controllo<QPushButton>(w, "cmdCerca")->text(), QStringLiteral("Seleziona i file "));
    EXPECT_EQ(controllo<QPushButton>(w, "cmdAggiorna")->text(), QStringLiteral("Aggiorna "));
    // cmdAggiorna stays disabled until a pair of files has been chosen.
    EXPECT_FALSE(controllo<QPushButton>(w, "cmdAggiorna")->isEnabled());
    EXPECT_EQ(controllo<QPushButton>(w, "cmdChiudi")->text(), QStringLiteral("Chiudi"));
    EXPECT_TRUE(controllo<QRadioButton>(w, "optOperazione_0")->isChecked());
    EXPECT_EQ(controllo<QRadioButton>(w, "optOperazione_1")->text(),
              QStringLiteral("Accoda le password a quelle presenti sul server"));
    EXPECT_EQ(controllo<QLineEdit>(w, "txtHost")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(controllo<QLineEdit>(w, "txtCartella")->text(), QStringLiteral("/www"));
    for (const char* box : { "txtRic", "txtRis", "txtHost", "txtCartella" })
        EXPECT_TRUE(controllo<QLineEdit>(w, box)->isReadOnly()) << box;
    QStringList frames;
    for (QGroupBox* g : w.findChildren<QGroupBox*>())
        frames << g->title();
    EXPECT_EQ(frames, (QStringList { QStringLiteral("1 - File password"), QStringLiteral("2 - Tipo di operazione"),
                                     QStringLiteral("3 - Aggiornamento") }));
    // No label is cut: each shows its whole text.
    for (QLabel* l : w.findChildren<QLabel*>())
        if (!l->wordWrap()) {
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        }
    EXPECT_TRUE(test::saveScreenshot(w, QStringLiteral("frmOTP.png")));
}

TEST(FrmOTP, ChoosingTheFilesAndTheFolderWarning)
{
    Rig r;
    frmOTP w(r.in);
    w.show();
    auto* aggiorna = controllo<QPushButton>(w, "cmdAggiorna");
    // A refused choice: the message, nothing filled.
    r.user.files({ r.bank.file(QStringLiteral("a.ric")) });
    controllo<QPushButton>(w, "cmdCerca")->click();
    EXPECT_EQ(r.user.lastMessage().text, messaggioSceltaPassword());
    EXPECT_FALSE(aggiorna->isEnabled());
    // The pair, answers first.
    r.user.files(r.pair());
    controllo<QPushButton>(w, "cmdCerca")->click();
    EXPECT_EQ(r.user.events().last().title, QStringLiteral("Selezionare i file password"));
    EXPECT_EQ(controllo<QLineEdit>(w, "txtRic")->text(), r.bank.file(QStringLiteral("a.ric")));
    EXPECT_EQ(controllo<QLineEdit>(w, "txtRis")->text(), r.bank.file(QStringLiteral("a.ris")));
    // lblRic shows only the file name, while txtRic holds the full path.
    EXPECT_EQ(controllo<QLabel>(w, "lblRic")->text(), QStringLiteral("a.ric"));
    EXPECT_TRUE(aggiorna->isEnabled());

    // The folder box warns at its first key, once for each opening, and stays as it was.
    auto* cartella = controllo<QLineEdit>(w, "txtCartella");
    const int before = int(r.user.messages().size());
    // Two keys give one message, a text of four paragraphs joined by blank CRLF lines. The box
    // text does not change, so the keys are not typed in. A second window warns again on its own
    // first key.
    QTest::keyClick(cartella, Qt::Key_A);
    QTest::keyClick(cartella, Qt::Key_B);
    ASSERT_EQ(r.user.messages().size(), before + 1);
    EXPECT_TRUE(r.user.lastMessage().text.startsWith(
        QStringLiteral("ATTENZIONE: gli script di Mercatix sono impostati in modo da cercare le OTP\r\n")));
    EXPECT_TRUE(r.user.lastMessage().text.endsWith(QStringLiteral("(all'interno della cartella \"code\\Banca Sella\").")));
    EXPECT_EQ(r.user.lastMessage().text.count(QStringLiteral("\r\n\r\n")), 3);
    EXPECT_EQ(cartella->text(), QStringLiteral("/www"));
    frmOTP again(r.in);
    again.show();
    QTest::keyClick(controllo<QLineEdit>(again, "txtCartella"), Qt::Key_A);
    EXPECT_EQ(r.user.messages().size(), before + 2);
    EXPECT_TRUE(r.user.ok()) << r.user.report().toStdString();
}

// "Aggiorna " hands the loader to the upload window and deletes it afterwards; a file that
// cannot be read stops it with its message, before any upload.
TEST(FrmOTP, AggiornaWritesTheLoaderAndDeletesIt)
{
    Rig r;
    frmOTP w(r.in);
    QString folder, loader, text;
    int uploads = 0;
    // The callback replaces the real upload and receives the loader's folder and name. The loader
    // is read as CP1252 inside the callback, because it is gone once the callback returns.
    w.setUpload([&](const QString& f, const QString& l) {
        ++uploads;
        folder = f;
        loader = l;
        text = fromCp1252(mx::test::readBytes(f + QLatin1Char('/') + l));
    });
    r.user.files(r.pair());
    w.cmdCerca_Click();
    controllo<QRadioButton>(w, "optOperazione_1")->setChecked(true);
    // With the second operation chosen, the loader text must equal testoCaricatore of the a.ric
    // lines, the a.ris lines and false.
    w.cmdAggiorna_Click();
    ASSERT_EQ(uploads, 1);
    EXPECT_EQ(text, testoCaricatore({ QStringLiteral("r1"), QStringLiteral("r2") }, { QStringLiteral("s1") }, false));
    // After the upload the loader file and its folder are removed, and the bank folder still holds
    // only its two files.
    EXPECT_FALSE(QFile::exists(folder + QLatin1Char('/') + loader));
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_EQ(QDir(r.bank.path()).entryList(QDir::Files), (QStringList { QStringLiteral("a.ric"), QStringLiteral("a.ris") }));
    EXPECT_TRUE(r.user.messages().isEmpty());
    // Each run draws its name anew.
    const QString first = loader;
    w.cmdAggiorna_Click();
    EXPECT_NE(loader, first);

    // With a.ris removed, the count stays at 2, so the callback is not called. The window shows
    // the "53:" message with the missing path instead.
    ASSERT_TRUE(QFile::remove(r.bank.file(QStringLiteral("a.ris"))));
    w.cmdAggiorna_Click();
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(r.user.lastMessage().text,
              QStringLiteral("53: Impossibile trovare il file ") + r.bank.file(QStringLiteral("a.ris")));
    EXPECT_EQ(r.user.lastMessage().icon, MsgIcon::Exclamation);
}

// The whole run through both windows: the upload window runs the job on its first paint,
// logs the dialogue with the password hidden, reports, and closes itself.
TEST(FrmFTPOTP, RunsOnceAndClosesItself)
{
    Rig r;
    frmOTP w(r.in);
    int shown = 0;
    w.setUpload([&](const QString& f, const QString& l) {
        // The stub answers the loader's URL path with "OK". The upload window is parented to the
        // password window, and exec returns only once it has closed itself.
        r.http.answer("/" + l.toLatin1(), "OK");
        frmFTPOTP up(r.in, f, l, &w);
        EXPECT_EQ(up.windowTitle(), QStringLiteral("Mercatix - Aggiornamento"));
        up.exec();
        ++shown;
        EXPECT_TRUE(up.avviato());
        EXPECT_FALSE(up.isVisible());
        EXPECT_FALSE(up.barra().timer().isActive());
        const QString log = controllo<QPlainTextEdit>(up, "txtLog")->toPlainText();
        EXPECT_TRUE(log.contains(QStringLiteral("PASS (hidden)")));
        EXPECT_FALSE(log.contains(QStringLiteral("segreta")));
        EXPECT_TRUE(log.contains(QStringLiteral("DELE ") + l));
        // The log file is mxftp4.log in the shop folder. After the run the bar shape is back to
        // width 0, and the title names the removal step.
        EXPECT_EQ(controllo<QLineEdit>(up, "txtLogFile")->text(), r.shop.file(QStringLiteral("mxftp4.log")));
        EXPECT_EQ(controllo<QFrame>(up, "Shape1")->width(), 0);
        EXPECT_EQ(up.windowTitle(), QStringLiteral("Mercatix - Rimozione file di aggiornamento"));
    });
    r.user.files(r.pair());
    w.cmdCerca_Click();
    w.cmdAggiorna_Click();
    EXPECT_EQ(shown, 1);
    // The whole run shows exactly one message, the completion text, and makes exactly one HTTP
    // request.
    EXPECT_EQ(r.user.messageTexts(), QStringList { QStringLiteral("Aggiornamento password completato.") });
    EXPECT_EQ(r.http.requests.size(), 1);
}

TEST(FrmFTPOTP, AnnullaAndTheCloseBoxEndWithoutAMessage)
{
    // A fixed 20-letter .php name, used in both blocks.
    const QString loader = QStringLiteral("abcdefghijklmnopqrst.php");
    {
        // The close box during the transfer.
        Rig r;
        mx::test::TempDir dir;
        mx::test::writeBytes(dir.file(loader), "<?php ?>");
        frmFTPOTP up(r.in, dir.path(), loader);
        // The STOR hook holds the transfer and closes the window 30 ms later, so the close comes
        // mid-transfer. The job must end cancelled, with no message and no HTTP request.
        r.ftp.onStor = [&](const QString&) {
            r.ftp.holdStor(true);
            QTimer::singleShot(30, &up, [&] { up.close(); });
        };
        up.exec();
        EXPECT_TRUE(up.job().annullato());
        EXPECT_FALSE(up.isVisible());
        EXPECT_TRUE(r.user.messages().isEmpty()) << r.user.messageTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(r.http.requests.isEmpty());
    }
    {
        // Annulla before the job starts: the window closes at once, nothing is connected.
        Rig r;
        mx::test::TempDir dir;
        frmFTPOTP up(r.in, dir.path(), loader);
        // The loader is never written here. Annulla is clicked on the first event-loop turn,
        // before the job starts, so avviato stays false, the button ends disabled and the server
        // sees no connection.
        QTimer::singleShot(0, &up, [&] { controllo<QPushButton>(up, "cmdAnnulla")->click(); });
        up.exec();
        EXPECT_FALSE(up.avviato());
        EXPECT_FALSE(controllo<QPushButton>(up, "cmdAnnulla")->isEnabled());
        EXPECT_EQ(r.ftp.connections(), 0);
        EXPECT_TRUE(r.user.messages().isEmpty());
    }
}

// The bar moves 30 twips (2 pixels) a tick and starts again near the end of its strip.
TEST(FrmFTPOTP, TheBarAndTheLayout)
{
    Rig r;
    mx::test::TempDir dir;
    frmFTPOTP up(r.in, dir.path(), QStringLiteral("x.php"));
    // Cancelling first lets the window be shown without its first paint starting the job.
    up.job().cancel(); // shown only: the job never starts
    up.resize(520, 400);
    up.show();
    BarStrip& bar = up.barra();
    QFrame* shape = bar.shape();
    EXPECT_EQ(shape->width(), 0);
    bar.start();
    EXPECT_TRUE(bar.timer().isActive());
    EXPECT_EQ(bar.timer().interval(), 500);
    // Two steps give width 4, 2 pixels per step. Stepping on until the width falls back to 1 shows
    // the restart near the end of the strip. Stopping returns the width to 0.
    bar.step();
    bar.step();
    EXPECT_EQ(shape->width(), 4);
    while (shape->width() > 1)
        bar.step();
    EXPECT_EQ(shape->width(), 1);
    // At a window width of 520 the strip is wider than 400 pixels.
    EXPECT_GT(bar.width(), 400);
    bar.stop();
    EXPECT_EQ(shape->width(), 0);
    EXPECT_FALSE(up.Timer1().isActive());
    up.appendLog(QStringLiteral("220 Benvenuto\r\n"));
    up.setStatus(QStringLiteral("Connessione a 127.0.0.1/www"));
    up.setLogFile(r.shop.file(QStringLiteral("mxftp3.log")));
    for (const char* name : { "txtLog", "txtLogFile", "lblFile", "cmdAnnulla" })
        EXPECT_TRUE(controllo<QWidget>(up, name)->isVisible()) << name;
    // Sixty more steps leave the bar partly filled for the screenshot.
    for (int i = 0; i < 60; ++i)
        bar.step();
    EXPECT_TRUE(test::saveScreenshot(up, QStringLiteral("frmFTPOTP.png")));
}
