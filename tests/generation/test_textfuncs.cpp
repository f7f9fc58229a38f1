/*
 * Checks the helpers used when pages are generated: HTML entities and line breaks, field values as
 * text, and prices with the shop's separators. It also covers site addresses and their checksum,
 * markup stripping, and escaping for cart strings and JavaScript and PHP literals. Separators come
 * from a ShopState built by shopWithNotation, so both notations can be compared. TestoHTML also
 * reads the MacCodes setting, which its test deletes at the end.
 */
#include "common/testutil.h"
#include "generation/textfuncs.h"
#include "platform/db/value.h"
#include "platform/numbers.h"
#include "platform/settings.h"
#include "shop/shopstate.h"

#include <gtest/gtest.h>

using namespace mx;
using mx::test::t;

namespace {

// The shop's notation as the settings field sets it: 0 Italian, 1 English.
ShopState shopWithNotation(int notation, const char* decimals = "0.00")
{
    // Only the separators and the decimals pattern are filled in. Notation 0 gives dot thousands
    // and comma decimals, and 1 the reverse.
    ShopState shop;
    shop.SeparatoreMigliaia = notation == 0 ? QStringLiteral(".") : QStringLiteral(",");
    shop.SeparatoreDecimali = notation == 0 ? QStringLiteral(",") : QStringLiteral(".");
    shop.FormatoDecimali1 = QString::fromLatin1(decimals);
    return shop;
}

} // namespace

// The 64 code points from 0xC0 to 0xFF become named entities, except × and ÷, which stay as they
// are: 64 - 2 = 62 ampersands.
TEST(TestoHTML, EveryLatin1LetterBecomesItsNamedEntity)
{
    QString letters;
    for (char16_t c = 0xC0; c <= 0xFF; ++c)
        letters += QChar(c);
    const QString expected = t(
        "&Agrave;&Aacute;&Acirc;&Atilde;&Auml;&Aring;&AElig;&Ccedil;"
        "&Egrave;&Eacute;&Ecirc;&Euml;&Igrave;&Iacute;&Icirc;&Iuml;"
        "&ETH;&Ntilde;&Ograve;&Oacute;&Ocirc;&Otilde;&Ouml;×"
        "&Oslash;&Ugrave;&Uacute;&Ucirc;&Uuml;&Yacute;&THORN;&szlig;"
        "&agrave;&aacute;&acirc;&atilde;&auml;&aring;&aelig;&ccedil;"
        "&egrave;&eacute;&ecirc;&euml;&igrave;&iacute;&icirc;&iuml;"
        "&eth;&ntilde;&ograve;&oacute;&ocirc;&otilde;&ouml;÷"
        "&oslash;&ugrave;&uacute;&ucirc;&uuml;&yacute;&thorn;&yuml;");
    EXPECT_EQ(TestoHTML(letters, true), expected);
    EXPECT_EQ(expected.count(QLatin1Char('&')), 62);
}

TEST(TestoHTML, NeighboursOfTheLettersStayAsTheyAre)
{
    // Signs just before the letters, the two excluded signs, letters of the code page outside
    // Latin-1 and the euro stay; an ampersand already in the text is not escaped.
    const QString text = t("¿ ¾ × ÷ Š š Ÿ Œ € & &amp; ASCII az");
    EXPECT_EQ(TestoHTML(text, true), text);
}

// CR LF becomes <BR>, and letters become entities only when the second argument is true. Text
// holding a < before a > counts as markup and is returned whole.
TEST(TestoHTML, LineBreaksMarkupAndTheSetting)
{
    struct Case {
        const char* in;
        bool entities;
        const char* out;
    };
    const Case cases[] = {
        { "Caffè\r\nper tutti", true, "Caff&egrave;<BR>per tutti" },
        { "Caffè\r\nper tutti", false, "Caffè<BR>per tutti" },
        { "a\rb\nc\r\n\r\nd", true, "a\rb\nc<BR><BR>d" },           // lone CR and LF stay
        { "<b>Caffè</b>\r\nqui", true, "<b>Caffè</b>\r\nqui" },     // markup: unchanged
        { "5 > 3 < 4 è", true, "5 > 3 < 4 &egrave;" },             // no "<" before a ">"
        { "", true, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestoHTML(t(c.in), c.entities), t(c.out)) << c.in;
}

// An absent MacCodes setting, or OFF in capitals, keeps the entities. Exactly off drops them,
// while <BR> still replaces CR LF. CampoHTML follows the same setting.
TEST(TestoHTML, MacCodesOffTurnsOnlyTheEntitiesOff)
{
    const QString text = t("più\r\nè");
    DeleteSetting(QStringLiteral("AppIni"), QStringLiteral("MacCodes"));
    EXPECT_EQ(TestoHTML(text), t("pi&ugrave;<BR>&egrave;"));
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("MacCodes"), QStringLiteral("OFF"));
    EXPECT_EQ(TestoHTML(text), t("pi&ugrave;<BR>&egrave;")); // only exactly "off" counts
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("MacCodes"), QStringLiteral("off"));
    EXPECT_EQ(TestoHTML(text), t("più<BR>è"));
    EXPECT_EQ(CampoHTML(Value(text)), t("più<BR>è"));
    DeleteSetting(QStringLiteral("AppIni"), QStringLiteral("MacCodes"));
}

