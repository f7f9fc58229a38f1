/*
 * Copies translatable column values from one language's columns into another's, table by table in
 * tabelleReplica order, inside one transaction that esegui opens and commits. The caller's
 * callback runs before each table and after each row. A false reply returns with fermata set, and
 * the guard rolls the transaction back. copiaTabella reads all of a table's rows first, then
 * writes each row's changed values through scriviValori. It advances the shared bar value m_valore
 * by the table's weight divided among its rows.
 */
#include "catalogue/replicalingue.h"

#include "catalogue/language.h"
#include "catalogue/rowwriter.h"
#include "platform/db/database.h"

#include <QRegularExpression>

namespace mx {

const QList<TabellaReplica>& tabelleReplica()
{
    // With every group ticked the weights add up to 12000, more than kMassimoAvanzamento at 10000,
    // so the cap in copiaTabella stops the bar before the last tables end.
    static const QList<TabellaReplica> tables = {
        { 0, QStringLiteral("generale"), {}, QStringLiteral("Replica negozio e sito..."), 500 },
        { 0, QStringLiteral("pagamento"), {}, QStringLiteral("Replica negozio e sito..."), 500 },
        { 1, QStringLiteral("categorie"), QStringLiteral("ID"), QStringLiteral("Replica reparti..."), 2000 },
        { 2, QStringLiteral("articoli"), QStringLiteral("ID"), QStringLiteral("Replica articoli..."), 5000 },
        { 3, QStringLiteral("opzioni"), QStringLiteral("ID"), QStringLiteral("Replica varianti..."), 2000 },
        { 3, QStringLiteral("dettagliop"), QStringLiteral("ID"), QStringLiteral("Replica varianti..."), 2000 },
    };
    return tables;
}

ReplicaLingue::Esito ReplicaLingue::esegui(int origine, int destinazione, const std::array<bool, 4>& gruppi,
                                           bool tutti, const Avanzamento& avanzamento)
{
    Esito esito;
    Transaction t(m_db);
    for (const TabellaReplica& tabella : tabelleReplica()) {
        // gruppi is indexed by the table's group 0..3, so tables of one group are copied or
        // skipped together.
        if (!gruppi[size_t(tabella.gruppo)])
            continue;
        if (!avanzamento(tabella.testo, valore())) {
            esito.fermata = true;
            return esito; // the guard rolls back
        }
        try {
            if (!copiaTabella(tabella, origine, destinazione, tutti, avanzamento)) {
                esito.fermata = true;
                return esito;
            }
        } catch (const DbError& e) {
            // Rows that cannot be read leave the table as it was; anything else stops the run.
            if (e.kind() != DbErrorKind::NoSuchTable && e.kind() != DbErrorKind::NoSuchField)
                throw;
            // The table is only recorded, and the loop goes on with the next one.
            esito.tabelleNonCopiate << tabella.tabella;
        }
    }
    // The commit happens only after every ticked table is done.
    t.commit();
    return esito;
}

bool ReplicaLingue::copiaTabella(const TabellaReplica& t, int origine, int destinazione, bool tutti,
                                 const Avanzamento& avanzamento)
{
    // The pairs of stored columns: source and destination of each translatable column that
    // both exist in the table and whose destination is no Long Integer or counter.
    const TableDef def = m_db.tableDef(t.tabella);
    auto campo = [&](const QString& name) { return def.field(name); };
    QStringList sorgenti, destinazioni;
    QList<bool> nomePagamento;
    static const QRegularExpression nome(QStringLiteral("^nome.$"));
    const bool pagamento = t.tabella == QLatin1String("pagamento");
    for (const QString& base : colonneTradotte(t.tabella)) {
        const FieldDef* s = campo(base + suffissoLingua(origine));
        const FieldDef* d = campo(base + suffissoLingua(destinazione));
        // A pair is dropped if either column is missing, if the destination is Long or Counter, or
        // if the base is the table's order column.
        if (!s || !d || d->type == JetType::Long || d->type == JetType::Counter || base == t.ordine)
            continue;
        sorgenti << s->name;
        destinazioni << d->name;
        // Among payment texts, only bases of "nome" plus exactly one character get the blank
        // replacement.
        nomePagamento << (pagamento && nome.match(base).hasMatch());
    }
    QStringList select { QStringLiteral("rowid") };
    // Each row is laid out as rowid, then the n source columns, then the n destination columns. So
    // source i is row[1 + i] and destination i is row[1 + n + i].
    for (const QString& c : sorgenti + destinazioni)
        select << sqlIdentifier(c);
    const QString ordine = t.ordine.isEmpty() ? QStringLiteral("rowid") : sqlIdentifier(t.ordine);
    const QList<QList<Value>> rows = m_db.query(QStringLiteral("SELECT ") + select.join(QStringLiteral(", "))
                                                + QStringLiteral(" FROM ") + sqlIdentifier(t.tabella)
                                                + QStringLiteral(" ORDER BY ") + ordine);
    // Example: articoli's weight of 5000 over 2000 rows gives 2.5 per row. An empty table adds
    // nothing.
    const float passo = rows.isEmpty() ? 0.0f : t.peso / float(rows.size());
    const qsizetype n = sorgenti.size();
    for (const QList<Value>& row : rows) {
        ValoriRiga valori;
        for (qsizetype i = 0; i < n; ++i) {
            const Value& vecchio = row[1 + n + i];
            // Only Null or an empty text counts as empty. A number such as 0 is kept unless tutti
            // is set.
            const bool vuoto = vecchio.isNull() || (vecchio.type() == Value::Type::Text && vecchio.toString().isEmpty());
            if (!tutti && !vuoto)
                continue;
            Value nuovo = row[1 + i];
            if (nomePagamento[i] && (nuovo.isNull() || nuovo.toString().isEmpty()))
                nuovo = Value(QStringLiteral(" "));
            // A value that compares equal but has another type is still written, so the
            // destination takes the source's type.
            if (!(nuovo == vecchio) || nuovo.type() != vecchio.type())
                valori << qMakePair(destinazioni[i], nuovo);
        }
        // scriviValori does nothing for an empty list, and its count of skipped values is not used
        // here.
        scriviValori(m_db, t.tabella, QStringLiteral("rowid"), row[0], valori);
        // The step is added only while the total stays within the cap. A step that would pass the
        // cap is dropped, and the bar stays where it is.
        if (m_valore + passo <= float(kMassimoAvanzamento))
            m_valore += passo;
        // The callback runs after the row is written. A stop returns false, and esegui then
        // returns without committing.
        if (!avanzamento(t.testo, valore()))
            return false;
    }
    return true;
}

} // namespace mx
