#pragma once
// Checks of the folders a build writes into and the clean-up of the working pool.
#include <QString>
#include <QStringList>
#include <optional>

namespace mx {

struct ShopState;

// The site or script work folder that the build must refuse, if any: one that is, or lies
// inside, the shop's work, tmp, db or code folder, or the program folder (a shop kept inside
// the program folder, as the demo shop is, may keep its work folders in its own folder; the
// program's template, languages, code, backoffice, new and help folders are refused always).
std::optional<QString> refusedWorkFolder(const ShopState& shop, const QString& programFolder);

// The module names (entries of NomiLingue for languages 1..NumeroLingue) that have no ".lng"
// file in the program's languages folder, in language order.
QStringList missingModules(const ShopState& shop, const QString& programFolder);

// Deletes the files of the working pools of the shop folder (tmp/1, tmp/2 and tmp, and the
// pools tmp/l<n>/1 and tmp/l<n>/2 of languages 2 to 4) and removes their folders.
void removeWorkingPool(const ShopState& shop);

} // namespace mx
