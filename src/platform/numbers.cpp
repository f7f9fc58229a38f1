/*
 * Converts numbers to and from text with a comma as the decimal sign and a period between
 * thousands. Masked formatting goes through Decimal, a digit string with a point position built
 * from a double (15 significant digits) or from a Currency's raw count of ten-thousandths.
 * formatDecimal scales and rounds that Decimal as the mask parsed by parseMask asks, then lays it
 * out token by token. Val reads leniently (blanks dropped, "." as decimal sign, reading stops at
 * the first foreign character), while parseNumber accepts only a whole text in the comma style.
 * Out-of-range conversions throw NumberOverflow.
 */
#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace mx {

namespace {

// Used by Format and parseNumber; Val always reads "." as the decimal sign and takes no thousands
// separator.
const QChar kDecimalSep = QLatin1Char(',');
const QChar kThousandsSep = QLatin1Char('.');

// A decimal number: value = (negative ? -1 : 1) * 0.digits * 10^point. digits has no leading
// or trailing zeros; it is empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    // Where the point falls before the digits: digits "12" with point 1 is 1.2, with point 3 is
    // 120, with point -1 is 0.012.
    int point = 0;

    bool isZero() const { return digits.empty(); }

    // Example: "00120" with point 3 (1.2) drops two leading zeros, giving "120" with point 1, then
    // the trailing zero, giving "12" with point 1, the same 1.2. A string of zeros becomes empty,
    // the zero value.
    void trim()
    {
        const auto lead = digits.find_first_not_of('0');
        if (lead == std::string::npos) {
            digits.clear();
            return;
        }
        digits.erase(0, lead);
        point -= int(lead);
        digits.erase(digits.find_last_not_of('0') + 1);
    }

    // Keeps `decimals` digits after the point, halves away from zero.
    void round(int decimals)
    {
        // keep counts the digits that survive. Example: "12345" with point 2 (12.345) to 2
        // decimals keeps 4, sees '5' and rounds up to "1235" (12.35). A carry through nines adds a
        // digit: "999" with point 1 (9.99) to 1 decimal becomes "100" with point 2, trimmed to "1"
        // (10). A negative keep means the value is below half of the last kept place, so it
        // becomes zero.
        const int keep = point + decimals;
        if (keep >= int(digits.size()))
            return;
        if (keep < 0) {
            digits.clear();
            return;
        }
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[i];
            }
        }
        trim();
    }

    // Digits of the whole part, without leading zeros ("" for a magnitude below 1).
    std::string wholeDigits() const
    {
        // Pads with zeros when the point lies beyond the digits: "12" with point 4 gives "1200".
        if (point <= 0 || isZero())
            return {};
        std::string s = digits.substr(0, std::min<size_t>(point, digits.size()));
        s.append(point - s.size(), '0');
        return s;
    }

    // The first n digits after the point.
    std::string fractionDigits(int n) const
    {
        std::string s;
        for (int k = 0; k < n; ++k) {
            // Positions before the first digit or after the last read as '0': "5" with point -1
            // (0.05) gives "050" for n = 3.
            const int i = point + k;
            s += i >= 0 && i < int(digits.size()) ? digits[i] : '0';
        }
        return s;
    }
};

Decimal decimalOf(double value)
{
    Decimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    // Scientific form with 15 significant digits: "d.dddddddddddddde+XX".
    char buf[40];
    // Precision 14 in scientific form gives 15 significant digits, e.g. 1234.5 as
    // "1.23450000000000e+03", read as digits "123450000000000" with point 4, then trimmed to
    // "12345". Zero and non-finite values give the zero Decimal.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string s(buf, r.ptr);
    const auto e = s.find('e');
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.point = std::stoi(s.substr(e + 1)) + 1;
    d.trim();
    return d;
}

Decimal decimalOf(Currency value)
{
    Decimal d;
    d.negative = value.raw() < 0;
    // The magnitude is negated in unsigned arithmetic so the most negative raw value does not
    // overflow. The point sits four places from the end because raw counts ten-thousandths: raw
    // 12345 gives "12345" with point 1 (1.2345); raw 5 gives point -3 (0.0005).
    const quint64 magnitude = d.negative ? 0 - quint64(value.raw()) : quint64(value.raw());
    d.digits = std::to_string(magnitude);
    d.point = int(d.digits.size()) - 4;
    d.trim();
    return d;
}

