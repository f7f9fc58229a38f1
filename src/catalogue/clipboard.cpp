#include "catalogue/clipboard.h"

#include "catalogue/numbering.h"
#include "catalogue/structure.h"
#include "platform/db/datasource.h"
#include "platform/interaction.h"
#include "shop/shopstate.h"

namespace mx
{

namespace
{

const QString kArticoli = QStringLiteral("articoli"), kCategorie = QStringLiteral("categorie"),
              kClipArticoli = QStringLiteral("cliparticoli"),
              kClipCategorie = QStringLiteral("clipcategorie");
const QString kIncollaArticolo = QStringLiteral("incolla articolo"),
              kIncollaCategoria = QStringLiteral("incolla categoria");

// A paste takes at most this many columns of a product.
constexpr qsizetype kMaxColonne = 256;

// The columns of table except the excluded ones (compared in lower case), as SQL names.
QStringList colonne(Database& db, const QString& table, std::initializer_list<const char*> esclusi)
{
    QStringList out;
    for (const FieldDef& f : db.tableDef(table).fields) {
        bool escluso = false;
        for (const char* e : esclusi)
            escluso = escluso || f.name.toLower() == QLatin1String(e);
        if (!escluso)
            out << sqlIdentifier(f.name);
    }
    return out;
}

QStringList colonneArticolo(Database& db, const QString& table)
{
    return colonne(db, table, { "id", "catid", "inelenco", "ordinamento" });
}

QStringList colonneReparto(Database& db, const QString& table)
{
    return colonne(db, table,
        { "id", "pagina", "genitore", "hafigli", "livello", "contatore", "ordinamento" });
}

qint64 conta(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + sqlIdentifier(table)).toInt();
}

// The products of articoli selected by where (an ordered clause with its value) into an emptied
// cliparticoli. Within the caller's transaction.
void copiaArticoli(Database& db, const QString& where, const Value& param)
{
    const QString cols = colonneArticolo(db, kArticoli).join(QStringLiteral(", "));
    db.execute(QStringLiteral("DELETE FROM cliparticoli"));
    db.execute(
        QStringLiteral("INSERT INTO cliparticoli (%1) SELECT %1 FROM articoli %2").arg(cols, where),
        { param });
}

// The hourglass for a guard's life.
class Clessidra
{
public:
    explicit Clessidra(VistaAppunti& a)
        : m_a(a)
    {
        m_a.clessidra(true);
    }
    ~Clessidra() { m_a.clessidra(false); }
    Clessidra(const Clessidra&) = delete;
    Clessidra& operator=(const Clessidra&) = delete;

private:
    VistaAppunti& m_a;
};

// Whether n products may be pasted: one without asking, more after the question.
bool confermaIncolla(qint64 n)
{
    return n == 1
        || (n > 1
            && MsgBox(QStringLiteral("Saranno incollati") + QLatin1Char(' ') + QString::number(n)
                       + QStringLiteral(" articoli. Procedere?"),
                   MsgIcon::Question, MsgButtons::YesNo)
                == MsgResult::Yes);
}

// Writes the n products of cliparticoli (table order) into department key after its product
// rowid (after the last when none), numbered as n inserts after one another number them; the
// columns the insert does not set come from the copy. Returns the rowid of the last one.
// Within the caller's transaction.
qint64 scriviArticoli(Database& db, const QString& key, std::optional<qint64> dopo, qint64 n)
{
    const qint64 first = spazioDopo(db, articoliDi(key), dopo, n);
    const QStringList cols = colonneArticolo(db, kClipArticoli).mid(0, kMaxColonne);
    const QString list
        = cols.isEmpty() ? QString() : QStringLiteral(", ") + cols.join(QStringLiteral(", "));
    db.execute(QStringLiteral(
                   "INSERT INTO articoli (catID, ordinamento%1) SELECT ?, ? + ROW_NUMBER() OVER "
                   "(ORDER BY rowid) - 1%1 FROM cliparticoli ORDER BY rowid")
                   .arg(list),
        { Value(key), Value(first) });
    return db.lastInsertRowId();
}

// After a failed paste: the department list, the tree and the product list as stored, the
// department of key ("" the root) selected again and followed by the panels.
void ripristinaVista(ShopState& state, VistaCatalogo& vista, const QString& key)
{
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    categorie.refresh();
    Database db = categorie.database();
    if (const std::optional<qint64> row
        = key.isEmpty() ? std::nullopt : rowidDi(db, kCategorie, Value(key)))
        posiziona(categorie, *row);
    else if (Recordset* rs = categorie.recordset())
        rs->movePrevious(); // the root
    vista.RiempiAlbero(false);
    vista.selezionaNodo(key.isEmpty() ? QStringLiteral("###") : key);
    DataSource& articoli = vista.dataSource(ShopData::Articoli);
    if (!key.isEmpty())
        impostaArticoliReparto(articoli, state, key);
    articoli.refresh();
}

} // namespace

void CopiaArticolo(ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti)
{
    DataSource& articoli = vista.dataSource(ShopData::Articoli);
    if (!articoli.hasCurrentRecord() || !state.DatabaseNegozio)
        return;
    Database& db = *state.DatabaseNegozio;
    Transaction tx(db);
    copiaArticoli(db, QStringLiteral("WHERE ID = ?"), articoli.field(QStringLiteral("ID")));
    tx.commit();
    appunti.AggiornaComandi(kIncollaArticolo, true);
    appunti.AggiornaComandi(kIncollaCategoria, false);
}

