// Times the upgrade's renumbering of the order values on a shop of 10,000 products in 500
// departments (made from the program's empty shop), and the whole upgrade of that shop.
#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/programdir.h"
#include "shop/upgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace mx;

namespace {

constexpr int kDepartments = 500;
constexpr int kProducts = 10000;

// 500 departments on three levels and 10,000 products spread over them, in random order values.
void fill(const QString& mdb)
{
    Database db = Database::open(mdb);
    Transaction t(db);
    // Clearing both tables first makes the counts exactly kDepartments and kProducts, whatever
    // rows the copied empty shop held.
    db.execute(QStringLiteral("DELETE FROM articoli"));
    db.execute(QStringLiteral("DELETE FROM categorie"));
    // The fixed seed makes every run build the same departments, parents and order values.
    QRandomGenerator rng(7);
    for (int i = 1; i <= kDepartments; ++i) {
        // Departments 1 to 20 are level 1 under the root mark, 21 to 120 are level 2 under one of
        // cat001 to cat020, and 121 to 500 are level 3 under one of cat021 to cat120. For example
        // i = 45 gives level 2 under cat006, and i = 200 gives level 3 under cat021 because 200 %
        // 100 is 0. Every parent therefore sits exactly one level higher.
        const int livello = i <= 20 ? 1 : i <= 120 ? 2 : 3;
        const QString parent = livello == 1 ? QStringLiteral("###")
                                            : QStringLiteral("cat%1").arg(livello == 2 ? 1 + i % 20 : 21 + i % 100, 3,
                                                                          10, QLatin1Char('0'));
        // ID and pagina get the same zero-padded name, such as cat007, and contatore gets i. The
        // order value is random in 0 to 999, so siblings can share values and the renumbering has
        // real work to do.
        db.execute(QStringLiteral("INSERT INTO categorie (ID, pagina, contatore, genitore, livello, ordinamento, titolo) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   { QStringLiteral("cat%1").arg(i, 3, 10, QLatin1Char('0')),
                     QStringLiteral("cat%1").arg(i, 3, 10, QLatin1Char('0')), i, parent, livello,
                     int(rng.bounded(1000)), QStringLiteral("Reparto %1").arg(i) });
    }
    // Each product lands in a random department from cat001 to cat500, with a random order value
    // from 0 to 99999.
    for (int i = 1; i <= kProducts; ++i)
        db.execute(QStringLiteral("INSERT INTO articoli (catID, ordinamento, codice, titolo) VALUES (?, ?, ?, ?)"),
                   { QStringLiteral("cat%1").arg(1 + int(rng.bounded(kDepartments)), 3, 10, QLatin1Char('0')),
                     int(rng.bounded(100000)), QStringLiteral("A%1").arg(i), QStringLiteral("Articolo %1").arg(i) });
    // All 10,500 inserts are committed together, in one transaction rather than one per row.
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString empty = joinPath(programDir(), QStringLiteral("new"));
    if (!fileExists(joinPath(empty, QStringLiteral("catalog.mdb")))) {
        std::fprintf(stderr, "no empty shop in %s (build the program folder first)\n", qPrintable(empty));
        return 1;
    }
    QTemporaryDir tmp;
    const QString shop = tmp.path();
    if (!copyFolder(empty, shop)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(empty));
        return 1;
    }
    const QString mdb = joinPath(shop, QStringLiteral("catalog.mdb"));
    fill(mdb);

    constexpr int kRuns = 5;
    // best starts huge so the first run always replaces it. Each run opens the database again and
    // times only the renumbering call.
    double best = 1e300, total = 0;
    for (int r = 0; r < kRuns; ++r) {
        Database db = Database::open(mdb);
        QElapsedTimer timer;
        timer.start();
        RinumeraOrdinamenti(db);
        const double ms = timer.nsecsElapsed() / 1e6;
        best = std::min(best, ms);
        total += ms;
    }
    std::printf("renumbering of %d products and %d departments: best %.1f ms, mean %.1f ms over %d runs\n", kProducts,
                kDepartments, best, total / kRuns, kRuns);

    QElapsedTimer timer;
    timer.start();
    // This runs on the same shop folder that the timed renumbering runs used. The exit code is 1
    // whenever the result is not Upgraded.
    const UpgradeResult result = AggiornaDatabase(shop, programDir());
    std::printf("whole upgrade of that shop (open, renumber, columns, version, tag database, script code): %.1f ms%s\n",
                timer.nsecsElapsed() / 1e6, result == UpgradeResult::Upgraded ? "" : " (not upgraded!)");
    return result == UpgradeResult::Upgraded ? 0 : 1;
}
