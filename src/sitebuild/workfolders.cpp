#include "sitebuild/workfolders.h"

#include "platform/files.h"
#include "platform/filesystem.h"
#include "shop/shopstate.h"

#include <QDir>
#include <QFile>

namespace mx {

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
