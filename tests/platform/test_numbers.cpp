/*
 * Checks number conversions that keep one fixed regional form. Str and StrSingle give plain text
 * with a space where the minus would be, and Format applies masks with comma decimals and dot
 * thousands. Val and parseNumber read text back, and Currency keeps amounts as a 64-bit count of
 * ten-thousandths, rounding half to even. toSingle narrows doubles to float the way the price
 * display does. Conversions that cannot fit their target, such as CInt above 32767 or Currency at
 * 1e15, throw NumberOverflow instead of wrapping.
 */
#include "platform/numbers.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace mx;

namespace {

QString q(const char* s)
{
    return QString::fromUtf8(s);
}

// Goes through fromDouble, so amounts are rounded to four decimals half to even, as
// CurrencyRoundsHalfToEven shows.
Currency cur(double v)
{
    return Currency::fromDouble(v);
}

// The price mask of the main currency with and without decimals.
const char* const kPrice = "###,###,###,##0.00";
const char* const kPriceWhole = "###,###,###,##0";
// The machine-readable price mask: eighteen "#" and the currency's decimals.
const char* const kMachine = "##################0.00";
const char* const kMachineWhole = "##################0";

} // namespace

TEST(Numbers, StrOfDoubles)
{
    struct Case {
        double value;
        const char* text;
    };
    // The zero before the point is dropped (.85) and at most 15 significant digits are kept, so
    // 0.1 + 0.2 reads .3 and 2/3 ends in 667. 1e15 needs 16 digits and so switches to E notation,
    // as do values below 0.0001.
    const Case cases[] = {
        {0.85, " .85"}, {-0.5, "-.5"}, {12, " 12"}, {7, " 7"}, {0, " 0"}, {-0.0, " 0"},
        {0.1, " .1"}, {-0.25, "-.25"}, {1234.5, " 1234.5"}, {-3, "-3"},
        {0.1 + 0.2, " .3"}, {1.0 / 3, " .333333333333333"}, {2.0 / 3, " .666666666666667"},
        {123456789012345, " 123456789012345"}, {1e15, " 1E+15"}, {-1.5e20, "-1.5E+20"},
        {0.0001, " .0001"}, {0.00001, " 1E-05"}, {-1.5e-5, "-1.5E-05"},
        {1936.27, " 1936.27"},
        // a discount of 10 % as a factor, and no discount
        {(100 - 10) / 100.0, " .9"}, {(100 - 0) / 100.0, " 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(c.value), q(c.text)) << c.value;
}

TEST(Numbers, StrOfSinglesAndCurrency)
{
    struct SingleCase {
        float value;
        const char* text;
    };
    // Singles keep 7 significant digits: 1234567 fits, 12345678 becomes 1.234568E+07, and 0.1f
    // prints .1, not its binary expansion.
    const SingleCase singles[] = {
        {0.2f, " .2"}, {0.1f, " .1"}, {0.25f, " .25"}, {-0.5f, "-.5"}, {20.0f, " 20"},
        {4.5f, " 4.5"}, {1.1f, " 1.1"}, {1234567.0f, " 1234567"}, {12345678.0f, " 1.234568E+07"},
        {0.0f, " 0"}, {3.3333333f, " 3.333333"},
    };
    for (const SingleCase& c : singles)
        EXPECT_EQ(StrSingle(c.value), q(c.text)) << c.value;

    struct CurrencyCase {
        qint64 raw;
        const char* text;
    };
    // Raw values are ten-thousandths, so 25000 is 2.5 and 1 is .0001. Both 64-bit extremes print
    // all their digits, with no loss through a double.
    const CurrencyCase amounts[] = {
        {25000, " 2.5"}, {5000, " .5"}, {1000, " .1"}, {-2500, "-.25"}, {0, " 0"},
        {-30000, "-3"}, {12345678, " 1234.5678"}, {1, " .0001"},
        {std::numeric_limits<qint64>::max(), " 922337203685477.5807"},
        {std::numeric_limits<qint64>::min(), "-922337203685477.5808"},
    };
    for (const CurrencyCase& c : amounts)
        EXPECT_EQ(Str(Currency::fromRaw(c.raw)), q(c.text)) << c.raw;
}

// VAT rates and discount texts as the price display computes them in single precision.
TEST(Numbers, SinglePrecisionSteps)
{
    struct Case {
        float percent;
        const char* rate;     // plain text of the rate as a fraction
        const char* percentText; // signed text of rate x 100
    };
    const Case cases[] = {
        {20, " .2", " 20"}, {4.5f, " .045", " 4.5"}, {22, " .22", " 22"}, {10, " .1", " 10"},
        {21, " .21", " 21"}, {0, " 0", " 0"},
    };
    for (const Case& c : cases) {
        // The percent over 100, narrowed to float, gives the rate (4.5 gives .045). Times 100 and
        // narrowed again, it gives back the percent text.
        const float r = toSingle(double(c.percent) / 100);
        EXPECT_EQ(StrSingle(r), q(c.rate)) << c.percent;
        EXPECT_EQ(StrSingle(toSingle(double(r) * 100)), q(c.percentText)) << c.percent;
    }

    // A department discount of 12.5 % on 100: factor .875, price 87,50, text 12.5.
    const float f = toSingle(double(toSingle(100 - double(12.5f))) / 100);
    EXPECT_EQ(f, 0.875f);
    // 100 × .875 = 87.5, narrowed, turned into Currency and shown with a comma decimal as 87,50.
    const Currency p = cur(toSingle(cur(100).toDouble() * f));
    EXPECT_EQ(Format(p, q(kPrice)), q("87,50"));
    // 100 - 87.5 = 12.5, rounded to two places and printed by Str with its leading space.
    EXPECT_EQ(Str(Round(toSingle(100 - 100 * double(f)), 2)), q(" 12.5"));

    // An offer of 80 on a list price of 100 shows 20 %.
    EXPECT_EQ(Str(Round((1 - cur(80).toDouble() / cur(100).toDouble()) * 100, 2)), q(" 20"));

    // 20 % VAT on 100 gives 120 exactly.
    const float vat = toSingle(double(toSingle(20)) / 100);
    // .2f is slightly above .2, but 100 times it narrowed to float is exactly 20, so the total is
    // raw 1200000, that is 120.
    EXPECT_EQ((cur(100) + cur(toSingle(cur(100).toDouble() * vat))).raw(), 1200000);

    // A shipping cost of 5 with 20 % VAT on shipping, computed in double precision.
    EXPECT_EQ(Format(cur(5).toDouble() * (1 + double(0.2f)), q(kMachine)), q("6,00"));

    // +10 % on 10.00: the single factor 1.1 is not exact, the price still is 11.00.
    const float factor = toSingle(double(toSingle(10.0 / 100)) + 1);
    // 1.1f is about 1.10000002, so 10 times it is just over 11. roundedTo(2) settles it at raw
    // 110000, 11.00.
    EXPECT_EQ(cur(cur(10).toDouble() * factor).roundedTo(2).raw(), 110000);
    // A 100 % decrease makes the factor exactly 0, so the price is 0.
    const float none = toSingle(double(toSingle(-100.0 / 100)) + 1);
    EXPECT_EQ(cur(cur(10).toDouble() * none).roundedTo(2).raw(), 0);

    // 1e39 is past the float range and throws. -3.4028234e38 is within rounding of the float limit
    // and narrows to it.
    EXPECT_THROW(toSingle(1e39), NumberOverflow);
    EXPECT_EQ(toSingle(-3.4028234e38), -std::numeric_limits<float>::max());
}

TEST(Numbers, CurrencyRoundsHalfToEven)
{
    struct Case {
        double value;
        qint64 raw;
    };
    // Ties go to the even last decimal: 0.00025 gives 2, 0.00035 gives 4, and negatives mirror the
    // positives.
    const Case cases[] = {
        {0.00025, 2},          {0.00035, 4},         {1234.56005, 12345600}, {1234.56015, 12345602},
        {-1234.56015, -12345602}, {-0.00025, -2},     {2.5, 25000},          {0.12344, 1234},
        {0.12346, 1235},       {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cur(c.value).raw(), c.raw) << c.value;
    // From 1e15 up, ten-thousandths overflow 64 bits and the conversion throws, as it does for
    // NaN. tryFromDouble reports that case as empty, while -9e14 still fits.
    EXPECT_THROW(cur(1e15), NumberOverflow);
    EXPECT_THROW(cur(std::nan("")), NumberOverflow);
    EXPECT_FALSE(Currency::tryFromDouble(-1e15));
    EXPECT_EQ(Currency::tryFromDouble(-900000000000000.0)->raw(), -9000000000000000000);

    struct RoundCase {
        qint64 raw;
        int decimals;
        qint64 rounded;
    };
    // roundedTo works on the raw digits with ties to even. 21250 to two places is 2.125 → 2.12.
    // 105000 to units is 10.5 → 10, and 115000 is 11.5 → 12. -21251 is past the tie and goes to
    // -2.13.
    const RoundCase rounds[] = {
        {21250, 2, 21200}, {21350, 2, 21400},  {25000, 0, 20000},  {35000, 0, 40000},
        {104000, 0, 100000}, {105000, 0, 100000}, {115000, 0, 120000}, {-25000, 0, -20000},
        {-35000, 0, -40000}, {-21251, 2, -21300}, {21249, 2, 21200},  {12345, 4, 12345},
        {12345, 3, 12340}, {12355, 3, 12360},
    };
    for (const RoundCase& c : rounds)
        EXPECT_EQ(Currency::fromRaw(c.raw).roundedTo(c.decimals).raw(), c.rounded)
            << c.raw << " to " << c.decimals;
}

TEST(Numbers, FormatMasks)
{
    struct Case {
        double value;
        const char* mask;
        const char* text;
    };
    // # and 0 are digit places, a comma groups and a point marks decimals; output uses dot
    // thousands and comma decimals. Halves go away from zero on the 15-digit decimal form, so
    // 2.675, stored slightly below, still gives 2,68. A # place prints nothing for zero, so 0 with
    // ##### is empty while ###0 keeps one digit. A trailing comma divides by 1000, and %
    // multiplies by 100.
    const Case cases[] = {
        // the regional separators as the program finds them
        {1.5, "0.0", "1,5"}, {0.5, "0.0", "0,5"}, {3000, "0,000", "3.000"},
        // machine-readable prices
        {1234.5, kMachine, "1234,50"}, {1234.5, kMachineWhole, "1235"}, {2.5, kMachine, "2,50"},
        {0, kMachine, "0,00"}, {1234567.891, kMachine, "1234567,89"}, {-2.5, kMachine, "-2,50"},
        // shown prices
        {1234.5, kPrice, "1.234,50"}, {1234567.891, kPrice, "1.234.567,89"}, {0.5, kPrice, "0,50"},
        {100, kPrice, "100,00"}, {-1234.5, kPrice, "-1.234,50"}, {1234.5, kPriceWhole, "1.235"},
        {999999.995, kPrice, "1.000.000,00"}, {123456789012.5, kPrice, "123.456.789.012,50"},
        {3, "###,###,###,###,##0.00", "3,00"}, {999, kPrice, "999,00"}, {1000, kPriceWhole, "1.000"},
        // halves away from zero, on the 15-digit decimal form
        {2.675, "0.00", "2,68"}, {0.125, "0.00", "0,13"}, {0.005, "0.00", "0,01"},
        {2.5, "0", "3"}, {-2.5, "0", "-3"}, {0.5, "#", "1"}, {0.4, "#", ""},
        // a negative value that rounds to zero has no sign
        {-0.001, "0.00", "0,00"}, {-0.4, "#0", "0"},
        // whole-number masks
        {7, "###000", "007"}, {1234, "###000", "1234"}, {0, "###000", "000"},
        {1, "000", "001"}, {999, "000", "999"}, {42, "00000", "00042"},
        {42, "##################", "42"}, {0, "##################", ""},
        {800, "#####", "800"}, {0, "#####", ""}, {0, "###0", "0"}, {120, "###0", "120"},
        {3, "#####0", "3"}, {12, "####0", "12"}, {-1, "#0", "-1"}, {0, "#0", "0"}, {3, "0", "3"},
        {123456, "000", "123456"},
        // scaling, percent and literal texts
        {1234567, "#,##0,", "1.235"}, {0.256, "0.0%", "25,6%"}, {5, "\"N. \"0", "N. 5"},
        {5, "\\#0", "#5"}, {0.5, "#.00", ",50"},
        // optional decimals
        {1.5, "0.0#", "1,5"}, {1.256, "0.0#", "1,26"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, q(c.mask)), q(c.text)) << c.value << " " << c.mask;

    // Currency amounts format from their exact digits.
    EXPECT_EQ(Format(Currency::fromRaw(12345000), q(kPrice)), q("1.234,50"));
    EXPECT_EQ(Format(Currency::fromRaw(1250), q("0.00")), q("0,13"));
    EXPECT_EQ(Format(Currency::fromRaw(-12345000), q(kPriceWhole)), q("-1.235"));
    EXPECT_EQ(Format(Currency::fromRaw(std::numeric_limits<qint64>::min()), q(kPrice)),
              q("-922.337.203.685.477,58"));
}

TEST(Numbers, GeneralFormat)
{
    struct Case {
        double value;
        const char* text;
    };
    // With no mask or an empty one, Format gives the plain number with a comma decimal and no
    // leading space, 15 significant digits and E notation at the extremes.
    const Case cases[] = {
        {1.5, "1,5"}, {0.25, "0,25"}, {-0.5, "-0,5"}, {0, "0"}, {1234567, "1234567"},
        {1e20, "1E+20"}, {1.5e-5, "1,5E-05"}, {0.1 + 0.2, "0,3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.value), q(c.text)) << c.value;
        EXPECT_EQ(Format(c.value, QString()), q(c.text)) << c.value;
    }
    EXPECT_EQ(FormatSingle(0.2f), q("0,2"));
    EXPECT_EQ(FormatSingle(12.5f), q("12,5"));
    EXPECT_EQ(FormatSingle(-0.1f), q("-0,1"));
}

TEST(Numbers, Val)
{
    struct Case {
        const char* text;
        double value;
    };
    // Val reads the longest leading number. Spaces, tabs and newlines among digits are skipped, a
    // comma ends the number, and D works like E. &H and &O (or & alone) read hex and octal: up to
    // four hex digits are a 16-bit signed value and up to eight a 32-bit one, so &HFFFF is -1 but
    // &H10000 is 65536.
    const Case cases[] = {
        {"12.5", 12.5}, {" 12 34", 1234}, {"-.5", -0.5}, {" .85", 0.85}, {"1,5", 1},
        {"abc", 0}, {"", 0}, {"1e3", 1000}, {"1D2", 100}, {"2.5E-1", 0.25}, {"1e", 1},
        {"&HFF", 255}, {"&hff", 255}, {"&HFFFF", -1}, {"&H8000", -32768}, {"&H10000", 65536},
        {"&HFFFFFFFF", -1}, {"&O17", 15}, {"&17", 15}, {"&", 0}, {"1.2.3", 1.2}, {"+7x", 7},
        {"--5", 0}, {"- 5", -5}, {"1e-400", 0}, {"\t3\n4", 34},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Val(q(c.text)), c.value) << c.text;
    // Overflow throws rather than returning infinity, for an exponent past double range and for
    // more than eight hex digits.
    EXPECT_THROW(Val(q("1e400")), NumberOverflow);
    EXPECT_THROW(Val(q("&H123456789")), NumberOverflow);
}

TEST(Numbers, ParseTypedNumbers)
{
    struct Case {
        const char* text;
        double value;
    };
    // parseNumber reads the whole text in the regional form: comma decimal, dots anywhere in the
    // whole part, a trailing minus and surrounding spaces. Any leftover character makes it fail.
    const Case numbers[] = {
        {"10", 10}, {"+10", 10}, {"-5", -5}, {"-5,5", -5.5}, {" 1.234,50 ", 1234.5},
        {",5", 0.5}, {"5-", -5}, {"1,5E2", 150}, {"1,5e-1", 0.15}, {"&H1F", 31},
        {"0", 0}, {"100", 100}, {"-100", -100}, {"12,", 12},
        // thousands separators are read loosely, as the runtime does
        {"1.5", 15}, {"1.2.3,4", 123.4},
    };
    for (const Case& c : numbers) {
        // The result is an optional, and IsNumeric must agree with it on every case.
        const auto v = parseNumber(q(c.text));
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
        EXPECT_TRUE(IsNumeric(q(c.text))) << c.text;
    }
    // Rejected texts include a second comma, doubled or two-sided signs, an inner space, a
    // dangling or huge exponent, a point before any digit, a sign before &H, and parentheses.
    const char* const notNumbers[] = {
        "", "  ", "abc", "1,2,3", "--5", "-5-", "1 2", "\xE2\x82\xAC 5", "1e", "+", ",", "12a",
        ".5", "1e999", "-&H1F", "&HZZ", "(5)",
    };
    for (const char* t : notNumbers) {
        EXPECT_FALSE(parseNumber(q(t))) << t;
        EXPECT_FALSE(IsNumeric(q(t))) << t;
    }
}

TEST(Numbers, WholeNumbersAndHex)
{
    struct Case {
        double value;
        qint32 rounded;
    };
    // CInt and CLng round halves to even, like Currency.
    const Case cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {0, 0}, {32767.4, 32767},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CInt(c.value), c.rounded) << c.value;
        EXPECT_EQ(CLng(c.value), c.rounded) << c.value;
    }
    // -32768.5 rounds to the even -32768 and fits, but 32767.5 rounds to 32768, past the 16-bit
    // range.
    EXPECT_EQ(CInt(-32768.5), -32768);
    EXPECT_THROW(CInt(32767.5), NumberOverflow);
    EXPECT_THROW(CInt(40000), NumberOverflow);
    EXPECT_EQ(CLng(40000), 40000);
    // 2147483647.5 rounds to the even 2147483648, one past the 32-bit range.
    EXPECT_THROW(CLng(2147483647.5), NumberOverflow);
    EXPECT_THROW(CLng(std::nan("")), NumberOverflow);

    // Round ties to even on the binary value: 0.125 is an exact tie and goes to 0.12, while 0.135
    // is stored a little above the tie and goes to 0.14. 1e300 comes back unchanged.
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(0.125, 2), 0.12);
    EXPECT_EQ(Round(0.135, 2), 0.14);
    EXPECT_EQ(Round(-1.005, 2), -1); // -1.00499999... in binary
    EXPECT_EQ(Round(1e300, 2), 1e300);

    struct HexCase {
        qint64 value;
        const char* text;
    };
    // Negatives print in 32-bit two's complement (-1 is FFFFFFFF), while positives over 32 bits
    // keep all their digits.
    const HexCase hexes[] = {
        {255, "FF"}, {0, "0"}, {-1, "FFFFFFFF"}, {0x1234ABCD, "1234ABCD"},
        {-2147483648LL, "80000000"}, {0x1FFFFFFFFLL, "1FFFFFFFF"},
    };
    for (const HexCase& c : hexes)
        EXPECT_EQ(Hex(c.value), q(c.text)) << c.value;
}

// The regional form is fixed: neither the C locale nor Qt's default locale changes it.
TEST(Numbers, IndependentOfTheLocale)
{
    // Both locales switch to ones with a point decimal, so any leak would show as a point. EXPECT
    // rather than ASSERT lets the restores at the end always run.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(Str(0.5), q(" .5"));
    EXPECT_EQ(Format(1234.5, q(kPrice)), q("1.234,50"));
    EXPECT_EQ(Format(1.5), q("1,5"));
    EXPECT_EQ(parseNumber(q("1.234,5")), 1234.5);
    // Val takes the point as its decimal whatever the locale, unlike parseNumber.
    EXPECT_EQ(Val(q("1.5")), 1.5);
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    QLocale::setDefault(before);
}
