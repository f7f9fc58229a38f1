/*
 * Builds the title navigation of a department page: a breadcrumb of visible ancestors and a line
 * of visible sub-department links. MakePercorsoTitolo climbs from nID through genitore keys,
 * prepending each link so the highest ancestor comes first. MakeSottoreparti reads the index's
 * child rows of nID once.
 */
#include "generation/navigation_path.h"

#include "generation/navigation_menu.h"

namespace mx {

namespace {

QString plainLink(const Department& d, const QString& Lingua)
{
    return MettiVirgolette(QLatin1String("<a href=|") + departmentAddress(d, Lingua) + QLatin1String("|>")
                           + d.titolo + QLatin1String("</a>"));
}

} // namespace

QString CatLinkRep(const DepartmentIndex& departments, const QString& ID, const QString& Lingua)
{
    return plainLink(departments.department(ID), Lingua);
}

QString MakePercorsoTitolo(const DepartmentIndex& departments, const QString& nID, const QString& Lingua)
{
    QString result;
    QString current = nID;
    // A chain longer than the index has departments has come back on itself.
    for (int steps = 0; !current.isEmpty() && current != rootKey(); ++steps) {
        // More hops than the index has departments can only come from a cycle; the message uses
        // the index's recorded cycle, else nID alone.
        if (steps > departments.size())
            throw DepartmentCycleError(departments.cycleMessage(
                departments.cycle().isEmpty() ? QStringList { nID } : departments.cycle()));
        const int row = departments.find(current);
        if (row < 0)
            return {};
        const Department& d = departments.at(row);
        if (d.genitoreNull)
            return {};
        // Skips nID itself, hidden ancestors and any whose genitore is empty.
        if (current != nID && !d.genitore.isEmpty() && !d.nascosto)
            result.prepend(QLatin1String("<font size=\"1\">") + plainLink(d, Lingua) + QLatin1String(" &gt; </font>"));
        current = d.genitore;
    }
    return result;
}

QString MakeSottoreparti(const DepartmentIndex& departments, const QString& nID, const QString& Lingua)
{
    const QLatin1String head("<BR><font size=\"1\">&gt;&gt;&nbsp;</font>");
    const QLatin1String separator(" | </font>");
    QString result = head;
    for (int row : departments.children(nID)) {
        const Department& child = departments.at(row);
        // An empty ID ends the list, so rows after it are never read.
        if (child.ID.isEmpty())
            break;
        if (!child.nascosto)
            result += QLatin1String("<font face=\"Arial\" size=\"1\">") + plainLink(child, Lingua) + separator;
    }
    if (result.endsWith(separator)) {
        result.chop(separator.size());
        result += QLatin1String("</font>");
    }
    // No visible child means nothing was appended after the head, which yields an empty string.
    return result == head ? QString() : result;
}

} // namespace mx
