/*
 * Turns a product's list price, offer price and its department's VAT and discount into the texts
 * an item shows. vatRate and discountFactor reduce the department fields to single-precision
 * factors, and vatOn adds tax to Currency amounts. priceDisplay then picks one of three cases: the
 * offer price, the discounted list price, or the list price as it is. Each shown amount is
 * formatted through priceText.
 */
#include "sitebuild/itemrecord_prices.h"

#include "generation/textfuncs.h"
#include "shop/shopstate.h"

namespace mx {

namespace {

// The integer part of every price mask, with group separators; priceText appends the shop's
// decimals mask to it.
const QString kPriceMask = QStringLiteral("###,###,###,##");

// A number field read as a single-precision value.
float singleOf(const Value& v)
{
    return toSingle(v.toDouble());
}

// The VAT on an amount: amount x rate rounded to single precision, then to Currency.
Currency vatOn(Currency amount, float rate)
{
    // With a rate of 0.2f, 100.00 gives 20.00. The product is rounded to single precision before
    // it becomes Currency.
    return Currency::fromDouble(toSingle(amount.toDouble() * double(rate)));
}

// " -" + the percentage with the shop's decimal separator + "% ".
QString discountText(double percent, const ShopState& shop)
{
    return QStringLiteral(" -") + PuntoDecimale(Str(Round(percent, 2)), shop) + QStringLiteral("% ");
}

} // namespace

bool isEmptyField(const Value& v)
{
    return v.isNull() || (v.type() == Value::Type::Text && v.toString().trimmed().isEmpty());
}

float vatRate(const Value& iva)
{
    if (isEmptyField(iva))
        return 0.0f;
    return toSingle(double(singleOf(iva)) / 100.0);
}

float discountFactor(const Value& sconto, float shopDiscount)
{
    if (isEmptyField(sconto))
        return shopDiscount;
    // With sconto 10 and a shop factor of 0.95, own is 0.9 and the result is about 0.855.
    const float own = toSingle((100.0 - double(singleOf(sconto))) / 100.0);
    return toSingle(double(own) * double(shopDiscount));
}

QString priceText(Currency amount, const QString& symbol, const QString& decimalsMask, const ShopState& shop)
{
    return symbol + SeparatoriNegozio(Format(amount, kPriceMask + decimalsMask), shop);
}

PriceDisplay priceDisplay(const PriceInputs& in, const PriceSettings& settings, const ShopState& shop)
{
    PriceDisplay out;
    const bool onOffer = in.offerta.toBool();

    // New and offer marks: the badge depends on the offer flag alone.
    if (settings.showOffer == 1 && onOffer)
        out.offerta = settings.offerBadge;

    const float r = vatRate(in.iva);
    const float f = discountFactor(in.sconto, settings.shopDiscount);

    // List price and VAT text. An empty list price reads as 0.
    const Currency listAmount = in.prezzo.toCurrency();
    Currency a = listAmount;
    // When VAT is not included, the amount stays without tax. The rate then goes into a "+ label
    // rate%" text, and only when the rate is above zero.
    if (settings.vatIncluded)
        a = a + vatOn(a, r);
    else if (r > 0.0f)
        out.iva = QStringLiteral("+ ") + settings.vatLabel
                  + StrSingle(toSingle(double(r) * 100.0)) + QStringLiteral("%");
    const QString listText = priceText(a, shop.SimboloValuta1, shop.FormatoDecimali1, shop);

    Currency p = a;
    QString shownText = listText;
    // The offer case comes before the discount case, but only when the flag is set and the offer
    // price is filled in. With list 100, 20% VAT included and offer 90, the struck price is 120
    // and p becomes 108. The percentage (1 - 108/120) x 100 then gives " -10% ", appended after
    // the badge.
    if (!isEmptyField(in.offertaprezzo) && onOffer) {
        out.listino = QStringLiteral("<strike>") + listText + QStringLiteral("</strike>");
        const Currency old = a;
        p = in.offertaprezzo.toCurrency();
        const Currency vat = vatOn(p, r);
        if (settings.vatIncluded)
            p = p + vat;
        // The zero check keeps the division defined. An offer price above the old price shows no
        // percentage.
        if (old.raw() != 0 && old > p && settings.showDiscount == 1)
            out.offerta += discountText((1.0 - p.toDouble() / old.toDouble()) * 100.0, shop);
        shownText = priceText(p, shop.SimboloValuta1, shop.FormatoDecimali1, shop);
    } else if (f != 1.0f) {
        out.listino = QStringLiteral("<strike>") + listText + QStringLiteral("</strike>");
        // The factor applies to the amount without VAT, and the tax is added after. So list 100,
        // factor 0.9 and 20% included VAT show 108.
        p = Currency::fromDouble(toSingle(listAmount.toDouble() * double(f)));
        if (settings.vatIncluded)
            p = p + vatOn(p, r);
        if (settings.showDiscount == 1)
            out.offerta = discountText(toSingle(100.0 - 100.0 * double(f)), shop);
        shownText = priceText(p, shop.SimboloValuta1, shop.FormatoDecimali1, shop);
    }

    out.shown = p;
    out.cartPrezzo = FormatoPrezzo(p, shop);
    out.prezzo = shownText;
    out.cartIva = settings.vatIncluded ? QStringLiteral("0") : StrSingle(r).trimmed();
    // The rate check keeps the division away from zero. The converted amount is the shown price,
    // with offer or discount and VAT already applied.
    if (shop.CambioValuta > 0 && settings.useSecondCurrency == 1) {
        const Currency second = Currency::fromDouble(p.toDouble() / shop.CambioValuta);
        out.cambio = priceText(second, shop.SimboloValuta2, shop.FormatoDecimali2, shop);
    }
    return out;
}

QString cartWeight(const Value& peso)
{
    if (isEmptyField(peso))
        return QStringLiteral("0");
    return StrSingle(singleOf(peso)).trimmed();
}

} // namespace mx
