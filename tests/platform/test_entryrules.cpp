// Entry rules without widgets: the keys a box takes, what a change and leaving make of its
// text, in the regional (Italian) number form.
#include "platform/entryrules.h"

#include <gtest/gtest.h>

using namespace mx;

namespace {

// Fields not set here keep the defaults of EntryRule. In these tables a cap of 0 means uncapped: a
// price of 150000 stays as it is.
EntryRule regola(EntryRule::Keys keys, EntryRule::Change change = EntryRule::Change::None, double cap = 0)
{
    EntryRule r;
    r.keys = keys;
    r.change = change;
    r.cap = cap;
    return r;
}

// Turns an outcome into one string so each table row can state it as a literal. Insert and Replace
// append their text, so a blank shows as "replace " followed by the blank.
QString describe(const KeyOutcome& o)
{
    switch (o.kind) {
    case KeyOutcome::Kind::Accept: return QStringLiteral("accept");
    case KeyOutcome::Kind::Discard: return QStringLiteral("discard");
    case KeyOutcome::Kind::Insert: return QStringLiteral("insert ") + o.text;
    case KeyOutcome::Kind::Replace: return QStringLiteral("replace ") + o.text;
    }
    return {};
}

} // namespace

// The tables below write decimals with a comma, so they depend on this separator.
TEST(EntryRules, DecimalSeparatorIsTheRegionalOne) { EXPECT_EQ(separatoreDecimale(), QLatin1Char(',')); }

TEST(EntryRules, KeysTable)
{
    using K = EntryRule::Keys;
    // A text box refuses only the characters listed in refused. Any other letter is accepted.
    EntryRule testo;
    testo.refused = QStringLiteral("|[]\u00a3\\");
    // A one-of box with a blank and the digits 1 to 6 as its choices.
    EntryRule affiancati = regola(K::OneOf);
    affiancati.choices = QStringLiteral(" 123456");
    const struct {
        const char* name;
        EntryRule rule;
        const char* text;
        QChar key;
        const char* outcome;
    } cases[] = {
        { "star appends thousands", regola(K::DecimalStar), "12", QLatin1Char('*'), "replace 12000" },
        { "star in an empty box", regola(K::DecimalStar), "", QLatin1Char('*'), "replace 000" },
        { "a point becomes the comma", regola(K::DecimalStar), "12", QLatin1Char('.'), "insert ," },
        { "the comma itself", regola(K::Decimal), "12", QLatin1Char(','), "insert ," },
        { "a second separator", regola(K::DecimalStar), "1,5", QLatin1Char('.'), "discard" },
        { "a second comma", regola(K::Decimal), "1,5", QLatin1Char(','), "discard" },
        { "a letter in a price", regola(K::DecimalStar), "12", QLatin1Char('a'), "discard" },
        { "a minus in a price", regola(K::DecimalStar), "12", QLatin1Char('-'), "discard" },
        { "a digit", regola(K::Decimal), "1", QLatin1Char('7'), "accept" },
        { "backspace", regola(K::Decimal), "1", QLatin1Char('\b'), "accept" },
        { "star without thousands", regola(K::Decimal), "12", QLatin1Char('*'), "discard" },
        { "whole numbers refuse the point", regola(K::Digits), "12", QLatin1Char('.'), "discard" },
        { "whole numbers take digits", regola(K::Digits), "12", QLatin1Char('3'), "accept" },
        { "the path separator in a title", testo, "Abiti", QLatin1Char('\\'), "discard" },
        { "the pound sign", testo, "Abiti", QChar(0x00a3), "discard" },
        { "a bracket", testo, "Abiti", QLatin1Char('['), "discard" },
        { "a letter in a title", testo, "Abiti", QLatin1Char('x'), "accept" },
        { "a model chosen only by mouse", regola(K::None), "modello1", QLatin1Char('m'), "discard" },
        { "side by side: 3 replaces", affiancati, "5", QLatin1Char('3'), "replace 3" },
        { "side by side: a blank", affiancati, "5", QLatin1Char(' '), "replace  " },
        { "side by side: 7 refused", affiancati, "5", QLatin1Char('7'), "discard" },
        { "side by side: a letter", affiancati, "5", QLatin1Char('a'), "discard" },
        { "side by side: backspace leaves a blank", affiancati, "5", QLatin1Char('\b'), "replace  " },
    };
    // Each key is applied to the box's current text, which decides, for example, whether a
    // separator is already there.
    for (const auto& c : cases)
        EXPECT_EQ(describe(applyKey(c.rule, QString::fromUtf8(c.text), c.key)), QString::fromUtf8(c.outcome)) << c.name;
}

