/*
 * Uploads the files of a local folder to a remote FTP folder and reports progress, status and the
 * protocol dialogue to a view. Files that the record of sent files marks as unchanged are skipped.
 * UpdateFTP drives one session: it logs in or goes back to the starting folder, enters the target
 * folder (offering CreaCartella when the server answers 20550), deletes temporary names left
 * pending, then sends each qualifying file through sendFile. Every reply passes through onResult,
 * which reads m_azione to judge a failure and sets m_makeErr, and the loops stop on that flag. A
 * confirmed file's row waits in m_pendingRow until writePendingRow or endOfSends writes it.
 * cleanUp is a separate entry that deletes pending names after a run that ended badly.
 */
#include "publish/uploadftp.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/interaction.h"
#include "platform/pump.h"
#include "platform/sysservices.h"
#include "publish/sentfiles.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cstring>
#include <utility>

namespace mx {

namespace {

// The line break used both in message texts and in each line of the log file.
QString crlf() { return QStringLiteral("\r\n"); }

// A temporary name for name: ".ht", 16 letters and digits from the system's random source, ".",
// the name (its ending kept: a half-sent script is never shown as text where scripts run).
QString tempName(const QString& name)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString t = QStringLiteral(".ht");
    // bounded(36) draws an index from 0 to 35, so any of the 36 letters and digits can appear, but
    // never the array's terminating NUL.
    for (int i = 0; i < 16; ++i)
        t += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    // Example: "index.php" becomes ".ht", then 16 drawn characters, then ".index.php", so the name
    // still ends in ".php".
    return t + QLatin1Char('.') + name;
}

} // namespace

QString ftpErrorText(const FtpResult& r)
{
    QString text = QStringLiteral("Errore: ") + r.message;
    // Only code 20503 gets the two extra lines of advice, each preceded by CRLF; every other code
    // shows the server's text alone.
    if (r.code == 20503)
        text += crlf() + QStringLiteral("Provare a cambiare la modalità di connessione (attiva/passiva)") + crlf()
            + QStringLiteral("nelle proprietà FTP avanzate (scheda \"Internet\", pulsante \"Avanzate\")");
    return text;
}

QString connectionStatus(const QString& host, const QString& folder)
{
    // Examples with host "h": folder "." gives "Connessione a h", "/www" gives "Connessione a
    // h/www", and "www" also gives "Connessione a h/www", so exactly one slash separates host and
    // folder.
    if (folder == QStringLiteral("."))
        return QStringLiteral("Connessione a ") + host;
    if (folder.startsWith(QLatin1Char('/')))
        return QStringLiteral("Connessione a ") + host + folder;
    return QStringLiteral("Connessione a ") + host + QLatin1Char('/') + folder;
}

QString protocolLogLine(const QString& raw)
{
    // The masked line always ends in CRLF, whatever ending the raw line had.
    if (raw.startsWith(QStringLiteral("PASS ")))
        return QStringLiteral("PASS (hidden)") + crlf();
    // A line that reads just "Send" once its line ends are chopped returns empty, which
    // logProtocolLine takes as "skip". Every other line is returned as it came, line ends
    // included.
    return chopLineEnds(raw) == QStringLiteral("Send") ? QString() : raw;
}

// Without a view, m_view points at the member m_noView, whose methods do nothing. m_view is
// therefore never null and is never checked.
UploadFtp::UploadFtp(UploadView* view) : m_view(view ? view : &m_noView)
{
    // Each protocol line the client reports is logged through protocolLine.
    m_ftp.setProtocolLineHandler([this](const QString& l) { protocolLine(l); });
}

UploadFtp::~UploadFtp() = default;

QString UploadFtp::normalHost(const QString& host)
{
    QString h = host.trimmed();
    h.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    while (h.startsWith(QLatin1Char('/')))
        h.remove(0, 1);
    if (h.left(7).toUpper() == QStringLiteral("HTTP://"))
        h.remove(0, 7);
    if (h.left(6).toUpper() == QStringLiteral("FTP://"))
        h.remove(0, 6);
    return h;
}

QString UploadFtp::normalFolder(const QString& folder)
{
    // Trailing slashes are chopped but a lone "/" is kept as the root, and an empty folder becomes
    // "." (the login folder). Examples: " /www/ " gives "/www" and "//" gives "/".
    QString f = folder.trimmed();
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (f.endsWith(QLatin1Char('/')) && f != QStringLiteral("/"))
        f.chop(1);
    return f.isEmpty() ? QStringLiteral(".") : f;
}

