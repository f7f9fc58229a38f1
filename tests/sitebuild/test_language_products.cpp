// The products of a build language read by one query for a run of departments give every
// department exactly what its own query gave: the same products in the same order (ties of
// ordinamento, keys that differ in case, products out of catalogue), with the same values of
// every field the item body reads, in the language's view.
#include "build_fixture.h"

#include "sitebuild/itemfields.h"
#include "sitebuild/languageproducts.h"
#include "catalogue/language.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"

#include <random>

namespace mx::test {
namespace {

class LanguageProductsTest : public BuildFixture {
protected:
    // Departments cat000.. and products spread over them with repeated ordinamento values,
    // catID written in either case, some products out of catalogue and some without a
    // department; the texts in two languages.
    void fillCatalogue(int departments, int products, std::mt19937& random)
    {
        Database& db = shopDb();
        Transaction tx(db);
        db.execute(QStringLiteral("DELETE FROM articoli"));
        db.execute(QStringLiteral("DELETE FROM categorie"));
        for (int d = 0; d < departments; ++d)
            db.execute(QStringLiteral("INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina) "
                                      "VALUES (?, '###', 1, ?, ?)"),
                       {Value(key(d)), Value(int(random() % 5)), Value(key(d))});
        for (int p = 1; p <= products; ++p) {
            QString cat = key(int(random() % (departments + 1))); // one key past the last: no department
            if (random() % 4 == 0)
                cat = cat.toUpper();
            const bool noDepartment = random() % 20 == 0;
            db.execute(QStringLiteral("INSERT INTO articoli (ID, catID, ordinamento, codice, titolo, titolo_l2, "
                                      "descrizione_l2, prezzo, prezzo3, offerta, offertaprezzo, fuoricatalogo, "
                                      "imgX1, opzione2_4, peso) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {Value(p), noDepartment ? Value() : Value(cat), Value(int(random() % 4)),
                        Value(QStringLiteral("C%1").arg(p)), Value(QStringLiteral("Articolo %1").arg(p)),
                        Value(QStringLiteral("Item %1").arg(p)), Value(QStringLiteral("Text %1").arg(p)),
                        Value(Currency::fromDouble(p * 1.25)), p % 3 ? Value() : Value(Currency::fromDouble(p)),
                        Value(p % 2 == 0), Value(Currency::fromDouble(p * 0.5)), Value(p % 7 == 0),
                        Value(double(p % 5) * 10.5), Value(p % 9), p % 6 ? Value(0.25 * p) : Value()});
        }
        tx.commit();
    }
    static QString key(int d) { return QStringLiteral("cat%1").arg(d, 3, 10, QLatin1Char('0')); }
};

// A field read with the error it fails with, for comparing two readings.
QString reading(const std::function<Value()>& read)
{
    try {
        return describe(read());
    } catch (const DbError& e) {
        return QStringLiteral("error %1: %2").arg(int(e.kind())).arg(QString::fromUtf8(e.what()));
    }
}

TEST_F(LanguageProductsTest, EveryDepartmentGetsWhatItsOwnQueryGave)
{
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    const int departments = LanguageProducts::kDepartmentsPerQuery * 2 + 5;
    fillCatalogue(departments, 900, random);
    for (const QString& suffix : {QString(), QStringLiteral("_l2")}) {
        QStringList keys;
        for (int d = 0; d < departments; ++d)
            keys << key(d);
        keys << QStringLiteral("CAT001") << QStringLiteral("nessuno"); // a key twice, a key without products
        LanguageProducts products(shopDb(), suffix, keys);
        for (int d = 0; d < keys.size(); ++d) {
            Recordset own = shopDb().openRecordset(
                SelectLingua(QStringLiteral("articoli"), suffix,
                             QStringLiteral("WHERE fuoricatalogo=false AND catID=? ORDER BY ordinamento")),
                RecordsetType::Snapshot, {Value(keys[d])});
            const QList<int>& rows = products.rowsOf(d);
            ASSERT_EQ(rows.size(), own.recordCount()) << "seed " << seed << ", " << keys[d].toStdString();
            for (int i = 0; !own.eof(); own.moveNext(), ++i) {
                const LanguageProducts::Row row = products.row(rows[i]);
                for (int f = 0; f < pfCount; ++f) {
                    const QString name = productFieldName(ProductField(f));
                    ASSERT_EQ(reading([&] { return row.field(ProductField(f)); }), reading([&] { return own.value(name); }))
                        << "seed " << seed << ", language '" << suffix.toStdString() << "', " << keys[d].toStdString()
                        << ", product " << i << ", field " << name.toStdString();
                }
            }
        }
    }
}

TEST(ItemFields, EveryNumberHasItsName)
{
    EXPECT_EQ(productFieldNames().size(), pfCount);
    EXPECT_EQ(itemFieldNames().size(), ifCount);
    EXPECT_EQ(productFieldName(pfScqperc0), QStringLiteral("scqperc0"));
    EXPECT_EQ(productFieldName(ProductField(pfOpzione + 39)), QStringLiteral("opzione4_9"));
    EXPECT_EQ(itemFieldName(ifCartOpzione), QStringLiteral("cart_opzione1"));
    EXPECT_EQ(itemFieldName(ifJavaAcquista), QStringLiteral("java_acquista"));
}

} // namespace
} // namespace mx::test
