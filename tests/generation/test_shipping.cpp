// Shipping, payment and currency scripts against the sample shop: country and payment
// selectors, the preselected slot, the shipping arrays by amount and by weight (with their
// once-per-build cache), the currency script, and the messages for settings that cannot work.
#include "generation/shipping.h"
#include "platform/db/dberror.h"
#include "platform/text.h"
#include "test_cart_support.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::t;

namespace {


// 32 elements in slot order: the given slots, every other slot holding rest.
QStringList perSlot(const QMap<int, QString>& given, const QString& rest)
{
    // Each of the 32 positions takes given.value(slot, rest), so keys outside 0..31 never show.
    // For example, given {0:"50", 8:"7.00"} with rest "0" gives "50" at position 0, "7.00" at
    // position 8 and "0" everywhere else.
    QStringList out;
    for (int slot = 0; slot < 32; ++slot)
        out << given.value(slot, rest);
    return out;
}

QString arrayLine(const QString& head, const QStringList& values)
{
    // Builds one statement such as `impord1=new Array(50,0,...);`, ended by kCrLf, so that
    // concatenated lines compare byte for byte with the generated arrays.
    return head + QStringLiteral("=new Array(") + values.join(QLatin1Char(',')) + QStringLiteral(");") + kCrLf;
}

// The five amount arrays from the values of each slot (the others zero).
struct AmountSlot {
    QString limit1, cost1, limit2, cost2, cost3;
};
// Splits each AmountSlot into five maps keyed by the same slot, so every value of a slot lands at
// the same position in all five arrays. The text is compared for exact equality, so the order
// impord1, impspese1, impord2, impspese2, impspese3 and each CrLf must match what MakeImporti
// writes.
QString amountArrays(const QMap<int, AmountSlot>& given)
{
    QMap<int, QString> l1, c1, l2, c2, c3;
    for (auto it = given.begin(); it != given.end(); ++it) {
        l1[it.key()] = it->limit1;
        c1[it.key()] = it->cost1;
        l2[it.key()] = it->limit2;
        c2[it.key()] = it->cost2;
        c3[it.key()] = it->cost3;
    }
    // Slots missing from the map are written as zero: limits as "0" and costs with two decimals as
    // "0.00", which is how the generated arrays print an unset slot.
    const QString zero = QStringLiteral("0"), zeroCost = QStringLiteral("0.00");
    return arrayLine(QStringLiteral("impord1"), perSlot(l1, zero)) + arrayLine(QStringLiteral("impspese1"), perSlot(c1, zeroCost))
        + arrayLine(QStringLiteral("impord2"), perSlot(l2, zero)) + arrayLine(QStringLiteral("impspese2"), perSlot(c2, zeroCost))
        + arrayLine(QStringLiteral("impspese3"), perSlot(c3, zeroCost));
}

// The sample shop's amount grid: method 1 (cash on delivery) only in zone 1, method 2
// everywhere. Slots of method 1 start at 0, of method 2 at 8.
QMap<int, AmountSlot> sampleAmounts(int methodTwoFirstSlot = 8)
{
    QMap<int, AmountSlot> m;
    // Slot 0 is method 1 in zone 1: up to 50 costs 9.00, up to 150 costs 6.00, and the third cost
    // is 0.00.
    m[0] = {QStringLiteral("50"), QStringLiteral("9.00"), QStringLiteral("150"), QStringLiteral("6.00"), QStringLiteral("0.00")};
    // The base of method 2's block can be moved; with 0, its slots overwrite slot 0. The
    // one-active-method case relies on this, because there method 2 becomes the first block.
    const int b = methodTwoFirstSlot;
    m[b] = {QStringLiteral("50"), QStringLiteral("7.00"), QStringLiteral("150"), QStringLiteral("4.00"), QStringLiteral("0.00")};
    m[b + 1] = {QStringLiteral("100"), QStringLiteral("15.00"), QStringLiteral("250"), QStringLiteral("10.00"), QStringLiteral("0.00")};
    // Zone z of method 2 sits at slot b + z - 1, so zone 1 is at b, zone 2 at b + 1, and zones
    // 3..8 (slots b+2..b+7 for b = 8, i.e. 10..15) share one row.
    for (int z = 3; z <= 8; ++z)
        m[b + z - 1] = {QStringLiteral("100"), QStringLiteral("30.00"), QStringLiteral("250"), QStringLiteral("20.00"), QStringLiteral("10.00")};
    return m;
}

void setActive(test::CheckoutShop& shop, bool m1, bool m2, bool m3, bool m4)
{
    // There is no WHERE clause, so the flags are written to every pagamento row.
    shop.sql(QStringLiteral("UPDATE pagamento SET attivo1 = ?, attivo2 = ?, attivo3 = ?, attivo4 = ?"),
             {Value(m1), Value(m2), Value(m3), Value(m4)});
}

// The JavaScript of a page record's shipping fields, as the checkout script declares them.
QString checkoutScript(const ShippingTables::Amounts& a, const ShippingTables::Weights& w)
{
    // Declares all the names first, so that the permission text and the assignments that may
    // follow (e.g. "totiva = 0;") parse as statements. The weight mode ends the script as var
    // tipopeso.
    return QStringLiteral("var totiva = 1, spediva = 1, impord1, impspese1, impord2, impspese2, impspese3;\n") + a.arrays + a.permissions
        + kCrLf + a.totiva + kCrLf + a.spediva + kCrLf + w.arrays + QStringLiteral("var tipopeso = ") + w.byWeight + QStringLiteral(";\n");
}

void expectValidJs(const QString& script)
{
    // GTEST_SKIP in a helper marks the test skipped but only returns from this function. The
    // calling test goes on and simply makes no check.
    if (!test::toolAvailable("node"))
        GTEST_SKIP() << "nodejs is not installed";
    // An empty result means node accepted the script; anything else is printed together with the
    // script that failed.
    const QString result = test::nodeCheck(script);
    EXPECT_TRUE(result.isEmpty()) << result.toStdString() << "\n" << script.toStdString();
}

} // namespace

