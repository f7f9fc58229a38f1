// Times the checkout texts that the build writes into every page record (country and payment
// selectors, preselected slot, shipping tables by amount and by weight, currency script) on
// the sample shop with 200 countries and four active methods: per page record with the
// shipping tables kept for the build, and with them recomputed for every record. The floor is
// copying the same texts into a fresh record's strings.
#include "generation/cartscripts_settings.h"
#include "generation/shipping.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/programdir.h"
#include "shop/shopstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace mx;

namespace {

// The checkout texts of one page record. size() adds up the lengths, in UTF-16 characters, of the
// nine strings and leaves zona out, so the passes in main compare these lengths.
struct Texts {
    QString paesi, pagamento, arrays, permissions, totiva, spediva, weights, byWeight, valuta;
    int zona = 0;
    qsizetype size() const
    {
        return paesi.size() + pagamento.size() + arrays.size() + permissions.size() + totiva.size() + spediva.size()
            + weights.size() + byWeight.size() + valuta.size();
    }
};

// Fills one record's texts with the same calls in the same order each time: countries, payment
// methods with the _l2 suffix, the selected zone, the amount and weight shipping tables at 0.2,
// and the currency script. tables is taken by reference, so whatever it holds carries over to the
// next call unless the caller clears it.
Texts pageRecord(const Database& db, const ShopState& shop, const SettingsRecord& generale, ShippingTables& tables)
{
    Texts t;
    t.paesi = MakePaesi(db);
    t.pagamento = MakePagamenti(db, QStringLiteral("_l2"));
    t.zona = MakeTipoSel(db);
    const ShippingTables::Amounts a = tables.MakeImporti(db, shop, 0.2f);
    t.arrays = a.arrays;
    t.permissions = a.permissions;
    t.totiva = a.totiva;
    t.spediva = a.spediva;
    const ShippingTables::Weights w = tables.MakeImportiPeso(db, shop, 0.2f);
    t.weights = w.arrays;
    t.byWeight = w.byWeight;
    t.valuta = JavaValuta(shop, generale);
    return t;
}

// Microseconds since the timer last started, as nanoseconds divided by a thousand: 2,500,000 ns
// gives 2500 us.
double usSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e3; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("catalog.mdb"));
    // The empty shop's catalogue is copied into the temporary folder, so the updates and inserts
    // below touch only the copy. If the copy fails, the run stops with 1.
    if (!copyFile(programDir() + QStringLiteral("/new/catalog.mdb"), path)) {
        std::fprintf(stderr, "no built program folder (new/catalog.mdb) under %s\n", qPrintable(programDir()));
        return 1;
    }
    Database db = Database::open(path, OpenMode::Exclusive);
    // Turns on all four active slots of every payment method and sets the alphabetical order, so
    // the payment selector has four active methods to write.
    db.execute(QStringLiteral("UPDATE pagamento SET attivo1 = 1, attivo2 = 1, attivo3 = 1, attivo4 = 1, alfabetico = 1"));
    // Adds countries 7 to 200, which is 194 rows. Each gets zone 1 + i % 8, a value from 1 to 8:
    // country 7 lands in zone 8 and country 8 in zone 1.
    for (int i = 7; i <= 200; ++i)
        db.execute(QStringLiteral("INSERT INTO paesi (ID, strID, paese, zona) VALUES (?, ?, ?, ?)"),
                   {Value(i), Value(QString::number(i)), Value(QStringLiteral("Paese %1").arg(i)), Value(1 + i % 8)});

    ShopState shop;
    shop.SimboloValuta1 = QStringLiteral("EUR ");
    shop.SeparatoreMigliaia = QStringLiteral(".");
    shop.SeparatoreDecimali = QStringLiteral(",");
    shop.FormatoDecimali1 = QStringLiteral("0.00");
    // The settings answer through this lookup. Any column starting with scimp gives 10.0, and
    // every other column gives the currency 100.
    const SettingsRecord generale([](const QString& column) {
        return column.startsWith(QLatin1String("scimp")) ? Value(10.0) : Value(Currency::fromDouble(100));
    });

    const int records = 500;
    ShippingTables tables;
    QElapsedTimer t;
    t.start();
    qsizetype bytes = 0;
    QList<Texts> kept;
    // First pass: one tables object serves all 500 records, every record's texts are kept, and
    // their sizes are added to bytes.
    for (int i = 0; i < records; ++i) {
        kept.append(pageRecord(db, shop, generale, tables));
        bytes += kept.last().size();
    }
    const double cached = usSince(t) / records;

    t.restart();
    for (int i = 0; i < records; ++i) {
        // Clearing before each call makes every record compute its shipping tables again.
        // Subtracting each size brings bytes back to zero only if the recomputed texts match the
        // kept ones in length.
        tables.clear();
        bytes -= pageRecord(db, shop, generale, tables).size();
    }
    const double uncached = usSince(t) / records;

    // Floor: the same texts copied into new strings, one record at a time.
    t.restart();
    qsizetype copied = 0;
    for (const Texts& k : kept) {
        Texts copy;
        // A QString built from a pointer and a length gets fresh storage, so each of these lines
        // copies the characters instead of sharing the kept string's data.
        copy.paesi = QString(k.paesi.constData(), k.paesi.size());
        copy.pagamento = QString(k.pagamento.constData(), k.pagamento.size());
        copy.arrays = QString(k.arrays.constData(), k.arrays.size());
        copy.permissions = QString(k.permissions.constData(), k.permissions.size());
        copy.weights = QString(k.weights.constData(), k.weights.size());
        copy.valuta = QString(k.valuta.constData(), k.valuta.size());
        // copied is summed so that the copies have a result, which the final check reads.
        copied += copy.size();
    }
    const double floor = usSince(t) / records;

    // kept.first() needs records above zero. The size shown is that of the first record.
    std::printf("checkout texts of one page record (%lld characters, 200 countries, 4 methods), %d records:\n",
                qlonglong(kept.first().size()), records);
    std::printf("  shipping tables kept for the build   %9.1f us per record\n", cached);
    std::printf("  shipping tables computed every time  %9.1f us per record\n", uncached);
    std::printf("  floor: copying the same texts        %9.1f us per record\n", floor);
    // A nonzero bytes means the two passes wrote texts of different lengths. A zero copied means
    // the floor copied nothing.
    if (bytes != 0 || copied == 0)
        std::printf("  (RESULTS DIFFER)\n");
    return 0;
}
