// Times the navigation texts of one build language for a shop of 500 departments: the
// department index read once, the XML menu, and for every department page its menu, option
// lines, breadcrumb and sub-department list (plus the shop-wide menu of the general pages).
// Beside it: writing the same bytes as one file per department (the floor any build pays for
// them) and the single-row queries that the index saves (one per entry and page).
#include "catalogue/language.h"
#include "generation/navigation.h"
#include "generation/navigation_menu.h"
#include "generation/navigation_path.h"
#include "generation/navigation_xml.h"
#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/programdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace mx;

namespace {

// 20 top-level departments, 4 children each, 5 grandchildren each: 500, one in 25 hidden.
void fillShop(Database& db)
{
    Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM categorie"));
    int counter = 0;
    auto add = [&](const QString& parent, int level, int order) {
        const QString id = QStringLiteral("cat%1").arg(++counter, 3, 10, QLatin1Char('0'));
        db.execute(QStringLiteral("INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, titolo_l2, "
                                  "immagine1, imgX1, imgY1, nascosto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   { id, parent, level, order, QStringLiteral("reparto%1").arg(counter), QStringLiteral("Reparto n. %1").arg(counter),
                     QStringLiteral("Department no. %1").arg(counter), counter % 7 == 0 ? Value(QStringLiteral("r.gif")) : Value(),
                     40, 20, counter % 25 == 0 });
        return id;
    };
    for (int a = 1; a <= 20; ++a) {
        const QString top = add(QStringLiteral("###"), 1, a);
        for (int b = 1; b <= 4; ++b) {
            const QString mid = add(top, 2, a * 10 + b);
            for (int c = 1; c <= 5; ++c)
                add(mid, 3, (a * 10 + b) * 10 + c);
        }
    }
    t.commit();
}

// The visible list of a department page: its children, its siblings, the top level and its
// ancestors.
QString visibleList(const DepartmentIndex& it, const Department& d)
{
    QString list;
    for (int r : it.children(d.ID))
        list += QLatin1Char('#') + it.at(r).ID;
    for (int r : it.children(d.genitore))
        list += QLatin1Char('#') + it.at(r).ID;
    for (int r : it.children(rootKey()))
        list += QLatin1Char('#') + it.at(r).ID;
    for (QString key = d.genitore; key != rootKey();) {
        const Department& up = it.department(key);
        if (!(list + QLatin1Char('#')).contains(QLatin1Char('#') + up.ID + QLatin1Char('#')))
            list += QLatin1Char('#') + up.ID;
        key = up.genitore;
    }
    return list + QLatin1Char('#');
}

struct Figures {
    double ms = 0;
    QList<QByteArray> pages; // the navigation bytes of each page
};

Figures language(const Database& db, const QString& lingua)
{
    Figures f;
    QElapsedTimer timer;
    timer.start();
    const DepartmentIndex it = DepartmentIndex::load(db, lingua);
    it.checkNoCycle();
    MenuSnippets snippets;
    const MenuBuilder menus(it, snippets, QStringLiteral("<font color=\"#FF0000\">###</font>"));
    f.pages.append(toCp1252(shopMenuXml(it, lingua)));
    for (const Department& d : it.rows()) {
        QString out1, out2;
        menus.CatEsplora(rootKey(), d.ID, visibleList(it, d), out1, out2, lingua);
        f.pages.append(toCp1252(out1 + out2 + MakePercorsoTitolo(it, d.ID, lingua) + MakeSottoreparti(it, d.ID, lingua)));
    }
    QString out1, out2;
    QString top;
    for (int r : it.children(rootKey()))
        top += QLatin1Char('#') + it.at(r).ID;
    menus.CatEsplora(rootKey(), rootKey(), top + QLatin1Char('#'), out1, out2, lingua);
    f.pages.append(toCp1252(out1 + out2));
    f.ms = double(timer.nsecsElapsed()) / 1e6;
    return f;
}

// The bytes written as the build writes its pages: each replaced atomically and synced as it is
// written, all on the disk before the time stops.
double writeFloor(const QString& folder, const QList<QByteArray>& pages)
{
    QElapsedTimer timer;
    timer.start();
    fs::SyncCollector written(fs::SyncCollector::When::AsRecorded);
    for (int i = 0; i < pages.size(); ++i) {
        if (!fs::writeAtomic(folder + QStringLiteral("/page%1.php").arg(i), pages[i], fs::Durability::Deferred,
                             QDateTime(), &written)) {
            std::fprintf(stderr, "cannot write the floor's pages in %s\n", qPrintable(folder));
            std::exit(1);
        }
    }
    if (!written.sync()) {
        std::fprintf(stderr, "cannot sync the floor's pages in %s\n", qPrintable(folder));
        std::exit(1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// What reading each entry with a query of its own costs: one single-row read per department
// of the menu per page (the menus list every department that is not hidden).
double perEntryQueries(const Database& db, int departments)
{
    QElapsedTimer timer;
    timer.start();
    const QString sql = SelectLingua(QStringLiteral("categorie"), QVariant(), QStringLiteral("WHERE ID = ?"));
    Database conn = db;
    for (int page = 0; page < departments; ++page) {
        for (int d = 1; d <= departments; ++d)
            conn.query(sql, { QStringLiteral("cat%1").arg(d, 3, 10, QLatin1Char('0')) });
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString shopDb = dir.filePath(QStringLiteral("catalog.mdb"));
    const QString source = joinPath(programDir(), QStringLiteral("new/catalog.mdb"));
    if (!copyFile(source, shopDb)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    Database db = Database::open(shopDb, OpenMode::Exclusive);
    fillShop(db);
    const int departments = int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM categorie")).toInt());
    QDir().mkpath(dir.filePath(QStringLiteral("site")));

    std::printf("navigation of %d departments (one page each plus the general pages)\n", departments);
    for (const QString& lingua : { QString(), QStringLiteral("_l2") }) {
        for (int round = 0; round < 3; ++round) {
            const Figures f = language(db, lingua);
            qint64 bytes = 0;
            for (const QByteArray& p : f.pages)
                bytes += p.size();
            const double floor = writeFloor(dir.filePath(QStringLiteral("site")), f.pages);
            std::printf("language '%s' round %d: %.1f ms for %lld bytes; floor, writing the same bytes as %lld files: %.1f ms\n",
                        qPrintable(lingua.isEmpty() ? QStringLiteral("1") : lingua), round + 1, f.ms,
                        static_cast<long long>(bytes), static_cast<long long>(f.pages.size()), floor);
        }
    }
    std::printf("baseline, one single-row query per menu entry and page (%d x %d): %.1f ms\n", departments, departments,
                perEntryQueries(db, departments));
    return 0;
}