// Currency columns hold ten-thousandths: plain SQL below writes 9.00 as 90000.

TEST(MakePaesi, CountrySelector)
{
    test::CheckoutShop shop;
    // The selector's opening tag comes first on its own CrLf-ended line; every expectation below
    // starts with it.
    const QString head = QStringLiteral("<select size=\"1\" name=\"LSStato\" onChange=\"SpedPaese()\">") + kCrLf;
    // The option text must match exactly, including "selected " placed before the value and the
    // space in `value ="`.
    const auto option = [](const char* zone, const char* name, bool selected = false) {
        return QStringLiteral("<option ") + (selected ? QStringLiteral("selected ") : QString()) + QStringLiteral("value =\"")
            + QString::fromUtf8(zone) + QStringLiteral("\">") + QString::fromUtf8(name) + QStringLiteral("</option>") + kCrLf;
    };
    // Alphabetical (the sample shop), Italy preselected.
    EXPECT_EQ(MakePaesi(shop.db), head + option("2", "France") + option("2", "Germania") + option("1", "Italia", true) + option("2", "Spagna")
                                      + option("3", "Svizzera") + option("4", "USA") + QStringLiteral("</select>"));
    // Table order; a bar in a name shows as a double quote; a country without a zone has an
    // empty value; the preselection follows paesesel.
    shop.sql(QStringLiteral("UPDATE pagamento SET alfabetico = 0, paesesel = '6'"));
    // ID 7 comes after the sample's six countries, so in table order this row is last. Its bars
    // and its NULL zone test the quoting and the empty value.
    shop.sql(QStringLiteral("INSERT INTO paesi (ID, strID, paese, zona) VALUES (7, '7', 'Costa |d''Avorio|', NULL)"));
    EXPECT_EQ(MakePaesi(shop.db), head + option("1", "Italia") + option("2", "France") + option("2", "Germania") + option("2", "Spagna")
                                      + option("3", "Svizzera") + option("4", "USA", true) + option("", "Costa \"d'Avorio\"")
                                      + QStringLiteral("</select>"));
    // No countries: an empty selector.
    shop.sql(QStringLiteral("DELETE FROM paesi"));
    // With no rows, only the opening tag and the closing tag remain.
    EXPECT_EQ(MakePaesi(shop.db), head + QStringLiteral("</select>"));
}

TEST(MakePagamenti, PaymentSelectorInEachLanguage)
{
    test::CheckoutShop shop;
    const QString head = QStringLiteral("<select size=\"1\" name=\"Pagamento\" onChange=\"SpedPaese()\">") + kCrLf;
    // In the sample shop, methods 1 and 2 are active and method 1 is preselected; the empty suffix
    // picks the base-language names.
    EXPECT_EQ(MakePagamenti(shop.db, QString()), head + QStringLiteral("<option selected>Contrassegno</option>") + kCrLf
                                                     + QStringLiteral("<option>Bonifico bancario anticipato</option>") + kCrLf
                                                     + QStringLiteral("</select>"));
    // Methods 1 and 3 active, 3 preselected, names of language 2 (an empty name still offered).
    setActive(shop, true, false, true, false);
    // selezionato = 3 moves the mark to method 3. Its NULL name in language 2 still yields an
    // option, with empty text.
    shop.sql(QStringLiteral("UPDATE pagamento SET selezionato = 3, nome1_l2 = 'Cash |on| delivery', nome3_l2 = NULL"));
    EXPECT_EQ(MakePagamenti(shop.db, QStringLiteral("_l2")), head + QStringLiteral("<option>Cash \"on\" delivery</option>") + kCrLf
                                                                + QStringLiteral("<option selected></option>") + kCrLf
                                                                + QStringLiteral("</select>"));
    // With no active method, the selector has no options.
    setActive(shop, false, false, false, false);
    EXPECT_EQ(MakePagamenti(shop.db, QString()), head + QStringLiteral("</select>"));
}

