/*
 * Converts between the Value a caller writes or reads and what a SQLite column declared with a Jet
 * type name holds. parseDeclaredType turns a declared SQL type into a ColumnType by matching its
 * leading word against the name table. toStorage then checks a value against that ColumnType and
 * converts it, throwing through mismatch on anything the column cannot hold, and fromStorage turns
 * what SQLite returns into the Value that column type reads as. Dates go both ways as ISO text,
 * written by isoDateText and read by parseIsoDate through parseIsoDateParts.
 */
#include "platform/db/jettype.h"

#include "platform/db/dberror.h"
#include "platform/db/sqlite_p.h"

#include <QRegularExpression>

#include <cfloat>
#include <cmath>

namespace mx {

namespace {

// One accepted spelling of a declared type and the Jet type it reads as; parseDeclaredType
// compares its word against each spelling in turn, without regard to case.
struct TypeName {
    const char* name;
    JetType type;
};

// Jet's names and the usual synonyms of its SQL.
const TypeName kNames[] = {
    {"TEXT", JetType::Text},         {"VARCHAR", JetType::Text},     {"CHAR", JetType::Text},
    {"LONGTEXT", JetType::Memo},     {"MEMO", JetType::Memo},        {"NOTE", JetType::Memo},
    {"LONGCHAR", JetType::Memo},     {"YESNO", JetType::YesNo},      {"BIT", JetType::YesNo},
    {"LOGICAL", JetType::YesNo},     {"BOOLEAN", JetType::YesNo},    {"BYTE", JetType::Byte},
    {"TINYINT", JetType::Byte},      {"INTEGER", JetType::Integer},  {"SHORT", JetType::Integer},
    {"SMALLINT", JetType::Integer},  {"LONG", JetType::Long},        {"INT", JetType::Long},
    {"COUNTER", JetType::Counter},   {"AUTOINCREMENT", JetType::Counter},
    {"SINGLE", JetType::Single},     {"REAL", JetType::Single},      {"DOUBLE", JetType::Double},
    {"FLOAT", JetType::Double},      {"CURRENCY", JetType::Currency}, {"MONEY", JetType::Currency},
    {"DATETIME", JetType::DateTime}, {"DATE", JetType::DateTime},
};

// Throws a TypeMismatch whose message names the field, the column's label and the value, with the
// reason appended after a colon when given, e.g. "field F (Byte) cannot hold <value>: out of
// range". Because it is noreturn, the conversions below can call it where they would otherwise
// need a return.
[[noreturn]] void mismatch(const QString& field, const ColumnType& column, const Value& v, const QString& why = {})
{
    QString msg = QStringLiteral("field %1 (%2) cannot hold %3").arg(field, jetTypeLabel(column.type), describe(v));
    if (!why.isEmpty())
        msg += QStringLiteral(": ") + why;
    throw DbError(DbErrorKind::TypeMismatch, msg);
}

// The whole number a value stands for, rounded half to even; false when it is none.
bool wholeNumber(const Value& v, qint64* out)
{
    switch (v.type()) {
    case Value::Type::Bool:
    case Value::Type::Int:
    case Value::Type::Currency: *out = v.toInt(); return true;
    case Value::Type::Double:
        // The bound sits just under 2^63 (about 9.223e18), so any Double that passes converts to
        // qint64 without overflow; infinities and NaN are refused before that.
        if (!std::isfinite(v.toDouble()) || std::fabs(v.toDouble()) > 9.2e18)
            return false;
        *out = v.toInt();
        return true;
    // Text counts only when dbi::parsePlainNumber accepts it; the number then goes through a
    // Double Value, so it is rounded the same way as a Double argument.
    case Value::Type::Text: {
        double d = 0;
        if (!dbi::parsePlainNumber(v.toString(), &d) || !std::isfinite(d) || std::fabs(d) > 9.2e18)
            return false;
        *out = Value(d).toInt();
        return true;
    }
    // Dates and any other kind are no whole number, so the integer columns refuse them.
    default: return false;
    }
}

// Like wholeNumber but keeps fractions; a non-finite result, such as an infinite Double or text
// that parses to one, counts as no number.
bool realNumber(const Value& v, double* out)
{
    switch (v.type()) {
    case Value::Type::Bool:
    case Value::Type::Int:
    case Value::Type::Currency:
    case Value::Type::Double: *out = v.toDouble(); return std::isfinite(*out);
    case Value::Type::Text: return dbi::parsePlainNumber(v.toString(), out) && std::isfinite(*out);
    default: return false;
    }
}

} // namespace

ColumnType parseDeclaredType(const QString& declared)
{
    // The grammar: blanks, a word of letters, blanks, then optionally "(" size [, scale] ")"
    // with blanks allowed inside; a bracket that does not close that way gives no size.
    const QStringView t(declared);
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < t.size() && t[i].isSpace())
            ++i;
    };
    const auto isAsciiLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return t.mid(from, i - from);
    };
    skipBlanks();
    const qsizetype wordStart = i;
    // The word ends at the first character that is not an ASCII letter, so in "DOUBLE PRECISION"
    // only DOUBLE is read and the rest is ignored.
    while (i < t.size() && isAsciiLetter(t[i]))
        ++i;
    // With no leading letter, as in empty or all-blank text or "(50)", the result is the default
    // ColumnType: Unknown with size 0.
    if (i == wordStart)
        return {};
    const QStringView word = t.mid(wordStart, i - wordStart);
    skipBlanks();
    QStringView size;
    if (i < t.size() && t[i] == u'(') {
        ++i;
        skipBlanks();
        const QStringView n = digits();
        skipBlanks();
        bool closed = !n.isEmpty();
        if (closed && i < t.size() && t[i] == u',') {
            ++i;
            skipBlanks();
            closed = !digits().isEmpty();
            skipBlanks();
        }
        // Traced: "TEXT ( 50 , 2 )" gives size 50 and drops the scale. "TEXT(50" never closes and
        // "TEXT(,5)" has no size digits, so size stays empty in both and the Text size falls back
        // to 255.
        if (closed && i < t.size() && t[i] == u')')
            size = n;
    }
    for (const auto& n : kNames) {
        if (word.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            ColumnType c{n.type, 0};
            if (n.type == JetType::Text)
                c.size = size.isEmpty() ? 255 : size.toInt();
            return c;
        }
    }
    return {};
}

