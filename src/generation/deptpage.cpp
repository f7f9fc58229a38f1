/*
 * Turns a merged page into a department page. findItemBlock locates the single start and end
 * markers and markerMessage words its errors; the caller must pass the checked block on to
 * buildDepartmentPage. That function expands the block between the markers once with pass 2, then
 * wraps it in the PHP prologue, loop opening, loop closing and query release. For each product it
 * writes staging rows whose beforecode and aftercode carry the column layout computed by
 * columnCodes. All staging writes of a page form one transaction, begun before the loop, committed
 * after it and rolled back on any exception.
 */
#include "generation/deptpage.h"

#include "generation/expander_blocks.h"
#include "generation/expander_records.h"
#include "generation/tagparse.h"
#include "generation/tagparse_pass.h"
#include "generation/textfuncs.h"
#include "generation/textsearch.h"
#include "platform/text.h"

#include <QStringList>

namespace mx {

namespace {

// Lines are joined with CRLF; no CRLF follows the last one.
QString lines(std::initializer_list<QString> l)
{
    return QStringList(l).join(kCrLf);
}

QString L(const char* s)
{
    return QLatin1String(s);
}

// Where the two markers stand (without regard to case): the first and the second of each,
// -1 for none. One scan over the places where a marker can begin finds them all.
struct MarkerPlaces {
    qsizetype start[2] = {-1, -1};
    qsizetype end[2] = {-1, -1};
};

MarkerPlaces findMarkers(QStringView text)
{
    const QLatin1String start(kItemStart), end(kItemEnd);
    MarkerPlaces m;
    // Counting stops at two of each marker, since a second one is already an error and later ones
    // change nothing.
    int starts = 0, ends = 0;
    // Both markers begin "<MX_": "<" with "_" three places on, which no case changes.
    for (qsizetype at = findCharPair(text, u'<', 3, u'_'); at >= 0 && (starts < 2 || ends < 2);
         at = findCharPair(text, u'<', 3, u'_', at + 1)) {
        const QStringView rest = text.mid(at);
        // The else makes one place count for at most one marker.
        if (starts < 2 && rest.startsWith(start, Qt::CaseInsensitive))
            m.start[starts++] = at;
        else if (ends < 2 && rest.startsWith(end, Qt::CaseInsensitive))
            m.end[ends++] = at;
    }
    return m;
}

} // namespace

MarkerError findItemBlock(const QString& text, ItemBlock* block)
{
    const MarkerPlaces m = findMarkers(text);
    const qsizetype start = m.start[0], end = m.end[0];
    if (start < 0)
        return MarkerError::NoStart;
    // The order of the tests sets which error is reported: two starts and no end give TwoStarts.
    if (m.start[1] >= 0)
        return MarkerError::TwoStarts;
    if (end < 0)
        return MarkerError::NoEnd;
    if (m.end[1] >= 0)
        return MarkerError::TwoEnds;
    // "<MX_END> ... <MX_START>" passes every count test and fails only here.
    if (end < start)
        return MarkerError::EndBeforeStart;
    block->start = start;
    block->end = end;
    return MarkerError::None;
}

QString markerMessage(MarkerError error, const QString& templatePath)
{
    const QString file = QStringLiteral("Il file '") + templatePath + QLatin1Char('\'');
    const QString start = L(kItemStart), end = L(kItemEnd);
    switch (error) {
    case MarkerError::NoStart:
        return file + QStringLiteral(" non contiene il tag ") + start;
    case MarkerError::TwoStarts:
        return file + QStringLiteral(" contiene più di un tag ") + start;
    case MarkerError::NoEnd:
        return file + QStringLiteral(" non contiene il tag ") + end;
    case MarkerError::TwoEnds:
        return file + QStringLiteral(" contiene più di un tag ") + end;
    case MarkerError::EndBeforeStart:
        return QStringLiteral("Nel file '") + templatePath + QStringLiteral("' il tag ") + end +
               QStringLiteral(" precede il tag ") + start;
    case MarkerError::None:
        break;
    }
    return QString();
}

ColumnCodes columnCodes(int columns, int position, bool last)
{
    ColumnCodes c;
    if (columns < 2)
        return c;
    const QString inner = QStringLiteral("<table border=0 width=100%><tr><td valign=top>");
    const QString innerEnd = QStringLiteral("</td></tr></table>");
    // Integer division; the last column takes the rest, so 3 columns give 33, 33 and 34 percent.
    const int width = 100 / columns;
    // r is the product's column: with 3 columns, position 4 has r 0 and opens a new row.
    const int r = (position - 1) % columns;
    auto cell = [&](int w) {
        return QStringLiteral("<td valign=top width=") + QString::number(w) + QStringLiteral("%>") + inner;
    };
    if (r == 0) {
        c.before = QStringLiteral("<tr>") + cell(width);
        c.after = innerEnd + QStringLiteral("</td>");
    } else if (r == columns - 1) {
        c.before = cell(100 - (columns - 1) * width);
        c.after = innerEnd + QStringLiteral("</td></tr>");
    } else {
        c.before = cell(width);
        c.after = innerEnd + QStringLiteral("</td>");
    }
    // The last product closes its row even mid-row: with 3 columns, product 5 of 5 has r 1 and its
    // after code gains "</tr>".
    if (last && !c.after.endsWith(QLatin1String("</tr>")))
        c.after += QStringLiteral("</tr>");
    return c;
}

QString departmentPrologue(const QString& suffix, const QString& pageRoot, const QString& phpVars)
{
    // The suffix goes through phpString once and serves both the include file name and $Lingua.
    const QString s = phpString(suffix);
    // The first query finds the highest sottopagina of the page (first row of a descending order),
    // 1 when there is none, and a requested n outside 1..that number becomes 1; the second query
    // takes the products of that sub-page in numeric order of contatore.
    const QString block = lines({
        L("<?php"),
        L("include(\"funcs") + s + L(".php\");"),
        L("$sp = $HTTP_GET_VARS['n'];"),
        L("$Lingua = \"") + s + L("\";"),
        L("$PageRoot = \"") + phpString(pageRoot) + L("\";"),
        L("$sql = \"SELECT * FROM articoli$Lingua WHERE pagina='$PageRoot' ORDER BY sottopagina DESC\";"),
        L("$resultArt = mysql_query($sql);"),
        L("if (mysql_num_rows($resultArt) == 0) {"),
        L("$mp = 1;"),
        L("} else {"),
        L("$rowArt = mysql_fetch_array($resultArt);"),
        L("$mp = $rowArt['sottopagina'];"),
        L("}"),
        L("if ($sp < 1 || $sp > $mp) {$sp = 1;}"),
        L("mysql_free_result($resultArt);"),
        L("$sql = \"SELECT *, articoli$Lingua.pagina as 'linkPage' FROM articoli$Lingua INNER JOIN "
          "dettaglio USING (ID) INNER JOIN ordinamento USING (ID) WHERE "
          "articoli$Lingua.pagina='$PageRoot' AND articoli$Lingua.sottopagina=$sp ORDER BY "
          "contatore + 0 ASC\";"),
        L("$resultArt = mysql_query($sql);"),
        L("?>"),
    });
    // phpVars goes into its own PHP block as it stands.
    return block + kCrLf + L("<?php") + kCrLf + phpVars + L("?>") + kCrLf;
}

QString loopOpening(int columns)
{
    // With prod 0 every product is printed with its before and after codes; otherwise only the
    // product whose counter equals prod, without them.
    QStringList l{L("<?php"), L("$Contatore = 0;"), L("$prod=$HTTP_GET_VARS['prod'];")};
    // The table is opened only for 2 or more columns, the case in which columnCodes writes cells.
    if (columns >= 2)
        l << L("if ($prod == 0 ) { echo\"<table border=0>\"; }");
    l << L("while ($rowArt = mysql_fetch_array($resultArt)) {") << L("$Contatore = $Contatore + 1;")
      << L("$artID = $rowArt['ID'];") << L("if ($prod == 0) {") << L("print ViewArt(\"beforecode\");")
      << L("}") << L("if ($prod == 0 || $prod == $Contatore) {") << L("?>");
    return l.join(kCrLf) + kCrLf;
}

QString loopClosing(int columns)
{
    // Closes the if and the while that loopOpening opens, so the two must be used together.
    QStringList l{L("<?php"), L("}"), L("if ($prod == 0) {"), L("print ViewArt(\"aftercode\");"),
                  L("}"), L("}")};
    if (columns >= 2)
        l << L("if ($prod == 0 ) { echo\"</table>\"; }");
    l << L("?>");
    return l.join(kCrLf);
}

QString queryRelease()
{
    return lines({L("<?php"), L("mysql_free_result($resultArt);"), L("?>")});
}

void addStagingRows(StagingTarget& staging, const DepartmentPage& page, const TagRecord& item,
                    const ColumnCodes& codes)
{
    // Each product's row of the language table carries the page's pagina and sottopagina.
    staging.addRowAfter(QStringLiteral("articoli") + page.suffix,
                        {{QStringLiteral("pagina"), Value(page.pageRoot), QStringLiteral("pagina")},
                         {QStringLiteral("sottopagina"), Value(page.subPage), QStringLiteral("sottopagina")}},
                        item);
    // Only language 1, whose suffix is empty, writes dettaglio and ordinamento; the other
    // languages stop here.
    if (!page.suffix.isEmpty())
        return;
    staging.addRowAfter(QStringLiteral("dettaglio"),
                        {{QStringLiteral("beforecode"), Value(codes.before), QStringLiteral("beforecode")},
                         {QStringLiteral("aftercode"), Value(codes.after), QStringLiteral("aftercode")}},
                        item);
    staging.addRow(QStringLiteral("ordinamento"), item);
}

QString buildDepartmentPage(const QString& text, const ItemBlock& block, const DepartmentPage& page,
                            const QList<TagRecord>& items, StagingTarget* staging, bool assemble)
{
    const qsizetype blockFrom = block.start + qsizetype(qstrlen(kItemStart));
    // The anchor tag is put before the block and expanded with it, so each product printed by the
    // loop carries it.
    const QString anchor = QStringLiteral("<a name=<<2-/COUNTER/>>></a>");
    const QString itemBlock = anchor + text.mid(blockFrom, block.end - blockFrom);
    QString expanded;
    if (staging)
        staging->begin();
    try {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const int position = int(i) + 1;
            // The block is expanded once, with the first item whose expansion is not empty; the
            // server's loop repeats it, and later items only add staging rows. With no items the
            // expansion stays empty.
            if (expanded.isEmpty())
                expanded = InterpretaTag(itemBlock, &items[i], 2, position, -1);
            if (staging)
                addStagingRows(*staging, page, items[i],
                               columnCodes(page.columns, position, i == items.size() - 1));
        }
        if (staging)
            staging->commit();
    } catch (TemplateError& e) {
        if (staging)
            staging->rollback();
        // The expanded text starts with the anchor, which the page lacks: with the start marker at
        // 100, blockFrom is 110, and a block offset of anchor length + 5 becomes 115.
        e.shift(blockFrom - anchor.size()); // an offset in the page rather than in the block
        throw;
    } catch (...) {
        if (staging)
            staging->rollback();
        throw;
    }

    // Without assembly the rows are written and the block is expanded only for its errors.
    if (!assemble)
        return QString();
    // The text after the end marker; both markers are left out of the page.
    const QStringView after = QStringView(text).mid(block.end + qsizetype(qstrlen(kItemEnd)));
    QString out = departmentPrologue(page.suffix, page.pageRoot, page.phpVars);
    out.reserve(out.size() + text.size() + expanded.size() + 1024);
    // The text before the start marker.
    out += QStringView(text).first(block.start);
    out += loopOpening(page.columns);
    out += expanded;
    out += loopClosing(page.columns);
    out += after;
    out += queryRelease();
    return out;
}

} // namespace mx