TEST(MakeTipoSel, PreselectedSlot)
{
    // a1..a4 are the active flags, selected is the preselected method, country and zone give the
    // preselected country its zone, and slot is the expected result.
    struct Case {
        bool a1, a2, a3, a4;
        int selected;
        const char* country; // strID
        int zone;            // given to that country
        int slot;
    };
    // The cases expect slot = 8 × (rank of the preselected method among the active ones, counting
    // from 0) + zone. For example, methods 1 and 3 active with 3 preselected in zone 1 give 8 + 1
    // = 9. Results above 32 or below 1 fall back to 1, and an inactive preselected method counts
    // as rank 0.
    const Case cases[] = {
        {true, true, false, false, 1, "1", 1, 1},  // the sample shop
        {true, true, false, false, 2, "2", 2, 10}, // second method, zone 2
        {true, false, true, false, 3, "1", 1, 9},  // method 3 is the second active one
        {true, false, true, false, 3, "5", 8, 16},
        {false, false, true, true, 4, "1", 3, 11}, // method 4 is the second active one
        {false, true, false, false, 1, "1", 4, 4}, // a preselected inactive method: the first slot row
        {true, true, true, true, 4, "1", 8, 32},
        {true, true, true, true, 4, "1", 9, 1},    // beyond 32
        {true, true, true, true, 1, "1", 0, 1},    // below 1
    };
    for (const Case& c : cases) {
        // Each case gets a fresh shop, so the flags and zones set by earlier cases do not carry
        // over.
        test::CheckoutShop shop;
        setActive(shop, c.a1, c.a2, c.a3, c.a4);
        shop.sql(QStringLiteral("UPDATE pagamento SET selezionato = ?, paesesel = ?"), {Value(c.selected), Value(QString::fromLatin1(c.country))});
        // The zone is set on the same country that paesesel names, so that country's zone is the
        // one used to find the slot.
        shop.sql(QStringLiteral("UPDATE paesi SET zona = ? WHERE strID = ?"), {Value(c.zone), Value(QString::fromLatin1(c.country))});
        EXPECT_EQ(MakeTipoSel(shop.db), c.slot) << c.selected << " " << c.country << " " << c.zone;
    }
}

TEST(CheckoutSettings, SettingsThatCannotWorkAreNamed)
{
    struct Case {
        // what labels the case, change is the SQL that breaks the setting, and words must appear
        // in the message.
        const char* what;
        const char* change;
        const char* words; // the message names the setting
    };
    const Case cases[] = {
        {"preselected country missing", "UPDATE pagamento SET paesesel = '99'", "paese preselezionato"},
        {"preselected country without a zone", "UPDATE paesi SET zona = NULL WHERE strID = '1'", "(Italia) non ha una zona"},
        {"no preselected method", "UPDATE pagamento SET selezionato = NULL", "metodo di pagamento preselezionato"},
        {"no pagamento record", "DELETE FROM pagamento", "tabella pagamento vuota"},
    };
    for (const Case& c : cases) {
        test::CheckoutShop shop;
        shop.sql(QString::fromLatin1(c.change));
        try {
            // Reaching the next line means MakeTipoSel returned normally, which these settings
            // must not allow.
            MakeTipoSel(shop.db);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const CheckoutSettingsError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.words))) << c.what << ": " << e.message().toStdString();
            // Besides naming the setting, the message must name its section: the shipping costs or
            // the payment settings.
            EXPECT_TRUE(e.message().contains(QStringLiteral("Spese di spedizione")) || e.message().contains(QStringLiteral("pagamento")))
                << e.message().toStdString();
        }
    }
    test::CheckoutShop shop;
    // The zona5 table stays, but its record is gone, so MakeImporti finds nothing to read for zone
    // 5 and must name it.
    shop.sql(QStringLiteral("DELETE FROM zona5"));
    ShippingTables tables;
    try {
        tables.MakeImporti(shop.db, shop.state, 0);
        ADD_FAILURE() << "a zone table without its record: no error";
    } catch (const CheckoutSettingsError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zona 5"))) << e.message().toStdString();
    }
}

TEST(MakeImporti, ArraysOfTheSampleShop)
{
    test::CheckoutShop shop;
    ShippingTables tables;
    // A rate of 0 leaves the costs as stored.
    const ShippingTables::Amounts a = tables.MakeImporti(shop.db, shop.state, 0);
    EXPECT_EQ(a.arrays, amountArrays(sampleAmounts()));
    // SpOk has one character per slot of each active method: "10000000" for method 1 (zone 1 only)
    // and "11111111" for method 2. IvaOk has one character per zone, eight in all.
    EXPECT_EQ(a.permissions, QStringLiteral("var SpOk='1000000011111111';") + kCrLf + QStringLiteral("var IvaOk='11000000';"));
    // The sample shop's preselected zone has VAT, so neither assignment is written.
    EXPECT_EQ(a.totiva, QString());
    EXPECT_EQ(a.spediva, QString());
}