bool UploadFtp::CaricaFile(const QString& fullPath, const QString& NomeFile) const
{
    // ext keeps its dot and is lowercased. Example: "Page.HTM" gives ".htm", and a name with no
    // dot gives an empty ext.
    const qsizetype dot = NomeFile.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : NomeFile.mid(dot).toLower();
    if (ext == QStringLiteral(".sc"))
        return false;
    if (m_opt.SoloNegozio && !inListaFiles(m_opt.mxFiles, fullPath))
        return false;
    // Without "ALL.", ext plus a dot must occur in the list. With ".htm.css.", "page.htm" passes
    // (".htm." is found), "x.ht" fails (".ht." is not), and names without an ending always fail.
    return m_opt.EstensioniOK == QStringLiteral("ALL.") || (!ext.isEmpty() && m_opt.EstensioniOK.contains(ext + QLatin1Char('.')));
}

void UploadFtp::status(const QString& text) { m_view->setStatus(text); }

void UploadFtp::cancel()
{
    // The flag is set before the abort so that the failure the abort causes reaches onResult
    // already marked as cancelled, and no message box is shown for it.
    m_annullato = true;
    m_ftp.abort();
}

// ---- the log ---------------------------------------------------------------------------------

void logProtocolLine(const QString& raw, QFile& log, QString& screen, UploadView& view)
{
    const QString line = protocolLogLine(raw);
    if (line.isEmpty())
        return;
    if (log.isOpen())
        log.write(toCp1252(chopLineEnds(line) + crlf()));
    screen += line;
    // Example: the text grows to 64001 characters before being cut to its last 32000; screenLog()
    // still returns at most 32000.
    if (screen.size() > 2 * UploadFtp::kScreenLog) // trimmed now and then, not on every line
        screen = screen.right(UploadFtp::kScreenLog);
    view.appendLog(line);
}

void UploadFtp::protocolLine(const QString& raw) { logProtocolLine(raw, m_log, m_txtLog, *m_view); }

// Notes take the same path as protocol lines once CRLF is added, so they reach the file, the
// screen text and the view.
void UploadFtp::logNote(const QString& text) { protocolLine(text + crlf()); }

// ---- results -----------------------------------------------------------------------------------

void UploadFtp::plainFailure(const FtpResult& r)
{
    // m_makeErr is set even when cancelled, so the calling loops still stop. m_scriviErr records
    // that a message was already shown, which errorEnd checks so it does not show a second one.
    m_makeErr = true;
    if (!m_annullato) {
        MsgBox(QStringLiteral("Errore: ") + r.message, MsgIcon::Exclamation);
        m_scriviErr = true;
    }
}

void UploadFtp::onResult(const FtpResult& r)
{
    // Successes change nothing; a failure is judged by m_azione, the step in progress.
    if (r.ok())
        return;
    switch (m_azione) {
    case Creazione:
        // During the creation walk every failure clears m_cartellaOK, which cwdWalk reports. Code
        // 20550 also clears m_makeErr, so the walk goes on; any other code fails as usual.
        m_cartellaOK = false;
        if (r.code == 20550)
            m_makeErr = false;
        else
            plainFailure(r);
        return;
    case Cartella:
        // Any code but 20550 is a plain failure. With 20550 the record forgets the folder's
        // entries (the key prefix host/folder/) and the user is asked. On Yes the error is
        // cleared, InviaTutti makes every qualifying file go to the new folder, and the folder is
        // created.
        if (r.code != 20550) {
            plainFailure(r);
            return;
        }
        m_makeErr = true;
        if (m_record)
            m_record->forget(m_host + QLatin1Char('/') + m_folder + QLatin1Char('/'));
        if (MsgBox(QStringLiteral("La cartella specificata (") + m_cartellaSulServer + QStringLiteral(")") + QLatin1Char('\r')
                       + QStringLiteral("non è presente sul server. Si desidera crearla?"),
                   MsgIcon::Question, MsgButtons::YesNo)
            == MsgResult::Yes) {
            m_makeErr = false;
            m_opt.InviaTutti = true;
            CreaCartella();
        }
        return;
    case Dimensione:
        // A refused ALLO with a code from 20500 to 20599 is ignored and the file is still sent;
        // other codes fail.
        if (r.code >= 20500 && r.code <= 20599)
            return;
        plainFailure(r);
        return;
    default:
        // Login, Nuovo, Modificato and Disconnessione failures show ftpErrorText, which adds the
        // connection-mode advice after 20503.
        m_makeErr = true;
        if (!m_annullato) {
            MsgBox(ftpErrorText(r), MsgIcon::Exclamation);
            m_scriviErr = true;
        }
        return;
    }
}

