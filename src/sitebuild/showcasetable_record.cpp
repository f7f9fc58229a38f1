// The page record of the general pages: the showcase table, the shop-wide item list, the
// department menu and drop-down of the upper levels.
#include "sitebuild/languagesession.h"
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

void addGeneralPageRecord(LanguageSession& session)
{
    const LanguageState& lang = session.language();
    const BuildSettings& settings = session.settings();

    const QString showcase = showcaseTable(lang.celleVetrina.mid(1),
                                           {settings.colonneVetrina, settings.vetSize, settings.vetAlign});

    const QString visible =
        generalMenuList(session.departments(), settings.menuDepth, [&] { session.testCancel(); });
    MenuBuilder menus(session.departments(), session.menuSnippets(), lang.formatoEvidenziato);
    QString menu, options;
    menus.CatEsplora(rootKey(), rootKey(), visible, menu, options, lang.suffisso);

    // The one page record of the general pages, made anew in memory.
    RecordBuffer& record = session.generalRecord();
    record = RecordBuffer(session.pageLayout());
    record.set(QStringLiteral("search_maxart"), Value(session.controlText(QStringLiteral("ricartperpag"))));
    record.set(QStringLiteral("vetrina"), Value(showcase));
    record.set(QStringLiteral("elenco"), Value(lang.elencoNegozio));
    record.set(QStringLiteral("reparti"), Value(menu));
    record.set(QStringLiteral("repartimenu"), Value(departmentDropDown(options)));
}

} // namespace mx
