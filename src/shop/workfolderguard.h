#pragma once
// The one guard of the site and script work folders: the folders the build writes into, that
// "Pulisci le cartelle di lavoro..." empties and that the work-folder window stores.
#include <QString>
#include <optional>

namespace mx {

struct ShopState;

// Whether folder is "/" or the root of a mounted file system (compared canonically).
bool isMountRoot(const QString& folder);

// Whether folder may not serve as a work folder of the shop in shopFolder: the empty text
// (blanks only included), "/" or the root of a mounted file system, the home folder, the shop
// folder and every folder that holds it, the shop's work, tmp, db and code folders and what lies
// inside them, and the program folder with what lies inside it. A shop kept in the program
// folder (the demo shop) may keep its own online and scripts folders there. Paths are compared
// canonically (links resolved where they exist), letter case included.
bool isRefusedWorkFolder(const QString& folder, const QString& shopFolder, const QString& programFolder);

// The first of the shop's two work folders (site, then script) that the guard refuses, as it
// is set in the open-shop state; none when both may serve.
std::optional<QString> refusedWorkFolder(const ShopState& shop, const QString& programFolder);

} // namespace mx
