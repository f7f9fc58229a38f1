// Times the clipboard's paste and the product search through the main window. The paste: 1,000
// copied products into a department of 1,000 numbered 1, 2, 3, ..., after its first product
// (so every other one is shifted), command 6 answered Yes, the list on screen shown again; goal
// 1 s; floor: one INSERT ... SELECT of the same rows. The search: a whole word in the titles of
// 10,000 products through the search window, its grid shown; goal 0.2 s; floor: SQLite's own
// LIKE over the column, the same rows read.
//
// bench_clipboard [products searched]
#include "catalogue/search.h"
#include "catalogue/ui/frmsearch.h"
#include "deptshop.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/frmmain.h"
#include "platform/db/database.h"
#include "platform/scripted_interaction.h"
#include "platform/ui/datagrid.h"
#include "shop/shopstate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace mx;
using namespace mx::bench;

namespace
{

const QString kPiccolo = QStringLiteral("cat901");
constexpr int kIncollati = 1000;

double seconds(const std::function<void()>& job)
{
    QElapsedTimer t;
    t.start();
    job();
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = argc > 1 ? std::atoi(argv[1]) : 10000;

    QTemporaryDir dir;
    const QString program = prepareProgram(dir, products);
    {
        // A department of 1,000 products beside the large one.
        Database db = Database::open(program + QStringLiteral("/catalog.mdb"));
        Transaction tx(db);
        db.execute(QStringLiteral("INSERT INTO categorie (ID, genitore, livello, ordinamento, "
                                  "titolo) VALUES (?, '###', "
                                  "1, 901, 'Reparto piccolo')"),
            { Value(kPiccolo) });
        db.execute(QStringLiteral("INSERT INTO articoli (catID, ordinamento, codice, titolo, "
                                  "sottotitolo, descrizione, "
                                  "prezzo, peso) SELECT ?, ordinamento, codice, titolo, "
                                  "sottotitolo, descrizione, prezzo, "
                                  "peso FROM articoli WHERE catID = ? AND ordinamento <= ?"),
            { Value(kPiccolo), Value(kReparto), Value(kIncollati) });
        tx.commit();
    }

    ShopState state;
    ScriptedInteraction user;
    frmMain w(state, program);
    if (!loadWindow(w))
        return 1;
    Database& db = *state.DatabaseNegozio;
    db.execute(QStringLiteral("UPDATE articoli SET ordinamento = (ordinamento - (SELECT "
                              "MIN(ordinamento) FROM articoli "
                              "WHERE catID = ?1)) / 5 + 1 WHERE catID = ?1"),
        { Value(kPiccolo) });
    // The clipboard: the small department's products, copied as command 12 copies them.
    db.execute(
        QStringLiteral(
            "INSERT INTO cliparticoli (codice, titolo, sottotitolo, descrizione, prezzo, peso) "
            "SELECT "
            "codice, titolo, sottotitolo, descrizione, prezzo, peso FROM articoli WHERE catID = ? "
            "ORDER BY ordinamento"),
        { Value(kPiccolo) });
    w.SetLingua(1);
    w.tabGestione()->setCurrentIndex(1);
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(kPiccolo));
    QApplication::processEvents();
    auto* grid = w.findChild<DataGrid*>(QStringLiteral("gridArticoli"));
    if (grid->rowCount() != kIncollati) {
        std::fprintf(stderr, "the department lists %d products\n", grid->rowCount());
        return 1;
    }

    const double pasteFloor = seconds([&] {
        Transaction tx(db);
        db.execute(QStringLiteral("INSERT INTO articoli (catID, ordinamento, codice, titolo, "
                                  "sottotitolo, descrizione, "
                                  "prezzo, peso) SELECT ?, rowid, codice, titolo, sottotitolo, "
                                  "descrizione, prezzo, peso "
                                  "FROM cliparticoli"),
            { Value(kPiccolo) });
    });
    user.answer(MsgResult::Yes, QStringLiteral("Saranno incollati 1000 articoli. Procedere?"));
    const double paste = seconds([&] {
        w.EseguiComando(6);
        grid->viewport()->repaint();
        QApplication::processEvents();
    });
    if (grid->rowCount() != 2 * kIncollati || grid->currentRow() != kIncollati || !user.ok()) {
        std::fprintf(stderr, "the paste left %d products, row %d current: %s\n", grid->rowCount(),
            grid->currentRow(), qPrintable(user.report()));
        return 1;
    }

    // The search: whole word "numero" in every title of the large department.
    const double searchFloor = seconds([&] {
        if (db.query(QStringLiteral(
                         "SELECT ID, codice, titolo, sottotitolo FROM articoli WHERE titolo LIKE "
                         "'%numero%' ORDER BY catID, ordinamento"))
                .size()
            < products)
            std::fprintf(stderr, "the floor found too few\n");
    });
    w.EseguiComando(21);
    frmSearch* s = w.finestraRicerca();
    s->findChild<QRadioButton*>(QStringLiteral("optCerca_1"))->click();
    s->findChild<QLineEdit*>(QStringLiteral("txtCerca"))->setText(QStringLiteral("numero"));
    s->findChild<QAbstractButton*>(QStringLiteral("chkParola"))->click();
    auto* results = s->findChild<DataGrid*>(QStringLiteral("gridResult"));
    const double search = seconds([&] {
        s->findChild<QAbstractButton*>(QStringLiteral("cmdCerca"))->click();
        results->viewport()->repaint();
        QApplication::processEvents();
    });
    if (results->rowCount() < products) {
        std::fprintf(stderr, "the search found %d\n", results->rowCount());
        return 1;
    }

    // The search's condition alone, without reading the rows.
    const Ricerca r = sqlRicerca(state, QStringLiteral("titolo"), QStringLiteral("numero"), true);
    const double count = seconds([&] {
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM articoli WHERE (jetlike(titolo, ?)) OR "
                                 "(jetlike(titolo, ?)) OR "
                                 "(jetlike(titolo, ?))"),
            r.params);
    });

    std::printf("paste of %d products into a department of %d; search of %d titles\n", kIncollati,
        kIncollati, results->rowCount());
    bool ok = printFigure("paste 1,000 products after the first", paste, 1.0, pasteFloor);
    ok = printFigure("search a whole word in the titles", search, 0.2, searchFloor) && ok;
    std::printf("%-44s %.4f s\n", "  its condition alone (a count)", count);
    return ok ? 0 : 2;
}
