/*
 * Builds the cart and option texts of the generated shop, partly from plain strings and partly
 * from records of opzioni and dettagliop. CartArticolo, CampoRicerca and the two encoders work on
 * strings alone. CreaNomeOpzione, InserisciOpzione and CreaOpzione each open a snapshot through
 * SelectLingua and walk its record or records. The two list builders share diffPrefix and read
 * nodiff and showsigns from the settings record, so the same settings choose how both lists label
 * a price difference. Group number 1 returns "" from all three database functions before any query
 * is opened.
 */
#include "generation/cartscripts.h"

#include "catalogue/language.h"
#include "generation/cartscripts_settings.h"
#include "generation/textfuncs.h"
#include "platform/db/recordset.h"
#include "platform/numbers.h"
#include "shop/shopstate.h"

namespace mx {

namespace {

// The separator inside option names (text before it is the shown name) and inside value
// attributes; in CreaOpzione it is also written where a double quote belongs and turned into one
// at the end.
const QLatin1Char kBar('|');

// A field of the current record, Null when there is no record or the record set lacks the
// field (the language views of opzioni hold only the ID and the name).
Value fieldOrNull(const Recordset& rs, const QString& name)
{
    // eof is tested first, so a record set with no rows gives Null rather than a read with no
    // current record.
    return !rs.eof() && rs.hasField(name) ? rs.value(name) : Value();
}

// Trimmed plain number text of a single-precision field; "" for Null.
QString weightText(const Value& v)
{
    // Goes through float, so the text is that of the single-precision value and not of its double
    // widening.
    return v.isNull() ? QString() : StrSingle(float(v.toDouble())).trimmed();
}

QString trimmedStr(Currency c)
{
    return Str(c).trimmed();
}

// The option elements of a list start with this query of the group (its values or its own
// record); the group number goes in as plain number text with its leading blank.
QString groupClause(const QString& head, qint64 numero)
{
    // numero 5 with "WHERE ID=" gives "WHERE ID= 5".
    return head + Str(double(numero));
}

} // namespace

QString CartArticolo(const QString& sCodice, const QString& sTitolo)
{
    QString t = TogliTag(sTitolo);
    // Code "A1" and title "<b>Sedia</b>" give "A1 Sedia" before the cart encoding.
    if (!sCodice.isEmpty())
        t = TogliTag(sCodice) + QLatin1Char(' ') + t;
    return CodificaCarrello(t);
}

QString CampoRicerca(const QString& sTesto)
{
    // Characters outside this set are dropped without splitting the word they stand in.
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789\u00e0\u00e8\u00e9\u00ec\u00f2\u00f9");
    const QString text = trimBlanks(sTesto).toLower();
    QString key;
    bool afterBlank = false;
    for (const QChar c : text) {
        // A run of blanks, or blanks around dropped characters, writes one "##": "a - b" gives
        // "a", "##", then "b", so "#a##b#".
        if (c == QLatin1Char(' ')) {
            if (!afterBlank)
                key += QLatin1String("##");
            afterBlank = true;
        } else if (letters.contains(c)) {
            key += c;
            afterBlank = false;
        }
    }
    key = QLatin1Char('#') + key + QLatin1Char('#');
    // A text with no kept character ends as "#" + "" + "#", which becomes "".
    return key == QLatin1String("##") ? QString() : key;
}

QString InterpretaCodice(const QString& testo)
{
    // "%" first, so the "%" that the later replacements write is not encoded again.
    static const std::pair<QLatin1Char, QLatin1String> table[] = {
        {QLatin1Char('%'), QLatin1String("%25")}, {QLatin1Char('['), QLatin1String("%5B")},
        {QLatin1Char(']'), QLatin1String("%5D")}, {QLatin1Char('|'), QLatin1String("%7C")},
        {QLatin1Char('?'), QLatin1String("%3F")}, {QLatin1Char('#'), QLatin1String("%23")},
        {QLatin1Char('='), QLatin1String("%3D")}, {QLatin1Char('<'), QLatin1String("%3C")},
        {QLatin1Char('>'), QLatin1String("%3E")},
    };
    QString t = testo;
    for (const auto& [from, to] : table)
        t.replace(from, to);
    return t;
}

QString StripCodice(const QString& testo)
{
    QString t = testo;
    // A bar becomes a blank rather than being removed, so words it separated stay apart.
    t.replace(kBar, QLatin1Char(' '));
    for (const char c : {'?', '#', '=', '<', '>', '"'})
        t.remove(QLatin1Char(c));
    return t;
}

QString diffPrefix(DiffMode mode, bool negative)
{
    // None gives "", and both list builders also skip the label when the mode is None; NoPlusSign
    // differs from Signs only for a positive difference.
    switch (mode) {
    case DiffMode::Signs:
        return negative ? QStringLiteral(" ( - ") : QStringLiteral(" ( + ");
    case DiffMode::Words:
        return negative ? QStringLiteral(" ( meno ") : QStringLiteral(" ( piu' ");
    case DiffMode::NoPlusSign:
        return negative ? QStringLiteral(" ( - ") : QStringLiteral(" ( ");
    case DiffMode::None:
        break;
    }
    return QString();
}

QString CreaNomeOpzione(const Database& db, qint64 numero, const QVariant& lingua)
{
    // Group 1 means no option, so no query is opened for it.
    if (numero == 1)
        return QString();
    Recordset rs = Recordset::open(db, SelectLingua(QStringLiteral("opzioni"), lingua, groupClause(QStringLiteral("WHERE ID="), numero)),
                                   RecordsetType::Snapshot);
    QString nome = rs.value(QStringLiteral("nome")).toString();
    // "Taglie|*2" gives "Taglie"; the flags after the bar are read by CreaOpzione.
    const qsizetype bar = nome.indexOf(kBar);
    if (bar >= 0)
        nome.truncate(bar);
    return StripCodice(nome);
}

QString InserisciOpzione(const Database& db, const ShopState& shop, const SettingsRecord& generale,
                         qint64 numero, const QVariant& lingua, const QString& nome)
{
    if (numero == 1)
        return QString();
    Recordset rs = Recordset::open(db, SelectLingua(QStringLiteral("dettagliop"), lingua, groupClause(QStringLiteral(" WHERE OpID="), numero)),
                                   RecordsetType::Snapshot);
    // Without nodiff the mode stays None and no difference is shown; with it, showsigns chooses
    // between " ( + " and a bare " ( " for positive amounts.
    DiffMode mode = DiffMode::None;
    if (generale.yes(QStringLiteral("nodiff")))
        mode = generale.yes(QStringLiteral("showsigns")) ? DiffMode::Signs : DiffMode::NoPlusSign;

    QString out;
    for (; !rs.eof(); rs.moveNext()) {
        // Cleaned so the shown text cannot bring its own separators into the value attribute.
        QString text = StripCodice(trimBlanks(rs.value(QStringLiteral("testo")).toString()));
        const QString code = trimBlanks(rs.value(QStringLiteral("codice")).toString());
        // A Null price is no difference; the price passes through the four-decimal amount.
        const Value priceValue = rs.value(QStringLiteral("prezzo"));
        const Currency price = priceValue.toCurrency();
        const QString priceText = trimmedStr(price);
        const QString weight = weightText(rs.value(QStringLiteral("peso")));
        // Any non-blank selezionato marks the value; the " *" goes into the text before the cart
        // text is built, so both carry it.
        const bool selected = !trimBlanks(rs.value(QStringLiteral("selezionato")).toString()).isEmpty();
        if (selected)
            text += QLatin1String(" *");
        // nome "Colore", code "R1" and text "Rosso" give "Colore: R1 Rosso".
        QString cart = nome + QLatin1String(": ");
        if (!code.isEmpty())
            cart += StripCodice(code) + QLatin1Char(' ');
        cart += text;
        // A literal closing tag is removed from both texts; a value whose text is then empty is
        // skipped, whatever its code.
        cart.remove(QLatin1String("</option>"), Qt::CaseInsensitive);
        text.remove(QLatin1String("</option>"), Qt::CaseInsensitive);
        if (text.isEmpty())
            continue;

        out += QLatin1String("<option ");
        if (selected)
            out += QLatin1String("selected ");
        // The attribute reads "<<" price ">>=" weight "#" code "|" cart text; the code is encoded
        // with InterpretaCodice so its own "|", "#" or "=" cannot be taken for these separators.
        out += QLatin1String("value=\"<<") + FormatoPrezzo(price, shop) + QLatin1String(">>=") + weight + QLatin1Char('#')
            + InterpretaCodice(code) + kBar + cart + QLatin1String("\">") + text;
        // A zero or Null price trims to "0" and gets no label; the amount stays "<<importo>>" for
        // the server's scripts.
        if (priceText != QLatin1String("0") && mode != DiffMode::None)
            out += diffPrefix(mode, price < Currency()) + shop.SimboloValuta1 + QLatin1String("<<importo>> )");
        out += QLatin1String("</option>");
    }
    return out;
}

QString CreaOpzione(const Database& db, const ShopState& shop, const SettingsRecord& generale,
                    qint64 numero, int contatore, int tipo, float scontorep, float ivarep, bool ivacomp,
                    const QVariant& lingua)
{
    // Group 1 means no option, so no select is built.
    if (numero == 1)
        return QString();
    Recordset rs = Recordset::open(db, SelectLingua(QStringLiteral("opzioni"), lingua, groupClause(QStringLiteral(" WHERE ID="), numero)),
                                   RecordsetType::Snapshot);
    // Vertical bars stand for the double quotes until the end.
    QString out = QStringLiteral("<select size=|1| name=|op%1%2|>").arg(tipo).arg(contatore);

    const QString nome = fieldOrNull(rs, QStringLiteral("nome")).toString();
    const Value selValue = fieldOrNull(rs, QStringLiteral("selezionato"));
    // selezionato holds a zero-based slot: 0, or a value that is not a number, preselects slot 1.
    const qint64 preselected = selValue.isNumber() ? selValue.toInt() : 0;
    DiffMode mode = DiffMode::None;
    // "|*1" in the name keeps differences hidden even with nodiff; "|*2" is tested after, so words
    // win over both.
    if (generale.yes(QStringLiteral("nodiff")) && !nome.contains(QLatin1String("|*1")))
        mode = generale.yes(QStringLiteral("showsigns")) ? DiffMode::Signs : DiffMode::NoPlusSign;
    if (nome.contains(QLatin1String("|*2")))
        mode = DiffMode::Words;
    // The amount mask takes its decimals from the shop's main currency format.
    const QString amountMask = QStringLiteral("###,###,###,###,##") + shop.FormatoDecimali1;

    // The language views of opzioni (languages 2..4) carry no slots: the list stays empty.
    const bool hasSlots = !rs.eof() && rs.hasField(QStringLiteral("opzione1"));
    // Slots opzione1..opzione15 are read with their prezzo and peso of the same number.
    for (int i = 1; hasSlots && i <= 15; ++i) {
        const QString n = QString::number(i);
        QString text = trimBlanks(fieldOrNull(rs, QStringLiteral("opzione") + n).toString());
        const Value priceValue = fieldOrNull(rs, QStringLiteral("prezzo") + n);
        const QString weight = weightText(fieldOrNull(rs, QStringLiteral("peso") + n));
        Currency price = priceValue.toCurrency();
        try {
            // Factor and VAT each rounded to single precision, then to four decimals.
            price = Currency::fromDouble(double(toSingle(price.toDouble() * double(scontorep))));
            const Currency vat = Currency::fromDouble(double(toSingle(price.toDouble() * double(ivarep))));
            // The VAT is always computed but added only when ivacomp is set.
            if (ivacomp)
                price = price + vat;
        } catch (const NumberOverflow&) {
            // An amount out of range keeps the value it had before the failing step.
        }
        const QString priceText = trimmedStr(price);
        // preselected 2 marks slot 3.
        const bool selected = i == preselected + 1;
        if (selected)
            text += QLatin1String(" *");
        if (text.isEmpty())
            continue;
        out += QLatin1String("<option ");
        if (selected)
            out += QLatin1String("selected ");
        // Here the attribute reads price "=" weight "#" text, with no code part and no "<<" ">>"
        // around the price.
        out += QLatin1String("value=|") + FormatoPrezzo(price, shop) + QLatin1Char('=') + weight + QLatin1Char('#') + text
            + QLatin1String("|>") + text;
        if (priceText != QLatin1String("0") && mode != DiffMode::None) {
            // The sign goes into the prefix, so the amount is formatted unsigned: -2.5 shows " ( -
            // " + symbol + 2.5 + " )".
            const Currency magnitude = price < Currency() ? -price : price;
            out += diffPrefix(mode, price < Currency()) + shop.SimboloValuta1
                + SeparatoriNegozio(Format(magnitude, amountMask), shop) + QLatin1String(" )");
        }
        out += QLatin1String("</option>");
    }
    out += QLatin1String("</select>");
    // Done once the whole element is built, so every attribute written with bars ends up quoted.
    out.replace(kBar, QLatin1Char('"'));
    return out;
}

} // namespace mx