TEST(MakeImporti, ActiveMethodsVatSwapAndZoneVat)
{
    struct Case {
        const char* what;
        bool a1, a2, a3, a4;
        // The shipping VAT as a fraction, e.g. 0.2 for 20 %.
        float rate;
        QStringList changes;
        QMap<int, AmountSlot> grid;
        // The expected contents of SpOk and IvaOk, plus the exact totiva and spediva texts, empty
        // when nothing is written.
        QString spOk, ivaOk, totiva, spediva;
    };
    const QString zeros8 = QStringLiteral("00000000");
    QMap<int, AmountSlot> methodsOneThree;
    // Method 1 keeps slot 0. Method 3, as the second active method, takes slots 8..15, filled by
    // the zona1 update below.
    methodsOneThree[0] = sampleAmounts()[0];
    // Stored values are ten-thousandths: 5000 becomes ".5" (no leading zero), 10000 becomes
    // "1.00", 20000 becomes "2" and 5000 as a cost becomes "0.50". Limits print without trailing
    // zeros, costs always with two decimals.
    methodsOneThree[8] = {QStringLiteral(".5"), QStringLiteral("1.00"), QStringLiteral("2"), QStringLiteral("0.50"), QStringLiteral("0.00")};
    QMap<int, AmountSlot> swapped = sampleAmounts();
    // The update stores limit 100 with 9.00 first and limit 50 with 6.00 second. The tables swap
    // them, so 50 goes with 6.00 and 100 with 9.00, while the third cost, 2.00, keeps its place.
    swapped[0] = {QStringLiteral("50"), QStringLiteral("6.00"), QStringLiteral("100"), QStringLiteral("9.00"), QStringLiteral("2.00")};
    QMap<int, AmountSlot> vat = sampleAmounts();
    vat[0].cost1 = QStringLiteral("6.00"); // 5 with 20 % VAT
    // Slot 0 is handled by hand below because its costs come from the changed zona1 row. Every
    // other cost is multiplied by 1.2, e.g. 30.00 becomes 36.00 and 7.00 becomes 8.40.
    for (auto it = vat.begin(); it != vat.end(); ++it) {
        if (it.key() == 0)
            continue;
        for (QString* cost : {&it->cost1, &it->cost2, &it->cost3})
            *cost = QString::number(cost->toDouble() * 1.2, 'f', 2);
    }
    // 6.00 × 1.2 = 7.20. The third cost of slot 0 is 0.00 and stays 0.00.
    vat[0].cost2 = QStringLiteral("7.20");
    const Case cases[] = {
        {"methods 1 and 3: method 3 takes slots 8..15", true, false, true, false, 0,
         {QStringLiteral("UPDATE zona1 SET pag3 = 1, m3imp1 = 5000, m3sp1 = 10000, m3imp2 = 20000, m3sp2 = 5000")}, methodsOneThree,
         QStringLiteral("10000000") + QStringLiteral("10000000"), QStringLiteral("11000000"), QString(), QString()},
        {"no active method: 32 zeros, empty SpOk", false, false, false, false, 0, {}, {}, QString(), QStringLiteral("11000000"), QString(), QString()},
        {"one active method", false, true, false, false, 0, {}, [] {
             // With method 2 alone active, it becomes the first block: sampleAmounts(0) puts its
             // zones at slots 0..7, and only those are kept.
             QMap<int, AmountSlot> m;
             const auto all = sampleAmounts(0);
             for (int s = 0; s < 8; ++s)
                 m[s] = all[s];
             return m;
         }(), QStringLiteral("11111111"), QStringLiteral("11000000"), QString(), QString()},
        {"first threshold above the second: thresholds and their costs exchanged", true, true, false, false, 0,
         {QStringLiteral("UPDATE zona1 SET m1imp1 = 1000000, m1imp2 = 500000, m1sp1 = 90000, m1sp2 = 60000, m1sp3 = 20000")}, swapped,
         QStringLiteral("1000000011111111"), QStringLiteral("11000000"), QString(), QString()},
        {"costs raised by the shipping VAT", true, true, false, false, 0.2f, {QStringLiteral("UPDATE zona1 SET m1sp1 = 50000")}, vat,
         QStringLiteral("1000000011111111"), QStringLiteral("11000000"), QString(), QString()},
        {"no VAT in the preselected zone", true, true, false, false, 0, {QStringLiteral("UPDATE pagamento SET zonasel = 3, ivaok2 = 0, ivaok8 = 1")},
         sampleAmounts(), QStringLiteral("1000000011111111"), QStringLiteral("10000001"), QStringLiteral("totiva = 0;"),
         QStringLiteral("spediva = 0;")},
        {"a Null threshold or cost counts as 0", true, true, false, false, 0,
         {QStringLiteral("UPDATE zona1 SET m1imp1 = NULL, m1sp2 = NULL, pag1 = NULL")}, [] {
             // The NULL first threshold prints as 0 and the NULL second cost as 0.00. The NULL
             // pag1 turns the first SpOk character from 1 to 0.
             QMap<int, AmountSlot> m = sampleAmounts();
             m[0] = {QStringLiteral("0"), QStringLiteral("9.00"), QStringLiteral("150"), QStringLiteral("0.00"), QStringLiteral("0.00")};
             return m;
         }(), QStringLiteral("0000000011111111"), QStringLiteral("11000000"), QString(), QString()},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh shop so that its SQL changes apply alone.
        test::CheckoutShop shop;
        setActive(shop, c.a1, c.a2, c.a3, c.a4);
        for (const QString& change : c.changes)
            shop.sql(change);
        // A new ShippingTables per case, because a reused one would return the first case's texts
        // from its cache.
        ShippingTables tables;
        const ShippingTables::Amounts a = tables.MakeImporti(shop.db, shop.state, c.rate);
        EXPECT_EQ(a.arrays, amountArrays(c.grid)) << c.what;
        EXPECT_EQ(a.permissions, QStringLiteral("var SpOk='") + c.spOk + QStringLiteral("';") + kCrLf + QStringLiteral("var IvaOk='") + c.ivaOk
                                     + QStringLiteral("';"))
            << c.what;
        EXPECT_EQ(a.totiva, c.totiva) << c.what;
        EXPECT_EQ(a.spediva, c.spediva) << c.what;
    }
}

