/*
 * Works on the prices of the shop database. It covers the choices and key filter of the percent
 * box, reading and checking the percent, the price arithmetic, the column names per price list,
 * and three bulk operations. replicaListino copies one list's columns into other lists.
 * analizzaVarianti gathers the options a change would reach, plus warnings that domandaVarianti
 * turns into a question, and modificaPrezzi scales prices in place. Every write goes through
 * applica, inside one Transaction per operation: applica reads the needed columns of each row with
 * one SELECT, computes new values from the row as read, and hands only the changed ones to
 * scriviValori.
 */
#include "catalogue/prezzi.h"

#include "catalogue/pricelists.h"
#include "catalogue/rowwriter.h"
#include "platform/db/database.h"
#include "platform/entryrules.h"
#include "platform/numbers.h"

#include <QHash>
#include <cmath>

namespace mx {

QStringList vociVariazione()
{
    // The fixed choices of the change box, from -50 to +50, with "0" in the middle.
    return { QStringLiteral("-50"), QStringLiteral("-40"), QStringLiteral("-30"), QStringLiteral("-25"),
             QStringLiteral("-20"), QStringLiteral("-15"), QStringLiteral("-10"), QStringLiteral("-5"),
             QStringLiteral("0"),   QStringLiteral("+5"),  QStringLiteral("+10"), QStringLiteral("+15"),
             QStringLiteral("+20"), QStringLiteral("+25"), QStringLiteral("+30"), QStringLiteral("+40"),
             QStringLiteral("+50") };
}

// Returns the key to let through, or a null QChar to drop it. "." is first turned into the decimal
// separator, so either key types it.
QChar filtraTastoVariazione(const QString& text, int caret, QChar typed)
{
    const QChar separatore = separatoreDecimale();
    if (typed == QLatin1Char('.'))
        typed = separatore;
    // Only ASCII digits pass; other Unicode digits are dropped.
    if (typed.isDigit() && typed.unicode() < 128)
        return typed;
    // Character 8, backspace, always passes, so the text can be erased.
    if (typed == QChar(8))
        return typed;
    if (typed == separatore)
        return text.contains(separatore) ? QChar() : typed;
    // A sign is allowed only at the start, and only when the text has none. With "+5" in the box,
    // a "-" is refused wherever it is typed.
    if ((typed == QLatin1Char('+') || typed == QLatin1Char('-')) && caret == 0
        && !text.contains(QLatin1Char('+')) && !text.contains(QLatin1Char('-')))
        return typed;
    return QChar();
}

std::optional<float> leggiPercentuale(const QString& text)
{
    const std::optional<double> v = parseNumber(text);
    // Infinities, NaN and magnitudes above 3.0e38 are refused before toSingle, keeping the value
    // under the single-precision maximum.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 3.0e38)
        return std::nullopt;
    return toSingle(*v);
}

bool percentualeValida(float v) { return v >= -100.0f && v <= 100.0f; }

// +10 gives 1.1 and -50 gives 0.5, so a percent accepted by percentualeValida gives a factor from
// 0 to 2.
float fattoreVariazione(float v) { return v / 100.0f + 1.0f; }

std::optional<Currency> calcolaPrezzo(const Value& value, float factor, bool tondi)
{
    Currency c;
    // Numbers and booleans convert directly, and text is parsed and then range-checked. Any other
    // type, Null included, starts from a default Currency.
    if (value.isNumber() || value.type() == Value::Type::Bool) {
        c = value.toCurrency();
    } else if (value.type() == Value::Type::Text) {
        const std::optional<double> d = parseNumber(value.toString());
        const std::optional<Currency> t = d ? Currency::tryFromDouble(*d) : std::nullopt;
        c = t ? *t : Currency();
    }
    // The product is formed in double precision. A result outside the Currency range returns
    // nothing, so the caller can leave the stored value alone. With tondi, roundedTo(2) runs first
    // and roundedTo(0) second.
    const std::optional<Currency> r = Currency::tryFromDouble(c.toDouble() * double(factor));
    if (!r)
        return std::nullopt;
    Currency out = r->roundedTo(2);
    if (tondi)
        out = out.roundedTo(0);
    return out;
}

QString colonnaListino(const QString& family, int n) { return family + suffissoListino(n); }

QString colonnaOpzione(int k, int n)
{
    QString c = QStringLiteral("opzione") + QString::number(k);
    // Lists count from 1 but the slot suffix counts from 0: (2, 1) gives "opzione2" and (2, 3)
    // gives "opzione2_2".
    if (n > 1)
        c += QLatin1Char('_') + QString::number(n - 1);
    return c;
}

namespace {

// One column of a row written from another column of the same row: copied as it is, or as a
// price through calcolaPrezzo.
struct Assegnazione {
    // destinazione receives the value read from origine. The two may be the same column, as in
    // modificaPrezzi.
    QString destinazione, origine;
    bool prezzo = false;
};

// Runs the assignments over every row of select (its first column the key, named keyColumn
// in the table): each row gets the values that change, in the assignments' order.
void applica(Database& db, const QString& table, const QString& keyColumn, const QString& where,
             const QList<Value>& params, const QList<Assegnazione>& assegnazioni, float factor,
             bool tondi, int maxRows = -1)
{
    // With nothing to assign, no query runs.
    if (assegnazioni.isEmpty())
        return;
    QStringList colonne;
    QHash<QString, int> indice;
    // Each column appears once in the SELECT, and its index is its position after the key at 0.
    // Assignments {B from A} and {C from A} select the key, A, B and C, with A at 1, B at 2 and C
    // at 3.
    for (const Assegnazione& a : assegnazioni)
        for (const QString& c : { a.origine, a.destinazione })
            if (!indice.contains(c)) {
                indice.insert(c, int(colonne.size()) + 1);
                colonne << sqlIdentifier(c);
            }
    // keyColumn enters the SQL as given, unlike the table and the other columns, which pass
    // through sqlIdentifier.
    QString sql = QStringLiteral("SELECT ") + keyColumn + QStringLiteral(", ") + colonne.join(QStringLiteral(", "))
        + QStringLiteral(" FROM ") + sqlIdentifier(table) + where + QStringLiteral(" ORDER BY ") + keyColumn;
    // Used for generale, whose first row alone is read and written.
    if (maxRows > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(maxRows);
    const QList<QList<Value>> rows = db.query(sql, params);
    for (const QList<Value>& row : rows) {
        ValoriRiga valori;
        for (const Assegnazione& a : assegnazioni) {
            // The source is always taken from the row as selected, never from a value assigned
            // earlier in the same pass, so the assignments do not feed one another.
            Value nuovo = row[indice.value(a.origine)];
            if (a.prezzo) {
                const std::optional<Currency> p = calcolaPrezzo(nuovo, factor, tondi);
                if (!p)
                    continue; // beyond the Currency range: the value stays
                nuovo = Value(*p);
            }
            const Value& vecchio = row[indice.value(a.destinazione)];
            // A value is queued when == says it differs or when its type differs. This also
            // rewrites a value that compares equal but is held as another type.
            if (!(nuovo == vecchio) || nuovo.type() != vecchio.type())
                valori << qMakePair(a.destinazione, nuovo);
        }
        scriviValori(db, table, keyColumn, row[0], valori);
    }
}

// Builds select followed by IN and n placeholders: ("OpID", 3) gives "OpID IN (?,?,?)". Both
// callers reach it only with a non-empty list.
QString inQuery(const QString& select, qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return select + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The options used in the slots of the given lists by the products that where selects.
QString opzioniUsate(const QList<int>& listini, const QString& where)
{
    // Builds four subqueries per list, one per slot column, each with its own copy of where. A
    // where holding "?" therefore needs four bound values per list, in list and slot order.
    QStringList parti;
    for (int n : listini)
        for (int k = 1; k <= 4; ++k)
            parti << QStringLiteral("ID IN (SELECT ") + colonnaOpzione(k, n) + QStringLiteral(" FROM articoli")
                    + where + QLatin1Char(')');
    return QLatin1Char('(') + parti.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

bool tocca(Database& db, const QString& condizione, const QList<Value>& params, const QList<qint64>& opzioni)
{
    // An empty list answers false without a query. Otherwise the condition's parameters are bound
    // first and the IDs after them, matching the placeholder order in the SQL, and LIMIT 1 stops
    // at the first matching option.
    if (opzioni.isEmpty())
        return false;
    QList<Value> p = params;
    for (qint64 id : opzioni)
        p << Value(id);
    return !db.query(QStringLiteral("SELECT ID FROM opzioni WHERE ") + condizione + QStringLiteral(" AND ")
                         + inQuery(QStringLiteral("ID"), opzioni.size()) + QStringLiteral(" LIMIT 1"),
                     p)
                .isEmpty();
}

} // namespace

void replicaListino(Database& db, const SceltaReplicaListino& scelta)
{
    const int s = scelta.origine;
    QList<Assegnazione> prodotti, reparti, negozio;
    for (int d : scelta.destinazioni) {
        // The source list itself and numbers outside 1..kListini are skipped and get no
        // assignments.
        if (d == s || d < 1 || d > kListini)
            continue;
        // Prices and offer prices are scaled by calcolaPrezzo with fattore and tondi. The offerta,
        // scq, slot, inaccessibile, sconto, scimp and importo columns are copied unchanged.
        prodotti << Assegnazione { colonnaListino(QStringLiteral("prezzo"), d), colonnaListino(QStringLiteral("prezzo"), s), true };
        if (scelta.offerte) {
            prodotti << Assegnazione { colonnaListino(QStringLiteral("offerta"), d), colonnaListino(QStringLiteral("offerta"), s) }
                     << Assegnazione { colonnaListino(QStringLiteral("offertaprezzo"), d),
                                       colonnaListino(QStringLiteral("offertaprezzo"), s), true };
        }
        if (scelta.scq)
            prodotti << Assegnazione { colonnaListino(QStringLiteral("scq"), d), colonnaListino(QStringLiteral("scq"), s) };
        if (scelta.varianti)
            for (int k = 1; k <= 4; ++k)
                prodotti << Assegnazione { colonnaOpzione(k, d), colonnaOpzione(k, s) };
        if (scelta.restrizioni)
            reparti << Assegnazione { colonnaListino(QStringLiteral("inaccessibile"), d),
                                      colonnaListino(QStringLiteral("inaccessibile"), s) };
        if (scelta.scontiReparti)
            reparti << Assegnazione { colonnaListino(QStringLiteral("sconto"), d), colonnaListino(QStringLiteral("sconto"), s) };
        if (scelta.scontiImporto)
            negozio << Assegnazione { colonnaListino(QStringLiteral("scimp"), d), colonnaListino(QStringLiteral("scimp"), s) }
                    << Assegnazione { colonnaListino(QStringLiteral("importo"), d), colonnaListino(QStringLiteral("importo"), s) };
    }
    // Products, departments and the settings row are all written inside one Transaction and
    // committed together at the end.
    Transaction t(db);
    applica(db, QStringLiteral("articoli"), QStringLiteral("ID"), {}, {}, prodotti, scelta.fattore, scelta.tondi);
    applica(db, QStringLiteral("categorie"), QStringLiteral("ID"), {}, {}, reparti, scelta.fattore, scelta.tondi);
    // generale is keyed by rowid here, and only one row is read.
    applica(db, QStringLiteral("generale"), QStringLiteral("rowid"), {}, {}, negozio, scelta.fattore, scelta.tondi, 1);
    t.commit();
}

AnalisiVarianti analizzaVarianti(Database& db, const SceltaVariazione& scelta)
{
    AnalisiVarianti a;
    const bool reparto = !scelta.reparto.isEmpty();
    const QString delReparto = reparto ? QStringLiteral(" WHERE catID = ?") : QString();
    // Collects the options above ID 1 used by the products of each chosen list, limited to the
    // department when one is set. Each ID enters once, in the order first met.
    for (int n : scelta.listini) {
        QList<Value> params;
        // One bound department value for each of the four slot subqueries that opzioniUsate builds
        // for a list.
        for (int k = 0; reparto && k < 4; ++k)
            params << Value(scelta.reparto);
        const QList<QList<Value>> rows = db.query(
            QStringLiteral("SELECT DISTINCT ID FROM opzioni WHERE ID > 1 AND ") + opzioniUsate({ n }, delReparto)
                + QStringLiteral(" ORDER BY ID"),
            params);
        for (const QList<Value>& r : rows)
            if (!a.opzioni.contains(r[0].toInt()))
                a.opzioni << r[0].toInt();
    }
    // Checks every unselected list for any of those options and stops at the first hit, so this
    // warning appears at most once.
    for (int n = 1; n <= kListini; ++n) {
        if (scelta.listini.contains(n))
            continue;
        if (tocca(db, opzioniUsate({ n }, {}), {}, a.opzioni)) {
            a.avvisi += QStringLiteral("\n- alcune varianti dei listini selezionati sono presenti anche in altri listini");
            break;
        }
    }
    if (reparto) {
        QList<int> tutti;
        for (int n = 1; n <= kListini; ++n)
            tutti << n;
        QList<Value> params;
        // The condition repeats the department placeholder in four subqueries for each of the
        // kListini lists, hence 4 * kListini values.
        for (int i = 0; i < 4 * kListini; ++i)
            params << Value(scelta.reparto);
        if (tocca(db, opzioniUsate(tutti, QStringLiteral(" WHERE catID <> ?")), params, a.opzioni))
            a.avvisi += QStringLiteral("\n- alcune varianti del reparto selezionato sono presenti anche in altri reparti");
    }
    return a;
}

QString domandaVarianti(const QString& avvisi)
{
    // Each warning in avvisi already starts on a new line with "- ", so they join the question as
    // they are.
    return QStringLiteral("Questa operazione può produrre risultati imprevisti nelle varianti:") + avvisi
        + QStringLiteral("\n\nVerrebbero dunque modificati anche i prezzi di reparti o listini non selezionati.")
        + QStringLiteral("\n\nSi desidera procedere ugualmente?");
}

void modificaPrezzi(Database& db, const SceltaVariazione& scelta, const QList<qint64>& opzioni)
{
    QList<Assegnazione> prodotti;
    // Each selected list's prices are computed from themselves, so only one column per list is
    // selected and scaled.
    for (int n = 1; n <= kListini; ++n) {
        if (!scelta.listini.contains(n))
            continue;
        const QString prezzo = colonnaListino(QStringLiteral("prezzo"), n);
        prodotti << Assegnazione { prezzo, prezzo, true };
        if (scelta.offerte) {
            const QString offerta = colonnaListino(QStringLiteral("offertaprezzo"), n);
            prodotti << Assegnazione { offerta, offerta, true };
        }
    }
    Transaction t(db);
    // Without a department, every product is scaled; otherwise only those whose catID equals it.
    if (scelta.reparto.isEmpty())
        applica(db, QStringLiteral("articoli"), QStringLiteral("ID"), {}, {}, prodotti, scelta.fattore, scelta.tondi);
    else
        applica(db, QStringLiteral("articoli"), QStringLiteral("ID"), QStringLiteral(" WHERE catID = ?"),
                { Value(scelta.reparto) }, prodotti, scelta.fattore, scelta.tondi);
    // Option detail prices are scaled only when varianti is set and options were passed. The rows
    // are those whose OpID is among them, written in the same transaction as the products.
    if (scelta.varianti && !opzioni.isEmpty()) {
        QList<Value> ids;
        for (qint64 id : opzioni)
            ids << Value(id);
        applica(db, QStringLiteral("dettagliop"), QStringLiteral("ID"),
                QStringLiteral(" WHERE ") + inQuery(QStringLiteral("OpID"), ids.size()), ids,
                { Assegnazione { QStringLiteral("prezzo"), QStringLiteral("prezzo"), true } }, scelta.fattore,
                scelta.tondi);
    }
    t.commit();
}

} // namespace mx
