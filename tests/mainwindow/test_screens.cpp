// Each tab of the loaded demo shop shows its panel with its controls laid out: the
// departments tab with a department, the products tab on "Listino 4" with the product's
// options of that list. With MX_SCREENSHOT_DIR set (scripts/screenshots.sh), a picture of each
// tab is saved there for a person to look at.
#include "mainwindow/mainwindow_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QImage>
#include <QPixmap>
#include <QTabBar>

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
        if (tab == 0)
            EXPECT_FALSE(control(QStringLiteral("txtCategorie_14"))->property("text").toString().isEmpty());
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
}

} // namespace mx::test
