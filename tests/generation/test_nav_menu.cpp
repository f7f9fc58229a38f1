// The HTML department menu: entries and option lines in their plain and snippet forms, the walk
// over the tree with its visible list and hidden branches, and golden menus of the fixture shop.
#include "generation/navigation_menu.h"
#include "test_nav_support.h"

#include "platform/codepage.h"

using namespace mx;
using namespace mx::test;

namespace {

// Sets the first picture and its width and height, so that the entry of that department is drawn
// as an image instead of a title.
Department withPicture(Department d, const char* picture, double x, double y)
{
    d.immagine1 = QString::fromLatin1(picture);
    d.imgX1 = x;
    d.imgY1 = y;
    return d;
}

// top and pic are at level 1 and d2 is under top; d3 and the picture department p3 are at level 3
// under d2; d0 sits under top but has level 0, to test a level that is not the normal one.
DepartmentIndex sample()
{
    return indexOf({
        dept("top", "###", 1, false, "Top"),
        withPicture(dept("pic", "###", 1, false, "Foto"), "p.gif", 40, 20),
        dept("d2", "top", 2, false, "Due"),
        dept("d3", "d2", 3, false, "Tre |x|"),
        withPicture(dept("p3", "d2", 3, false, "Tre foto"), "q.gif", 0, 15.4),
        dept("d0", "top", 0, false, "Zero"),
    });
}

// The slots are read as the cases below show: the level-1 title, title selected, image, and image
// selected (left empty); then the same four for deeper levels; then the tab text; the last two
// slots stay empty.
MenuSnippets testSnippets()
{
    MenuSnippets s;
    s.loaded = true;
    s.texts = { QStringLiteral("T[%title|%link]"), QStringLiteral("TS[%title]"),
                QStringLiteral("I[%image %x %y %title %link]"), QString(),
                QStringLiteral("t[%title %link]"), QStringLiteral("ts[%title]"),
                QStringLiteral("i[%image,%x,%y,%title]"), QStringLiteral("is[%image]"),
                QStringLiteral(">"), QString(), QString() };
    return s;
}

} // namespace

TEST(DepartmentMenu, PlainEntriesAndOptionLines)
{
    const DepartmentIndex it = sample();
    const MenuSnippets none;
    // ### marks where the title goes inside the highlight.
    const QString red = QStringLiteral("<font color=\"#FF0000\">###</font>");
    const struct {
        const char* id;
        bool selected;
        const char* lingua;
        QString highlight;
        const char* entry;
        const char* option;
    } cases[] = {
        { "top", false, "", {}, "<B>\u2022 </B><a href=\"top.php?n=1\">Top</a><BR>\r\n",
          "<option value=\"top.php?n=1\">Top</option>\r\n" },
        { "top", true, "", {}, "<B>\u2022 </B><B>Top</B><BR>\r\n", "<option value=\"top.php?n=1\">Top</option>\r\n" },
        { "pic", false, "_l3", {},
          "<BR><a href=\"pic_l3.php?n=1\"><img src=\"p.gif\" width=\"40\" height=\"20\" border=\"0\"></a><BR>\r\n",
          "<option value=\"pic_l3.php?n=1\">Foto</option>\r\n" },
        { "pic", true, "", red, "<BR><B><img src=\"p.gif\" width=\"40\" height=\"20\" border=\"0\"></B><BR>\r\n",
          "<option value=\"pic.php?n=1\">Foto</option>\r\n" },
        { "d2", false, "_l2", {}, "&nbsp;&nbsp;&nbsp; <a href=\"d2_l2.php?n=1\">Due</a><BR>\r\n",
          "<option value=\"d2_l2.php?n=1\">&nbsp;&nbsp;&nbsp; Due</option>\r\n" },
        { "d3", false, "", {}, "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; <a href=\"d3.php?n=1\">Tre \"x\"</a><BR>\r\n",
          "<option value=\"d3.php?n=1\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; Tre \"x\"</option>\r\n" },
        { "p3", true, "", {},
          "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; <B><img src=\"q.gif\" width=\"\" height=\"15\" border=\"0\"></B><BR>\r\n",
          "<option value=\"p3.php?n=1\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; Tre foto</option>\r\n" },
        { "top", false, "", red, "<B>\u2022 </B><a href=\"top.php?n=1\"><font color=\"#FF0000\">Top</font></a><BR>\r\n",
          "<option value=\"top.php?n=1\">Top</option>\r\n" },
        { "d2", true, "", red, "&nbsp;&nbsp;&nbsp; <B><font color=\"#FF0000\">Due</font></B><BR>\r\n",
          "<option value=\"d2.php?n=1\">&nbsp;&nbsp;&nbsp; Due</option>\r\n" },
        { "top", false, "", QStringLiteral("<b>senza segnaposto</b>"), "<B>\u2022 </B><a href=\"top.php?n=1\">Top</a><BR>\r\n",
          "<option value=\"top.php?n=1\">Top</option>\r\n" },
        { "d0", false, "", {}, "&nbsp;&nbsp;<a href=\"d0.php?n=1\">Zero</a><BR>\r\n", "<option value=\"d0.php?n=1\">Zero</option>\r\n" },
    };
    // The plain forms show that the prefix comes from the level, not from the depth in the tree: a
    // bullet at level 1, three &nbsp; at level 2, five at level 3, and two with no trailing space
    // at level 0. The link is the page name, then the language suffix, then .php?n=1. A '|' in a
    // title turns into a quote. A selected entry is bold and has no link. A width of 0 is printed
    // empty, and a height of 15.4 is printed as 15. A highlight without ### leaves the title
    // unchanged. The option line uses the title even for a picture department and never uses the
    // highlight.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.selected ? " selected" : ""));
        const MenuBuilder menus(it, none, c.highlight);
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(menus.CatLink(id, c.selected, QString::fromLatin1(c.lingua)).toStdString(), c.entry);
        EXPECT_EQ(menus.CatMenu(id, c.selected, QString::fromLatin1(c.lingua)).toStdString(), c.option);
    }
    // An unknown key reaches the index lookup and throws its database error.
    EXPECT_THROW(MenuBuilder(it, none).CatLink(QStringLiteral("nessuno"), false, {}), DbError);
}

