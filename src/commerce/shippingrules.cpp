/*
 * Implements the shipping dialog's rules as functions of plain values. Each returns a refusal
 * text, a replacement text or nullopt, and the window decides what to show. The method and country
 * rules test the preselection before the at-least-one rule. The zone boxes get three rules: an
 * entry rule for keys, a rule on each change and a rule on leaving. zoneValueProblem is the check
 * made before a box's text is written to its column.
 */
#include "commerce/shippingrules.h"

#include "platform/numbers.h"

#include <cmath>

namespace mx {

const QStringList& nomiPaesi()
{
    // Built once, on the first call, by splitting on '|'; the order of the list is the order
    // offered.
    static const QStringList names = QString::fromUtf8(
        "Albania|Arabia Saudita|Argentina|Armenia|Australia|Austria|Bangladesh|Belgium|Bielorussia|Bolivia|Bosnia|"
        "Brasile|Bulgaria|Cambogia|Canada|Cile|Cina|Cipro|Colombia|Costa Rica|Croazia|Cuba|Danimarca|Ecuador|Egitto|"
        "El Salvador|Emirati Arabi|Estonia|Etiopia|Filippine|Finlandia|France|Germania|Giappone|Grecia|Guatemala|"
        "Haiti|India|Indonesia|Inghilterra|Iran|Irlanda|Islanda|Israele|Italia|Jamaica|Korea del Sud|Kuwait|Latvia|"
        "Libano|Liechtenstein|Lituania|Lussemburgo|Macedonia|Malesia|Malta|Marocco|Messico|Monaco|Myanmar|Nepal|"
        "Norvegia|Nuova Zelanda|Olanda|Pakistan|Panama|Paraguay|Peru|Polonia|Portogallo|Rep. Ceca|Romania|Russia|"
        "Singapore|Siria|Slovacchia|Slovenia|Somalia|Spagna|Sri Lanka|Sud Africa|Suriname|Svezia|Svizzera|"
        "Tailandia|Taiwan|Turchia|Ucraina|Ungheria|Uruguay|USA|Uzbekistan|Venezuela|Vietnam")
                                         .split(QLatin1Char('|'));
    return names;
}

std::optional<QString> rifiutoMetodo(int method, int selezionato, const std::array<bool, kMethodCount>& ticked)
{
    // A method out of range, or a box that is ticked after the click, is never refused.
    if (method < 1 || method > kMethodCount || ticked[size_t(method - 1)])
        return std::nullopt;
    // The preselected method is refused even when other boxes are still ticked, because this test
    // comes first.
    if (selezionato == method)
        return QStringLiteral("Questo metodo di pagamento è preselezionato e non può essere eliminato");
    // Any other ticked box allows the untick. For example, with ticked {false, true, false,
    // false}, unticking box 1 is allowed unless 1 is preselected.
    for (bool on : ticked)
        if (on)
            return std::nullopt;
    return QStringLiteral("Almeno un metodo di pagamento deve essere selezionato");
}

std::optional<QString> rifiutoEliminaPaese(const QString& strID, const QString& preselected, int count)
{
    // The preselected country is refused first. A count of 1 refuses the last country; any other
    // count allows the delete.
    if (strID == preselected)
        return QStringLiteral("Questo Paese è preselezionato e non può essere eliminato");
    if (count == 1)
        return QStringLiteral("Almeno un paese deve essere definito");
    return std::nullopt;
}

std::optional<QString> rifiutoPaeseOK(const std::optional<int>& zone)
{
    // No zone means that no country has the preselected strID.
    if (!zone)
        return QStringLiteral("Selezionare un Paese differente nel campo 'Preselezione'");
    return std::nullopt;
}

std::optional<QString> rifiutoMetodoOK(int method, bool offeredByAmount, bool offeredByWeight)
{
    // A method out of range gets the same refusal as a method that neither of its zone boxes
    // offers.
    if (method < 1 || method > kMethodCount || (!offeredByAmount && !offeredByWeight))
        return QStringLiteral("Selezionare un diverso metodo di pagamento/spedizione nel campo 'Preselezione'");
    return std::nullopt;
}

// This keeps typed names within the 50 characters that checkShippingTables requires (invariant 7).
QString nomePaese(const QString& typed) { return typed.left(50); }

// checkShippingTables compares each strID with this text, so the two must stay the same function.
QString strIDPaese(qint64 id) { return Format(double(id), QStringLiteral("##################")); }

// Peso gives WeightLimit and Spp gives WeightCost; every other column, Imp and Sp included, is an
// Amount box.
ZoneBox zoneBoxOf(ZoneColumn column)
{
    switch (column) {
    case ZoneColumn::Peso:
        return ZoneBox::WeightLimit;
    case ZoneColumn::Spp:
        return ZoneBox::WeightCost;
    default:
        return ZoneBox::Amount;
    }
}

EntryRule zoneBoxRule(ZoneBox box)
{
    EntryRule rule;
    rule.keys = EntryRule::Keys::Decimal;
    rule.selectAllOnFocus = true;
    // Only the weight-cost boxes also accept a blank.
    if (box == ZoneBox::WeightCost)
        rule.extraKeys = QStringLiteral(" ");
    return rule;
}

std::optional<QString> zoneBoxChange(ZoneBox box, const QString& text, const QString& lastAccepted)
{
    QString result = text;
    // Only amount boxes go back to lastAccepted; empty text is kept, and weight boxes keep any
    // text.
    if (box == ZoneBox::Amount && !text.isEmpty() && !IsNumeric(text))
        result = lastAccepted;
    // This applies to every box, a reverted text included: "-5" becomes the Format of 5.
    if (const auto v = parseNumber(result); v && *v < 0)
        result = Format(std::fabs(*v));
    // Nullopt when nothing changed, so the caller rewrites the box only on a real change.
    return result == text ? std::nullopt : std::optional<QString>(result);
}

std::optional<QString> zoneBoxLeave(ZoneBox box, const QString& text)
{
    if (box != ZoneBox::Amount)
        return std::nullopt;
    const auto v = parseNumber(text);
    // Text that is not a number becomes "": "abc" empties the box.
    const QString result = v ? Format(*v) : QString();
    return result == text ? std::nullopt : std::optional<QString>(result);
}

std::optional<QString> zoneValueProblem(const QString& text, bool single)
{
    // The order is empty, then not a number, then negative, then too large; the first that holds
    // is returned.
    if (text.isEmpty())
        return QStringLiteral("è vuoto");
    const auto v = parseNumber(text);
    if (!v)
        return QStringLiteral("non è un numero");
    if (*v < 0)
        return QStringLiteral("è negativo");
    bool fits = true;
    if (single) {
        // toSingle throws NumberOverflow for a value outside the single range; the currency case
        // asks Currency::tryFromDouble instead.
        try {
            toSingle(*v);
        } catch (const NumberOverflow&) {
            fits = false;
        }
    } else {
        fits = Currency::tryFromDouble(*v).has_value();
    }
    if (!fits)
        return QStringLiteral("è troppo grande");
    return std::nullopt;
}

} // namespace mx
