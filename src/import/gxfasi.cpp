// The Gestix import's view of the catalogue and its two phases: departments, then products.
#include "catalogue/language.h"
#include "catalogue/numbering.h"
#include "import/gx_p.h"
#include "import/gxprogresso.h"
#include "import/gxregole.h"
#include "shop/shopstate.h"

#include <QHash>
#include <QSet>

namespace mx::gx {

namespace {

const QString kID = QStringLiteral("ID");

// Codes and keys are compared without regard to case.
QString piega(const QString& s) { return s.toCaseFolded(); }

DbError nonInserito(const char* what)
{
    return DbError(DbErrorKind::Other, QString::fromLatin1(what) + QStringLiteral(" not inserted"));
}

} // namespace

// ---------------------------------------------------------------- the view

Vista::Vista(ShopState& state, QString primoModello)
    : m_state(state)
    , m_modello(std::move(primoModello))
{
    Database& db = *state.DatabaseNegozio;
    for (DataSource& ds : m_sources) {
        ds.setDatabase(db);
        QObject::connect(&ds, &DataSource::error, &ds, [this](const DbError& e) { m_errore = e; });
    }
    categorie().setRecordSource(SelectLingua(QStringLiteral("categorie"), state.LinguaCorrente,
                                             QStringLiteral("ORDER BY ") + kOrdineReparti));
    QObject::connect(&categorie(), &DataSource::reposition, &categorie(), [this] { repositionCategorie(); });
}

// The product list is bound to the department's products and read when a product is added to
// it: the import moves from department to department far more often than it reads the list.
void Vista::repositionCategorie()
{
    if (m_state.SpostamentoInCorso)
        return;
    articoli().close();
    impostaArticoliReparto(articoli(), m_state, repartoCorrente().value_or(QStringLiteral("###")));
}

void Vista::posizionaReparto(const std::optional<QString>& key)
{
    m_state.SpostamentoInCorso = true;
    categorie().refresh();
    Recordset* rs = categorie().recordset();
    bool found = false;
    if (rs && key) {
        const std::optional<qint64> row = rowidDi(*m_state.DatabaseNegozio, QStringLiteral("categorie"), Value(*key));
        if (row) {
            m_state.SpostamentoInCorso = false;
            found = posiziona(categorie(), *row);
        }
    }
    if (rs && !found && rs->recordCount() > 0) {
        // Before the first record: no department current.
        m_state.SpostamentoInCorso = true;
        rs->moveFirst();
        m_state.SpostamentoInCorso = false;
        rs->movePrevious();
    }
    m_state.SpostamentoInCorso = false;
    if (!found)
        repositionCategorie();
}

std::optional<QString> Vista::repartoCorrente()
{
    if (!categorie().hasCurrentRecord())
        return std::nullopt;
    return categorie().field(kID).toString();
}

void Vista::scrivi(DataSource& ds, const QList<std::pair<QString, Value>>& fields)
{
    m_errore.reset();
    bool ok = true;
    for (const auto& [name, value] : fields)
        ok = ok && ds.setField(name, value);
    ok = ok && ds.updateRecord();
    if (!ok) {
        ds.cancelUpdate();
        throw m_errore.value_or(DbError(DbErrorKind::Other, QStringLiteral("record not saved")));
    }
}

// ---------------------------------------------------------------- Gestix tables

int Tabella::indice(const QString& field)
{
    const auto it = m_indici.constFind(field);
    if (it != m_indici.constEnd())
        return *it;
    const int i = m_table.field(field); // NoSuchField
    m_indici.insert(field, i);
    return i;
}

const Value& Tabella::valore(int row, const QString& field) { return m_table.rows.at(row).at(indice(field)); }

JetType Tabella::tipo(const QString& field) { return m_table.columns.at(indice(field)).type; }

// ---------------------------------------------------------------- departments

void importaReparti(Tabella& categoria, const OpzioniGX& o, ShopState& state, Vista& vista, ProgressoGX& progresso)
{
    Database& db = *state.DatabaseNegozio;
    // The departments there were before: an earlier import's keep their titles.
    QSet<QString> esistenti;
    for (const QList<Value>& row : db.query(QStringLiteral("SELECT ID FROM categorie")))
        esistenti.insert(piega(row.at(0).toString()));

    const int n = categoria.righe();
    progresso.impostaFase(QStringLiteral("Importazione reparti..."), n > 0 ? n : 1);
    DataSource& categorie = vista.categorie();
    for (int r = 0; r < n; ++r) {
        const QString key = chiaveRepartoGX(categoria.valore(r, QStringLiteral("Id")));
        if (!esistenti.contains(piega(key))) {
            const TitoloReparto t = titoloRepartoGX(categoria.valore(r, QStringLiteral("Nome")), o.marcatore);
            const std::optional<qint64> prima = rowidCorrente(categorie);
            // Without a current department (the root selected, or none yet) it goes to the top
            // level; otherwise right after the current one.
            if (!prima)
                InserisciSottoreparto(state, vista);
            else
                InserisciRepartoDopo(state, vista);
            const std::optional<qint64> nuovo = rowidCorrente(categorie);
            if (!nuovo || nuovo == prima)
                throw nonInserito("department");
            vista.scrivi(categorie, { { kID, Value(key) },
                                      { QStringLiteral("pagina"), Value(key) },
                                      { QStringLiteral("titolo"), Value(t.titolo) },
                                      { QStringLiteral("descrizione"), Value(t.descrizione) } });
        }
        progresso.AvanzaProgresso(r + 1);
    }
}

// ---------------------------------------------------------------- products

namespace {

// The values a product is written with: code, title, price and, when an offer source is
// chosen, the offer price.
QList<Value> valoriArticolo(Tabella& articoli, int r, const OpzioniGX& o, const QString& codice, const QString& titolo)
{
    const Value& iva = articoli.valore(r, QStringLiteral("iva"));
    const JetType tipoIva = articoli.tipo(QStringLiteral("iva"));
    const auto prezzo = [&](const QString& campo) {
        return Value(prezzoGX(articoli.valore(r, campo), articoli.tipo(campo), o.iva, iva, tipoIva));
    };
    QList<Value> values { Value(codice), Value(titolo), prezzo(o.campoPrezzo) };
    if (!o.campoOfferta.isEmpty())
        values.append(prezzo(o.campoOfferta));
    return values;
}

} // namespace

void importaArticoli(Tabella& articoli, const OpzioniGX& o, bool gestix3, ShopState& state, Vista& vista,
                     ProgressoGX& progresso)
{
    Database& db = *state.DatabaseNegozio;
    // The departments now, with those just created; the products there were before.
    QHash<QString, qint64> reparti;
    for (const QList<Value>& row : db.query(QStringLiteral("SELECT rowid, ID FROM categorie")))
        reparti.insert(piega(row.at(1).toString()), row.at(0).toInt());
    QHash<QString, QList<qint64>> codici;
    for (const QList<Value>& row : db.query(QStringLiteral("SELECT rowid, codice FROM articoli ORDER BY rowid")))
        if (!row.at(1).isNull())
            codici[piega(row.at(1).toString())].append(row.at(0).toInt());

    // A product is written by its row, new or known alike: the code, the title in the editing
    // language, the price and the offer price of the price list.
    QString scrivi = QStringLiteral("UPDATE articoli SET codice = ?, %1 = ?, %2 = ?")
                         .arg(sqlIdentifier(CampoLingua(QStringLiteral("titolo"), state)),
                              sqlIdentifier(QStringLiteral("prezzo") + o.suffissoListino));
    if (!o.campoOfferta.isEmpty())
        scrivi += QStringLiteral(", %1 = ?").arg(sqlIdentifier(QStringLiteral("offertaprezzo") + o.suffissoListino));
    scrivi += QStringLiteral(" WHERE rowid = ?");

    const int n = articoli.righe();
    progresso.impostaFase(QStringLiteral("Importazione articoli..."), n > 0 ? n : 1);
    DataSource& categorie = vista.categorie();
    // The department the product list shows; it is moved only for the products added to it.
    std::optional<qint64> reparto;
    const auto mostraReparto = [&] {
        if (reparto && rowidCorrente(categorie) != reparto && !posiziona(categorie, *reparto))
            throw DbError(DbErrorKind::Other, QStringLiteral("department not selected"));
    };
    for (int r = 0; r < n; ++r) {
        const auto avanti = [&] { progresso.AvanzaProgresso(r + 1); };
        if (gestix3 && !articoloVisibileGX(articoli.valore(r, QStringLiteral("Vista")), o.vista)) {
            avanti();
            continue;
        }
        const Value& idCategoria = articoli.valore(r, QStringLiteral("IdCategoria"));
        const auto trovato = idCategoria.isNull() || idCategoria.toString().isEmpty()
            ? reparti.constEnd()
            : reparti.constFind(piega(chiaveRepartoGX(idCategoria)));
        if (trovato == reparti.constEnd()) {
            avanti();
            continue;
        }
        reparto = *trovato;
        const QString codice =
            codiceArticoloGX(articoli.valore(r, QStringLiteral("Codice")), articoli.valore(r, QStringLiteral("Id")));
        const QString titolo = titoloArticoloGX(articoli.valore(r, QStringLiteral("Descrizione")), o.marcatore);
        const auto noti = codici.constFind(piega(codice));
        QList<qint64> righe;
        if (noti == codici.constEnd()) {
            // A new product at the end of its department's list.
            mostraReparto();
            DataSource& prodotti = vista.articoli();
            if (prodotti.hasCurrentRecord())
                prodotti.moveLast();
            const std::optional<qint64> prima = rowidCorrente(prodotti);
            InserisciArticoloDopo(state, vista);
            const std::optional<qint64> nuovo = rowidCorrente(prodotti);
            if (!nuovo || nuovo == prima)
                throw nonInserito("product");
            righe = { *nuovo };
        } else if (o.aggiorna) {
            righe = *noti;
        }
        if (!righe.isEmpty()) {
            const QList<Value> values = valoriArticolo(articoli, r, o, codice, titolo);
            for (qint64 row : righe)
                db.execute(scrivi, values + QList<Value> { Value(row) });
        }
        avanti();
    }
    mostraReparto();
}

} // namespace mx::gx
