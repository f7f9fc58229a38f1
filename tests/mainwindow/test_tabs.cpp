// Tab switching, keyboard, help and the status line.
#include "mainwindow/contextkeys.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/tabswitch.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/ui/datagrid.h"

#include <QAction>
#include <QLabel>
#include <QTabBar>

namespace mx::test {

namespace {

// One row of the panel matrix: the panel and its expected state per tab, for the root
// selected (r) and a department selected (d). 'V' visible and enabled, '-' hidden and
// disabled, 'h' hidden with its enabled state left as it was.
struct PanelRow {
    // Object name of the panel, passed to the fixture's visible() and enabled() checks.
    const char* panel;
    const char* root;       // four tabs: Reparti, Articoli, Sito, Internet
    // Same four tabs in the same order, with the department cat002 selected instead of the root.
    const char* department;
};

// Each state string is indexed by tab number, so every string must have exactly four characters.
// For example, picNegozio with the root selected is "VVhh": it is visible and enabled on Reparti
// and Articoli, and on Sito and Internet it is hidden with its enabled state not checked.
const PanelRow kPanels[] = {
    { "picCategorie_0", "VV--", "VV--" }, { "picCategorie_1", "----", "V---" }, { "picCategorie_2", "----", "V---" },
    { "picArticoli_0", "----", "-V--" },  { "picArticoli_1", "----", "-V--" },  { "picNegozio", "VVhh", "--hh" },
    { "picSito", "--V-", "--V-" },        { "picGenerale", "---V", "---V" },
};

} // namespace

// Covers eight combinations, the root and cat002 on each of the four tabs, checking panels, tab
// menus, tree commands and logo entries after each one.
TEST_F(MainWindowTest, CambiaSchedaShowsThePanelsAndMenusOfEachTabAndSelection)
{
    frmMain& w = loaded();
    const char* menus[] = { "mnuReparti", "mnuArticoli", "mnuSito", "mnuInternet" };
    for (bool root : { true, false }) {
        for (int tab = 0; tab < 4; ++tab) {
            // "###" is the key of the root node and "cat002" is a department. The selection is set
            // again before each tab change so every round starts from the intended selection.
            w.tvwCategorie()->seleziona(root ? QStringLiteral("###") : QStringLiteral("cat002"));
            w.tabGestione()->setCurrentIndex(tab);
            // The checks below follow an explicit CambiaScheda call, made after both the selection
            // and the tab have been set.
            w.CambiaScheda();
            // Appended to every failure message so a failing combination reads like "department
            // tab 2".
            const std::string where = std::string(root ? "root" : "department") + " tab " + std::to_string(tab);
            for (const PanelRow& row : kPanels) {
                // For example, picCategorie_1 with a department selected gives 'V' on tab 0 and
                // '-' on tab 1.
                const char expected = (root ? row.root : row.department)[tab];
                const QString name = QString::fromUtf8(row.panel);
                EXPECT_EQ(visible(name), expected == 'V') << row.panel << ' ' << where;
                // For 'h' only visibility is checked, because the enabled state carries over from
                // the previously shown tab.
                if (expected != 'h') {
                    EXPECT_EQ(enabled(name), expected == 'V') << row.panel << ' ' << where;
                }
            }
            // Exactly one tab menu is visible and one mnuTabs_ entry is checked: the one whose
            // index equals the current tab.
            for (int m = 0; m < 4; ++m) {
                EXPECT_EQ(visible(QString::fromUtf8(menus[m])), m == tab) << menus[m] << ' ' << where;
                EXPECT_EQ(w.menuEntry(QStringLiteral("mnuTabs_%1").arg(m))->isChecked(), m == tab) << where;
            }
            // Tabs 0 and 1, Reparti and Articoli, are the catalogue tabs.
            const bool catalogue = tab < 2;
            EXPECT_EQ(enabled(QStringLiteral("mnuTree_0")), catalogue) << where;
            EXPECT_EQ(enabled(QStringLiteral("mnuTree_1")), catalogue) << where;
            // The swap command also needs a department selected, so it is disabled with the root
            // selected even on catalogue tabs.
            EXPECT_EQ(enabled(QStringLiteral("mnuSwap")), catalogue && !root) << where;
            // Logo entries are checked only on catalogue tabs. There they are enabled only with
            // the root selected and when realizzato holds for that entry.
            if (catalogue) {
                for (const char* logo : { "mnuImpostaLogoArt", "mnuImpostaLogoRep", "mnuEliminaLogoArt", "mnuEliminaLogoRep" })
                    EXPECT_EQ(enabled(QString::fromUtf8(logo)), root && realizzato(QString::fromUtf8(logo)))
                        << logo << ' ' << where;
            }
            // The Internet tab also shows these frames and cart menus.
            if (tab == 3) {
                for (const char* shown : { "fraFrame_5", "fraFrame_2", "mnuCart_0", "mnuCart_1" })
                    EXPECT_TRUE(visible(QString::fromUtf8(shown))) << shown;
            }
        }
    }
    // The logo entries keep the state of the catalogue tabs on the other two.
    w.tvwCategorie()->seleziona(QStringLiteral("###"));
    // Tab 0 with the root selected applies the catalogue rule to the logo entries. Only
    // setCurrentIndex is used here, with no explicit CambiaScheda call.
    w.tabGestione()->setCurrentIndex(0);
    w.tabGestione()->setCurrentIndex(2);
    // The enabled state set on tab 0 is still there on tab 2.
    EXPECT_TRUE(enabled(QStringLiteral("mnuEliminaLogoRep")));
}

// Triggering a View menu entry must both switch the tab and apply that tab's panels and menu
// check, with no separate CambiaScheda call.
TEST_F(MainWindowTest, ViewMenuSelectsTheTabAndTheTabClickAppliesIt)
{
    frmMain& w = loaded();
    w.menuEntry(QStringLiteral("mnuTabs_3"))->trigger();
    // The tab is identified by its key rather than its index.
    EXPECT_EQ(w.selectedTabKey(), QStringLiteral("kInternet"));
    EXPECT_TRUE(visible(QStringLiteral("picGenerale")));
    EXPECT_TRUE(w.menuEntry(QStringLiteral("mnuTabs_3"))->isChecked());
    w.menuEntry(QStringLiteral("mnuTabs_1"))->trigger();
    EXPECT_TRUE(visible(QStringLiteral("picArticoli_0")));
    // Moving to Articoli hides the Internet panel again.
    EXPECT_FALSE(visible(QStringLiteral("picGenerale")));
}

TEST_F(MainWindowTest, F1OpensTheHelpPageOfTheTab)
{
    frmMain& w = loaded();
    // Indexed by tab, in the same order as the tabs.
    const char* pages[] = { "pagine/reparti.htm", "pagine/articoli.htm", "pagine/sito.htm", "pagine/internet.htm" };
    for (int tab = 0; tab < 4; ++tab) {
        w.tabGestione()->setCurrentIndex(tab);
        // Cleared each round so openedDocuments holds only the page opened by this F1 press.
        user.clear();
        // Form_KeyDown returns true for a key it handles.
        EXPECT_TRUE(w.Form_KeyDown(Qt::Key_F1, Qt::NoModifier));
        ASSERT_EQ(user.openedDocuments().size(), 1);
        // For tab 2 the expected path is program + "/help/pagine/sito.htm".
        EXPECT_EQ(user.openedDocuments().first(), program + QStringLiteral("/help/") + QString::fromUtf8(pages[tab]));
    }
    // An unhandled key returns false.
    EXPECT_FALSE(w.Form_KeyDown(Qt::Key_A, Qt::NoModifier));
}

// Ctrl+Up and Ctrl+Down move the current row of gridCategorie only while a department is selected.
TEST_F(MainWindowTest, CtrlArrowsMoveInTheVisibleGridOnlyWithADepartmentSelected)
{
    frmMain& w = loaded();
    auto* grid = w.findChild<DataGrid*>(QStringLiteral("gridCategorie"));
    // The demo shop has two top-level departments, so rows 0 and 1 exist.
    ASSERT_EQ(grid->rowCount(), 2); // the two top-level departments
    grid->setCurrentRow(0);
    EXPECT_TRUE(w.Form_KeyDown(Qt::Key_Down, Qt::ControlModifier));
    EXPECT_EQ(grid->currentRow(), 1);
    // On the last row Ctrl+Down still counts as handled but does not wrap or move.
    EXPECT_TRUE(w.Form_KeyDown(Qt::Key_Down, Qt::ControlModifier)); // past the last row: nothing
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_TRUE(w.Form_KeyDown(Qt::Key_Up, Qt::ControlModifier));
    EXPECT_EQ(grid->currentRow(), 0);
    // Without Ctrl the key is not taken, so the grid handles its own arrow keys.
    EXPECT_FALSE(w.Form_KeyDown(Qt::Key_Down, Qt::NoModifier)); // the grid's own arrow keys
    // With the root selected, Ctrl+Down is not handled and the row stays at 0.
    w.tvwCategorie()->seleziona(QStringLiteral("###"));
    EXPECT_FALSE(w.Form_KeyDown(Qt::Key_Down, Qt::ControlModifier));
    EXPECT_EQ(grid->currentRow(), 0);
}

TEST_F(MainWindowTest, SwapGridHeightActsOnTheCatalogueTabsOnly)
{
    frmMain& w = loaded();
    QWidget* list = control(QStringLiteral("picCategorie_1"));
    // Height before any swap, used to show that a non-catalogue tab leaves it alone.
    const int shown = list->height();
    w.tabGestione()->setCurrentIndex(2);
    // Tab 2 is not a catalogue tab, so neither the height nor the menu caption changes.
    w.SwapGridHeight();
    EXPECT_EQ(list->height(), shown);
    EXPECT_EQ(w.menuEntry(QStringLiteral("mnuSwap"))->text(), QStringLiteral("Nascondi &dettagli"));
    w.tabGestione()->setCurrentIndex(0);
    w.SwapGridHeight();
    // Integer division: 8800 / 15 = 586 pixels, applied to both the department list and
    // picArticoli_0.
    EXPECT_EQ(list->height(), 8800 / 15);
    EXPECT_EQ(control(QStringLiteral("picArticoli_0"))->height(), 8800 / 15);
    // In this state picCategorie_2 stays visible but is disabled.
    EXPECT_FALSE(enabled(QStringLiteral("picCategorie_2")));
    EXPECT_TRUE(visible(QStringLiteral("picCategorie_2")));
    EXPECT_EQ(w.menuEntry(QStringLiteral("mnuSwap"))->text(), QStringLiteral("Mostra &dettagli"));
    w.SwapGridHeight();
    // A second call toggles back to 2175 / 15 = 145, enables picCategorie_2 again and restores the
    // caption.
    EXPECT_EQ(list->height(), 2175 / 15);
    EXPECT_TRUE(enabled(QStringLiteral("picCategorie_2")));
    EXPECT_EQ(w.menuEntry(QStringLiteral("mnuSwap"))->text(), QStringLiteral("Nascondi &dettagli"));
}

TEST(StatusLine, ShowsTheDepartmentCountOnlyWithADepartment)
{
    // A second argument of -1 means no department, so only the total is shown.
    EXPECT_EQ(testoTotaleArticoli(5, -1), QStringLiteral(" Articoli: 5"));
    EXPECT_EQ(testoTotaleArticoli(5, 2), QStringLiteral(" Articoli: 2 /5"));
    // A department count of zero still gives the "count /total" form; only -1 drops it.
    EXPECT_EQ(testoTotaleArticoli(0, 0), QStringLiteral(" Articoli: 0 /0"));
}

TEST_F(MainWindowTest, StatusLineFollowsTheSelection)
{
    frmMain& w = loaded();
    auto* status = w.findChild<QLabel*>(QStringLiteral("lblTotaleArticoli"));
    // Counts the products of one department straight from the shop's articoli table, independently
    // of the window.
    const auto count = [&](const QString& cat) {
        return queryShop(program, QStringLiteral("SELECT COUNT(*) FROM articoli WHERE catID='%1'").arg(cat))[0][0].toInt();
    };
    const qint64 total = queryShop(program, QStringLiteral("SELECT COUNT(*) FROM articoli"))[0][0].toInt();
    // Right after loading, the status line shows cat001's count, which means cat001 is the
    // selected department at start.
    EXPECT_EQ(status->text(), QStringLiteral(" Articoli: %1 /%2").arg(count(QStringLiteral("cat001"))).arg(total));
    // The selection is changed with setCurrentItem, and the status line must follow the
    // current-item change.
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("###")));
    EXPECT_EQ(status->text(), QStringLiteral(" Articoli: %1").arg(total));
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("cat002")));
    EXPECT_EQ(status->text(), QStringLiteral(" Articoli: %1 /%2").arg(count(QStringLiteral("cat002"))).arg(total));
}

} // namespace mx::test
