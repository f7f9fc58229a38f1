#include "sitebuild/workfolders.h"

#include "platform/files.h"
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
    const QStringList folders{joinPath(tmp, QStringLiteral("1")), joinPath(tmp, QStringLiteral("2")), tmp};
    for (const QString& folder : folders)
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(joinPath(folder, name));
    for (const QString& folder : folders)
        QDir().rmdir(folder);
}

} // namespace mx
