#pragma once
// The HTML department menu and the option lines of the department drop-down of every page,
// made from the department index of the build language and the template's menu snippets.
//
// Quote convention: the builders' own HTML writes "|" where the page needs a double quote and
// the plain forms turn every "|" of the finished entry (titles, keys and names included) into
// a double quote. Snippets and the values put into them are used as written.
#include "generation/navigation.h"

#include <QString>

namespace mx {

// The department page address: pagina + Lingua + ".php?n=1" (whatever the page extension).
QString departmentAddress(const Department& d, const QString& Lingua);

// Every "|" of text turned into a double quote.
QString MettiVirgolette(const QString& Testo);

class MenuBuilder {
public:
    // departments and snippets must outlive the builder. titleHighlight is the build's title
    // highlight pattern ("" for none; with "###" where a title goes).
    MenuBuilder(const DepartmentIndex& departments, const MenuSnippets& snippets,
                const QString& titleHighlight = {});

    void setTitleHighlight(const QString& pattern) { m_highlight = pattern; }
    const QString& titleHighlight() const { return m_highlight; }

    // The menu entry of department ID: its snippet by level, picture and selected when the
    // snippets are loaded, else the plain form (ending with "<BR>" and CR LF).
    // DbError NoCurrentRecord for a key no department has.
    QString CatLink(const QString& ID, bool selected, const QString& Lingua) const;
    // The option line of department ID for the drop-down (selected changes nothing).
    QString CatMenu(const QString& ID, bool selected, const QString& Lingua) const;

    // The menu of the subtree below nID: its entries (those of departments in Visibili,
    // "#key#key...#", nested into the [children]/[nochildren] snippets when both are set) into
    // Out1, the option lines of every department that is not hidden appended to Out2. For the
    // root "###" Out1 and Out2 keep what the caller passed and grow; for another key they are
    // replaced by the key's own entry and option line first. sID is the selected department.
    // Hidden departments and everything below them are left out of both.
    // DepartmentCycleError when the subtree of nID runs back into itself.
    void CatEsplora(const QString& nID, const QString& sID, const QString& Visibili,
                    QString& Out1, QString& Out2, const QString& Lingua) const;
    // The same without the option lines, which do not depend on sID or Visibili: a caller
    // that builds the menu of every department takes them from its first walk.
    void CatEsploraMenu(const QString& nID, const QString& sID, const QString& Visibili, QString& Out1,
                        const QString& Lingua) const;

private:
    struct Walk;
    void explore(const QString& nID, const QString& sID, const QString& Visibili, QString& Out1, QString* Out2,
                 const QString& Lingua) const;
    QString entry(const Department& d, bool selected, const QString& Lingua) const;
    QString plainEntry(const Department& d, bool selected, const QString& address) const;
    QString snippetEntry(const Department& d, bool selected, const QString& address) const;
    QString optionLine(const Department& d, const QString& Lingua) const;

    const DepartmentIndex& m_departments;
    const MenuSnippets& m_snippets;
    QString m_highlight;
};

} // namespace mx
