// The invariants of the payment and shipping tables: the empty shop and the demo shop keep
// them all, and each broken one is found and named by its number.
#include "commerce/shippinginvariants.h"
#include "common/testutil.h"
#include "platform/db/database.h"

#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

QString describe(const QList<ShippingViolation>& found)
{
    QString out;
    for (const ShippingViolation& v : found)
        out += QStringLiteral("%1: %2\n").arg(v.invariant).arg(v.detail);
    return out;
}

TEST(ShippingInvariants, TheEmptyAndTheDemoShopKeepThem)
{
    for (const char* shop : { "/new/catalog.mdb", "/catalog.mdb" }) {
        TempDir dir;
        const QString path = dir.file(QStringLiteral("catalog.mdb"));
        writeBytes(path, readBytes(builtProgramDir() + QLatin1String(shop)));
        const Database db = Database::open(path, OpenMode::Exclusive);
        const QList<ShippingViolation> found = checkShippingTables(db);
        EXPECT_TRUE(found.isEmpty()) << shop << "\n" << describe(found).toStdString();
    }
}

TEST(ShippingInvariants, EachBrokenOneIsFound)
{
    struct Case {
        const char* change;
        int invariant;
    } cases[] = {
        { "UPDATE pagamento SET attivo1 = 0, attivo2 = 0", 1 },
        { "UPDATE pagamento SET selezionato = 3", 2 },
        { "DELETE FROM paesi WHERE strID = '1'", 3 },
        { "UPDATE zona1 SET pag1 = 0", 4 },
        { "UPDATE pagamento SET zonasel = 2", 4 },
        { "UPDATE paesi SET zona = 9 WHERE ID = 4", 5 },
        { "UPDATE paesi SET zona = NULL WHERE ID = 4", 5 },
        { "UPDATE paesi SET strID = '04' WHERE ID = 4", 6 },
        { "UPDATE paesi SET paese = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' WHERE ID = 4", 7 },
        { "UPDATE zona6 SET m3spp10 = -1", 8 },
        { "UPDATE zona2 SET m1peso1 = -0.5", 8 },
        { "DELETE FROM zona5", 0 },
        { "DELETE FROM zone WHERE zona = 8", 0 },
    };
    for (const Case& c : cases) {
        TempDir dir;
        const QString path = dir.file(QStringLiteral("catalog.mdb"));
        writeBytes(path, readBytes(builtProgramDir() + QStringLiteral("/new/catalog.mdb")));
        Database db = Database::open(path, OpenMode::Exclusive);
        // The check reads the file as it is: a name too long is put there past the layer's own
        // type check, as a file written by another program may hold it.
        db.executeConverted(QLatin1String(c.change), {});
        const QList<ShippingViolation> found = checkShippingTables(db);
        ASSERT_FALSE(found.isEmpty()) << c.change;
        bool named = false;
        for (const ShippingViolation& v : found)
            named = named || v.invariant == c.invariant;
        EXPECT_TRUE(named) << c.change << "\n" << describe(found).toStdString();
    }
}

} // namespace