QString declaredTypeName(JetType type, int size)
{
    switch (type) {
    // A size of 0 or less is written as 255, the size parseDeclaredType gives a bare TEXT, so a
    // type written here and read back keeps its size.
    case JetType::Text: return QStringLiteral("TEXT(%1)").arg(size > 0 ? size : 255);
    case JetType::Memo: return QStringLiteral("LONGTEXT");
    case JetType::YesNo: return QStringLiteral("YESNO");
    case JetType::Byte: return QStringLiteral("BYTE");
    case JetType::Integer: return QStringLiteral("INTEGER");
    case JetType::Long: return QStringLiteral("LONG");
    case JetType::Counter: return QStringLiteral("COUNTER");
    case JetType::Single: return QStringLiteral("SINGLE");
    case JetType::Double: return QStringLiteral("DOUBLE");
    case JetType::Currency: return QStringLiteral("CURRENCY");
    case JetType::DateTime: return QStringLiteral("DATETIME");
    case JetType::Unknown: return QString();
    }
    // Reached only for a value outside the enumerators, since every JetType has a case above.
    return QString();
}

QString jetTypeLabel(JetType type)
{
    switch (type) {
    case JetType::Text: return QStringLiteral("Text");
    case JetType::Memo: return QStringLiteral("Memo");
    case JetType::YesNo: return QStringLiteral("Yes/No");
    case JetType::Byte: return QStringLiteral("Byte");
    case JetType::Integer: return QStringLiteral("Integer");
    case JetType::Long: return QStringLiteral("Long");
    case JetType::Counter: return QStringLiteral("AutoNumber");
    case JetType::Single: return QStringLiteral("Single");
    case JetType::Double: return QStringLiteral("Double");
    case JetType::Currency: return QStringLiteral("Currency");
    case JetType::DateTime: return QStringLiteral("Date/Time");
    case JetType::Unknown: return QStringLiteral("Unknown");
    }
    return QString();
}

