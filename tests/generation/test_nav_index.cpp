// The department index of a build language: what it reads from the shop, how it finds keys and
// children, and the cycles in the parent links that it reports instead of looping.
#include "generation/navigation_menu.h"
#include "generation/navigation_path.h"
#include "generation/navigation_xml.h"
#include "test_nav_support.h"

#include "catalogue/language.h"
#include "platform/db/recordset.h"

using namespace mx;
using namespace mx::test;

namespace {

// Collects the ID of each row position in the order given, so that a list of child rows can be
// compared as keys.
QStringList keys(const DepartmentIndex& index, const QList<int>& rows)
{
    QStringList out;
    for (int r : rows)
        out << index.at(r).ID;
    return out;
}

} // namespace

TEST(DepartmentIndex, ReadsTheLanguageInLevelAndOrderWithChildrenByParent)
{
    TempDir dir;
    Database db = navigationShop(dir);
    // An empty language suffix reads the base columns of the department table.
    const DepartmentIndex it = DepartmentIndex::load(db, QString());
    QStringList order;
    for (const Department& d : it.rows())
        order << d.ID;
    // The expected sequence is not key order: cat008 and cat009 come before cat006 and cat007,
    // because rows are sorted by level first and then by order within a level.
    EXPECT_EQ(order.join(u' ').toStdString(), "cat001 cat002 cat003 cat004 cat005 cat008 cat009 cat006 cat007 cat010");

    // rootKey() stands for the parent of the top level, so its children are the level-1
    // departments.
    EXPECT_EQ(keys(it, it.children(rootKey())), strings({ "cat001", "cat002", "cat003" }));
    EXPECT_EQ(keys(it, it.children(QStringLiteral("cat004"))), strings({ "cat006", "cat007" }))
        << "hidden children are listed too, in order";
    // The parent column holds CAT002 while the lookup key is Cat002, so the match between a key
    // and a parent ignores case.
    EXPECT_EQ(keys(it, it.children(QStringLiteral("Cat002"))), strings({ "cat009" }))
        << "genitore CAT002 and the key Cat002 match as the key column compares them";
    // A department without children gives an empty row list, not an error.
    EXPECT_TRUE(it.children(QStringLiteral("cat010")).isEmpty());

    // A lookup in capitals still finds the row, and the row keeps the key as stored, in lower
    // case.
    const Department& cucina = it.department(QStringLiteral("CAT009"));
    EXPECT_EQ(cucina.ID, QStringLiteral("cat009"));
    EXPECT_EQ(cucina.immagine1, QStringLiteral("pent&ole.gif"));
    EXPECT_EQ(cucina.imgX1, 30);
    EXPECT_FALSE(cucina.nascosto);
    // A Null in nascosto is read as true, so such a department drops out of every visible list.
    EXPECT_TRUE(it.department(QStringLiteral("cat010")).nascosto) << "a Null nascosto counts as hidden";
    EXPECT_TRUE(it.department(QStringLiteral("cat007")).nascosto);
    EXPECT_TRUE(it.cycle().isEmpty());
    EXPECT_NO_THROW(it.checkNoCycle());

    // A key no department has is the database error a read of it gives.
    try {
        // An unknown key throws the same database error that reading a missing record would throw,
        // instead of returning an empty department.
        it.department(QStringLiteral("cat999"));
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::NoCurrentRecord);
    }

    // Language 2 reads the language's columns under their base names.
    const DepartmentIndex l2 = DepartmentIndex::load(db, QStringLiteral("_l2"));
    EXPECT_EQ(l2.department(QStringLiteral("cat002")).titolo, QStringLiteral("Home & Garden"));
    EXPECT_EQ(l2.department(QStringLiteral("cat002")).immagine1, QStringLiteral("home.gif"));
    EXPECT_EQ(l2.department(QStringLiteral("cat002")).imgY1, 21);
    EXPECT_EQ(l2.language(), QStringLiteral("_l2"));
}

