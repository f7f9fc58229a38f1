#pragma once
// The hand-over of the open shop to the outside import module of the family, quarzoimp.exe,
// installed in the program folder.
#include <QString>

namespace mx {

class ShopStore;

// Closes the shop (ShopStore::conNegozioChiuso: the database closed, not compacted), runs
// programFolder/quarzoimp.exe with one argument, the program folder without a trailing
// separator (given whole: blanks need no quotes), waits for it to end, and reloads the shop
// that serverpath.net names, whatever the module did. A module that cannot be started
// (removed after the menu was built) is not reported: the shop is reloaded all the same.
void ImportaEsterno(ShopStore& store, const QString& programFolder);

} // namespace mx
