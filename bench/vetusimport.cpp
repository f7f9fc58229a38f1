// Times the import of a Vetus shop (an Access file written with the tests' Jet writer, Jet 4)
// of 10,000 products in 200 departments and 500 option groups with all 15 slots used, into a
// copy of the program's empty shop: the whole import (read, table copy, option conversion,
// settings, commit). Goal: under 3 s on two cores (run it under `taskset -c 0,1`). Beside it
// the floor: the same rows, already read and converted, written by one prepared statement per
// table in one transaction; and the time the reading of the Access file alone takes.
#include "processcpu.h"
#include "common/vetusshop.h"
#include "import/vetusimport.h"
#include "platform/db/database.h"
#include "platform/db/foreigndb.h"
#include "platform/files.h"
#include "platform/programdir.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>

using namespace mx;
using namespace mx::test;

namespace {

constexpr int kProducts = 10000;
constexpr int kDepartments = 200;
constexpr int kGroups = 500;
constexpr int kSlots = 15;
constexpr int kRuns = 3;
// These are the suffixes of the per-language columns. Adding them to a name gives titolo,
// titolo_l2, titolo_l3 and titolo_l4.
const QString kLingue[] = { QString(), QStringLiteral("_l2"), QStringLiteral("_l3"), QStringLiteral("_l4") };

// Sets values of a row by column name, the positions looked up once per table.
class RowFiller {
public:
    // m_empty is the table's row built from no given values. m_at maps each column name,
    // lowercased, to its position, so later lookups are case-insensitive and "catID" finds a
    // column stored as "catid".
    explicit RowFiller(const JetTable& t) : m_empty(vetusRow(t, {}))
    {
        for (int i = 0; i < t.columns.size(); ++i)
            m_at.insert(t.columns[i].name.toLower(), i);
    }
    // This returns a copy, so each new row starts from the same blank values.
    QList<Value> row() const { return m_empty; }
    // The row is taken by reference, so several calls fill one copy obtained from row() before it
    // is appended to the table.
    void set(QList<Value>& row, const QString& name, const Value& v) const { row[m_at.value(name.toLower())] = v; }

private:
    QList<Value> m_empty;
    QHash<QString, int> m_at;
};

// Each table takes its columns from vetusTable on the model database and then gets its rows. The
// list ends up ordered as articoli, categorie, lingue, paesi, the five one-row tables, opzioni and
// generale.
QList<JetTable> vetusShop(const Database& model)
{
    QList<JetTable> tables;
    JetTable categorie = vetusTable(model, QStringLiteral("categorie"));
    {
        const RowFiller f(categorie);
        for (int i = 1; i <= kDepartments; ++i) {
            QList<Value> r = f.row();
            const QString id = QStringLiteral("cat%1").arg(i, 3, 10, QLatin1Char('0'));
            f.set(r, QStringLiteral("ID"), id);
            f.set(r, QStringLiteral("contatore"), i);
            // The first 20 departments are roots at level 1. The rest are level 2 under cat(1 + i
            // % 20), so i = 45 falls under cat006.
            f.set(r, QStringLiteral("genitore"),
                  i <= 20 ? QStringLiteral("###") : QStringLiteral("cat%1").arg(1 + i % 20, 3, 10, QLatin1Char('0')));
            f.set(r, QStringLiteral("livello"), i <= 20 ? 1 : 2);
            f.set(r, QStringLiteral("ordinamento"), i);
            f.set(r, QStringLiteral("pagina"), id);
            for (const QString& l : kLingue)
                f.set(r, QStringLiteral("titolo") + l, QStringLiteral("Reparto %1%2").arg(i).arg(l));
            f.set(r, QStringLiteral("descrizione"), QStringLiteral("Descrizione del reparto %1.").arg(i));
            categorie.rows << r;
        }
    }
    JetTable articoli = vetusTable(model, QStringLiteral("articoli"));
    {
        const RowFiller f(articoli);
        for (int i = 1; i <= kProducts; ++i) {
            QList<Value> r = f.row();
            f.set(r, QStringLiteral("ID"), i);
            // 1 + i % 200 spreads the products evenly: product 1 goes to cat002, product 200 to
            // cat001, and every department gets 50 products.
            f.set(r, QStringLiteral("catID"), QStringLiteral("cat%1").arg(1 + i % kDepartments, 3, 10, QLatin1Char('0')));
            f.set(r, QStringLiteral("ordinamento"), i);
            f.set(r, QStringLiteral("codice"), QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')));
            for (const QString& l : kLingue) {
                f.set(r, QStringLiteral("titolo") + l, QStringLiteral("Articolo numero %1%2").arg(i).arg(l));
                f.set(r, QStringLiteral("sottotitolo") + l, QStringLiteral("Sottotitolo %1").arg(i));
            }
            f.set(r, QStringLiteral("descrizione"),
                  QStringLiteral(
                      "Una descrizione di qualche riga dell'articolo %1, con le sue misure e i suoi materiali.")
                      .arg(i));
            // p = 0 adds no suffix, so the columns are prezzo and prezzo1 to prezzo9. The raw
            // amount is 10000 * (i % 500 + p + 1), so i = 3 and p = 2 give 60000. Offerta is true
            // on every seventh product.
            for (int p = 0; p < 10; ++p) {
                const QString n = p ? QString::number(p) : QString();
                f.set(r, QStringLiteral("prezzo") + n, Value(Currency::fromRaw(10000LL * (i % 500 + p + 1))));
                f.set(r, QStringLiteral("offerta") + n, Value(i % 7 == 0));
            }
            f.set(r, QStringLiteral("peso"), Value(float(i % 50) / 4.0f));
            // Both option references fall in 2 to 501, the groups that carry slot values; for
            // example i = 100 gives opzione1 102 and opzione2 202. Group 1 is never referenced.
            f.set(r, QStringLiteral("opzione1"), 2 + i % kGroups);
            f.set(r, QStringLiteral("opzione2"), 2 + (i * 7) % kGroups);
            f.set(r, QStringLiteral("inelenco"), Value(true));
            articoli.rows << r;
        }
    }
    JetTable opzioni = vetusTable(model, QStringLiteral("opzioni"));
    {
        const RowFiller f(opzioni);
        // The table gets kGroups + 1 rows. ID 1 is "(nessuna)", and the g > 1 test in the inner
        // loop leaves its slots blank. IDs 2 to 501 fill all 15 slots, which gives the 500 × 15
        // option values checked in main.
        for (int g = 1; g <= kGroups + 1; ++g) {
            QList<Value> r = f.row();
            f.set(r, QStringLiteral("ID"), g);
            f.set(r, QStringLiteral("nome"), g == 1 ? QStringLiteral("(nessuna)") : QStringLiteral("Gruppo %1").arg(g));
            f.set(r, QStringLiteral("selezionato"), g % kSlots);
            for (int n = 1; g > 1 && n <= kSlots; ++n) {
                for (const QString& l : kLingue)
                    f.set(r, QStringLiteral("opzione%1%2").arg(n).arg(l), QStringLiteral("Valore %1%2").arg(n).arg(l));
                f.set(r, QStringLiteral("prezzo%1").arg(n), Value(Currency::fromRaw(5000LL * n)));
                f.set(r, QStringLiteral("peso%1").arg(n), Value(0.1f * float(n)));
            }
            opzioni.rows << r;
        }
    }
    JetTable lingue = vetusTable(model, QStringLiteral("lingue"));
    // There is a single language row, with only lingua1 set.
    lingue.rows << vetusRow(lingue, { { QStringLiteral("lingua1"), QStringLiteral("italiano") } });
    JetTable paesi = vetusTable(model, QStringLiteral("paesi"));
    // The 50 countries get zones 1 + i % 4, so they cycle through zones 1 to 4.
    for (int i = 1; i <= 50; ++i)
        paesi.rows << vetusRow(paesi,
                               { { QStringLiteral("ID"), i },
                                 { QStringLiteral("paese"), QStringLiteral("Paese %1").arg(i) },
                                 { QStringLiteral("zona"), 1 + i % 4 } });
    tables << articoli << categorie << lingue << paesi;
    // The payment and zone tables each get one row with no given values.
    for (const QString& name : { QStringLiteral("pagamento"), QStringLiteral("zona1"), QStringLiteral("zona2"),
                                 QStringLiteral("zona3"), QStringLiteral("zona4") }) {
        JetTable t = vetusTable(model, name);
        t.rows << vetusRow(t, {});
        tables << t;
    }
    tables << opzioni;
    JetTable generale = vetusTable(model, QStringLiteral("generale"));
    generale.rows << vetusRow(generale,
                              { { QStringLiteral("versione"), 250 },
                                { QStringLiteral("titolo"), QStringLiteral("Vetus") },
                                { QStringLiteral("sconto"), Value(5.0f) } });
    tables << generale;
    return tables;
}

// The floor: the rows of the import (read from the Access file and converted beforehand), and
// the option values the conversion makes, each table written by one prepared statement in one
// transaction.
double floorMs(const QString& shopMdb, const ForeignDatabase& source)
{
    // A Fill pairs one INSERT statement with rows that are already in storage form, so the timed
    // part does nothing but write.
    struct Fill {
        QString sql;
        QList<QList<Value>> rows;
    };
    Database db = Database::open(shopMdb, OpenMode::Exclusive);
    QList<Fill> fills;
    QStringList tables { QStringLiteral("articoli"), QStringLiteral("categorie"), QStringLiteral("lingue"),
                         QStringLiteral("paesi"),    QStringLiteral("pagamento"), QStringLiteral("zona1"),
                         QStringLiteral("zona2"),    QStringLiteral("zona3"),     QStringLiteral("zona4"),
                         QStringLiteral("opzioni") };
    // For each table the source rows are read, and each source column is matched to the shop's
    // field of the same name. The statement lists the columns in source order, each quoted by
    // sqlIdentifier, with one ? per column.
    for (const QString& table : tables) {
        const TableDef def = db.tableDef(table);
        const ForeignTable t = source.readTable(table);
        QStringList names, marks;
        QList<ColumnType> types;
        for (const ForeignColumn& c : t.columns) {
            const FieldDef* f = def.field(c.name);
            names << sqlIdentifier(f->name);
            marks << QStringLiteral("?");
            types << ColumnType { f->type, f->size };
        }
        Fill fill { QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    {} };
        // Every value is converted with toStorage, using its column's type, size and name. This
        // happens before the timer starts, so conversion is not counted in the floor.
        for (const QList<Value>& row : t.rows) {
            QList<Value> converted;
            for (int i = 0; i < row.size(); ++i)
                converted << toStorage(row[i], types[i], names[i]);
            fill.rows << converted;
        }
        fills << fill;
    }
    // These rows are the option values the import's conversion creates: groups 2 to 501, 15 slots
    // each, the four texts, a price of 5000 * n and a weight of 0.1 * n, matching the opzioni rows
    // built in vetusShop.
    Fill values { QStringLiteral("INSERT INTO dettagliop (OpID, testo, testo_l2, testo_l3, testo_l4, prezzo, peso, selezionato) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {} };
    for (int g = 2; g <= kGroups + 1; ++g)
        for (int n = 1; n <= kSlots; ++n)
            values.rows << QList<Value> { g, QStringLiteral("Valore %1").arg(n), QStringLiteral("Valore %1_l2").arg(n),
                                          QStringLiteral("Valore %1_l3").arg(n), QStringLiteral("Valore %1_l4").arg(n),
                                          5000LL * n, double(0.1f * float(n)), QStringLiteral(" ") };
    fills << values;

    // Timing starts here. Inside the same transaction, the rows already in every target table,
    // dettagliop included, are deleted before the inserts.
    QElapsedTimer timer;
    timer.start();
    Transaction t(db);
    for (const QString& table : tables)
        db.execute(QStringLiteral("DELETE FROM %1").arg(table));
    db.execute(QStringLiteral("DELETE FROM dettagliop"));
    for (const Fill& fill : fills) {
        // executeConvertedRows takes pointers into fill.rows. Those rows live through the call
        // because fills is not changed while it runs.
        std::vector<const QList<Value>*> rows;
        for (const QList<Value>& r : fill.rows)
            rows.push_back(&r);
        db.executeConvertedRows(fill.sql, rows);
    }
    t.commit();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString empty = joinPath(programDir(), QStringLiteral("new/catalog.mdb"));
    if (!fileExists(empty)) {
        std::fprintf(stderr, "no empty shop at %s (build the program folder first)\n", qPrintable(empty));
        return 1;
    }
    QTemporaryDir tmp;
    const QString vetus = tmp.filePath(QStringLiteral("vetus"));
    const QString shop = tmp.filePath(QStringLiteral("negozio"));
    const QString mdb = shop + QStringLiteral("/catalog.mdb");
    QList<JetTable> tables;
    {
        // The model is only used to build the table definitions. The block ends its lifetime
        // before the Access file is written.
        const Database model = Database::open(empty, OpenMode::Shared, true);
        tables = vetusShop(model);
    }
    // This writes the Jet 4 Access file into the vetus folder. The import and the read timing
    // below both use its catalog.mdb.
    writeVetusShop(vetus, JetVersion::Jet4, tables);
    const QString source = vetus + QStringLiteral("/catalog.mdb");
    std::printf("Vetus shop: %d products, %d departments, %d option groups with %d slots (%.1f MB, Jet 4); %d cores available\n",
                kProducts, kDepartments, kGroups, kSlots, QFileInfo(source).size() / 1e6, mx::bench::availableCores());

    QElapsedTimer timer;
    timer.start();
    {
        // The read time opens the file and passes every row of every table to a callback that
        // ignores it, so this figure covers the reading alone.
        const auto db = ForeignDatabase::open(source);
        for (const QString& table : db->tableNames())
            db->readRows(table, [](const QList<Value>&) { return true; });
    }
    const double readMs = timer.nsecsElapsed() / 1e6;

    ScriptedInteraction user;
    double best = 1e300;
    int result = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Each run starts from a fresh copy of the empty shop, so no run imports into data left by
        // the previous one. The state gets the shop folder and the database opened exclusively.
        QDir(shop).removeRecursively();
        QDir().mkpath(shop);
        if (!copyFile(empty, mdb)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(empty));
            return 1;
        }
        ShopState state;
        state.CartellaNegozio = shop;
        state.DatabaseNegozio = std::make_shared<Database>(Database::open(mdb, OpenMode::Exclusive));
        // The timer is restarted just before the import, so folder and copy setup are excluded.
        // The figure reported is the fastest of the runs.
        timer.restart();
        result = ImportaNegozioPrecedente(state, source);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        if (result != kImportato) {
            // On failure this prints the message texts collected by the scripted interaction
            // during the import.
            std::fprintf(stderr, "not imported: %s\n", qPrintable(user.messageTexts().join(QStringLiteral("\n"))));
            return 1;
        }
        const qint64 values = state.DatabaseNegozio->scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop")).toInt();
        // 500 groups × 15 slots = 7500 values are expected, because group 1 has no slots.
        if (values != qint64(kGroups) * kSlots) {
            std::fprintf(stderr, "%lld option values instead of %d\n", values, kGroups * kSlots);
            return 1;
        }
    }
    // The floor writes into the same fresh empty shop that each import run started from.
    QDir(shop).removeRecursively();
    QDir().mkpath(shop);
    if (!copyFile(empty, mdb))
        return 1;
    const double floor = floorMs(mdb, *ForeignDatabase::open(source));

    std::printf("import: best %.0f ms of %d runs (goal under 3000 ms on two cores)\n", best, kRuns);
    std::printf("floor, the same rows written by one prepared statement per table in one transaction: %.0f ms\n", floor);
    std::printf("reading the Access file alone: %.0f ms\n", readMs);
    return 0;
}