TEST(MakeImporti, MissingFieldCountsAsZero)
{
    test::CheckoutShop shop;
    // The first cost of slot 0 loses its column and is read as 0.00, while the rest of the grid
    // stays as in the sample.
    shop.sql(QStringLiteral("ALTER TABLE zona1 DROP COLUMN m1sp1"));
    ShippingTables tables;
    QMap<int, AmountSlot> expected = sampleAmounts();
    expected[0].cost1 = QStringLiteral("0.00");
    EXPECT_EQ(tables.MakeImporti(shop.db, shop.state, 0).arrays, amountArrays(expected));
    shop.sql(QStringLiteral("ALTER TABLE zona2 DROP COLUMN pag2"));
    // The cache is cleared so that the next call reads the database again instead of returning the
    // earlier result.
    tables.clear();
    EXPECT_THROW(tables.MakeImporti(shop.db, shop.state, 0), DbError) << "the availability flag is no tolerant read";
}

// Weight arrays: the nine limits of a slot sorted with their costs, the tenth cost in place.
TEST(MakeImportiPeso, SortedLimitsWithTheirCosts)
{
    test::CheckoutShop shop;
    // Zone 1, method 1: limit 5 with 50.00 and limit 1 with 10.00, costs 3.00..9.00 in rows 3..9
    // (whose limits stay 0), and 99.00 as the tenth cost.
    shop.sql(QStringLiteral("UPDATE zona1 SET m1peso1 = 5, m1spp1 = 500000, m1peso2 = 1, m1spp2 = 100000, m1spp3 = 30000, m1spp4 = 40000, "
                            "m1spp5 = 50000, m1spp6 = 60000, m1spp7 = 70000, m1spp8 = 80000, m1spp9 = 90000, m1spp10 = 990000"));
    // Zone 2, method 2: limit .5 with 2.50 and limit .25 with 1.00.
    shop.sql(QStringLiteral("UPDATE zona2 SET m2peso1 = 0.5, m2spp1 = 25000, m2peso2 = 0.25, m2spp2 = 10000"));
    ShippingTables tables;
    const ShippingTables::Weights w = tables.MakeImportiPeso(shop.db, shop.state, 0.2f);
    // Slot 0 (zone 1, method 1): limits 0 seven times, then 1, then 5. Slot 9 (zone 2,
    // method 2): .25 and .5 last. Costs with 20 % VAT.
    const QStringList slot0Limits{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("5")};
    // Each cost follows its limit through the sort, and the seven zero limits keep their row
    // order, so rows 3..9 give 3.60..10.80. Then come 1 → 12.00 and 5 → 60.00, and the tenth cost,
    // 99.00, becomes 118.80.
    const QStringList slot0Costs{QStringLiteral("3.60"), QStringLiteral("4.80"), QStringLiteral("6.00"), QStringLiteral("7.20"),
                                 QStringLiteral("8.40"), QStringLiteral("9.60"), QStringLiteral("10.80"), QStringLiteral("12.00"),
                                 QStringLiteral("60.00"), QStringLiteral("118.80")};
    // Slot 9 is method 2's block (base 8) plus zone 2 - 1. The two limits sort to the end: .25
    // with 1.20 and .5 with 3.00.
    QStringList slot9Limits(9, QStringLiteral("0")), slot9Costs(10, QStringLiteral("0.00"));
    slot9Limits[7] = QStringLiteral(".25");
    slot9Limits[8] = QStringLiteral(".5");
    slot9Costs[7] = QStringLiteral("1.20");
    slot9Costs[8] = QStringLiteral("3.00");
    QString expected;
    // The arrays interleave: imppeso j and then impspp j for j = 1..9, followed by impspp10 alone,
    // because there are nine limits and ten costs.
    for (int j = 1; j <= 10; ++j) {
        if (j <= 9)
            expected += arrayLine(QStringLiteral("imppeso%1").arg(j), perSlot({{0, slot0Limits[j - 1]}, {9, slot9Limits[j - 1]}}, QStringLiteral("0")));
        expected += arrayLine(QStringLiteral("impspp%1").arg(j), perSlot({{0, slot0Costs[j - 1]}, {9, slot9Costs[j - 1]}}, QStringLiteral("0.00")));
    }
    EXPECT_EQ(w.arrays, expected);
    // The sample shop's weight mode writes 0.
    EXPECT_EQ(w.byWeight, QStringLiteral("0"));
}

