/*
 * Runs a publication from the open shop. publishInputs gathers folders, connection settings and
 * database inputs, and impostazioniInternetMancanti names the required boxes left empty. load()
 * fills UploadFtp's options from firewall.net, mxftp.ini and the upload list. run() then checks
 * the build and the settings, exports the database scripts, sends the site folder with those
 * scripts and the back-office folder, and calls the database upload. Any ending after sending has
 * begun, other than "OK", goes through cleanUpServer. The export and database steps are lambdas
 * bound in the constructor, which callers may replace through steps().
 */
#include "publish/publishrun.h"

#include "platform/db/datasource.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "platform/text.h"
#include "publish/firewall.h"
#include "publish/sentfiles.h"
#include "shop/buildmarker.h"
#include "shop/shopstate.h"
#include "shop/siteaddress.h"
#include "shop/uploadlist.h"

#include <QCoreApplication>
#include <QStringList>

namespace mx {

namespace {
// Reads a field named in Latin-1 as text.
QString text(const DataSource& ds, const char* field) { return ds.field(QString::fromLatin1(field)).toString(); }
} // namespace

PublishInputs publishInputs(const ShopState& shop, const DataSource& g)
{
    PublishInputs in;
    in.shopFolder = shop.CartellaNegozio;
    in.siteFolder = shop.CartellaSito;
    in.scriptFolder = shop.CartellaScript;
    in.token = storedBuildToken(g);
    in.host = text(g, "hostname");
    in.user = text(g, "username");
    in.password = text(g, "password");
    in.folderFTP = text(g, "folderFTP");
    in.folderCGI = text(g, "folderCGI");
    in.serverNT = g.field(QStringLiteral("serverNT")).toBool();
    const QString url = text(g, "URL");
    // shopAddress and the database inputs are both built from this one siteUrl.
    const QString siteUrl = SiteURL(url, text(g, "cartella"));
    // An empty URL leaves shopAddress empty; otherwise, with page extension ".php", it is siteUrl
    // followed by "/index.php".
    in.shopAddress = url.isEmpty() ? QString() : siteUrl + QStringLiteral("/index") + shop.EstensionePagine;
    in.database = updateDbInputs(shop.CartellaNegozio, shop.CartellaSito, siteUrl, g);
    return in;
}

QString impostazioniInternetMancanti(const PublishInputs& in, bool manuale)
{
    // Each entry holds a reference to its field of in, so the table reads the current values
    // without copying them.
    const struct {
        bool needed;
        const QString& value;
        const char* box; // its label and frame, as the tab shows them
    } boxes[] = {
        { !manuale, in.host, "\"Nome Host o indirizzo IP\" (Parametri FTP)" },
        { !manuale, in.user, "\"Username\" (Parametri FTP)" },
        { true, in.database.dbName, "\"Nome del database\" (Database)" },
        { true, in.database.url, "\"URL del sito\" (Indirizzi Internet)" },
    };
    QStringList caselle;
    for (const auto& b : boxes)
        if (b.needed && b.value.trimmed().isEmpty())
            caselle << QString::fromUtf8(b.box);
    if (caselle.isEmpty())
        return {};
    // One empty box gives the singular wording; two or more give the plural, each box on its own
    // line starting with "- ".
    const bool una = caselle.size() == 1;
    return QStringLiteral("Impossibile aggiornare il sito: nella scheda Internet ")
        + (una ? QStringLiteral("non è compilata la casella:") : QStringLiteral("non sono compilate le caselle:")) + kCrLf
        + QStringLiteral("- ") + caselle.join(kCrLf + QStringLiteral("- ")) + kCrLf + kCrLf
        + (una ? QStringLiteral("Compilarla") : QStringLiteral("Compilarle")) + QStringLiteral(", quindi aggiornare di nuovo il sito.");
}

// m_upload receives the view as given, null included, while m_view falls back to m_noView.
PublishRun::PublishRun(PublishInputs inputs, UploadView* view)
    : m_in(std::move(inputs))
    , m_view(view ? view : &m_noView)
    , m_upload(view)
{
    const ExportFolders folders{ m_in.shopFolder, m_in.siteFolder };
    // The lambdas capture this: a copy of the object would still run its steps against the
    // original.
    m_steps.updParzialePossibile = [this, folders](bool ask) {
        return UpdParzialePossibile(folders, m_in.token, m_in.target(), ask);
    };
    m_steps.esportaDBModificati = [this, folders] {
        // Notes of the partial export go into m_exportNotes, which run() hands to the publishing
        // log.
        return EsportaDBModificati(folders, m_in.token, SqlScriptOptions::fromSettings(UsaLockTables), &m_exportNotes);
    };
    m_steps.esportaDB = [this, folders] {
        return EsportaDB(folders, m_in.token, SqlScriptOptions::fromSettings(UsaLockTables));
    };
    // Each call builds a new UpdateDb job from m_in.database.
    m_steps.databaseUpload = [this] {
        UpdateDb job(m_in.database);
        return job.run();
    };
}

void PublishRun::load()
{
    UploadOptions& o = m_upload.options();
    // The firewall file also sets whether the upload disconnects between folders.
    LeggiFirewall(joinPath(m_in.shopFolder, QStringLiteral("firewall.net")), m_upload.client().settings(),
                  &o.UsaDisconnessione);
    m_options = readPublishingOptions(joinPath(m_in.shopFolder, QStringLiteral("mxftp.ini")));
    applyPublishingOptions(m_options);
    o.InviaTutti = m_options.InviaTutti;
    o.SoloNegozio = m_options.SoloNegozio;
    o.EstensioniOK = m_options.EstensioniOK;
    o.TrasferimentoManuale = m_options.TrasferimentoManuale;
    o.serverNT = m_in.serverNT;
    o.CartellaSito = m_in.siteFolder;
    // The list comes back upper-cased, the form inListaFiles searches with "#" on both sides of a
    // path.
    o.mxFiles = CaricaListaFiles(m_in.shopFolder);
}

void PublishRun::cancel()
{
    m_annullato = true;
    m_upload.cancel();
}

void PublishRun::status(const QString& text) { m_view->setStatus(text); }

void PublishRun::cleanUpServer()
{
    // With transfer by hand there is no session to clean.
    if (m_options.TrasferimentoManuale == 1)
        return;
    status(QStringLiteral("Pulizia della cartella del negozio sul server..."));
    m_upload.cleanUp(m_in.host, m_in.user, m_in.password, { m_in.folderFTP, m_in.folderCGI });
    status(QString());
}

bool PublishRun::exportScripts()
{
    status(QStringLiteral("Preparazione database..."));
    QCoreApplication::processEvents();
    // Scripts of an earlier run are removed first, so no stale script is sent with the site
    // folder.
    removePublishedScripts(m_in.siteFolder);
    m_exportNotes.clear();
    // The partial export is tried only with DbUpdOnly set and the check passed without a question;
    // if that export fails, the full export runs instead.
    if (m_options.DbUpdOnly && m_steps.updParzialePossibile(false)) {
        if (m_steps.esportaDBModificati())
            return true;
        m_exportNotes.clear(); // the full export replaced every script
        return m_steps.esportaDB();
    }
    return m_steps.esportaDB();
}

PublishRun::End PublishRun::run()
{
    // A second call does nothing and reports a stopped upload.
    if (m_avviato)
        return End::UploadStopped;
    m_avviato = true;
    UploadOptions& o = m_upload.options();
    o.PercorsoDB = joinPath(m_in.shopFolder, QStringLiteral("mxftp.mdb"));
    QCoreApplication::processEvents();

    if (!uploadListComplete(o.mxFiles)) {
        MsgBox(QStringLiteral("La costruzione del negozio non è stata completata: il sito non può essere aggiornato.")
                   + QStringLiteral("\r\n") + QStringLiteral("Costruire di nuovo il negozio, quindi aggiornare il sito."),
               MsgIcon::Exclamation);
        return End::BuildIncomplete;
    }
    // Nothing is prepared or sent while a box the run needs is empty: pages sent ahead of a
    // database load that cannot succeed would leave every page of the live shop without its
    // catalogue.
    const QString mancanti = impostazioniInternetMancanti(m_in, o.TrasferimentoManuale == 1);
    if (!mancanti.isEmpty()) {
        MsgBox(mancanti, MsgIcon::Exclamation);
        return End::SettingsMissing;
    }
    if (!exportScripts()) {
        MsgBox(QStringLiteral("Non è stato possibile preparare gli script del database: aggiornamento interrotto.") + QStringLiteral("\r\n")
                   + QStringLiteral("Costruire di nuovo il negozio, quindi aggiornare il sito."),
               MsgIcon::Exclamation);
        return End::ExportFailed;
    }

    // The scripts the database upload posts go with the site folder every time: the server
    // deletes them after each load, whatever the record of sent files says.
    o.extraFiles.clear();
    const int languages = builtLanguageCount(m_in.siteFolder, m_in.token);
    for (const QString& script : publishedScripts(m_in.siteFolder, m_in.token, languages))
        if (fileExists(script))
            o.extraFiles << script;
    o.logNotes = m_exportNotes;
    const bool site = m_upload.UpdateFTP(QStringLiteral("Aggiornamento cartella del negozio"), m_in.siteFolder,
                                         joinPath(m_in.shopFolder, QStringLiteral("mxftp1.log")), m_in.host, m_in.user,
                                         m_in.password, m_in.folderFTP, true);
    o.extraFiles.clear();
    // Short-circuit: the back-office folder is not sent once the site folder has failed.
    if (!site || !m_upload.UpdateFTP(QStringLiteral("Aggiornamento cartella del BackOffice"), m_in.scriptFolder,
                                     joinPath(m_in.shopFolder, QStringLiteral("mxftp2.log")), m_in.host, m_in.user,
                                     m_in.password, m_in.folderCGI, false)
        || m_annullato) {
        cleanUpServer();
        return End::UploadStopped;
    }

    const QString reply = m_steps.databaseUpload();
    // An empty reply (a cancel) triggers the cleaning as well.
    if (reply != QStringLiteral("OK"))
        cleanUpServer();
    if (reply == QStringLiteral("OK")) {
        if (MsgBox(QStringLiteral("Aggiornamento del negozio terminato. Vuoi vedere il sito?") + QStringLiteral("\r\n")
                       + QStringLiteral("(aggiornare la pagina del browser se necessario)"),
                   MsgIcon::Question, MsgButtons::YesNo)
            == MsgResult::Yes)
            ApriDocumento(m_in.shopAddress, QString());
        return End::Published;
    }
    // Empty means the database upload was cancelled.
    if (reply.isEmpty()) {
        MsgBox(QStringLiteral("Aggiornamento interrotto"), MsgIcon::Exclamation);
        return End::Interrupted;
    }
    MsgBox(reply, MsgIcon::Exclamation);
    return End::DatabaseFailed;
}

} // namespace mx
