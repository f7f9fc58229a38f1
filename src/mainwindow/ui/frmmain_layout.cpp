// The main window follows its size: at its first size (11520 x 10100 twips) every panel has
// its place in twips; a larger window gives the room to the tree and the lists, while the
// detail panels keep their height below the lists. With the details hidden (F2) the list
// panels take the detail panels' room as well.
#include "mainwindow/ui/frmmain.h"

#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/frmmain_p.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datanavigator.h"

#include <QAction>
#include <QLabel>
#include <QTabBar>

namespace mx {

using namespace frm;

namespace {

constexpr int kLarghezza = 11520, kAltezza = 10100; // the window's first size
constexpr int kTesta = 20;                          // the title row of a list panel, pixels
constexpr int kBarra = 26;                          // the command buttons of a list panel, pixels

} // namespace

void frmMain::disponi()
{
    QWidget* central = m_pannelli;
    auto w = [this](const char* name) { return findChild<QWidget*>(QString::fromUtf8(name)); };
    const int dx = qMax(0, central->width() - tw(kLarghezza));
    const int dy = qMax(0, central->height() - tw(kAltezza));
    const int width = tw(kLarghezza) + dx;

    for (const char* bar : { "picSfondo_1", "picSfondo_2" })
        w(bar)->resize(width, tw(840));
    QWidget* maker = w("imgButton_3");
    maker->move(width - maker->width() - 8, maker->y());
    for (const char* name : { "picLingua", "picMenuLingua" })
        w(name)->move(tw(9330) + dx, w(name)->y());

    // The tree column takes a quarter of the extra width, the right area the rest.
    const int left = tw(2775) + dx / 4;
    const int rightX = tw(2880) + dx / 4;
    const int rightW = tw(8535) + dx - dx / 4;
    const int column = tw(8745) + dy;
    w("picCategorie_0")->setGeometry(tw(120), tw(1200), left, column);
    m_tvw->setGeometry(0, 0, left, column - 60);
    w("cmdButton_7")->move(0, column - 56);
    w("cmdButton_8")->move(70, column - 56);
    w("imgNumArticoli")->move(0, column - 22);
    w("lblTotaleArticoli")->setGeometry(18, column - 24, left - 18, 20);

    const int list = (m_dettagliNascosti ? tw(8800) : tw(2175)) + dy;
    const int gridH = (m_dettagliNascosti ? tw(8060) : tw(1395)) + dy;
    const std::pair<const char*, const char*> lists[] = { { "picCategorie_1", "picGridCat" }, { "picArticoli_0", "picGrid" } };
    for (const auto& [panelName, gridPanel] : lists) {
        QWidget* panel = w(panelName);
        panel->setGeometry(rightX, tw(1200), rightW, list);
        QWidget* head = panel->findChild<QWidget*>(QStringLiteral("head_") + QString::fromUtf8(panelName));
        head->setGeometry(0, 0, rightW, kTesta);
        QWidget* navigator = head->findChild<DataNavigator*>();
        for (QWidget* child : head->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            const bool shadow = child->objectName().endsWith(QLatin1Char('_') + head->property("ombra").toString());
            child->setGeometry(shadow ? 5 : 4, shadow ? 2 : 1, rightW - navigator->sizeHint().width() - 12, kTesta - 2);
        }
        navigator->setGeometry(rightW - navigator->sizeHint().width(), 0, navigator->sizeHint().width(), kTesta);
        QWidget* grid = w(gridPanel);
        grid->setGeometry(0, kTesta, rightW, gridH);
        grid->findChild<DataGrid*>()->setGeometry(0, 0, rightW, gridH - 3);
        QWidget* buttons = panel->findChild<QWidget*>(panel == w("picCategorie_1") ? QStringLiteral("barCategorie")
                                                                                   : QStringLiteral("barArticoli"));
        buttons->setGeometry(0, kTesta + gridH + 2, rightW, kBarra);
    }
    // The details keep their height under the lists' first height; the extra height is the lists'.
    w("picCategorie_2")->setGeometry(rightX, tw(1200) + tw(2175) + dy, rightW, tw(6780));
    w("picArticoli_1")->setGeometry(rightX, tw(1200) + tw(2175) + dy, rightW, tw(6720));
    w("picNegozio")->setGeometry(rightX, tw(1320), rightW, tw(8655) + dy);
    for (const char* whole : { "picSito", "picGenerale" })
        w(whole)->setGeometry(tw(120), tw(1200), tw(11295) + dx, tw(8745) + dy);
    if (m_dettagliNascosti) {
        w("picCategorie_1")->raise();
        w("picArticoli_0")->raise();
    }
}

void frmMain::SwapGridHeight()
{
    const QString tab = selectedTabKey();
    if (tab != QStringLiteral("kReparti") && tab != QStringLiteral("kArticoli"))
        return;
    m_dettagliNascosti = !m_dettagliNascosti;
    const bool shown = !m_dettagliNascosti;
    findChild<QWidget*>(QStringLiteral("picCategorie_2"))->setEnabled(shown);
    findChild<QWidget*>(QStringLiteral("picArticoli_1"))->setEnabled(shown);
    m_actions.value(QStringLiteral("mnuSwap"))
        ->setText(shown ? QStringLiteral("Nascondi &dettagli") : QStringLiteral("Mostra &dettagli"));
    disponi();
}

} // namespace mx
