/*
 * Takes the one-time-password loader through its round trip on the server. run() sends it by FTP
 * with UpdateFTP (AskType true, log mxftp3.log), requests it over HTTP through UpdateDB, and only
 * on the answer "OK" calls UpdateFTP again with AskType false to delete it (mxftp4.log). Every FTP
 * result passes through onResult, which uses m_azione to tell which step answered, sets m_makeErr
 * on a failure that counts and chooses the message. cancel() sets m_annullato and aborts both
 * sessions, and the job checks that flag after each blocking step. load() fills the FTP settings
 * and m_manuale, which decides whether UpdateFTP connects at all.
 */
#include "publish/otpupload.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/interaction.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "platform/sysservices.h"
#include "platform/text.h"
#include "publish/firewall.h"
#include "publish/mxftpini.h"
#include "publish/publishrun.h"
#include "publish/updatedb.h"

#include <QFileInfo>

#include <cstring>

namespace mx {

namespace {

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

} // namespace

// siteUrl is the one the database upload uses, so the loader is requested at the same address as
// the shop's database scripts.
OtpInputs otpInputs(const ShopState& shop, const DataSource& dataGenerale)
{
    const PublishInputs p = publishInputs(shop, dataGenerale);
    return { p.shopFolder, p.database.siteUrl, p.host, p.user, p.password, p.folderFTP };
}

OtpUpload::OtpUpload(OtpInputs inputs, QString loaderFolder, QString loader, UploadView* view)
    : m_in(std::move(inputs))
    , m_folder(std::move(loaderFolder))
    , m_loader(std::move(loader))
    , m_view(view ? view : &m_noView)
{
    // Bound once here, so the upload and the removal both write their protocol lines to m_log, the
    // on-screen log and the view.
    m_ftp.setProtocolLineHandler([this](const QString& l) { protocolLine(l); });
}

void OtpUpload::load()
{
    // The firewall settings go into the same session settings that UpdateFTP later completes with
    // host, user and password.
    LeggiFirewall(joinPath(m_in.shopFolder, QStringLiteral("firewall.net")), m_ftp.settings());
    AvanzateTrasf();
}

void OtpUpload::AvanzateTrasf()
{
    // Only DISA and OPTM matter here; a file that cannot be read means neither.
    const PublishingOptions o = readPublishingOptions(joinPath(m_in.shopFolder, QStringLiteral("mxftp.ini")));
    // A value of 1 makes UpdateFTP skip the server and ask for a transfer by hand.
    m_manuale = o.TrasferimentoManuale;
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("QS2"), o.qs2);
}

void OtpUpload::protocolLine(const QString& raw) { logProtocolLine(raw, m_log, m_txtLog, *m_view); }

void OtpUpload::onResult(const FtpResult& r)
{
    // Refusals of the removal are only logged: the load has succeeded by then.
    if (m_rimozione || r.ok())
        return;
    // While the size is announced, results 20500 to 20599 leave m_makeErr unset, so a server that
    // refuses the announcement still receives the file.
    if (m_azione == Dimensione && r.code >= 20500 && r.code <= 20599)
        return;
    m_makeErr = true;
    // A missing folder gets its own message, shown even after a cancel, and leaves m_scriviErr
    // unset.
    if (m_azione == Cartella && r.code == 20550) {
        MsgBox(QStringLiteral("La cartella specificata (") + m_cartellaSulServer + QStringLiteral(")") + QLatin1Char('\r')
                   + QStringLiteral("non è presente sul server"),
               MsgIcon::Exclamation);
        return;
    }
    // After a cancel, failures still stop the job through m_makeErr but show nothing.
    if (m_annullato)
        return;
    // m_scriviErr records that a message was shown, so errorEnd does not show a second one.
    MsgBox(m_azione == Cartella || m_azione == Dimensione ? QStringLiteral("Errore: ") + r.message : ftpErrorText(r),
           MsgIcon::Exclamation);
    m_scriviErr = true;
}

// Returns false, so callers can return it directly as UpdateFTP's result.
bool OtpUpload::errorEnd(const QString& description)
{
    stopBar();
    if (!m_scriviErr)
        MsgBox(description, MsgIcon::Exclamation);
    m_log.close();
    return false;
}

bool OtpUpload::fine(bool result)
{
    m_log.close();
    m_view->setStatus(QString());
    return result;
}

