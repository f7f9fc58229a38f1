#include "sitebuild/workfolders.h"

#include "platform/files.h"
#include "platform/filesystem.h"
#include "shop/shopstate.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>
#include <vector>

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
    QStringList files;
    for (const QString& folder : folders)
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            files << joinPath(folder, name);
    // A removal waits for the disk on some systems (it hands the freed blocks back), not for the
    // processor: the pool's files go several at a time.
    std::atomic<qsizetype> next{0};
    const auto removeNext = [&] {
        for (qsizetype i = next++; i < files.size(); i = next++)
            (void)fs::remove(files[i]);
    };
    std::vector<std::thread> removers;
    for (qsizetype n = std::min<qsizetype>(8, files.size() / 8); n > 0; --n)
        removers.emplace_back(removeNext);
    removeNext();
    for (std::thread& t : removers)
        t.join();
    for (const QString& folder : folders)
        QDir().rmdir(folder);
}

} // namespace mx