bool UploadFtp::cwdWalk(const QString& folder)
{
    // m_cartellaOK starts true and only the Creazione branch of onResult clears it. The result
    // therefore tells whether this one cwd succeeded, provided m_azione is Creazione.
    m_cartellaOK = true;
    onResult(m_ftp.cwd(folder));
    return m_cartellaOK;
}

void UploadFtp::CreaCartella()
{
    // Positions are counted from 1, as the walk is described: a = 0 means "not found".
    const QString F = m_folder;
    auto inStr = [](qsizetype from, const QString& text) -> qsizetype { // first "/" at or after from
        const qsizetype i = text.indexOf(QLatin1Char('/'), from - 1);
        return i < 0 ? 0 : i + 1;
    };
    m_azione = Creazione;
    QString s = F + QLatin1Char('/');
    // Example F = "/a/b" with "/a" existing: cwd "/", cwd "/a" succeeds, cwd "/a/b" fails, leaving
    // s = "b/". The second loop then runs MKD b and CWD b. If "/a" were missing too, s would stay
    // "a/b/" and both folders would be made in turn.
    qsizetype a = inStr(1, s);
    // b changes only with the cwd to "/", so failing to reach the root skips every MKD.
    bool b = true;
    if (a == 1) {
        b = cwdWalk(QStringLiteral("/"));
        while (!s.isEmpty() && m_cartellaOK) {
            s = F.mid(a) + QLatin1Char('/');
            a = inStr(a + 1, F + QLatin1Char('/'));
            if (a == 0)
                m_cartellaOK = false;
            else
                cwdWalk(F.left(a - 1));
        }
        a = inStr(1, s);
    }
    // Each pass cuts the first segment t off s. An empty segment (from a doubled or leading slash)
    // is skipped, and a folder that cannot be entered after its MKD ends the walk.
    while (a > 0 && b && !m_annullato) {
        const QString t = s.left(a - 1);
        s = s.mid(a);
        a = inStr(1, s);
        if (t.isEmpty())
            continue;
        onResult(m_ftp.mkd(t));
        if (!cwdWalk(t))
            break;
    }
    // A relative folder was walked from the folder the session stood in, so the session returns to
    // the starting folder before the final cwd resolves F the same way.
    if (!F.startsWith(QLatin1Char('/')))
        onResult(m_ftp.cwd(m_cartellaIniziale));
    // The final cwd decides success; failing here sets m_makeErr, which UpdateFTP checks right
    // after the folder step.
    if (!cwdWalk(F)) {
        MsgBox(QStringLiteral("Impossibile posizionarsi nella cartella specificata"), MsgIcon::Exclamation);
        m_makeErr = true;
    }
}

// ---- sending -----------------------------------------------------------------------------------

QString UploadFtp::key(const QString& name) const
{
    // Example: host "h", folder "/www", name "a.htm" gives "h//www/a.htm", the same form the
    // upload loop builds for each file. key(QString()) is the folder's prefix, ending in "/".
    return m_host + QLatin1Char('/') + m_folder + QLatin1Char('/') + name;
}

void UploadFtp::removePending(const QString& name)
{
    if (!m_ftp.isConnected())
        return; // the next upload asks again
    const FtpResult r = m_ftp.dele(name);
    // Success or 20550 clears the note; any other failure keeps it for a later upload.
    if (r.ok() || r.code == 20550)
        m_record->clearPending(key(name));
}

void UploadFtp::removeLeftovers()
{
    // Each pending key under this folder's prefix is cut back to its bare name for the DELE; once
    // cancelled, no further deletes are sent.
    const QString prefix = key(QString());
    for (const QString& k : m_record->pending(prefix))
        if (!m_annullato)
            removePending(k.mid(prefix.size()));
}