TEST(DepartmentMenu, SnippetEntriesUseTheTemplatesTextAsWritten)
{
    const DepartmentIndex it = sample();
    // Every slot but the selected level-1 image and the last two has a text, so every form of an
    // entry can be seen.
    const MenuSnippets s = testSnippets();
    const MenuBuilder menus(it, s, QStringLiteral("<font color=\"#FF0000\">###</font>"));
    const struct {
        const char* id;
        bool selected;
        const char* entry;
    } cases[] = {
        { "top", false, "T[Top|top.php?n=1]" },          // no quote convention, no highlight
        { "top", true, "TS[Top]" },
        { "pic", false, "I[p.gif 40 20 Foto pic.php?n=1]" },
        { "pic", true, "" },                             // an empty snippet gives an empty entry
        { "d2", false, ">t[Due d2.php?n=1]" },           // one [tab] per level below the top
        { "d3", true, ">>ts[Tre |x|]" },
        { "p3", false, ">>i[q.gif,,15,Tre foto]" },      // a size of 0 is empty
        { "p3", true, ">>is[q.gif]" },
        { "d0", false, "t[Zero d0.php?n=1]" },           // a level other than 1 takes the deeper snippets
    };
    // The tab text is put in front once per level below level 1, so d2 gets ">" and d3 gets ">>",
    // while d0 at level 0 gets none but still uses the deeper-level snippets.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.selected ? " selected" : ""));
        EXPECT_EQ(menus.CatLink(QString::fromLatin1(c.id), c.selected, {}).toStdString(), c.entry);
    }
}

