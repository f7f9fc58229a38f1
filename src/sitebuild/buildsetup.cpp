/*
 * Turns setting texts and field values into the typed values the site build uses, each function on
 * its own with no shared state; only shippingVatFraction reads the shop database.
 */
#include "sitebuild/buildsetup.h"

#include "platform/db/database.h"
#include "platform/db/value.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mx {

std::array<QString, 10> priceListSuffixes()
{
    // The loop starts at 1, so s[0] stays an empty string: price list 1 has no suffix and lists 2
    // to 10 take "1" to "9".
    std::array<QString, 10> s;
    for (int i = 1; i < 10; ++i)
        s[size_t(i)] = QString::number(i);
    return s;
}

QString boundControlText(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null: return QString();
    case Value::Type::Int: return QString::number(v.toInt());
    case Value::Type::Double:
    case Value::Type::Currency: return Format(v.toDouble());
    case Value::Type::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return v.toString();
    }
}

int boundCheckValue(const Value& v)
{
    return checkBoxValue(v);
}

int showcaseColumns(const QString& text)
{
    const auto n = parseNumber(text);
    if (!n || !std::isfinite(*n))
        return 3;
    // Worked cases: "4.6" rounds to 5 and gives 5, "0.2" rounds to 0 and gives 3, and "25" is
    // capped at 10.
    const double r = Round(*n);
    if (r < 1)
        return 3;
    return r > 10 ? 10 : int(r);
}

float shopDiscountFactor(const QString& text)
{
    if (!IsNumeric(text))
        return 1.0f;
    const auto n = parseNumber(text);
    if (!n)
        return 1.0f;
    const float d = toSingle(*n);
    if (d < 0.0f || d > 100.0f)
        return 1.0f;
    // A discount of 20 gives (100 - 20) / 100 = 0.8.
    return (100.0f - d) / 100.0f;
}

int menuDepth(const QString& text)
{
    // Clamped while still a double: converting a value beyond the int range is undefined.
    constexpr double kLow = std::numeric_limits<int>::min();
    // The top bound is one below the int maximum so that the + 1 cannot overflow: "1e12" clamps to
    // INT_MAX - 1 and the function returns INT_MAX.
    constexpr double kHigh = std::numeric_limits<int>::max() - 1;
    return int(std::clamp(Val(text), kLow, kHigh)) + 1;
}

float shippingVatFraction(Database& shopDb)
{
    const Value v = shopDb.scalar(QStringLiteral("SELECT ivaspese FROM pagamento LIMIT 1"));
    // A stored 22 gives 0.22.
    return float(v.toDouble()) / 100.0f;
}

} // namespace mx
