/*
 * Formats numbers, prices, addresses and texts for the generated pages and scripts. Separators are
 * read once from what Format writes and are then swapped for the shop's own. Texts are made
 * HTML-safe, stripped of markup or quoted for the cart and JavaScript. Every text that goes into a
 * page passes through noPhpOpening.
 */
#include "generation/textfuncs.h"

#include "platform/codepage.h"
#include "platform/db/value.h"
#include "platform/numbers.h"
#include "platform/settings.h"
#include "shop/shopstate.h"

#include <limits>

namespace mx {

namespace {

// The regional separators as the number formatting writes them.
QChar systemDecimalSeparator()
{
    // Whatever Format writes between the digits of 1.5 is taken as the decimal separator; the
    // static keeps the first result for all later calls.
    static const QChar c = Format(1.5, QStringLiteral("0.0")).at(1);
    return c;
}

QChar systemThousandsSeparator()
{
    // The character after the first digit of 3000 formatted with grouping is taken as the
    // thousands separator.
    static const QChar c = Format(3000, QStringLiteral("0,000")).at(1);
    return c;
}

// HTML 4 entity names of the letters U+00C0..U+00FF; empty for U+00D7 and U+00F7.
const char* const kLatin1Entities[64] = {
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   nullptr,
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   nullptr,
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// Whether text holds a "<" and, somewhere after it, a ">".
bool looksLikeMarkup(const QString& text)
{
    const qsizetype lt = text.indexOf(QLatin1Char('<'));
    return lt >= 0 && text.indexOf(QLatin1Char('>'), lt + 1) >= 0;
}

// A field value as text the way the runtime converts it: numbers in the regional form.
QString fieldText(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Double:
    case Value::Type::Currency:
        return Format(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace

QString SeparatoriNegozio(const QString& numberText, const ShopState& shop)
{
    QString t = numberText;
    // The letters act as placeholders so the two swaps can't collide: regional "1.234,50" becomes
    // "1m234d50", then "1,234.50" for a shop with "." decimals and "," thousands.
    t.replace(systemDecimalSeparator(), QLatin1Char('d'));
    t.replace(systemThousandsSeparator(), QLatin1Char('m'));
    t.replace(QLatin1Char('d'), shop.SeparatoreDecimali);
    t.replace(QLatin1Char('m'), shop.SeparatoreMigliaia);
    return t;
}

namespace {

QString priceMask(const ShopState& shop)
{
    // Eighteen "#" placeholders followed by the shop's FormatoDecimali1 make up the mask.
    return QString(18, QLatin1Char('#')) + shop.FormatoDecimali1;
}

QString firstCommaToPoint(QString t)
{
    // Only the first comma is turned into ".", so a regional decimal comma becomes a point.
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    return t;
}

} // namespace

QString FormatoPrezzo(double value, const ShopState& shop)
{
    return firstCommaToPoint(Format(value, priceMask(shop)));
}

QString FormatoPrezzo(Currency value, const ShopState& shop)
{
    return firstCommaToPoint(Format(value, priceMask(shop)));
}

QString PuntoDecimale(const QString& numberText, const ShopState& shop)
{
    // The check is needed because at(0) below requires a non-empty separator.
    if (shop.SeparatoreDecimali.isEmpty())
        return numberText;
    QString t = numberText;
    t.replace(QLatin1Char('.'), QLatin1Char('d'));
    t.replace(QLatin1Char('d'), shop.SeparatoreDecimali.at(0));
    return t;
}

QString HashURL(const QString& url, const QString& folder, const QString& suffix)
{
    // The first seven characters of SiteURL are skipped, and the rest is summed as Windows-1252
    // bytes.
    const QByteArray bytes = toCp1252(SiteURL(url, folder).mid(7));
    qint64 sum = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Each byte is weighted by its position counted from 1: "ab" gives 1*97 + 2*98 = 293,
        // written as "125".
        sum += qint64(i + 1) * quint8(bytes.at(i));
        // The check runs after every addition, so the sum is never more than one step past the
        // 32-bit limit when the throw happens.
        if (sum > std::numeric_limits<qint32>::max())
            throw NumberOverflow("Overflow");
    }
    return Hex(sum) + suffix;
}

bool accentEntitiesOn()
{
    return GetSetting(QStringLiteral("AppIni"), QStringLiteral("MacCodes")) != QLatin1String("off");
}

QString noPhpOpening(const QString& text)
{
    // When there is no "<?", the text is returned without a copy being made.
    if (!text.contains(QLatin1String("<?")))
        return text;
    return QString(text).replace(QLatin1String("<?"), QLatin1String("&lt;?"));
}

QString TestoHTML(const QString& text, bool accentEntities)
{
    // A text with markup keeps its line breaks and accents as they are; only PHP openings are
    // neutralised.
    if (looksLikeMarkup(text))
        return noPhpOpening(text);
    QString t = noPhpOpening(text);
    // Only CR LF pairs are turned into "<BR>"; a lone LF or CR stays.
    t.replace(QLatin1String("\r\n"), QLatin1String("<BR>"));
    if (!accentEntities)
        return t;
    QString out;
    out.reserve(t.size() + 16);
    for (const QChar c : std::as_const(t)) {
        const char16_t u = c.unicode();
        // The table index is u - 0xC0: "é" (U+00E9) gives index 41, "eacute", written as
        // "&eacute;". The null entries and characters outside the range are copied unchanged.
        const char* name = (u >= 0xC0 && u <= 0xFF) ? kLatin1Entities[u - 0xC0] : nullptr;
        if (name) {
            out += QLatin1Char('&');
            out += QLatin1String(name);
            out += QLatin1Char(';');
        } else {
            out += c;
        }
    }
    return out;
}

QString TestoHTML(const QString& text)
{
    return TestoHTML(text, accentEntitiesOn());
}

QString CampoHTML(const Value& value, bool accentEntities)
{
    return TestoHTML(fieldText(value), accentEntities);
}

QString CampoHTML(const Value& value)
{
    return CampoHTML(value, accentEntitiesOn());
}

QString TogliTag(const QString& text)
{
    QString t = text;
    qsizetype gt = t.indexOf(QLatin1Char('>'));
    while (gt >= 0) {
        // The last "<" before the first ">" closes the innermost pair: "a<b<c>d>e" first loses
        // "<c>", giving "a<bd>e", then "<bd>", giving "ae".
        const qsizetype lt = gt > 0 ? t.lastIndexOf(QLatin1Char('<'), gt - 1) : -1;
        if (lt >= 0) {
            t.remove(lt, gt - lt + 1);
            // After the removal, the search resumes at lt, because the text after it has moved
            // left.
            gt = t.indexOf(QLatin1Char('>'), lt);
        } else {
            // A ">" with no "<" before it is kept, and the search moves past it.
            gt = t.indexOf(QLatin1Char('>'), gt + 1);
        }
    }
    return t;
}

QString CodificaCarrello(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QLatin1String("%22"); break;
        case u'\'': out += QLatin1String("\\'"); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'%': out += QLatin1String("%25"); break;
        case u';': out += QLatin1Char(','); break;
        case u'[':
        case u']':
        case u'|':
        case u'\u00A3': out += QLatin1Char(' '); break;
        default: out += c;
        }
    }
    return out;
}

QString JsVirgolette(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('"'), QLatin1String("\\\""));
    t.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return t;
}

} // namespace mx
