// The chooser offscreen through ConfiguraPG: each button opens its own settings window (loaded
// with its file), "Chiudi" and the close box open none; its texts and help.
#include "commerce/ui/frmconfigurapg.h"
#include "frmpg_fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace mx;
using namespace mx::test;

namespace {

// Runs ConfiguraPG; act works on the chooser; the window shown after it is named and closed.
int configura(PGShop& shop, const std::function<void(QDialog*)>& act, QString* shown)
{
    // The timers live no longer than this call: a look for the next window that finds none
    // (Chiudi, the close box) must not fire in a later test, when shown is gone.
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->objectName(), QStringLiteral("frmConfiguraPG"));
        QTimer::singleShot(0, &scope, [&] {
            QWidget* next = QApplication::activeModalWidget();
            if (next && next->objectName() != QStringLiteral("frmConfiguraPG")) {
                *shown = next->objectName();
                QMetaObject::invokeMethod(next, "reject", Qt::QueuedConnection);
            }
        });
        act(chooser);
    });
    return ConfiguraPG(shop.contesto(), nullptr);
}

TEST(ConfiguraPG, EachButtonOpensItsWindowAndChiudiNone)
{
    PGShop shop;
    for (const GatewayFamily& g : gatewayFamily()) {
        QString shown;
        const int opened = configura(shop, [&](QDialog* c) {
            QPushButton* b = control<QPushButton>(c, QStringLiteral("cmdConfigura_%1").arg(g.index).toLatin1().constData());
            EXPECT_EQ(b->text(), g.button);
            b->click();
        }, &shown);
        EXPECT_EQ(opened, g.index);
        EXPECT_EQ(shown, g.window);
    }
    for (int way = 0; way < 2; ++way) {
        QString shown;
        const int opened = configura(shop, [&](QDialog* c) {
            if (way == 0)
                control<QPushButton>(c, "cmdChiudi")->click();
            else
                c->close();
        }, &shown);
        EXPECT_EQ(opened, -1);
        EXPECT_TRUE(shown.isEmpty());
    }
}

TEST(ConfiguraPG, ChooserTextsAndHelp)
{
    QStringList topics;
    frmConfiguraPG c([&](const QString& t) { topics.append(t); });
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Mercatix - Configurazione sistemi di pagamento"));
    QStringList frames;
    for (const QGroupBox* f : c.findChildren<QGroupBox*>())
        frames.append(f->title());
    EXPECT_EQ(QSet<QString>(frames.begin(), frames.end()),
              QSet<QString>({QStringLiteral("Carte di credito e pagamenti online"), QStringLiteral("    Altri sistemi")}));
    // Cash on delivery and prepayment stand with the multilingual marker in the second frame.
    QWidget* altri = control<QPushButton>(&c, "cmdConfigura_4")->parentWidget();
    EXPECT_EQ(control<QPushButton>(&c, "cmdConfigura_5")->parentWidget(), altri);
    EXPECT_EQ(control<QLabel>(&c, "imgMultilingua")->parentWidget(), altri);
    EXPECT_NE(control<QPushButton>(&c, "cmdConfigura_0")->parentWidget(), altri);
    for (int i = 0; i < 15; ++i)
        EXPECT_FALSE(control<QLabel>(&c, QStringLiteral("imgLogo_%1").arg(i).toLatin1().constData())->pixmap().isNull());
    EXPECT_EQ(control<QPushButton>(&c, "cmdChiudi")->text(), QStringLiteral("Chiudi"));
    // Every caption has room on both sides, the longest too.
    c.show();
    QApplication::processEvents();
    for (QPushButton* b : c.findChildren<QPushButton*>())
        if (b->objectName().startsWith(QLatin1String("cmdConfigura_"))) {
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 24) << b->text().toStdString();
        }
    control<QPushButton>(&c, "cmdHelp")->click();
    QTest::keyClick(control<QPushButton>(&c, "cmdConfigura_3"), Qt::Key_F1);
    EXPECT_EQ(topics, QStringList(2, QStringLiteral("pagine/sistemi.htm")));
    EXPECT_EQ(c.FormPGScelto(), -1);
}

} // namespace
