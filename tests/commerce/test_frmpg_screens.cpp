// The chooser and every settings window shown at their own size: no label, button or box text
// cut. With MX_SCREENSHOT_DIR set (scripts/screenshots.sh) each is saved there, Banca Sella in
// each of its three modes.
#include "commerce/ui/frmconfigurapg.h"
#include "frmpg_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace mx;
using namespace mx::test;

namespace {

// Every text of the window fits its control.
void expectWhole(QWidget* w)
{
    for (const QLabel* l : w->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(w) || l->text().isEmpty())
            continue;
        if (l->wordWrap())
            EXPECT_GE(l->height(), l->heightForWidth(l->width())) << w->objectName().toStdString() << " " << l->text().toStdString();
        else
            EXPECT_GE(l->width(), l->sizeHint().width()) << w->objectName().toStdString() << " " << l->text().toStdString();
    }
    for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w) && !b->text().isEmpty()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << w->objectName().toStdString() << " " << b->text().toStdString();
        }
}

void save(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void shown(QWidget* w)
{
    w->show();
    QApplication::processEvents();
}

TEST(SchermatePG, EveryWindowShowsItsTextsWhole)
{
    PGShop shop;
    shop.host = QStringLiteral("192.168.1.20");
    {
        frmConfiguraPG chooser(nullptr);
        shown(&chooser);
        expectWhole(&chooser);
        save(&chooser, QStringLiteral("frmConfiguraPG"));
    }
    for (const GatewayFamily& g : gatewayFamily()) {
        std::unique_ptr<frmPG> w = shop.apri(g.index);
        shown(w.get());
        if (g.index != 1) {
            expectWhole(w.get());
            save(w.get(), g.window);
            continue;
        }
        // Banca Sella: each mode chosen in the window already shown, as the user does.
        for (int mode : {0, 1, 2, 0}) {
            control<QRadioButton>(w.get(), QStringLiteral("optMetodo_%1").arg(mode).toLatin1().constData())->click();
            QApplication::processEvents();
            expectWhole(w.get());
            save(w.get(), g.window + QStringLiteral("_%1").arg(mode));
        }
    }
}

} // namespace
