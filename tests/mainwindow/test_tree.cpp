// The department tree: rebuild from categorie, drag-and-drop moves and their write-back.
#include "mainwindow/depttree.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"

#include <QTest>


namespace mx::test {

namespace {

// One categorie row without its ID. The defaulted == lets whole table snapshots be compared.
struct Row {
    QString genitore;
    qint64 livello, ordinamento;
    bool hafigli;
    bool operator==(const Row&) const = default;
};

// Lets gtest print a Row as genitore/livello/ordinamento/hafigli when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Row& r)
{
    return os << r.genitore.toStdString() << '/' << r.livello << '/' << r.ordinamento << '/' << r.hafigli;
}

// Snapshot of every categorie row keyed by ID. QMap orders by key, so two snapshots compare equal
// whatever order the query returned.
QMap<QString, Row> rows(const QString& shop)
{
    QMap<QString, Row> out;
    for (const auto& r : queryShop(shop, QStringLiteral("SELECT ID, genitore, livello, ordinamento, hafigli FROM categorie")))
        out[r[0].toString()] = { r[1].toString(), r[2].toInt(), r[3].toInt(), r[4].toBool() };
    return out;
}

// Turns a list of node indexes into their keys, for readable comparisons.
QStringList keys(const DeptTree& tree, const QList<int>& order)
{
    QStringList out;
    for (int n : order)
        out << tree.nodes()[n].key;
    return out;
}

} // namespace

class TreeTest : public MainWindowTest {
protected:
    // Opens a new handle on the fixture shop's catalog.mdb on each call.
    Database db() { return Database::open(program + QStringLiteral("/catalog.mdb")); }

    // Drags the node dragged onto the node target with the mouse, as the user does.
    void drop(const QString& dragged, const QString& target)
    {
        DeptTreeWidget* tree = main->tvwCategorie();
        // Expands everything so both items have an on-screen rectangle to aim at.
        tree->expandAll();
        QTreeWidgetItem* from = tree->item(dragged);
        QTreeWidgetItem* onto = tree->item(target);
        // Stops the test when either key is not in the tree, rather than dragging from an empty
        // rectangle.
        ASSERT_TRUE(from && onto);
        trascina(tree->visualItemRect(from).center(), tree->visualItemRect(onto).center());
    }
    // The left button down at from, the pointer moved to to, the button up there.
    void trascina(QPoint from, QPoint to)
    {
        // The events go to the viewport because visualItemRect returns viewport coordinates.
        QWidget* viewport = main->tvwCategorie()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }
};

TEST_F(TreeTest, RebuildPutsEachDepartmentUnderItsParentInLevelOrder)
{
    Database d = db();
    DeptTree tree;
    tree.load(d, 1);
    // The root plus the demo's three departments.
    ASSERT_EQ(tree.nodes().size(), 4);
    EXPECT_EQ(tree.nodes()[0].key, QStringLiteral("###"));
    EXPECT_EQ(tree.nodes()[0].caption, QStringLiteral("Negozio"));
    EXPECT_EQ(keys(tree, tree.displayOrder()),
              QStringList({ QStringLiteral("###"), QStringLiteral("cat001"), QStringLiteral("cat002"), QStringLiteral("cat003") }));
    // fullPath joins the captions from the root down with backslashes.
    EXPECT_EQ(tree.fullPath(tree.indexOf(QStringLiteral("cat002"))), QStringLiteral("Negozio\\Abbigliamento\\Magliette"));
    EXPECT_TRUE(tree.expansionEnabled());
}

TEST_F(TreeTest, RebuildCasesOfTheTable)
{
    struct Case {
        const char* name;
        const char* sql;      // run on the demo's three departments
        const char* captions; // captions in display order, after "Negozio"; nullptr: the load fails
        bool expansion;
        DbErrorKind error;
    };
    // Captions are joined with '|'. A Null title becomes "(senza nome)" and an empty title stays
    // empty, so "Accessori" in the third case shows as a trailing empty field. The error kind is
    // checked only for cases with nullptr captions.
    const Case cases[] = {
        { "one department under a Null parent", "DELETE FROM categorie WHERE ID<>'cat003'; UPDATE categorie SET genitore=NULL",
          "Accessori", false, DbErrorKind::Other },
        { "one department under the root key", "DELETE FROM categorie WHERE ID<>'cat003'", "Accessori", true,
          DbErrorKind::Other },
        { "Null and empty titles", "UPDATE categorie SET titolo=NULL WHERE ID='cat001'; UPDATE categorie SET titolo='' WHERE ID='cat003'",
          "(senza nome)|Magliette|", true, DbErrorKind::Other },
        { "equal order keeps the query's order", "UPDATE categorie SET ordinamento=100", "Abbigliamento|Magliette|Accessori",
          true, DbErrorKind::Other },
        { "empty table", "DELETE FROM categorie", nullptr, false, DbErrorKind::NoCurrentRecord },
        { "parent not read before its child", "UPDATE categorie SET livello=1, ordinamento=50 WHERE ID='cat002'", nullptr, false,
          DbErrorKind::NotFound },
    };
    // Each case gets a new demo shop in its own temporary folder, so the scripts of earlier cases
    // do not pile up.
    for (const Case& c : cases) {
        TempDir t;
        makeDemoShop(t.path(), QString());
        Database d = Database::open(t.path() + QStringLiteral("/catalog.mdb"));
        d.executeScript(QString::fromUtf8(c.sql));
        DeptTree tree;
        // For a case expected to fail, load must throw a DbError of the listed kind, and a load
        // that returns is recorded as a failure.
        if (!c.captions) {
            try {
                tree.load(d, 1);
                ADD_FAILURE() << c.name << ": no error";
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), c.error) << c.name;
            }
            continue;
        }
        tree.load(d, 1);
        QStringList captions;
        // mid(1) skips the root, which always leads the display order.
        for (int n : tree.displayOrder().mid(1))
            captions << tree.nodes()[n].caption;
        EXPECT_EQ(captions.join(QLatin1Char('|')), QString::fromUtf8(c.captions)) << c.name;
        EXPECT_EQ(tree.expansionEnabled(), c.expansion) << c.name;
    }
}

