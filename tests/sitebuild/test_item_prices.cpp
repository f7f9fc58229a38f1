// The price display of an item: VAT, offers, discounts, second currency and the rounding of
// the program's arithmetic (Currency halves to even, single-precision rates, Format masks
// halves away from zero).
#include "sitebuild/itemrecord_prices.h"
#include "sitebuild/test_item_support.h"

#include <gtest/gtest.h>

namespace mx {
namespace {

using test::italianShop;

Value money(const char* text)
{
    return Value(Currency::fromDouble(QString::fromLatin1(text).toDouble()));
}

Value single(double v)
{
    // Rounds through float and back, so a rate or discount carries the same single-precision error
    // as the program's own values.
    return Value(double(toSingle(v)));
}

PriceSettings withoutVat()
{
    // vatIncluded keeps its default, which these tests treat as prices without VAT. Both
    // percentage boxes are ticked.
    PriceSettings p;
    p.vatLabel = QStringLiteral("IVA");
    p.offerBadge = QStringLiteral("<img src=\"mrcx_offerta.gif\">");
    p.showOffer = 1;
    p.showDiscount = 1;
    return p;
}

TEST(ItemPrices, ExamplesOfTheDocumentedDisplay)
{
    const ShopState shop = italianShop();
    PriceSettings s = withoutVat();
    // With showOffer at 0 the badge is dropped, but showDiscount still shows the percentage. For
    // example, 100 down to 80 is 20/100, so " - 20% ".
    s.showOffer = 0;

    // List price 100 with an offer price of 80.
    PriceInputs offer{money("100"), Value(true), money("80"), Value(), Value()};
    PriceDisplay d = priceDisplay(offer, s, shop);
    EXPECT_EQ(d.listino, QStringLiteral("<strike>EUR 100,00</strike>"));
    EXPECT_EQ(d.prezzo, QStringLiteral("EUR 80,00"));
    EXPECT_EQ(d.offerta, QStringLiteral(" - 20% "));
    // The cart price uses "." and no thousands separator, unlike the shown price.
    EXPECT_EQ(d.cartPrezzo, QStringLiteral("80.00"));

    // Department discount of 12.5 % on a list price of 100.
    PriceInputs discount{money("100"), Value(false), Value(), Value(), single(12.5)};
    // 100 less 12.5 % is 87.50, and the percentage is written with the shop's decimal comma.
    d = priceDisplay(discount, s, shop);
    EXPECT_EQ(d.prezzo, QStringLiteral("EUR 87,50"));
    EXPECT_EQ(d.offerta, QStringLiteral(" - 12,5% "));
    EXPECT_EQ(d.listino, QStringLiteral("<strike>EUR 100,00</strike>"));

    // 1234.5 with the Italian notation.
    PriceInputs plain{money("1234.5"), Value(), Value(), Value(), Value()};
    d = priceDisplay(plain, s, shop);
    EXPECT_EQ(d.prezzo, QStringLiteral("EUR 1.234,50"));
    // With neither offer nor discount nothing is struck. With no VAT rate the cart rate is "0" and
    // the VAT text is empty.
    EXPECT_EQ(d.listino, QString());
    EXPECT_EQ(d.cartPrezzo, QStringLiteral("1234.50"));
    EXPECT_EQ(d.cartIva, QStringLiteral("0"));
    EXPECT_EQ(d.iva, QString());
}

TEST(ItemPrices, VatTextAndCartRate)
{
    const ShopState shop = italianShop();
    const PriceSettings s = withoutVat();
    struct Case {
        double rate;
        const char* iva;
        const char* cartIva;
    };
    // The cart rate is the rate over 100 without a leading zero: 20 gives ".2" and 4.5 gives
    // ".045". A rate of 0 gives no text and "0".
    const Case cases[] = {
        {20, "+ IVA 20%", ".2"},
        {4.5, "+ IVA 4.5%", ".045"}, // the point of a fractional rate stays "."
        {0, "", "0"},
    };
    for (const Case& c : cases) {
        PriceInputs in{money("10"), Value(), Value(), single(c.rate), Value()};
        const PriceDisplay d = priceDisplay(in, s, shop);
        EXPECT_EQ(d.iva, QString::fromLatin1(c.iva)) << c.rate;
        EXPECT_EQ(d.cartIva, QString::fromLatin1(c.cartIva)) << c.rate;
        EXPECT_EQ(d.prezzo, QStringLiteral("EUR 10,00")) << "VAT is not added when prices exclude it";
    }
    // A department without VAT rate (Null) shows no VAT text.
    PriceInputs none{money("10"), Value(), Value(), Value(), Value()};
    EXPECT_EQ(priceDisplay(none, s, shop).iva, QString());
}

TEST(ItemPrices, OfferAndDiscountRules)
{
    const ShopState shop = italianShop();
    const PriceSettings s = withoutVat();
    const QString badge = s.offerBadge;
    struct Case {
        const char* name;
        PriceInputs in;
        float shopDiscount;
        QString listino, prezzo, offerta;
    };
    // shopDiscount is a factor, 1.0 meaning none. Department discount and shop factor multiply,
    // while an offer price is used as it stands, with its percentage taken against the list price.
    const Case cases[] = {
        {"offer flag without offer price keeps the badge, no strike",
         {money("50"), Value(true), Value(), Value(), Value()}, 1.0f,
         QString(), QStringLiteral("EUR 50,00"), badge},
        {"offer flag without price, department discount replaces the badge",
         {money("50"), Value(true), Value(), Value(), single(10)}, 1.0f,
         QStringLiteral("<strike>EUR 50,00</strike>"), QStringLiteral("EUR 45,00"), QStringLiteral(" - 10% ")},
        {"offer price above the list price: struck, no percentage",
         {money("50"), Value(true), money("60"), Value(), Value()}, 1.0f,
         QStringLiteral("<strike>EUR 50,00</strike>"), QStringLiteral("EUR 60,00"), badge},
        {"offer price equal to the list price: struck, no percentage",
         {money("50"), Value(true), money("50"), Value(), Value()}, 1.0f,
         QStringLiteral("<strike>EUR 50,00</strike>"), QStringLiteral("EUR 50,00"), badge},
        {"offer on a list price of 0",
         {money("0"), Value(true), money("5"), Value(), Value()}, 1.0f,
         QStringLiteral("<strike>EUR 0,00</strike>"), QStringLiteral("EUR 5,00"), badge},
        {"offer is not multiplied by the discount factor",
         {money("100"), Value(true), money("75"), Value(), single(10)}, 0.5f,
         QStringLiteral("<strike>EUR 100,00</strike>"), QStringLiteral("EUR 75,00"), badge + QStringLiteral(" - 25% ")},
        {"offer flag false ignores the offer price",
         {money("100"), Value(false), money("75"), Value(), Value()}, 1.0f,
         QString(), QStringLiteral("EUR 100,00"), QString()},
        {"shop discount alone",
         {money("100"), Value(), Value(), Value(), Value()}, 0.8f,
         QStringLiteral("<strike>EUR 100,00</strike>"), QStringLiteral("EUR 80,00"), QStringLiteral(" - 20% ")},
        {"department and shop discounts multiply in single precision",
         {money("59.90"), Value(), Value(), Value(), single(10)}, toSingle(0.9),
         QStringLiteral("<strike>EUR 59,90</strike>"), QStringLiteral("EUR 48,52"), QStringLiteral(" - 19% ")},
        {"a Null list price reads as 0",
         {Value(), Value(), Value(), Value(), Value()}, 1.0f,
         QString(), QStringLiteral("EUR 0,00"), QString()},
    };
    // In the single-precision row the factor is 0.9f x 0.9f, about 0.81. So 59.90 becomes about
    // 48.519, shown as 48,52, and the percentage is 100 - 81 = 19.
    for (const Case& c : cases) {
        PriceSettings set = s;
        // Each case starts from a copy of the shared settings, so one case's shop factor never
        // leaks into the next.
        set.shopDiscount = c.shopDiscount;
        const PriceDisplay d = priceDisplay(c.in, set, shop);
        EXPECT_EQ(d.listino, c.listino) << c.name;
        EXPECT_EQ(d.prezzo, c.prezzo) << c.name;
        EXPECT_EQ(d.offerta, c.offerta) << c.name;
    }
}

TEST(ItemPrices, PercentageShownOnlyWhenTicked)
{
    const ShopState shop = italianShop();
    PriceSettings s = withoutVat();
    s.showDiscount = 0;
    s.showOffer = 0;
    PriceInputs offer{money("100"), Value(true), money("80"), Value(), Value()};
    EXPECT_EQ(priceDisplay(offer, s, shop).offerta, QString());
    PriceInputs discount{money("100"), Value(), Value(), Value(), single(25)};
    EXPECT_EQ(priceDisplay(discount, s, shop).offerta, QString());
    // Only 1 counts as ticked here. The grey state, 2, shows no percentage.
    s.showDiscount = 2; // a grey check box is not ticked
    EXPECT_EQ(priceDisplay(discount, s, shop).offerta, QString());
}

TEST(ItemPrices, VatIncludedAppliesToEveryShownAmount)
{
    ShopState shop = italianShop();
    // An exchange rate of 2 halves each shown price for the second currency.
    shop.CambioValuta = 2;
    PriceSettings s = withoutVat();
    s.vatIncluded = true;
    s.useSecondCurrency = 1;

    PriceInputs offer{money("100"), Value(true), money("80"), single(20), Value()};
    // 20 % VAT is added to every amount: list 100 becomes 120, offer 80 becomes 96, and its
    // second-currency value is 96 / 2 = 48. The VAT text is empty and the cart rate is "0" because
    // the VAT is already in the price.
    PriceDisplay d = priceDisplay(offer, s, shop);
    EXPECT_EQ(d.iva, QString());
    EXPECT_EQ(d.cartIva, QStringLiteral("0"));
    EXPECT_EQ(d.listino, QStringLiteral("<strike>EUR 120,00</strike>"));
    EXPECT_EQ(d.prezzo, QStringLiteral("EUR 96,00"));
    EXPECT_EQ(d.cambio, QStringLiteral("USD 48,00"));
    EXPECT_EQ(d.offerta, s.offerBadge + QStringLiteral(" - 20% "));

    // The VAT of a discounted price is taken on the discounted amount.
    PriceInputs discount{money("100"), Value(), Value(), single(20), single(50)};
    // 100 less 50 % is 50, and 20 % VAT on that gives 60. The struck list price is 100 plus VAT,
    // 120.
    d = priceDisplay(discount, s, shop);
    EXPECT_EQ(d.listino, QStringLiteral("<strike>EUR 120,00</strike>"));
    EXPECT_EQ(d.prezzo, QStringLiteral("EUR 60,00"));
    EXPECT_EQ(d.cartPrezzo, QStringLiteral("60.00"));
}

TEST(ItemPrices, SecondCurrency)
{
    ShopState shop = italianShop();
    PriceSettings s = withoutVat();
    PriceInputs in{money("10"), Value(), Value(), Value(), Value()};
    struct Case {
        double rate;
        int ticked;
        const char* decimals;
        const char* cambio;
    };
    // The second-currency amount is the price divided by the rate, so 10 / 0.5 = 20. In the first
    // row the mask "0" rounds 19362.6 to 19.363, with the Italian thousands point. Any text
    // appears only with a ticked box (1) and a non-zero rate.
    const Case cases[] = {
        {0.00051646, 1, "0", "USD 19.363"}, // 10 / rate in double precision
        {0.5, 1, "0.00", "USD 20,00"},
        {0, 1, "0.00", ""},                // exchange rate 0: nothing
        {2, 0, "0.00", ""},                // not ticked
        {2, 2, "0.00", ""},                // grey
    };
    for (const Case& c : cases) {
        shop.CambioValuta = c.rate;
        shop.FormatoDecimali2 = QString::fromLatin1(c.decimals);
        s.useSecondCurrency = c.ticked;
        EXPECT_EQ(priceDisplay(in, s, shop).cambio, QString::fromLatin1(c.cambio)) << c.rate;
    }
}

// Large amounts and the rounding steps: the VAT is rounded to single precision before it
// becomes Currency, the Currency conversion takes halves to even, and the shown text rounds
// halves away from zero.
TEST(ItemPrices, RoundingOfLargeAmounts)
{
    const ShopState shop = italianShop();
    PriceSettings s = withoutVat();
    s.vatIncluded = true;
    s.showOffer = 0;
    struct Case {
        const char* prezzo;
        double iva;
        double sconto;
        const char* prezzoText;
        const char* cart;
    };
    // Without comment below, 1234.5 with 22 % VAT adds 271.59 and gives 1506.09.
    const Case cases[] = {
        // VAT 100000.004 becomes 100000.0078125 in single precision: ,03 rather than ,02.
        {"500000.02", 20, -1, "EUR 600.000,03", "600000.03"},
        // VAT 27160.4916 -> single 27160.4921875 -> Currency 27160.4922.
        {"123456.78", 22, -1, "EUR 150.617,27", "150617.27"},
        // VAT 199999.998 -> single 200000.
        {"999999.99", 20, -1, "EUR 1.199.999,99", "1199999.99"},
        {"1234.5", 22, -1, "EUR 1.506,09", "1506.09"},
        // 2.50 less 15 %: 2.125 exactly; the text rounds the half away from zero.
        {"2.50", 0, 15, "EUR 2,13", "2.13"},
        {"123456789.99", 0, -1, "EUR 123.456.789,99", "123456789.99"},
        // 19.99 less 20 % in single precision: 15.992.
        {"19.99", 0, 20, "EUR 15,99", "15.99"},
    };
    for (const Case& c : cases) {
        // In the table an iva of 0 and an sconto of -1 stand for Null fields.
        PriceInputs in{money(c.prezzo), Value(), Value(), c.iva > 0 ? single(c.iva) : Value(),
                       c.sconto >= 0 ? single(c.sconto) : Value()};
        const PriceDisplay d = priceDisplay(in, s, shop);
        EXPECT_EQ(d.prezzo, QString::fromLatin1(c.prezzoText)) << c.prezzo;
        EXPECT_EQ(d.cartPrezzo, QString::fromLatin1(c.cart)) << c.prezzo;
    }
    // The discount percentage is rounded to single precision first: 100 - 100 x 0.85f is
    // 14.999998, shown as 15.
    PriceInputs fifteen{money("2.50"), Value(), Value(), Value(), single(15)};
    EXPECT_EQ(priceDisplay(fifteen, s, shop).offerta, QStringLiteral(" - 15% "));
}

TEST(ItemPrices, EnglishNotationAndNoDecimals)
{
    ShopState shop = italianShop();
    shop.SeparatoreMigliaia = QStringLiteral(",");
    shop.SeparatoreDecimali = QStringLiteral(".");
    PriceSettings s = withoutVat();
    PriceInputs in{money("1234.5"), Value(), Value(), Value(), single(12.5)};
    PriceDisplay d = priceDisplay(in, s, shop);
    EXPECT_EQ(d.listino, QStringLiteral("<strike>EUR 1,234.50</strike>"));
    // 1234.5 less 12.5 % is 1080.1875, shown as 1,080.19 in the English notation. The percentage
    // takes "." as well.
    EXPECT_EQ(d.prezzo, QStringLiteral("EUR 1,080.19"));
    EXPECT_EQ(d.offerta, QStringLiteral(" - 12.5% "));

    shop.FormatoDecimali1 = QStringLiteral("0");
    PriceInputs whole{money("1234.5"), Value(), Value(), Value(), Value()};
    d = priceDisplay(whole, s, shop);
    // With the mask "0" the half in 1234.5 rounds away from zero to 1235, and the cart price
    // follows the same mask.
    EXPECT_EQ(d.prezzo, QStringLiteral("EUR 1,235"));
    EXPECT_EQ(d.cartPrezzo, QStringLiteral("1235"));
}

TEST(ItemPrices, CartWeight)
{
    // The weight drops a leading zero and trailing zeros, shows Null as "0", and prints the
    // single-precision 1.1 as "1.1".
    EXPECT_EQ(cartWeight(single(0.25)), QStringLiteral(".25"));
    EXPECT_EQ(cartWeight(Value()), QStringLiteral("0"));
    EXPECT_EQ(cartWeight(single(12)), QStringLiteral("12"));
    EXPECT_EQ(cartWeight(single(1.1)), QStringLiteral("1.1"));
}

} // namespace
} // namespace mx
