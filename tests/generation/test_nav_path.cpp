// Breadcrumbs and sub-department lists: every department of the fixture shop against a golden
// file, and the edge cases of the walk up the parents.
#include "generation/navigation_path.h"
#include "test_nav_support.h"

#include "platform/codepage.h"

using namespace mx;
using namespace mx::test;

TEST(Breadcrumbs, FixtureShopMatchesItsGoldenFile)
{
    TempDir dir;
    Database db = navigationShop(dir);
    QString text;
    for (const char* lingua : { "", "_l2" }) {
        const QString suffix = QString::fromLatin1(lingua);
        const DepartmentIndex it = DepartmentIndex::load(db, suffix);
        for (const Department& d : it.rows()) {
            text += QStringLiteral("[%1%2]\r\npercorso: %3\r\nsottoreparti: %4\r\n")
                        .arg(d.ID, suffix, MakePercorsoTitolo(it, d.ID, suffix), MakeSottoreparti(it, d.ID, suffix));
        }
    }
    expectGolden(QStringLiteral("breadcrumbs.txt"), toCp1252(text));
}

TEST(Breadcrumbs, EdgeCasesOfTheWalk)
{
    Department nullParent = dept("np", nullptr, 2);
    const DepartmentIndex it = indexOf({
        dept("a", "###", 1, false, "A"), dept("b", "a", 2, false, "B"), dept("c", "b", 3, false, "C"),
        dept("h", "a", 2, true, "H"), dept("u", "h", 3, false, "U"),
        dept("o", "missing", 2), nullParent, dept("n", "np", 3),
        dept("e", "", 2), dept("q", "a", 2, false, "Q |1|"),
    });
    const QString linkA = QStringLiteral("<font size=\"1\"><a href=\"a.php?n=1\">A</a> &gt; </font>");
    const struct {
        const char* id;
        QString path;
    } cases[] = {
        { "a", {} },                                       // top level: empty
        { "c", linkA + QStringLiteral("<font size=\"1\"><a href=\"b.php?n=1\">B</a> &gt; </font>") },
        { "u", linkA },                                    // a hidden ancestor is skipped, the walk goes on
        { "o", {} },                                       // a parent key that names no department
        { "n", {} },                                       // a parent without genitore
        { "e", {} },                                       // an empty genitore ends the walk
        { "nessuno", {} },                                 // the key itself is unknown
        { "B", linkA },                                    // the key as the key column compares it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(MakePercorsoTitolo(it, QString::fromLatin1(c.id), {}).toStdString(), c.path.toStdString());
    }

    // Sub-departments: visible children only, the last without separator; "|" of the links
    // becomes a quote, the separators stay.
    EXPECT_EQ(MakeSottoreparti(it, QStringLiteral("a"), QStringLiteral("_l4")).toStdString(),
              "<BR><font size=\"1\">&gt;&gt;&nbsp;</font>"
              "<font face=\"Arial\" size=\"1\"><a href=\"b_l4.php?n=1\">B</a> | </font>"
              "<font face=\"Arial\" size=\"1\"><a href=\"q_l4.php?n=1\">Q \"1\"</a></font>");
    EXPECT_EQ(MakeSottoreparti(it, QStringLiteral("c"), {}), QString());     // no children
    EXPECT_EQ(MakeSottoreparti(it, QStringLiteral("h"), {}).count(QStringLiteral("<a ")), 1);
    EXPECT_EQ(MakeSottoreparti(indexOf({ dept("x", "###", 1), dept("y", "x", 2, true) }), QStringLiteral("x"), {}), QString())
        << "only hidden children";
    // The list stops at the first child without a key.
    Department noKey = dept("", "p", 2);
    EXPECT_EQ(MakeSottoreparti(indexOf({ dept("p", "###", 1), dept("k1", "p", 2), noKey, dept("k2", "p", 2) }),
                               QStringLiteral("p"), {})
                  .count(QStringLiteral("<a ")),
              1);

    EXPECT_EQ(CatLinkRep(it, QStringLiteral("q"), QStringLiteral("_l2")).toStdString(), "<a href=\"q_l2.php?n=1\">Q \"1\"</a>");
    EXPECT_THROW(CatLinkRep(it, QStringLiteral("nessuno"), {}), DbError);
}
