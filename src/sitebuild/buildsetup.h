#pragma once
// The values the build's set-up reads from the settings record and the shop database.
#include <QString>
#include <array>

namespace mx {

class Value;
class Database;

// "", "1" .. "9": the column suffixes of price lists 1 to 10.
std::array<QString, 10> priceListSuffixes();

// The text a main-window control shows for a bound field: Null as "", whole numbers as their
// digits, other numbers in the regional form ("12,5"), texts as they are.
QString boundControlText(const Value& v);
// The value of a check box bound to a Yes/No field, by the program's one rule (checkBoxValue):
// 0 clear, 1 ticked, 2 undetermined for a Null field. Each reader compares it as its setting
// asks: "above 0" and "other than 0" count an undetermined box as ticked, "has the value 1" does
// not.
int boundCheckValue(const Value& v);

// Showcase columns from the text of colonnevetrina: a number below 1, an empty text or a
// non-number gives 3, above 10 gives 10.
int showcaseColumns(const QString& text);
// The shop discount factor from the text of the shop discount: (100 - d) / 100 in single
// precision for a number d from 0 to 100, otherwise 1.
float shopDiscountFactor(const QString& text);
// The menu depth: the numeric value of the text of livelliaperti plus 1 (an empty text: 1),
// held within the int range (a huge number gives the largest depth, a huge negative one the
// smallest).
int menuDepth(const QString& text);
// ivaspese of the first record of pagamento / 100 (0 when empty).
float shippingVatFraction(Database& shopDb);

} // namespace mx