TEST(MakeImportiPeso, ModeFlagNoMethodAndEmptyFields)
{
    test::CheckoutShop shop;
    // With no active method, every array is zeros, whatever the zone tables hold.
    setActive(shop, false, false, false, false);
    ShippingTables tables;
    QString zeros;
    for (int j = 1; j <= 10; ++j) {
        if (j <= 9)
            zeros += arrayLine(QStringLiteral("imppeso%1").arg(j), perSlot({}, QStringLiteral("0")));
        zeros += arrayLine(QStringLiteral("impspp%1").arg(j), perSlot({}, QStringLiteral("0.00")));
    }
    const struct {
        Value mode;
        const char* flag;
    } modes[] = {{Value(1), "1"}, {Value(0), "0"}, {Value(2), "0"}, {Value(), "0"}};
    for (const auto& m : modes) {
        shop.sql(QStringLiteral("UPDATE pagamento SET imppeso = ?"), {m.mode});
        // The same tables are reused without clearing: the arrays come from the cache, yet
        // byWeight must follow each new mode.
        const ShippingTables::Weights w = tables.MakeImportiPeso(shop.db, shop.state, 0);
        EXPECT_EQ(w.arrays, zeros);
        EXPECT_EQ(w.byWeight, QString::fromLatin1(m.flag)) << describe(m.mode).toStdString();
    }

    // An empty limit or cost of an active method is named; a missing field is a database error.
    setActive(shop, true, true, false, false);
    // Zone 3 of method 2 is now read as an active setting, and its empty fourth limit must be
    // reported by zone, method, column title and row.
    shop.sql(QStringLiteral("UPDATE zona3 SET m2peso4 = NULL"));
    tables.clear();
    try {
        tables.MakeImportiPeso(shop.db, shop.state, 0);
        ADD_FAILURE() << "no error for an empty weight limit";
    } catch (const CheckoutSettingsError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zona 3, metodo di pagamento 2"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Peso fino a\" della riga 4"))) << e.message().toStdString();
    }
    // The limit is restored and the tenth cost is emptied, so the message must now name the cost
    // column and row 10.
    shop.sql(QStringLiteral("UPDATE zona3 SET m2peso4 = 0, m2spp10 = NULL"));
    try {
        tables.MakeImportiPeso(shop.db, shop.state, 0);
        ADD_FAILURE() << "no error for an empty cost";
    } catch (const CheckoutSettingsError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Importo spese\" della riga 10"))) << e.message().toStdString();
    }
    shop.sql(QStringLiteral("UPDATE zona3 SET m2spp10 = 0"));
    // Unlike a missing amount cost, which counts as 0, a missing weight column raises a database
    // error.
    shop.sql(QStringLiteral("ALTER TABLE zona4 DROP COLUMN m2peso9"));
    EXPECT_THROW(tables.MakeImportiPeso(shop.db, shop.state, 0), DbError);
}

// One build computes the tables once: later calls, other rates and changed settings give the
// same texts until the build clears the cache; the weight mode is read at every call.
TEST(ShippingTables, ComputedOncePerBuild)
{
    test::CheckoutShop shop;
    ShippingTables tables;
    const ShippingTables::Amounts a1 = tables.MakeImporti(shop.db, shop.state, 0);
    const ShippingTables::Weights w1 = tables.MakeImportiPeso(shop.db, shop.state, 0);
    // These changes would alter slot 0 and the preselected zone's VAT if the tables were read
    // again.
    shop.sql(QStringLiteral("UPDATE zona1 SET m1sp1 = 10000, m1spp1 = 10000"));
    shop.sql(QStringLiteral("UPDATE pagamento SET imppeso = 1, zonasel = 3"));
    const ShippingTables::Amounts a2 = tables.MakeImporti(shop.db, shop.state, 0.2f);
    const ShippingTables::Weights w2 = tables.MakeImportiPeso(shop.db, shop.state, 0.2f);
    // A different rate and changed rows still give the first build's texts.
    EXPECT_EQ(a2.arrays, a1.arrays);
    EXPECT_EQ(a2.permissions, a1.permissions);
    EXPECT_EQ(a2.totiva, a1.totiva);
    EXPECT_EQ(w2.arrays, w1.arrays);
    EXPECT_EQ(w1.byWeight, QStringLiteral("0"));
    // The weight mode is not cached: the second call sees imppeso = 1.
    EXPECT_EQ(w2.byWeight, QStringLiteral("1"));

    // After clear, the changed rows are read: slot 0 differs, and zone 3, which has no VAT in the
    // sample, writes "totiva = 0;".
    tables.clear();
    const ShippingTables::Amounts a3 = tables.MakeImporti(shop.db, shop.state, 0);
    const ShippingTables::Weights w3 = tables.MakeImportiPeso(shop.db, shop.state, 0);
    EXPECT_NE(a3.arrays, a1.arrays);
    EXPECT_EQ(a3.totiva, QStringLiteral("totiva = 0;"));
    EXPECT_NE(w3.arrays, w1.arrays);
}