void CopiaArticoliReparto(ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti)
{
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    if (!categorie.hasCurrentRecord() || !state.DatabaseNegozio)
        return;
    Database& db = *state.DatabaseNegozio;
    const Value key = categorie.field(QStringLiteral("ID"));
    // A department without products leaves the clipboard as it is.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM articoli WHERE catID = ?"), { key }).toInt()
        == 0)
        return;
    Transaction tx(db);
    copiaArticoli(db, QStringLiteral("WHERE catID = ? ORDER BY ") + kOrdineArticoli, key);
    tx.commit();
    if (!tx.joined()) // a department copy says so after its own commit
        appunti.AggiornaComandi(kIncollaArticolo, true);
}

void CopiaReparto(ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti)
{
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    if (!categorie.hasCurrentRecord() || !state.DatabaseNegozio)
        return;
    const bool conArticoli = vista.dataSource(ShopData::Articoli).hasCurrentRecord()
        && MsgBox(QStringLiteral("Copiare anche tutti gli articoli del reparto?"),
               MsgIcon::Question, MsgButtons::YesNo)
            == MsgResult::Yes;
    Database& db = *state.DatabaseNegozio;
    Transaction tx(db);
    if (conArticoli)
        CopiaArticoliReparto(state, vista, appunti);
    const QString cols = colonneReparto(db, kCategorie).join(QStringLiteral(", "));
    db.execute(QStringLiteral("DELETE FROM clipcategorie"));
    db.execute(QStringLiteral(
                   "INSERT INTO clipcategorie (%1, incolla_articoli) SELECT %1, ? FROM categorie "
                   "WHERE ID = ?")
                   .arg(cols),
        { Value(conArticoli), categorie.field(QStringLiteral("ID")) });
    tx.commit();
    if (conArticoli)
        appunti.AggiornaComandi(kIncollaArticolo, true);
    appunti.AggiornaComandi(kIncollaCategoria, true);
}

void IncollaArticoli(ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti)
{
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    if (!categorie.hasCurrentRecord()) {
        MsgBox(QStringLiteral("Per incollare gli articoli è necessario selezionare un reparto."),
            MsgIcon::Exclamation);
        return;
    }
    if (!state.DatabaseNegozio)
        return;
    Database& db = *state.DatabaseNegozio;
    const qint64 n = conta(db, kClipArticoli);
    if (!confermaIncolla(n) || !salvaModifiche(vista))
        return;
    const QString key = categorie.field(QStringLiteral("ID")).toString();
    MoveFlag flag(state);
    const Clessidra clessidra(appunti);
    Transaction tx(db);
    const qint64 last = scriviArticoli(db, key, articoloSelezionato(vista, key), n);
    tx.commit();
    mostraArticoliNuovi(state, flag, vista, key, last, n);
}

void IncollaReparto(ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti)
{
    if (!state.DatabaseNegozio)
        return;
    Database& db = *state.DatabaseNegozio;
    const auto clip = db.query(
        QStringLiteral("SELECT incolla_articoli FROM clipcategorie ORDER BY rowid LIMIT 1"));
    if (clip.isEmpty())
        return;
    const qint64 n = clip[0][0].toBool() ? conta(db, kClipArticoli) : 0;
    // The question comes before anything is written, so the paste is one transaction.
    const bool conArticoli = n > 0 && confermaIncolla(n);
    if (!salvaModifiche(vista))
        return;

    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    const bool radice = !categorie.hasCurrentRecord();
    const QString selezionato
        = radice ? QString() : categorie.field(QStringLiteral("ID")).toString();
    MoveFlag flag(state);
    QString key;
    qint64 last = 0;
    try {
        const Clessidra clessidra(appunti);
        Transaction tx(db);
        if (radice)
            InserisciSottoreparto(state, vista);
        else
            InserisciRepartoPrima(state, vista);
        state.SpostamentoInCorso = true; // the insert cleared it when it showed the department
        if (!categorie.hasCurrentRecord())
            return;
        key = categorie.field(QStringLiteral("ID")).toString();
        const QString cols = colonneReparto(db, kCategorie).join(QStringLiteral(", "));
        db.execute(
            QStringLiteral(
                "UPDATE categorie SET (%1) = (SELECT %1 FROM clipcategorie ORDER BY rowid LIMIT 1) "
                "WHERE ID = ?")
                .arg(cols),
            { Value(key) });
        if (conArticoli)
            last = scriviArticoli(db, key, std::nullopt, n);
        tx.commit();
    } catch (const DbError&) {
        flag.clear();
        ripristinaVista(state, vista, selezionato);
        throw;
    }
    // The new department with its copied title in the list and the tree, then its products.
    categorie.refresh();
    vista.RiempiAlbero(false);
    const std::optional<qint64> row = rowidDi(db, kCategorie, Value(key));
    if (row)
        posiziona(categorie, *row);
    vista.selezionaNodo(key);
    if (conArticoli)
        mostraArticoliNuovi(state, flag, vista, key, last, n);
}

void AggiornaAppunti(ShopState& state, VistaAppunti& appunti)
{
    bool articoli = false;
    if (state.DatabaseNegozio) {
        try {
            articoli = conta(*state.DatabaseNegozio, kClipArticoli) > 0;
        } catch (const DbError&) {
            // A shop without the clipboard table has nothing to paste.
        }
    }
    appunti.AggiornaComandi(kIncollaArticolo, articoli);
    appunti.AggiornaComandi(kIncollaCategoria, false);
}

} // namespace mx