// The shortest general text of a value with at most `precision` significant digits, with
// "." and an upper-case exponent ("0.25", "-1.5E-05", "1E+15").
template <typename T>
QString generalText(T value, int precision)
{
    // The general form picks fixed or exponent notation and drops trailing zeros; -0 compares
    // equal to 0 and gets this branch too.
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

// "Str" form of a general text: no 0 before the point, a blank before a non-negative value.
QString strOf(QString s)
{
    // Example: "0.25" becomes " .25" and "-0.5" becomes "-.5".
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    if (!s.startsWith(QLatin1Char('-')))
        s.prepend(QLatin1Char(' '));
    return s;
}

// --- Format with a mask ---------------------------------------------------------------

struct Token {
    enum Kind { Whole, Point, Fraction, Percent, Literal } kind;
    QString text; // Literal only
};

// Filled once by parseMask and read by formatDecimal; the counts drive scaling, rounding and
// padding, the tokens the layout.
struct Mask {
    std::vector<Token> tokens;
    int minWhole = 0;     // placeholders from the first whole "0" to the point
    int fraction = 0;     // placeholders after the point
    int minFraction = 0;  // up to the last "0" after the point
    bool grouping = false;
    int scale = 0;        // thousands divisions by trailing ","
    int percent = 0;
};

// Example: "#,##0.00" gives four whole placeholders with the first "0" at index 3 (minWhole 1),
// grouping because a comma lies between whole placeholders, and two fraction places, both
// required. Commas right after the last whole placeholder scale instead: "0,," divides by a
// million. Commas after the point are dropped.
Mask parseMask(const QString& mask)
{
    Mask m;
    bool afterPoint = false;
    int wholeSeen = 0;        // whole placeholders so far
    int firstZero = -1;       // index among whole placeholders of the first "0"
    int pendingCommas = 0;    // "," met after the last whole placeholder
    // Adjacent literal pieces merge into one token.
    auto literal = [&m](const QString& t) {
        if (!m.tokens.empty() && m.tokens.back().kind == Token::Literal)
            m.tokens.back().text += t;
        else
            m.tokens.push_back({Token::Literal, t});
    };
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++m.fraction;
                if (c == QLatin1Char('0'))
                    m.minFraction = m.fraction;
                m.tokens.push_back({Token::Fraction, {}});
            } else {
                if (pendingCommas > 0 && wholeSeen > 0)
                    m.grouping = true;
                pendingCommas = 0;
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = wholeSeen;
                ++wholeSeen;
                m.tokens.push_back({Token::Whole, {}});
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            m.tokens.push_back({Token::Point, {}});
            if (wholeSeen > 0)
                m.scale = pendingCommas;
            pendingCommas = 0;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint)
                ++pendingCommas;
        } else if (c == QLatin1Char('%')) {
            ++m.percent;
            m.tokens.push_back({Token::Percent, {}});
        } else if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            // A backslash escapes the next character; a backslash at the very end falls to the
            // last branch and stays as text.
            literal(mask.at(++i));
        } else if (c == QLatin1Char('"')) {
            // Quoted text is copied without the quotes; a quote never closed takes the rest of the
            // mask.
            const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            literal(mask.mid(i + 1, stop - i - 1));
            i = stop;
        } else {
            literal(QString(c));
        }
    }
    if (!afterPoint && wholeSeen > 0)
        m.scale = pendingCommas;
    m.minWhole = firstZero < 0 ? 0 : wholeSeen - firstZero;
    return m;
}

QString formatDecimal(Decimal d, const QString& maskText)
{
    const Mask m = parseMask(maskText);
    // Each "%" multiplies by 100 (point moves two places right) and each scaling comma divides by
    // 1000. Example: 0.256 with "0%" becomes 25.6, rounds to 26 and prints "26%".
    d.point += 2 * m.percent - 3 * m.scale;
    d.round(m.fraction);

    std::string whole = d.wholeDigits();
    // Zeros fill the whole part up to minWhole; with grouping a period goes before each group of
    // three from the right, so "1234567" prints "1.234.567".
    if (int(whole.size()) < m.minWhole)
        whole.insert(0, m.minWhole - whole.size(), '0');
    QString wholeText;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (m.grouping && i > 0 && (whole.size() - i) % 3 == 0)
            wholeText += kThousandsSep;
        wholeText += QLatin1Char(whole[i]);
    }
    std::string fraction = d.fractionDigits(m.fraction);
    // Trailing zeros are dropped down to minFraction, since "#" places after the point are
    // optional.
    while (int(fraction.size()) > m.minFraction && fraction.back() == '0')
        fraction.pop_back();

    QString out;
    // The sign checks the rounded value, so -0.001 with "0.00" prints "0,00" and not "-0,00".
    if (d.negative && !d.isZero())
        out += QLatin1Char('-');
    bool wholeDone = false;
    bool fractionDone = false;
    // All whole digits are written at the first whole placeholder or at the point, whichever comes
    // first, and all fraction digits at the first fraction placeholder; later placeholders of the
    // same kind add nothing.
    for (const Token& t : m.tokens) {
        switch (t.kind) {
        case Token::Whole:
            if (!wholeDone)
                out += wholeText;
            wholeDone = true;
            break;
        case Token::Point:
            if (!wholeDone)
                out += wholeText;
            wholeDone = true;
            out += kDecimalSep;
            break;
        case Token::Fraction:
            if (!fractionDone)
                out += QString::fromLatin1(fraction.data(), qsizetype(fraction.size()));
            fractionDone = true;
            break;
        case Token::Percent:
            out += QLatin1Char('%');
            break;
        case Token::Literal:
            out += t.text;
            break;
        }
    }
    return out;
}

