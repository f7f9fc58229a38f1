/*
 * Lets the edits a dialog makes to a set of tables be undone. Before the dialog, each table is
 * copied into a table named "temp" plus its name. After the dialog, the copies are either dropped,
 * when the edits are confirmed, or copied back over the originals. SpeseSpedizione and
 * OpzioniArticolo wrap their dialogs this way. Each refuses re-entry through a state flag held by
 * Bandiera, resets its confirmation flag, and collects any DbError message so that an error undoes
 * the changes.
 */
#include "mainwindow/istantanee.h"

#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/interaction.h"
#include "platform/numbers.h"
#include "shop/shopstate.h"

namespace mx
{

namespace
{

QString copia(const QString& table)
{
    // Gives the name of a table's copy: "zone" is copied to "tempzone".
    return QStringLiteral("temp") + table;
}

// A flag set for a guard's life, cleared on every way out.
class Bandiera
{
public:
    explicit Bandiera(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    // The destructor clears the flag on a normal return and on an exception alike, so neither path
    // leaves InSpedizione or InOpzioni set.
    ~Bandiera() { m_flag = false; }
    Bandiera(const Bandiera&) = delete;
    Bandiera& operator=(const Bandiera&) = delete;

private:
    bool& m_flag;
};

Database& negozio(ShopState& state)
{
    // A missing shop database and a closed one both throw, so apri reports either case as a failed
    // snapshot.
    if (!state.DatabaseNegozio || !state.DatabaseNegozio->isOpen())
        throw DbError(DbErrorKind::Other, QStringLiteral("nessun negozio aperto"));
    return *state.DatabaseNegozio;
}

// The snapshot before a dialog; false (and why) when it cannot be made: then no dialog.
bool apri(ShopState& state, const QStringList& tables)
{
    try {
        creaIstantanea(negozio(state), tables);
        return true;
    } catch (const DbError& e) {
        MsgBox(QStringLiteral(
                   "Impossibile aprire la finestra: non è stato possibile copiare le tabelle che "
                   "modifica, per poterne annullare le modifiche.\n")
                + e.message(),
            MsgIcon::Exclamation);
        return false;
    }
}

// After the dialog: the copies dropped (confirmed) or put back; an error before (errore) is
// reported first, and a failure here too.
void chiudi(ShopState& state, const QStringList& tables, bool confermato, const QString& errore)
{
    // The earlier error is shown first; then the tables are put back or the copies dropped.
    if (!errore.isEmpty())
        MsgBox(
            QStringLiteral("Si è verificato un errore; le modifiche saranno annullate.\n") + errore,
            MsgIcon::Exclamation);
    try {
        if (confermato)
            scartaIstantanea(negozio(state), tables);
        else
            ripristinaIstantanea(negozio(state), tables);
    } catch (const DbError& e) {
        MsgBox((confermato ? QStringLiteral("Impossibile eliminare la copia delle tabelle:\n")
                           : QStringLiteral("Impossibile annullare le modifiche:\n"))
                + e.message(),
            MsgIcon::Exclamation);
    }
}

} // namespace

const QStringList& tabelleSpedizione()
{
    static const QStringList tables = [] {
        // Eleven tables: paesi, pagamento, zona1 to zona8 and zone. The list is built once, on the
        // first call.
        QStringList t { QStringLiteral("paesi"), QStringLiteral("pagamento") };
        for (int i = 1; i <= 8; ++i)
            t << QStringLiteral("zona%1").arg(i);
        return t << QStringLiteral("zone");
    }();
    return tables;
}

const QStringList& tabelleOpzioni()
{
    static const QStringList tables { QStringLiteral("opzioni"), QStringLiteral("dettagliop") };
    return tables;
}

// Each snapshot step is one script in one transaction: the table definitions change once for
// all its tables (every schema change renews the type checks of the whole database).

static QString colonneDi(Database& db, const QString& table)
{
    QStringList cols;
    // Lists the columns by name from the table definition. The same list is used on both sides of
    // each INSERT ... SELECT, so columns pair by name, not by position.
    for (const FieldDef& f : db.tableDef(table).fields)
        cols << sqlIdentifier(f.name);
    return cols.join(QStringLiteral(", "));
}

static void eseguiCopione(Database& db, const QStringList& statements)
{
    Transaction tx(db);
    db.executeScript(statements.join(QStringLiteral(";\n")));
    tx.commit();
}

void creaIstantanea(Database& db, const QStringList& tables)
{
    // As copyTable makes a copy: the same fields, defaults and indexes, every row and counter.
    QStringList script;
    // Copies left over from an earlier snapshot are dropped first, so each copy is created fresh
    // from the current definition.
    for (const QString& t : tables)
        if (db.hasTable(copia(t)))
            script << QStringLiteral("DROP TABLE ") + sqlIdentifier(copia(t));
    for (const QString& t : tables) {
        TableDef def = db.tableDef(t);
        def.name = copia(t);
        script << createTableSql(def);
        // The primary index gets no statement here; each other index gets its own CREATE INDEX on
        // the copy.
        for (const IndexDef& i : def.indexes)
            if (!i.primary)
                script << createIndexSql(def.name, i);
        // Rows are copied in rowid order, so the copy keeps the rows in their stored order.
        script << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                      .arg(sqlIdentifier(def.name), colonneDi(db, t), sqlIdentifier(t));
    }
    eseguiCopione(db, script);
}

void scartaIstantanea(Database& db, const QStringList& tables)
{
    QStringList script;
    for (const QString& t : tables)
        script << QStringLiteral("DROP TABLE ") + sqlIdentifier(copia(t));
    eseguiCopione(db, script);
}

void ripristinaIstantanea(Database& db, const QStringList& tables)
{
    QStringList script;
    // Each original is emptied and refilled from its copy. The copies are dropped only after every
    // table has been refilled, all in the same script.
    for (const QString& t : tables) {
        script << QStringLiteral("DELETE FROM ") + sqlIdentifier(t);
        script << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                      .arg(sqlIdentifier(t), colonneDi(db, t), sqlIdentifier(copia(t)));
    }
    for (const QString& t : tables)
        script << QStringLiteral("DROP TABLE ") + sqlIdentifier(copia(t));
    eseguiCopione(db, script);
}

void SpeseSpedizione(ShopState& state, const SpedizioneHooks& hooks)
{
    // A call made while this dialog is already open returns at once.
    if (state.InSpedizione)
        return;
    const Bandiera guardia(state.InSpedizione);
    // When the snapshot fails, the dialog is not shown, and the guard still clears InSpedizione.
    if (!apri(state, tabelleSpedizione()))
        return;
    state.SpedizioniConfermate = false;
    state.SpedizioneCaricata = false;
    QString errore;
    auto mostra = [&] {
        try {
            // A missing factory or a null dialog shows nothing. That run then counts as not
            // loaded, which leads to the second attempt below.
            if (std::unique_ptr<ShippingDialog> d = hooks.dialogo ? hooks.dialogo() : nullptr)
                d->exec();
        } catch (const DbError& e) {
            errore = e.message();
        }
    };
    mostra();
    if (!state.SpedizioneCaricata && errore.isEmpty()) {
        // The dialog could not finish its load beside the open shop: again without it, then
        // the shop opened again without questions.
        if (hooks.scaricaFinestra)
            hooks.scaricaFinestra();
        mostra();
        // RicaricaSilenziosa is set only while mostraFinestra runs. The guard clears it when the
        // block ends.
        const Bandiera silenziosa(state.RicaricaSilenziosa);
        if (hooks.mostraFinestra)
            hooks.mostraFinestra();
    }
    state.SpedizioneCaricata = false;
    // The edits are kept only when SpedizioniConfermate is true and no DbError was caught;
    // otherwise the tables are put back.
    chiudi(state, tabelleSpedizione(), state.SpedizioniConfermate && errore.isEmpty(), errore);
}

void OpzioniArticolo(ShopState& state, DataSource& articoli, DataSource& opzioni,
    const OptionsDialogFactory& dialogo, const QString& slot)
{
    if (state.InOpzioni)
        return;
    const Bandiera guardia(state.InOpzioni);
    if (!apri(state, tabelleOpzioni()))
        return;
    state.OpzioniConfermate = false;
    // The slot picks the column: slot "4_2" reads and writes opzione4_2.
    const QString colonna = QStringLiteral("opzione") + slot;
    QString errore;
    try {
        if (!articoli.hasCurrentRecord())
            throw DbError(
                DbErrorKind::NoCurrentRecord, QStringLiteral("nessun articolo selezionato"));
        const Value id = articoli.field(colonna);
        std::unique_ptr<OptionsDialog> d = dialogo ? dialogo() : nullptr;
        if (!d)
            throw DbError(
                DbErrorKind::Other, QStringLiteral("finestra delle opzioni non disponibile"));
        // A Null option id is passed to the dialog as a single space.
        d->exec(id.isNull() ? QStringLiteral(" ") : id.toString());
        // A non-empty tag counts as confirmation. Only then is the number from lblID written into
        // the product's column.
        if (!d->tag().isEmpty()) {
            state.OpzioniConfermate = true;
            articoli.SalvaRecord();
            // If the write fails, the edit is cancelled and the throw sets errore. confermato is
            // then false even though OpzioniConfermate was already set.
            if (!articoli.setField(colonna, Value(qint64(Val(d->lblID()))))
                || !articoli.updateRecord()) {
                articoli.cancelUpdate();
                throw DbError(
                    DbErrorKind::Other, QStringLiteral("impossibile scrivere ") + colonna);
            }
        }
    } catch (const DbError& e) {
        errore = e.message();
    }
    const bool confermato = state.OpzioniConfermate && errore.isEmpty();
    if (!confermato) {
        // No open record set may hold opzioni while it is put back.
        opzioni.setRecordSource(QString());
        opzioni.refresh();
    }
    chiudi(state, tabelleOpzioni(), confermato, errore);
}

} // namespace mx
