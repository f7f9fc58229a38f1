/*
 * Reads a column's default text as a value without running it as SQL. bare() strips blanks, one
 * leading "=" and nested outer parentheses. Then defaultValue tries, in order, a number, a quoted
 * text in single or double quotes, boolean words, NULL, Jet's date functions and SQLite's date
 * keywords. isDeclarableDefault applies the same stripping but accepts a narrower set.
 */
#include "platform/db/defaultvalue.h"

#include <QDateTime>
#include <QRegularExpression>

namespace mx {

namespace {

// The text without blanks around it, one level of parentheses and a leading "=".
QString bare(const QString& text)
{
    // The "=" is removed before the parentheses, so "= ((5))" becomes "5" but in "(=5)" the "="
    // stays inside.
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('=')))
        t = t.mid(1).trimmed();
    while (t.size() >= 2 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = t.mid(1, t.size() - 2).trimmed();
    return t;
}

// A text between quote characters q, the quote doubled inside; nullopt when it is not one.
std::optional<QString> quoted(const QString& t, QChar q)
{
    if (t.size() < 2 || t.front() != q || t.back() != q)
        return std::nullopt;
    QString out;
    for (qsizetype i = 1; i < t.size() - 1; ++i) {
        // A doubled quote stands for one quote: "'it''s'" gives it's, while "'a'b'" gives nullopt.
        if (t[i] == q) {
            if (i + 1 >= t.size() - 1 || t[i + 1] != q)
                return std::nullopt; // a lone quote inside: more than one literal
            ++i;
        }
        out += t[i];
    }
    return out;
}

std::optional<Value> number(const QString& t)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    // Accepts forms such as "5.", ".5" and "1e3".
    static const QRegularExpression real(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    // Integers are tried first, so "42" becomes Int; "99999999999999999999" fails toLongLong, then
    // matches real and becomes a Double.
    if (integer.match(t).hasMatch()) {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return Value(n);
    }
    if (real.match(t).hasMatch()) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return Value(d);
    }
    return std::nullopt;
}

} // namespace

std::optional<Value> defaultValue(const QString& defaultText)
{
    const QString t = bare(defaultText);
    if (t.isEmpty())
        return std::nullopt;
    if (auto n = number(t))
        return n;
    if (auto s = quoted(t, QLatin1Char('\'')))
        return Value(*s);
    if (auto s = quoted(t, QLatin1Char('"')))
        return Value(*s);
    const QString word = t.toLower();
    if (word == QLatin1String("true") || word == QLatin1String("yes") || word == QLatin1String("on"))
        return Value(qint64(1));
    if (word == QLatin1String("false") || word == QLatin1String("no") || word == QLatin1String("off"))
        return Value(qint64(0));
    if (word == QLatin1String("null"))
        return Value();
    const QDateTime now = QDateTime::currentDateTime();
    const QString iso = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    if (word == QLatin1String("now()"))
        return Value(now.toString(iso));
    if (word == QLatin1String("date()"))
        return Value(QDateTime(now.date(), QTime(0, 0)).toString(iso));
    // Time() keeps only the clock time, paired with the date 1899-12-30.
    if (word == QLatin1String("time()"))
        return Value(QDateTime(QDate(1899, 12, 30), now.time()).toString(iso));
    // SQLite's own date keywords, in universal time as SQLite gives them.
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    if (word == QLatin1String("current_timestamp"))
        return Value(utc.toString(iso));
    if (word == QLatin1String("current_date"))
        return Value(utc.toString(QStringLiteral("yyyy-MM-dd")));
    if (word == QLatin1String("current_time"))
        return Value(utc.toString(QStringLiteral("HH:mm:ss")));
    return std::nullopt;
}

bool isDeclarableDefault(const QString& defaultText)
{
    const QString t = bare(defaultText);
    // Text in double quotes, yes/no/on/off and Jet's Date(), Now() and Time() are refused here
    // though defaultValue reads them; an empty text is refused.
    if (number(t) || quoted(t, QLatin1Char('\'')))
        return true;
    const QString word = t.toLower();
    return word == QLatin1String("true") || word == QLatin1String("false") || word == QLatin1String("null")
        || word == QLatin1String("current_timestamp") || word == QLatin1String("current_date")
        || word == QLatin1String("current_time");
}

} // namespace mx
