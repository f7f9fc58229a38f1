// The main window on a real X display (scripts/xvfb_catalogo.sh runs it under Xvfb), driven
// with real mouse clicks and keys through xdotool: enlarged to 1600 x 1000 it gives the tree
// and the product list the room, every product of the demo shop opens when chosen in the
// list, a typed price is stored and shown again after a reload, and a department dragged with
// the mouse moves under the department it is dropped on. Elsewhere (the offscreen
// runs of the suite) it is skipped. With MX_SCREENSHOT_DIR set, the enlarged window is saved
// there for a person to look at.
#include "catalogue/ui/frmreplicalistini.h"
#include "catalogue/ui/frmvariaprezzi.h"
#include "common/modalwait.h"
#include "mainwindow/panels_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

namespace mx::test {

namespace {

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// Lets the window work until done() holds, for at most five seconds.
bool attendi(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// A real left click at a point of a widget.
bool clic(QWidget* widget, QPoint at)
{
    const QPoint p = widget->mapToGlobal(at);
    return xdotool({ QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
                     QStringLiteral("1") });
}

} // namespace

class XvfbTest : public PanelsTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs an X display and xdotool (scripts/xvfb_catalogo.sh)";
    }
    void clicNodo(const QString& key)
    {
        DeptTreeWidget* tree = main->tvwCategorie();
        QTreeWidgetItem* item = tree->item(key);
        ASSERT_TRUE(item);
        tree->scrollToItem(item);
        ASSERT_TRUE(clic(tree->viewport(), tree->visualItemRect(item).center()));
        ASSERT_TRUE(attendi([&] { return tree->selectedKey() == key; })) << key.toStdString();
    }
    void clicScheda(int tab)
    {
        ASSERT_TRUE(clic(main->tabGestione(), main->tabGestione()->tabRect(tab).center()));
        ASSERT_TRUE(attendi([&] { return main->tabGestione()->currentIndex() == tab; }));
    }
    void clicRiga(int row)
    {
        DataGrid* grid = griglia(QStringLiteral("gridArticoli"));
        const QModelIndex index = grid->model()->index(row, 1);
        grid->scrollTo(index);
        ASSERT_TRUE(clic(grid->viewport(), grid->visualRect(index).center()));
    }
};