// --- Parsing --------------------------------------------------------------------------

bool isBlank(QChar c)
{
    // Only space and tab count as blanks; Val also drops newlines itself.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    // A letter digit above the base is refused as well: 'A' in base 8 gives 10, which is not below
    // 8, so -1.
    return v < base ? v : -1;
}

// Reads an "&H" or "&O" number (or "&" followed by octal digits) at the start of s.
// Values that fit 16 bits are signed 16-bit numbers (&HFFFF is -1), others signed 32-bit.
// `used` receives the characters read; nullopt when s holds no such number or it overflows.
std::optional<double> readHexOct(const QString& s, qsizetype* used)
{
    // A lone "&" followed by digits reads octal, as does "&O".
    if (!s.startsWith(QLatin1Char('&')))
        return std::nullopt;
    qsizetype i = 1;
    int base = 8;
    if (i < s.size() && (s.at(i) == QLatin1Char('H') || s.at(i) == QLatin1Char('h'))) {
        base = 16;
        ++i;
    } else if (i < s.size() && (s.at(i) == QLatin1Char('O') || s.at(i) == QLatin1Char('o'))) {
        ++i;
    }
    quint64 v = 0;
    const qsizetype first = i;
    for (; i < s.size() && digitValue(s.at(i), base) >= 0; ++i) {
        v = v * base + digitValue(s.at(i), base);
        // Checked at each digit, so the accumulator never passes 32 bits by more than one digit's
        // worth and cannot wrap.
        if (v > 0xFFFFFFFFu)
            throw NumberOverflow("hexadecimal or octal number out of range");
    }
    if (i == first)
        return std::nullopt;
    *used = i;
    // Example: &HFFFF is 65535, which fits 16 bits and becomes -1, and &H8000 becomes -32768;
    // &H10000 stays 65536, and &HFFFFFFFF becomes -1 as a 32-bit value.
    return v <= 0xFFFF ? double(qint16(quint16(v))) : double(qint32(quint32(v)));
}

// Builds a double from a mantissa of digits with an optional "." and a decimal exponent.
// nullopt beyond the double range; values too small for it become 0.
std::optional<double> composeNumber(const std::string& mantissa, long exponent, bool negative)
{
    std::string s = mantissa;
    if (exponent != 0)
        s += 'e' + std::to_string(exponent);
    double v = 0;
    // A result out of range is told apart by the order of its magnitude: order is the exponent
    // plus the digits before the point counted from the first non-zero digit. "5" with exponent
    // 400 has order 401, an overflow (nullopt); "0.001" with exponent -400 has a negative order
    // and becomes a signed zero.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Tell an underflow from an overflow by the magnitude's order.
        const auto firstDigit = mantissa.find_first_of("123456789");
        const auto point = std::min(mantissa.find('.'), mantissa.size());
        const long order = exponent + (long(point) - long(firstDigit));
        if (order < 0)
            return negative ? -0.0 : 0.0;
        return std::nullopt;
    }
    // Any other failure reads as 0.
    if (r.ec != std::errc())
        return 0.0;
    return negative ? -v : v;
}

bool isExponentMark(QChar c)
{
    return c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') || c == QLatin1Char('D');
}

