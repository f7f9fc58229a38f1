#pragma once
// The price display of one item: the shown price of price list 1 with the department's VAT,
// the offer or the discounts applied, the struck-through list price, the VAT text, the cart
// values and the price in the secondary currency.
//
// The arithmetic is the program's: amounts are Currency (ten-thousandths, halves to even),
// the VAT rate and the discount factors are single-precision numbers, and the shown texts go
// through the "Format" masks (halves away from zero) and the shop's separators.
#include "platform/db/value.h"
#include "platform/numbers.h"

#include <QString>

namespace mx {

struct ShopState;

// The settings the price display reads, fixed for a build language.
struct PriceSettings {
    bool vatIncluded = false;   // chkIvaCompresa: shown prices include the VAT
    float shopDiscount = 1.0f;  // shop discount factor (1: none)
    int showOffer = 0;          // chkVisOfferta: 1 = mark the items on offer
    int showDiscount = 0;       // chkVisSconto: 1 = show the discount percentage
    int useSecondCurrency = 0;  // chkCambio: 1 = show the price in the secondary currency
    QString vatLabel;           // the language's text of "carrello_iva"
    QString offerBadge;         // the picture tag of the language's offer badge
};

// What the price display reads of the product (list 1) and of its department.
struct PriceInputs {
    Value prezzo;         // list price (Null: 0)
    Value offerta;        // offer flag (Null: false)
    Value offertaprezzo;  // offer price (Null: no offer price)
    Value iva;            // department VAT rate in percent (Null: none)
    Value sconto;         // department discount of list 1 in percent (Null: none)
};

// The item fields of the price display.
struct PriceDisplay {
    QString offerta;     // offer badge and/or discount percentage
    QString iva;         // "+ IVA 20%" when prices are shown without VAT
    QString listino;     // struck-through list price, or ""
    QString prezzo;      // shown price in the main currency
    QString cartPrezzo;  // shown price as a plain machine number
    QString cartIva;     // VAT rate as a fraction, "0" when prices include it
    QString cambio;      // shown price in the secondary currency, or ""
    Currency shown;      // the shown amount
};

// The VAT rate as a fraction in single precision (20 -> 0.2f); 0 for an empty rate.
float vatRate(const Value& iva);
// The discount factor of an item: the department's discount combined with the shop's.
float discountFactor(const Value& sconto, float shopDiscount);
// A price text: symbol followed by the amount in the price mask of decimalsMask
// (FormatoDecimali1/2), with the shop's separators ("EUR 1.234,50").
QString priceText(Currency amount, const QString& symbol, const QString& decimalsMask, const ShopState& shop);
// Whether a field counts as empty: Null, or a text of blanks only.
bool isEmptyField(const Value& v);

PriceDisplay priceDisplay(const PriceInputs& in, const PriceSettings& settings, const ShopState& shop);

// The plain number text of the weight for the cart ("0" when empty; 0.25 -> ".25").
QString cartWeight(const Value& peso);

} // namespace mx
