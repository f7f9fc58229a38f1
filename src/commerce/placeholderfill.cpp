/*
 * Fills template text and formats values for it. ElaboraPG replaces each item's placeholder in
 * turn, guarding against a value that holds its own placeholder and against growth past
 * kMaxFillLength. fillForm escapes a value for the kind of template it goes into, and CodificaInfo
 * flattens line breaks.
 */
#include "commerce/placeholderfill.h"

namespace mx {

std::optional<QString> ElaboraPG(const QString& sTesto, const QList<FillItem>& items)
{
    QString text = sTesto;
    for (const FillItem& item : items) {
        const QString& ph = item.placeholder;
        // An empty placeholder would match everywhere, so it is skipped.
        if (ph.isEmpty() || item.value.contains(ph))
            continue;
        // Text before an occurrence holds no earlier one, so the next search may start where a
        // placeholder could first end inside the new text: the same result as searching from the
        // first character, without the quadratic cost.
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = text.indexOf(ph, from);
            if (at < 0)
                break;
            // The length the text would have is checked before each replacement, so the returned
            // text never exceeds kMaxFillLength.
            if (text.size() - ph.size() + item.inserted.size() > kMaxFillLength)
                return std::nullopt;
            text.replace(at, ph.size(), item.inserted);
            // Example: with "#ab" found at 10, the search resumes at 8, the earliest place where a
            // match can start that uses inserted text.
            from = qMax<qsizetype>(0, at - ph.size() + 1);
        }
    }
    return text;
}

QString fillForm(const QString& value, FillForm form)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (form == FillForm::Attribute) {
            switch (u) {
            case u'&': out += QStringLiteral("&amp;"); break;
            case u'"': out += QStringLiteral("&quot;"); break;
            case u'\'': out += QStringLiteral("&#39;"); break;
            case u'<': out += QStringLiteral("&#60;"); break;
            case u'>': out += QStringLiteral("&#62;"); break;
            case u'%': out += QStringLiteral("&#37;"); break;
            default: out += c;
            }
        } else {
            switch (u) {
            case u'\\': out += QStringLiteral("\\\\"); break;
            case u'\'': out += QStringLiteral("\\'"); break;
            // A "<" closes the quoted string, appends chr(60) and reopens the string, so the PHP
            // value keeps the character while the file holds no "<".
            case u'<': out += QStringLiteral("' . chr(60) . '"); break;
            case u'>': out += QStringLiteral("' . chr(62) . '"); break;
            case u'%': out += QStringLiteral("' . chr(37) . '"); break;
            default: out += c;
            }
        }
    }
    return out;
}

QString CodificaInfo(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char('|');
    return out;
}

} // namespace mx