// Reads "[+|-]digits" at s[i]; returns the number of characters read (0 when no digit).
qsizetype readExponent(const QString& s, qsizetype i, long* exponent)
{
    const qsizetype start = i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        negative = s.at(i++) == QLatin1Char('-');
    const qsizetype digits = i;
    long e = 0;
    // isDigit accepts digits of other scripts too; only ASCII digits count. The clamp keeps the
    // value from overflowing long; any clamped exponent is far beyond the double range, where
    // composeNumber decides.
    for (; i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128; ++i)
        e = std::min(e * 10 + (s.at(i).unicode() - '0'), 100000L);
    if (i == digits)
        return 0;
    *exponent = negative ? -e : e;
    return i - start;
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Reads digits with one decimal point from s[i] into mantissa (the point written as ".");
// a thousands separator after a digit and before the point is skipped. Returns the end.
qsizetype readMantissa(const QString& s, qsizetype i, QChar decimal, QChar thousands, std::string* mantissa)
{
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (isAsciiDigit(c)) {
            *mantissa += char(c.unicode());
        } else if (c == decimal && !point) {
            *mantissa += '.';
            point = true;
        } else if (c != thousands || thousands.isNull() || point || mantissa->empty()) {
            break;
        }
    }
    return i;
}

} // namespace

// --- Currency -------------------------------------------------------------------------

std::optional<Currency> Currency::tryFromDouble(double value)
{
    // raw is value times 10000 rounded to the nearest integer. The range check is written negated
    // so that NaN fails it too.
    const double scaled = std::nearbyint(value * 10000.0);
    // 2^63 is exactly representable; the range is [-2^63, 2^63).
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        return std::nullopt;
    return fromRaw(qint64(scaled));
}

Currency Currency::fromDouble(double value)
{
    if (const auto c = tryFromDouble(value))
        return *c;
    throw NumberOverflow("currency value out of range");
}

Currency Currency::roundedTo(int decimals) const
{
    if (decimals >= 4)
        return *this;
    // unit is ten to the power of the places dropped. Ties go to the even neighbour: raw 12350 to
    // 2 decimals gives q 123 and a remainder of exactly half a unit, and q is odd, so 1.24; raw
    // 12250 stays 1.22; raw 12345 rounds down to 1.23 because 90 < 100.
    qint64 unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    qint64 q = m_raw / unit;
    const qint64 r = m_raw % unit; // same sign as m_raw
    const qint64 twice = 2 * (r < 0 ? -r : r);
    if (twice > unit || (twice == unit && q % 2 != 0))
        q += m_raw < 0 ? -1 : 1;
    return fromRaw(q * unit);
}

// --- Text of numbers --------------------------------------------------------------------

QString Str(double value)
{
    // Precision 15 for a double and 7 for a float; e.g. 0.25 gives " .25".
    return strOf(generalText(value, 15));
}

QString StrSingle(float value)
{
    return strOf(generalText(value, 7));
}

QString Str(Currency value)
{
    const Decimal d = decimalOf(value);
    if (d.isZero())
        return QStringLiteral(" 0");
    const std::string whole = d.wholeDigits();
    // Trailing zeros are already trimmed, so only the significant decimals show: raw 12345 prints
    // " 1.2345", raw -5000 prints "-.5" and raw 20000 prints " 2".
    const std::string fraction = d.fractionDigits(std::max(0, int(d.digits.size()) - d.point));
    QString s = QLatin1String(d.negative ? "-" : " ") + QString::fromLatin1(whole.data(), qsizetype(whole.size()));
    if (!fraction.empty())
        s += QLatin1Char('.') + QString::fromLatin1(fraction.data(), qsizetype(fraction.size()));
    return s;
}

QString Format(double value)
{
    return generalText(value, 15).replace(QLatin1Char('.'), kDecimalSep);
}

QString FormatSingle(float value)
{
    return generalText(value, 7).replace(QLatin1Char('.'), kDecimalSep);
}

QString Format(double value, const QString& mask)
{
    if (mask.isEmpty())
        return Format(value);
    return formatDecimal(decimalOf(value), mask);
}

QString Format(Currency value, const QString& mask)
{
    // With no mask a currency prints as its double would, through the general text.
    if (mask.isEmpty())
        return Format(value.toDouble());
    return formatDecimal(decimalOf(value), mask);
}

QString Hex(qint64 value)
{
    // Negative values that fit 32 bits print as 32-bit two's complement (-1 gives "FFFFFFFF");
    // smaller negatives print all 64 bits.
    const quint64 bits = value < 0 && value >= std::numeric_limits<qint32>::min()
                             ? quint64(quint32(qint32(value)))
                             : quint64(value);
    return QString::number(bits, 16).toUpper();
}

// --- Parsing ----------------------------------------------------------------------------

