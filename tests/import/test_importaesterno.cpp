// The hand-over of the open shop to the outside import module, from its menu entry: a stand-in
// module built with the tests is installed as quarzoimp.exe in a program folder whose path
// holds blanks, with the shop in another folder.
#include "common/testutil.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui/datagrid.h"
#include "platform/settings.h"
#include "shop/shopfolder.h"
#include "sitebuild/buildsession.h"
#include "sitebuild/buildview.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

const QString kTitolo = QStringLiteral("Importato da Quarzo");

class SilentView : public BuildView {
public:
    void setProgressCaption(const QString&) override {}
    void setProgressRange(int, int) override {}
    void setProgressValue(int) override {}
    void hideView() override {}
};

class ImportaEsternoTest : public ShopElsewhereTest {
protected:
    ImportaEsternoTest() : ShopElsewhereTest(QStringLiteral("programma con spazi"), QStringLiteral("il mio negozio"))
    {
        EXPECT_TRUE(QFile::copy(QStringLiteral(MX_QUARZOIMP), module));
        SaveSetting(QStringLiteral("AppIni"), QStringLiteral("Times"), QStringLiteral("9"));
    }

    // The main window after its reload: the shop is open again, as at a start whose first
    // activation has already happened, and the reload did not compact.
    void expectReloaded()
    {
        expectShopOpenAgain();
        EXPECT_EQ(GetSetting(QStringLiteral("AppIni"), QStringLiteral("Times")), QStringLiteral("9"));
        EXPECT_TRUE(user.messages().isEmpty()) << user.report().toStdString();
    }

    QString module = program + QStringLiteral("/quarzoimp.exe");
};

} // namespace

TEST_F(ImportaEsternoTest, TheModuleChangesTheClosedShopAndTheReloadShowsIt)
{
    const QList<Value> first =
        queryShop(shop, QStringLiteral("SELECT codice, catID FROM articoli ORDER BY rowid LIMIT 1")).value(0);
    ASSERT_EQ(first.size(), 2);
    frmMain& w = loaded();
    ASSERT_TRUE(w.menuEntry(QStringLiteral("mnuImportaQZ"))->isVisible());

    w.menuEntry(QStringLiteral("mnuImportaQZ"))->trigger();

    // One argument, the program folder with its blanks; the shop's database was free for the
    // module's exclusive open.
    EXPECT_EQ(QString::fromUtf8(readBytes(program + QStringLiteral("/quarzoimp.log"))),
              QStringLiteral("1\n") + program + QStringLiteral("\naggiornato\n"));
    expectReloaded();
    EXPECT_TRUE(w.menuEntry(QStringLiteral("mnuImportaQZ"))->isVisible());

    // The reloaded window shows the product as the module left it.
    w.tvwCategorie_NodeClick(first[1].toString());
    const auto* grid = w.findChild<DataGrid*>(QStringLiteral("gridArticoli"));
    QStringList titles;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->cellText(r, 0) == first[0].toString())
            titles << grid->cellText(r, 1);
    EXPECT_EQ(titles, QStringList { kTitolo });

    // And a build writes it into the page of the product's department.
    SilentView view;
    BuildSession session(state, w.dataSource(ShopData::Generale), &view, program);
    ASSERT_EQ(session.MakePages(), BuildEnd::Completed) << user.report().toStdString();
    const QString page =
        queryShop(shop, QStringLiteral("SELECT pagina FROM categorie WHERE ID = '%1'").arg(first[1].toString()))
            .value(0)
            .value(0)
            .toString();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(fromCp1252(readBytes(joinPath(state.CartellaSito, page + state.EstensionePagine))).contains(kTitolo));
}

// While the shop is handed over the main window is unloaded: hidden, its data sources closed.
TEST_F(ImportaEsternoTest, TheWindowIsGoneWhileTheShopIsClosed)
{
    frmMain& w = loaded();
    ASSERT_TRUE(w.isVisible());
    bool ran = false;
    w.store().conNegozioChiuso([&] {
        ran = true;
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(state.DatabaseNegozio);
        EXPECT_FALSE(w.dataSource(ShopData::Articoli).recordset());
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(w.isVisible());
    expectReloaded();
}

// The module removed after the menu was built: the shop is closed and loaded again without a
// word, and the reloaded window no longer offers the entry.
TEST_F(ImportaEsternoTest, AMissingModuleClosesAndReloadsSilently)
{
    frmMain& w = loaded();
    ASSERT_TRUE(w.menuEntry(QStringLiteral("mnuImportaQZ"))->isVisible());
    ASSERT_TRUE(QFile::remove(module));

    w.menuEntry(QStringLiteral("mnuImportaQZ"))->trigger();

    expectReloaded();
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/quarzoimp.log")));
    EXPECT_FALSE(w.menuEntry(QStringLiteral("mnuImportaQZ"))->isVisible());
}
