#include "platform/db/value.h"

#include "platform/db/jettype.h"
#include "platform/db/sqlite_p.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace mx {

namespace {

// A plain number: optional sign, digits with an optional "." decimal part, optional exponent.
bool parsePlain(const QString& text, double* out)
{
    // The pattern fixes the shape before QLocale::c() reads the text, so only "." is a decimal
    // point and no group separators get through; "1." and ".5" pass, while "", "." and "1e" are
    // refused.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (ok && out)
        *out = d;
    return ok;
}

qint64 roundHalfEven(double d)
{
    if (std::isnan(d))
        return 0;
    const double r = std::nearbyint(d); // the default rounding mode: ties to even
    // A NaN has no integer and gives 0, and results at or beyond the qint64 range are clamped to
    // its ends, because converting such a double to qint64 is undefined; inside the range 2.5
    // gives 2 and 3.5 gives 4.
    if (r >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (r <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

QString currencyText(qint64 raw)
{
    const bool neg = raw < 0;
    // Negating in quint64 gives the magnitude even for the smallest qint64, which has no positive
    // qint64; raw 125000 gives "12" and "5000" cut to "5", so "12.5", and raw -30000 gives "-3".
    const quint64 a = neg ? quint64(0) - quint64(raw) : quint64(raw);
    QString s = QString::number(a / 10000);
    QString frac = QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    return neg ? QLatin1Char('-') + s : s;
}

} // namespace

namespace dbi {

bool parsePlainNumber(const QString& text, double* out)
{
    return parsePlain(text, out);
}

// Exact text -> ten-thousandths for plain decimal numbers (rounding half to even beyond the
// fourth decimal); numbers with an exponent go through a double.
bool parsePlainCurrency(const QString& text, qint64* raw)
{
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QString t = text.trimmed();
    const auto m = re.match(t);
    // Text that is not a plain decimal (an exponent, as in "1e3") or has no digits at all ("",
    // ".", "-") takes the double route; the bound is qint64's maximum over 10000, so fromDouble
    // stays in range.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
        double d = 0;
        if (!parsePlain(t, &d) || !std::isfinite(d) || std::fabs(d) >= 922337203685477.5807)
            return false;
        *raw = Currency::fromDouble(d).raw();
        return true;
    }
    // A missing integer part, as in ".5", reads as 0.
    const QString intPart = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    QString frac = m.captured(3);
    // Digits beyond the fourth decimal only decide the rounding: for "12.34567", frac becomes
    // "3456" and rest "7", and value 123456 becomes 123457.
    const QString rest = frac.size() > 4 ? frac.mid(4) : QString();
    frac = frac.left(4).leftJustified(4, QLatin1Char('0'));
    bool ok = false;
    const qint64 whole = intPart.toLongLong(&ok);
    qint64 value = 0;
    if (!ok || __builtin_mul_overflow(whole, qint64(10000), &value)
        || __builtin_add_overflow(value, frac.toLongLong(), &value))
        return false;
    if (!rest.isEmpty()) {
        const QChar first = rest.front();
        const bool beyondHalf = std::any_of(rest.cbegin() + 1, rest.cend(),
                                            [](QChar c) { return c != QLatin1Char('0'); });
        // Half to even on the raw count: a first rest digit above 5 rounds up, and an exact 5
        // (zeros after it) rounds up only an odd value, so "0.00005" stays 0 and "0.00015" becomes
        // 2.
        if (first > QLatin1Char('5') || (first == QLatin1Char('5') && (beyondHalf || value % 2 != 0)))
            ++value;
    }
    if (value < 0)
        return false;
    *raw = m.captured(1) == QLatin1String("-") ? -value : value;
    return true;
}

} // namespace dbi

int checkBoxValue(const Value& v)
{
    // Null is tested before toBool, which would read it as false, because the box must show it as
    // undetermined.
    if (v.isNull())
        return kUndetermined;
    return v.toBool() ? kChecked : kUnchecked;
}

bool Value::toBool() const
{
    switch (m_type) {
    case Type::Null: return false;
    case Type::Bool:
    case Type::Int:
    // Bool, Int and Currency share m_int, so any non-zero raw count is true.
    case Type::Currency: return m_int != 0;
    case Type::Double: return m_double != 0;
    case Type::Date: return true;
    case Type::Text: {
        // The words are matched on the trimmed text; any other text is true only when it reads as
        // a non-zero plain number, so "0.0" and "abc" are false.
        const QString t = m_text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("Vero"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        return parsePlain(t, &d) && d != 0;
    }
    }
    return false;
}

qint64 Value::toInt() const
{
    switch (m_type) {
    case Type::Null:
    case Type::Date: return 0;
    case Type::Bool: return m_int ? -1 : 0;
    case Type::Int: return m_int;
    case Type::Double: return roundHalfEven(m_double);
    case Type::Currency: {
        // Integer division truncates toward zero and the remainder keeps the sign, so twice its
        // magnitude against 10000 finds the half: 25000 (2.5) gives 2, 35000 gives 4, -35000 gives
        // -4.
        qint64 q = m_int / 10000;
        const qint64 r = m_int % 10000;
        const qint64 twice = 2 * (r < 0 ? -r : r);
        if (twice > 10000 || (twice == 10000 && q % 2 != 0))
            q += m_int < 0 ? -1 : 1;
        return q;
    }
    case Type::Text: {
        double d = 0;
        return parsePlain(m_text, &d) ? roundHalfEven(d) : 0;
    }
    }
    return 0;
}

double Value::toDouble() const
{
    switch (m_type) {
    case Type::Null:
    case Type::Date: return 0;
    case Type::Bool: return m_int ? -1 : 0;
    case Type::Int: return double(m_int);
    case Type::Double: return m_double;
    case Type::Currency: return Currency::fromRaw(m_int).toDouble();
    case Type::Text: {
        double d = 0;
        return parsePlain(m_text, &d) ? d : 0;
    }
    }
    return 0;
}

Currency Value::toCurrency() const
{
    switch (m_type) {
    case Type::Null:
    case Type::Date: return Currency();
    case Type::Bool: return Currency::fromRaw(m_int ? -10000 : 0);
    case Type::Int: return Currency::fromRaw(m_int * 10000);
    case Type::Currency: return Currency::fromRaw(m_int);
    case Type::Double:
        if (!std::isfinite(m_double) || std::fabs(m_double) >= 922337203685477.5807)
            return Currency();
        return Currency::fromDouble(m_double);
    case Type::Text: {
        qint64 raw = 0;
        return dbi::parsePlainCurrency(m_text, &raw) ? Currency::fromRaw(raw) : Currency();
    }
    }
    return Currency();
}

QString Value::toString() const
{
    switch (m_type) {
    case Type::Null: return QString();
    case Type::Bool: return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int: return QString::number(m_int);
    case Type::Double:
        // Below 1e15 the fixed form avoids an exponent; NaN, the infinities and larger magnitudes
        // take the 'g' form, so 1e20 prints with an exponent.
        if (std::isfinite(m_double) && std::fabs(m_double) < 1e15)
            return QString::number(m_double, 'f', QLocale::FloatingPointShortest);
        return QString::number(m_double, 'g', QLocale::FloatingPointShortest);
    case Type::Currency: return currencyText(m_int);
    case Type::Text: return m_text;
    case Type::Date: return isoDateText(m_date);
    }
    return QString();
}

QDateTime Value::toDateTime() const
{
    if (m_type == Type::Date)
        return m_date;
    if (m_type == Type::Text)
        return parseIsoDate(m_text);
    return QDateTime();
}

bool Value::operator==(const Value& o) const
{
    if (isNumber() && o.isNumber()) {
        if (m_type == o.m_type && m_type != Type::Double)
            return m_int == o.m_int;
        if (m_type == Type::Currency && o.m_type == Type::Int)
            return m_int == o.m_int * 10000;
        if (m_type == Type::Int && o.m_type == Type::Currency)
            return m_int * 10000 == o.m_int;
        return toDouble() == o.toDouble();
    }
    // Bool is not a number kind here, so a Bool never equals an Int.
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case Type::Null: return true;
    case Type::Bool: return m_int == o.m_int;
    case Type::Text: return m_text == o.m_text;
    case Type::Date: return m_date == o.m_date;
    default: return false;
    }
}

QVariant Value::toVariant() const
{
    switch (m_type) {
    case Type::Null: return QVariant();
    case Type::Bool: return QVariant(m_int != 0);
    case Type::Int: return QVariant(qlonglong(m_int));
    case Type::Double: return QVariant(m_double);
    case Type::Currency: return QVariant(toDouble());
    case Type::Text: return QVariant(m_text);
    case Type::Date: return QVariant(m_date);
    }
    return QVariant();
}

Value Value::fromVariant(const QVariant& v)
{
    // Invalid and null variants both become Null before the type switch.
    if (!v.isValid() || v.isNull())
        return Value();
    switch (v.typeId()) {
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Value(qint64(v.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: return Value(qint64(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return Value(v.toDouble());
    case QMetaType::QDateTime: return Value(v.toDateTime());
    case QMetaType::QDate: return Value(v.toDate());
    default: return Value(v.toString());
    }
}

QString describe(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null: return QStringLiteral("Null");
    case Value::Type::Bool: return QStringLiteral("Bool ") + v.toString();
    case Value::Type::Int: return QStringLiteral("Int ") + v.toString();
    case Value::Type::Double: return QStringLiteral("Double ") + v.toString();
    case Value::Type::Currency: return QStringLiteral("Currency ") + v.toString();
    case Value::Type::Text: return QStringLiteral("Text \"") + v.toString() + QLatin1Char('"');
    case Value::Type::Date: return QStringLiteral("Date ") + v.toString();
    }
    return QString();
}

} // namespace mx
