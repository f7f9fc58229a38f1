/*
 * Walks a folder tree, hidden and system entries included, and adds the owner's write permission
 * wherever it is missing, counting successes and listing failures in one result.
 */
#include "shop/readonlyrepair.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace mx {

namespace {

void makeWritable(const QString& path, RiparazioneSolaLettura& result)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return; // the link's target is not part of the shop tree
    const QFileDevice::Permissions p = QFile::permissions(path);
    if (p & QFileDevice::WriteOwner)
        return;
    if (QFile::setPermissions(path, p | QFileDevice::WriteOwner))
        ++result.modificati;
    else
        result.falliti << path;
}

} // namespace

RiparazioneSolaLettura RendiScrivibile(const QString& folder)
{
    RiparazioneSolaLettura result;
    if (!QFileInfo(folder).isDir())
        return result;
    // The root is handled first because the iterator lists only its contents; a path that is not a
    // folder gives an empty result.
    makeWritable(folder, result);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        makeWritable(it.next(), result);
    return result;
}

} // namespace mx
