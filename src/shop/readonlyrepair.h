#pragma once
// Removal of the read-only state from a shop folder copied from a read-only medium: every file
// and folder of the tree that its owner may not write gets the owner's write permission.
#include <QString>
#include <QStringList>

namespace mx {

struct RiparazioneSolaLettura {
    int modificati = 0;  // files and folders that got the owner's write permission
    QStringList falliti; // those whose permission could not be changed
};

RiparazioneSolaLettura RendiScrivibile(const QString& folder);

} // namespace mx
