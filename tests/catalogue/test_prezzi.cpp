// The price calculation, the percentage entry, the price-list replication and the price
// variation over a copy of the demo shop.
#include "catalogue/prezzi.h"
#include "demoshop.h"

#include <gtest/gtest.h>

using namespace mx;

namespace {

// Each amount in the case tables is written as a decimal and turned into a Currency; the checks
// compare raw() values, so two amounts are equal only when their stored units match exactly.
Currency eur(double v) { return Currency::fromDouble(v); }

TEST(CalcolaPrezzo, RoundsToCentsAndWholeNumbersHalfToEven)
{
    // value is what calcolaPrezzo reads, percent goes through fattoreVariazione, and tondi asks
    // for a whole number. Halves go to the even neighbour in both modes: 10.50 gives 10 but 11.50
    // gives 12, and 2.125 gives 2.12 but 2.135 gives 2.14. A null or text value, or a -100%
    // variation, gives 0 rather than no price.
    struct Case { Value value; float percent; bool tondi; Currency expected; };
    const Case cases[] = {
        { Value(eur(10.00)), 10, false, eur(11.00) },
        { Value(eur(10.40)), 0, true, eur(10) },
        { Value(eur(10.50)), 0, true, eur(10) },
        { Value(eur(11.50)), 0, true, eur(12) },
        { Value(eur(2.125)), 0, false, eur(2.12) },
        { Value(eur(2.135)), 0, false, eur(2.14) },
        { Value(), 10, false, eur(0) },
        { Value(QStringLiteral("abc")), 10, false, eur(0) },
        { Value(eur(39.90)), -100, false, eur(0) },
        { Value(eur(1234567.89)), 0, false, eur(1234567.89) },
        { Value(eur(2500000.05)), 0, false, eur(2500000.05) },
        { Value(eur(19.99)), 50, false, eur(29.98) }, // 29.985 to even
    };
    for (const Case& c : cases) {
        // ASSERT rather than EXPECT: every case here must yield a price, so r is dereferenced on
        // the next line only when it holds one.
        const std::optional<Currency> r = calcolaPrezzo(c.value, fattoreVariazione(c.percent), c.tondi);
        ASSERT_TRUE(r) << qPrintable(describe(c.value));
        EXPECT_EQ(r->raw(), c.expected.raw()) << qPrintable(describe(c.value)) << " " << c.percent;
    }
    // Doubling a raw value of max / 2 + 1 gives one more than qint64's maximum, because the
    // maximum is odd. calcolaPrezzo must answer with no value here instead of wrapping.
    EXPECT_FALSE(calcolaPrezzo(Value(Currency::fromRaw(std::numeric_limits<qint64>::max() / 2 + 1)), 2.0f, false))
        << "a result beyond the Currency range is no price";
}

TEST(PercentualeVariazione, KeyFilterAndCheck)
{
    // caret is the cursor position in text before the key. A zero expected character means the key
    // is swallowed, compared against a null QChar.
    struct Key { const char* text; int caret; char typed; char expected; };
    // A '.' after a digit is turned into ','. A second separator is refused whether typed as ','
    // or '.'. A sign passes only at caret 0 and only while the text has no sign. Letters and
    // spaces are refused, and backspace passes through.
    const Key keys[] = {
        { "1", 1, '.', ',' }, { "1,5", 3, ',', 0 }, { "1,5", 3, '.', 0 }, { "", 0, '7', '7' },
        { "", 0, '-', '-' }, { "5", 0, '+', '+' }, { "5", 1, '-', 0 }, { "-5", 0, '-', 0 },
        { "+5", 0, '-', 0 }, { "5", 1, 'a', 0 }, { "5", 1, ' ', 0 }, { "5", 1, '\b', '\b' },
    };
    for (const Key& k : keys)
        EXPECT_EQ(filtraTastoVariazione(QString::fromLatin1(k.text), k.caret, QLatin1Char(k.typed)),
                  k.expected ? QChar(QLatin1Char(k.expected)) : QChar())
            << k.text << " + '" << k.typed << "'";

    // number says whether leggiPercentuale reads the text at all, valid says whether
    // percentualeValida accepts the value, and factor is checked only for valid ones.
    struct Text { const char* text; bool number; bool valid; float factor; };
    // ',' is the decimal separator: "10,5" is 10.5% and factor 1.105. The factor is 1 + percent /
    // 100, so -100 gives 0 and 100 gives 2. Both -100 and 100 are accepted; 150 and -100,5 are
    // read as numbers but refused.
    const Text texts[] = {
        { "+10", true, true, 1.1f }, { "-100", true, true, 0.0f }, { "100", true, true, 2.0f },
        { "10,5", true, true, 1.105f }, { "150", true, false, 0 }, { "-100,5", true, false, 0 },
        { "abc", false, false, 0 }, { "", false, false, 0 },
    };
    for (const Text& t : texts) {
        const std::optional<float> v = leggiPercentuale(QString::fromLatin1(t.text));
        ASSERT_EQ(v.has_value(), t.number) << t.text;
        // Text that is no number is not checked for validity: there is no value to check.
        if (!v)
            continue;
        EXPECT_EQ(percentualeValida(*v), t.valid) << t.text;
        if (t.valid) {
            EXPECT_FLOAT_EQ(fattoreVariazione(*v), t.factor) << t.text;
        }
    }
    // Only the size and the two ends of the preset list are pinned, not the steps between them.
    EXPECT_EQ(vociVariazione().size(), 17);
    EXPECT_EQ(vociVariazione().first(), QStringLiteral("-50"));
    EXPECT_EQ(vociVariazione().last(), QStringLiteral("+50"));
}

// Every test gets its own copy of the demo shop, so the changes made in SetUp and by each test
// never reach another test.
class Listini : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Product 1 at 10.00 on offer at 9.00 with a quantity discount; product 2 without a
        // price; product 3 with option 2 in slot 1 and 2 in slot 4.
        s.run(QStringLiteral("UPDATE articoli SET prezzo = ?, offerta = TRUE, offertaprezzo = ?, scq = TRUE WHERE ID = 1"),
              { Value(eur(10)), Value(eur(9)) });
        // A product with a NULL price shows how replication treats a missing value.
        s.run(QStringLiteral("UPDATE articoli SET prezzo = NULL WHERE ID = 2"));
        s.run(QStringLiteral("UPDATE articoli SET opzione4 = 2 WHERE ID = 3"));
        // The base list gets a discount of 5 and a restriction on every department, while list 1's
        // columns are set to 0 and FALSE. The tests can then tell whether replication copied
        // discounts, restrictions or both.
        s.run(QStringLiteral("UPDATE categorie SET sconto = 5, inaccessibile = TRUE, sconto1 = 0, inaccessibile1 = FALSE"));
        // The shop-wide discount of 3 with threshold 100 on the base list, to be followed into the
        // destination lists.
        s.run(QStringLiteral("UPDATE generale SET scimp = 3, importo = ?"), { Value(eur(100)) });
    }
    // The column name is pasted into the SQL text, so only the fixed names written in these tests
    // are passed.
    Value col(const QString& column, qint64 id) { return s.get(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM articoli WHERE ID = ?"), { Value(id) }); }
    // s.db is handed to the code under test; s.run, s.get and s.dump are the test's own SQL
    // helpers on the same copy.
    test::DemoDb s;
};

TEST_F(Listini, ReplicationFillsEachDestinationAsItsOptionsSay)
{
    SceltaReplicaListino scelta;
    scelta.origine = 1;
    // Destination n is written to the columns with suffix n - 1, so lists 2 and 10 are checked
    // below as suffixes "1" and "9". Origin 1 is the set of columns without a suffix.
    scelta.destinazioni = { 2, 10 };
    scelta.fattore = fattoreVariazione(10);
    scelta.offerte = scelta.scq = scelta.varianti = true;
    scelta.scontiReparti = true;
    scelta.scontiImporto = true;
    const QString prima = s.dump(QStringLiteral("articoli"));
    replicaListino(s.db, scelta);

    for (const char* suffix : { "1", "9" }) {
        const QString n = QString::fromLatin1(suffix);
        // 10.00 × 1.10 = 11.00; the offer price 9.00 becomes 9.90 in the same way.
        EXPECT_EQ(col(QStringLiteral("prezzo") + n, 1), Value(eur(11))) << suffix;
        EXPECT_EQ(col(QStringLiteral("prezzo") + n, 2), Value(eur(0))) << "a price without value becomes 0";
        EXPECT_EQ(col(QStringLiteral("offerta") + n, 1), Value(true));
        EXPECT_EQ(col(QStringLiteral("offertaprezzo") + n, 1), Value(eur(9.9)));
        EXPECT_EQ(col(QStringLiteral("scq") + n, 1), Value(true));
        // Product 3's option slots 1 and 4 are both copied into the destination's suffixed slots.
        EXPECT_EQ(col(QStringLiteral("opzione1_") + n, 3), Value(2));
        EXPECT_EQ(col(QStringLiteral("opzione4_") + n, 3), Value(2));
    }
    EXPECT_EQ(col(QStringLiteral("prezzo2"), 1), Value()) << "list 3 untouched";
    EXPECT_EQ(col(QStringLiteral("prezzo"), 1), Value(eur(10))) << "the source untouched";
    // Department discounts alone leave the restrictions; the shop's discounts follow.
    EXPECT_EQ(s.get(QStringLiteral("SELECT COUNT(*) FROM categorie WHERE sconto1 = 5 AND sconto9 = 5")), Value(3));
    EXPECT_EQ(s.get(QStringLiteral("SELECT COUNT(*) FROM categorie WHERE inaccessibile1 = FALSE")), Value(3));
    // scimp 3 reaches list 1 and the threshold 100 reaches list 9, since scontiImporto was chosen.
    EXPECT_EQ(s.get(QStringLiteral("SELECT scimp1 FROM generale")).toDouble(), 3.0);
    EXPECT_EQ(s.get(QStringLiteral("SELECT importo9 FROM generale")).toDouble(), 100.0);
    // The dump comparison confirms the products table was really written, not only read.
    EXPECT_NE(s.dump(QStringLiteral("articoli")), prima);
}

TEST_F(Listini, ReplicationOfTheScqFlagKeepsItWhateverThePercentage)
{
    SceltaReplicaListino scelta;
    scelta.origine = 1;
    scelta.destinazioni = { 3 };
    scelta.fattore = fattoreVariazione(-30);
    scelta.tondi = true;
    scelta.scq = true;
    // Product 2's destination flag is set TRUE beforehand; after replication it reads FALSE, so
    // the flag is overwritten rather than only ever set.
    s.run(QStringLiteral("UPDATE articoli SET scq2 = TRUE WHERE ID = 2"));
    replicaListino(s.db, scelta);
    EXPECT_EQ(col(QStringLiteral("scq2"), 1), Value(true));
    EXPECT_EQ(col(QStringLiteral("scq2"), 2), Value(false));
    EXPECT_EQ(col(QStringLiteral("prezzo2"), 1), Value(eur(7)));
    EXPECT_EQ(s.get(QStringLiteral("SELECT COUNT(*) FROM categorie WHERE sconto2 = 5")), Value(0)) << "departments untouched";
}

TEST_F(Listini, AStoppingFailureLeavesEveryPriceAndARefusedRowIsSkipped)
{
    // The departments cannot be read once the products are written: nothing stays.
    const QString prima = s.dump(QStringLiteral("articoli"));
    // restrizioni makes the replication read the departments, which now fail with no such table.
    s.run(QStringLiteral("ALTER TABLE categorie RENAME TO altro"));
    SceltaReplicaListino scelta;
    scelta.origine = 1;
    scelta.destinazioni = { 2 };
    scelta.fattore = 1;
    scelta.restrizioni = true;
    // The DbError surfaces to the caller. The products table equals its earlier dump and no
    // transaction is left open, so the product writes were undone.
    EXPECT_THROW(replicaListino(s.db, scelta), DbError);
    EXPECT_EQ(s.dump(QStringLiteral("articoli")), prima);
    // Restoring the departments lets the second run complete.
    EXPECT_FALSE(s.db.inTransaction());

    // A trigger refuses product 2: the others change.
    s.run(QStringLiteral("ALTER TABLE altro RENAME TO categorie"));
    // The trigger aborts any update of product 2. Replication skips that row and writes the others
    // instead of stopping.
    s.run(QStringLiteral("CREATE TEMP TRIGGER no2 BEFORE UPDATE ON articoli WHEN OLD.ID = 2 "
                         "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
    replicaListino(s.db, scelta);
    // The factor is exactly 1, so prices are copied unchanged.
    EXPECT_EQ(col(QStringLiteral("prezzo1"), 1), Value(eur(10)));
    EXPECT_EQ(col(QStringLiteral("prezzo1"), 3), Value(eur(24.5)));
    // Replication would turn product 2's missing price into 0, so a NULL here shows its row was
    // never written.
    EXPECT_TRUE(col(QStringLiteral("prezzo1"), 2).isNull()) << describe(col(QStringLiteral("prezzo1"), 2)).toStdString();
}

TEST_F(Listini, VariationChangesTheChosenListsInPlace)
{
    s.run(QStringLiteral("UPDATE articoli SET prezzo1 = ?, offertaprezzo1 = ?, prezzo2 = ? WHERE ID = 1"),
          { Value(eur(20)), Value(eur(18)), Value(eur(30)) });
    SceltaVariazione scelta;
    // List n is the column with suffix n - 1: lists 1 and 2 are prezzo and prezzo1, while prezzo2
    // (list 3) keeps its 30.00.
    scelta.listini = { 1, 2 };
    scelta.fattore = fattoreVariazione(10);
    // offerte extends the variation to offer prices: 9.00 becomes 9.90 and 18.00 becomes 19.80.
    // The offer flag itself is left as it was.
    scelta.offerte = true;
    modificaPrezzi(s.db, scelta, {});
    EXPECT_EQ(col(QStringLiteral("prezzo"), 1), Value(eur(11)));
    EXPECT_EQ(col(QStringLiteral("offertaprezzo"), 1), Value(eur(9.9)));
    EXPECT_EQ(col(QStringLiteral("prezzo1"), 1), Value(eur(22)));
    EXPECT_EQ(col(QStringLiteral("offertaprezzo1"), 1), Value(eur(19.8)));
    EXPECT_EQ(col(QStringLiteral("prezzo2"), 1), Value(eur(30)));
    EXPECT_EQ(col(QStringLiteral("offerta"), 1), Value(true));
    EXPECT_EQ(col(QStringLiteral("prezzo"), 4), Value(eur(13.2))) << "12.00 + 10%";

    // One department only: its own products.
    SceltaVariazione reparto;
    // Only products of cat003 are varied: product 1 keeps the 11.00 from the first variation.
    reparto.reparto = QStringLiteral("cat003");
    reparto.listini = { 1 };
    reparto.fattore = fattoreVariazione(-50);
    reparto.tondi = true;
    modificaPrezzi(s.db, reparto, {});
    // 13.20 × 0.50 = 6.60, which becomes 7 with rounding.
    EXPECT_EQ(col(QStringLiteral("prezzo"), 4), Value(eur(7))) << "6.60 to a whole number";
    EXPECT_EQ(col(QStringLiteral("prezzo"), 5), Value(eur(16))) << "29.00 + 10% - 50% = 15.95";
    EXPECT_EQ(col(QStringLiteral("prezzo"), 1), Value(eur(11)));
}

TEST_F(Listini, VariantsReachedOutsideTheChoiceAreNamedAndChangedOnlyOnRequest)
{
    SceltaVariazione scelta;
    // Variants in scope are the options used by the chosen department's products in the chosen
    // lists.
    scelta.reparto = QStringLiteral("cat002");
    scelta.listini = { 1 };
    scelta.varianti = true;
    scelta.fattore = fattoreVariazione(10);

    AnalisiVarianti a = analizzaVarianti(s.db, scelta);
    // On the untouched demo shop only option 2 is reached, and it raises no warning.
    EXPECT_EQ(a.opzioni, QList<qint64>({ 2 }));
    EXPECT_EQ(a.avvisi, QString());

    struct Case { const char* setup; const char* line; };
    const Case cases[] = {
        { "UPDATE articoli SET opzione2_1 = 2 WHERE ID = 2",
          "\n- alcune varianti dei listini selezionati sono presenti anche in altri listini" },
        { "UPDATE articoli SET opzione1 = 2 WHERE ID = 1",
          "\n- alcune varianti del reparto selezionato sono presenti anche in altri reparti" },
        { "UPDATE articoli SET opzione3_5 = 2 WHERE ID = 1",
          "\n- alcune varianti dei listini selezionati sono presenti anche in altri listini"
          "\n- alcune varianti del reparto selezionato sono presenti anche in altri reparti" },
    };
    // Each case runs on a new demo copy, so exactly one setup is in effect each time. Each warning
    // begins with a newline, and when both appear the lists warning comes first.
    for (const Case& c : cases) {
        test::DemoDb other;
        other.run(QString::fromLatin1(c.setup));
        EXPECT_EQ(analizzaVarianti(other.db, scelta).avvisi, QString::fromUtf8(c.line)) << c.setup;
    }
    // The warning lines are placed after the question's colon, followed by a blank line.
    EXPECT_TRUE(domandaVarianti(QStringLiteral("\n- x")).startsWith(
        QStringLiteral("Questa operazione può produrre risultati imprevisti nelle varianti:\n- x\n\nVerrebbero dunque")));

    // No option in scope: no question, no value changed.
    SceltaVariazione senza = scelta;
    // cat003's products use no option in list 1, so there is nothing to ask about.
    senza.reparto = QStringLiteral("cat003");
    const AnalisiVarianti vuota = analizzaVarianti(s.db, senza);
    EXPECT_TRUE(vuota.opzioni.isEmpty());
    EXPECT_TRUE(vuota.avvisi.isEmpty());

    const QString valori = s.dump(QStringLiteral("dettagliop"));
    const QList<QList<Value>> prima = s.db.query(QStringLiteral("SELECT ID, prezzo FROM dettagliop WHERE OpID = 2 ORDER BY ID"));
    // Only the options passed in are varied. Every OpID 2 row must equal what calcolaPrezzo gives
    // its old price with the same factor and no rounding, compared row by row in ID order.
    modificaPrezzi(s.db, scelta, a.opzioni);
    const QList<QList<Value>> dopo = s.db.query(QStringLiteral("SELECT ID, prezzo FROM dettagliop WHERE OpID = 2 ORDER BY ID"));
    ASSERT_EQ(dopo.size(), prima.size());
    for (qsizetype i = 0; i < dopo.size(); ++i)
        EXPECT_EQ(dopo[i][1].toCurrency().raw(), calcolaPrezzo(prima[i][1], scelta.fattore, false)->raw());
    EXPECT_NE(s.dump(QStringLiteral("dettagliop")), valori);

    // Round mode reaches the option values too: 2.50 + 10% = 2.75 gives 3.
    test::DemoDb tonda;
    tonda.run(QStringLiteral("UPDATE dettagliop SET prezzo = ? WHERE ID = 4"), { Value(eur(2.5)) });
    scelta.tondi = true;
    modificaPrezzi(tonda.db, scelta, analizzaVarianti(tonda.db, scelta).opzioni);
    EXPECT_EQ(tonda.get(QStringLiteral("SELECT prezzo FROM dettagliop WHERE ID = 4")), Value(eur(3)));
}

TEST_F(Listini, AVariationStoppedAfterTheProductsLeavesEveryPrice)
{
    const QString prima = s.dump(QStringLiteral("articoli"));
    // With the option values table renamed, the variants step fails after the product prices have
    // been written.
    s.run(QStringLiteral("ALTER TABLE dettagliop RENAME TO altro"));
    SceltaVariazione scelta;
    scelta.listini = { 1 };
    scelta.varianti = true;
    scelta.fattore = fattoreVariazione(10);
    // The exception reaches the caller, and the products table is back to its dump, so the product
    // changes were undone as well.
    EXPECT_THROW(modificaPrezzi(s.db, scelta, { 2 }), DbError);
    EXPECT_EQ(s.dump(QStringLiteral("articoli")), prima);
}

} // namespace
