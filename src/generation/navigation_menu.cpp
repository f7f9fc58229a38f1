/*
 * Turns a DepartmentIndex into menu markup in three ways: one entry (CatLink), one option line
 * (CatMenu), or a depth-first walk of a subtree (CatEsplora, CatEsploraMenu). A walk gives the
 * visible entries in Out1 and, for CatEsplora, an option line in Out2 for each department reached.
 * Entries use the template's snippets when loaded and built-in markup otherwise. MenuBuilder keeps
 * references to the index, the snippets and the highlight, so these must outlive it. Hidden
 * departments are skipped with everything below them.
 */
#include "generation/navigation_menu.h"

#include "platform/db/dberror.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <QSet>

namespace mx {

namespace {

const QLatin1String kNbsp("&nbsp;");

// A picture size as a whole number without separators, "" for 0.
QString wholeNumber(double v)
{
    return Format(v, QStringLiteral("#####"));
}

// The indentation of a department below the top level: 2 x level - 3 non-breaking spaces and
// one blank ("" for the top level).
QString levelIndent(int level)
{
    if (level < 2)
        return {};
    // Example: level 2 gives one "&nbsp;" and a blank; level 3 gives three and a blank.
    return kNbsp.toString().repeated(2 * level - 3) + QLatin1Char(' ');
}

} // namespace

QString departmentAddress(const Department& d, const QString& Lingua)
{
    // Menu links always point at sub-page 1.
    return d.pagina + Lingua + QLatin1String(".php?n=1");
}

QString MettiVirgolette(const QString& Testo)
{
    return QString(Testo).replace(QLatin1Char('|'), QLatin1Char('"'));
}

MenuBuilder::MenuBuilder(const DepartmentIndex& departments, const MenuSnippets& snippets,
                         const QString& titleHighlight)
    : m_departments(departments)
    , m_snippets(snippets)
    , m_highlight(titleHighlight)
{
}

QString MenuBuilder::CatLink(const QString& ID, bool selected, const QString& Lingua) const
{
    return entry(m_departments.department(ID), selected, Lingua);
}

QString MenuBuilder::CatMenu(const QString& ID, bool /*selected*/, const QString& Lingua) const
{
    return optionLine(m_departments.department(ID), Lingua);
}

QString MenuBuilder::entry(const Department& d, bool selected, const QString& Lingua) const
{
    const QString address = departmentAddress(d, Lingua);
    return m_snippets.loaded ? snippetEntry(d, selected, address) : plainEntry(d, selected, address);
}

QString MenuBuilder::snippetEntry(const Department& d, bool selected, const QString& address) const
{
    const bool picture = !d.immagine1.isEmpty();
    // Sections are titles 1 and images 3, plus 4 for any livello other than 1, plus 1 when
    // selected. Example: a selected level-2 department with a picture takes 3 + 4 + 1 = 8, images
    // selected.
    int section = picture ? int(MenuSection::TopImages) : int(MenuSection::TopTitles);
    if (d.livello != 1)
        section += int(MenuSection::Titles) - int(MenuSection::TopTitles);
    if (selected)
        ++section;
    QString text = m_snippets.texts[std::size_t(section) - 1];
    if (picture) {
        text.replace(QLatin1String("%image"), d.immagine1);
        text.replace(QLatin1String("%x"), wholeNumber(d.imgX1));
        text.replace(QLatin1String("%y"), wholeNumber(d.imgY1));
    }
    text.replace(QLatin1String("%title"), d.titolo);
    text.replace(QLatin1String("%link"), address);
    if (d.livello > 1)
        text.prepend(m_snippets.text(MenuSection::Tab).repeated(d.livello - 1));
    return text;
}

QString MenuBuilder::plainEntry(const Department& d, bool selected, const QString& address) const
{
    QString pictureTag;
    if (!d.immagine1.isEmpty()) {
        pictureTag = QLatin1String("<img src=|") + d.immagine1 + QLatin1String("| width=|")
            + wholeNumber(d.imgX1) + QLatin1String("| height=|") + wholeNumber(d.imgY1)
            + QLatin1String("| border=|0|>");
    }
    QString text;
    // A top entry starts with a bullet, or with a line break before a picture; other levels start
    // with two spaces and the level's indentation.
    if (d.livello == 1)
        text = pictureTag.isEmpty() ? QStringLiteral("<B>\u2022 </B>") : QStringLiteral("<BR>");
    else
        text = QStringLiteral("&nbsp;&nbsp;");
    text += levelIndent(d.livello);

    QString label = pictureTag;
    if (label.isEmpty()) {
        label = d.titolo;
        // The first "###" of the highlight is replaced by the title: "<i>###</i>" gives
        // "<i>Shoes</i>". A highlight without "###" leaves the plain title, and pictures are never
        // highlighted.
        const qsizetype mark = m_highlight.indexOf(QLatin1String("###"));
        if (mark >= 0)
            label = m_highlight.left(mark) + d.titolo + m_highlight.mid(mark + 3);
    }
    if (selected)
        text += QLatin1String("<B>") + label + QLatin1String("</B>");
    else
        text += QLatin1String("<a href=|") + address + QLatin1String("|>") + label + QLatin1String("</a>");
    text += QLatin1String("<BR>") + kCrLf;
    return MettiVirgolette(text);
}

QString MenuBuilder::optionLine(const Department& d, const QString& Lingua) const
{
    QString prefix;
    // Options below the top level get two more spaces than levelIndent, so level 2 has three
    // "&nbsp;" and a blank.
    if (d.livello >= 2)
        prefix = QLatin1String("&nbsp;&nbsp;") + levelIndent(d.livello);
    return MettiVirgolette(QLatin1String("<option value=|") + departmentAddress(d, Lingua)
                           + QLatin1String("|>") + prefix + d.titolo + QLatin1String("</option>"))
        + kCrLf;
}

// One walk of CatEsplora: the visible list read once, the option lines gathered in one text in
// tree order, each department visited at most once.
struct MenuBuilder::Walk {
    const MenuBuilder& menus;
    const QString& sID;
    const QString& visibili;
    const QString& lingua;
    QString* options; // null: the option lines are not wanted
    QList<char> visibleRow;  // the rows whose key "#key#" of the visible list holds
    bool nested = false;
    QList<char> seen;

