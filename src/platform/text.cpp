/*
 * Two string helpers: trimming spaces from both ends, and escaping text for a PHP literal.
 */
#include "platform/text.h"

namespace mx {

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

QString phpString(const QString& text, QChar quote)
{
    const bool single = quote == QLatin1Char('\'');
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        // Example: with quote ' the text it's $x becomes it\'s $x; with quote " the text a$b
        // becomes a\$b.
        if (c == QLatin1Char('\\') || c == quote || (!single && c == QLatin1Char('$')))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace mx
