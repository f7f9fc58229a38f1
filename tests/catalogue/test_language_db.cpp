// The language view against a real shop database: every view compiles, a write through the
// view of another language lands in that language's column, and the language names load.
#include "catalogue/language.h"
#include "common/testutil.h"
#include "platform/db/datasource.h"
#include "platform/db/recordset.h"
#include "shop/shopstate.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace mx;

namespace {

// Each test works on its own copy of the shipped catalogue, opened exclusively. db is declared
// last, so it is destroyed before dir.
struct ShopCopy {
    test::TempDir dir;
    QString path;
    Database db;
    ShopCopy()
    {
        path = dir.file(QStringLiteral("catalog.mdb"));
        test::writeBytes(path, test::readBytes(test::builtProgramDir() + QStringLiteral("/new/catalog.mdb")));
        db = Database::open(path, OpenMode::Exclusive);
    }
};

} // namespace

// For languages 2 to 4 the view's plain names titolo and note must write titolo_lN and note_lN.
// Reading every title column back shows that language 1's titolo kept its value.
TEST(LanguageView, WritesThroughEveryLanguageLandInItsOwnColumn)
{
    ShopCopy shop;
    for (int n = 2; n <= 4; ++n) {
        Recordset rs = Recordset::open(shop.db, SelectLingua(QStringLiteral("categorie"), n, QStringLiteral("ORDER BY livello, ordinamento")));
        ASSERT_FALSE(rs.eof());
        ASSERT_TRUE(rs.isUpdatable());
        const Value id = rs.value(QStringLiteral("ID"));
        rs.edit();
        rs.setValue(QStringLiteral("titolo"), Value(QStringLiteral("Titolo %1").arg(n)));
        rs.setValue(QStringLiteral("note"), Value(QStringLiteral("Note %1").arg(n)));
        rs.update();
        // note_lN is aliased to n, so the same lookup name serves every language; the row is found
        // again by the ID read before the edit.
        Recordset check = Recordset::open(shop.db, QStringLiteral("SELECT titolo, titolo_l2, titolo_l3, titolo_l4, note_l%1 AS n FROM categorie WHERE ID = ?").arg(n),
                                          RecordsetType::Snapshot, { id });
        EXPECT_EQ(check.value(QStringLiteral("titolo_l%1").arg(n)).toString(), QStringLiteral("Titolo %1").arg(n));
        EXPECT_EQ(check.value(QStringLiteral("n")).toString(), QStringLiteral("Note %1").arg(n));
        EXPECT_NE(check.value(QStringLiteral("titolo")).toString(), QStringLiteral("Titolo %1").arg(n)) << "language 1 untouched";
    }
    // Products, options and settings in language 2 too.
    struct Case { const char* table; const char* field; const char* column; };
    const Case cases[] = { { "articoli", "descrizione", "descrizione_l2" }, { "opzioni", "nome", "nome_l2" },
                           { "generale", "rifiutato", "rifiutato_l2" }, { "pagamento", "nome3", "nome3_l2" },
                           { "dettagliop", "testo", "testo_l2" } };
    for (const Case& c : cases) {
        // The first row of each language-2 view is edited, and the test does not track which row
        // that is.
        Recordset rs = Recordset::open(shop.db, SelectLingua(QString::fromLatin1(c.table), QStringLiteral("_l2")));
        ASSERT_FALSE(rs.eof()) << c.table;
        rs.edit();
        rs.setValue(QString::fromLatin1(c.field), Value(QStringLiteral("seconda")));
        rs.update();
        // So every row of the physical column is scanned, and any row holding "seconda" counts as
        // the write landing.
        Recordset check = Recordset::open(shop.db, QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(c.column), QString::fromLatin1(c.table)), RecordsetType::Snapshot);
        bool found = false;
        for (; !check.eof(); check.moveNext())
            found = found || check.value(0).toString() == QStringLiteral("seconda");
        EXPECT_TRUE(found) << c.table;
    }
}

TEST(LanguageView, LanguageNamesLoadAndSave)
{
    ShopCopy shop;
    ShopState state;
    // The empty third name leaves a gap before tedesco.
    state.NomiLingue = { QStringLiteral("italiano"), QStringLiteral("inglese"), QString(), QStringLiteral("tedesco") };
    SalvaLingue(shop.db, state);
    ShopState loaded;
    LeggiLingue(shop.db, loaded);
    EXPECT_EQ(loaded.NomiLingue, state.NomiLingue);
    // The names must come back exactly as saved, empty slot included, while the count stops at the
    // gap: 2.
    EXPECT_EQ(loaded.NumeroLingue, 2) << "the gap ends the languages; tedesco stays stored";
}

// The data sources of the main window on the real tables: the settings record and the
// departments of a query move, edit, save on move and tell their listeners.
TEST(LanguageView, DataSourcesOnSettingsAndDepartments)
{
    ShopCopy shop;
    DataSource generale;
    generale.setDatabase(shop.db);
    // A language-2 source, so the field titolo maps to the column titolo_l2.
    generale.setRecordSource(SelectLingua(QStringLiteral("generale"), 2));
    ASSERT_TRUE(generale.refresh());
    ASSERT_TRUE(generale.hasCurrentRecord());
    ASSERT_TRUE(generale.setField(QStringLiteral("titolo"), Value(QStringLiteral("Shop EN"))));
    ASSERT_TRUE(generale.updateRecord());
    EXPECT_EQ(Recordset::open(shop.db, QStringLiteral("SELECT titolo_l2 FROM generale"), RecordsetType::Snapshot).value(0).toString(),
              QStringLiteral("Shop EN"));

    DataSource reparti;
    reparti.setDatabase(shop.db);
    reparti.setRecordSource(QStringLiteral("SELECT * FROM categorie WHERE livello >= 1 ORDER BY livello, ordinamento"));
    // The spy is attached before the refresh; the count is taken again after setField, so the
    // comparison covers only the move.
    QSignalSpy moved(&reparti, &DataSource::reposition);
    ASSERT_TRUE(reparti.refresh());
    const int count = reparti.recordset()->recordCount();
    // At least two rows are needed for moveNext to have a record to go to.
    ASSERT_GE(count, 2);
    const Value firstId = reparti.recordset()->value(QStringLiteral("ID"));
    ASSERT_TRUE(reparti.setField(QStringLiteral("descrizione"), Value(QStringLiteral("cambiata"))));
    const int before = moved.count();
    ASSERT_TRUE(reparti.moveNext()); // saves the pending edit
    EXPECT_GT(moved.count(), before);
    EXPECT_EQ(Recordset::open(shop.db, QStringLiteral("SELECT descrizione FROM categorie WHERE ID = ?"), RecordsetType::Snapshot, { firstId }).value(0).toString(),
              QStringLiteral("cambiata"));
    // Going to the last record and back must land on the same first ID, so the order of the query
    // holds.
    ASSERT_TRUE(reparti.moveLast());
    ASSERT_TRUE(reparti.moveFirst());
    EXPECT_EQ(reparti.recordset()->value(QStringLiteral("ID")).toString(), firstId.toString());
}
