// Times the bulk changes of the catalogue on a generated shop of 10,000 products in 300
// departments, with texts in language 1, prices in the ten lists and options in the slots:
// the language replication of every group (1 into 2, all columns), the price-list replication
// of list 1 into 2..10 with every option ticked, and a +10% variation of the whole shop with
// offers and variants. The goal is 1 s for each. Beside each figure the floor: the same change
// as plain UPDATE statements in one transaction.
//
// bench_prezzi [products]
#include "catalogue/language.h"
#include "catalogue/prezzi.h"
#include "catalogue/replicalingue.h"
#include "platform/db/database.h"
#include "platform/pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace mx;

namespace {

// The goal in seconds; report prints "met" only below it.
constexpr double kGoal = 1.0;

QString pristine()
{
    // The empty catalogue that every generated shop starts from sits in a folder beside the
    // benchmark's own folder.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../program-pristine/catalog.mdb");
}

void generate(const QString& path, int products)
{
    // QFile::copy does not overwrite, but the path is new inside a fresh temporary folder.
    QFile::copy(pristine(), path);
    Database db = Database::open(path);
    // All inserts share one transaction, committed at the end, which keeps generation time short.
    Transaction tx(db);
    // The departments get IDs b0 to b299 under parent ###, ordering from 100 upward and a discount
    // of 5.
    for (int d = 0; d < 300; ++d)
        db.execute(QStringLiteral("INSERT INTO categorie (ID, genitore, livello, ordinamento, titolo, descrizione, sconto) "
                                  "VALUES (?, '###', 1, ?, ?, ?, 5)"),
                   { Value(QStringLiteral("b%1").arg(d)), Value(100 + d), Value(QStringLiteral("Reparto %1").arg(d)),
                     Value(QStringLiteral("Descrizione del reparto %1").arg(d)) });
    // There are 20 options of 5 values each; the values are priced v*1.5, that is 0, 1.5, 3, 4.5
    // and 6, and each value is tied to its option through the row id just inserted.
    for (int o = 0; o < 20; ++o) {
        db.execute(QStringLiteral("INSERT INTO opzioni (nome) VALUES (?)"), { Value(QStringLiteral("Opzione %1").arg(o)) });
        const qint64 id = db.lastInsertRowId();
        for (int v = 0; v < 5; ++v)
            db.execute(QStringLiteral("INSERT INTO dettagliop (OpID, codice, testo, prezzo) VALUES (?, ?, ?, ?)"),
                       { Value(id), Value(QStringLiteral("V%1").arg(v)), Value(QStringLiteral("Valore %1").arg(v)),
                         Value(Currency::fromDouble(v * 1.5)) });
    }
    QString columns = QStringLiteral("catID, ordinamento, codice, titolo, sottotitolo, descrizione, note, opzione1, opzione2");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?");
    // Each list adds a price column and an offer-price column: 9 base columns plus 20 makes 29
    // placeholders.
    for (int n = 1; n <= 10; ++n) {
        columns += QStringLiteral(", ") + colonnaListino(QStringLiteral("prezzo"), n) + QStringLiteral(", ")
            + colonnaListino(QStringLiteral("offertaprezzo"), n);
        marks += QStringLiteral(", ?, ?");
    }
    const QString insert = QStringLiteral("INSERT INTO articoli (") + columns + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
    for (int p = 0; p < products; ++p) {
        // Product p goes to department b(p%300); opzione1 cycles through 2 to 21 and opzione2 is
        // always 1.
        QList<Value> v { Value(QStringLiteral("b%1").arg(p % 300)), Value(p), Value(QStringLiteral("C%1").arg(p)),
                         Value(QStringLiteral("Articolo numero %1").arg(p)), Value(QStringLiteral("Sottotitolo %1").arg(p)),
                         Value(QStringLiteral("Una descrizione dell'articolo %1 con qualche parola in più").arg(p)),
                         Value(QStringLiteral("Nota %1").arg(p)), Value(2 + p % 20), Value(1) };
        // For p=1234 and list 3 the price is 10+2.34+3=15.34; the offer price, 11.34, is the same
        // in every list.
        for (int n = 1; n <= 10; ++n)
            v << Value(Currency::fromDouble(10 + (p % 1000) / 100.0 + n)) << Value(Currency::fromDouble(9 + (p % 1000) / 100.0));
        db.execute(insert, v);
    }
    // Languages 2 to 4 get names in the lingue table.
    db.execute(QStringLiteral("UPDATE lingue SET lingua2 = 'inglese', lingua3 = 'francese', lingua4 = 'tedesco'"));
    tx.commit();
}

// Seconds of job on a fresh copy of the shop.
double timed(const QString& shop, const QString& copy, const std::function<void(Database&)>& job)
{
    // The old copy is removed because QFile::copy will not overwrite it; every job therefore
    // starts from the same generated shop.
    QFile::remove(copy);
    QFile::copy(shop, copy);
    Database db = Database::open(copy, OpenMode::Exclusive);
    QElapsedTimer t;
    t.start();
    job(db);
    const double s = t.nsecsElapsed() / 1e9;
    db.close();
    return s;
}

double floorOf(const QString& shop, const QString& copy, const QStringList& statements)
{
    // The floor runs its plain statements on a fresh copy too, inside a single transaction.
    return timed(shop, copy, [&](Database& db) {
        Transaction tx(db);
        for (const QString& sql : statements)
            db.execute(sql);
        tx.commit();
    });
}

void report(const char* what, double seconds, double floor)
{
    // The ratio is job time over floor: 0.8 s against a 0.2 s floor prints 4.0, and the goal
    // counts as met because 0.8 < 1.
    std::printf("%-32s %7.3f s   floor %7.3f s   ratio %5.1f   goal %.1f s %s\n", what, seconds, floor, seconds / floor,
                kGoal, seconds < kGoal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // With no argument the shop has 10,000 products; atoi gives 0 for text that is not a number.
    const int products = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    const QString shop = dir.filePath(QStringLiteral("shop.mdb"));
    const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
    generate(shop, products);
    std::printf("bench_prezzi: %d products, 300 departments, 4 languages, 10 lists\n", products);

    // Language replication: every group, every column.
    QStringList lingua;
    // For each replicated table the floor copies every translated column into its _l2 twin; tables
    // without translated columns are left out.
    for (const TabellaReplica& t : tabelleReplica()) {
        QStringList set;
        for (const QString& c : colonneTradotte(t.tabella))
            set << c + QStringLiteral("_l2 = ") + c;
        if (!set.isEmpty())
            lingua << QStringLiteral("UPDATE ") + t.tabella + QStringLiteral(" SET ") + set.join(QStringLiteral(", "));
    }
    const double l = timed(shop, copy, [](Database& db) {
        ThrottledPump pump;
        // The progress callback drives a throttled event pump and returns true on every call.
        ReplicaLingue(db).esegui(1, 2, { true, true, true, true }, true, [&](const QString&, int) {
            pump();
            return true;
        });
    });
    // Both measurements recopy the shop first, so the order in which the arguments are evaluated
    // does not change either figure.
    report("replica lingue 1 -> 2", l, floorOf(shop, copy, lingua));

    // Price-list replication 1 -> 2..10 with every option.
    SceltaReplicaListino r;
    r.origine = 1;
    r.destinazioni = { 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // The SQL floor below uses *1.1 for the same 10% rise.
    r.fattore = fattoreVariazione(10);
    // Every option is ticked, so the floor copies offers, scq, the four option columns and the
    // department columns for each target list.
    r.offerte = r.scq = r.varianti = r.scontiReparti = r.restrizioni = r.scontiImporto = true;
    QStringList listini;
    for (int d = 2; d <= 10; ++d) {
        const QString s = colonnaListino(QStringLiteral("prezzo"), d);
        // Prices are rounded to a multiple of 100 in stored units: 1534*1.1/100 = 16.874, which
        // ROUND makes 17, stored back as 1700.
        QString set = s + QStringLiteral(" = CAST(ROUND(prezzo * 1.1 / 100) AS INTEGER) * 100, ") + colonnaListino(QStringLiteral("offerta"), d)
            + QStringLiteral(" = offerta, ") + colonnaListino(QStringLiteral("offertaprezzo"), d)
            + QStringLiteral(" = CAST(ROUND(offertaprezzo * 1.1 / 100) AS INTEGER) * 100, ") + colonnaListino(QStringLiteral("scq"), d) + QStringLiteral(" = scq");
        // Option columns 1 to 4 of each target list are copied from list 1.
        for (int k = 1; k <= 4; ++k)
            set += QStringLiteral(", ") + colonnaOpzione(k, d) + QStringLiteral(" = ") + colonnaOpzione(k, 1);
        listini << QStringLiteral("UPDATE articoli SET ") + set;
        // Department access and discount per list are copied from the base columns.
        listini << QStringLiteral("UPDATE categorie SET ") + colonnaListino(QStringLiteral("inaccessibile"), d)
                + QStringLiteral(" = inaccessibile, ") + colonnaListino(QStringLiteral("sconto"), d) + QStringLiteral(" = sconto");
    }
    report("replica listino 1 -> 2..10", timed(shop, copy, [&](Database& db) { replicaListino(db, r); }),
           floorOf(shop, copy, listini));

    // +10% over the whole shop with offers and variants.
    SceltaVariazione v;
    // All ten lists are varied, so the floor holds one UPDATE per list.
    v.listini = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    v.fattore = fattoreVariazione(10);
    v.offerte = v.varianti = true;
    QStringList variazione;
    for (int n = 1; n <= 10; ++n)
        variazione << QStringLiteral("UPDATE articoli SET ") + colonnaListino(QStringLiteral("prezzo"), n) + QStringLiteral(" = CAST(ROUND(")
                + colonnaListino(QStringLiteral("prezzo"), n) + QStringLiteral(" * 1.1 / 100) AS INTEGER) * 100, ")
                + colonnaListino(QStringLiteral("offertaprezzo"), n) + QStringLiteral(" = CAST(ROUND(")
                + colonnaListino(QStringLiteral("offertaprezzo"), n) + QStringLiteral(" * 1.1 / 100) AS INTEGER) * 100");
    // Option values with OpID above 1 get the same rounded 10% rise.
    variazione << QStringLiteral("UPDATE dettagliop SET prezzo = CAST(ROUND(prezzo * 1.1 / 100) AS INTEGER) * 100 WHERE OpID > 1");
    report("variazione +10% negozio", timed(shop, copy, [&](Database& db) {
               // The variant analysis runs inside the timed job, and its option list is what
               // modificaPrezzi receives.
               const AnalisiVarianti a = analizzaVarianti(db, v);
               modificaPrezzi(db, v, a.opzioni);
           }),
           floorOf(shop, copy, variazione));
    return 0;
}
