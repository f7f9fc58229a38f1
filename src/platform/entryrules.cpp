/*
 * Filters typed keys and rewrites a box's text by the settings of an EntryRule, working on plain
 * strings only. applyKey decides for each key whether it goes into the box as typed, is dropped,
 * is swapped for other text or replaces the whole text. afterChange and afterLeaving return the
 * text the box should take, or nullopt to leave it as it is. The decimal rules read the regional
 * separator through separatoreDecimale, and the numeric changes read and write numbers through the
 * functions of numbers.h.
 */
#include "platform/entryrules.h"

#include "platform/numbers.h"

#include <cmath>

namespace mx {

namespace {

const QChar kBackspace = QLatin1Char('\b');

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The decimal key filter: backspace, the digits and one separator ("." typed becomes it).
KeyOutcome decimalKey(const QString& text, QChar key)
{
    const QChar separator = separatoreDecimale();
    if (key == kBackspace || isDigit(key))
        return {};
    if (key == QLatin1Char('.'))
        key = separator;
    // The separator is returned as Insert rather than Accept because a typed "." has been turned
    // into it; a second separator is dropped, so with "," as separator and "12,5" in the box a "."
    // is thrown away.
    if (key == separator && !text.contains(separator))
        return { KeyOutcome::Kind::Insert, QString(key) };
    return { KeyOutcome::Kind::Discard, {} };
}

// A number's text as the box writes it.
QString numberText(double value, bool single)
{
    return single ? FormatSingle(toSingle(value)) : Format(value);
}

} // namespace

// Formatting 0.5 with "0.0" puts the separator at index 1, whatever the regional one is.
QChar separatoreDecimale() { return Format(0.5, QStringLiteral("0.0")).at(1); }

KeyOutcome applyKey(const EntryRule& rule, const QString& text, QChar key)
{
    // refused is checked before extraKeys and before the keys, so a character listed in both is
    // discarded.
    if (rule.refused.contains(key))
        return { KeyOutcome::Kind::Discard, {} };
    if (rule.extraKeys.contains(key) && rule.keys != EntryRule::Keys::None && rule.keys != EntryRule::Keys::OneOf)
        return {};
    switch (rule.keys) {
    case EntryRule::Keys::Any:
        return {};
    case EntryRule::Keys::None:
        return { KeyOutcome::Kind::Discard, {} };
    case EntryRule::Keys::Digits:
        return key == kBackspace || isDigit(key) ? KeyOutcome {} : KeyOutcome { KeyOutcome::Kind::Discard, {} };
    case EntryRule::Keys::DecimalStar:
        // "*" replaces the whole text: "12" becomes "12000".
        if (key == QLatin1Char('*'))
            return { KeyOutcome::Kind::Replace, text + QStringLiteral("000") };
        return decimalKey(text, key);
    case EntryRule::Keys::Decimal:
        return decimalKey(text, key);
    case EntryRule::Keys::OneOf:
        // With empty choices, backspace leaves an empty text.
        if (key == kBackspace)
            return { KeyOutcome::Kind::Replace, rule.choices.left(1) };
        if (rule.choices.contains(key))
            return { KeyOutcome::Kind::Replace, QString(key) };
        return { KeyOutcome::Kind::Discard, {} };
    }
    return {};
}

std::optional<QString> afterChange(const EntryRule& rule, const QString& text)
{
    try {
        switch (rule.change) {
        case EntryRule::Change::None:
            return std::nullopt;
        case EntryRule::Change::BlankWhenEmpty:
            return text.isEmpty() ? std::optional<QString>(QStringLiteral(" ")) : std::nullopt;
        case EntryRule::Change::Whole: {
            QString result = text;
            // The integer part is compared with the trimmed text, so a text that differs from it
            // only by blanks is kept.
            const QString whole = Str(std::floor(Val(text))).trimmed();
            if (whole != text.trimmed())
                result = whole;
            // The sign step reads the result of the step above, not the typed text.
            if (const auto v = parseNumber(result); v && *v < 0)
                result = Str(std::fabs(*v)).trimmed();
            return result == text ? std::nullopt : std::optional<QString>(result);
        }
        case EntryRule::Change::Absolute: {
            const auto v = parseNumber(text);
            if (!v)
                return std::nullopt;
            // Both steps in one pass: a negative becomes its absolute value, which is then capped.
            double value = toSingle(*v);
            const bool negative = value < 0;
            value = std::fabs(value);
            if (rule.cap > 0 && value > rule.cap)
                return numberText(rule.cap, true);
            return negative ? std::optional<QString>(numberText(value, true)) : std::nullopt;
        }
        case EntryRule::Change::Percent: {
            const auto v = parseNumber(text);
            if (!v)
                return text.isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral("0"));
            const double value = std::fabs(*v);
            if (rule.cap > 0 && value > rule.cap)
                return numberText(rule.cap, false);
            return *v < 0 ? std::optional<QString>(numberText(value, false)) : std::nullopt;
        }
        }
    } catch (const NumberOverflow&) {
        // A number beyond the range stays as typed; the save refuses it.
    }
    return std::nullopt;
}

std::optional<QString> afterLeaving(const EntryRule& rule, const QString& text)
{
    // The numeric test runs before the cut, so a long text that is no number becomes "0", not its
    // first characters.
    if (rule.zeroWhenLeftNotNumeric && !IsNumeric(text))
        return QStringLiteral("0");
    if (rule.maxLength > 0 && text.size() > rule.maxLength)
        return text.left(rule.maxLength);
    return std::nullopt;
}

} // namespace mx
