// Times the main window on a department of many products: a click on the department in the
// tree (the product list bound again, its count, the sibling list, the panels) and then the
// step from each product to the next through the product list (the panels shown, the options
// panel, the list's rows on screen read). The goal is 0.3 s for each. Beside each figure the
// floor: the same rows read by one prepared statement (all of the department's products for
// the click, the one product and its option groups for a step).
//
// bench_catalogue [products] [steps]
#include "deptshop.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/frmmain.h"
#include "platform/db/database.h"
#include "platform/ui/datagrid.h"
#include "shop/shopstate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace mx;
using namespace mx::bench;

namespace {

constexpr double kGoal = 0.3;

struct Figures {
    double worst = 0, total = 0;
    int count = 0;
    void add(double s)
    {
        worst = std::max(worst, s);
        total += s;
        ++count;
    }
};

// Seconds to read every row of a query through one prepared statement.
double floorOf(Database& db, const QString& sql, const QList<Value>& params)
{
    QElapsedTimer t;
    t.start();
    const auto rows = db.query(sql, params);
    const double s = t.nsecsElapsed() / 1e9;
    if (rows.isEmpty())
        std::fprintf(stderr, "the floor read no rows: %s\n", qPrintable(sql));
    return s;
}

void print(const char* what, const Figures& f, double floor)
{
    std::printf("%-34s worst %.4f s  mean %.4f s  (goal %.3f s)   floor %.4f s   %s\n", what, f.worst,
                f.total / std::max(1, f.count), kGoal, floor, f.worst < kGoal ? "ok" : "OVER GOAL");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int steps = argc > 2 ? std::atoi(argv[2]) : 100;

    QTemporaryDir dir;
    const QString program = prepareProgram(dir, products);

    ShopState state;
    frmMain w(state, program);
    if (!loadWindow(w))
        return 1;
    w.tabGestione()->setCurrentIndex(1); // the products tab: the list on screen
    QApplication::processEvents();
    auto* grid = w.findChild<DataGrid*>(QStringLiteral("gridArticoli"));

    // The click on the department, from another department each time.
    Figures click;
    for (int i = 0; i < 5; ++i) {
        w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("cat003")));
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(kReparto));
        grid->viewport()->repaint();
        QApplication::processEvents();
        click.add(t.nsecsElapsed() / 1e9);
    }
    if (grid->rowCount() != products || state.ArticoliReparto != products) {
        std::fprintf(stderr, "the department lists %d products, counts %lld\n", grid->rowCount(), state.ArticoliReparto);
        return 1;
    }
    const qint64 read = grid->gridModel()->rowsRead();

    // The steps through the list.
    Figures step;
    for (int i = 1; i <= steps && i < products; ++i) {
        QElapsedTimer t;
        t.start();
        grid->setCurrentRow(i);
        grid->viewport()->repaint();
        QApplication::processEvents();
        step.add(t.nsecsElapsed() / 1e9);
    }
    const Value shown = w.dataSource(ShopData::Articoli).field(QStringLiteral("codice"));
    if (shown.toString() != QStringLiteral("COD%1").arg(std::min(steps, products - 1) + 1, 5, 10, QLatin1Char('0'))) {
        std::fprintf(stderr, "the steps ended on %s\n", qPrintable(shown.toString()));
        return 1;
    }

    Database& db = *state.DatabaseNegozio;
    const double clickFloor =
        floorOf(db, QStringLiteral("SELECT * FROM articoli WHERE catID = ? ORDER BY ordinamento"), { Value(kReparto) });
    const double stepFloor =
        floorOf(db, QStringLiteral("SELECT * FROM articoli WHERE ID = ?"), { w.dataSource(ShopData::Articoli).field(QStringLiteral("ID")) })
        + floorOf(db, QStringLiteral("SELECT * FROM opzioni WHERE ID = ? OR ID = ?"), { Value(1), Value(2) });

    std::printf("department of %d products, %d steps; rows read by the list at the click: %lld\n", products, steps, read);
    print("click on the department", click, clickFloor);
    print("step to the next product", step, stepFloor);
    return click.worst < kGoal && step.worst < kGoal ? 0 : 2;
}
