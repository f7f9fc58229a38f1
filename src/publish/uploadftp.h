#pragma once
// UpdateFTP: uploads the files of one local work folder to one remote folder, sending only
// what is new or changed according to the record of sent files (mxftp.mdb). The publishing
// window runs it twice per run (site folder, then script folder) on one FTP session, and
// shows what it reports through UploadView.
//
// Every file goes to a temporary remote name first and is renamed into place once the server
// has confirmed it, so a broken connection never leaves a half-written live file; a server
// that refuses the rename gets plain sends from then on, and the log says so. The temporary
// name (".ht", 16 random letters and digits, ".", the name) is one no visitor can guess and that
// web servers keeping the stock rule for ".ht" names refuse; it is noted in the record before
// the send and removed from the server when the send fails, or by the next upload to the
// folder (an upload killed or cut off).
#include "publish/ftpclient.h"

#include <QFile>
#include <QString>
#include <functional>
#include <memory>

namespace mx {

class SentFiles;

// What the FTP windows share of their dialogue with the user and the log:
// a refusal as the windows show it: "Errore: " and the server's text, with the advice on the
// connection mode after a 20503;
QString ftpErrorText(const FtpResult& r);
// the status line while connecting to a normalised host and folder ("." for none);
QString connectionStatus(const QString& host, const QString& folder);
// a protocol line as the logs keep it: the password line as "PASS (hidden)" and a line break,
// "" for the client's bare "Send", which is not logged.
QString protocolLogLine(const QString& raw);

// What the publishing window shows of an upload. Every method may be left as it is.
class UploadView {
public:
    virtual ~UploadView() = default;
    virtual void setCaption(const QString&) {}
    virtual void setLogFile(const QString&) {}            // txtLogFile
    virtual void setStatus(const QString&) {}             // lblFile (MessaggioFTP)
    virtual void setProgress(int /*value*/, int /*max*/) {} // barAggiornamento
    // txtLog: a line of the dialogue to append; the window keeps the last 32000 characters.
    virtual void appendLog(const QString&) {}
};

// A protocol line logged by the FTP windows: as a line of the log file (when open), appended
// to the on-screen log (kept to its last UploadFtp::kScreenLog characters, trimmed now and
// then) and shown by the view.
void logProtocolLine(const QString& raw, QFile& log, QString& screen, UploadView& view);

// The publishing settings and the window's state the upload reads.
struct UploadOptions {
    bool InviaTutti = false;             // send every qualifying file (MODE; set by a folder creation)
    bool SoloNegozio = false;            // only files of the last build (SHOP)
    QString EstensioniOK = QStringLiteral("ALL."); // "ALL." or ".htm.css." (TYPE)
    bool UsaDisconnessione = false;      // each folder logs in and disconnects (DISC)
    int TrasferimentoManuale = 0;        // 1: the folders are copied by hand (DISA)
    bool serverNT = false;               // chkNT: no permission commands
    QString CartellaSito;                // the site work folder (an empty one is an error)
    QString PercorsoDB;                  // mxftp.mdb of the shop
    QString mxFiles;                     // CaricaListaFiles of the shop
    // Files sent at the end of the folder every time, whatever the filters and the record (the
    // database scripts that the database upload then posts): never recorded as sent, their
    // names noted as pending until a later upload has the server delete them (the server's
    // load deletes them itself).
    QStringList extraFiles;
    // Lines the log of the next folder upload begins with (what the run noted before it);
    // cleared once written.
    QStringList logNotes;
};

class UploadFtp {
public:
    explicit UploadFtp(UploadView* view = nullptr);
    ~UploadFtp();

    UploadOptions& options() { return m_opt; }
    FtpClient& client() { return m_ftp; }

    bool UpdateFTP(const QString& Titolo, const QString& CartellaOnline, const QString& LogFileName,
                   const QString& mxHost, const QString& mxUser, const QString& mxPwd, const QString& mxFolder,
                   bool AskType);

    // The Cancel button: stops the operation in progress; the upload then ends (false) and
    // the session is closed.
    void cancel();
    // After a run that did not end well: has the server delete the names still pending in the
    // folders (remote folders as the upload takes them), on the open session or a new one,
    // waiting a few seconds at most. Whatever stays pending goes at the next upload.
    void cleanUp(const QString& mxHost, const QString& mxUser, const QString& mxPwd, const QStringList& folders);
    bool annullato() const { return m_annullato; }
    // The on-screen log (its last 32000 characters).
    QString screenLog() const { return m_txtLog.right(kScreenLog); }
    static constexpr qsizetype kScreenLog = 32000;

    // Whether a file qualifies for upload (the filters of the publishing settings).
    bool CaricaFile(const QString& fullPath, const QString& NomeFile) const;
    // The host and folder as the record keys use them.
    static QString normalHost(const QString& host);
    static QString normalFolder(const QString& folder);

private:
    enum Azione { Creazione = -1, Login = 0, Nuovo = 1, Modificato = 2, Cartella = 4, Dimensione = 5, Disconnessione = 6 };

    void onResult(const FtpResult& r);
    void plainFailure(const FtpResult& r);
    void CreaCartella();
    bool cwdWalk(const QString& folder); // one change of folder of the creation walk
    void protocolLine(const QString& line);
    void logNote(const QString& text);
    // Sends a file under its temporary name and renames it; *tempKey: the temporary name's key,
    // still pending when the rename succeeded (cleared with the file's row).
    FtpResult sendFile(const QString& localPath, const QString& name, QString* tempKey = nullptr);
    // The key of a name in the current folder.
    QString key(const QString& name) const;
    // Deletes a pending name on the open session; its note goes when it is gone.
    void removePending(const QString& name);
    // Every name still pending in the current folder.
    void removeLeftovers();
    // A confirmed send's row (and the log's flush) waits in m_pendingRow until the next send
    // is under way, where the client runs it while the server works; it is written at once
    // when no send follows soon (writePendingRow) and on every way out (endOfSends).
    void writePendingRow();
    void endOfSends();
    bool failureEnd();
    bool errorEnd(const QString& description);
    void status(const QString& text);

    UploadView* m_view;
    UploadView m_noView;
    UploadOptions m_opt;
    FtpClient m_ftp;
    std::unique_ptr<SentFiles> m_record;
    std::function<void()> m_pendingRow;
    QFile m_log;
    QString m_txtLog;

    int m_azione = Login;
    bool m_makeErr = false;
    bool m_scriviErr = false;
    bool m_annullato = false;
    bool m_cartellaOK = false;
    bool m_renameRefused = false;
    QString m_cartellaIniziale;
    QString m_cartellaSulServer; // as entered, trimmed: the messages
    QString m_folder;            // normalised: the walk and the keys
    QString m_host;              // normalised
};

} // namespace mx
