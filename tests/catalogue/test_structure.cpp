// The structure procedures without a window, as an import calls them: inside its own
// transaction, which they join, over data sources of the demo shop and a view that only
// records what the tree and the tabs were asked.
#include "catalogue/catalogue_fixture.h"
#include "catalogue/structure.h"
#include "platform/db/datasource.h"
#include "platform/db/recordset.h"
#include "shop/shopstate.h"

#include <gtest/gtest.h>

using namespace mx;
using mx::test::Negozio;
using mx::test::Vista;

namespace {

// A department with two products, then a sub-department of it, as an import makes them.
void importa(ShopState& state, Vista& vista)
{
    InserisciSottoreparto(state, vista); // the root is selected: a top-level department
    for (int i = 0; i < 2; ++i) {
        InserisciArticoloDopo(state, vista);
        ASSERT_TRUE(
            vista.dataSource(ShopData::Articoli).setField(QStringLiteral("codice"), QStringLiteral("IMP%1").arg(i)));
    }
    ASSERT_TRUE(vista.dataSource(ShopData::Articoli).updateRecord());
    InserisciSottoreparto(state, vista);
}

} // namespace

TEST(StructureWithoutWindow, AnImportsInsertsJoinItsTransaction)
{
    Negozio shop;
    Database& db = *shop.state.DatabaseNegozio;
    const auto before = shop.rows(QStringLiteral("SELECT * FROM categorie ORDER BY ID"));
    const auto products = shop.rows(QStringLiteral("SELECT * FROM articoli ORDER BY ID"));
    {
        Vista vista(shop.state);
        ASSERT_TRUE(vista.dataSource(ShopData::Categorie).recordset());
        vista.dataSource(ShopData::Categorie).recordset()->movePrevious(); // the root selected
        Transaction tx(db);
        importa(shop.state, vista);
        // Each new row was current when its call returned, in the transaction still open.
        EXPECT_TRUE(db.inTransaction());
        EXPECT_EQ(vista.dataSource(ShopData::Categorie).field(QStringLiteral("genitore")).toString(),
                  QStringLiteral("cat004"));
        EXPECT_EQ(vista.alberi, 2);
        tx.rollback();
    }
    EXPECT_EQ(shop.rows(QStringLiteral("SELECT * FROM categorie ORDER BY ID")), before);
    EXPECT_EQ(shop.rows(QStringLiteral("SELECT * FROM articoli ORDER BY ID")), products);

    // The counters are the caller's to set again after its rollback.
    shop.state.TotaleArticoli = 5;
    Vista vista(shop.state);
    vista.dataSource(ShopData::Categorie).recordset()->movePrevious();
    {
        Transaction tx(db);
        importa(shop.state, vista);
        tx.commit();
    }
    EXPECT_EQ(shop.rows(QStringLiteral("SELECT ID, genitore, livello, ordinamento, hafigli, titolo FROM categorie "
                                       "WHERE contatore > 3 ORDER BY contatore")),
              (QList<QList<Value>> { { Value(QStringLiteral("cat004")), Value(QStringLiteral("###")), Value(1),
                                       Value(106), Value(true), Value(QStringLiteral("Nuovo Reparto")) },
                                     { Value(QStringLiteral("cat005")), Value(QStringLiteral("cat004")), Value(2),
                                       Value(1), Value(false), Value(QStringLiteral("Nuovo Reparto")) } }));
    EXPECT_EQ(shop.rows(QStringLiteral("SELECT codice, ordinamento FROM articoli WHERE catID = "
                                       "'cat004' ORDER BY ordinamento")),
              (QList<QList<Value>> { { Value(QStringLiteral("IMP0")), Value(1) },
                                     { Value(QStringLiteral("IMP1")), Value(2) } }));
    EXPECT_EQ(shop.state.TotaleArticoli, 7);
    EXPECT_FALSE(shop.state.SpostamentoInCorso);
}