TEST_F(TreeTest, WindowRebuildSwitchesTheExpandCommandsAndCollapseKeepsTheRoot)
{
    frmMain& w = loaded();
    EXPECT_TRUE(enabled(QStringLiteral("cmdButton_7")));
    EXPECT_TRUE(enabled(QStringLiteral("cmdButton_8")));
    // Command 7 expands the tree and command 8 collapses it, and collapsing still leaves the root
    // expanded.
    w.EseguiComando(7);
    EXPECT_TRUE(w.tvwCategorie()->item(QStringLiteral("cat001"))->isExpanded());
    w.EseguiComando(8);
    EXPECT_FALSE(w.tvwCategorie()->item(QStringLiteral("cat001"))->isExpanded());
    EXPECT_TRUE(w.tvwCategorie()->item(QStringLiteral("###"))->isExpanded());

    // Turning every top-level department's parent into Null and dropping the level-2 rows mirrors
    // the "one department under a Null parent" case. After the rebuild, both expand commands are
    // disabled while the tree stays enabled.
    execShop(program, QStringLiteral("UPDATE categorie SET genitore=NULL WHERE livello=1"));
    execShop(program, QStringLiteral("DELETE FROM categorie WHERE livello=2"));
    w.RiempiAlbero(false);
    EXPECT_FALSE(enabled(QStringLiteral("cmdButton_7")));
    EXPECT_FALSE(enabled(QStringLiteral("cmdButton_8")));
    EXPECT_TRUE(w.tvwCategorie()->isEnabled());
}

