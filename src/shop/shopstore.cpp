// Loading the shop into the main window.
#include "shop/shopstore.h"

#include "platform/db/datasource.h"
#include "platform/db/foreigndb.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "shop/accessshop.h"
#include "shop/currency.h"
#include "shop/dbopener.h"
#include "shop/gatewayfiles.h"
#include "shop/readonlyrepair.h"
#include "shop/shopfolder.h"
#include "shop/shopstate.h"
#include "shop/shopwindow.h"
#include "shop/upgrade.h"
#include "shop/workswap.h"

#include <QFileInfo>
#include <optional>

namespace mx {

namespace {

// Appended to each failure message of the load: Yes leads to ApriNegozio("*"), and No leaves no
// shop loaded.
const QString kAltroNegozio = QStringLiteral("Si desidera aprire un altro negozio?");

// Refreshes a data source; its error (which the data source only signals) is thrown so that
// the load's handler classifies it like any other database error.
void refreshOrThrow(DataSource& ds)
{
    // Stays empty unless the data source emits error during the refresh.
    std::optional<DbError> failure;
    // The lambda captures failure by reference, so the connection must be dropped before failure
    // leaves scope.
    const auto c = QObject::connect(&ds, &DataSource::error, [&](const DbError& e) { failure = e; });
    const bool ok = ds.refresh();
    QObject::disconnect(c);
    // A failed refresh that signalled nothing still throws, as a DbError of kind Other.
    if (!ok)
        throw failure.value_or(DbError(DbErrorKind::Other, QStringLiteral("refresh failed")));
}

} // namespace

// Only references to state and window are kept, so both must outlive the store.
ShopStore::ShopStore(ShopState& state, ShopWindow& window, QString programFolder, TemplateHooks templates)
    : m_state(state), m_window(window), m_program(std::move(programFolder)), m_templates(std::move(templates))
{
}

int ShopStore::CaricaFinestra()
{
    // The formats and the selective build go back to their start values before each load, because
    // clearOnClose empties the formats.
    m_state.FormatoDecimali1 = QStringLiteral("0");
    m_state.FormatoDecimali2 = QStringLiteral("0");
    m_state.CostruzioneSelettiva = true;
    m_state.CartellaNegozio = LeggiServerPath(m_program);
    // Without catalog.mdb the folder is forgotten; a No answer falls through to CaricaNegozio,
    // which returns 0 on the now empty folder.
    if (!fileExists(m_state.CartellaNegozio + m_state.NomeFileCatalogo)) {
        const QString folder = m_state.CartellaNegozio;
        m_state.CartellaNegozio.clear();
        if (MsgBox(QStringLiteral("La cartella '") + folder + QStringLiteral("' non contiene un negozio valido.\n")
                       + kAltroNegozio,
                   MsgIcon::Critical, MsgButtons::YesNo)
            == MsgResult::Yes) {
            ApriNegozio(QStringLiteral("*"));
            // ApriNegozio has already reloaded the window, so the result depends only on whether a
            // folder is now set: 2 if so, otherwise 0.
            const int result = m_state.CartellaNegozio.isEmpty() ? 0 : 2;
            m_window.loaded(result);
            return result;
        }
    }
    const int result = CaricaNegozio();
    m_window.loaded(result);
    return result;
}

int ShopStore::CaricaNegozio()
{
    const QString folder = m_state.CartellaNegozio;
    if (folder.isEmpty())
        return 0;

    // What a conversion of the folder stopped before its end left is finished or removed first,
    // under the shop's lock: a copy of the program that converts the folder or has the shop open
    // holds it, and the shop is in use.
    QString motivo;
    try {
        // Runs before anything opens the catalog; a DbError here (such as InUse) goes straight to
        // the error handler.
        motivo = CompletaConversioneAccess(folder);
    } catch (const DbError& e) {
        return gestisciErrore(e.kind());
    }
    // A non-empty reason means the leftover conversion could not be settled, so the shop is not
    // loaded.
    if (!motivo.isEmpty()) {
        if (MsgBox(conversioneIncompleta(motivo) + QLatin1Char('\n') + kAltroNegozio, MsgIcon::Exclamation,
                   MsgButtons::YesNo)
            != MsgResult::Yes)
            return 0;
        // The nested ApriNegozio has reloaded the window for the other shop, hence 2 rather than
        // 1.
        return ApriNegozio(QStringLiteral("*")) ? 2 : 0;
    }
    const QString path = folder + m_state.NomeFileCatalogo;
    // caricaAccess returns -1 only after a successful conversion, and the load then goes on with
    // the converted file; any other value ends the load.
    if (isAccessFile(path))
        if (const int result = caricaAccess(path); result >= 0)
            return result;

    // Both work on the closed database. The gateway files skip their own failures; a database
    // error of the upgrade that its steps do not expect reaches the handler below.
    InstallaGateway(folder, m_program);
    try {
        AggiornaDatabase(folder, m_program);
        m_window.setCaption(TitoloFinestra(QStringLiteral("Mercatix - ") + folder));
        // The shared pointer in the state owns this connection, and the data sources below are
        // bound to it.
        m_state.DatabaseNegozio = std::make_shared<Database>(ApriDatabase(path, true));
        Database& db = *m_state.DatabaseNegozio;

        qint64 version = 0;
        // A failed query leaves version at 0, so the check below decides on 0 instead of ending
        // the load with an error.
        try {
            version = db.scalar(QStringLiteral("SELECT versione FROM generale")).toInt();
        } catch (const DbError&) {
        }
        if (!versioneAccettata(version)) {
            if (MsgBox(QStringLiteral("Negozio non compatibile con la versione Ultrion\n") + kAltroNegozio,
                       MsgIcon::Question, MsgButtons::YesNo)
                != MsgResult::Yes)
                return 0;
            return ApriNegozio(QStringLiteral("*")) ? 2 : 0;
        }

        // A work folder swap that a stopped import left half done is finished or undone.
        riparaLavoro(db, folder, m_state.CartellaLavoro);

        m_state.TotaleArticoli = db.scalar(QStringLiteral("SELECT COUNT(*) AS nArt FROM articoli")).toInt();
        // -1 marks that no department is selected yet.
        m_state.ArticoliReparto = -1;
        m_window.AggiornaTotaleArticoli();

        DataSource& articoli = m_window.dataSource(ShopData::Articoli);
        DataSource& categorie = m_window.dataSource(ShopData::Categorie);
        DataSource& fratelli = m_window.dataSource(ShopData::Fratelli);
        DataSource& generale = m_window.dataSource(ShopData::Generale);
        DataSource& opzioni = m_window.dataSource(ShopData::Opzioni);
        ImpostaForm(&articoli);
        articoli.setDatabase(db);
        articoli.setRecordSource(QStringLiteral("SELECT * FROM articoli WHERE catID='###'"));
        m_window.RiempiAlbero(true);
        // These two get only the database for now; categorie receives its record source and
        // refresh further down.
        for (DataSource* ds : { &categorie, &fratelli }) {
            ImpostaForm(ds);
            ds->setDatabase(db);
        }
        // Only these two are refreshed here: their record sources come from the window, and the
        // settings record must be current before applyCurrencyFields reads it.
        for (DataSource* ds : { &generale, &opzioni }) {
            ImpostaForm(ds);
            ds->setDatabase(db);
            refreshOrThrow(*ds);
        }
        // The settings tab's boxes take the record: the currencies and number formats follow.
        applyCurrencyFields(currencyFields(generale), m_state);
        ImpostaForm(&categorie);
        categorie.setRecordSource(QStringLiteral("SELECT * FROM categorie ORDER BY livello, ordinamento"));
        refreshOrThrow(categorie);

        // The work folders and the template read fields of the settings record refreshed above, so
        // they must come after that refresh.
        impostaCartelleLavoro();
        verificaTemplate();
        m_window.LeggiLingue();
        return 1;
    } catch (const DbError& e) {
        return gestisciErrore(e.kind());
    }
}

int ShopStore::caricaAccess(const QString& path)
{
    qint64 version = 0;
    try {
        // An unreadable Access file carries its own message, which replaces the generic
        // damaged-database text.
        version = versioneAccess(path);
    } catch (const AccessUnreadableError& e) {
        return gestisciErrore(e.kind(), e.message());
    } catch (const DbError& e) {
        return gestisciErrore(e.kind());
    }
    // As the load refuses a database of another format (the import of the Vetus editions takes
    // the older ones), before anything is converted.
    if (!versioneAccettata(version)) {
        if (MsgBox(QStringLiteral("Negozio non compatibile con la versione Ultrion\n") + kAltroNegozio, MsgIcon::Question,
                   MsgButtons::YesNo)
            != MsgResult::Yes)
            return 0;
        return ApriNegozio(QStringLiteral("*")) ? 2 : 0;
    }
    try {
        // -1 tells CaricaNegozio to go on with the converted catalog.
        if (convertiAccess(m_state.CartellaNegozio))
            return -1;
    } catch (const DbError& e) {
        return gestisciErrore(e.kind());
    }
    // The conversion was declined or failed, so the shop cannot be loaded as it is and only
    // another shop is offered.
    if (MsgBox(kAltroNegozio, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return 0;
    return ApriNegozio(QStringLiteral("*")) ? 2 : 0;
}

bool ShopStore::convertiAccess(const QString& folder)
{
    if (MsgBox(domandaConversioneAccess(folder), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return false;
    const EsitoConversioneAccess esito = ConvertiNegozioAccess(folder, m_program);
    // An unfinished conversion gets its own text, which the next CompletaConversioneAccess picks
    // up; only otherwise does a non-converted result say the file is unchanged.
    if (esito.daCompletare)
        MsgBox(conversioneIncompleta(esito.motivo), MsgIcon::Exclamation);
    else if (!esito.convertito)
        MsgBox(QStringLiteral("Non è stato possibile convertire il negozio: ") + esito.motivo
                   + QStringLiteral("\nIl file catalog.mdb non è stato modificato."),
               MsgIcon::Exclamation);
    return esito.convertito;
}

QString ShopStore::conversioneIncompleta(const QString& motivo)
{
    return QStringLiteral("Non è stato possibile completare la conversione del negozio dal formato di Access: ") + motivo
        + QStringLiteral("\nLa conversione sarà completata alla prossima apertura del negozio.");
}

QString ShopStore::negozioInUso()
{
    return QStringLiteral("Il database è utilizzato da un altro utente.");
}

int ShopStore::gestisciErrore(DbErrorKind kind, const QString& motivo)
{
    QString text;
    switch (kind) {
    case DbErrorKind::InUse:
        text = negozioInUso();
        break;
    case DbErrorKind::ReadOnly: {
        // mid(1) drops the leading "/" of NomeFileCatalogo, so "/catalog.mdb" is shown as
        // "catalog.mdb".
        const QString question = QStringLiteral("Il file \"") + m_state.NomeFileCatalogo.mid(1)
            + QStringLiteral("\" potrebbe essere in sola lettura.\n\n"
                             "Se la cartella del negozio è stata copiata da un CD o altro supporto\n"
                             "di sola lettura, per aprire il negozio sarà necessario rimuovere l'attributo\n"
                             "\"sola lettura\" da tutti i file della cartella e delle sottocartelle.\n\n"
                             "Si desidera farlo ora?");
        // After a repair attempt the load ends with 0 and no other shop is offered;
        // CartellaNegozio is not cleared on this path.
        if (MsgBox(question, MsgIcon::Exclamation, MsgButtons::YesNo) == MsgResult::Yes) {
            riparaSolaLettura();
            return 0;
        }
        // A No answer falls through with text still empty, so the offer below shows only the
        // question.
        break;
    }
    default:
        text = !motivo.isEmpty()
            ? motivo
            : QStringLiteral("Il database è corrotto, oppure sono stati cancellati alcuni file del programma.");
        break;
    }
    text += QLatin1Char('\n') + kAltroNegozio;
    // Cleared before the question, so a No leaves no shop named and the window unloads itself on
    // result 0.
    m_state.CartellaNegozio.clear();
    if (MsgBox(text, MsgIcon::Exclamation, MsgButtons::YesNo) != MsgResult::Yes)
        return 0;
    return ApriNegozio(QStringLiteral("*")) ? 2 : 0;
}

// Gives the owner write permission on the whole shop tree, then checks that the database can
// now be written, and says which of these really happened.
void ShopStore::riparaSolaLettura()
{
    const RiparazioneSolaLettura r = RendiScrivibile(m_state.CartellaNegozio);
    // A single failure stops the repair; the message shows the number of failures and the first
    // failed path.
    if (!r.falliti.isEmpty()) {
        MsgBox(QStringLiteral("Non è stato possibile rimuovere l'attributo \"sola lettura\" da %1 file o cartelle "
                              "del negozio, tra cui:\n%2\n\nSarà necessario rimuoverlo manualmente.")
                   .arg(r.falliti.size())
                   .arg(r.falliti.first()),
               MsgIcon::Exclamation);
        return;
    }
    bool writable = true;
    try {
        // A fresh open: a connection this process still held would not show the file's state.
        m_state.DatabaseNegozio.reset();
        // The returned connection is discarded at once; only whether opening throws ReadOnly
        // matters, and any other error kind still counts as writable.
        ApriDatabase(m_state.CartellaNegozio + m_state.NomeFileCatalogo, false);
    } catch (const DbError& e) {
        writable = e.kind() != DbErrorKind::ReadOnly;
    }
    if (!writable) {
        // modificati == 0 means no file needed the change, so the cause lies elsewhere.
        MsgBox(r.modificati == 0
                   ? QStringLiteral("Nessun file del negozio era in sola lettura: il database non può essere modificato "
                                    "per un altro motivo (ad esempio un supporto di sola lettura o i permessi della "
                                    "cartella).")
                   : QStringLiteral("L'attributo \"sola lettura\" è stato rimosso da %1 file o cartelle del negozio, ma "
                                    "il database non può ancora essere modificato (ad esempio per un supporto di sola "
                                    "lettura o per i permessi della cartella).")
                         .arg(r.modificati),
               MsgIcon::Exclamation);
        return;
    }
    MsgBox(QStringLiteral("Operazione completata. Sarà necessario riavviare il programma."), MsgIcon::Information);
}

void ShopStore::impostaCartelleLavoro()
{
    DataSource& generale = m_window.dataSource(ShopData::Generale);
    struct Folder {
        const char* field;
        QString* value;
        const char* defaultName;
        // The txtSetting box (0 for the site, 1 for scripts) that is bound to this field.
        int index;
    };
    for (const Folder& f : { Folder { "siteonline", &m_state.CartellaSito, "online", 0 },
                             Folder { "sitescript", &m_state.CartellaScript, "scripts", 1 } }) {
        // With the shop folder "/shops/a", the site default is "/shops/a/online" and the script
        // default is "/shops/a/scripts".
        const QString predefinita = joinPath(m_state.CartellaNegozio, QLatin1String(f.defaultName));
        const Value v = generale.field(QLatin1String(f.field));
        // A null field keeps the state's current value; an empty result then falls back to the
        // default below.
        if (!v.isNull())
            *f.value = v.toString();
        if (f.value->isEmpty())
            *f.value = predefinita;
        // CartelleVerificate limits the existence question to the first load of a run: it is set
        // below, and clearOnClose does not clear it.
        if (m_state.CartelleVerificate || QFileInfo::exists(*f.value))
            continue;
        if (MsgBox(QStringLiteral("La cartella di lavoro \"") + *f.value
                       + QStringLiteral("\" non esiste:\nSi desidera resettarla e utilizzare quella predefinita?"),
                   MsgIcon::Question, MsgButtons::YesNo)
            == MsgResult::Yes) {
            // Empties the box bound to the settings field, alongside the state value.
            m_window.setTxtSetting(f.index, QString());
            *f.value = predefinita;
        }
    }
    // Set even when the user answered No, so a missing folder is not asked about again.
    m_state.CartelleVerificate = true;
}

void ShopStore::verificaTemplate()
{
    const QString modello = QStringLiteral("modello1");
    // Without a hook, the chooser counts as cancelled.
    const auto verifica = [&] { return m_templates.VerificaTemplate ? m_templates.VerificaTemplate() : false; };
    QString name = m_window.dataSource(ShopData::Generale).field(QStringLiteral("template")).toString();
    // A name with path parts is refused and then treated as no template at all.
    if (!name.isEmpty() && !isPlainSegment(name)) {
        MsgBox(QStringLiteral("Il template \"") + name
                   + QStringLiteral("\" indicato dal negozio non è valido: il nome deve essere quello di una cartella, "
                                    "senza percorso."),
               MsgIcon::Exclamation);
        name.clear();
    }
    if (name.isEmpty()) {
        // On a silent reload the chooser is never shown, and the default entry modello1 goes into
        // the list instead.
        if (m_state.RicaricaSilenziosa || !verifica())
            m_window.addTemplateEntry(modello);
        return;
    }
    // Template folders are named without regard to case, as the shop may come from a system
    // that does not tell them apart.
    const QString actual = findNoCase(joinPath(m_program, QStringLiteral("template")), name);
    // A case-insensitive match takes the folder's real spelling; with no match the stored name is
    // kept.
    if (!actual.isEmpty())
        name = actual;
    m_state.CartellaTemplate = QStringLiteral("template/") + name;
    // A template counts as usable only when its folder holds at least one modello*.htm file.
    if (!listFiles(joinPath(m_program, m_state.CartellaTemplate), QStringLiteral("modello*.htm")).isEmpty()) {
        if (m_templates.CaricaModelli)
            m_templates.CaricaModelli();
    } else if (m_state.RicaricaSilenziosa) {
        m_window.addTemplateEntry(modello);
    } else if (!verifica()) {
        m_window.addTemplateEntry(modello);
        MsgBox(QStringLiteral("Per costruire il negozio sarà necessario scegliere un template"), MsgIcon::Information);
    }
}

} // namespace mx