// A null value gives an empty string, and text goes through TestoHTML. A raw Currency of 30000
// shows as 3, since a raw unit is a ten-thousandth, as 12345050 for 1234.505 below shows.
TEST(CampoHTML, FieldValuesAsText)
{
    EXPECT_EQ(CampoHTML(Value(), true), QString());
    EXPECT_EQ(CampoHTML(Value(t("Novità\r\n")), true), t("Novit&agrave;<BR>"));
    EXPECT_EQ(CampoHTML(Value(12.5), true), t("12,5"));
    EXPECT_EQ(CampoHTML(Value(Currency::fromRaw(30000)), true), t("3"));
    EXPECT_EQ(CampoHTML(Value(42), true), t("42"));
}

// The decimals pattern sets the digits. The point stays in either notation and thousands are never
// grouped. Halves round away from zero: 0.005 gives 0.01 and -2.345 gives -2.35.
TEST(FormatoPrezzo, PointDecimalsWhateverTheNotation)
{
    struct Case {
        double value;
        const char* decimals;
        const char* out;
    };
    const Case cases[] = {
        { 1234.5, "0.00", "1234.50" },
        { 1234.5, "0", "1235" },
        { 2.5, "0.00", "2.50" },
        { 0.5, "0.00", "0.50" },
        { 0.005, "0.00", "0.01" },   // halves away from zero
        { -2.345, "0.00", "-2.35" },
        { 1234567.891, "0.00", "1234567.89" }, // no thousands separators
        { 0, "0.00", "0.00" },
    };
    for (int notation : { 0, 1 })
        for (const Case& c : cases)
            EXPECT_EQ(FormatoPrezzo(c.value, shopWithNotation(notation, c.decimals)), t(c.out))
                << c.value << " " << c.decimals << " notation " << notation;
}

// Currency amounts round from their exact raw value: 12345050 is 1234.505, which gives 1234.51.
TEST(FormatoPrezzo, CurrencyAmountsRoundExactly)
{
    const ShopState shop = shopWithNotation(0);
    EXPECT_EQ(FormatoPrezzo(Currency::fromRaw(12345050), shop), t("1234.51")); // 1234.505
    EXPECT_EQ(FormatoPrezzo(Currency::fromRaw(12345000), shopWithNotation(1, "0")), t("1235"));
}

// Every point and every d becomes the shop's decimal separator. A default ShopState leaves the
// text unchanged.
TEST(PuntoDecimale, PointBecomesTheShopSeparator)
{
    EXPECT_EQ(PuntoDecimale(t("12.50"), shopWithNotation(0)), t("12,50"));
    EXPECT_EQ(PuntoDecimale(t("12.50"), shopWithNotation(1)), t("12.50"));
    EXPECT_EQ(PuntoDecimale(t(" -.5"), shopWithNotation(0)), t(" -,5"));
    EXPECT_EQ(PuntoDecimale(t("1.2d3"), shopWithNotation(0)), t("1,2,3")); // a "d" too
    EXPECT_EQ(PuntoDecimale(t("12.50"), ShopState()), t("12.50"));       // no shop open
}

TEST(SeparatoriNegozio, RegionalSeparatorsBecomeTheShops)
{
    // The ASSERT stops the test unless regional settings give dot thousands and comma decimals.
    // The regional separators and the letters m and d become the shop's: 1dm2 under notation 0
    // gives 1,.2.
    const QString regional = Format(1234.5, QStringLiteral("###,###,###,##0.00"));
    ASSERT_EQ(regional, t("1.234,50"));
    EXPECT_EQ(SeparatoriNegozio(regional, shopWithNotation(1)), t("1,234.50"));
    EXPECT_EQ(SeparatoriNegozio(regional, shopWithNotation(0)), t("1.234,50"));
    EXPECT_EQ(SeparatoriNegozio(t("1.234.567,8"), shopWithNotation(1)), t("1,234,567.8"));
    EXPECT_EQ(SeparatoriNegozio(t("1dm2"), shopWithNotation(0)), t("1,.2"));
}

