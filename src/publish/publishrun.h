#pragma once
// The publishing run without its window: the MySQL scripts of the catalogue into the site
// folder, the site folder and then the script folder by FTP, the database upload, and the
// closing message. The window frmFTP shows its progress and turns its Annulla button and close
// box into cancel(); it closes itself when run() returns.
//
// The run refuses an upload list without its closing "#" (a stopped build) and settings of the
// Internet tab it needs left empty (the database's among them), naming each box, and stops when
// the scripts of the database could not be written, before anything is sent. The scripts go
// with the site folder every time, under the names only the build token gives
// (publishedScriptName).
#include "publish/incremental.h"
#include "publish/mxftpini.h"
#include "publish/updatedb.h"
#include "publish/uploadftp.h"

#include <QString>
#include <functional>

namespace mx {

class DataSource;
struct ShopState;

// What the run takes from the open shop. The connection settings come from the saved
// settings record.
struct PublishInputs {
    QString shopFolder;   // CartellaNegozio
    QString siteFolder;   // CartellaSito
    QString scriptFolder; // CartellaScript
    QString token;        // generale.db_security
    QString host, user, password, folderFTP, folderCGI;
    bool serverNT = false; // no permission commands
    QString shopAddress;   // the shop's home page, opened after the update on request
    UpdateDbInputs database; // the database upload (its token, site address, last upload's keys)
    PublishTarget target() const
    {
        return { database.hostname, database.url, database.dbHostname, database.dbName };
    }
};

// The inputs from the open shop and the current record of dataGenerale (Null read as "").
PublishInputs publishInputs(const ShopState& shop, const DataSource& dataGenerale);

// The boxes of the Internet tab a run needs and finds empty, as the message that names each
// box and its frame; "" when none is empty. The FTP host and user name are needed unless the
// folders are copied by hand (manuale); the database's name and the site's address always,
// since every run ends by loading the database through the site, whichever options it has:
// pages sent without it would find no catalogue. An empty database host is no gap: the shop's
// scripts and the back office then connect to the web server's own (localhost).
QString impostazioniInternetMancanti(const PublishInputs& in, bool manuale);

class PublishRun {
public:
    // The steps the run calls; the real ones unless replaced (tests, the window's database
    // upload dialog).
    struct Steps {
        std::function<bool(bool ask)> updParzialePossibile;
        std::function<bool()> esportaDBModificati;
        std::function<bool()> esportaDB;
        std::function<QString()> databaseUpload; // the reply: "OK", an error text, "" = cancelled
    };

    enum class End {
        Published,      // the database answered "OK"
        Interrupted,    // the database upload was cancelled
        DatabaseFailed, // the database upload answered its error
        UploadStopped,  // a folder upload failed, was refused or cancelled
        ExportFailed,   // the scripts of the database could not be written
        BuildIncomplete, // the upload list lacks its closing mark (or is missing)
        SettingsMissing  // a box of the Internet tab the run needs is empty
    };

    explicit PublishRun(PublishInputs inputs, UploadView* view = nullptr);

    Steps& steps() { return m_steps; }
    const PublishInputs& inputs() const { return m_in; }
    UploadFtp& upload() { return m_upload; }
    const PublishingOptions& options() const { return m_options; }
    bool usaDisconnessione() { return m_upload.options().UsaDisconnessione; }

    // The window's load: firewall.net into the FTP session, mxftp.ini into the options (QS2
    // and the table locking set), the upload list.
    void load();
    // The job, once. Shows the run's messages; on "OK" asks whether to open the site.
    End run();
    // Annulla or the close box: the folder upload running stops at its next look.
    void cancel();
    bool annullato() const { return m_annullato; }
    bool avviato() const { return m_avviato; }

private:
    void status(const QString& text);
    bool exportScripts();
    // An ending other than a whole success: the names the server may still hold that no
    // visitor may read (half-sent files, scripts not loaded) are deleted now if the server
    // answers, otherwise by the next run.
    void cleanUpServer();

    PublishInputs m_in;
    UploadView* m_view;
    UploadView m_noView;
    UploadFtp m_upload;
    PublishingOptions m_options;
    Steps m_steps;
    QStringList m_exportNotes; // lines of the script export for the publishing log
    bool m_avviato = false;
    bool m_annullato = false;
};

} // namespace mx