TEST(StructureWithoutWindow, MostraArticoloListsTheDepartmentsProductsItself)
{
    Negozio shop;
    Vista vista(shop.state);
    EXPECT_TRUE(MostraArticolo(shop.state, vista, 3));
    EXPECT_EQ(vista.dataSource(ShopData::Categorie).field(QStringLiteral("ID")).toString(), QStringLiteral("cat002"));
    EXPECT_EQ(vista.dataSource(ShopData::Articoli).field(QStringLiteral("ID")).toInt(), 3);
    EXPECT_EQ(vista.nodi, QStringList { QStringLiteral("cat002") });
    EXPECT_EQ(vista.schede, QStringList { QStringLiteral("kArticoli") });
    // A product that is gone changes nothing.
    EXPECT_FALSE(MostraArticolo(shop.state, vista, 999));
    EXPECT_EQ(vista.dataSource(ShopData::Articoli).field(QStringLiteral("ID")).toInt(), 3);
    EXPECT_EQ(vista.schede.size(), 1);
}

// A shift that would carry a number past the column's range is refused whole.
TEST(StructureWithoutWindow, NumbersBeyondTheColumnsRangeAreRefusedAndNothingIsWritten)
{
    Negozio shop;
    Database& db = *shop.state.DatabaseNegozio;
    db.execute(QStringLiteral("UPDATE articoli SET ordinamento = 2147483644 + ID WHERE catID = 'cat002'"));
    const auto before = shop.rows(QStringLiteral("SELECT * FROM articoli ORDER BY ID"));
    Vista vista(shop.state);
    ASSERT_TRUE(vista.dataSource(ShopData::Categorie).recordset()->findFirst([](const Recordset& r) {
        return r.value(QStringLiteral("ID")).toString() == QStringLiteral("cat002");
    }));
    impostaArticoliReparto(vista.dataSource(ShopData::Articoli), shop.state, QStringLiteral("cat002"));
    vista.dataSource(ShopData::Articoli).refresh();
    try {
        InserisciArticoloDopo(shop.state, vista);
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::TypeMismatch);
    }
    EXPECT_EQ(shop.rows(QStringLiteral("SELECT * FROM articoli ORDER BY ID")), before);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_FALSE(shop.state.SpostamentoInCorso);
}

// A row created with a given number takes it as it is, beside its selected sibling or in the
// selected department; nothing else is renumbered. Without a selected department nothing is
// created.
TEST(StructureWithoutWindow, CreaRepartoAndCreaArticoloTakeTheNumberGiven)
{
    Negozio shop;
    Vista vista(shop.state);
    DataSource& categorie = vista.dataSource(ShopData::Categorie);
    categorie.recordset()->movePrevious(); // the root
    CreaArticolo(shop.state, vista, 7);
    CreaReparto(shop.state, vista, 7);
    EXPECT_EQ(shop.rows(QStringLiteral("SELECT COUNT(*) FROM articoli"))[0][0].toInt(), 5);
    EXPECT_EQ(shop.rows(QStringLiteral("SELECT COUNT(*) FROM categorie"))[0][0].toInt(), 3);

    ASSERT_TRUE(categorie.recordset()->findFirst(
        [](const Recordset& r) { return r.value(QStringLiteral("ID")).toString() == QStringLiteral("cat002"); }));
    // Every row's number but the new ones' ("cat004" and product 6).
    const auto numbers = [&] {
        QStringList out;
        for (const char* table : { "categorie", "articoli" })
            for (const auto& r :
                 shop.rows(QStringLiteral("SELECT ID, ordinamento FROM %1 WHERE ID NOT IN ('cat004', '6')")
                               .arg(QString::fromLatin1(table))))
                out << r[0].toString() + QLatin1Char(':') + r[1].toString();
        return out;
    };
    const auto before = numbers();
    CreaReparto(shop.state, vista, 110);
    EXPECT_EQ(categorie.field(QStringLiteral("ID")).toString(), QStringLiteral("cat004"));
    EXPECT_EQ(categorie.field(QStringLiteral("genitore")).toString(), QStringLiteral("cat001"));
    EXPECT_EQ(categorie.field(QStringLiteral("ordinamento")).toInt(), 110);
    CreaArticolo(shop.state, vista, 3);
    DataSource& articoli = vista.dataSource(ShopData::Articoli);
    EXPECT_EQ(articoli.field(QStringLiteral("catID")).toString(), QStringLiteral("cat004"));
    EXPECT_EQ(articoli.field(QStringLiteral("ordinamento")).toInt(), 3);
    EXPECT_EQ(numbers(), before);
    EXPECT_FALSE(shop.state.SpostamentoInCorso);
}
