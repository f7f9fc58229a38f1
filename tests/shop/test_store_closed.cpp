// The hand-over of the closed shop, which the backups, the imports and the export share.
#include "shop/test_store_base.h"

#include "platform/db/database.h"
#include "platform/settings.h"
#include "shop/shopfolder.h"

#include <stdexcept>

using namespace mx;
using namespace mx::test;

// The action runs on a closed database that another process could take, the state still
// naming the shop; the shop that serverpath.net names is loaded again with AvvioCompletato set,
// silently when asked, never compacted (not even with a user's close flag left on), and also
// when the action throws.
TEST_F(StoreTest, ClosedShopHandOver)
{
    const QString folder = shop(QStringLiteral("negozio"));
    const QString mdb = folder + QStringLiteral("/catalog.mdb");
    ASSERT_TRUE(ScriviServerPath(program, folder));
    ASSERT_EQ(store->CaricaFinestra(), 1);
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("Times"), QStringLiteral("9"));

    struct Case {
        const char* name;
        bool silent;
        bool throws;
        int checks; // template checks the reload asks for
    };
    const Case cases[] = {
        { "reload", false, false, 1 },
        { "silent reload", true, false, 0 },
        { "the action throws", false, true, 1 },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.AvvioCompletato = true;
        state.UscitaUtente = true;
        const int checksBefore = verifiche;
        const int unloadsBefore = window.unloads;
        const QString title = QStringLiteral("cambiato %1").arg(++n);
        const auto action = [&] {
            EXPECT_FALSE(state.DatabaseNegozio);
            EXPECT_EQ(state.CartellaNegozio, folder);
            EXPECT_FALSE(window.enabled);
            EXPECT_TRUE(lockableByOtherProcess(mdb));
            Database db = Database::open(mdb, OpenMode::Exclusive);
            db.execute(QStringLiteral("UPDATE categorie SET titolo = ?"), { Value(title) });
            db.close();
            if (c.throws)
                throw std::runtime_error("azione fallita");
        };
        if (c.throws)
            EXPECT_THROW(store->conNegozioChiuso(action, c.silent), std::runtime_error);
        else
            store->conNegozioChiuso(action, c.silent);

        ASSERT_TRUE(state.DatabaseNegozio);
        EXPECT_EQ(state.CartellaNegozio, folder);
        EXPECT_EQ(state.DatabaseNegozio->scalar(QStringLiteral("SELECT MIN(titolo) FROM categorie")), Value(title));
        EXPECT_TRUE(state.AvvioCompletato);
        EXPECT_FALSE(state.RicaricaSilenziosa);
        EXPECT_TRUE(window.enabled);
        EXPECT_EQ(verifiche - checksBefore, c.checks);
        EXPECT_GE(window.unloads - unloadsBefore, 1);
        EXPECT_EQ(window.results.back(), 1);
        EXPECT_FALSE(lockableByOtherProcess(mdb)); // open again, exclusively
        EXPECT_EQ(GetSetting(QStringLiteral("AppIni"), QStringLiteral("Times")), QStringLiteral("9"));
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/catalog.tmp")));
    }
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}
