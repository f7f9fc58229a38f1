// The page record of the general pages: the showcase table, the shop-wide item list, the
// department menu and drop-down of the upper levels.
#include "sitebuild/buildsession.h"
#include "sitebuild/showcasetable.h"
#include "generation/navigation_menu.h"

namespace mx {

// The departments whose level is below the menu depth, as "#key#key...#".
QString generalMenuList(const DepartmentIndex& departments, int menuDepth, const std::function<void()>& testCancel)
{
    QString list;
    for (const Department& d : departments.rows()) {
        if (d.livello < menuDepth)
            list += QLatin1Char('#') + d.ID;
        testCancel();
    }
    return list + QLatin1Char('#');
}

Recordset addGeneralPageRecord(BuildSession& session)
{
    const LanguageState& lang = session.language();
    const BuildSettings& settings = session.settings();

    const QString showcase = showcaseTable(lang.celleVetrina.mid(1),
                                           {settings.colonneVetrina, settings.vetSize, settings.vetAlign});

    const QString visible =
        generalMenuList(session.departments(), settings.profonditaMenu, [&] { session.testCancel(); });
    MenuBuilder menus(session.departments(), session.menuSnippets(), lang.formatoEvidenziato);
    QString menu, options;
    menus.CatEsplora(rootKey(), rootKey(), visible, menu, options, lang.suffisso);

    Database& tagDb = session.tagDatabase();
    tagDb.execute(QStringLiteral("DELETE FROM categoria"));
    Recordset rs = tagDb.openRecordset(QStringLiteral("categoria"), RecordsetType::Dynaset);
    rs.addNew();
    rs.setValue(QStringLiteral("search_maxart"), Value(session.controlText(QStringLiteral("ricartperpag"))));
    rs.setValue(QStringLiteral("vetrina"), Value(showcase));
    rs.setValue(QStringLiteral("elenco"), Value(lang.elencoNegozio));
    rs.setValue(QStringLiteral("reparti"), Value(menu));
    rs.setValue(QStringLiteral("repartimenu"), Value(departmentDropDown(options)));
    return rs;
}

} // namespace mx
