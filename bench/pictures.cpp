// Times the search for unused pictures on a picture folder of many files and a shop of many
// products: the clean-up window made (its hidden list of the folder's pictures) and its first
// activation (the names the picture columns hold read once, each file tested, the progress bar
// moving), as the user waits for it. The goal is 1 s. Beside it the floor: listing the folder
// and reading the picture columns once, with nothing done to either.
//
// bench_pictures [files] [products]
#include "catalogue/ui/frmpulisciimmagini.h"
#include "platform/db/database.h"
#include "platform/filesystem.h"
#include "platform/programdir.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace mx;

namespace {

constexpr double kGoal = 1.0;

// The shop: the demo shop's database with products whose three pictures name files of the
// folder (the second in upper case, as the user typed it), and files as many again that no
// record names.
Database makeShop(const QString& folder, int files, int products)
{
    QString from = QCoreApplication::applicationDirPath() + QStringLiteral("/../program-pristine/catalog.mdb");
    if (!QFile::exists(from))
        from = programDir() + QStringLiteral("/catalog.mdb");
    if (!QFile::copy(from, folder + QStringLiteral("/catalog.mdb"))) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
        std::exit(1);
    }
    Database db = Database::open(folder + QStringLiteral("/catalog.mdb"));
    Transaction tx(db);
    for (int p = 1; p <= products; ++p)
        db.execute(QStringLiteral("INSERT INTO articoli (catID, ordinamento, codice, titolo, immagine0, immagine1, immagine2) "
                                  "VALUES ('cat003', ?, ?, ?, ?, ?, ?)"),
                   { Value(1000 + p), Value(QStringLiteral("B%1").arg(p)), Value(QStringLiteral("Articolo %1").arg(p)),
                     Value(QStringLiteral("art%1_a.jpg").arg(p)), Value(QStringLiteral("ART%1_B.JPG").arg(p)),
                     Value(QStringLiteral("art%1_c.gif").arg(p)) });
    tx.commit();
    const QString work = folder + QStringLiteral("/work");
    QDir().mkpath(work);
    const char* suffixes[] = { "_a.jpg", "_b.jpg", "_c.gif", "_x.bmp" }; // the last no record names
    for (int i = 0; i < files; ++i) {
        QFile f(work + QStringLiteral("/art%1").arg(i / 4 + 1) + QString::fromLatin1(suffixes[i % 4]));
        f.open(QIODevice::WriteOnly);
    }
    return db;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int products = argc > 2 ? std::atoi(argv[2]) : 10000;

    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    Database db = makeShop(dir.path(), files, products);
    const QString work = dir.path() + QStringLiteral("/work");

    double worst = 0;
    int listed = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        frmPulisciImmagini window(work, db);
        window.show();
        window.Form_Activate();
        worst = std::max(worst, t.nsecsElapsed() / 1e9);
        listed = window.findChild<QListWidget*>(QStringLiteral("lstFiles"))->count();
    }
    const int expected = std::max(0, std::min(files / 4, products)) + std::max(0, files / 4 - products) * 3;
    if (listed != expected) {
        std::fprintf(stderr, "the search listed %d files, %d expected\n", listed, expected);
        return 1;
    }

    double floor = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        QStringList names;
        if (!fs::list(work, false, &names) || names.size() != files) {
            std::fprintf(stderr, "the floor listed %lld files\n", qint64(names.size()));
            return 1;
        }
        qint64 values = 0;
        for (const char* sql : { "SELECT immagine0, immagine1 FROM generale",
                                 "SELECT immagine0, immagine1, immagine1_l2, immagine1_l3, immagine1_l4 FROM categorie",
                                 "SELECT immagine0, immagine1, immagine2 FROM articoli" })
            values += db.query(QString::fromLatin1(sql)).size();
        if (values == 0)
            return 1;
        floor = std::min(floor, t.nsecsElapsed() / 1e9);
    }

    std::printf("%d files, %d products, %d unused\n", files, products, listed);
    std::printf("%-40s worst %.4f s  (goal %.3f s)   floor %.4f s   %s\n", "unused-picture search", worst, kGoal, floor,
                worst < kGoal ? "ok" : "OVER GOAL");
    return worst < kGoal ? 0 : 2;
}
