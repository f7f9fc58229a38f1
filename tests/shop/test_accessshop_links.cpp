// The conversion of an Access shop folder never writes through a link planted in the folder:
// a shop folder copied from elsewhere is trusted for nothing, its names included.
#include "common/testutil.h"
#include "common/vetusshop.h"
#include "platform/db/database.h"
#include "shop/accessshop.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

// A link under the name of the temporary file the conversion writes its database to, pointing
// outside the folder: the conversion goes on under a name of its own, catalog.mdb becomes the
// converted store (an ordinary file, not a link), and the file outside stays as it was.
TEST(AccessShopLinks, ALinkUnderTheConversionsTemporaryNameIsNeverWrittenThrough)
{
    TempDir tmp;
    const QString shop = tmp.file(QStringLiteral("negozio"));
    const QString outside = tmp.file(QStringLiteral("outside.txt"));
    QList<JetTable> tables;
    {
        Database demo = Database::open(builtProgramDir() + QStringLiteral("/new/catalog.mdb"), OpenMode::Shared, true);
        for (const QString& name : demo.tableNames())
            tables << vetusTableWithRows(demo, name);
    }
    writeVetusShop(shop, JetVersion::Jet4, tables);
    const QByteArray original = readBytes(shop + QStringLiteral("/catalog.mdb"));
    writeBytes(outside, "da non toccare");
    ASSERT_TRUE(makeSymlink(QStringLiteral("../outside.txt"), shop + QStringLiteral("/catalog.mdb.mxconv.mxnew")));

    const EsitoConversioneAccess esito = ConvertiNegozioAccess(shop, builtProgramDir());
    EXPECT_TRUE(esito.convertito) << esito.motivo.toStdString();
    EXPECT_EQ(readBytes(outside), "da non toccare");
    EXPECT_FALSE(QFileInfo(shop + QStringLiteral("/catalog.mdb")).isSymLink());
    EXPECT_FALSE(isAccessFile(shop + QStringLiteral("/catalog.mdb")));
    EXPECT_EQ(readBytes(shop + QStringLiteral("/catalog.mdb.access")), original);
    Database converted = Database::open(shop + QStringLiteral("/catalog.mdb"), OpenMode::Shared, true);
    for (const JetTable& table : tables)
        EXPECT_EQ(converted.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(sqlIdentifier(table.name))).toInt(),
                  table.rows.size())
            << table.name.toStdString();
}
