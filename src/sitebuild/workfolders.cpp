#include "sitebuild/workfolders.h"

#include "platform/files.h"
#include "platform/filesystem.h"
#include "shop/shopstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mx {

namespace {

// The absolute, clean form of a path, resolving links where the path exists.
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
}

bool isSameOrInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

std::optional<QString> refusedWorkFolder(const ShopState& shop, const QString& programFolder)
{
    const QString shopFolder = canonical(shop.CartellaNegozio);
    const QString program = canonical(programFolder);
    QStringList refused;
    for (const char* sub : {"work", "tmp", "db", "code"})
        refused << joinPath(shopFolder, QString::fromLatin1(sub));
    for (const char* sub : {"template", "languages", "code", "backoffice", "new", "help"})
        refused << joinPath(program, QString::fromLatin1(sub));
    for (const QString& folder : {shop.CartellaSito, shop.CartellaScript}) {
        const QString f = canonical(folder);
        for (const QString& r : refused)
            if (isSameOrInside(f, r))
                return folder;
        if (f == program || f == shopFolder
            || (isSameOrInside(f, program) && !isSameOrInside(f, shopFolder)))
            return folder;
    }
    return std::nullopt;
}

QStringList missingModules(const ShopState& shop, const QString& programFolder)
{
    const QString languages = joinPath(programFolder, QStringLiteral("languages"));
    QStringList missing;
    for (int n = 1; n <= shop.NumeroLingue; ++n) {
        const QString name = shop.NomiLingue[size_t(n - 1)];
        if (!isPlainSegment(name) || findNoCase(languages, name + QStringLiteral(".lng")).isEmpty())
            missing << name;
    }
    return missing;
}

void removeWorkingPool(const ShopState& shop)
{
    const QString tmp = joinPath(shop.CartellaNegozio, QStringLiteral("tmp"));
    QStringList folders;
    for (int n = 4; n >= 1; --n) { // the pools of the languages, each in its root
        const QString root = n == 1 ? tmp : joinPath(tmp, QStringLiteral("l%1").arg(n));
        folders << joinPath(root, QStringLiteral("1")) << joinPath(root, QStringLiteral("2")) << root;
    }
    for (const QString& folder : folders)
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            (void)fs::remove(joinPath(folder, name));
    for (const QString& folder : folders)
        QDir().rmdir(folder);
}

} // namespace mx