bool OtpUpload::UpdateFTP(const QString& Titolo, const QString& CartellaOnline, const QString& LogFileName,
                          const QString& mxHost, const QString& mxUser, const QString& mxPwd, const QString& mxFolder,
                          bool AskType)
{
    m_makeErr = false;
    m_view->setCaption(TitoloFinestra(QStringLiteral("Mercatix - ") + Titolo));
    // The by-hand path opens no log and no connection. For the removal it only reminds and returns
    // true; for the upload, Cancel returns false and run stops.
    if (m_manuale == 1) {
        if (!AskType) {
            // The loader deletes itself when it runs; only a server that refused that leaves it.
            MsgBox(QStringLiteral("Se il file ") + quoted(m_loader) + QStringLiteral(" è ancora presente sul server ")
                       + quoted(mxHost) + QStringLiteral(" nella cartella:") + kCrLf + quoted(mxFolder) + kCrLf + kCrLf
                       + QStringLiteral("eliminarlo manualmente: contiene le password appena caricate."),
                   MsgIcon::Information);
            return true;
        }
        const QString text = QStringLiteral("Il file ") + quoted(m_loader) + kCrLf
            + QStringLiteral("contenuto nella cartella locale: ") + kCrLf + quoted(CartellaOnline) + kCrLf + kCrLf
            + QStringLiteral("deve essere trasferito manualmente sul server ") + quoted(mxHost)
            + QStringLiteral(" nella cartella:") + kCrLf + quoted(mxFolder) + kCrLf + kCrLf
            + QStringLiteral("Eseguire adesso il trasferimento manuale") + kCrLf
            + QStringLiteral("e premere OK solo quando è stato completato");
        return MsgBox(text, MsgIcon::Information, MsgButtons::OkCancel, 1) == MsgResult::Ok;
    }

    m_view->setLogFile(LogFileName);
    // The trimmed text as typed is kept for the missing-folder message; CWD gets the normalized
    // form.
    m_cartellaSulServer = mxFolder.trimmed();
    const QString folder = UploadFtp::normalFolder(mxFolder);
    const QString host = UploadFtp::normalHost(mxHost);
    // The log must exist before connecting, since every protocol line is written to it.
    if (!fs::openForWriting(m_log, LogFileName))
        return errorEnd(QStringLiteral("Impossibile creare il file di log %1: %2")
                            .arg(LogFileName, QString::fromLocal8Bit(std::strerror(fs::lastErrorCode()))));
    m_view->setStatus(connectionStatus(host, folder));

    m_ftp.settings().host = host;
    m_ftp.settings().user = mxUser.trimmed();
    m_ftp.settings().password = mxPwd.trimmed();
    // Each later step runs only while m_makeErr is still false, so the first failure skips the
    // rest. Cartella covers the CWD alone, so that code 20550 is read as a missing folder only
    // there.
    m_azione = Login;
    onResult(m_ftp.connectAndLogin());
    if (!m_makeErr)
        onResult(m_ftp.pwd());
    if (!m_makeErr) {
        m_azione = Cartella;
        onResult(m_ftp.cwd(folder));
        m_azione = Login;
    }
    if (m_makeErr)
        return fine(false);
    // A cancel that has arrived by the time pump() returns stops the job before any file is
    // touched.
    pump();
    if (m_annullato)
        return fine(false);

    const QString local = joinPath(CartellaOnline, m_loader);
    const QFileInfo info(local);
    // Checked for the removal too, so the local loader must still be in place when it is deleted
    // from the server.
    if (!info.isFile())
        return errorEnd(QStringLiteral("Impossibile trovare il file ") + local);
    m_azione = Dimensione;
    m_view->setStatus(QStringLiteral("Invio del file ") + m_loader);
    // The size is announced only when sending, e.g. a 4321-byte loader announces 4321.
    if (AskType)
        onResult(m_ftp.allo(info.size()));
    m_azione = Invio;
    // Only names ending ".ris" or ".ric" go as ASCII; any other, a ".php" loader among them, goes
    // as binary.
    const bool ascii = m_loader.endsWith(QStringLiteral(".ris")) || m_loader.endsWith(QStringLiteral(".ric"));
    m_ftp.setTransferType(ascii ? FtpClient::TransferType::Ascii : FtpClient::TransferType::Binary);
    if (!m_makeErr)
        onResult(AskType ? m_ftp.stor(local, m_loader) : m_ftp.dele(m_loader));
    // Reset whatever happened, so the next session starts in binary.
    m_ftp.setTransferType(FtpClient::TransferType::Binary);
    if (m_makeErr || m_annullato)
        return fine(false);
    // The file is in place (or gone): a quit that fails changes nothing of that.
    (void)m_ftp.quit();
    return fine(true);
}

QString OtpUpload::UpdateDB()
{
    // siteUrl has no trailing "/", so one is inserted before the loader's name.
    const HttpWait::Answer a = m_http.request(m_in.siteUrl + QLatin1Char('/') + m_loader);
    if (!a.responded)
        stopBar();
    // run() takes an empty answer as an interruption and anything but "OK" as the error to show.
    return judgeAnswer(a.text);
}

void OtpUpload::run()
{
    bar(true);
    // False here, so onResult reports failures of the upload; it is true only during the removal.
    m_rimozione = false;
    const QString log3 = joinPath(m_in.shopFolder, QStringLiteral("mxftp3.log"));
    const QString log4 = joinPath(m_in.shopFolder, QStringLiteral("mxftp4.log"));
    if (!UpdateFTP(QStringLiteral("Trasferimento file"), m_folder, log3, m_in.host, m_in.user, m_in.password,
                   m_in.folderFTP, true)
        || m_annullato) {
        stopBar();
        return;
    }
    const QString answer = UpdateDB();
    if (m_annullato) {
        stopBar();
        return;
    }
    // Only the exact text "OK" counts as a load.
    if (answer == QStringLiteral("OK")) {
        m_rimozione = true;
        (void)UpdateFTP(QStringLiteral("Rimozione file di aggiornamento"), m_folder, log4, m_in.host, m_in.user,
                        m_in.password, m_in.folderFTP, false);
        stopBar();
        // The completion message follows whatever the removal answered; only a cancel suppresses
        // it.
        if (!m_annullato)
            MsgBox(QStringLiteral("Aggiornamento password completato."), MsgIcon::Information);
        return;
    }
    stopBar();
    MsgBox(answer.isEmpty() ? QStringLiteral("Aggiornamento interrotto") : answer, MsgIcon::Exclamation);
}

void OtpUpload::cancel()
{
    // Set before the aborts, so the failures they cause reach onResult already marked as cancelled
    // and show no message.
    m_annullato = true;
    m_ftp.abort();
    m_http.cancel();
}

// Unlike cancel(), this leaves m_annullato unset and also quits the session at once.
void OtpUpload::chiudi()
{
    m_http.cancel();
    m_azione = Chiusura;
    m_ftp.abort();
    m_ftp.quitNow();
}

} // namespace mx
