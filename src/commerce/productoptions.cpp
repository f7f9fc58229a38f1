/*
 * Manages product option sets (table opzioni) and their values (dettagliop). It adds, duplicates
 * and deletes a set inside transactions, refuses to delete a protected or used set, marks one
 * value as preselected and builds translation text from the four language columns. It also vets
 * keys typed into the value grid's number columns. Duplication copies the set row first and then
 * its values under the new number, which has to be read back through the row number.
 */
#include "commerce/productoptions.h"

#include "catalogue/language.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "shop/shopstate.h"

#include <QStringList>

namespace mx {

namespace {

qint64 numeroVarianteInserita(Database& db)
{
    // The store numbers opzioni.ID itself (highest + 1); the row number is another sequence,
    // which differs from it as soon as the numbers have a gap.
    const Value id = db.scalar(QStringLiteral("SELECT ID FROM opzioni WHERE rowid = ?"), { Value(db.lastInsertRowId()) });
    // A row without a number is raised as a DbError, so callers handle it like any other database
    // failure.
    if (id.isNull())
        throw DbError(DbErrorKind::Other, QStringLiteral("la variante aggiunta non ha un numero"));
    return id.toInt();
}

// Column suffixes of the four languages; the first language's columns have no suffix.
const QString kLingue[] = { QString(), QStringLiteral("_l2"), QStringLiteral("_l3"), QStringLiteral("_l4") };

// "IFNULL(f, def)" for each field, and the fields themselves, for a copy by INSERT ... SELECT.
struct Copy {
    QStringList into, from;
    // text and number wrap the column in IFNULL with '' or 0, so copied NULLs become empty text or
    // zero.
    void text(const QString& f) { add(f, QStringLiteral("IFNULL(%1, '')").arg(f)); }
    void number(const QString& f) { add(f, QStringLiteral("IFNULL(%1, 0)").arg(f)); }
    void add(const QString& f, const QString& expr)
    {
        into << f;
        from << expr;
    }
};

QString sqlCopiaVariante()
{
    Copy c;
    for (const QString& l : kLingue)
        c.text(QStringLiteral("nome") + l);
    c.number(QStringLiteral("selezionato"));
    // Fifteen value slots, each with four language texts plus a price and a weight, give 4 + 1 +
    // 15 × 6 = 95 copied columns.
    for (int i = 1; i <= 15; ++i) {
        for (const QString& l : kLingue)
            c.text(QStringLiteral("opzione%1").arg(i) + l);
        c.number(QStringLiteral("prezzo%1").arg(i));
        c.number(QStringLiteral("peso%1").arg(i));
    }
    return QStringLiteral("INSERT INTO opzioni (%1) SELECT %2 FROM opzioni WHERE ID = ?")
        .arg(c.into.join(QStringLiteral(", ")), c.from.join(QStringLiteral(", ")));
}

QString sqlCopiaValori()
{
    Copy c;
    // ?1 takes the new set's number and ?2 the source's, matching duplicaVariante's bind order.
    // prezzo and peso are copied exactly as stored, NULL included.
    c.add(QStringLiteral("OpID"), QStringLiteral("?1"));
    c.text(QStringLiteral("codice"));
    for (const QString& l : kLingue)
        c.text(QStringLiteral("testo") + l);
    c.add(QStringLiteral("prezzo"), QStringLiteral("prezzo"));
    c.add(QStringLiteral("peso"), QStringLiteral("peso"));
    c.text(QStringLiteral("selezionato"));
    return QStringLiteral("INSERT INTO dettagliop (%1) SELECT %2 FROM dettagliop WHERE OpID = ?2 ORDER BY ID")
        .arg(c.into.join(QStringLiteral(", ")), c.from.join(QStringLiteral(", ")));
}

QString traduzione(Database& db, const ShopState& state, const QString& table, const QString& field, qint64 id)
{
    QStringList cols;
    for (const QString& l : kLingue)
        cols << field + l;
    const QList<QList<Value>> rows = db.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(cols.join(QStringLiteral(", ")), table), { Value(id) });
    // An unknown ID gives empty text.
    if (rows.isEmpty())
        return QString();
    std::array<QString, 4> texts;
    for (int i = 0; i < 4; ++i)
        texts[size_t(i)] = rows[0][i].toString();
    return testoTraduzione(texts, state);
}

} // namespace

QString msgNessunaVariante() { return QStringLiteral("Non è definita alcuna variante"); }
QString msgVarianteProtetta() { return QStringLiteral("Questa variante non può essere eliminata"); }
QString msgVarianteUtilizzata()
{
    return QStringLiteral("Questa variante è utilizzata in uno o più articoli, e non è possibile eliminarla");
}

QString domandaEliminaVariante(const QString& name)
{
    // A null name is shown as a single space between the quotes.
    return QStringLiteral("Eliminare la variante selezionata ('") + (name.isNull() ? QStringLiteral(" ") : name)
        + QStringLiteral("')?");
}

QString sqlUsoVariante()
{
    QStringList condizioni;
    // Ten groups of four columns, opzione1..4 and opzione1_1..opzione4_9, give 40 conditions, all
    // bound to the single parameter ?1.
    for (int k = 1; k <= 4; ++k)
        condizioni << QStringLiteral("opzione%1 = ?1").arg(k);
    for (int i = 1; i <= 9; ++i)
        for (int k = 1; k <= 4; ++k)
            condizioni << QStringLiteral("opzione%1_%2 = ?1").arg(k).arg(i);
    return QStringLiteral("SELECT 1 FROM articoli WHERE (") + condizioni.join(QStringLiteral(" OR ")) + QStringLiteral(") LIMIT 1");
}

