// The department page mode: item block markers, column codes, the PHP loop and the staging
// rows.
#include "common/testutil.h"
#include "generation/deptpage.h"
#include "generation/expander.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstate.h"
#include "test_expander_support.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::t;
using mx::test::readBytes;
using mx::test::record;
using mx::test::TempDir;
using mx::test::writeBytes;

namespace {

// Opening markup of one product's cell: an outer cell of the given percent width holds a one-cell
// table, and kEnd closes both again.
QString cell(int width) { return QStringLiteral("<td valign=top width=%1%><table border=0 width=100%><tr><td valign=top>").arg(width); }
const QString kEnd = QStringLiteral("</td></tr></table></td>");

// An item record with ID and titolo, and its ID written as text as the counter.
TagRecord item(int id, const char* titolo)
{
    return record({{"ID", Value(id)}, {"titolo", Value(t(titolo))}, {"contatore", Value(QString::number(id))}});
}

} // namespace

// The width is 100 divided by the number of columns, and the last column of a row takes what is
// left. Three columns give 33, 33 and 34; six give 16 five times and then 20. Positions 1, 4 and
// so on open a row with <tr>. The last column of a row, or the last item, closes it with </tr>.
// With 0 or 1 column both codes are empty.
TEST(DeptColumns, CodesByPositionInTheRow)
{
    struct Case {
        int columns, position;
        bool last;
        QString before, after;
    };
    const Case cases[] = {
        {1, 1, true, QString(), QString()},
        {0, 3, false, QString(), QString()},
        // three columns, five products: 33, 33, 34; the fifth closes its row as the last one
        {3, 1, false, t("<tr>") + cell(33), kEnd},
        {3, 2, false, cell(33), kEnd},
        {3, 3, false, cell(34), kEnd + t("</tr>")},
        {3, 4, false, t("<tr>") + cell(33), kEnd},
        {3, 5, true, cell(33), kEnd + t("</tr>")},
        // two columns, four products: the last one ends its row already
        {2, 3, false, t("<tr>") + cell(50), kEnd},
        {2, 4, true, cell(50), kEnd + t("</tr>")},
        {2, 1, true, t("<tr>") + cell(50), kEnd + t("</tr>")},
        {6, 6, false, cell(20), kEnd + t("</tr>")},
        {6, 2, false, cell(16), kEnd},
    };
    for (const Case& c : cases) {
        const ColumnCodes codes = columnCodes(c.columns, c.position, c.last);
        EXPECT_EQ(codes.before, c.before) << c.columns << "/" << c.position;
        EXPECT_EQ(codes.after, c.after) << c.columns << "/" << c.position;
    }
}

// For each faulty template ElaboraFile returns 0 and shows an exclamation message naming the
// template path without its ?n=1 suffix. Markers match without regard to case, so <mx_start>
// counts as a second start. Nothing is written: no page file and no staging rows.
TEST(DeptMarkers, FaultyItemBlocksAreReportedAndNothingIsWritten)
{
    struct Case {
        const char* text;
        const char* message; // %1 stands for the template path
    };
    const Case cases[] = {
        {"<p>nessun blocco</p>", "Il file '%1' non contiene il tag <MX_START>"},
        {"<MX_START>a<mx_start>b<MX_END>", "Il file '%1' contiene più di un tag <MX_START>"},
        {"<MX_START>a", "Il file '%1' non contiene il tag <MX_END>"},
        {"<MX_END><MX_START>a<Mx_End>", "Il file '%1' contiene più di un tag <MX_END>"},
        {"<MX_END>a<MX_START>", "Nel file '%1' il tag <MX_END> precede il tag <MX_START>"},
    };
    TempDir dir;
    ShopState shop;
    shop.CostruzioneSelettiva = false;
    ExpanderEnv env;
    env.shop = &shop;
    test::MemorySource source;
    source.items = {item(1, "a")};
    test::MemoryStaging staging;
    ScriptedInteraction user;
    const QString tpl = dir.file(t("modello.htm"));
    const QString out = dir.file(t("cat001.php"));
    for (const Case& c : cases) {
        writeBytes(tpl, c.text);
        EXPECT_EQ(ElaboraFile(env, source, staging, tpl + t("?n=1"), out + t("?n=1"), -1, t(""), 2), 0) << c.text;
        EXPECT_EQ(user.lastMessage().text, t(c.message).arg(tpl)) << c.text;
        EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    }
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(staging.rows.isEmpty());
}

