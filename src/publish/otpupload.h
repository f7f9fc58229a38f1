#pragma once
// The server side of a one-time-password load, without its window: the loader goes by FTP into
// the shop's folder on the server (one connection, a change of folder, one transfer, a quit),
// is requested over HTTP at the site address, must answer "OK", and is then removed by FTP
// again. The window frmFTPOTP shows the progress, the protocol lines and the log's path, and
// turns its Annulla button and close box into cancel().
//
// Every FTP operation and the HTTP request end on a time-out with a message. The logs
// mxftp3.log (upload) and mxftp4.log (removal) in the shop folder hold the protocol lines, the
// password line written "PASS (hidden)".
#include "publish/ftpclient.h"
#include "publish/httpwait.h"
#include "publish/uploadftp.h"

#include <QFile>
#include <QString>
#include <functional>

namespace mx {

class DataSource;
struct ShopState;

// The connection settings of the Internet tab and the site address.
struct OtpInputs {
    QString shopFolder; // CartellaNegozio: the logs and the connection settings files
    QString siteUrl;    // SiteURL(), without a trailing "/"
    QString host, user, password, folderFTP;
};
// The inputs from the open shop and the current record of dataGenerale.
OtpInputs otpInputs(const ShopState& shop, const DataSource& dataGenerale);

class OtpUpload {
public:
    // loaderFolder/loader: the loader written by the password window. The view shows the
    // caption, status line, log lines and log path.
    OtpUpload(OtpInputs inputs, QString loaderFolder, QString loader, UploadView* view = nullptr);
    // The window's moving bar (Timer2): on while the job runs, stopped when it reports.
    void setBarHandler(std::function<void(bool moving)> bar) { m_bar = std::move(bar); }

    FtpClient& client() { return m_ftp; }
    HttpWait& http() { return m_http; }
    int manuale() const { return m_manuale; }

    // The load of the window: firewall.net into the FTP session, then AvanzateTrasf.
    void load();
    // mxftp.ini: DISA (1 or -1: the loader is transferred by hand) and OPTM (the setting QS2).
    void AvanzateTrasf();

    // One FTP step for the loader: AskType true sends it, false deletes it on the server.
    bool UpdateFTP(const QString& Titolo, const QString& CartellaOnline, const QString& LogFileName,
                   const QString& mxHost, const QString& mxUser, const QString& mxPwd, const QString& mxFolder,
                   bool AskType);
    // Requests the loader; its answer judged (trailing CR, LF and TAB dropped, blanks
    // trimmed), or what went wrong.
    QString UpdateDB();
    // The job: upload, request, and after "OK" the removal; then the closing message.
    void run();

    // Annulla or the close box: the running FTP operation and the request stop; no message
    // follows.
    void cancel();
    bool annullato() const { return m_annullato; }
    // The end of the window: the request cancelled, the session aborted and quit.
    void chiudi();
    // The on-screen log (its last 32000 characters).
    QString screenLog() const { return m_txtLog.right(UploadFtp::kScreenLog); }

private:
    enum Azione { Login = 0, Invio = 1, Cartella = 4, Dimensione = 5, Chiusura = 6 };

    void onResult(const FtpResult& r);
    void protocolLine(const QString& raw);
    bool errorEnd(const QString& description);
    bool fine(bool result);
    void bar(bool moving)
    {
        if (m_bar)
            m_bar(moving);
    }
    void stopBar() { bar(false); }

    OtpInputs m_in;
    QString m_folder;
    QString m_loader;
    UploadView* m_view;
    UploadView m_noView;
    std::function<void(bool)> m_bar;
    FtpClient m_ftp;
    HttpWait m_http;
    QFile m_log;
    QString m_txtLog;
    QString m_cartellaSulServer;
    int m_azione = Login;
    int m_manuale = 0;
    bool m_makeErr = false;
    bool m_scriviErr = false;
    bool m_annullato = false;
    bool m_rimozione = false;
};

} // namespace mx
