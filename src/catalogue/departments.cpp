// The department commands: a sibling inserted after or before the selected department, a
// sub-department, and the delete of a department with its products.
#include "catalogue/language.h"
#include "catalogue/numbering.h"
#include "catalogue/structure.h"
#include "platform/db/datasource.h"
#include "platform/interaction.h"
#include "shop/shopstate.h"

namespace mx {

namespace {

const QString kNuovoReparto = QStringLiteral("Nuovo Reparto");

// The values a new department row gets beyond its key, counter, page, template and title.
struct NuovoReparto {
    qint64 ordinamento = 0;
    Value genitore;
    Value livello;
    bool affiancati = false; // a sibling gets the blank choice of its side-by-side setting
};

// Adds the department row; returns its rowid. Within the caller's transaction.
qint64 aggiungiReparto(Database& db, const ShopState& state, const VistaCatalogo& vista, const NuovoReparto& r)
{
    // The counter is one more than the largest stored value, or 1 for an empty table. The key is
    // made from it: 7 gives "cat007" and 1234 gives "cat1234". The same key is also written as the
    // page.
    const qint64 contatore = db.scalar(QStringLiteral("SELECT COALESCE(MAX(contatore), 0) + 1 FROM categorie")).toInt();
    const QString key = chiaveReparto(contatore);
    // The title column is the one CampoLingua names for the current language, and it is filled
    // with "Nuovo Reparto".
    QString columns = QStringLiteral("ID, contatore, pagina, ordinamento, genitore, livello, template, ")
        + sqlIdentifier(CampoLingua(QStringLiteral("titolo"), state));
    QList<Value> values { Value(key),
                          Value(contatore),
                          Value(key),
                          Value(r.ordinamento),
                          r.genitore,
                          r.livello,
                          Value(vista.primoModello()),
                          Value(kNuovoReparto) };
    // The side-by-side column is set to a single blank only when asked; otherwise the insert
    // leaves it alone.
    if (r.affiancati) {
        columns += QStringLiteral(", affiancati");
        values << Value(QStringLiteral(" "));
    }
    // One placeholder per value, so the column list and the value list stay the same length.
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db.execute(QStringLiteral("INSERT INTO categorie (%1) VALUES (%2)").arg(columns, marks.join(QStringLiteral(", "))),
               values);
    return db.lastInsertRowId();
}

// After the commit: the department list read again and the tree rebuilt with the move flag
// still set; then the flag cleared and the row rowid made current, so that the panels follow it
// once.
void mostraReparto(MoveFlag& flag, VistaCatalogo& vista, qint64 rowid)
{
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    categorie.refresh();
    // The tree is rebuilt while the move flag is still set. Clearing the flag before positioning
    // makes only that last move reach the panels.
    vista.RiempiAlbero(false);
    flag.clear();
    posiziona(categorie, rowid);
}

// Inserts a sibling of the selected department: n from the current number and its neighbour,
// the following siblings shifted when no gap is left, then the new row.
void inserisciFratello(ShopState& state, VistaCatalogo& vista, bool dopo)
{
    MoveFlag flag(state);
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    const std::optional<qint64> current = rowidCorrente(categorie);
    if (!current || !state.DatabaseNegozio || !salvaModifiche(vista))
        return;
    Database& db = *state.DatabaseNegozio;
    // The siblings are the children of the selected department's parent, and a null parent means
    // the root "###".
    const Insieme set = figliDi(chiaveNodo(categorie.field(QStringLiteral("genitore"))));
    const NuovoReparto base { 0, categorie.field(QStringLiteral("genitore")),
                              categorie.field(QStringLiteral("livello")), true };

    Transaction tx(db);
    const Vicini v = vicini(db, set, *current);
    // Returns before the commit, so no row is added when the current department is not among its
    // siblings.
    if (!v.riga)
        return;
    NuovoReparto r = base;
    if (dopo) {
        // After the current one: the new number is current+1. If the next sibling holds that
        // number or less, the siblings from the next one on are renumbered starting at current+2.
        // With numbers 5 and 6, the new row gets 6 and the old 6 becomes 7.
        r.ordinamento = v.riga->ordinamento + 1;
        if (v.dopo && v.dopo->ordinamento <= r.ordinamento)
            rinumera(db, set, v.dopo->pos, r.ordinamento + 1);
    } else {
        // Before the current one: the new number is current−1 when that leaves a gap. With 2 and 5
        // the new row gets 4. With 4 and 5, it takes 5 and the current and later siblings are
        // renumbered from 6. With no previous sibling, it simply gets current−1.
        r.ordinamento = v.riga->ordinamento - 1;
        if (v.prima && v.prima->ordinamento >= r.ordinamento) {
            r.ordinamento = v.prima->ordinamento + 1;
            rinumera(db, set, v.riga->pos, r.ordinamento + 1);
        }
    }
    const qint64 rowid = aggiungiReparto(db, state, vista, r);
    tx.commit();
    mostraReparto(flag, vista, rowid);
}

} // namespace

// A null key stands for the root, whose node key is "###".
QString chiaveNodo(const Value& key) { return key.isNull() ? QStringLiteral("###") : key.toString(); }

// The counter is zero-padded to at least three digits.
QString chiaveReparto(qint64 contatore) { return QStringLiteral("cat%1").arg(contatore, 3, 10, QLatin1Char('0')); }

void InserisciRepartoDopo(ShopState& state, VistaCatalogo& vista) { inserisciFratello(state, vista, true); }

void InserisciRepartoPrima(ShopState& state, VistaCatalogo& vista) { inserisciFratello(state, vista, false); }

// Adds a sibling of the current department at the given order number, with no neighbour check and
// no renumbering.
void CreaReparto(ShopState& state, VistaCatalogo& vista, qint64 ordinamento)
{
    MoveFlag flag(state);
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    if (!categorie.hasCurrentRecord() || !state.DatabaseNegozio || !salvaModifiche(vista))
        return;
    Database& db = *state.DatabaseNegozio;
    Transaction tx(db);
    const qint64 rowid = aggiungiReparto(
        db, state, vista,
        { ordinamento, categorie.field(QStringLiteral("genitore")), categorie.field(QStringLiteral("livello")), true });
    tx.commit();
    mostraReparto(flag, vista, rowid);
}

// With no current department, the new one is top-level under "###" at level 1. Otherwise it is a
// child of the current one, one level deeper. It is placed after its last sibling, or given 1 when
// there is none, and the parent is marked as having children. The side-by-side column is not set.
void InserisciSottoreparto(ShopState& state, VistaCatalogo& vista)
{
    MoveFlag flag(state);
    if (!state.DatabaseNegozio || !salvaModifiche(vista))
        return;
    Database& db = *state.DatabaseNegozio;
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    const std::optional<qint64> parentRow = rowidCorrente(categorie);
    NuovoReparto r;
    r.genitore = parentRow ? Value(chiaveNodo(categorie.field(QStringLiteral("ID")))) : Value(QStringLiteral("###"));
    r.livello = parentRow ? Value(categorie.field(QStringLiteral("livello")).toInt() + 1) : Value(1);

    Transaction tx(db);
    const std::optional<Posto> last = estremo(db, figliDi(r.genitore.toString()), true);
    r.ordinamento = last ? last->ordinamento + 1 : 1;
    const qint64 rowid = aggiungiReparto(db, state, vista, r);
    if (parentRow)
        db.execute(QStringLiteral("UPDATE categorie SET hafigli = ? WHERE rowid = ?"),
                   { Value(true), Value(*parentRow) });
    tx.commit();
    mostraReparto(flag, vista, rowid);
}

void EliminaReparto(ShopState& state, VistaCatalogo& vista)
{
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    const std::optional<qint64> row = rowidCorrente(categorie);
    if (!row || !state.DatabaseNegozio)
        return;
    Database& db = *state.DatabaseNegozio;
    // The last remaining department is never deleted.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM categorie")).toInt() < 2) {
        MsgBox(QStringLiteral("Almeno un reparto deve essere definito: non è possibile eliminare questo reparto"),
               MsgIcon::Exclamation);
        return;
    }
    // What was typed into the department or its products goes with them.
    scartaModifiche(state, vista);
    const QString key = categorie.field(QStringLiteral("ID")).toString();
    const QString parent = chiaveNodo(categorie.field(QStringLiteral("genitore")));