FtpResult UploadFtp::sendFile(const QString& localPath, const QString& name, QString* tempKey)
{
    // Once a server has refused a rename, m_renameRefused stays set until UpdateFTP logs in again,
    // and files are stored under their own names.
    if (!m_renameRefused) {
        const QString temp = tempName(name);
        // The note comes before the store, so a session cut mid-send leaves a name that a later
        // removeLeftovers deletes; failing to write the note is only logged.
        if (!m_record->notePending(key(temp)))
            logNote(QStringLiteral("Impossibile annotare il nome temporaneo %1 nell'archivio dei file inviati").arg(temp));
        FtpResult r = m_ftp.stor(localPath, temp);
        if (!r.ok()) {
            // The partial temporary file is deleted at once; if the session is gone, removePending
            // keeps the note.
            removePending(temp);
            return r;
        }
        r = m_ftp.rename(temp, name);
        if (r.ok()) {
            // With tempKey the temporary name stays noted until the caller's row is written, so
            // the note and the file's record are cleared together. Without it the note goes at
            // once.
            if (tempKey)
                *tempKey = key(temp);
            else
                m_record->clearPending(key(temp));
            return r;
        }
        // Codes below 20000, or a cancelled run, return the failure as it is. Only a code from
        // 20000 up switches to plain sends, and the file is then stored again under its own name.
        if (r.code < 20000 || m_annullato) {
            removePending(temp);
            return r;
        }
        m_renameRefused = true;
        logNote(QStringLiteral("Il server non consente di rinominare i file (%1): i file vengono inviati direttamente con il loro nome")
                    .arg(r.message));
        removePending(temp);
    }
    return m_ftp.stor(localPath, name);
}

void UploadFtp::writePendingRow()
{
    if (m_pendingRow)
        std::exchange(m_pendingRow, nullptr)();
}

void UploadFtp::endOfSends()
{
    // The row the client still holds from deferUntilNextWait runs before the one in m_pendingRow,
    // which keeps the rows in send order.
    m_ftp.runDeferred();
    writePendingRow();
}

bool UploadFtp::failureEnd()
{
    endOfSends();
    m_log.close();
    status(QString());
    return false;
}

bool UploadFtp::errorEnd(const QString& description)
{
    // The message is skipped when onResult already showed one.
    if (!m_scriviErr)
        MsgBox(description, MsgIcon::Exclamation);
    m_log.close();
    return false;
}

void UploadFtp::cleanUp(const QString& mxHost, const QString& mxUser, const QString& mxPwd, const QStringList& folders)
{
    try {
        // The record is opened only when not already open, and a database error ends the clean-up
        // silently.
        if (!m_record)
            m_record = std::make_unique<SentFiles>(m_opt.PercorsoDB);
    } catch (const DbError&) {
        return;
    }
    m_host = normalHost(mxHost);
    bool any = false;
    for (const QString& f : folders) {
        m_folder = normalFolder(f);
        // Every folder is checked before connecting, so no connection is made when nothing is
        // pending.
        any = any || !m_record->pending(key(QString())).isEmpty();
    }
    if (!any)
        return;
    // A cancelled run is over: its leftovers go all the same.
    const bool cancelled = std::exchange(m_annullato, false);
    FtpSettings& settings = m_ftp.settings();
    const int timeout = settings.timeoutMs;
    // The timeout is capped at 10000 ms (or the configured value if lower) and restored at the
    // end.
    settings.timeoutMs = qMin(timeout, 10000);
    bool open = m_ftp.isConnected();
    if (!open) {
        settings.host = m_host;
        settings.user = mxUser.trimmed();
        settings.password = mxPwd.trimmed();
        // An open session is reused. Otherwise a new login must also pass pwd, and its folder
        // becomes the starting folder.
        open = m_ftp.connectAndLogin().ok() && m_ftp.pwd().ok();
        if (open)
            m_cartellaIniziale = m_ftp.currentFolder();
    }
    for (const QString& f : folders) {
        if (!open || !m_ftp.isConnected())
            break;
        m_folder = normalFolder(f);
        if (m_record->pending(key(QString())).isEmpty())
            continue;
        // Each folder is reached from the starting folder, so relative folders resolve as the
        // upload resolved them.
        if (m_ftp.cwd(m_cartellaIniziale).ok() && m_ftp.cwd(m_folder).ok())
            removeLeftovers();
    }
    if (m_ftp.isConnected())
        m_ftp.quit();
    settings.timeoutMs = timeout;
    // The caller still sees the cancellation through annullato().
    m_annullato = cancelled;
}