// Costs raised by the shipping VAT are computed in double precision from the cost and the
// single-precision rate (pagamento.ivaspese / 100 in single precision, as the build takes it).
// The costs below carry their VAT onto half a cent: the single rate decides the side, 4 % and
// 22 % (just below the decimal rate) down, 10 % and 20 % (just above) up. Adding 1 to the rate
// in single precision first would give 1.53 for 1.25 at 22 %. The amount and weight tables agree.
TEST(ShippingTables, VatOnCostsAtHalfACent)
{
    const struct {
        int percent;
        double cost;
        const char* text;
    } cases[] = {
        {4, 0.3125, "0.32"}, {4, 1.5625, "1.62"},  {4, 12.8125, "13.32"}, {10, 0.05, "0.06"},  {10, 2.15, "2.37"},
        {20, 0.0125, "0.02"}, {20, 1.2625, "1.52"}, {22, 0.25, "0.30"},   {22, 0.75, "0.91"},  {22, 1.25, "1.52"},
        {22, 10.25, "12.50"},
    };
    // Element `slot` of the array statement headed `head` in a set of array texts.
    const auto element = [](const QString& arrays, const QString& head, int slot) {
        // Finds the statement for head and takes the text after its first "(". chopped(2) removes
        // ");" and value(slot) gives an empty string past the end. A missing array returns a
        // message naming it, so the mismatch shows up in the output.
        for (const QString& line : arrays.split(kCrLf))
            if (line.startsWith(head + QStringLiteral("=new Array(")))
                return line.section(QLatin1Char('('), 1).chopped(2).split(QLatin1Char(',')).value(slot);
        return QStringLiteral("no array ") + head;
    };
    test::CheckoutShop shop;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cost << " at " << c.percent << " %");
        // test::money turns the decimal into the stored currency value, e.g. 1.25 into 12500
        // ten-thousandths.
        const Value cost = test::money(c.cost);
        // The same cost goes into all three amount costs and into the first and tenth weight
        // costs, so both tables round the same product.
        shop.sql(QStringLiteral("UPDATE zona1 SET m1sp1 = ?, m1sp2 = ?, m1sp3 = ?, m1spp1 = ?, m1spp10 = ?"), {cost, cost, cost, cost, cost});
        // A new ShippingTables each time, so the cache does not return the previous cost.
        ShippingTables tables;
        // The rate is formed in single precision, as in the build. For example, 0.05 at 10 % is
        // 0.055, which the cases expect as 0.06.
        const float rate = float(c.percent) / 100.0f;
        const QString amounts = tables.MakeImporti(shop.db, shop.state, rate).arrays;
        const QString weights = tables.MakeImportiPeso(shop.db, shop.state, rate).arrays;
        const QString expected = QString::fromLatin1(c.text);
        for (const char* head : {"impspese1", "impspese2", "impspese3"})
            EXPECT_EQ(element(amounts, QString::fromLatin1(head), 0), expected) << head;
        for (const char* head : {"impspp1", "impspp10"})
            EXPECT_EQ(element(weights, QString::fromLatin1(head), 0), expected) << head;
    }
}

TEST(ShippingTables, ScriptsPassNodeCheck)
{
    test::CheckoutShop shop;
    shop.sql(QStringLiteral("UPDATE pagamento SET zonasel = 3"));
    // The weight limit 0.5, the amount limit .25 and a cost of 1234567.891 check that fractions
    // without a leading zero and large values still parse. zonasel = 3 adds the totiva and spediva
    // assignments.
    shop.sql(QStringLiteral("UPDATE zona1 SET m1peso1 = 0.5, m1spp1 = 12345678910, m1imp1 = 2500"));
    ShippingTables tables;
    const auto a = tables.MakeImporti(shop.db, shop.state, 0.2f);
    const auto w = tables.MakeImportiPeso(shop.db, shop.state, 0.2f);
    expectValidJs(checkoutScript(a, w));
    // With every method off, SpOk is empty and every array is zeros; that script must parse as
    // well.
    setActive(shop, false, false, false, false);
    tables.clear();
    expectValidJs(checkoutScript(tables.MakeImporti(shop.db, shop.state, 0), tables.MakeImportiPeso(shop.db, shop.state, 0)));
}

