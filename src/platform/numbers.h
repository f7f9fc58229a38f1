#pragma once
// Numbers as the program formats and parses them. The regional settings are Italian and
// fixed whatever the Linux locale: "," is the decimal separator, "." the thousands one.
// Nothing here depends on the C or Qt locale.
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace mx {

// A value outside the range of the type it is converted to (the runtime's "Overflow").
class NumberOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// Currency: a 64-bit count of ten-thousandths. Conversion from a double rounds half to even.
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 tenThousandths) { Currency c; c.m_raw = tenThousandths; return c; }
    // Rounds to the nearest ten-thousandth, halves to even; NumberOverflow when out of range.
    static Currency fromDouble(double value);
    static std::optional<Currency> tryFromDouble(double value);
    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / 10000.0; }
    // Rounds to 0..4 decimals, halves to even: 2.125 -> 2.12, 2.135 -> 2.14, 2.5 -> 2 (0 decimals).
    Currency roundedTo(int decimals) const;
    Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency operator-() const { return fromRaw(-m_raw); }
    auto operator<=>(const Currency&) const = default;

private:
    qint64 m_raw = 0;
};

// Plain number text: "." as the decimal point, no thousands separator, no 0 before the point
// for magnitudes below 1, a leading blank for values >= 0 ("Str"): 0.85 -> " .85",
// -0.5 -> "-.5", 12 -> " 12". Doubles print with up to 15 significant digits, singles with 7,
// currency amounts with up to 4 decimals; very large or small magnitudes take an exponent
// (" 1E+15", " 1E-05"). The trimmed form used in scripts is Str(x).trimmed().
// A float passed to Str is widened first (0.2f -> " .200000002980232"): use StrSingle.
QString Str(double value);
QString StrSingle(float value);
QString Str(Currency value);

// "Val": reads the longest leading number of text with "." as decimal point (blanks inside
// are skipped, "&H" hex and "&O" octal prefixes read, "e"/"d" exponents read); 0 when none.
// NumberOverflow when the number is beyond the double range.
double Val(const QString& text);

// Whether text as typed by the user is a number in the regional settings (Italian):
// blanks around, one sign before or after the digits, "." thousands separators inside the
// whole part (read loosely, as the runtime does: "1.5" is 15), one "," before the decimals,
// an optional exponent, or an "&H"/"&O" number; no currency symbol.
bool IsNumeric(const QString& text);
// Parses a number typed by the user in the regional settings; nullopt when it is not one.
std::optional<double> parseNumber(const QString& text);

// "Format" with a mask. Masks use "0" (digit), "#" (optional digit), "." (decimal point,
// printed as the regional ","), "," (thousands grouping, printed as the regional "."; one
// right before the decimal point divides by 1000 instead), "%" (percent); other characters,
// "\x" and "quoted" texts are copied. The value is rounded to the mask's decimals with halves
// away from zero, on its 15-digit decimal form; a negative value that does not round to 0
// gets a leading "-". An empty mask gives the general form.
// Examples: Format(1.5, "0.00") -> "1,50"; Format(7, "###000") -> "007";
// Format(1234567.891, "###,###,###,##0.00") -> "1.234.567,89"; Format(0, "#####") -> "".
QString Format(double value, const QString& mask);
QString Format(Currency value, const QString& mask);
// "Format" of a number with no mask: general number in regional form ("1,5", "0,25", "1E+20"),
// up to 15 significant digits; this is also the runtime's number-to-text conversion (CStr).
QString Format(double value);
// The same for a single-precision value: up to 7 significant digits (0.2f -> "0,2").
QString FormatSingle(float value);

// "Hex": upper-case hexadecimal of the whole part of value (negatives as 32-bit two's complement).
QString Hex(qint64 value);

// "CSng": rounds a double to single precision; NumberOverflow beyond the single range.
float toSingle(double value);
// "CInt" and "CLng": round to a whole number, halves to even (2.5 -> 2, 3.5 -> 4);
// NumberOverflow outside the 16-bit or 32-bit range.
qint16 CInt(double value);
qint32 CLng(double value);
// "Round": rounds to digits decimals, halves to even (Round(2.5) -> 2, Round(0.125, 2) -> 0.12).
double Round(double value, int digits = 0);

} // namespace mx
