/*
 * Builds, once, the entry rules of the settings, Internet and shop panel boxes, and holds the
 * widget-free steps those panels apply: the exchange rate's reciprocal, a minimum-order box's
 * change and leave, the index a stored choice selects, the URL folder derived from an FTP folder
 * and the shop panel's list of non-numeric boxes. The functions keep no state between calls; the
 * one shared datum is the static table regoleImpostazioni returns. The names n builds for the
 * table are the ones correzioneNegozio checks, over the same 0..10 and 0..9 ranges.
 */
#include "catalogue/settingsrules.h"

#include "platform/numbers.h"

#include <cmath>

namespace mx {

namespace {

// Box names as base, underscore and index: n("txtScontoNegozio", 3) gives "txtScontoNegozio_3".
QString n(const char* base, int index) { return QString::fromUtf8(base) + QLatin1Char('_') + QString::number(index); }

QList<RegolaCampo> costruisci()
{
    using K = EntryRule::Keys;
    using C = EntryRule::Change;
    QList<RegolaCampo> t;

    EntryRule simbolo;
    simbolo.maxLength = 50;
    t << RegolaCampo { QStringLiteral("txtValuta_0"), simbolo } << RegolaCampo { QStringLiteral("txtValuta_1"), simbolo };
    EntryRule cambio;
    cambio.keys = K::Decimal;
    cambio.change = C::Absolute;
    cambio.selectAllOnFocus = true;
    t << RegolaCampo { QStringLiteral("txtCambio"), cambio } << RegolaCampo { QStringLiteral("txtCambio1"), cambio };
    // The minimum order's change (back to the last accepted text) is the window's, with
    // minimoDopoModifica; leaving writes the number again and saves the settings.
    EntryRule minimo;
    minimo.keys = K::Decimal;
    minimo.selectAllOnFocus = true;
    t << RegolaCampo { QStringLiteral("txtMinimo_0"), minimo, SalvaUscendo::Minimo }
      << RegolaCampo { QStringLiteral("txtMinimo_1"), minimo, SalvaUscendo::Minimo };
    EntryRule lista;
    lista.keys = K::None;
    t << RegolaCampo { QStringLiteral("cboRicArt"), lista } << RegolaCampo { QStringLiteral("cboLivelli"), lista };

    EntryRule indirizzo;
    indirizzo.maxLength = 50;
    t << RegolaCampo { QStringLiteral("txtURL"), indirizzo, SalvaUscendo::Impostazioni }
      << RegolaCampo { QStringLiteral("txtCartella"), indirizzo, SalvaUscendo::Impostazioni };

    EntryRule numero;
    numero.keys = K::Decimal;
    numero.change = C::Percent;
    numero.selectAllOnFocus = true;
    numero.zeroWhenLeftNotNumeric = true;
    // sconto is copied from numero before cap is set, so only the discount boxes are capped at
    // 100; the amount boxes keep numero's rule uncapped.
    EntryRule sconto = numero;
    sconto.cap = 100;
    // Eleven discount boxes (0 to 10 inclusive) against ten amount boxes (0 to 9);
    // correzioneNegozio walks the same two ranges.
    for (int i = 0; i <= 10; ++i)
        t << RegolaCampo { n("txtScontoNegozio", i), sconto };
    for (int i = 0; i < 10; ++i)
        t << RegolaCampo { n("txtImportoNeg", i), numero };
    return t;
}

// A negative number's absolute value as the boxes write it (single precision).
std::optional<QString> positivo(const QString& text)
{
    EntryRule r;
    r.change = EntryRule::Change::Absolute;
    return afterChange(r, text);
}

} // namespace

const QList<RegolaCampo>& regoleImpostazioni()
{
    // Built on the first call and reused by every later one, so each caller sees the same list in
    // the same order.
    static const QList<RegolaCampo> table = costruisci();
    return table;
}

double reciprocoCambio(double v)
{
    // Zero and negative rates give 0 rather than dividing by zero or yielding a negative
    // reciprocal.
    double r = v > 0 ? 1 / v : 0;
    try {
        // A reciprocal too large for CLng skips this check through the catch and goes on to the
        // rounding step unchanged.
        if (CLng(r * 100) == 193627)
            r = 1936.27;
    } catch (const NumberOverflow&) {
    }
    try {
        // Example: v = 0.5 gives r = 2; 2e9 billionths fit in 32 bits, so r stays 2. v = 0.25
        // gives r = 4; 4e9 overflows, the catch runs and r keeps every digit it had.
        r = CLng(r * 1e9) / 1e9;
    } catch (const NumberOverflow&) {
        // Beyond a 32-bit count of billionths the reciprocal keeps all its digits.
    }
    return r;
}

QString testoReciproco(double v) { return Format(reciprocoCambio(v)); }

double cambioDaTesto(const QString& text, double previous) { return parseNumber(text).value_or(previous); }

double valoreCambioInverso(const QString& text) { return parseNumber(text).value_or(0); }

Minimo minimoDopoModifica(const QString& text, const QString& tag)
{
    Minimo m { text, tag };
    // An empty text is kept as it is, so clearing the box is accepted and becomes the new tag.
    if (!text.isEmpty() && !IsNumeric(text))
        m.testo = tag;
    // The tag takes the accepted text before the absolute value is applied, so after typing "-3"
    // the tag holds "-3" while the box shows the positive form.
    m.tag = m.testo;
    if (const auto positive = positivo(m.testo))
        m.testo = *positive;
    return m;
}

std::optional<QString> minimoUscendo(const QString& text)
{
    const auto value = parseNumber(text);
    if (!value)
        return std::nullopt;
    const QString written = Format(*value);
    // Example: "12,50" parses to 12.5 and is written back as "12,5", which differs, so "12,5" is
    // returned; "12,5" itself returns nullopt.
    return written == text ? std::nullopt : std::optional<QString>(written);
}

int indiceScelta(const QString& text)
{
    try {
        const double v = Val(text);
        // Val reads the leading number, so "1.0" or "1abc" selects entry 1, "2" gives -1, and a
        // text with nothing numeric reads as 0.
        return v == 0 ? 0 : v == 1 ? 1 : -1;
    } catch (const NumberOverflow&) {
        return -1;
    }
}

QString CartellaURLDaFTP(const QString& folder, bool serverNT)
{
    QString s = folder.trimmed();
    if (s.startsWith(QLatin1Char('/')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    if (serverNT)
        return s;
    // The longer "usr/local/etc/httpd/htdocs" is listed before its own prefix
    // "usr/local/etc/httpd", so "usr/local/etc/httpd/htdocs/shop" yields "shop" and not
    // "htdocs/shop".
    static const char* const roots[] = { "www", "public_html", "usr/local/etc/httpd/htdocs", "usr/local/etc/httpd",
                                         "httpdocs", "htdocs" };
    for (const char* root : roots) {
        const QString prefix = QString::fromLatin1(root);
        if (s == prefix)
            return QString();
        // The "/" after the prefix stops "wwwdata/x" from matching "www"; example:
        // "/public_html/shop/" trims to "public_html/shop" and gives "shop".
        if (s.startsWith(prefix + QLatin1Char('/')))
            return s.mid(prefix.size() + 1);
    }
    return s;
}

bool digitatoCartella(QChar key)
{
    const char16_t c = key.unicode();
    // Only ASCII letters, digits, "_", "/" and "\" count; an accented letter, a space or a control
    // key such as Backspace does not.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'/'
        || c == u'\\';
}

bool riempiCartellaURL(const QString& text, const QString& tag, const QString& urlFolder, bool avvioCompletato,
                       bool digitato)
{
    return text != tag && urlFolder.isEmpty() && avvioCompletato && digitato;
}

std::optional<QString> cartellaScelta(const QString& reply)
{
    if (reply.isEmpty())
        return std::nullopt;
    // The first character is dropped whatever it is, so a reply of ">" gives the empty text and
    // ">pub/img" gives "pub/img".
    return reply.mid(1);
}

QStringList correzioneNegozio(const TestoCasella& testo)
{
    QStringList mended;
    // testo is called with each box name and the name is kept when the returned text is not
    // numeric, empty text included.
    for (int i = 0; i <= 10; ++i)
        if (!IsNumeric(testo(n("txtScontoNegozio", i))))
            mended << n("txtScontoNegozio", i);
    for (int i = 0; i < 10; ++i)
        if (!IsNumeric(testo(n("txtImportoNeg", i))))
            mended << n("txtImportoNeg", i);
    return mended;
}

} // namespace mx