    Walk(const MenuBuilder& m, const QString& selected, const QString& list, const QString& lang, QString* out2)
        : menus(m), sID(selected), visibili(list), lingua(lang), options(out2)
        , visibleRow(m.m_departments.size(), 0), seen(m.m_departments.size(), 0)
    {
        // The keys the list holds, found once: every department of such a key is visible.
        const QStringList parts = list.split(QLatin1Char('#'));
        // Only parts with "#" on both sides count. "#a#b#" splits into "", "a", "b", "" and marks
        // a and b, while "a#b#" marks only b.
        for (qsizetype i = 1; i + 1 < parts.size(); ++i)
            for (int row : m.m_departments.rowsWithId(parts.at(i)))
                visibleRow[row] = 1;
        const MenuSnippets& s = m.m_snippets;
        // Nested wrapping needs the snippets loaded and both the Children and NoChildren snippets
        // non-empty.
        nested = s.loaded && !s.text(MenuSection::Children).isEmpty()
            && !s.text(MenuSection::NoChildren).isEmpty();
    }

    // Whether the department at row, named key, is in the visible list.
    bool isVisible(int row, const QString& key) const
    {
        // A key holding "#" can never be one split part, so the list is searched as text.
        if (key.contains(QLatin1Char('#')))
            return visibili.contains(QLatin1Char('#') + key + QLatin1Char('#'));
        if (key == menus.m_departments.at(row).ID)
            return visibleRow[row] != 0;
        // Reached only when key differs from the row's exact ID, as when a walk starts at a key
        // spelled in another case; the list is split again for it.
        const QStringList parts = visibili.split(QLatin1Char('#'));
        return parts.size() > 2 && parts.mid(1, parts.size() - 2).contains(key);
    }