// Product rows are not written into the page: the PHP loop fetches them at run time, so the two
// items passed here leave no trace. The null staging target records no rows. The tag <<2-titolo>>
// becomes an echo of ViewArt("titolo"), and the block is preceded by an anchor named by the
// counter.
TEST(DeptPage, PageIsRebuiltAroundThePhpLoop)
{
    const QString text = t("<h1>Reparto</h1><mx_start><b><<2-titolo>></b><MX_end><p>fine</p>");
    ItemBlock block;
    ASSERT_EQ(findItemBlock(text, &block), MarkerError::None);
    DepartmentPage page;
    page.pageRoot = t("cat007");
    page.subPage = 1;
    page.columns = 1;
    // The trailing line break of phpVars is not doubled: in the page the statement is followed by
    // one line break and then ?>.
    page.phpVars = t("$x = 1;\r\n");
    const QString out = buildDepartmentPage(text, block, page, {item(5, "a"), item(6, "b")}, nullptr);
    // Written out line by line: the prologue, the page's PHP statements, the text before the
    // block, the loop around the block (one column) and the query release.
    const QStringList expected = {
        t("<?php"),
        t("include(\"funcs.php\");"),
        t("$sp = $HTTP_GET_VARS['n'];"),
        t("$Lingua = \"\";"),
        t("$PageRoot = \"cat007\";"),
        t("$sql = \"SELECT * FROM articoli$Lingua WHERE pagina='$PageRoot' ORDER BY sottopagina DESC\";"),
        t("$resultArt = mysql_query($sql);"),
        t("if (mysql_num_rows($resultArt) == 0) {"),
        t("$mp = 1;"),
        t("} else {"),
        t("$rowArt = mysql_fetch_array($resultArt);"),
        t("$mp = $rowArt['sottopagina'];"),
        t("}"),
        t("if ($sp < 1 || $sp > $mp) {$sp = 1;}"),
        t("mysql_free_result($resultArt);"),
        t("$sql = \"SELECT *, articoli$Lingua.pagina as 'linkPage' FROM articoli$Lingua INNER JOIN dettaglio USING (ID) "
          "INNER JOIN ordinamento USING (ID) WHERE articoli$Lingua.pagina='$PageRoot' AND "
          "articoli$Lingua.sottopagina=$sp ORDER BY contatore + 0 ASC\";"),
        t("$resultArt = mysql_query($sql);"),
        t("?>"),
        t("<?php"),
        t("$x = 1;"),
        t("?>"),
        t("<h1>Reparto</h1><?php"),
        t("$Contatore = 0;"),
        t("$prod=$HTTP_GET_VARS['prod'];"),
        t("while ($rowArt = mysql_fetch_array($resultArt)) {"),
        t("$Contatore = $Contatore + 1;"),
        t("$artID = $rowArt['ID'];"),
        t("if ($prod == 0) {"),
        t("print ViewArt(\"beforecode\");"),
        t("}"),
        t("if ($prod == 0 || $prod == $Contatore) {"),
        t("?>"),
        t("<a name=<?php echo $Contatore; ?>></a><b><?php echo ViewArt(\"titolo\"); ?></b><?php"),
        t("}"),
        t("if ($prod == 0) {"),
        t("print ViewArt(\"aftercode\");"),
        t("}"),
        t("}"),
        t("?><p>fine</p><?php"),
        t("mysql_free_result($resultArt);"),
        t("?>"),
    };
    // Lines are joined with CR LF, and the final ?> has nothing after it.
    EXPECT_EQ(out, expected.join(t("\r\n")));
    EXPECT_TRUE(out.contains(t("$PageRoot = \"cat007\";\r\n")));
    EXPECT_TRUE(out.contains(t("?>\r\n<?php\r\n$x = 1;\r\n?>\r\n<h1>")));
    EXPECT_PHP_SYNTAX_OK(out.toLatin1());

    // No items: the loop opening is followed by the loop closing, without block or anchor.
    const QString empty = buildDepartmentPage(text, block, page, {}, nullptr);
    EXPECT_TRUE(empty.contains(loopOpening(1) + loopClosing(1) + t("<p>fine</p>")));
    EXPECT_PHP_SYNTAX_OK(empty.toLatin1());
    // Adjacent markers: the block is the anchor alone.
    const QString adjacent = t("<MX_START><MX_END>");
    ASSERT_EQ(findItemBlock(adjacent, &block), MarkerError::None);
    EXPECT_TRUE(buildDepartmentPage(adjacent, block, page, {item(1, "a")}, nullptr)
                    .contains(loopOpening(1) + t("<a name=<?php echo $Contatore; ?>></a>") + loopClosing(1)));
}

// With 2 or 3 columns the loops echo a table around the products, just before the while and just
// after the loop's closing brace; with 1 column they do not.
TEST(DeptPage, LoopHasTableEchoesOnlyWithColumns)
{
    const QString open = t("if ($prod == 0 ) { echo\"<table border=0>\"; }\r\n");
    const QString close = t("if ($prod == 0 ) { echo\"</table>\"; }\r\n");
    EXPECT_FALSE(loopOpening(1).contains(open));
    EXPECT_FALSE(loopClosing(1).contains(close));
    EXPECT_TRUE(loopOpening(2).contains(t("$prod=$HTTP_GET_VARS['prod'];\r\n") + open + t("while (")));
    EXPECT_TRUE(loopClosing(3).endsWith(t("}\r\n") + close + t("?>")));
    EXPECT_TRUE(loopOpening(1).endsWith(t("if ($prod == 0 || $prod == $Contatore) {\r\n?>\r\n")));
    // Text the page takes from outside goes into PHP literals escaped.
    EXPECT_TRUE(departmentPrologue(t("_l2"), t("a\"b$c"), QString()).contains(t("$PageRoot = \"a\\\"b\\$c\";")));
}

