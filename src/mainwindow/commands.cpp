/*
 * Keeps a table from command number to procedure for the main window's dispatcher. The constructor
 * fills it first with the commands the dispatcher runs itself: picture clearing, product deletion,
 * build and back office, plus the commands backed by hooks when those hooks are given. Other
 * modules add theirs through registra, limited to 0 to 35 and to numbers that propria does not
 * reserve. EseguiComando runs the procedure it finds and ignores an unknown number.
 * SpostamentoInCorso is raised around the four move commands and around a product deletion.
 */
#include "mainwindow/commands.h"

#include "platform/db/datasource.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "shop/shopstate.h"
#include "shop/shopwindow.h"

#include <QUrl>

namespace mx {

namespace {

// The commands that clear a picture field of the current record of a data source.
struct SvuotaImmagine {
    int command;
    ShopData source;
    const char* field;
};
// svuotaImmagine hands mostraImmagine the last character of the field name as a number, so
// immagine2 gives 2: each field name here must end in its digit.
constexpr SvuotaImmagine kSvuotaImmagine[] = {
    { comando::EliminaImmagine1, ShopData::Articoli, "immagine0" },
    { comando::EliminaImmagine2, ShopData::Articoli, "immagine1" },
    { comando::EliminaImmaginePiccola, ShopData::Articoli, "immagine2" },
    { comando::EliminaImmagineReparto, ShopData::Categorie, "immagine0" },
    { comando::EliminaPulsante, ShopData::Categorie, "immagine1" },
    { comando::EliminaLogo, ShopData::Generale, "immagine0" },
    { comando::EliminaLogoPiccolo, ShopData::Generale, "immagine1" },
};

// The commands the dispatcher runs itself (when their hook is given); no editing procedure
// takes their place.
bool propria(int command)
{
    using namespace comando;
    // A command is reserved even when its hook is missing and the constructor installed nothing
    // for it, so registra can never fill that number.
    for (const SvuotaImmagine& s : kSvuotaImmagine)
        if (s.command == command)
            return true;
    for (int c : { EliminaArticolo, EspandiTutto, ComprimiTutto, comando::EliminaReparto, Variante1, Variante2, Variante3,
                   Variante4, Costruisci, comando::AggiornaSito, BackOffice })
        if (c == command)
            return true;
    return false;
}

} // namespace

// The text is trimmed and parsed strictly. Only http or https with a non-empty host passes, so an
// ftp address or a bare "http:" fails.
bool indirizzoWeb(const QString& url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !parsed.host().isEmpty();
}

Comandi::Comandi(ShopState& state, ShopWindow& window, QString programFolder, ComandiHooks hooks)
    : m_state(state), m_window(window), m_program(std::move(programFolder)), m_hooks(std::move(hooks))
{
    using namespace comando;
    for (const SvuotaImmagine& s : kSvuotaImmagine)
        m_procedure[s.command] = [this, s] { svuotaImmagine(s.source, s.field); };
    m_procedure[EliminaArticolo] = [this] { eliminaArticolo(); };
    if (m_hooks.espandiTutto)
        m_procedure[EspandiTutto] = m_hooks.espandiTutto;
    if (m_hooks.comprimiTutto)
        m_procedure[ComprimiTutto] = m_hooks.comprimiTutto;
    if (m_hooks.eliminaReparto)
        m_procedure[comando::EliminaReparto] = [this] { eliminaReparto(); };
    // The four variant commands pass slot texts "1" to "4" through slotVariante, which ties each
    // one to the current price list when it is read.
    if (m_hooks.opzioniArticolo) {
        const int variants[] = { Variante1, Variante2, Variante3, Variante4 };
        for (int option = 1; option <= 4; ++option)
            m_procedure[variants[option - 1]] = [this, option] {
                m_hooks.opzioniArticolo(slotVariante(option, m_state.ListinoCorrente));
            };
    }
    m_procedure[Costruisci] = [this] { costruisci(); };
    if (m_hooks.aggiornaSito)
        m_procedure[comando::AggiornaSito] = m_hooks.aggiornaSito;
    m_procedure[BackOffice] = [this] { backOffice(); };
}

void Comandi::registra(int command, std::function<void()> procedure)
{
    // A number outside 0 to 35, or a reserved one, is dropped silently. A second registration of
    // the same number replaces the first.
    if (command >= 0 && command <= 35 && !propria(command))
        m_procedure[command] = std::move(procedure);
}

bool Comandi::registrato(int command) const { return m_procedure.count(command) != 0; }

// Option 2 with listino 3 gives "2_3"; with listino 0, or a negative one, it gives just "2".
QString Comandi::slotVariante(int option, int listino)
{
    QString slot = QString::number(option);
    if (listino > 0)
        slot += QLatin1Char('_') + QString::number(listino);
    return slot;
}

void Comandi::EseguiComando(int command)
{
    using namespace comando;
    const auto it = m_procedure.find(command);
    if (it == m_procedure.end())
        return;
    const bool spostamento =
        command == ArticoloSu || command == ArticoloGiu || command == RepartoGiu || command == RepartoSu;
    if (!spostamento) {
        it->second();
        return;
    }
    // The flag is cleared on both paths and the exception is rethrown, so a failed move never
    // leaves SpostamentoInCorso set.
    m_state.SpostamentoInCorso = true;
    try {
        it->second();
    } catch (...) {
        m_state.SpostamentoInCorso = false;
        throw;
    }
    m_state.SpostamentoInCorso = false;
}

void Comandi::eliminaArticolo()
{
    DataSource& articoli = m_window.dataSource(ShopData::Articoli);
    Recordset* rs = articoli.recordset();
    if (!rs || !articoli.hasCurrentRecord())
        return;
    if (MsgBox(QStringLiteral("Eliminare l'articolo selezionato?"), MsgIcon::Question, MsgButtons::YesNo, 1)
        != MsgResult::Yes)
        return;
    // Only the delete itself runs under SpostamentoInCorso; the flag is cleared before the error
    // message and before the cursor moves.
    m_state.SpostamentoInCorso = true;
    try {
        rs->deleteRecord();
    } catch (const DbError& e) {
        m_state.SpostamentoInCorso = false;
        MsgBox(QStringLiteral("Impossibile eliminare l'articolo:\n") + e.message(), MsgIcon::Exclamation);
        return;
    }
    m_state.SpostamentoInCorso = false;
    try {
        // Stepping back lands on the record before the deleted one. If that passes the first
        // record and records remain, moveNext brings the cursor to the new first one.
        rs->movePrevious();
        if (rs->bof() && !rs->eof())
            rs->moveNext();
    } catch (const DbError&) {
        // An empty list has nowhere to go; the product source stays without a record.
    }
    // Both counters are clamped at 0, so a counter that is already 0 does not go negative.
    m_state.TotaleArticoli = qMax<qint64>(0, m_state.TotaleArticoli - 1);
    m_state.ArticoliReparto = qMax<qint64>(0, m_state.ArticoliReparto - 1);
    m_window.AggiornaTotaleArticoli();
}

void Comandi::eliminaReparto()
{
    if (!m_hooks.eliminaReparto)
        return;
    DataSource& categorie = m_window.dataSource(ShopData::Categorie);
    if (!categorie.hasCurrentRecord())
        return;
    // A department with sub-departments is refused outright, with no question asked.
    if (categorie.field(QStringLiteral("hafigli")).toBool()) {
        MsgBox(QStringLiteral("Non è consentito eliminare un reparto che contiene sottoreparti.\n"
                              "Per cancellare questo reparto è necessario rimuovere i sottoreparti."),
               MsgIcon::Information);
        return;
    }
    // The question is asked only when the product source has a current record; an empty department
    // is deleted without it.
    if (m_window.dataSource(ShopData::Articoli).hasCurrentRecord()
        && MsgBox(QStringLiteral("Il reparto contiene articoli che saranno cancellati. Eliminarlo comunque?"),
                  MsgIcon::Question, MsgButtons::YesNo, 1)
            != MsgResult::Yes)
        return;
    m_hooks.eliminaReparto();
}

void Comandi::svuotaImmagine(ShopData source, const char* field)
{
    DataSource& ds = m_window.dataSource(source);
    if (!ds.hasCurrentRecord())
        return;
    // A failure is signalled by the data source; the record then stays as it was.
    if (ds.setField(QString::fromUtf8(field), QString()))
        if (!ds.updateRecord())
            ds.cancelUpdate();
    if (m_hooks.mostraImmagine)
        m_hooks.mostraImmagine(source, QString::fromUtf8(field).right(1).toInt());
}

void Comandi::costruisci()
{
    // What the user typed into the bound fields is committed first; a record that cannot be
    // written stays as it was and the build goes on.
    for (ShopData which : { ShopData::Articoli, ShopData::Categorie, ShopData::Generale }) {
        DataSource& ds = m_window.dataSource(which);
        if (ds.hasCurrentRecord() && !ds.updateRecord())
            ds.cancelUpdate();
    }
    // The shop has templates when the template folder under the program folder holds at least one
    // modello*.htm file.
    const bool haModelli = !m_state.CartellaTemplate.isEmpty()
        && !listFiles(joinPath(m_program, m_state.CartellaTemplate), QStringLiteral("modello*.htm")).isEmpty();
    if (!haModelli) {
        // The loop repeats until verificaTemplate succeeds or the user answers anything but Ok.
        // Without that hook only Cancel leaves, and nothing is built.
        while (!(m_hooks.verificaTemplate && m_hooks.verificaTemplate())) {
            if (MsgBox(QStringLiteral("Per costruire il negozio è necessario scegliere un template"),
                       MsgIcon::Exclamation, MsgButtons::OkCancel)
                != MsgResult::Ok)
                return;
        }
    }
    if (m_hooks.costruisci)
        m_hooks.costruisci();
}

void Comandi::backOffice()
{
    // Without the hook the address is empty, which leads to the notice that the back office is not
    // yet available.
    const QString url = m_hooks.indirizzoBackOffice ? m_hooks.indirizzoBackOffice() : QString();
    if (!url.isEmpty()) {
        if (indirizzoWeb(url))
            ApriDocumento(url, QString());
        else
            MsgBox(QStringLiteral("L'indirizzo del BackOffice \"")
                       + QUrl(url.trimmed()).toDisplayString(QUrl::RemovePassword)
                       + QStringLiteral("\" non è un indirizzo web (http o https) e non viene aperto.\nCorreggerlo "
                                        "nella scheda \"Internet\"."),
                   MsgIcon::Exclamation);
        return;
    }
    MsgBox(QStringLiteral("Il BackOffice non è disponibile finché non si costruisce ed aggiorna il negozio per la "
                          "prima volta.\nIndicarne l'URL nella scheda \"Internet\", quindi costruire ed aggiornare "
                          "il negozio.\n"),
           MsgIcon::Information);
}

} // namespace mx