TEST_F(XvfbTest, EnlargedWindowWithRealClicksAndKeys)
{
    frmMain& w = loaded();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    DeptTreeWidget* tree = w.tvwCategorie();
    const QSize treeBefore = tree->size();
    const QSize listBefore = griglia(QStringLiteral("gridArticoli"))->size();
    const QSize detailsBefore = control(QStringLiteral("picArticoli_1"))->size();

    // Enlarged by the window system.
    ASSERT_TRUE(xdotool({ QStringLiteral("windowsize"), QString::number(w.winId()), QStringLiteral("1600"), QStringLiteral("1000") }));
    ASSERT_TRUE(attendi([&] { return w.size() == QSize(1600, 1000); })) << w.width() << 'x' << w.height();
    QTest::qWait(100);
    EXPECT_GT(tree->height(), treeBefore.height() + 250);
    EXPECT_GT(tree->width(), treeBefore.width() + 150);
    DataGrid* grid = griglia(QStringLiteral("gridArticoli"));
    EXPECT_GT(grid->height(), listBefore.height() + 250);
    EXPECT_GT(grid->width(), listBefore.width() + 500);
    // The details keep their height, right under the grown list.
    QWidget* details = control(QStringLiteral("picArticoli_1"));
    QWidget* list = control(QStringLiteral("picArticoli_0"));
    EXPECT_EQ(details->height(), detailsBefore.height());
    EXPECT_EQ(details->y(), list->y() + list->height());

    // Every product of the demo shop, chosen in its department's list with the mouse.
    w.comandi().EseguiComando(comando::EspandiTutto);
    clicScheda(1);
    const auto products =
        queryShop(program, QStringLiteral("SELECT catID, codice FROM articoli ORDER BY catID, ordinamento"));
    ASSERT_EQ(products.size(), 5);
    QString department;
    int row = 0;
    for (const auto& p : products) {
        if (p[0].toString() != department) {
            department = p[0].toString();
            row = 0;
            clicNodo(department);
        }
        // The first row is already current: choose another first, then come back.
        if (row == 0 && grid->rowCount() > 1) {
            clicRiga(1);
            ASSERT_TRUE(attendi([&] { return grid->currentRow() == 1; }));
        }
        clicRiga(row);
        const QString code = p[1].toString();
        EXPECT_TRUE(attendi([&] { return casella(QStringLiteral("txtArticoli_0"))->text() == code; }))
            << code.toStdString() << " shows " << casella(QStringLiteral("txtArticoli_0"))->text().toStdString();
        ++row;
    }

    // A price typed with the keyboard, left with Tab: stored at once, and shown after a reload.
    clicNodo(QStringLiteral("cat003"));
    clicRiga(1);
    ASSERT_TRUE(attendi([&] { return casella(QStringLiteral("txtArticoli_0"))->text() == QStringLiteral("ACC002"); }));
    QLineEdit* price = casella(QStringLiteral("txtPrezzo_0"));
    ASSERT_TRUE(clic(price, price->rect().center()));
    ASSERT_TRUE(attendi([&] { return price->hasFocus() && price->selectedText() == price->text(); }));
    ASSERT_TRUE(xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("12.5") }));
    ASSERT_TRUE(attendi([&] { return price->text() == QStringLiteral("12,5"); })) << price->text().toStdString();
    ASSERT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("Tab") }));
    EXPECT_TRUE(attendi([&] { return articolo(QStringLiteral("ACC002"), "prezzo") == Value(Currency::fromRaw(125000)); }));
    EXPECT_TRUE(attendi([&] { return grid->cellText(1, 3) == QStringLiteral("12,50"); }));

    const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QTest::qWait(200);
        EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/enlarged_articoli.png")));
    }

    w.store().ChiudiNegozio();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    clicScheda(1);
    clicNodo(QStringLiteral("cat003"));
    clicRiga(1);
    EXPECT_TRUE(attendi([&] { return casella(QStringLiteral("txtPrezzo_0"))->text() == QStringLiteral("12,5"); }))
        << casella(QStringLiteral("txtPrezzo_0"))->text().toStdString();
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// The two price dialogs opened from their menus, the percentage typed with real keys into the
// focused box: "." is the decimal comma, a sign after a digit or a second sign is refused, "-5"
// stays as typed. OK with "1.5" then raises every product's price of list 1 by 1,5 %.
TEST_F(XvfbTest, PriceDialogsTakeThePercentageFromRealKeys)
{
    frmMain& w = loaded();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR");
    const auto digita = [](QDialog& d, const QString& keys) {
        auto* box = d.findChild<QComboBox*>(QStringLiteral("cboVariazione"));
        EXPECT_TRUE(clic(box, QPoint(8, box->height() / 2)));
        EXPECT_TRUE(attendi([&] { return box->hasFocus(); }));
        EXPECT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("shift+Home"), QStringLiteral("BackSpace") }));
        EXPECT_TRUE(attendi([&] { return box->currentText().isEmpty(); }));
        EXPECT_TRUE(xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("--"), keys }));
        QTest::qWait(150);
        return box->currentText();
    };
    const struct { const char* keys; const char* shown; } cases[] = {
        { "1.5", "1,5" }, { "2-", "2" }, { "-5", "-5" }, { "+-5", "+5" },
    };
    const auto prova = [&](QDialog& d, const QString& shot) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        for (const auto& c : cases)
            EXPECT_EQ(digita(d, QLatin1String(c.keys)), QLatin1String(c.shown)) << d.objectName().toStdString() << ' ' << c.keys;
        EXPECT_EQ(digita(d, QStringLiteral("1.5")), QStringLiteral("1,5"));
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(d.grab().save(folder + QLatin1Char('/') + shot));
        }
    };

    EXPECT_TRUE(withModal<frmReplicaListini>([&] { w.menuEntry(QStringLiteral("mnuReplicaListino"))->trigger(); },
                                             [&](frmReplicaListini& d) {
                                                 prova(d, QStringLiteral("xvfb_frmReplicaListini.png"));
                                                 QPushButton* annulla = d.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"));
                                                 EXPECT_TRUE(clic(annulla, annulla->rect().center()));
                                                 EXPECT_TRUE(attendi([&] { return !d.isVisible(); }));
                                             }));

    const auto prezzi = [&] { return queryShop(program, QStringLiteral("SELECT ID, prezzo FROM articoli ORDER BY ID")); };
    const auto prima = prezzi();
    EXPECT_TRUE(withModal<frmVariaPrezzi>([&] { w.menuEntry(QStringLiteral("mnuVariaPrezzi2"))->trigger(); },
                                          [&](frmVariaPrezzi& d) {
                                              QRadioButton* tutti = d.findChild<QRadioButton*>(QStringLiteral("optEstensione_1"));
                                              EXPECT_TRUE(clic(tutti, QPoint(6, tutti->height() / 2)));
                                              EXPECT_TRUE(attendi([&] { return tutti->isChecked(); }));
                                              prova(d, QStringLiteral("xvfb_frmVariaPrezzi.png"));
                                              QPushButton* ok = d.findChild<QPushButton*>(QStringLiteral("cmdOK"));
                                              EXPECT_TRUE(clic(ok, ok->rect().center()));
                                              EXPECT_TRUE(attendi([&] { return !d.isVisible(); }));
                                          }));
    const auto dopo = prezzi();
    ASSERT_EQ(dopo.size(), prima.size());
    for (int i = 0; i < prima.size(); ++i) {
        const double before = prima[i][1].toCurrency().toDouble();
        EXPECT_NEAR(dopo[i][1].toCurrency().toDouble(), before * 1.015, 0.0051) << "product " << prima[i][0].toInt();
    }
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// A department dragged with the real mouse: the button down on it, the pointer moved in small
// steps onto another department, the button up there.
TEST_F(XvfbTest, ADepartmentDraggedWithTheRealMouseMovesUnderTheTarget)
{
    frmMain& w = loaded();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    DeptTreeWidget* tree = w.tvwCategorie();
    tree->expandAll();
    const auto centre = [&](const char* key) {
        return tree->viewport()->mapToGlobal(tree->visualItemRect(tree->item(QString::fromLatin1(key))).center());
    };
    const QPoint from = centre("cat003");
    const QPoint to = centre("cat001");
    const auto at = [](QPoint p) { return QStringList { QString::number(p.x()), QString::number(p.y()) }; };
    ASSERT_TRUE(xdotool(QStringList { QStringLiteral("mousemove") } + at(from)));
    ASSERT_TRUE(xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") }));
    ASSERT_TRUE(attendi([&] { return tree->StatoTrascinamento() == 1; }));
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(xdotool(QStringList { QStringLiteral("mousemove") } + at(from + (to - from) * step / 4)));
    ASSERT_TRUE(attendi([&] { return tree->evidenziato() == QStringLiteral("cat001"); }));
    ASSERT_TRUE(xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") }));
    ASSERT_TRUE(attendi([&] { return tree->StatoTrascinamento() == 0; }));
    EXPECT_TRUE(attendi([&] {
        const auto rows = queryShop(program, QStringLiteral("SELECT genitore FROM categorie WHERE ID = 'cat003'"));
        return rows.value(0).value(0) == Value(QStringLiteral("cat001"));
    }));
    EXPECT_EQ(tree->item(QStringLiteral("cat003"))->parent(), tree->item(QStringLiteral("cat001")));
    EXPECT_EQ(tree->selectedKey(), QStringLiteral("cat003"));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

} // namespace mx::test