// For each item the build stages three rows. The articoli row holds page, sub-page, then the
// item's fields with lower-case names, each value written with its type. The dettaglio row starts
// with the column codes, and the ordinamento row holds the item's fields. All rows go in one
// commit.
TEST(DeptStaging, RowsByLanguageWithPageAndColumnCodes)
{
    test::MemoryStaging staging;
    DepartmentPage page;
    page.pageRoot = t("cat003");
    page.subPage = 2;
    page.columns = 2;
    const QString text = t("<MX_START>x<MX_END>");
    ItemBlock block;
    ASSERT_EQ(findItemBlock(text, &block), MarkerError::None);
    buildDepartmentPage(text, block, page, {item(1, "a"), item(2, "b"), item(3, "c")}, &staging);
    EXPECT_EQ(staging.commits, 1);
    ASSERT_EQ(staging.rows[t("articoli")].size(), 3);
    EXPECT_EQ(staging.rows[t("articoli")][2],
              (QStringList{t("pagina=Text \"cat003\""), t("sottopagina=Int 2"), t("id=Int 3"),
                           t("titolo=Text \"c\""), t("contatore=Text \"3\"")}));
    ASSERT_EQ(staging.rows[t("dettaglio")].size(), 3);
    // The third of three items in two columns is the last item, so its codes both open and close
    // its row.
    EXPECT_EQ(staging.rows[t("dettaglio")][2].mid(0, 3),
              (QStringList{t("beforecode=Text \"<tr>") + cell(50) + t("\""),
                           t("aftercode=Text \"") + kEnd + t("</tr>\""), t("id=Int 3")}));
    EXPECT_EQ(staging.rows[t("ordinamento")][0],
              (QStringList{t("id=Int 1"), t("titolo=Text \"a\""), t("contatore=Text \"1\"")}));

    // Another language adds rows to its own articoli table only.
    test::MemoryStaging second;
    // With a language suffix only the suffixed articoli table gets rows; dettaglio and ordinamento
    // get none.
    page.suffix = t("_l2");
    page.subPage = 3;
    buildDepartmentPage(text, block, page, {item(1, "a")}, &second);
    EXPECT_EQ(second.rows.keys(), QStringList{t("articoli_l2")});
    EXPECT_EQ(second.rows[t("articoli_l2")][0].mid(0, 2), (QStringList{t("pagina=Text \"cat003\""), t("sottopagina=Int 3")}));

    // An item field named like the page columns overwrites them (copied after them).
    test::MemoryStaging third;
    page.suffix.clear();
    // The item's Pagina lower-cases to pagina and replaces the page value where it stands, so it
    // stays first in the row.
    buildDepartmentPage(text, block, page, {record({{"ID", Value(9)}, {"Pagina", Value(t("altra"))}})}, &third);
    EXPECT_EQ(third.rows[t("articoli")][0].first(), t("pagina=Text \"altra\""));
}

// block.start is the index of the start marker and block.end the index of the end marker: in
// "<p><MX_START>x<MX_END></p>" they are 3 and 14. An unclosed "<MX_START " is not a marker, so the
// real start marker at 10 is the one found.
TEST(DeptPage, ItemBlockMarkersAreFoundWithoutRegardToCaseAndOnceEach)
{
    struct Case {
        const char* text;
        MarkerError error;
        qsizetype start, end;
    };
    const Case cases[] = {
        {"<p><MX_START>x<MX_END></p>", MarkerError::None, 3, 14},
        {"<mx_start>x<Mx_End>", MarkerError::None, 0, 11},
        {"<MX_START <MX_START>x<MX_END>", MarkerError::None, 10, 21},
        {"<p>x<MX_END>", MarkerError::NoStart, -1, -1},
        {"<MX_START>a<mx_start>b<MX_END>", MarkerError::TwoStarts, -1, -1},
        {"<MX_START>x", MarkerError::NoEnd, -1, -1},
        {"<MX_START>x<MX_END>y<mx_end>", MarkerError::TwoEnds, -1, -1},
        {"<MX_END>x<MX_START>", MarkerError::EndBeforeStart, -1, -1},
        {"", MarkerError::NoStart, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The block is preset to -1 and its positions are checked only when no error is expected.
        ItemBlock block{-1, -1};
        ASSERT_EQ(findItemBlock(t(c.text), &block), c.error);
        if (c.error == MarkerError::None) {
            EXPECT_EQ(block.start, c.start);
            EXPECT_EQ(block.end, c.end);
        }
    }
}
