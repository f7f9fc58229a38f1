// The one guard of the work folders, which the build, "Pulisci le cartelle di lavoro..." and
// the work-folder window share: one table over a shop kept elsewhere and the demo shop kept in
// the program folder, on real folders (a link is judged by where it leads).
#include "common/testutil.h"
#include "shop/shopstate.h"
#include "shop/workfolderguard.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <gtest/gtest.h>

namespace mx::test {

TEST(WorkFolderGuard, RefusesWhatTheShopOrTheProgramNeeds)
{
    TempDir tmp;
    const QString t = QDir(tmp.path()).canonicalPath();
    const QString program = t + QStringLiteral("/program"), shop = t + QStringLiteral("/negozio");
    for (const char* sub : { "program/template", "program/online", "negozio/db", "negozio/work/pictures", "negozio/online",
                             "siti" })
        QDir().mkpath(t + QLatin1Char('/') + QString::fromLatin1(sub));
    ASSERT_TRUE(QFile::link(shop + QStringLiteral("/db"), t + QStringLiteral("/collegamento")));

    const struct {
        QString folder;
        QString shop;
        bool refused;
    } cases[] = {
        { QString(), shop, true },
        { QStringLiteral("   "), shop, true },
        { QStringLiteral("/"), shop, true },
        { QDir::homePath(), shop, true },
        { t, shop, true },                                        // holds the shop
        { shop, shop, true },
        { shop + QLatin1Char('/'), shop, true },
        { shop + QStringLiteral("/work"), shop, true },
        { shop + QStringLiteral("/work/pictures"), shop, true },
        { shop + QStringLiteral("/tmp/1"), shop, true },
        { shop + QStringLiteral("/db"), shop, true },
        { shop + QStringLiteral("/code"), shop, true },
        { t + QStringLiteral("/collegamento"), shop, true },      // a link to the shop's db
        { program, shop, true },
        { program + QStringLiteral("/online"), shop, true },      // the program's, not this shop's
        { program + QStringLiteral("/template"), shop, true },
        { shop + QStringLiteral("/online"), shop, false },
        { shop + QStringLiteral("/scripts"), shop, false },
        { shop + QStringLiteral("/workshop"), shop, false },      // only begins like work
        { t + QStringLiteral("/siti"), shop, false },
        { t + QStringLiteral("/siti/nuova"), shop, false },
        // The demo shop, kept in the program folder, keeps its own online and scripts there.
        { program + QStringLiteral("/online"), program, false },
        { program + QStringLiteral("/scripts/sub"), program, false },
        { program + QStringLiteral("/template"), program, true },
        { program + QStringLiteral("/languages"), program, true },
        { program + QStringLiteral("/altro"), program, true },
        { program + QStringLiteral("/db"), program, true },
        { program, program, true },
        { t, program, true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isRefusedWorkFolder(c.folder, c.shop, program), c.refused)
            << c.folder.toStdString() << " (shop " << c.shop.toStdString() << ")";
        // Through the open-shop state, as either folder.
        ShopState state;
        state.CartellaNegozio = c.shop;
        state.CartellaSito = c.folder;
        state.CartellaScript = t + QStringLiteral("/siti");
        EXPECT_EQ(refusedWorkFolder(state, program), c.refused ? std::optional(c.folder) : std::nullopt);
        std::swap(state.CartellaSito, state.CartellaScript);
        EXPECT_EQ(refusedWorkFolder(state, program), c.refused ? std::optional(c.folder) : std::nullopt);
    }
    // The root of every mounted file system.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!QFileInfo(volume.rootPath()).isDir())
            continue;
        EXPECT_TRUE(isMountRoot(volume.rootPath())) << volume.rootPath().toStdString();
        EXPECT_TRUE(isRefusedWorkFolder(volume.rootPath(), shop, program)) << volume.rootPath().toStdString();
    }
    EXPECT_FALSE(isMountRoot(t + QStringLiteral("/siti")));
    EXPECT_FALSE(isMountRoot(QString()));
}

} // namespace mx::test