    // The menu text of the subtree of the department at row named key (-1: the root), whose own
    // entry, for a department, is out1 on entry.
    void children(int row, const QString& key, bool isRoot, QString& out1)
    {
        const DepartmentIndex& index = menus.m_departments;
        QString childText;
        const QList<int>& kids = row < 0 ? index.children(key) : index.childrenOfRow(row);
        for (int r : kids) {
            const Department& child = index.at(r);
            // A hidden child is skipped with its whole subtree: no entry and no option line.
            if (child.nascosto)
                continue;
            // A second visit comes from a cycle, or from rows whose keys fold alike sharing the
            // same children. When the index found no cycle, the message names the parent key and
            // the child.
            if (seen[r])
                throw DepartmentCycleError(index.cycleMessage(
                    index.cycle().isEmpty() ? QStringList { key, child.ID } : index.cycle()));
            // Marked before the recursion, so a path back to this row is caught.
            seen[r] = 1;
            QString childOut = department(r, child.ID);
            children(r, child.ID, false, childOut);
            childText += childOut;
        }
        if (nested && !isRoot) {
            // An invisible department returns here and its children's text is dropped; without
            // nesting, the children are appended even below an invisible parent.
            if (out1.isEmpty())
                return;
            const MenuSnippets& s = menus.m_snippets;
            if (!childText.isEmpty()) {
                QString wrapped = s.text(MenuSection::Children);
                wrapped.replace(QLatin1String("%rep"), out1);
                wrapped.replace(QLatin1String("%subrep"), childText);
                out1 = wrapped;
            } else {
                out1 = QString(s.text(MenuSection::NoChildren)).replace(QLatin1String("%rep"), out1);
            }
        } else {
            out1 += childText;
        }
    }

    // The own entry of the department at row, named key (when visible); its option line goes
    // to the options.
    QString department(int row, const QString& key)
    {
        const Department& d = menus.m_departments.at(row);
        // Every non-hidden department reached gets an option line, visible or not, in the same
        // pre-order as the entries.
        if (options)
            *options += menus.optionLine(d, lingua);
        // Selection compares sID with key exactly, with case.
        return isVisible(row, key) ? menus.entry(d, sID == key, lingua) : QString();
    }
};

void MenuBuilder::CatEsplora(const QString& nID, const QString& sID, const QString& Visibili,
                             QString& Out1, QString& Out2, const QString& Lingua) const
{
    explore(nID, sID, Visibili, Out1, &Out2, Lingua);
}

void MenuBuilder::CatEsploraMenu(const QString& nID, const QString& sID, const QString& Visibili, QString& Out1,
                                 const QString& Lingua) const
{
    explore(nID, sID, Visibili, Out1, nullptr, Lingua);
}

void MenuBuilder::explore(const QString& nID, const QString& sID, const QString& Visibili, QString& Out1,
                          QString* Out2, const QString& Lingua) const
{
    const bool isRoot = nID == rootKey();
    // Only a walk from a department clears Out2. A root walk appends to what Out2 and Out1 already
    // hold.
    if (!isRoot && Out2)
        Out2->clear();
    Walk walk(*this, sID, Visibili, Lingua, Out2);
    int row = -1;
    if (!isRoot) {
        row = m_departments.find(nID);
        if (row < 0)
            m_departments.department(nID); // throws: no such department
        // The start is marked so a cycle leading back to it throws.
        walk.seen[row] = 1;
        // Out1 is replaced by the start's own entry, and its option line comes first in Out2.
        Out1 = walk.department(row, nID);
    }
    walk.children(row, nID, isRoot, Out1);
}

} // namespace mx
