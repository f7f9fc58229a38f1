/*
 * Reduces every path to a canonical form and then tests a candidate folder with rules tried in
 * order. Simple equality covers the root, the home folder and mount points. Prefix containment in
 * both directions covers the shop folder, its ancestors, its protected sub-folders and the program
 * folder. refusedWorkFolder applies the test to the site folder and then to the script folder, and
 * returns the first refused text as the state stores it.
 */
#include "shop/workfolderguard.h"

#include "platform/files.h"
#include "shop/shopstate.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace mx {

namespace {

// The absolute, clean form of a path, resolving links where the path exists.
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    // A path that does not exist has no canonical form, so it gets the cleaned absolute path,
    // taken relative to the current folder.
    return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
}

bool isSameOrInside(const QString& path, const QString& folder)
{
    // The added "/" keeps /shop2 from counting as inside /shop; the root already ends with one, so
    // every absolute path counts as inside "/".
    return path == folder || path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/'));
}

} // namespace

bool isMountRoot(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString path = canonical(folder);
    if (path == QLatin1String("/"))
        return true;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (canonical(volume.rootPath()) == path)
            return true;
    return false;
}

bool isRefusedWorkFolder(const QString& folder, const QString& shopFolder, const QString& programFolder)
{
    if (folder.trimmed().isEmpty())
        return true;
    const QString f = canonical(folder.trimmed());
    const QString shop = canonical(shopFolder);
    const QString program = canonical(programFolder);
    if (isMountRoot(f) || f == canonical(QDir::homePath()))
        return true;
    // The shop folder and every folder above it.
    if (isSameOrInside(shop, f))
        return true;
    for (const char* sub : { "work", "tmp", "db", "code" })
        if (isSameOrInside(f, joinPath(shop, QString::fromLatin1(sub))))
            return true;
    if (!isSameOrInside(f, program))
        return false;
    // Inside the program folder only the own work folders of a shop kept there.
    if (!isSameOrInside(shop, program))
        return true;
    // Example: with program /opt/mx and shop /opt/mx/demo, /opt/mx/demo/online/site passes and
    // /opt/mx/other is refused.
    return !isSameOrInside(f, joinPath(shop, QStringLiteral("online")))
        && !isSameOrInside(f, joinPath(shop, QStringLiteral("scripts")));
}

std::optional<QString> refusedWorkFolder(const ShopState& shop, const QString& programFolder)
{
    for (const QString& folder : { shop.CartellaSito, shop.CartellaScript })
        if (isRefusedWorkFolder(folder, shop.CartellaNegozio, programFolder))
            return folder;
    return std::nullopt;
}

} // namespace mx
