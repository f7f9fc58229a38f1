// The showcase table of the general pages and the department drop-down.
#include "sitebuild/showcasetable.h"

#include <gtest/gtest.h>

namespace mx {
namespace {

// Appends a CRLF after every part, the line end all expected markup uses; an empty list gives an
// empty string.
QString lines(std::initializer_list<const char*> parts)
{
    QString s;
    for (const char* p : parts)
        s += QString::fromLatin1(p) + QStringLiteral("\r\n");
    return s;
}

// Showcase cells are passed to the table as ready text, so a cell is only the literal converted
// from Latin-1.
QString cell(const char* text)
{
    return QString::fromLatin1(text);
}

// Expected markup of one cell with the alignment fixed to "center", so it fits only layouts with
// that alignment; width is the percentage as text, such as "33" for three columns.
QString td(const char* width, const char* text)
{
    return QStringLiteral("<td valign=\"top\" align=\"center\" width=\"") + QString::fromLatin1(width)
           + QStringLiteral("%\">\r\n<font size=\"2\">\r\n") + QString::fromLatin1(text)
           + QStringLiteral("</font></td>\r\n");
}

// Lines that open and close every non-empty table; kTr and kTrEnd open and close each row inside
// it.
const QString kHead = lines({"<div align=\"center\"><center><table border=\"0\" cellpadding=\"4\" cellspacing=\"0\">"});
const QString kTail = lines({"</table></center></div>"});
const QString kTr = QStringLiteral("<tr>\r\n");
const QString kTrEnd = QStringLiteral("</tr>\r\n");

TEST(ShowcaseTable, RowsByCellCount)
{
    // The first value is the column count, which sets the cell width (3 gives 33); the third is
    // the alignment written into each cell.
    const ShowcaseLayout three{3, 2, QStringLiteral("center")};
    // No cell: no table at all.
    EXPECT_EQ(showcaseTable({}, three), QString());

    // Four cells in three columns: a full row, then a row of one closed after the loop.
    EXPECT_EQ(showcaseTable({cell("a"), cell("b"), cell("c"), cell("d")}, three),
              kHead + kTr + td("33", "a") + td("33", "b") + td("33", "c") + kTrEnd + kTr + td("33", "d")
                  + kTrEnd + kTail);

    // Six cells: two full rows, no extra row end.
    EXPECT_EQ(showcaseTable({cell("a"), cell("b"), cell("c"), cell("d"), cell("e"), cell("f")}, three),
              kHead + kTr + td("33", "a") + td("33", "b") + td("33", "c") + kTrEnd + kTr + td("33", "d")
                  + td("33", "e") + td("33", "f") + kTrEnd + kTail);

    // More columns than cells: one partial row, no filler cells.
    const ShowcaseLayout eight{8, 2, QStringLiteral("center")};
    // Eight columns give 100 / 8 = 12.5, written as 12, and the single short row is still closed
    // by kTrEnd.
    EXPECT_EQ(showcaseTable({cell("a"), cell("b")}, eight),
              kHead + kTr + td("12", "a") + td("12", "b") + kTrEnd + kTail);
}

TEST(ShowcaseTable, WidthByColumns)
{
    // The expected width is 100 divided by the column count, rounded down: 3 gives 33, 7 gives 14,
    // 9 gives 11.
    const int widths[] = {100, 50, 33, 25, 20, 16, 14, 12, 11, 10};
    for (int columns = 1; columns <= 10; ++columns) {
        // One cell is enough, since every cell of a layout carries the same width.
        const QString t = showcaseTable({cell("x")}, {columns, 1, QStringLiteral("left")});
        const QString expected = QStringLiteral("<td valign=\"top\" align=\"left\" width=\"")
                                 + QString::number(widths[columns - 1]) + QStringLiteral("%\">");
        EXPECT_TRUE(t.contains(expected)) << columns;
    }
}

TEST(ShowcaseTable, OfferFunctionOnceBehindTheTable)
{
    const ShowcaseLayout two{2, 3, QStringLiteral("right")};
    // Two of the three cells call VetOfferta, yet its definition must appear only once, after the
    // table.
    const QString t = showcaseTable({cell("<?php echo VetOfferta(1); ?>"), cell("plain"),
                                     cell("<?php echo VetOfferta(7); ?>")},
                                    two);
    const QString end = QStringLiteral("</table></center></div>\r\n");
    ASSERT_TRUE(t.contains(end));
    // Everything after the closing of the table must be exactly the block, so nothing else may
    // follow it.
    const QString after = t.mid(t.indexOf(end) + end.size());
    EXPECT_EQ(after, vetOffertaBlock());
    EXPECT_EQ(t.count(QStringLiteral("function VetOfferta")), 1);

    EXPECT_TRUE(vetOffertaBlock().startsWith(QStringLiteral("<?php\r\nfunction VetOfferta($aid) {\r\n")));
    EXPECT_TRUE(vetOffertaBlock().endsWith(QStringLiteral("return $Out;\r\n}\r\n?>")));
    // The block is fixed text; eleven CRLFs pin its line layout, and the endsWith check above
    // shows no line end after the closing "?>".
    EXPECT_EQ(vetOffertaBlock().count(QStringLiteral("\r\n")), 11);

    // Without a call, no block.
    EXPECT_FALSE(showcaseTable({cell("plain")}, two).contains(QStringLiteral("<?php")));
}

TEST(ShowcaseTable, DropDownAndMenuClause)
{
    // An empty option list still gives the whole form with its blank entry selected on "#", so the
    // drop-down is never left out.
    EXPECT_EQ(departmentDropDown(QString()),
              QStringLiteral("<form name=\"mxReparti\">\r\n<select name=\"mxRepartiMenu\" onChange=\"RepGoTo()\">\r\n"
                             "<option selected value=\"#\"> </option>\r\n</select>\r\n</form>"));
    // Given options go after the blank entry and before the closing </select>.
    EXPECT_TRUE(departmentDropDown(QStringLiteral("<option value=\"a.php\">A</option>\r\n"))
                    .contains(QStringLiteral("</option>\r\n<option value=\"a.php\">A</option>\r\n</select>")));
    // Only levels below the menu depth pass, so a depth of 1 keeps no row of level 1 or more.
    EXPECT_EQ(menuLevelClause(3), QStringLiteral("WHERE livello < 3"));
    EXPECT_EQ(menuLevelClause(1), QStringLiteral("WHERE livello < 1"));
}

} // namespace
} // namespace mx