TEST(EntryRules, ChangeAndLeavingTable)
{
    using C = EntryRule::Change;
    using K = EntryRule::Keys;
    // Both discount boxes are capped at 100 and become 0 on leaving when their text is not a
    // number.
    EntryRule sconto = regola(K::Decimal, C::Absolute, 100);
    sconto.zeroWhenLeftNotNumeric = true;
    EntryRule percento = regola(K::Decimal, C::Percent, 100);
    percento.zeroWhenLeftNotNumeric = true;
    // A box with no key rules, limited only to 50 characters.
    EntryRule codice;
    codice.maxLength = 50;
    const struct {
        const char* name;
        EntryRule rule;
        QString text;
        const char* changed; // nullptr: unchanged
        const char* left;    // nullptr: unchanged
    } cases[] = {
        { "pasted negative price", regola(K::DecimalStar, C::Absolute), QStringLiteral("-7,5"), "7,5", nullptr },
        { "price without a cap", regola(K::DecimalStar, C::Absolute), QStringLiteral("150000"), nullptr, nullptr },
        { "a price that is no number stays", regola(K::DecimalStar, C::Absolute), QStringLiteral("abc"), nullptr, nullptr },
        { "a price still being typed", regola(K::DecimalStar, C::Absolute), QStringLiteral("12,"), nullptr, nullptr },
        { "discount capped", sconto, QStringLiteral("150"), "100", nullptr },
        { "negative discount", sconto, QStringLiteral("-5"), "5", nullptr },
        { "negative discount above the cap", sconto, QStringLiteral("-150"), "100", nullptr },
        { "negative VAT without a cap", regola(K::Decimal, C::Absolute), QStringLiteral("-150"), "150", nullptr },
        { "emptied discount on leaving", sconto, QString(), nullptr, "0" },
        { "discount that is no number on leaving", sconto, QStringLiteral("x"), nullptr, "0" },
        { "whole number with letters", regola(K::Digits, C::Whole), QStringLiteral("12a"), "12", nullptr },
        { "whole number emptied", regola(K::Digits, C::Whole), QString(), "0", nullptr },
        { "whole number negative", regola(K::Digits, C::Whole), QStringLiteral("-5"), "5", nullptr },
        { "whole number as it is", regola(K::Digits, C::Whole), QStringLiteral("12"), nullptr, nullptr },
        { "quantity percent capped", percento, QStringLiteral("120"), "100", nullptr },
        { "quantity capped too", percento, QStringLiteral("150"), "100", nullptr },
        { "percent that is no number", percento, QStringLiteral("x"), "0", "0" },
        { "percent negative", percento, QStringLiteral("-2,5"), "2,5", nullptr },
        { "percent negative above the cap", percento, QStringLiteral("-150"), "100", nullptr },
        { "percent emptied, then left", percento, QString(), nullptr, "0" },
        { "side by side emptied", regola(K::OneOf, C::BlankWhenEmpty), QString(), " ", nullptr },
        { "code cut on leaving", codice, QString(60, QLatin1Char('x')), nullptr, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" },
        { "a code of 50 stays", codice, QString(50, QLatin1Char('x')), nullptr, nullptr },
    };
    for (const auto& c : cases) {
        // Both functions take the same original text, so leaving is checked on the text as typed,
        // not on what the change produced.
        const auto changed = afterChange(c.rule, c.text);
        const auto left = afterLeaving(c.rule, c.text);
        EXPECT_EQ(changed.has_value(), c.changed != nullptr) << c.name;
        if (changed && c.changed) {
            EXPECT_EQ(*changed, QString::fromUtf8(c.changed)) << c.name;
        }
        EXPECT_EQ(left.has_value(), c.left != nullptr) << c.name;
        if (left && c.left) {
            EXPECT_EQ(*left, QString::fromUtf8(c.left)) << c.name;
        }
    }
}
