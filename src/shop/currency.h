#pragma once
// The currency and number-format values of the open-shop state (SimboloValuta1/2, CambioValuta,
// SeparatoreMigliaia/Decimali, FormatoDecimali1/2) follow the settings record. The boxes of the
// shop settings tab set each one as the user edits it; the shop's load and every change of the
// editing language set them all from the record with applyCurrencyFields. Both go through the
// steps below, so the build sees what the boxes show.
#include "platform/db/value.h"

#include <QString>

namespace mx {

class DataSource;
struct ShopState;

// The columns of generale the values come from.
struct CurrencyFields {
    Value valuta1, valuta2; // currency symbols
    Value cambio;           // units of the main currency for one of the secondary
    Value notazione;        // 0 Italian (1.000,00), 1 English (1,000.00)
    Value decimali1, decimali2; // Yes/No: prices show decimals
};

// The fields of the data source's current record (all Null when it has none).
CurrencyFields currencyFields(const DataSource& generale);

// Sets the seven values of state from the fields. An empty symbol stays empty (the box shows
// nothing and sets nothing); an empty rate is 0; an empty notation is the Italian one.
void applyCurrencyFields(const CurrencyFields& fields, ShopState& state);

// The steps, each for the text of its box.
// A currency symbol: the text without leading and trailing blanks, followed by one blank.
QString currencySymbol(const QString& text);
// The exchange rate typed in the regional form: a negative rate counts as its absolute value
// (as the box rewrites it, from single precision), an empty text is 0, and a text that is not a
// number leaves CambioValuta as it was.
void applyExchangeRate(const QString& text, ShopState& state);
// The notation (the text's leading number, "." decimal point): 0 gives "." thousands and ","
// decimals, 1 gives "," and "."; any other value leaves the separators as they were.
void applyNotation(const QString& text, ShopState& state);
// The decimal format of a "Visualizza decimali" box (checkBoxValue): "0" when clear, "0.00"
// when ticked or undetermined.
QString decimalsFormat(int checkValue);

} // namespace mx