double Val(const QString& text)
{
    // Blanks and newlines are dropped anywhere, so "1 2 3" reads as 123. Reading stops at the
    // first character that cannot continue the number: "12abc" gives 12, and text with no digit
    // gives 0.
    QString s;
    s.reserve(text.size());
    for (const QChar c : text)
        if (!isBlank(c) && c != QLatin1Char('\n'))
            s += c;

    qsizetype used = 0;
    // An overflowing "&H" or "&O" number throws out of Val, as an overflowing decimal does below.
    if (const auto v = readHexOct(s, &used))
        return *v;

    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        negative = s.at(i++) == QLatin1Char('-');
    std::string mantissa;
    // No thousands separator is set here, so a comma ends the number.
    i = readMantissa(s, i, QLatin1Char('.'), QChar(), &mantissa);
    if (mantissa.find_first_of("0123456789") == std::string::npos)
        return 0;
    long exponent = 0;
    if (i < s.size() && isExponentMark(s.at(i)))
        readExponent(s, i + 1, &exponent);
    if (const auto v = composeNumber(mantissa, exponent, negative))
        return *v;
    throw NumberOverflow("number out of range");
}

std::optional<double> parseNumber(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    QString s = text.mid(begin, end - begin);
    if (s.isEmpty())
        return std::nullopt;

    bool negative = false;
    bool signed_ = false;
    // The sign may lead or trail ("12-" is -12), with blanks between it and the digits.
    if (s.at(0) == QLatin1Char('+') || s.at(0) == QLatin1Char('-')) {
        negative = s.at(0) == QLatin1Char('-');
        signed_ = true;
        s.remove(0, 1);
        while (!s.isEmpty() && isBlank(s.at(0)))
            s.remove(0, 1);
    } else if (s.endsWith(QLatin1Char('+')) || s.endsWith(QLatin1Char('-'))) {
        negative = s.endsWith(QLatin1Char('-'));
        signed_ = true;
        s.chop(1);
        while (!s.isEmpty() && isBlank(s.back()))
            s.chop(1);
    }
    if (s.isEmpty())
        return std::nullopt;

    qsizetype used = 0;
    try {
        if (const auto v = readHexOct(s, &used)) {
            // A hexadecimal or octal text must be the whole text and carry no sign.
            if (used != s.size() || signed_)
                return std::nullopt;
            return *v;
        }
    } catch (const NumberOverflow&) {
        return std::nullopt;
    }

    std::string mantissa;
    qsizetype i = readMantissa(s, 0, kDecimalSep, kThousandsSep, &mantissa);
    if (mantissa.find_first_of("0123456789") == std::string::npos)
        return std::nullopt;
    long exponent = 0;
    if (i < s.size() && isExponentMark(s.at(i))) {
        const qsizetype n = readExponent(s, i + 1, &exponent);
        if (n == 0)
            return std::nullopt;
        i += 1 + n;
    }
    // Anything left after the number (a second point, letters, a stray sign) rejects the text.
    if (i != s.size())
        return std::nullopt;
    return composeNumber(mantissa, exponent, negative);
}

bool IsNumeric(const QString& text)
{
    return parseNumber(text).has_value();
}

// --- Conversions ------------------------------------------------------------------------

float toSingle(double value)
{
    // Halfway between the largest single and 2^128 (a tie rounds up, to infinity).
    static const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::fabs(value) >= limit)
        throw NumberOverflow("single-precision value out of range");
    return static_cast<float>(value);
}

namespace {
template <typename T>
T roundToInteger(double value)
{
    // nearbyint rounds ties to even in the default rounding mode: 2.5 gives 2, 3.5 gives 4. The
    // negated range check also throws for NaN.
    const double r = std::nearbyint(value);
    if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
        throw NumberOverflow("integer value out of range");
    return T(r);
}
} // namespace

qint16 CInt(double value)
{
    return roundToInteger<qint16>(value);
}

qint32 CLng(double value)
{
    return roundToInteger<qint32>(value);
}

double Round(double value, int digits)
{
    // digits of zero or below rounds to a whole number. Magnitudes from 2^52 up are whole already,
    // and scaling them could overflow. Example: Round(1.25, 1) scales to 12.5, which rounds to 12,
    // giving 1.2.
    if (digits <= 0 || !(std::fabs(value) < 0x1p52))
        return std::nearbyint(value); // larger magnitudes are whole already
    const double scale = std::pow(10.0, digits);
    return std::nearbyint(value * scale) / scale;
}

} // namespace mx
