// Damaged copies of the files the imports read (a Vetus shop, a Gestix database), as a copy cut
// short or made on a bad stick leaves them: every import either ends with the shop exactly as
// the clean file's import leaves it, or is refused with the message that names the file and a
// table, the shop's catalog.mdb and work folder then byte for byte as before. Every cut copy and
// every filled page of the structure is refused, and the number refused is counted: damage the
// maker made harmless would show as fewer refusals.
#include "common/jetdamage.h"
#include "import/gx_fixture.h"
#include "import/vetus_fixture.h"
#include "import/vetusimport.h"
#include "mainwindow/mainwindow_fixture.h"
#include "shop/shopstate.h"

#include <QDir>

using namespace mx;
using namespace mx::test;

namespace {

QString danneggiato(const QString& path)
{
    return QStringLiteral("Il file %1 è danneggiato: la tabella ").arg(QDir::toNativeSeparators(path));
}

// The shop's catalog.mdb and work folder, byte for byte.
QMap<QString, QByteArray> shopFiles(const QString& shop)
{
    QMap<QString, QByteArray> files = folderContents(shop + QStringLiteral("/work"));
    files.insert(QStringLiteral("catalog.mdb"), readBytes(shop + QStringLiteral("/catalog.mdb")));
    return files;
}

class DamagedVetusSource : public VetusSourceTest {
protected:
    // A fresh copy of the demo shop, opened.
    void apri()
    {
        state.DatabaseNegozio.reset();
        QDir(shop).removeRecursively();
        makeDemoShop(shop);
        writeFiles(shop + t("/work"), { { t("vecchia.jpg"), "vecchia" } });
        state.CartellaNegozio = shop;
        state.DatabaseNegozio = std::make_shared<Database>(Database::open(shop + t("/catalog.mdb"), OpenMode::Exclusive));
    }
};

TEST_F(DamagedVetusSource, IsImportedWholeOrRefusedLeavingTheShopAsItWas)
{
    const struct {
        JetVersion version;
        int refused; // of the 12 cut and filled copies and the 30 flipped bits
    } versions[] = { { JetVersion::Jet4, 42 }, { JetVersion::Jet3, 42 } };
    for (const auto& [version, refused] : versions) {
        SCOPED_TRACE(version == JetVersion::Jet4 ? "Jet 4" : "Jet 3");
        apri();
        const QList<JetTable> tables =
            version == JetVersion::Jet4 ? fullVetusShop(*state.DatabaseNegozio) : narrowVetusShop(*state.DatabaseNegozio);
        writeVetusShop(vetus, version, tables);
        writeVetusWork(vetus);
        const QByteArray clean = readBytes(catalog());
        ASSERT_EQ(ImportaNegozioPrecedente(state, catalog()), kImportato) << user.report().toStdString();
        const QString imported = snapshot(*state.DatabaseNegozio);
        const QMap<QString, QByteArray> importedWork = folderContents(shop + t("/work"));

        int refusals = 0;
        for (const JetDamage& d : damagedJetCopies(clean, version, 30)) {
            SCOPED_TRACE(d.name.toStdString());
            apri();
            writeBytes(catalog(), d.bytes);
            const QMap<QString, QByteArray> before = shopFiles(shop);
            user.clear();
            if (ImportaNegozioPrecedente(state, catalog()) == kImportato) {
                EXPECT_FALSE(d.mustRefuse);
                EXPECT_EQ(snapshot(*state.DatabaseNegozio), imported);
                EXPECT_EQ(folderContents(shop + t("/work")), importedWork);
                continue;
            }
            ++refusals;
            ASSERT_EQ(user.messageTexts().size(), 1);
            EXPECT_TRUE(user.messageTexts()[0].contains(danneggiato(catalog()))) << user.report().toStdString();
            EXPECT_TRUE(user.messageTexts()[0].endsWith(t(" non si legge per intero.")));
            EXPECT_TRUE(shopFiles(shop) == before);
        }
        EXPECT_EQ(refusals, refused);
    }
}

class DamagedGestixSource : public GestixEngineTest {};

TEST_F(DamagedGestixSource, IsImportedWholeOrRefusedLeavingTheShopAsItWas)
{
    // Enough products for several data pages.
    DatabaseGX db;
    db.categorie = { { Value(12), Value(t("Scarpe")) }, { Value(13), Value(t("Borse")) } };
    for (int i = 1; i <= 120; ++i)
        db.articoli << ArticoloGX { Value(i), Value(12 + i % 2), Value(t("COD%1").arg(i)),
                                    Value(t("Articolo numero %1 della prova").arg(i)), Value(22.0),
                                    { Value(Currency::fromRaw(10000 * i)) }, Value(1) };
    gestixDb("GXV3", db);
    const QByteArray clean = readBytes(gestix);
    const QString opzioni = t("11101011000");
    importa("3", opzioni);
    ASSERT_EQ(user.messageTexts(), QStringList { t("Importazione completata") });
    const QString imported = istantanea();

    int refusals = 0;
    for (const JetDamage& d : damagedJetCopies(clean, JetVersion::Jet4, 30)) {
        SCOPED_TRACE(d.name.toStdString());
        state.DatabaseNegozio.reset();
        QDir(shop).removeRecursively();
        apriNegozio(shop);
        writeBytes(gestix, d.bytes);
        const QMap<QString, QByteArray> before = shopFiles(shop);
        user.clear();
        importa("3", opzioni);
        ASSERT_EQ(user.messageTexts().size(), 1);
        if (user.messageTexts()[0] == t("Importazione completata")) {
            EXPECT_FALSE(d.mustRefuse);
            EXPECT_EQ(istantanea(), imported);
            continue;
        }
        ++refusals;
        EXPECT_TRUE(user.messageTexts()[0].startsWith(t("Non è stato possibile importare i dati\r\n") + danneggiato(gestix)))
            << user.report().toStdString();
        EXPECT_TRUE(shopFiles(shop) == before);
    }
    EXPECT_EQ(refusals, 42); // of the 12 cut and filled copies and the 30 flipped bits
}

} // namespace
