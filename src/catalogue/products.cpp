// The product commands: an empty product inserted after or before the selected one, a product
// or department moved one place, and a product shown from elsewhere.
#include "catalogue/language.h"
#include "catalogue/numbering.h"
#include "catalogue/structure.h"
#include "platform/db/datasource.h"
#include "shop/shopstate.h"

namespace mx {

namespace {

// The selected department's key; none when no department is selected.
std::optional<QString> repartoSelezionato(VistaCatalogo& vista)
{
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    if (!categorie.hasCurrentRecord())
        return std::nullopt;
    return categorie.field(QStringLiteral("ID")).toString();
}

// The record source of the product list in the editing language.
QString sqlArticoli(const ShopState& state)
{
    // elencaArticoli compares against this same text, so the product list's SQL must come only
    // from here, or every call would rebind.
    return SelectLingua(QStringLiteral("articoli"), state.LinguaCorrente,
                        QStringLiteral("WHERE catID=? ORDER BY ") + kOrdineArticoli);
}

// Binds the product list to the products of key unless it lists them already.
bool elencaArticoli(DataSource& articoli, const ShopState& state, const QString& key)
{
    // The whole SQL text and the one-parameter list are compared, and any difference rebinds. The
    // return value tells the caller whether it still owes a refresh.
    if (articoli.recordset() && articoli.recordSource() == sqlArticoli(state)
        && articoli.recordSourceParams() == QList<Value> { Value(key) })
        return false;
    impostaArticoliReparto(articoli, state, key);
    return true;
}

// Adds the product row of department key; returns its rowid. Within the caller's transaction.
qint64 aggiungiArticolo(Database& db, const QString& key, qint64 ordinamento)
{
    db.execute(QStringLiteral("INSERT INTO articoli (catID, ordinamento) VALUES (?, ?)"),
               { Value(key), Value(ordinamento) });
    // The rowid is read right after the INSERT on the same connection, before anything else
    // inserts.
    return db.lastInsertRowId();
}

void inserisciArticolo(ShopState& state, VistaCatalogo& vista, bool dopo)
{
    // The flag lives for the whole command, early returns included. mostraArticoliNuovi clears it
    // once the list is refreshed.
    MoveFlag flag(state);
    const std::optional<QString> key = repartoSelezionato(vista);
    // Pending edits are saved before the new row is added. If there is no department, no shop
    // database or the save fails, nothing is inserted.
    if (!key || !state.DatabaseNegozio || !salvaModifiche(vista))
        return;
    Database& db = *state.DatabaseNegozio;
    const Insieme set = articoliDi(*key);
    const std::optional<qint64> current = articoloSelezionato(vista, *key);

    Transaction tx(db);
    // The neighbours are read only for an insert before a selected product.
    const Vicini v = current && !dopo ? vicini(db, set, *current) : Vicini {};
    qint64 n = 1;
    if (dopo) {
        // For an insert after, the ordering value comes from spazioDopo, given the selected
        // product or none.
        n = spazioDopo(db, set, current, 1);
    } else if (!v.riga) {
        // No product selected: before the first.
        if (const std::optional<Posto> end = estremo(db, set, false))
            n = end->ordinamento - 1;
    } else {
        // Example: with the selected row at 10 and the previous one at 5, n is 9 and fits between
        // them. With the previous at 9, n becomes 10, and rinumera is given the selected row's
        // position and 11.
        n = v.riga->ordinamento - 1;
        if (v.prima && v.prima->ordinamento >= n) {
            n = v.prima->ordinamento + 1;
            rinumera(db, set, v.riga->pos, n + 1);
        }
    }
    const qint64 rowid = aggiungiArticolo(db, *key, n);
    // The commit comes before the view is refreshed, so the refreshed list reads the new row.
    tx.commit();
    mostraArticoliNuovi(state, flag, vista, *key, rowid, 1);
}

} // namespace

std::optional<qint64> articoloSelezionato(VistaCatalogo& vista, const QString& key)
{
    DataSource& articoli = vista.dataSource(ShopData::Articoli);
    // The product source may still list another department. The keys are compared without case,
    // and on a mismatch no product counts as selected.
    if (articoli.field(QStringLiteral("catID")).toString().compare(key, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return rowidCorrente(articoli);
}

void mostraArticoliNuovi(ShopState& state, MoveFlag& flag, VistaCatalogo& vista, const QString& key, qint64 rowid,
                         qint64 n)
{
    DataSource& articoli = vista.dataSource(ShopData::Articoli);
    // The result is ignored because a refresh follows either way.
    elencaArticoli(articoli, state, key);
    articoli.refresh();
    // The flag is still set during the refresh and is cleared before the list moves to the new
    // row.
    flag.clear();
    posiziona(articoli, rowid);
    // Both totals grow by the number of products shown, one for a single insert.
    state.TotaleArticoli += n;
    state.ArticoliReparto += n;
    vista.AggiornaTotaleArticoli();
}

void impostaArticoliReparto(DataSource& articoli, const ShopState& state, const QString& key)
{
    articoli.setRecordSource(sqlArticoli(state), { Value(key) });
}

void impostaFratelli(DataSource& fratelli, const ShopState& state, const QString& parent)
{
    // The parent is bound twice. The second copy compared with '###' lets that value list the
    // top-level departments, those whose genitore is Null.
    fratelli.setRecordSource(
        SelectLingua(QStringLiteral("categorie"), state.LinguaCorrente,
                     QStringLiteral("WHERE genitore=? OR (genitore IS NULL AND ?='###') ORDER BY ") + kOrdineReparti),
        { Value(parent), Value(parent) });
}

void InserisciArticoloDopo(ShopState& state, VistaCatalogo& vista) { inserisciArticolo(state, vista, true); }

void InserisciArticoloPrima(ShopState& state, VistaCatalogo& vista) { inserisciArticolo(state, vista, false); }

void CreaArticolo(ShopState& state, VistaCatalogo& vista, qint64 ordinamento)
{
    MoveFlag flag(state);
    const std::optional<QString> key = repartoSelezionato(vista);
    if (!key || !state.DatabaseNegozio || !salvaModifiche(vista))
        return;
    Database& db = *state.DatabaseNegozio;
    Transaction tx(db);
    const qint64 rowid = aggiungiArticolo(db, *key, ordinamento);
    tx.commit();
    mostraArticoliNuovi(state, flag, vista, *key, rowid, 1);
}

void SpostaElemento(ShopState& state, VistaCatalogo& vista, int tipo, int direzione)
{
    // Only tipo 1 moves a department. Any other value moves a product.
    const bool reparto = tipo == 1;
    DataSource& ds = vista.dataSource(reparto ? ShopData::Categorie : ShopData::Articoli);
    const std::optional<qint64> current = rowidCorrente(ds);
    if (!current || !state.DatabaseNegozio || !salvaModifiche(vista))
        return;
    Database& db = *state.DatabaseNegozio;
    const QString key = ds.field(QStringLiteral("ID")).toString();
    // A department moves among the children of its parent node, and a product among the products
    // of its catID.
    const Insieme set = reparto ? figliDi(chiaveNodo(ds.field(QStringLiteral("genitore"))))
                                : articoliDi(ds.field(QStringLiteral("catID")).toString());

    const Vicini v = vicini(db, set, *current);
    // A negative direction swaps with the row before it, and any other with the row after it. At
    // either end there is no neighbour and nothing is swapped.
    const std::optional<Posto>& other = direzione < 0 ? v.prima : v.dopo;
    if (v.riga && other) {
        Transaction tx(db);
        scambia(db, set.table, *v.riga, *other);
        tx.commit();
        // The list in its new order, the moved row current again.
        ds.refresh();
        posiziona(ds, *current);
        if (reparto) {
            // For a department, the siblings list is refreshed too and placed on the moved row.
            DataSource& fratelli = vista.dataSource(ShopData::Fratelli);
            fratelli.refresh();
            posiziona(fratelli, *current);
        }
    }
    // The tree is rebuilt and the node reselected even when no swap took place.
    if (reparto) {
        vista.RiempiAlbero(false);
        vista.selezionaNodo(key);
    }
}

bool MostraArticolo(ShopState& state, VistaCatalogo& vista, qint64 id)
{
    if (!state.DatabaseNegozio)
        return false;
    Database& db = *state.DatabaseNegozio;
    const auto found = db.query(QStringLiteral("SELECT rowid, catID FROM articoli WHERE ID = ?"), { Value(id) });
    if (found.isEmpty())
        return false;
    const qint64 productRow = found[0][0].toInt();
    const QString key = found[0][1].toString();
    // The department row is looked up by its key in categorie.
    const std::optional<qint64> departmentRow = rowidDi(db, QStringLiteral("categorie"), Value(key));
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    // If the department is not found or cannot be made current, the product is not shown and the
    // result is false.
    if (!departmentRow || !posiziona(categorie, *departmentRow))
        return false;
    // The department's reposition lists its products; without a window that does, so does this.
    DataSource& articoli = vista.dataSource(ShopData::Articoli);
    if (elencaArticoli(articoli, state, key))
        articoli.refresh();
    vista.selezionaNodo(key);
    // The product is placed only after the department node is selected.
    posiziona(articoli, productRow);
    vista.selezionaScheda(QStringLiteral("kArticoli"));
    return true;
}

} // namespace mx
