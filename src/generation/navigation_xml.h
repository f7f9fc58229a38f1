#pragma once
// The XML department menu shopmenu.xml (shopmenu_l2.xml ... for languages 2 to 4): the whole
// department tree of a language, hidden branches left out, for templates that draw the menu
// themselves. Text in the single-byte code page, every line ending with CR LF.
#include "generation/navigation.h"

#include <QString>

namespace mx {

// Appends the menu item of department nID (and of its visible sub-departments) to Out1; for
// the root "###" Out1 is replaced by the whole file text. DbError NoCurrentRecord for a key no
// department has; DepartmentCycleError when the subtree runs back into itself.
void CatEsploraXML(const DepartmentIndex& departments, const QString& nID, QString& Out1,
                   const QString& Lingua);
// The whole file text of the language of departments.
QString shopMenuXml(const DepartmentIndex& departments, const QString& Lingua);

// What writing the XML menu of a language did.
struct ShopMenuResult {
    bool built = false;   // false: the setting "XMLmenu" is "0", nothing written or listed
    QString path;         // the file (list it for upload when built)
    bool written = false; // the file was (re)written; false when unchanged or on failure
    bool failed = false;  // the new text could not be written (the old file stays)
};

// Writes the XML menu of the language into cartellaSito + "/shopmenu" + Lingua + ".xml",
// replacing the file atomically only when its text changes. Unless "XMLmenu" (section
// "AppIni") is "0" the caller lists the path for upload, whatever happened to the file.
ShopMenuResult ScriviShopMenu(const DepartmentIndex& departments, const QString& cartellaSito,
                              const QString& Lingua);

} // namespace mx