// Null passes for every column type. Every other case either returns a Value of the stored kind or
// ends in mismatch, which throws, so no case falls through into the next.
Value toStorage(const Value& v, const ColumnType& column, const QString& field)
{
    if (v.isNull())
        return Value();
    switch (column.type) {
    case JetType::Text:
    case JetType::Memo: {
        const QString text = v.toString();
        // The length counts QString characters (UTF-16 units): TEXT(5) takes "abcde" and refuses
        // "abcdef".
        if (column.type == JetType::Text && column.size > 0 && text.size() > column.size)
            mismatch(field, column, v, QStringLiteral("longer than %1 characters").arg(column.size));
        return Value(text);
    }
    case JetType::YesNo: {
        double d = 0;
        if (v.type() == Value::Type::Bool)
            return Value(qint64(v.toBool() ? 1 : 0));
        if (!realNumber(v, &d))
            mismatch(field, column, v);
        // Any non-zero number, e.g. -1 or 0.5, stores as 1; only 0 stores as 0.
        return Value(qint64(d != 0 ? 1 : 0));
    }
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::Counter: {
        qint64 n = 0;
        if (!wholeNumber(v, &n))
            mismatch(field, column, v);
        // Long and Counter share the 32-bit range. For example, 300 into a Byte or 40000 into an
        // Integer ends in "out of range", while 40000 into a Long is stored.
        qint64 lo = -2147483648LL, hi = 2147483647LL;
        if (column.type == JetType::Byte)
            lo = 0, hi = 255;
        else if (column.type == JetType::Integer)
            lo = -32768, hi = 32767;
        if (n < lo || n > hi)
            mismatch(field, column, v, QStringLiteral("out of range"));
        return Value(n);
    }
    case JetType::Single: {
        double d = 0;
        if (!realNumber(v, &d))
            mismatch(field, column, v);
        // Magnitudes above FLT_MAX cannot be a float and are refused. The rest are narrowed to
        // float and widened back, so 0.1 is stored as 0.100000001490116..., the float nearest to
        // it.
        if (std::fabs(d) > double(FLT_MAX))
            mismatch(field, column, v, QStringLiteral("out of range"));
        return Value(double(float(d)));
    }
    case JetType::Double: {
        double d = 0;
        if (!realNumber(v, &d))
            mismatch(field, column, v);
        return Value(d);
    }
    case JetType::Currency: {
        switch (v.type()) {
        case Value::Type::Currency:
        // The raw count is in ten-thousandths, so an amount of 1.5 is stored as the Int 15000.
        case Value::Type::Bool: return Value(v.toCurrency().raw());
        case Value::Type::Int:
            // 922337203685477 is (2^63 - 1) / 10000 rounded down, the largest whole amount whose
            // ten-thousandths still fit in qint64; the Double bound below is the same quotient
            // with its fraction, 922337203685477.5807.
            if (std::llabs(v.toInt()) > 922337203685477LL)
                mismatch(field, column, v, QStringLiteral("out of range"));
            return Value(v.toCurrency().raw());
        case Value::Type::Double:
            if (!std::isfinite(v.toDouble()) || std::fabs(v.toDouble()) >= 922337203685477.5807)
                mismatch(field, column, v, QStringLiteral("out of range"));
            return Value(v.toCurrency().raw());
        case Value::Type::Text: {
            qint64 raw = 0;
            // Text is read straight into ten-thousandths by dbi::parsePlainCurrency, never through
            // a double.
            if (!dbi::parsePlainCurrency(v.toString(), &raw))
                mismatch(field, column, v);
            return Value(raw);
        }
        // Dates and any other kind cannot be an amount.
        default: mismatch(field, column, v);
        }
    }
    case JetType::DateTime: {
        QDateTime d;
        // Only Date and Text can give a date. Any other kind leaves d invalid, as does text whose
        // toDateTime is invalid, and both end in mismatch.
        if (v.type() == Value::Type::Date || v.type() == Value::Type::Text)
            d = v.toDateTime();
        if (!d.isValid())
            mismatch(field, column, v);
        return Value(isoDateText(d));
    }
    case JetType::Unknown:
        // A column of unknown type does no checks, but some kinds are flattened for binding: true
        // becomes 1 (not -1), Currency its raw count and Date its ISO text.
        switch (v.type()) {
        case Value::Type::Bool: return Value(qint64(v.toBool() ? 1 : 0));
        case Value::Type::Currency: return Value(v.toCurrency().raw());
        case Value::Type::Date: return Value(isoDateText(v.toDateTime()));
        default: return v;
        }
    }
    return v;
}

