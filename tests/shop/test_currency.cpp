// The currencies and number formats of the open-shop state, from the settings record and from
// the text of each box.
#include "shop/currency.h"
#include "shop/shopstate.h"

#include <gtest/gtest.h>

using namespace mx;

namespace {

// Expected values of the seven ShopState fields checked after a call, held as UTF-8 C strings plus
// the rate so each table row fits on one line.
struct State {
    const char* symbol1;
    const char* symbol2;
    double rate;
    const char* thousands;
    const char* decimals;
    const char* format1;
    const char* format2;
};

// Compares the seven fields one by one and tags every failure with the case text, so a failing row
// of a table can be found by its description.
void expectState(const ShopState& s, const State& e, const char* what)
{
    EXPECT_EQ(s.SimboloValuta1, QString::fromUtf8(e.symbol1)) << what;
    EXPECT_EQ(s.SimboloValuta2, QString::fromUtf8(e.symbol2)) << what;
    // The rate is compared exactly, not within a tolerance, so the stored double must equal the
    // literal in the table, e.g. 1936.27.
    EXPECT_EQ(s.CambioValuta, e.rate) << what;
    EXPECT_EQ(s.SeparatoreMigliaia, QString::fromUtf8(e.thousands)) << what;
    EXPECT_EQ(s.SeparatoreDecimali, QString::fromUtf8(e.decimals)) << what;
    EXPECT_EQ(s.FormatoDecimali1, QString::fromUtf8(e.format1)) << what;
    EXPECT_EQ(s.FormatoDecimali2, QString::fromUtf8(e.format2)) << what;
}

} // namespace

// Each record over a state that already holds other values ("£ ", 7, "'" and "|"): what the
// record says replaces them, what it leaves open keeps them.
TEST(CurrencyFields, TheRecordSetsTheSevenValues)
{
    // A default-constructed Value stands for a field the record leaves open; the table shows it
    // yields "" for a symbol and 0 for the rate.
    const Value null;
    const struct {
        const char* what;
        CurrencyFields fields;
        State expected;
    } cases[] = {
        { "the empty shop's record",
          { Value(QStringLiteral("EUR")), Value(QString()), Value(0.0), Value(0), Value(true), Value(false) },
          { "EUR ", "", 0, ".", ",", "0.00", "0" } },
        { "English notation, a secondary currency with decimals",
          { Value(QStringLiteral("  USD ")), Value(QStringLiteral("EUR")), Value(1936.27), Value(1), Value(false),
            Value(true) },
          { "USD ", "EUR ", 1936.27, ",", ".", "0", "0.00" } },
        { "a negative rate counts as its absolute value",
          { Value(QStringLiteral("EUR")), null, Value(-2.5), Value(0), Value(true), Value(true) },
          { "EUR ", "", 2.5, ".", ",", "0.00", "0.00" } },
        { "Null fields: no symbol, rate 0, Italian notation, undetermined boxes show decimals",
          { null, null, null, null, null, null }, { "", "", 0, ".", ",", "0.00", "0.00" } },
        { "a notation other than 0 and 1 leaves the separators",
          { Value(QStringLiteral("€")), null, Value(0.5), Value(2), Value(false), Value(false) },
          { "€ ", "", 0.5, "'", "|", "0", "0" } },
    };
    // Read against the expected column, the six fields give first symbol, second symbol, rate,
    // notation and the two decimal flags: in the second row "  USD " becomes "USD ", notation 1
    // gives "," and ".", and false/true give "0" and "0.00".
    for (const auto& c : cases) {
        ShopState s;
        // Both symbols, the rate and the separators are seeded, so a case expecting "" or 0 proves
        // the record cleared the value and a case expecting "'" and "|" proves it kept them.
        s.SimboloValuta1 = s.SimboloValuta2 = QStringLiteral("£ ");
        s.CambioValuta = 7;
        s.SeparatoreMigliaia = QStringLiteral("'");
        s.SeparatoreDecimali = QStringLiteral("|");
        applyCurrencyFields(c.fields, s);
        expectState(s, c.expected, c.what);
    }
}

// The steps as the boxes run them on typed text.
TEST(CurrencyFields, TheStepsOfTheBoxes)
{
    // Surrounding blanks are dropped and one space is appended: "  Euro  " gives "Euro ".
    EXPECT_EQ(currencySymbol(QStringLiteral("  Euro  ")), QStringLiteral("Euro "));
    EXPECT_EQ(decimalsFormat(kUnchecked), QStringLiteral("0"));
    EXPECT_EQ(decimalsFormat(kChecked), QStringLiteral("0.00"));
    // An undetermined box gives the same format as a checked one.
    EXPECT_EQ(decimalsFormat(kUndetermined), QStringLiteral("0.00"));

    // The comma is the decimal mark and the sign is dropped, so "-0,3" gives 0.3; blank text gives
    // 0, while text that does not parse, such as "abc" or "1,2,3", keeps the previous 7.
    const struct {
        const char* text;
        double rate; // from a previous rate of 7
    } rates[] = {
        { "1936,27", 1936.27 }, { "2", 2 }, { "-2", 2 }, { "-0,3", 0.3 }, { "", 0 }, { "  ", 0 },
        { "abc", 7 }, { "1,2,3", 7 },
    };
    for (const auto& r : rates) {
        ShopState s;
        // Each row starts from a rate of 7 so a kept value is told apart from a parsed 0.
        s.CambioValuta = 7;
        applyExchangeRate(QString::fromLatin1(r.text), s);
        EXPECT_EQ(s.CambioValuta, r.rate) << r.text;
    }

    // Only "0", "" and "1" change the separators; any other text, even a number such as "0.5" or
    // "1e999", leaves the seeded "'" and "|".
    const struct {
        const char* text;
        const char* thousands;
        const char* decimals;
    } notations[] = {
        { "0", ".", "," }, { "1", ",", "." }, { "", ".", "," }, { "2", "'", "|" }, { "0.5", "'", "|" },
        { "1e999", "'", "|" },
    };
    for (const auto& n : notations) {
        ShopState s;
        s.SeparatoreMigliaia = QStringLiteral("'");
        s.SeparatoreDecimali = QStringLiteral("|");
        applyNotation(QString::fromLatin1(n.text), s);
        EXPECT_EQ(s.SeparatoreMigliaia, QString::fromLatin1(n.thousands)) << n.text;
        EXPECT_EQ(s.SeparatoreDecimali, QString::fromLatin1(n.decimals)) << n.text;
    }
}
