// The menu snippets of mrcx_menu.ini: sections, bodies, and what a load keeps and replaces.
#include "generation/navigation.h"
#include "test_nav_support.h"

using namespace mx;
using namespace mx::test;

namespace {

MenuSnippets loadText(const TempDir& pool, const QByteArray& text, MenuSnippets snippets = {})
{
    writeBytes(pool.file(QStringLiteral("mrcx_menu.ini")), text);
    CaricaClFile(snippets, pool.path());
    return snippets;
}

} // namespace

TEST(MenuSnippets, SectionsAndBodiesAreReadAsTheTemplateWritesThem)
{
    const struct {
        const char* name;
        QByteArray file;
        MenuSection section;
        const char* body;
    } cases[] = {
        { "header with capitals and blanks around", "  [Top Titles] \r\nA", MenuSection::TopTitles, "A" },
        { "empty lines around a body dropped, inside kept",
          "[titles]\r\n\r\n\r\nuno\r\n\r\ntre\r\n\r\n\r\n[tab]\r\n", MenuSection::Titles, "uno\r\n\r\ntre" },
        { "a line of blanks is not empty", "[tab]\r\n   \r\n", MenuSection::Tab, "   " },
        { "the last section without a final line end", "[tab]\r\nx\r\n[nochildren]\r\n%rep", MenuSection::NoChildren, "%rep" },
        { "a lone CR ends a line, a lone LF stays in it", "[children]\ra\nb\rc", MenuSection::Children, "a\nb\r\nc" },
        { "body lines stay untrimmed", "[images]\r\n  <img> \r\n", MenuSection::Images, "  <img> " },
        { "the later of two sections wins", "[tab]\r\nuno\r\n[TAB]\r\ndue\r\n", MenuSection::Tab, "due" },
        { "lines before the first header are ignored", "prima\r\n[top images]\r\nimg\r\n", MenuSection::TopImages, "img" },
        { "two blanks inside the brackets name no section", "[top titles]\r\nok\r\n[top  titles]\r\nno\r\n", MenuSection::TopTitles, "ok" },
        { "an unknown section's body is ignored", "[altro]\r\nno\r\n[images selected]\r\nsi", MenuSection::ImagesSelected, "si" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir pool;
        const MenuSnippets s = loadText(pool, c.file);
        EXPECT_TRUE(s.loaded);
        EXPECT_EQ(s.text(c.section), QString::fromLatin1(c.body));
    }
}

TEST(MenuSnippets, LoadsOfOneBuildKeepWhatTheNextFileLacks)
{
    TempDir pool;
    MenuSnippets s = loadText(pool, "[top titles]\r\nT1\r\n[tab]\r\n..\r\n");
    ASSERT_TRUE(s.loaded);

    // The next language's file holds only [tab]: [top titles] keeps the earlier text.
    s = loadText(pool, "[TAB]\r\n--", s);
    EXPECT_TRUE(s.loaded);
    EXPECT_EQ(s.text(MenuSection::TopTitles), QStringLiteral("T1"));
    EXPECT_EQ(s.text(MenuSection::Tab), QStringLiteral("--"));

    // A language without the file: the plain forms (flag clear), the texts stay.
    QFile::remove(pool.file(QStringLiteral("mrcx_menu.ini")));
    CaricaClFile(s, pool.path());
    EXPECT_FALSE(s.loaded);
    EXPECT_EQ(s.text(MenuSection::Tab), QStringLiteral("--"));

    // A file without any known section switches the snippet form on with what the table holds.
    TempDir fresh;
    const MenuSnippets empty = loadText(fresh, "solo testo\r\n[nessuna]\r\n");
    EXPECT_TRUE(empty.loaded);
    for (const QString& t : empty.texts)
        EXPECT_TRUE(t.isEmpty());

    // The name is matched without regard to case, as the template's files are.
    TempDir upper;
    writeBytes(upper.file(QStringLiteral("MRCX_Menu.INI")), "[tab]\r\nx");
    MenuSnippets u;
    CaricaClFile(u, upper.path());
    EXPECT_TRUE(u.loaded);
    EXPECT_EQ(u.text(MenuSection::Tab), QStringLiteral("x"));
}