TEST(SiteURL, AddressAndFolder)
{
    struct Case {
        const char* url;
        const char* folder;
        const char* out;
    };
    const Case cases[] = {
        { "www.negozio.it", "/shop/", "http://www.negozio.it/shop" },
        { "www.negozio.it", "", "http://www.negozio.it" },
        { "  www.negozio.it/  ", "   ", "http://www.negozio.it" },
        { "https://www.negozio.it/", "shop", "https://www.negozio.it/shop" },
        { "ftp://host", "a/b/", "ftp://host/a/b" },
        { "", "", "http:/" },
        { "www.negozio.it//", "", "http://www.negozio.it/" },
        { "www.negozio.it//", "shop", "http://www.negozio.it//shop" },
        { "x.it", " //a// ", "http://x.it//a/" },
        { "\tx.it", "", "http://\tx.it" }, // only blanks are trimmed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SiteURL(t(c.url), t(c.folder)), t(c.out)) << c.url << " | " << c.folder;
        EXPECT_EQ(ScriptURL(t(c.url), t(c.folder)), t(c.out)) << c.url << " | " << c.folder;
    }
}

// Each character's code is weighted by its position, counting from 1. The sum runs over the
// address without scheme and last slash, then a slash and the folder. It is written in upper-case
// hex with the suffix appended.
TEST(HashURL, WeightedChecksumOfTheAddress)
{
    // "ab": 1 * 97 + 2 * 98 = 293 = 0x125.
    EXPECT_EQ(HashURL(t("ab"), QString(), t("_l2")), t("125_l2"));
    EXPECT_EQ(HashURL(t("http://ab/"), QString(), QString()), t("125"));
    // The folder takes part; "è" counts with its code-page code 232.
    EXPECT_EQ(HashURL(t("a"), t("è"), QString()), QString::number(97 + 2 * 47 + 3 * 232, 16).toUpper());
    // "https://" keeps its last "/" in the sum: 1 * 47 + 2 * 120 = 287.
    EXPECT_EQ(HashURL(t("https://x"), QString(), QString()), t("11F"));
    EXPECT_EQ(HashURL(QString(), QString(), t("_l3")), t("0_l3"));
}

// 7000 z weigh about 2.99e9, past 2147483647, and throw. 5000 weigh 122 * 5000 * 5001 / 2 =
// 1525305000, which fits.
TEST(HashURL, OverflowBeyondTheLongRange)
{
    // 7,000 characters "z" (122) weigh 122 * 7000 * 7001 / 2, about 3e9.
    EXPECT_THROW(HashURL(QString(7000, QLatin1Char('z')), QString(), QString()), NumberOverflow);
    EXPECT_NO_THROW(HashURL(QString(5000, QLatin1Char('z')), QString(), QString()));
}

// Innermost <...> pairs go first, then the ones they leave: <a<b>c>d loses <b>, giving <ac>d, then
// <ac>, leaving d. A lone < or > stays.
TEST(TogliTag, MarkupRemovedFromTheInsideOut)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        { "<b>parola</b>", "parola" },
        { "a<>b", "ab" },
        { "5 > 3", "5 > 3" },
        { "3 < 5", "3 < 5" },
        { "<a<b>c>d", "d" },
        { "x > y <i>z</i> <", "x > y z <" },
        { "<p class=\"x\">Vino<br>rosso</p>", "Vinorosso" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TogliTag(t(c.in)), t(c.out)) << c.in;
}

// Apostrophes get a backslash and backslashes double. A semicolon becomes a comma, % becomes %25
// and a double quote %22. The characters [, ], | and £ each become a space, while € stays.
TEST(CodificaCarrello, EachCharacterMapped)
{
    EXPECT_EQ(CodificaCarrello(t("L'uomo; 10%")), t("L\\'uomo, 10%25"));
    EXPECT_EQ(CodificaCarrello(t("\"[a]|£\\b€")), t("%22 a   \\\\b€"));
}

TEST(JsVirgolette, QuotesEscapedBackslashesKept)
{
    EXPECT_EQ(JsVirgolette(t("Dice \"c'è\"")), t("Dice \\\"c\\'è\\\""));
    EXPECT_EQ(JsVirgolette(t("C:\\dir")), t("C:\\dir"));
}

TEST(PhpString, LiteralHoldsExactlyTheText)
{
    EXPECT_EQ(phpString(t("a\"b$c\\d'e")), t("a\\\"b\\$c\\\\d'e"));
    EXPECT_EQ(phpString(t("a\"b$c\\d'e"), QLatin1Char('\'')), t("a\"b$c\\\\d\\'e"));
    EXPECT_EQ(phpString(t("pass\\")), t("pass\\\\")); // a final backslash cannot end the literal
}

// Tabs, CR and LF stay, and a string of spaces alone becomes empty.
TEST(TrimBlanks, OnlySpaces)
{
    EXPECT_EQ(trimBlanks(t("  a b  ")), t("a b"));
    EXPECT_EQ(trimBlanks(t("\t a\r\n")), t("\t a\r\n"));
    EXPECT_EQ(trimBlanks(t("   ")), QString());
}
