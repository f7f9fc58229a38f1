// A shop brought as a folder whose catalog.mdb is an Access file (Jet 4 and Jet 3), converted
// into this program's store, builds the very site that the same shop kept in the store from the
// start builds: every file of both work folders, the upload list and the staging database's
// rows, with the build token written as one placeholder.
#include "sitebuild/build_fixture.h"

#include "common/vetusshop.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "shop/accessshop.h"

#include <QDir>
#include <QDirIterator>
#include <map>

namespace mx::test {
namespace {

class AccessShopBuild : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        if (HasFatalFailure())
            return;
        useShippedTemplate();
        Database& db = shopDb();
        // Texts with accents and signs of the code page, a price with four decimals, a weight
        // that a Single holds only approximately.
        db.execute(QStringLiteral("UPDATE articoli SET titolo = ?, prezzo = ?, peso = ? WHERE ID = 2"),
                   { Value(QString::fromUtf8("Caffè «perché» — 5 €")), Value(Currency::fromRaw(123456)),
                     Value(double(0.1f)) });
        db.execute(QStringLiteral("UPDATE categorie SET titolo = ? WHERE ID = 'cat001'"),
                   { Value(QString::fromUtf8("Novità e curiosità")) });
        // An Access Yes/No is never Null: the shop says False where it says nothing.
        for (const QString& table : db.tableNames())
            for (const FieldDef& f : db.tableDef(table).fields)
                if (f.type == JetType::YesNo)
                    db.execute(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 IS NULL")
                                   .arg(sqlIdentifier(table), sqlIdentifier(f.name)));
    }
};

TEST_F(AccessShopBuild, ConvertedShopBuildsTheSiteOfTheSameShop)
{
    for (const JetVersion version : { JetVersion::Jet4, JetVersion::Jet3 }) {
        SCOPED_TRACE(version == JetVersion::Jet4 ? "Jet 4" : "Jet 3");
        fullBuild();
        ASSERT_FALSE(HasFatalFailure());
        const BuildOutput direct = output();

        // The same shop as an Access file in its place.
        QList<JetTable> tables;
        for (const QString& name : shopDb().tableNames())
            tables << vetusTableWithRows(shopDb(), name);
        m_generale.close();
        m_state.DatabaseNegozio->close();
        QFile::remove(shopFile(QStringLiteral("catalog.mdb.access")));
        writeJetDatabase(shopFile(QStringLiteral("catalog.mdb")), version, tables);
        const EsitoConversioneAccess esito = ConvertiNegozioAccess(m_shopDir, m_program);
        ASSERT_TRUE(esito.convertito) << esito.motivo.toStdString();
        holdShop();
        ASSERT_FALSE(HasFatalFailure());

        fullBuild();
        ASSERT_FALSE(HasFatalFailure());
        const BuildOutput converted = output();
        expectSameOutput(converted, direct, "the conversion", "the shop kept in the store");
        // The department's accented title reached the pages (as the pages write it).
        bool titled = false;
        for (const auto& [name, bytes] : converted.files)
            titled = titled || bytes.contains("Novit&agrave; e curiosit&agrave;");
        EXPECT_TRUE(titled);
    }
}

} // namespace
} // namespace mx::test
