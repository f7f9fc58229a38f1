#pragma once
// Numbers as the program formats and parses them. The regional settings are Italian and
// fixed whatever the Linux locale: "," is the decimal separator, "." the thousands one.
#include <QString>
#include <cstdint>
#include <optional>

namespace mx {

// Plain number text: "." as the decimal point, no thousands separator, no 0 before the point
// for magnitudes below 1, a leading blank for values >= 0 ("Str"): 0.85 -> " .85",
// -0.5 -> "-.5", 12 -> " 12". Doubles print with up to 15 significant digits, singles with 7.
QString Str(double value);
QString StrSingle(float value);

// "Val": reads the longest leading number of text with "." as decimal point (blanks inside
// are skipped, "&H" hex and "&O" octal prefixes read, "e"/"d" exponents read); 0 when none.
double Val(const QString& text);

// Whether text as typed by the user is a number in the regional settings (Italian):
// blanks around, sign, "." thousands groups, "," decimals, currency-free.
bool IsNumeric(const QString& text);
// Parses a number typed by the user in the regional settings; nullopt when it is not one.
std::optional<double> parseNumber(const QString& text);

// "Format" with a mask. Masks use "0" (digit), "#" (optional digit), "." (decimal point,
// printed as the regional ","), "," (thousands grouping, printed as the regional ".").
// Examples: Format(1.5, "0.00") -> "1,50"; Format(7, "###000") -> "007";
// Format(1234567.891, "###,###,###,##0.00") -> "1.234.567,89".
QString Format(double value, const QString& mask);
// "Format" of a number with no mask: general number in regional form ("1,5").
QString Format(double value);

// "Hex": upper-case hexadecimal of the whole part of value (negatives as 32-bit two's complement).
QString Hex(qint64 value);

// "CSng": rounds a double to single precision.
float toSingle(double value);

// Currency: a 64-bit count of ten-thousandths. Conversion from a double rounds half to even.
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 tenThousandths) { Currency c; c.m_raw = tenThousandths; return c; }
    static Currency fromDouble(double value);
    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / 10000.0; }
    Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    auto operator<=>(const Currency&) const = default;

private:
    qint64 m_raw = 0;
};

} // namespace mx