bool UploadFtp::UpdateFTP(const QString& Titolo, const QString& CartellaOnline, const QString& LogFileName,
                          const QString& mxHost, const QString& mxUser, const QString& mxPwd, const QString& mxFolder,
                          bool AskType)
{
    m_makeErr = false;
    m_view->setCaption(TitoloFinestra(QStringLiteral("Mercatix - ") + Titolo));
    const QStringList files = listFiles(CartellaOnline);
    // n is the last index: -1 for an empty folder, 0 for one file.
    const int n = int(files.size()) - 1;
    if (n < 0) {
        // An empty folder fails only when it is the site folder. Any other empty folder closes an
        // open session and counts as success.
        if (QFileInfo(CartellaOnline) != QFileInfo(m_opt.CartellaSito)) {
            if (m_ftp.isConnected()) {
                m_azione = Disconnessione;
                m_ftp.quit();
            }
            return true;
        }
        MsgBox(QStringLiteral("La cartella '") + m_opt.CartellaSito
                   + QStringLiteral("' è vuota: è necessario costruire il sito prima di metterlo online"),
               MsgIcon::Exclamation);
        return false;
    }
    if (m_opt.TrasferimentoManuale == 1) {
        const QString text = QStringLiteral("Tutti i file contenuti nella cartella locale: ") + crlf() + QLatin1Char('"') + CartellaOnline
            + QLatin1Char('"') + crlf() + crlf() + QStringLiteral("devono essere trasferiti manualmente sul server ") + mxHost
            + QStringLiteral(" nella cartella:") + crlf() + QLatin1Char('"') + mxFolder + QLatin1Char('"') + crlf() + crlf()
            + QStringLiteral("Eseguire adesso il trasferimento manuale") + crlf() + QStringLiteral("e premere OK solo quando è stato completato");
        // The result is whether the user confirmed with OK.
        return MsgBox(text, MsgIcon::Information, MsgButtons::OkCancel, 1) == MsgResult::Ok;
    }

    m_view->setLogFile(LogFileName);
    m_cartellaSulServer = mxFolder.trimmed();
    m_folder = normalFolder(mxFolder);
    m_host = normalHost(mxHost);
    // The maximum is n but at least 1, so a one-file folder (n = 0) gets a nonzero range.
    m_view->setProgress(0, n < 1 ? 1 : n);

    if (!fs::openForWriting(m_log, LogFileName))
        return errorEnd(QStringLiteral("Impossibile creare il file di log %1: %2")
                            .arg(LogFileName, QString::fromLocal8Bit(std::strerror(fs::lastErrorCode()))));
    // std::exchange empties the list, so each note is written once.
    for (const QString& note : std::exchange(m_opt.logNotes, {}))
        logNote(note);
    try {
        m_record = std::make_unique<SentFiles>(m_opt.PercorsoDB);
    } catch (const DbError& e) {
        return errorEnd(QStringLiteral("Impossibile aprire l'archivio dei file inviati %1: %2")
                            .arg(m_opt.PercorsoDB, QString::fromUtf8(e.what())));
    }

    status(connectionStatus(m_host, m_folder));

    m_azione = Login;
    // A new login happens when asked or when each folder disconnects. Otherwise the session left
    // open by the earlier call returns to its starting folder, so a relative m_folder resolves the
    // same way.
    if (AskType || m_opt.UsaDisconnessione) {
        m_ftp.settings().host = m_host;
        m_ftp.settings().user = mxUser.trimmed();
        m_ftp.settings().password = mxPwd.trimmed();
        m_renameRefused = false;
        onResult(m_ftp.connectAndLogin());
        if (!m_makeErr) {
            onResult(m_ftp.pwd());
            m_cartellaIniziale = m_ftp.currentFolder();
        }
    } else {
        onResult(m_ftp.cwd(m_cartellaIniziale));
    }
    if (m_makeErr)
        return failureEnd();

    // Under Cartella a 20550 offers to create the folder; m_azione then goes back to Login.
    m_azione = Cartella;
    onResult(m_ftp.cwd(m_folder));
    m_azione = Login;
    if (m_makeErr)
        return failureEnd();
    // What an upload killed or cut off left on the server goes first.
    removeLeftovers();

    ThrottledPump throttledPump;
    for (int i = 0; i <= n; ++i) {
        // The window stays responsive: the event loop runs every few milliseconds, here while
        // unchanged files are only compared, and inside the client's waits while files go out.
        throttledPump();
        if (m_annullato) {
            endOfSends();
            m_ftp.quitNow();
            m_log.close();
            return false;
        }
        m_view->setProgress(i, n < 1 ? 1 : n);
        const QString& NomeFile = files.at(i);
        const QString fullPath = joinPath(CartellaOnline, NomeFile);
        if (!CaricaFile(fullPath, NomeFile))
            continue;
        status(QStringLiteral("Confronto del file ") + NomeFile);
        const QFileInfo info(fullPath);
        const QDateTime dataDelFile = info.lastModified();
        const qint64 pesoFile = info.size();
        // The same key that key(NomeFile) builds, shared by the record and the pending notes.
        const QString FileSulServer = m_host + QLatin1Char('/') + m_folder + QLatin1Char('/') + NomeFile;
        const SentFiles::State stato = m_record->state(FileSulServer, dataDelFile, pesoFile);
        // An unchanged file sends nothing, so the waiting row is written now rather than deferred
        // behind a send.
        if (stato == SentFiles::State::Unchanged && !m_opt.InviaTutti) {
            writePendingRow();
            continue;
        }
        // onResult treats Nuovo and Modificato alike.
        const int azione = stato == SentFiles::State::New ? Nuovo : Modificato;

        m_azione = Dimensione;
        status(QStringLiteral("Invio del file ") + NomeFile);
        // ALLO announces the size under Dimensione, where part of the refusals are tolerated.
        onResult(m_ftp.allo(pesoFile));
        // The row of the file sent before is written while the server opens the data
        // connection of this one.
        if (m_pendingRow)
            m_ftp.deferUntilNextWait(std::exchange(m_pendingRow, nullptr));
        m_azione = azione;
        const bool script = NomeFile.endsWith(QStringLiteral(".pl"));
        const bool data = NomeFile.endsWith(QStringLiteral(".ris")) || NomeFile.endsWith(QStringLiteral(".ric"));
        // ".pl" scripts and ".ris"/".ric" names go in ASCII mode, everything else in binary.
        m_ftp.setTransferType(script || data ? FtpClient::TransferType::Ascii : FtpClient::TransferType::Binary);
        // Names ending in .ris or .ric skip the store; only the permission command below applies
        // to them.
        if (!m_makeErr && !data) {
            QString tempKey;
            const FtpResult sent = sendFile(fullPath, NomeFile, &tempKey);
            onResult(sent);
            if (sent.ok()) {
                writePendingRow();
                // Everything is captured by value so the row stays valid after the loop moves on.
                // The writePendingRow above writes any older row first, so at most one row waits.
                m_pendingRow = [this, FileSulServer, dataDelFile, pesoFile, NomeFile, tempKey] {
                    if (!m_record->record(FileSulServer, dataDelFile, pesoFile))
                        logNote(QStringLiteral("Impossibile registrare l'invio di %1 nell'archivio dei file inviati").arg(NomeFile));
                    if (!tempKey.isEmpty())
                        m_record->clearPending(tempKey);
                    m_log.flush(); // the log is on disk file by file
                };
            }
        }
        // Unless serverNT is set, scripts get mode 755 and data files mode 666 through a SITE
        // command.
        if (!m_makeErr && (script || data) && !m_opt.serverNT)
            onResult(m_ftp.quote((script ? QStringLiteral("SITE chmod 755 ") : QStringLiteral("SITE chmod 666 ")) + NomeFile));
        // Binary is restored for the next file.
        m_ftp.setTransferType(FtpClient::TransferType::Binary);
        if (m_annullato) {
            endOfSends();
            m_ftp.quitNow();
            m_log.close();
            return false;
        }
        if (m_makeErr)
            break;
    }

    // Every row is written before the extra files, which add none.
    endOfSends();
    // The files sent every time, last: the less time they spend on the server, the better.
    for (const QString& path : m_opt.extraFiles) {
        if (m_makeErr || m_annullato)
            break;
        const QString name = QFileInfo(path).fileName();
        status(QStringLiteral("Invio del file ") + name);
        // sendFile without tempKey clears only the temporary name's note; the note on the name
        // itself stays, so a later removeLeftovers has the server delete the file.
        if (!m_record->notePending(key(name)))
            logNote(QStringLiteral("Impossibile annotare il file %1 nell'archivio dei file inviati").arg(name));
        m_azione = Nuovo;
        m_ftp.setTransferType(FtpClient::TransferType::Binary);
        onResult(sendFile(path, name));
    }
    m_azione = Login;
    if (m_annullato) {
        m_ftp.quitNow();
        m_log.close();
        return false;
    }
    if (m_makeErr)
        return failureEnd();
    // The session stays open only when AskType is set and UsaDisconnessione is not: the first call
    // logs in and keeps it, and the next call without AskType reuses it and disconnects.
    if (!AskType || m_opt.UsaDisconnessione) {
        m_azione = Disconnessione;
        m_ftp.quit();
    }
    m_log.close();
    status(QString());
    return true;
}

} // namespace mx
