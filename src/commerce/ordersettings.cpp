/*
 * Implements the order settings rules without widgets: converting the mandatory boxes to and from
 * a bit mask, looking up the fixed privacy and tag strings by index, and inserting a tag at the
 * caret.
 */
#include "commerce/ordersettings.h"

#include "platform/db/value.h"

namespace mx {

CaselleObbligatori caselleObbligatori(const Value& mask)
{
    CaselleObbligatori boxes {};
    if (!mask.isNumber())
        return boxes;
    // Bits above the fourth are ignored; for example, mask 9 sets box 0 and box 3.
    const qint64 bits = mask.toInt();
    for (int i = 0; i < kCampiObbligatori; ++i)
        boxes[size_t(i)] = (bits & (qint64(1) << i)) != 0;
    return boxes;
}

int mascheraObbligatori(const CaselleObbligatori& boxes)
{
    int mask = 0;
    for (int i = 0; i < kCampiObbligatori; ++i)
        if (boxes[size_t(i)])
            mask += 1 << i;
    return mask;
}

QString p3pDefault() { return QStringLiteral("ALL CUR ADM CONi PHY ONL UNI PUR COM NAV INT OUR STP"); }

QString p3pIndirizzo(int index)
{
    static const char* const addresses[] = { "http://www.privacycouncil.com/", "http://www.w3.org/P3P/" };
    return index >= 0 && index < 2 ? QString::fromLatin1(addresses[index]) : QString();
}

QString tagEmail(int index)
{
    static const char* const tags[] = { "<<importo>>", "<<codice>>", "<<riepilogo>>" };
    return index >= 0 && index < kTagEmail ? QString::fromLatin1(tags[index]) : QString();
}

TagInserito inserisciTag(const QString& text, int caret, int selection, const QString& tag)
{
    // The caret is clamped to 1..max(1, length). Caret 0 inserts after the first character, and in
    // empty text the tag simply becomes the whole text.
    const int p = qBound(1, caret, int(qMax<qsizetype>(1, text.size())));
    TagInserito out;
    out.text = text.left(p) + tag + text.mid(p);
    out.selectionStart = p;
    out.selectionLength = selection + int(tag.size());
    return out;
}

} // namespace mx