TEST(DepartmentIndex, FromTheBuildsRecordSetLeavesItsPosition)
{
    TempDir dir;
    Database db = navigationShop(dir);
    // The recordset is ordered as the index orders its rows.
    Recordset rs = db.openRecordset(SelectLingua(QStringLiteral("categorie"), QVariant(), QStringLiteral("ORDER BY livello, ordinamento")),
                                    RecordsetType::Snapshot);
    rs.moveNext();
    rs.moveNext();
    // The cursor stands on the third row after two moves, yet the index still holds all ten rows
    // from the first one.
    const DepartmentIndex it = DepartmentIndex::fromRecordset(rs, QString());
    EXPECT_EQ(it.size(), 10);
    EXPECT_EQ(it.at(0).ID, QStringLiteral("cat001"));
    // After reading, the cursor is back on the third row, so the caller can go on from where it
    // was.
    EXPECT_EQ(rs.value(QStringLiteral("ID")).toString(), QStringLiteral("cat003"));
}

// Parent links that run in a circle: the index names the circle, and every walk over the tree
// stops with the message instead of looping.
TEST(DepartmentIndex, CyclesAreReportedAndNoWalkLoops)
{
    // Each case gives a set of rows and the cycle the index should report, listed in the order the
    // parent links visit its keys.
    const struct {
        const char* name;
        QList<Department> rows;
        QStringList cycle;
    } cases[] = {
        { "own parent", { dept("a", "###", 1), dept("b", "b", 2) }, strings({ "b" }) },
        { "two departments", { dept("a", "b", 2), dept("b", "a", 2), dept("c", "###", 1) }, strings({ "a", "b" }) },
        { "three below a tree", { dept("t", "###", 1), dept("x", "z", 2), dept("y", "x", 2), dept("z", "y", 2), dept("w", "x", 3) },
          strings({ "x", "z", "y" }) },
        { "case of the key", { dept("k1", "K2", 2), dept("k2", "k1", 2) }, strings({ "k1", "k2" }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are built in memory, so there is no database and any parent links can be
        // tested.
        const DepartmentIndex it = indexOf(c.rows);
        EXPECT_EQ(it.cycle(), c.cycle);
        try {
            it.checkNoCycle();
            ADD_FAILURE() << "no error";
        } catch (const DepartmentCycleError& e) {
            // The message must name every key of the cycle and tell the user to correct a parent.
            for (const QString& key : c.cycle)
                EXPECT_TRUE(e.message().contains(key)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Correggere il reparto genitore"))) << e.message().toStdString();
        }
        // Each walk starts inside the cycle, because a walk that starts elsewhere may never reach
        // it.
        const QString inCycle = c.cycle.first();
        EXPECT_THROW(MakePercorsoTitolo(it, inCycle, QString()), DepartmentCycleError);
        MenuSnippets none;
        MenuBuilder menus(it, none);
        QString out1, out2;
        EXPECT_THROW(menus.CatEsplora(inCycle, rootKey(), QStringLiteral("#"), out1, out2, QString()), DepartmentCycleError);
        QString xml;
        EXPECT_THROW(CatEsploraXML(it, inCycle, xml, QString()), DepartmentCycleError);
        // From the root a cycle is out of reach: the menus of the rest are made.
        EXPECT_NO_THROW(menus.CatEsplora(rootKey(), rootKey(), QStringLiteral("#"), out1, out2, QString()));
        EXPECT_NO_THROW(shopMenuXml(it, QString()));
    }
}

TEST(DepartmentIndex, TitlesNameTheDepartmentsOfACycle)
{
    // cat001 has a title and cat002 has an empty one, which shows both forms a name takes in the
    // message.
    const DepartmentIndex it = indexOf({ dept("cat001", "cat002", 2, false, "Scarpe"), dept("cat002", "cat001", 2, false, "") });
    // A department with a title appears as its quoted title followed by its key in brackets, one
    // without a title appears as its bare key, and the two sentences are joined by CRLF.
    EXPECT_EQ(it.cycleMessage(it.cycle()),
              QStringLiteral("I reparti seguenti sono contenuti l'uno nell'altro in un ciclo: \"Scarpe\" (cat001), cat002."
                             "\r\nCorreggere il reparto genitore di uno di essi e ripetere l'operazione."));
}
