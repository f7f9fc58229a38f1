/*
 * Reads the currency settings from the settings record and applies them to ShopState: symbols,
 * exchange rate, separators and decimal formats. currencyFields takes the raw values;
 * applyCurrencyFields uses numeric values directly and sends text values through applyExchangeRate
 * and applyNotation, which parse them as typed text.
 */
#include "shop/currency.h"

#include "platform/db/datasource.h"
#include "platform/numbers.h"
#include "shop/shopstate.h"

#include <cmath>

namespace mx {

namespace {

// A rate as the box ends up holding it: a negative one is rewritten as its absolute value in
// single precision and read again.
double positiveRate(double rate)
{
    // Zero, positive values and NaN pass unchanged.
    if (!(rate < 0))
        return rate;
    try {
        // The rate goes through single precision and its printed form, so -1.1 comes back as the
        // value of "1.1" as printed in single precision; when that text does not parse or
        // overflows, the double's absolute value is used.
        if (const auto again = parseNumber(FormatSingle(std::fabs(toSingle(rate)))))
            return *again;
    } catch (const NumberOverflow&) {
    }
    return std::fabs(rate);
}

void setSeparators(double notation, ShopState& state)
{
    // Only 0 and 1 choose separators; any other value, such as 2, leaves the current ones.
    if (notation == 0) {
        state.SeparatoreMigliaia = QStringLiteral(".");
        state.SeparatoreDecimali = QStringLiteral(",");
    } else if (notation == 1) {
        state.SeparatoreMigliaia = QStringLiteral(",");
        state.SeparatoreDecimali = QStringLiteral(".");
    }
}

QString symbolOf(const Value& v)
{
    const QString text = v.toString(); // Null: ""
    // Only non-empty text gets a symbol; for example, "EUR" gives "EUR ".
    return text.isEmpty() ? QString() : currencySymbol(text);
}

} // namespace

CurrencyFields currencyFields(const DataSource& generale)
{
    const auto f = [&](const char* name) { return generale.field(QString::fromLatin1(name)); };
    return { f("valuta1"), f("valuta2"), f("cambio"), f("notazione"), f("decimali1"), f("decimali2") };
}

void applyCurrencyFields(const CurrencyFields& fields, ShopState& state)
{
    state.SimboloValuta1 = symbolOf(fields.valuta1);
    state.SimboloValuta2 = symbolOf(fields.valuta2);
    if (fields.cambio.isNumber())
        state.CambioValuta = positiveRate(fields.cambio.toDouble());
    else
        applyExchangeRate(fields.cambio.toString(), state);
    if (fields.notazione.isNumber())
        setSeparators(fields.notazione.toDouble(), state);
    else
        applyNotation(fields.notazione.toString(), state);
    state.FormatoDecimali1 = decimalsFormat(checkBoxValue(fields.decimali1));
    state.FormatoDecimali2 = decimalsFormat(checkBoxValue(fields.decimali2));
}

QString currencySymbol(const QString& text) { return text.trimmed() + QLatin1Char(' '); }

void applyExchangeRate(const QString& text, ShopState& state)
{
    // Blank text resets the rate to 0, while text that does not parse leaves the current rate.
    if (text.trimmed().isEmpty()) {
        state.CambioValuta = 0;
        return;
    }
    if (const auto rate = parseNumber(text))
        state.CambioValuta = positiveRate(*rate);
}

void applyNotation(const QString& text, ShopState& state)
{
    try {
        setSeparators(Val(text), state);
    } catch (const NumberOverflow&) {
        // Beyond any notation: the separators stay.
    }
}

// Any value other than kUnchecked gives two decimals.
QString decimalsFormat(int checkValue) { return checkValue == kUnchecked ? QStringLiteral("0") : QStringLiteral("0.00"); }

} // namespace mx
