#pragma once
// The language modules a build needs and the clean-up of the working pool.
#include <QString>
#include <QStringList>

// The guard of the work folders, which the build checks first.
#include "shop/workfolderguard.h"

namespace mx {

struct ShopState;

// The module names (entries of NomiLingue for languages 1..NumeroLingue) that have no ".lng"
// file in the program's languages folder, in language order.
QStringList missingModules(const ShopState& shop, const QString& programFolder);

// Deletes the files of the working pools of the shop folder (tmp/1, tmp/2 and tmp, and the
// pools tmp/l<n>/1 and tmp/l<n>/2 of languages 2 to 4) and removes their folders.
void removeWorkingPool(const ShopState& shop);

} // namespace mx
