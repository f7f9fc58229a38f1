/*
 * Produces HTML and PHP text for the general pages as plain strings with CR LF line ends: the
 * showcase table, the VetOfferta function appended when the table calls it, the department
 * drop-down form and the menu level clause.
 */
#include "sitebuild/showcasetable.h"

#include "platform/numbers.h"
#include "platform/text.h"

namespace mx {

namespace {
}

QString showcaseTable(const QStringList& cells, const ShowcaseLayout& layout)
{
    // A column count below 1 counts as one, which also keeps the width division from dividing by
    // zero; the width is whole percent, so 3 columns give 33%.
    const int columns = layout.columns < 1 ? 1 : layout.columns;
    const QString width = QString::number(100 / columns);
    const QString cellOpen = QStringLiteral("<td valign=\"top\" align=\"") + layout.align
                             + QStringLiteral("\" width=\"") + width + QStringLiteral("%\">") + kCrLf
                             + QStringLiteral("<font size=\"") + QString::number(layout.fontSize)
                             + QStringLiteral("\">") + kCrLf;

    QString text = QStringLiteral("<div align=\"center\"><center><table border=\"0\" cellpadding=\"4\" "
                                  "cellspacing=\"0\">")
                   + kCrLf;
    int inRow = 0;
    for (const QString& cell : cells) {
        // inRow counts the cells of the open row: the first cell opens a <tr> and the columns-th
        // closes it. With 3 columns and 7 cells, rows of 3, 3 and 1 cells are written, and the
        // last row is closed after the loop.
        if (++inRow == 1)
            text += QStringLiteral("<tr>") + kCrLf;
        text += cellOpen + cell + QStringLiteral("</font></td>") + kCrLf;
        if (inRow == columns) {
            text += QStringLiteral("</tr>") + kCrLf;
            inRow = 0;
        }
    }
    if (inRow > 0)
        text += QStringLiteral("</tr>") + kCrLf;
    text += QStringLiteral("</table></center></div>") + kCrLf;

    // Each cell adds a </td>, so its absence means there were no cells.
    if (!text.contains(QStringLiteral("</td>")))
        return QString();
    // The whole table is searched once, so the function is appended only once however many cells
    // call it.
    if (text.contains(QStringLiteral("VetOfferta(")))
        text += vetOffertaBlock();
    return text;
}

QString vetOffertaBlock()
{
    static const QStringList lines = {
        QStringLiteral("<?php"),
        QStringLiteral("function VetOfferta($aid) {"),
        QStringLiteral("global $rowArt, $Lingua;"),
        QStringLiteral("$sql = \"SELECT * FROM articoli$Lingua INNER JOIN dettaglio USING (ID) INNER JOIN "
                       "ordinamento USING (ID) WHERE articoli$Lingua.ID=$aid\";"),
        QStringLiteral("$resultArt = mysql_query($sql);"),
        QStringLiteral("$rowArt = mysql_fetch_array($resultArt);"),
        QStringLiteral("$catid = $rowArt[\"catID\"];"),
        QStringLiteral("SetVariables($catid);"),
        QStringLiteral("$Out = ViewOfferta();"),
        QStringLiteral("return $Out;"),
        QStringLiteral("}"),
        QStringLiteral("?>"),
    };
    return lines.join(kCrLf);
}

QString departmentDropDown(const QString& options)
{
    return QStringLiteral("<form name=\"mxReparti\">") + kCrLf
           + QStringLiteral("<select name=\"mxRepartiMenu\" onChange=\"RepGoTo()\">") + kCrLf
           + QStringLiteral("<option selected value=\"#\"> </option>") + kCrLf + options
           + QStringLiteral("</select>") + kCrLf + QStringLiteral("</form>");
}

QString menuLevelClause(int menuDepth)
{
    return QStringLiteral("WHERE livello <") + Str(double(menuDepth));
}

} // namespace mx