Value fromStorage(const Value& stored, const ColumnType& column)
{
    if (stored.isNull())
        return Value();
    // A column may hand back text it kept as text; only Int and Double are converted below, and
    // any other kind is returned as stored so nothing is lost.
    const bool number = stored.type() == Value::Type::Int || stored.type() == Value::Type::Double;
    switch (column.type) {
    case JetType::Text:
    case JetType::Memo: return Value(stored.toString());
    case JetType::YesNo:
        if (number)
            return Value(stored.toDouble() != 0);
        return Value(stored.toBool());
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::Counter: return number ? Value(stored.toInt()) : stored;
    case JetType::Single:
    case JetType::Double: return number ? Value(stored.toDouble()) : stored;
    // Stored ten-thousandths become exact Currency: an Int 12345 reads as 1.2345.
    case JetType::Currency: return number ? Value(Currency::fromRaw(stored.toInt())) : stored;
    case JetType::DateTime: {
        if (stored.type() != Value::Type::Text)
            return stored;
        // Text that is not ISO date text stays Text rather than becoming an invalid date.
        const QDateTime d = parseIsoDate(stored.toString());
        return d.isValid() ? Value(d) : stored;
    }
    case JetType::Unknown: return stored;
    }
    return stored;
}

QString isoDateText(const QDateTime& date)
{
    if (!date.isValid())
        return QString();
    // The format has no milliseconds, so a time of 12:30:45.900 is written as 12:30:45.
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool parseIsoDateParts(const QString& text, QDate* date, QTime* time)
{
    // The time groups are nested: minutes need hours, seconds need minutes and a fraction needs
    // seconds. An absent group captures empty text, which toInt reads as 0, so a date alone gives
    // midnight.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const QString fraction = m.captured(7).left(3);
    // Only the first three fraction digits count, padded on the right: ".5" gives 500 ms, ".05"
    // gives 50 ms and ".123456" gives 123 ms.
    const int ms = fraction.isEmpty() ? 0 : fraction.leftJustified(3, QLatin1Char('0')).toInt();
    *date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    *time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // The pattern checks only digit counts, so month 13 or hour 25 gets past it and is refused
    // here because QDate or QTime is invalid.
    return date->isValid() && time->isValid();
}

QDateTime parseIsoDate(const QString& text)
{
    QDate d;
    QTime t;
    if (!parseIsoDateParts(text, &d, &t))
        return QDateTime();
    // The stored text is whole seconds; a fraction from elsewhere is dropped.
    return QDateTime(d, QTime(t.hour(), t.minute(), t.second()));
}

} // namespace mx