    // The department, its products and its parent's flag together.
    Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM categorie WHERE rowid = ?"), { Value(*row) });
    // The products are counted before they are deleted, so the totals below can be reduced by the
    // same number.
    const qint64 nArt
        = db.scalar(QStringLiteral("SELECT COUNT(*) AS nArt FROM articoli WHERE catID = ?"), { Value(key) }).toInt();
    db.execute(QStringLiteral("DELETE FROM articoli WHERE catID = ?"), { Value(key) });
    std::optional<qint64> parentRow;
    if (parent != QStringLiteral("###")) {
        parentRow = rowidDi(db, QStringLiteral("categorie"), Value(parent));
        // The parent's children flag is cleared only when no child of it is left after the delete.
        if (parentRow && !estremo(db, figliDi(parent), false))
            db.execute(QStringLiteral("UPDATE categorie SET hafigli = ? WHERE rowid = ?"),
                       { Value(false), Value(*parentRow) });
    }
    tx.commit();

    // Both totals are clamped at zero rather than going negative.
    state.TotaleArticoli = qMax<qint64>(0, state.TotaleArticoli - nArt);
    state.ArticoliReparto = qMax<qint64>(0, state.ArticoliReparto - nArt);
    vista.AggiornaTotaleArticoli();

    // The flag is set again for the refresh and the tree rebuild that follow the commit.
    MoveFlag flag(state);
    categorie.refresh();
    vista.RiempiAlbero(false);
    if (parentRow) {
        flag.clear();
        posiziona(categorie, *parentRow);
        return;
    }
    // No department selected: the record set before its first record, the root's node selected.
    Recordset* rs = categorie.recordset();
    // The flag is cleared between the two moves, so only the move to before the first record
    // happens with it clear.
    if (rs && rs->recordCount() > 0) {
        rs->moveFirst();
        flag.clear();
        rs->movePrevious();
    }
    // Cleared here too, for when there is no record set or it holds no records.
    flag.clear();
    vista.selezionaNodo(QStringLiteral("###"));
    vista.CambiaScheda();
}

} // namespace mx