bool varianteUtilizzata(Database& db, qint64 id) { return !db.query(sqlUsoVariante(), { Value(id) }).isEmpty(); }

QString rifiutoEliminaVariante(Database& db, bool hasOption, qint64 id)
{
    // The cheap checks come first: no selection, then the protected set, and only then the
    // database query.
    if (!hasOption)
        return msgNessunaVariante();
    if (id == kNessunaVariante)
        return msgVarianteProtetta();
    if (varianteUtilizzata(db, id))
        return msgVarianteUtilizzata();
    return QString();
}

qint64 aggiungiVariante(Database& db)
{
    Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO opzioni DEFAULT VALUES"));
    const qint64 id = numeroVarianteInserita(db);
    tx.commit();
    return id;
}

Outcome duplicaVariante(Database& db, qint64 sourceId, qint64* newId)
{
    try {
        Transaction tx(db);
        // Exactly one row must be copied. Zero rows means the source set no longer exists, and the
        // function returns before commit.
        if (db.execute(sqlCopiaVariante(), { Value(sourceId) }) != 1)
            return Outcome::failure(QStringLiteral("La variante non è stata duplicata: la variante %1 non esiste più.").arg(sourceId));
        const qint64 id = numeroVarianteInserita(db);
        db.execute(sqlCopiaValori(), { Value(id), Value(sourceId) });
        tx.commit();
        *newId = id;
        return Outcome::success();
    } catch (const DbError& e) {
        return Outcome::failure(QStringLiteral("La variante non è stata duplicata: ") + e.message());
    }
}

Outcome eliminaVariante(Database& db, qint64 id)
{
    try {
        Transaction tx(db);
        db.execute(QStringLiteral("DELETE FROM opzioni WHERE ID = ?"), { Value(id) });
        db.execute(QStringLiteral("DELETE FROM dettagliop WHERE OpID = ?"), { Value(id) });
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return Outcome::failure(QStringLiteral("La variante non è stata eliminata: ") + e.message());
    }
}

void preselezionaValore(Database& db, qint64 opId, qint64 valueId)
{
    Transaction tx(db);
    // Clears the mark on the set's other values first, then sets '.' on the chosen value; any
    // non-empty selezionato counts as marked.
    db.execute(QStringLiteral("UPDATE dettagliop SET selezionato = '' WHERE OpID = ? AND selezionato <> '' AND ID <> ?"),
               { Value(opId), Value(valueId) });
    db.execute(QStringLiteral("UPDATE dettagliop SET selezionato = '.' WHERE ID = ?"), { Value(valueId) });
    tx.commit();
}

QString testoTraduzione(const std::array<QString, 4>& texts, const ShopState& state)
{
    QString out;
    for (int k = 1; k <= 4; ++k) {
        // Skips the current language and any language beyond NumeroLingue. With three languages
        // and current language 2, lines for languages 1 and 3 are produced, each ending in CR LF.
        if (k == state.LinguaCorrente || (k > 1 && state.NumeroLingue < k))
            continue;
        out += state.NomiLingue[size_t(k - 1)] + QStringLiteral(": ") + texts[size_t(k - 1)];
        if (k != 4)
            out += QStringLiteral("\r\n");
    }
    return out;
}

QString traduzioneVariante(Database& db, const ShopState& state, qint64 id)
{
    return traduzione(db, state, QStringLiteral("opzioni"), QStringLiteral("nome"), id);
}

QString traduzioneValore(Database& db, const ShopState& state, qint64 id)
{
    return traduzione(db, state, QStringLiteral("dettagliop"), QStringLiteral("testo"), id);
}

QString campoValore(int column)
{
    static const char* const kCampi[] = { "codice", "testo", "testo_l2", "testo_l3", "testo_l4", "prezzo", "peso", "selezionato" };
    // Columns 0..kColSel map in order to kCampi; any other column gives an empty name.
    return column >= 0 && column <= kColSel ? QLatin1String(kCampi[column]) : QString();
}

KeyOutcome tastoValore(int column, const QString& cellText, QChar key)
{
    // The selection column discards every key. Columns other than price and weight get the default
    // outcome.
    if (column == kColSel)
        return { KeyOutcome::Kind::Discard, {} };
    if (column != kColPrezzo && column != kColPeso)
        return {};
    const QChar sep = separatoreDecimale();
    // A typed '.' stands for the separator that separatoreDecimale returns; when that separator is
    // ',', the '.' becomes an Insert of ','. A separator or a '-' is refused once the cell already
    // holds one.
    const QChar typed = key == QLatin1Char('.') ? sep : key;
    const bool ok = (typed >= QLatin1Char('0') && typed <= QLatin1Char('9')) || typed == QLatin1Char('\b') || (typed == sep && !cellText.contains(sep))
        || (typed == QLatin1Char('-') && !cellText.contains(QLatin1Char('-')));
    if (!ok)
        return { KeyOutcome::Kind::Discard, {} };
    if (typed != key)
        return { KeyOutcome::Kind::Insert, QString(typed) };
    return {};
}

} // namespace mx
