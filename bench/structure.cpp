// Times the structure commands of the main window on a department of many products numbered
// 1, 2, 3, ... (so that an insert after the first shifts all the others): a product inserted
// after the first one (command 3), moved up and down again (commands 0 and 1), and the whole
// department deleted with its products (command 13, answered Yes). The goal is 0.3 s for each,
// the window's lists and tree shown again included. Beside each figure the floor: the same
// UPDATE or DELETE as one statement and the same rows read, in a transaction rolled back.
//
// bench_structure [products]
#include "catalogue/structure.h"
#include "catalogue/numbering.h"
#include "deptshop.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/frmmain.h"
#include "platform/db/database.h"
#include "platform/scripted_interaction.h"
#include "platform/ui/datagrid.h"
#include "shop/shopstate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace mx;
using namespace mx::bench;

namespace {

constexpr double kGoal = 0.3;

// Seconds of a job's statements in a transaction rolled back afterwards.
double floorOf(Database& db, const std::function<void()>& statements)
{
    QElapsedTimer t;
    t.start();
    {
        Transaction tx(db);
        statements();
    }
    return t.nsecsElapsed() / 1e9;
}

// The rows the product list reads when it is opened again.
void readList(Database& db)
{
    if (db.query(QStringLiteral("SELECT rowid FROM articoli WHERE catID = ? ORDER BY ") + kOrdineArticoli,
                 { Value(kReparto) })
            .isEmpty())
        std::fprintf(stderr, "the floor read no rows\n");
}

bool print(const char* what, double seconds, double floor) { return printFigure(what, seconds, kGoal, floor); }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = argc > 1 ? std::atoi(argv[1]) : 10000;

    QTemporaryDir dir;
    const QString program = prepareProgram(dir, products);

    ShopState state;
    ScriptedInteraction user;
    frmMain w(state, program);
    if (!loadWindow(w))
        return 1;
    Database& db = *state.DatabaseNegozio;
    // The load numbered every product 100, 105, ...: the department's become 1, 2, 3, ... again.
    db.execute(QStringLiteral("UPDATE articoli SET ordinamento = (ordinamento - (SELECT MIN(ordinamento) FROM articoli "
                              "WHERE catID = ?1)) / 5 + 1 WHERE catID = ?1"),
               { Value(kReparto) });
    w.SetLingua(1);
    w.tabGestione()->setCurrentIndex(1); // the products tab: the list on screen
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(kReparto));
    QApplication::processEvents();
    auto* grid = w.findChild<DataGrid*>(QStringLiteral("gridArticoli"));
    DataSource& articoli = w.dataSource(ShopData::Articoli);
    if (grid->rowCount() != products || articoli.field(QStringLiteral("ordinamento")).toInt() != 1) {
        std::fprintf(stderr, "the department lists %d products, the first numbered %lld\n", grid->rowCount(),
                     articoli.field(QStringLiteral("ordinamento")).toInt());
        return 1;
    }
    const auto timed = [&](int command) {
        QElapsedTimer t;
        t.start();
        w.EseguiComando(command);
        grid->viewport()->repaint();
        QApplication::processEvents();
        return t.nsecsElapsed() / 1e9;
    };
    const Insieme set = articoliDi(kReparto);

    // Insert after the first: every other product shifted by one.
    const double insertFloor = floorOf(db, [&] {
        rinumera(db, set, 2, 3);
        db.execute(QStringLiteral("INSERT INTO articoli (catID, ordinamento) VALUES (?, 2)"), { Value(kReparto) });
        readList(db);
    });
    const double insert = timed(3);
    const qint64 added = articoli.field(QStringLiteral("ID")).toInt();
    const qint64 last
        = db.scalar(QStringLiteral("SELECT MAX(ordinamento) FROM articoli WHERE catID = ?"), { Value(kReparto) })
              .toInt();
    if (articoli.field(QStringLiteral("ordinamento")).toInt() != 2 || last != products + 1) {
        std::fprintf(stderr, "the insert gave %lld, the last product %lld\n",
                     articoli.field(QStringLiteral("ordinamento")).toInt(), last);
        return 1;
    }

    // The new product up, then down again.
    const std::optional<qint64> row = rowidCorrente(articoli);
    const Vicini v = vicini(db, set, *row);
    const double moveFloor = floorOf(db, [&] {
        scambia(db, set.table, *v.riga, *v.prima);
        readList(db);
    });
    const double up = timed(0);
    const double down = timed(1);
    if (articoli.field(QStringLiteral("ID")).toInt() != added
        || articoli.field(QStringLiteral("ordinamento")).toInt() != 2) {
        std::fprintf(stderr, "the moves ended on product %lld\n", articoli.field(QStringLiteral("ID")).toInt());
        return 1;
    }

    // The department with its products.
    const double deleteFloor = floorOf(db, [&] {
        db.execute(QStringLiteral("DELETE FROM categorie WHERE ID = ?"), { Value(kReparto) });
        db.execute(QStringLiteral("DELETE FROM articoli WHERE catID = ?"), { Value(kReparto) });
    });
    user.answer(MsgResult::Yes, QStringLiteral("Il reparto contiene articoli"));
    w.tabGestione()->setCurrentIndex(0);
    const double removal = timed(13);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM articoli WHERE catID = ?"), { Value(kReparto) }).toInt() != 0
        || !user.ok()) {
        std::fprintf(stderr, "the department was not deleted: %s\n", qPrintable(user.report()));
        return 1;
    }

    std::printf("department of %d products numbered 1..%d\n", products, products);
    bool ok = print("insert after the first product", insert, insertFloor);
    ok = print("move the product up", up, moveFloor) && ok;
    ok = print("move the product down", down, moveFloor) && ok;
    ok = print("delete the department", removal, deleteFloor) && ok;
    return ok ? 0 : 2;
}