TEST(DepartmentMenu, WalkKeepsHiddenBranchesOutAndFollowsTheVisibleList)
{
    // top > d2 > (d3, hid > under); top > other; hidden branch nowhere.
    const DepartmentIndex it = indexOf({
        dept("top", "###", 1), dept("d2", "top", 2), dept("other", "top", 2),
        dept("d3", "d2", 3), dept("hid", "d2", 3, true), dept("under", "hid", 4),
    });
    // Titles default to the key in capitals, so the output shows which department each part came
    // from; d3 is the selected one in every case.
    MenuSnippets nested;
    nested.loaded = true;
    nested.texts[int(MenuSection::TopTitles) - 1] = QStringLiteral("[%title]");
    nested.texts[int(MenuSection::Titles) - 1] = QStringLiteral("(%title)");
    nested.texts[int(MenuSection::TitlesSelected) - 1] = QStringLiteral("(*%title)");
    // %rep is the entry of a department and %subrep the menu of its children; when Children is
    // empty the entries are simply joined one after another.
    nested.texts[int(MenuSection::Children) - 1] = QStringLiteral("{%rep:%subrep}");
    nested.texts[int(MenuSection::NoChildren) - 1] = QStringLiteral("<%rep>");
    MenuSnippets flat = nested;
    // The flat copy differs only in its empty Children text.
    flat.texts[int(MenuSection::Children) - 1].clear();

    const struct {
        const char* name;
        const MenuSnippets* snippets;
        const char* visible;
        const char* out1;
    } cases[] = {
        { "nested, all listed", &nested, "#top#d2#other#d3#hid#under#", "{[TOP]:{(D2):<(*D3)>}<(OTHER)>}" },
        { "nested, d2 not listed: its subtree is dropped", &nested, "#top#other#d3#", "{[TOP]:<(OTHER)>}" },
        { "flat, d2 not listed: its listed descendants stay", &flat, "#top#other#d3#", "[TOP](*D3)(OTHER)" },
        { "nested, top not listed: nothing", &nested, "#d2#d3#other#", "" },
        { "keys match the list exactly", &nested, "#TOP#D2#", "" },
        { "only the sides of a #-bounded key count", &nested, "top#d2#", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuBuilder menus(it, *c.snippets);
        QString out1, out2;
        menus.CatEsplora(rootKey(), QStringLiteral("d3"), QString::fromLatin1(c.visible), out1, out2, {});
        EXPECT_EQ(out1.toStdString(), c.out1);
        // Every department that is not hidden has its option line, listed or not.
        EXPECT_EQ(out2.count(QStringLiteral("<option")), 4);
        EXPECT_FALSE(out2.contains(QStringLiteral("HID")) || out2.contains(QStringLiteral("UNDER")));
    }

    // The root keeps and extends what the caller passed; another key replaces it with its own.
    const MenuBuilder menus(it, flat);
    // Both outputs start with a marker, to show whether the walk appends to them or overwrites
    // them.
    QString out1 = QStringLiteral("prima|"), out2 = QStringLiteral("prima|");
    menus.CatEsplora(rootKey(), rootKey(), QStringLiteral("#top#"), out1, out2, {});
    EXPECT_EQ(out1.toStdString(), "prima|[TOP]");
    EXPECT_TRUE(out2.startsWith(QStringLiteral("prima|<option")));
    // Starting below the root, the walk throws away the marker text and both outputs begin with d2
    // itself, which is shown in its selected form here.
    menus.CatEsplora(QStringLiteral("d2"), QStringLiteral("d2"), QStringLiteral("#d2#d3#"), out1, out2, {});
    EXPECT_EQ(out1.toStdString(), "(*D2)(D3)");
    EXPECT_EQ(out2.count(QStringLiteral("<option")), 2);
    EXPECT_TRUE(out2.startsWith(QStringLiteral("<option value=\"d2.php?n=1\">")));

    // A snippet file without known sections: the menu of that language is empty.
    MenuSnippets empty;
    // loaded is true but every text is empty, so the snippet form is used and each entry comes out
    // empty, while the option lines are still made.
    empty.loaded = true;
    QString e1, e2;
    MenuBuilder(it, empty).CatEsplora(rootKey(), rootKey(), QStringLiteral("#top#d2#"), e1, e2, {});
    EXPECT_TRUE(e1.isEmpty());
    EXPECT_EQ(e2.count(QStringLiteral("<option")), 4);
}

// The menus of the fixture shop as the department pages ask for them, checked against golden
// files: the menu (Out1), a separator line, then the option lines (Out2).
TEST(DepartmentMenu, FixtureShopMenusMatchTheirGoldenFiles)
{
    TempDir dir;
    Database db = navigationShop(dir);
    // all lists every fixture key; noUomo is the same list without cat004.
    const QString all = QStringLiteral("#cat001#cat002#cat003#cat004#cat005#cat006#cat007#cat008#cat009#cat010#");
    const QString noUomo = QStringLiteral("#cat001#cat002#cat003#cat005#cat006#cat007#cat008#cat009#cat010#");
    const struct {
        const char* golden;
        const char* snippets; // file of the pool, "" for none
        const char* selected;
        QString visible;
        const char* lingua;
        const char* highlight;
    } cases[] = {
        { "menu_plain_root.txt", "", "###", QStringLiteral("#cat001#cat002#cat003#"), "", "" },
        // cat006 as the build lists it: its children, its siblings, level 1, its ancestors.
        { "menu_plain_selected.txt", "", "cat006", QStringLiteral("#cat010#cat006#cat007#cat001#cat002#cat003#cat004#"),
          "", "<font color=\"#FF0000\">###</font>" },
        { "menu_plain_l2.txt", "", "cat009", all, "_l2", "" },
        { "menu_nested.txt", "menu_nested.ini", "cat004", all, "", "" },
        { "menu_nested_partial.txt", "menu_nested.ini", "cat005", noUomo, "", "" },
        { "menu_flat_partial.txt", "menu_flat.ini", "cat005", noUomo, "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const QString lingua = QString::fromLatin1(c.lingua);
        const DepartmentIndex it = DepartmentIndex::load(db, lingua);
        TempDir pool;
        // The snippet file is copied into a fresh pool folder under the name the loader looks for,
        // and only when the case gives one; otherwise the folder stays empty.
        if (*c.snippets)
            writeBytes(pool.file(QStringLiteral("mrcx_menu.ini")), readBytes(navigationData(QString::fromLatin1(c.snippets))));
        MenuSnippets snippets;
        CaricaClFile(snippets, pool.path());
        // A folder without the file must leave loaded false, which selects the plain forms.
        ASSERT_EQ(snippets.loaded, *c.snippets != 0);
        // The highlight is only given in the case that has one; an empty string in the other
        // cases.
        const MenuBuilder menus(it, snippets, QString::fromLatin1(c.highlight));
        QString out1, out2;
        menus.CatEsplora(rootKey(), QString::fromLatin1(c.selected), c.visible, out1, out2, lingua);
        // Both outputs go into one golden file, separated by a line, and are encoded as CP-1252 so
        // the comparison is done on the same bytes the site would get.
        expectGolden(QString::fromLatin1(c.golden),
                     toCp1252(out1 + QStringLiteral("\r\n----- option lines -----\r\n") + out2));
    }
}
