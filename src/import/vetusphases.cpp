// The database steps of the Vetus import.
#include "import/vetus_p.h"

#include "platform/db/database.h"

#include <QSet>

namespace mx::vetus {

namespace {

// The tables replaced whole, in their order.
const QStringList kTabelle { QStringLiteral("articoli"), QStringLiteral("categorie"), QStringLiteral("lingue"),
                             QStringLiteral("paesi"),    QStringLiteral("pagamento"), QStringLiteral("zona1"),
                             QStringLiteral("zona2"),    QStringLiteral("zona3"),     QStringLiteral("zona4"),
                             QStringLiteral("opzioni") };

// The suffixes of the four language columns of an option slot: the first language has none, so
// slot 3 has opzione3, opzione3_l2, opzione3_l3 and opzione3_l4.
const QStringList kLingue { QString(), QStringLiteral("_l2"), QStringLiteral("_l3"), QStringLiteral("_l4") };
// Each opzioni record has 15 inline slots. With six columns per slot, convertiOpzioni reads 90
// slot columns after its three leading ones.
constexpr int kSlot = 15;

// Settings of generale the open shop keeps (names in lower case).
const QSet<QString> kEsclusi { QStringLiteral("url"),        QStringLiteral("cartella"),   QStringLiteral("cgisearch"),
                               QStringLiteral("cgiordine"),  QStringLiteral("username"),   QStringLiteral("password"),
                               QStringLiteral("searchusescgi"), QStringLiteral("hostname"), QStringLiteral("servernt"),
                               QStringLiteral("folderftp"),  QStringLiteral("foldercgi"),  QStringLiteral("perl"),
                               QStringLiteral("sendmail"),   QStringLiteral("cartellacgi"), QStringLiteral("versione"),
                               QStringLiteral("merchantid"), QStringLiteral("estensione"), QStringLiteral("template") };

// The shop's column type and size, so each value is converted for the target column rather than
// for the source's.
ColumnType columnType(const FieldDef& f) { return ColumnType { f.type, f.size }; }

// A refusal of one row, which the import skips as the engine's insert of a whole table did.
bool rigaRifiutata(const DbError& e)
{
    // Only these three kinds count as the refusal of a single row. Any other DbError leaves
    // copiaTabella, and the import's transaction is rolled back.
    return e.kind() == DbErrorKind::TypeMismatch || e.kind() == DbErrorKind::Duplicate
        || e.kind() == DbErrorKind::Required;
}

void copiaTabella(const ForeignDatabase& source, Database& db, const QString& table)
{
    if (!source.hasTable(table))
        throw ErroreImportazione { QStringLiteral("La tabella \"%1\" non esiste nel negozio di origine.").arg(table) };
    // The table is emptied before its columns are checked: when a check then fails, it is the
    // rollback that restores the rows.
    db.execute(QStringLiteral("DELETE FROM %1").arg(sqlIdentifier(table)));

    // The columns by the shop's own names: no SQL text comes from the source.
    const TableDef def = db.tableDef(table);
    // targets, names and marks run in parallel, in the source's column order, so row[i] from
    // readRows lands on targets[i]. Two source columns give an insert that names two fields and
    // has two ? marks.
    QList<const FieldDef*> targets;
    QStringList names, marks;
    for (const ForeignColumn& c : source.columns(table)) {
        const FieldDef* f = def.field(c.name);
        if (!f) {
            const QString text = QStringLiteral("Il campo \"%1\" della tabella \"%2\" del negozio di origine "
                                                "non esiste nel negozio aperto.");
            throw ErroreImportazione { text.arg(c.name, table) };
        }
        targets << f;
        // The name written into the SQL is the shop's own spelling (f->name), never the source's.
        names << sqlIdentifier(f->name);
        marks << QStringLiteral("?");
    }
    const QString insert
        = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(sqlIdentifier(def.name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // values is sized once and every entry is rewritten for each row before the insert. A row that
    // fails part-way is skipped, so stale values are never inserted.
    QList<Value> values(targets.size());
    // The callback never returns false; only a rethrown error ends the reading early.
    source.readRows(table, [&](const QList<Value>& row) {
        try {
            for (int i = 0; i < targets.size(); ++i)
                values[i] = toStorage(row[i], columnType(*targets[i]), targets[i]->name);
            db.executeConverted(insert, values);
        } catch (const DbError& e) {
            if (!rigaRifiutata(e))
                throw;
        }
        return true;
    });
}

// slotColumn("opzione", 3, "_l2") gives "opzione3_l2", and slotColumn("prezzo", 12) gives
// "prezzo12".
QString slotColumn(const QString& base, int n, const QString& lingua = QString())
{
    return base + QString::number(n) + lingua;
}

} // namespace

// The tables are copied in the order of kTabelle. dettagliop is emptied last, so the following
// convertiOpzioni fills it only from the imported option groups.
void copiaTabelle(const ForeignDatabase& source, Database& db)
{
    for (const QString& table : kTabelle)
        copiaTabella(source, db, table);
    db.execute(QStringLiteral("DELETE FROM dettagliop"));
}

void convertiOpzioni(Database& db)
{
    // Per slot: the four texts, the price and the weight.
    QStringList columns { QStringLiteral("rowid"), QStringLiteral("ID"), QStringLiteral("selezionato") };
    for (int n = 1; n <= kSlot; ++n) {
        for (const QString& l : kLingue)
            columns << slotColumn(QStringLiteral("opzione"), n, l);
        columns << slotColumn(QStringLiteral("prezzo"), n) << slotColumn(QStringLiteral("peso"), n);
    }
    constexpr int kPrimo = 3, kPerSlot = 6;
    // Every record is read before anything is written, so the UPDATEs on opzioni below do not
    // disturb the walk over the records.
    const QList<QList<Value>> records =
        db.query(QStringLiteral("SELECT %1 FROM opzioni ORDER BY rowid").arg(columns.join(QLatin1Char(','))));

    const QString insert = QStringLiteral(
        "INSERT INTO dettagliop (OpID, testo, testo_l2, testo_l3, testo_l4, prezzo, peso, selezionato) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const QList<Value>& r : records) {
        const Value& id = r[1];
        const Value& selezionato = r[2];
        for (int n = 1; n <= kSlot; ++n) {
            // kPrimo skips rowid, ID and selezionato. Slot 2 starts at 3 + 6 = 9: its texts are at
            // 9 to 12, prezzo2 at 13 and peso2 at 14.
            const int at = kPrimo + (n - 1) * kPerSlot;
            QString testi;
            for (int l = 0; l < 4; ++l)
                testi += r[at + l].toString();
            // A slot counts as used only through its texts: a slot with a price or a weight but no
            // text is left in place and gives no record.
            if (testi.isEmpty())
                continue;
            // selezionato holds the zero-based index of the chosen slot, so a value of 1 marks
            // slot 2 with "." and every other slot with " ". A null marks none.
            const bool scelto = !selezionato.isNull() && selezionato.toInt() == n - 1;
            db.execute(insert, { id, r[at], r[at + 1], r[at + 2], r[at + 3], r[at + 4], r[at + 5],
                                 scelto ? QStringLiteral(".") : QStringLiteral(" ") });
            // Once its record is written, the slot is emptied in this opzioni record only, found
            // by its rowid: texts become '' and price and weight 0.
            QStringList set;
            for (const QString& l : kLingue)
                set << sqlIdentifier(slotColumn(QStringLiteral("opzione"), n, l)) + QStringLiteral(" = ''");
            set << sqlIdentifier(slotColumn(QStringLiteral("prezzo"), n)) + QStringLiteral(" = 0")
                << sqlIdentifier(slotColumn(QStringLiteral("peso"), n)) + QStringLiteral(" = 0");
            db.execute(
                QStringLiteral("UPDATE opzioni SET %1 WHERE rowid = ?").arg(set.join(QLatin1Char(','))), { r[0] });
        }
    }
}

void azzeraZone(Database& db)
{
    // zona5 to zona8 are not among the copied tables. Only the record with the lowest rowid is
    // touched, and every one of its fields becomes 0 whatever the field's type.
    for (int n = 5; n <= 8; ++n) {
        const TableDef def = db.tableDef(QStringLiteral("zona%1").arg(n));
        const Value first = db.scalar(QStringLiteral("SELECT MIN(rowid) FROM %1").arg(sqlIdentifier(def.name)));
        // MIN over an empty table gives NULL, so a zone table with no records stops the import
        // here.
        if (first.isNull())
            throw ErroreImportazione {
                QStringLiteral("La tabella \"%1\" del negozio aperto non ha record.").arg(def.name)
            };
        QStringList set;
        for (const FieldDef& f : def.fields)
            set << sqlIdentifier(f.name) + QStringLiteral(" = 0");
        db.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(sqlIdentifier(def.name), set.join(QLatin1Char(','))),
            { first });
    }
}

void copiaGenerale(const ForeignTable& generale, Database& db)
{
    TableDef def;
    Value record;
    // A failure to read the shop's generale, or a generale with no records, ends this step quietly
    // and the import goes on.
    try {
        def = db.tableDef(QStringLiteral("generale"));
        record = db.scalar(QStringLiteral("SELECT MIN(rowid) FROM generale"));
    } catch (const DbError&) {
        return;
    }
    if (record.isNull())
        return;
    // The fields to write with their values, each converted for its column: a value the
    // column cannot hold is left out and the field keeps the shop's value.
    QStringList set;
    QList<Value> values;
    QSet<QString> done;
    // done holds lower-cased field names, so the first write of a field wins and later ones are
    // ignored. A name with no field in the shop's table is dropped.
    const auto write = [&](const QString& name, const Value& value) {
        const FieldDef* f = def.field(name);
        if (!f || done.contains(f->name.toLower()))
            return;
        try {
            // set and values grow together only after a successful conversion, so values[i] always
            // belongs to set[i].
            values << toStorage(value, columnType(*f), f->name);
        } catch (const DbError&) {
            return;
        }
        set << sqlIdentifier(f->name) + QStringLiteral(" = ?");
        done.insert(f->name.toLower());
    };
    const bool hasRecord = !generale.rows.isEmpty();
    // The discounts first, so that the copy below does not take these fields again.
    if (hasRecord) {
        // The name is compared without regard to case, so a source column "Sconto" also supplies
        // scimp.
        for (int i = 0; i < generale.columns.size(); ++i)
            if (generale.columns[i].name.compare(QLatin1String("sconto"), Qt::CaseInsensitive) == 0)
                write(QStringLiteral("scimp"), generale.rows[0][i]);
    }
    write(QStringLiteral("importo"), Value(0));
    // With importo, this sets 19 discount fields to 0. Because they are written before the copy
    // loop, any source columns of the same names are ignored.
    for (int n = 1; n <= 9; ++n) {
        write(QStringLiteral("scimp%1").arg(n), Value(0));
        write(QStringLiteral("importo%1").arg(n), Value(0));
    }
    // template is also in kEsclusi; it is written here so that it becomes "" rather than keeping
    // the shop's value.
    write(QStringLiteral("template"), Value(QString()));
    if (hasRecord) {
        for (int i = 0; i < generale.columns.size(); ++i) {
            const QString& name = generale.columns[i].name;
            if (!kEsclusi.contains(name.toLower()))
                write(name, generale.rows[0][i]);
        }
    }
    if (set.isEmpty())
        return;
    // The record's rowid is bound last, after every field value.
    const QString update = QStringLiteral("UPDATE generale SET %1 WHERE rowid = ?");
    try {
        // All fields go first in one UPDATE. If that fails, each field is retried alone and its
        // own failure is ignored: with three fields where the second is refused, the first and
        // third are still written.
        db.executeConverted(update.arg(set.join(QLatin1Char(','))), values + QList<Value> { record });
    } catch (const DbError&) {
        // Then one field at a time: every field that can be written is.
        for (int i = 0; i < set.size(); ++i) {
            try {
                db.executeConverted(update.arg(set[i]), { values[i], record });
            } catch (const DbError&) {
            }
        }
    }
}

} // namespace mx::vetus