// A shop without departments (an import can leave one) opens: the tree shows the root alone,
// with nothing to expand, and the user is told nothing.
TEST_F(TreeTest, AShopWithoutDepartmentsOpensWithTheRootAlone)
{
    // The table is emptied before the window opens. DeptTree::load throws NoCurrentRecord on an
    // empty table, yet the window is expected to open without a message.
    execShop(program, QStringLiteral("DELETE FROM categorie"));
    frmMain& w = loaded();
    // The shop folder was still taken, so the open went through.
    EXPECT_EQ(state.CartellaNegozio, program);
    ASSERT_EQ(w.tvwCategorie()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = w.tvwCategorie()->topLevelItem(0);
    EXPECT_EQ(root, w.tvwCategorie()->item(QStringLiteral("###")));
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(root->text(0), QStringLiteral("Negozio"));
    EXPECT_TRUE(w.tvwCategorie()->isEnabled());
    EXPECT_FALSE(enabled(QStringLiteral("cmdButton_7")));
    EXPECT_TRUE(user.messages().isEmpty()) << user.report().toStdString();
}

TEST_F(TreeTest, DropOntoADepartmentMovesItWithItsSubtree)
{
    frmMain& w = loaded();
    drop(QStringLiteral("cat001"), QStringLiteral("cat003"));
    const QMap<QString, Row> after = rows(program);
    // Display order after the move: Accessori, then Abbigliamento and Magliette below it.
    EXPECT_EQ(after.value(QStringLiteral("cat003")), (Row { QStringLiteral("###"), 1, 2, true }));
    // Levels follow the new parent chain: cat003 at 1, cat001 at 2 and cat002 at 3. ordinamento is
    // the display position, starting at 2 after the root.
    EXPECT_EQ(after.value(QStringLiteral("cat001")), (Row { QStringLiteral("cat003"), 2, 3, true }));
    EXPECT_EQ(after.value(QStringLiteral("cat002")), (Row { QStringLiteral("cat001"), 3, 4, false }));
    // The tree is rebuilt from the table and shows the moved department selected.
    EXPECT_EQ(w.tvwCategorie()->item(QStringLiteral("cat001"))->parent(), w.tvwCategorie()->item(QStringLiteral("cat003")));
    // Both the tree selection and the data source's current record move to the dragged department.
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat001"));
    EXPECT_EQ(w.dataSource(ShopData::Categorie).field(QStringLiteral("ID")).toString(), QStringLiteral("cat001"));
    // The move flag is cleared once the move is finished.
    EXPECT_FALSE(state.SpostamentoInCorso);
}

TEST_F(TreeTest, DropOfTheOnlySubDepartmentOntoTheRootMakesItTopLevel)
{
    loaded();
    drop(QStringLiteral("cat002"), QStringLiteral("###"));
    const QMap<QString, Row> after = rows(program);
    EXPECT_EQ(after.value(QStringLiteral("cat002")).genitore, QStringLiteral("###"));
    EXPECT_EQ(after.value(QStringLiteral("cat002")).livello, 1);
    // cat001 lost its only child, so its hafigli flag is cleared.
    EXPECT_FALSE(after.value(QStringLiteral("cat001")).hafigli);
    // Every department's order is its place in the tree, 2 to the count + 1, each once.
    QList<qint64> order;
    for (const Row& r : after)
        order << r.ordinamento;
    std::sort(order.begin(), order.end());
    // With three departments the positions are exactly 2, 3 and 4, with no gaps or repeats.
    EXPECT_EQ(order, QList<qint64>({ 2, 3, 4 }));
    // The moved department is shown last among its new siblings.
    EXPECT_EQ(after.value(QStringLiteral("cat002")).ordinamento, 4);
}

TEST_F(TreeTest, DropIntoItsOwnSubtreeChangesNothing)
{
    frmMain& w = loaded();
    const QMap<QString, Row> before = rows(program);
    // Dropping onto its own child, and then onto itself, must leave every row unchanged and
    // produce no message.
    drop(QStringLiteral("cat001"), QStringLiteral("cat002"));
    drop(QStringLiteral("cat001"), QStringLiteral("cat001"));
    EXPECT_EQ(rows(program), before);
    EXPECT_EQ(w.tvwCategorie()->item(QStringLiteral("cat001"))->parent(), w.tvwCategorie()->item(QStringLiteral("###")));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// The mouse on the tree: what arms a drag, what starts it, and where it ends.
TEST_F(TreeTest, DragTable)
{
    struct Case {
        const char* name;
        int tab;          // 0 the departments tab (the sibling list shows), 1 the products tab
        const char* from; // the node the left button goes down on
        const char* to;   // the node it is released on; nullptr: empty space
        QPoint offset;    // from the centre of that node
        int armed;        // the drag state after the button went down
        bool dragging;    // a drag started while the pointer moved
        const char* drop; // the move asked: "dragged>target"; "" none
        const char* click; // a click on this node (a drop on itself); "" none
        const char* parent; // the dragged department's parent in the table afterwards
    };
    // The cases run in order on one window, so their effects add up; only the last case actually
    // moves a department, putting cat003 under cat001. Pressing on the root, or pressing while the
    // sibling list is hidden, arms nothing. A 3-pixel move does not start a drag. A drop on the
    // dragged node itself ends as a click.
    const Case cases[] = {
        { "from the root", 0, "###", "cat003", {}, 0, false, "", "", nullptr },
        { "dropped on itself", 0, "cat003", "cat003", { 0, 4 }, 1, true, "", "cat003", "###" },
        { "a move of 3 pixels", 0, "cat003", "cat003", { 3, 3 }, 1, false, "", "", "###" },
        { "into its own sub-department", 0, "cat001", "cat002", {}, 1, true, "cat001>cat002", "", "###" },
        { "onto empty space", 0, "cat003", nullptr, {}, 1, true, "", "", "###" },
        { "the sibling list hidden", 1, "cat003", "cat001", {}, 0, false, "", "", "###" },
        { "onto another department", 0, "cat003", "cat001", {}, 1, true, "cat003>cat001", "", "cat001" },
    };
    frmMain& w = loaded();
    DeptTreeWidget* tree = w.tvwCategorie();
    QStringList drops, clicks;
    // The existing handlers are wrapped so each drop and click is recorded and then passed on, and
    // the move still happens.
    const auto move = tree->onDrop;
    tree->onDrop = [&](const QString& a, const QString& b) {
        drops << a + QLatin1Char('>') + b;
        move(a, b);
    };
    const auto click = tree->onNodeClick;
    tree->onNodeClick = [&](const QString& key) {
        clicks << key;
        click(key);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.tabGestione()->setCurrentIndex(c.tab);
        tree->expandAll();
        drops.clear();
        clicks.clear();
        QWidget* viewport = tree->viewport();
        const QPoint from = tree->visualItemRect(tree->item(QString::fromLatin1(c.from))).center();
        const QPoint to = c.to ? tree->visualItemRect(tree->item(QString::fromLatin1(c.to))).center() + c.offset
                               : QPoint(5, viewport->height() - 3);
        ASSERT_EQ(c.to == nullptr, tree->itemAt(to) == nullptr);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // After the press the state is 1 when a drag is armed and 0 when it is not. It becomes 2
        // once the pointer movement starts a drag.
        EXPECT_EQ(tree->StatoTrascinamento(), c.armed);
        QTest::mouseMove(viewport, to);
        EXPECT_EQ(tree->StatoTrascinamento() == 2, c.dragging);
        // A node is highlighted only while a drag is over it.
        EXPECT_EQ(tree->evidenziato(), c.dragging && c.to ? QString::fromLatin1(c.to) : QString());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        // On release, the state and the highlight are reset in every case.
        EXPECT_EQ(tree->StatoTrascinamento(), 0);
        EXPECT_EQ(tree->evidenziato(), QString());
        // "cat001>cat002" shows that onDrop is still called for a drop into the node's own
        // subtree, yet the parent below stays "###".
        EXPECT_EQ(drops.join(QLatin1Char(' ')), QString::fromLatin1(c.drop));
        EXPECT_EQ(clicks.join(QLatin1Char(' ')), QString::fromLatin1(c.click));
        if (c.parent) {
            EXPECT_EQ(rows(program).value(QString::fromLatin1(c.from)).genitore, QString::fromLatin1(c.parent));
        }
    }
    // The last case moved cat003, and it stays selected.
    EXPECT_EQ(tree->selectedKey(), QStringLiteral("cat003"));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(TreeTest, LevelsComeFromTheParentChainWhateverTheTitles)
{
    // The title now contains the path separator.
    execShop(program, QStringLiteral("UPDATE categorie SET titolo='Uomo\\Donna' WHERE ID='cat001'"));
    Database d = db();
    DeptTree tree;
    tree.load(d, 1);
    // cat001 is at level 1 and cat002 at level 2, so cat003 moved under cat002 gets level 3.
    ASSERT_TRUE(SpostaReparto(d, tree, QStringLiteral("cat003"), QStringLiteral("cat002")));
    EXPECT_EQ(rows(program).value(QStringLiteral("cat003")).livello, 3);
    // The path Negozio\Uomo\Donna\Magliette\Accessori holds 4 backslashes while the stored level
    // is 3, so the level is not derived from counting separators.
    EXPECT_EQ(ContaOccorrenze(tree.fullPath(tree.indexOf(QStringLiteral("cat003"))), QStringLiteral("\\")), 4);
}

TEST_F(TreeTest, WriteBackIsOneTransaction)
{
    Database d = db();
    // The trigger makes any update of cat002's row fail. Moving cat003 under cat001 also rewrites
    // cat002, so the move fails partway.
    d.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON categorie WHEN NEW.ID='cat002' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QMap<QString, Row> before = rows(program);
    DeptTree tree;
    tree.load(d, 1);
    EXPECT_THROW(SpostaReparto(d, tree, QStringLiteral("cat003"), QStringLiteral("cat001")), DbError);
    // No row changed, so the updates made before the failing one were rolled back too.
    EXPECT_EQ(rows(program), before);
    // The tree itself is left as it was.
    EXPECT_EQ(tree.nodes()[tree.indexOf(QStringLiteral("cat003"))].parent, 0);
}

TEST(ContaOccorrenze, CountsOverlappingOccurrences)
{
    EXPECT_EQ(ContaOccorrenze(QStringLiteral("Negozio\\A\\B"), QStringLiteral("\\")), 2);
    // Matches are counted at every position, so "aa" occurs in "aaa" at positions 0 and 1.
    EXPECT_EQ(ContaOccorrenze(QStringLiteral("aaa"), QStringLiteral("aa")), 2);
    EXPECT_EQ(ContaOccorrenze(QString(), QStringLiteral("\\")), 0);
    // Both an empty text and an empty search string give 0.
    EXPECT_EQ(ContaOccorrenze(QStringLiteral("abc"), QString()), 0);
}

} // namespace mx::test
