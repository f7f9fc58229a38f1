#include "import/gximport.h"

#include "import/backupcatalogo.h"
#include "import/backupnegozio.h"
#include "import/gx_p.h"
#include "import/gxdatabase.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "shop/shopstate.h"
#include "shop/shopstore.h"

#include <memory>

namespace mx {

namespace {

const QString kNonImportati = QStringLiteral("Non è stato possibile importare i dati");

// The numbered backup with the shop closed, then its message or question; false when the user
// chose not to import without one.
bool backup(const EdizioneGX& e, AmbienteGX& a)
{
    QString copia;
    if (a.store)
        a.store->conNegozioChiuso([&] { copia = CreaBackupCatalogo(a.state); });
    const bool avanti = e.multiazienda && !e.gestix3
        ? esitoBackup(a.state, copia, QStringLiteral("Non è possibile creare un backup:"))
        : esitoBackup(a.state, copia);
    a.state.AvvioCompletato = true;
    return avanti;
}

void fineSenzaGestix(AmbienteGX& a)
{
    a.progresso.ChiudiProgresso();
    MsgBox(QStringLiteral("Gestix non è stato trovato"), MsgIcon::Exclamation);
}

// The phases in one transaction on the Gestix database at path; errors are thrown, the
// transaction then rolled back.
void importa(const EdizioneGX& e, const OpzioniGX& o, const QString& path, AmbienteGX& a, gx::Vista& vista)
{
    std::unique_ptr<ForeignDatabase> gestix = ForeignDatabase::open(path);
    gx::Tabella categoria(gestix->readTable(QStringLiteral("Categoria")));
    Database& db = *a.state.DatabaseNegozio;
    Transaction tx(db);
    vista.posizionaReparto(a.finestra.repartoCorrente());
    gx::importaReparti(categoria, o, a.state, vista, a.progresso);
    gx::Tabella articoli(gestix->readTable(QStringLiteral("Articoli")));
    gx::importaArticoli(articoli, o, e.gestix3, a.state, vista, a.progresso);
    tx.commit();
}

} // namespace

void importaGX(const EdizioneGX& e, const QString& opzioni, AmbienteGX& a)
{
    ShopState& state = a.state;
    // Kept for the next time whatever happens next; a file that cannot be written is no reason
    // not to import.
    (void)salvaOpzioniGX(state.CartellaNegozio, e.gestix3, opzioni);
    const OpzioniGX o = leggiOpzioniGX(opzioni, e.gestix3);
    if (o.backup && !backup(e, a))
        return;
    if (!state.DatabaseNegozio)
        return; // the shop could not be reloaded after the backup, and the user has been told why

    // The single-company editions show their progress before they look for the database; the
    // multi-company ones once the company is chosen.
    if (!e.multiazienda)
        a.progresso.MostraProgresso();
    QString path = pathReteGX(e.applicazione);
    if (!e.multiazienda && !path.isEmpty() && !fileExists(path))
        path.clear();
    if (path.isEmpty()) {
        fineSenzaGestix(a);
        return;
    }

    const std::optional<QString> iniziale = a.finestra.repartoCorrente();
    bool fallito = false;
    QString dettaglio; // what makes a damaged Gestix file unreadable, told with the message
    std::optional<gx::Vista> vista;
    try {
        if (e.multiazienda) {
            const RegistroAziendeGX registro(path);
            const QString risposta = a.progresso.scegliAzienda(registro.aziende());
            if (risposta.isEmpty()) {
                a.progresso.scaricaFinestra();
                return;
            }
            const std::optional<QString> azienda = registro.percorso(risposta);
            if (!azienda) {
                a.progresso.scaricaFinestra();
                MsgBox(kNonImportati, MsgIcon::Exclamation);
                return;
            }
            path = *azienda;
            a.progresso.MostraProgresso();
        }
        if (!a.finestra.salvaModifiche())
            throw DbError(DbErrorKind::Other, QStringLiteral("the main window's edits cannot be saved"));
        vista.emplace(state, a.finestra.primoModello());
        importa(e, o, path, a, *vista);
    } catch (const DamagedDatabaseError& damaged) {
        fallito = true;
        dettaglio = damaged.message();
    } catch (const std::exception&) {
        fallito = true;
    }

    // Everything was written or nothing was: the main window reads the catalogue again.
    std::optional<QString> reparto = iniziale;
    try {
        if (!fallito && vista)
            reparto = vista->repartoCorrente();
        vista.reset();
        state.TotaleArticoli = state.DatabaseNegozio->scalar(QStringLiteral("SELECT COUNT(*) FROM articoli")).toInt();
        a.finestra.mostraRisultato(reparto);
    } catch (const std::exception&) {
    }
    a.progresso.ChiudiProgresso();
    if (fallito)
        MsgBox(dettaglio.isEmpty() ? kNonImportati : kNonImportati + QStringLiteral("\r\n") + dettaglio,
               MsgIcon::Exclamation);
    else
        MsgBox(QStringLiteral("Importazione completata"), MsgIcon::Information);
}

void ImportaGX3Multi(const QString& opzioni, AmbienteGX& ambiente)
{
    importaGX(*edizioneGX(QStringLiteral("5")), opzioni, ambiente);
}

void ImportaGX2Multi(const QString& opzioni, AmbienteGX& ambiente)
{
    importaGX(*edizioneGX(QStringLiteral("2")), opzioni, ambiente);
}

namespace {

// The single-company edition of a family with that application name (the cash-desk edition or
// the standard one).
EdizioneGX edizioneSingola(bool gestix3, const QString& applicazione)
{
    for (const EdizioneGX& e : edizioniGX())
        if (e.gestix3 == gestix3 && !e.multiazienda && e.applicazione == applicazione)
            return e;
    EdizioneGX e = *edizioneGX(gestix3 ? QStringLiteral("3") : QStringLiteral("0"));
    e.applicazione = applicazione;
    return e;
}

} // namespace

void ImportaGX3(const QString& opzioni, const QString& applicazione, AmbienteGX& ambiente)
{
    importaGX(edizioneSingola(true, applicazione), opzioni, ambiente);
}

void ImportaGX2(const QString& opzioni, const QString& applicazione, AmbienteGX& ambiente)
{
    importaGX(edizioneSingola(false, applicazione), opzioni, ambiente);
}

} // namespace mx