TEST(JavaValuta, CurrencyScript)
{
    test::CheckoutShop shop;
    // The sample state's exchange rate is 0. scimp and scimp1..4 are discount percentages, and
    // importo and importo1 the amounts at which they apply.
    QMap<QString, Value> values{{QStringLiteral("usa_cambio"), Value(true)},
                                {QStringLiteral("importo"), test::money(100)},
                                {QStringLiteral("scimp"), Value(10.0)},
                                {QStringLiteral("importo1"), test::money(250.5)},
                                {QStringLiteral("scimp1"), Value(double(12.5f))},
                                {QStringLiteral("scimp2"), Value(double(0.1f))},
                                {QStringLiteral("scimp3"), Value(QStringLiteral("abc"))},
                                {QStringLiteral("scimp4"), Value(QStringLiteral("7,5"))}};
    // Exchange rate 0: written as 1 and the second currency off, even with the box ticked.
    EXPECT_EQ(JavaValuta(shop.state, test::settings(values)),
              t("var valuta=\"€ \";\r\n"
                "var valuta2=\"$ \";\r\n"
                "var exch= 1;\r\n"
                "var SecVal= 0;\r\n"
                "var sepmigl=\".\";\r\n"
                "var sepdec=\",\";\r\n"
                "var PutDec= 1;\r\n"
                "var PutDec2= 1;\r\n"
                "var scimp = new Array( 100, 250.5, 0, 0, 0, 0, 0, 0, 0, 0);\r\n"
                "var scperc = new Array( .9, .875, .999, 1, .925, 1, 1, 1, 1, 1);\r\n"));
    // ticked is the usa_cambio value, NULL included, and exch and secVal are the exact lines
    // expected for each rate.
    struct Case {
        double rate;
        Value ticked;
        const char* exch;
        const char* secVal;
    };
    // The second currency is on only when the box holds true and the rate is not 0. A rate of 0 is
    // also written as 1, and .25 is written without a leading zero.
    const Case cases[] = {
        {1.5, Value(true), "var exch= 1.5;", "var SecVal= 1;"},
        {1.5, Value(false), "var exch= 1.5;", "var SecVal= 0;"},
        {1.5, Value(), "var exch= 1.5;", "var SecVal= 0;"},
        {0, Value(true), "var exch= 1;", "var SecVal= 0;"},
        {0.25, Value(true), "var exch= .25;", "var SecVal= 1;"},
    };
    for (const Case& c : cases) {
        // The rate comes from the state, while the box comes from the settings record.
        shop.state.CambioValuta = c.rate;
        values[QStringLiteral("usa_cambio")] = c.ticked;
        const QString script = JavaValuta(shop.state, test::settings(values));
        EXPECT_TRUE(script.contains(QString::fromLatin1(c.exch) + kCrLf)) << script.toStdString();
        EXPECT_TRUE(script.contains(QString::fromLatin1(c.secVal) + kCrLf)) << script.toStdString();
    }
    // Decimal format "0" turns both PutDec flags off.
    shop.state.FormatoDecimali1 = QStringLiteral("0");
    shop.state.FormatoDecimali2 = QStringLiteral("0");
    // An empty record has no discounts, so every scperc is 1.
    const QString script = JavaValuta(shop.state, SettingsRecord());
    EXPECT_TRUE(script.contains(QStringLiteral("var PutDec= 0;\r\nvar PutDec2= 0;\r\n")));
    EXPECT_TRUE(script.contains(QStringLiteral("var scperc = new Array( 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);\r\n")));
}

// Symbols and separators are data: whatever they hold, the script stays valid and holds them.
TEST(JavaValuta, SymbolsStayInsideTheirStrings)
{
    if (!test::toolAvailable("node"))
        GTEST_SKIP() << "nodejs is not installed";
    test::CheckoutShop shop;
    // The quotes, the backslash and a bar as the thousands separator must all come back unchanged
    // through a JavaScript string.
    shop.state.SimboloValuta1 = t("\"€\" ");
    shop.state.SimboloValuta2 = t("US\\ ");
    shop.state.SeparatoreMigliaia = QStringLiteral("|");
    shop.state.CambioValuta = 1936.27;
    const QString script = JavaValuta(shop.state, test::settings({{QStringLiteral("usa_cambio"), Value(true)}}));
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("valuta.js"));
    // The script is run with a line that prints the values as JSON, so both its parsing and the
    // stored strings are checked.
    test::writeBytes(path, (script + QStringLiteral("console.log(JSON.stringify([valuta, valuta2, exch, SecVal, sepmigl, sepdec, PutDec, scimp.length, scperc[9]]));\n")).toUtf8());
    QProcess node;
    node.start(QStringLiteral("node"), {path});
    // The node run may take at most 30 seconds. ASSERT stops the test when node does not finish,
    // before its output is read.
    ASSERT_TRUE(node.waitForFinished(30000));
    // In the JSON, the quotes and the backslash are escaped again. exch keeps 1936.27, SecVal is
    // 1, there are 10 thresholds and the last percentage is 1.
    EXPECT_EQ(QString::fromUtf8(node.readAllStandardOutput()).trimmed(),
              t("[\"\\\"€\\\" \",\"US\\\\ \",1936.27,1,\"|\",\",\",1,10,1]"))
        << QString::fromUtf8(node.readAllStandardError()).toStdString();
}
