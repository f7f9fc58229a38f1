// Each tab of the loaded demo shop shows its panel with its controls laid out: the
// departments tab with a department, the products tab on "Listino 4" with the product's
// options of that list. With MX_SCREENSHOT_DIR set (scripts/screenshots.sh), a picture of each
// tab is saved there for a person to look at, with the shop panel and the settings tab in a
// larger window.
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/avvio.h"
#include "mainwindow/ui/depttreewidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

namespace mx::test {

TEST_F(MainWindowTest, EachTabShowsItsPanel)
{
    execShop(program, QStringLiteral("UPDATE articoli SET opzione1_3 = 2 WHERE codice = 'FEL001'"));
    frmMain& w = loaded();
    w.findChild<QTabBar*>(QStringLiteral("tabListino_0"))->setCurrentIndex(3);
    const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    const char* panels[] = { "picCategorie_2", "picArticoli_1", "picSito", "picGenerale" };
    const char* names[] = { "reparti", "articoli", "sito", "internet" };
    for (int tab = 0; tab < 4; ++tab) {
        w.tabGestione()->setCurrentIndex(tab);
        QWidget* panel = control(QString::fromUtf8(panels[tab]));
        EXPECT_TRUE(panel->isVisible()) << panels[tab];
        EXPECT_GT(panel->childrenRect().height(), 100) << panels[tab];
        if (tab == 0) {
            EXPECT_FALSE(control(QStringLiteral("txtCategorie_14"))->property("text").toString().isEmpty());
        }
        if (tab == 1) {
            EXPECT_TRUE(control(QStringLiteral("fraPrezzi_3"))->isVisible());
            EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtVariante_0"))->text(), QStringLiteral("Taglia"));
        }
        const QImage picture = w.grab().toImage();
        EXPECT_GE(picture.width(), 11520 / 15);
        if (!folder.isEmpty()) {
            EXPECT_TRUE(picture.save(folder + QStringLiteral("/tab_%1_%2.png").arg(tab + 1).arg(QString::fromUtf8(names[tab]))));
        }
    }
    // The shop panel (the tree's root), and the settings tab in a larger window.
    w.tabGestione()->setCurrentIndex(0);
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("###")));
    EXPECT_TRUE(control(QStringLiteral("picNegozio"))->isVisible());
    const auto uncut = [this](const char* panelName) {
        // No caption is cut: every one-line caption has the width it asks for.
        for (QWidget* c : control(QString::fromUtf8(panelName))->findChildren<QWidget*>()) {
            if (!c->isVisible() || qobject_cast<QTabBar*>(c->parentWidget()))
                continue; // a tab strip's own scroll arrows
            const auto* label = qobject_cast<QLabel*>(c);
            if ((label && !label->wordWrap() && !label->text().isEmpty()) || qobject_cast<QAbstractButton*>(c)) {
                EXPECT_GE(c->width(), c->sizeHint().width()) << panelName << " " << c->objectName().toStdString() << " "
                                                             << c->property("text").toString().toStdString();
            }
        }
    };
    uncut("picNegozio");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(w.grab().toImage().save(folder + QStringLiteral("/tab_5_negozio.png")));
    }
    for (int tab : { 2, 3 }) {
        w.tabGestione()->setCurrentIndex(tab);
        uncut(tab == 2 ? "picSito" : "picGenerale");
    }
    w.resize(1260, 780);
    QApplication::processEvents();
    w.tabGestione()->setCurrentIndex(2);
    EXPECT_GT(control(QStringLiteral("picSito"))->width(), 11295 / 15 + 200);
    uncut("picSito");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(w.grab().toImage().save(folder + QStringLiteral("/tab_3_sito_grande.png")));
    }
}

// A window smaller than the panels (a small screen) scrolls them instead of cutting them: the
// bottom of the products tab can be brought into view; at the panels' size or larger there is
// nothing to scroll.
TEST_F(MainWindowTest, ASmallWindowScrollsThePanels)
{
    frmMain& w = loaded();
    w.tabGestione()->setCurrentIndex(1);
    auto* scroll = w.findChild<QScrollArea*>(QStringLiteral("scrollPannelli"));
    ASSERT_TRUE(scroll);
    QWidget* panels = scroll->widget();
    QWidget* details = control(QStringLiteral("picArticoli_1"));
    const QSize least = panels->minimumSize();
    for (const QSize size : { QSize(800, 650), QSize(640, 480) }) {
        w.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(w.size(), size);
        // The panels never go below their size; what the window lacks, they scroll.
        EXPECT_GE(panels->width(), least.width());
        EXPECT_EQ(panels->height(), least.height());
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << size.width() << 'x' << size.height();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        // The bottom right corner of the product details is inside the visible part.
        const QPoint corner = details->mapTo(scroll->viewport(), QPoint(details->width() - 1, details->height() - 1));
        EXPECT_TRUE(scroll->viewport()->rect().contains(corner)) << corner.x() << ',' << corner.y();
    }
    w.resize(1260, 780);
    QApplication::processEvents();
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_GT(panels->width(), least.width());
}

// The window's size and place as the user left it come back at the next start: the start-up
// as the program runs it (the splash, its hand-over, the load) puts them back.
TEST_F(MainWindowTest, TheWindowsSizeAndPlaceAreRememberedForTheNextRun)
{
    frmMain& w = loaded();
    w.setGeometry(QRect(QPoint(40, 30), QSize(1000, 720)));
    QApplication::processEvents();
    const QRect left = w.geometry();
    w.menuEntry(QStringLiteral("mnuEsci"))->trigger();
    ASSERT_FALSE(w.isVisible());
    main.reset();
    EXPECT_NE(window().geometry().size(), left.size()) << "a new window starts at the panels' size";
    main.reset();

    ShopState next;
    AvvioProgramma avvio(next, program);
    avvio.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return avvio.finestra() && avvio.finestra()->isVisible(); }, 10000))
        << user.report().toStdString();
    EXPECT_EQ(avvio.finestra()->geometry(), left);
}

} // namespace mx::test
