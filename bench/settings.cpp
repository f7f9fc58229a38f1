// Times typing into a page text of the shop panel: every key is an edit of the settings record,
// whose writes the window coalesces. Prints the writes the keys made and the time per key beside
// the floor: one synced UPDATE of the whole settings record through a prepared statement. The
// goal is under 5 ms per key; afterwards the record holds every key.
//
// bench_settings [keys]
#include "deptshop.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/frmmain.h"
#include "platform/db/database.h"
#include "shop/shopstate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <cstdio>
#include <cstdlib>

using namespace mx;
using namespace mx::bench;

namespace {

constexpr double kGoalMs = 5;

qint64 changes(Database& db) { return db.query(QStringLiteral("SELECT total_changes()"))[0][0].toInt(); }

// One UPDATE of every column of the settings record, as a save of the record writes it.
double floorMs(Database& db, int times)
{
    const auto row = db.query(QStringLiteral("SELECT * FROM generale"));
    const auto names = db.query(QStringLiteral("SELECT name FROM pragma_table_info('generale')"));
    QStringList sets;
    QList<Value> values;
    for (int i = 0; i < names.size(); ++i) {
        sets << names[i][0].toString() + QStringLiteral(" = ?");
        values << row[0][i];
    }
    const QString sql = QStringLiteral("UPDATE generale SET ") + sets.join(QStringLiteral(", "));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < times; ++i)
        db.execute(sql, values);
    return t.nsecsElapsed() / 1e6 / times;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::atoi(argv[1]) : 5000;

    QTemporaryDir dir;
    const QString program = prepareProgram(dir, 10);
    ShopState state;
    frmMain w(state, program);
    if (!loadWindow(w))
        return 1;
    w.tabGestione()->setCurrentIndex(0);
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("###")));
    QApplication::processEvents();
    auto* text = w.findChild<QPlainTextEdit*>(QStringLiteral("txtTesti_0"));
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    Database& db = *state.DatabaseNegozio;

    const qint64 before = changes(db);
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < keys; ++k) {
        const int key = Qt::Key_A + k % 26;
        const QString typed(QChar(u'a' + k % 26));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QApplication::sendEvent(text, &press);
        QApplication::sendEvent(text, &release);
        QApplication::processEvents(); // the window's timers run as they do between keys
    }
    const double perKey = t.nsecsElapsed() / 1e6 / keys;
    // What reads the record next (a build, publishing, a dialog) sees every key.
    w.dataSource(ShopData::Generale).updateRecord();
    const qint64 writes = changes(db) - before;
    const QString stored = db.query(QStringLiteral("SELECT home1 FROM generale"))[0][0].toString();
    const bool complete = stored == text->toPlainText();

    const double floor = floorMs(db, 200);
    std::printf("keys %d  record writes %lld  per key %.3f ms  (goal %.1f ms)   floor %.3f ms per synced UPDATE   %s%s\n",
                keys, writes, perKey, kGoalMs, floor, perKey < kGoalMs ? "ok" : "OVER GOAL",
                complete ? "" : "   THE RECORD MISSES KEYS");
    return complete ? 0 : 1;
}
