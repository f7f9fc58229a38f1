#include "generation/textfuncs.h"
#include "platform/db/value.h"
#include "platform/numbers.h"
#include "platform/settings.h"
#include "shop/shopstate.h"

#include <gtest/gtest.h>

using namespace mx;

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// The shop's notation as the settings field sets it: 0 Italian, 1 English.
ShopState shopWithNotation(int notation, const char* decimals = "0.00")
{
    ShopState shop;
    shop.SeparatoreMigliaia = notation == 0 ? QStringLiteral(".") : QStringLiteral(",");
    shop.SeparatoreDecimali = notation == 0 ? QStringLiteral(",") : QStringLiteral(".");
    shop.FormatoDecimali1 = QString::fromLatin1(decimals);
    return shop;
}

} // namespace

TEST(TestoHTML, EveryLatin1LetterBecomesItsNamedEntity)
{
    QString letters;
    for (char16_t c = 0xC0; c <= 0xFF; ++c)
        letters += QChar(c);
    const QString expected = s(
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
    const QString text = s("¿ ¾ × ÷ Š š Ÿ Œ € & &amp; ASCII az");
    EXPECT_EQ(TestoHTML(text, true), text);
}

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
        EXPECT_EQ(TestoHTML(s(c.in), c.entities), s(c.out)) << c.in;
}

TEST(TestoHTML, MacCodesOffTurnsOnlyTheEntitiesOff)
{
    const QString text = s("più\r\nè");
    DeleteSetting(QStringLiteral("AppIni"), QStringLiteral("MacCodes"));
    EXPECT_EQ(TestoHTML(text), s("pi&ugrave;<BR>&egrave;"));
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("MacCodes"), QStringLiteral("OFF"));
    EXPECT_EQ(TestoHTML(text), s("pi&ugrave;<BR>&egrave;")); // only exactly "off" counts
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("MacCodes"), QStringLiteral("off"));
    EXPECT_EQ(TestoHTML(text), s("più<BR>è"));
    EXPECT_EQ(CampoHTML(Value(text)), s("più<BR>è"));
    DeleteSetting(QStringLiteral("AppIni"), QStringLiteral("MacCodes"));
}

TEST(CampoHTML, FieldValuesAsText)
{
    EXPECT_EQ(CampoHTML(Value(), true), QString());
    EXPECT_EQ(CampoHTML(Value(s("Novità\r\n")), true), s("Novit&agrave;<BR>"));
    EXPECT_EQ(CampoHTML(Value(12.5), true), s("12,5"));
    EXPECT_EQ(CampoHTML(Value(Currency::fromRaw(30000)), true), s("3"));
    EXPECT_EQ(CampoHTML(Value(42), true), s("42"));
}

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
            EXPECT_EQ(FormatoPrezzo(c.value, shopWithNotation(notation, c.decimals)), s(c.out))
                << c.value << " " << c.decimals << " notation " << notation;
}

TEST(FormatoPrezzo, CurrencyAmountsRoundExactly)
{
    const ShopState shop = shopWithNotation(0);
    EXPECT_EQ(FormatoPrezzo(Currency::fromRaw(12345050), shop), s("1234.51")); // 1234.505
    EXPECT_EQ(FormatoPrezzo(Currency::fromRaw(12345000), shopWithNotation(1, "0")), s("1235"));
}

TEST(PuntoDecimale, PointBecomesTheShopSeparator)
{
    EXPECT_EQ(PuntoDecimale(s("12.50"), shopWithNotation(0)), s("12,50"));
    EXPECT_EQ(PuntoDecimale(s("12.50"), shopWithNotation(1)), s("12.50"));
    EXPECT_EQ(PuntoDecimale(s(" -.5"), shopWithNotation(0)), s(" -,5"));
    EXPECT_EQ(PuntoDecimale(s("1.2d3"), shopWithNotation(0)), s("1,2,3")); // a "d" too
    EXPECT_EQ(PuntoDecimale(s("12.50"), ShopState()), s("12.50"));       // no shop open
}

TEST(SeparatoriNegozio, RegionalSeparatorsBecomeTheShops)
{
    const QString regional = Format(1234.5, QStringLiteral("###,###,###,##0.00"));
    ASSERT_EQ(regional, s("1.234,50"));
    EXPECT_EQ(SeparatoriNegozio(regional, shopWithNotation(1)), s("1,234.50"));
    EXPECT_EQ(SeparatoriNegozio(regional, shopWithNotation(0)), s("1.234,50"));
    EXPECT_EQ(SeparatoriNegozio(s("1.234.567,8"), shopWithNotation(1)), s("1,234,567.8"));
    EXPECT_EQ(SeparatoriNegozio(s("1dm2"), shopWithNotation(0)), s("1,.2"));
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
        EXPECT_EQ(SiteURL(s(c.url), s(c.folder)), s(c.out)) << c.url << " | " << c.folder;
        EXPECT_EQ(ScriptURL(s(c.url), s(c.folder)), s(c.out)) << c.url << " | " << c.folder;
    }
}

TEST(HashURL, WeightedChecksumOfTheAddress)
{
    // "ab": 1 * 97 + 2 * 98 = 293 = 0x125.
    EXPECT_EQ(HashURL(s("ab"), QString(), s("_l2")), s("125_l2"));
    EXPECT_EQ(HashURL(s("http://ab/"), QString(), QString()), s("125"));
    // The folder takes part; "è" counts with its code-page code 232.
    EXPECT_EQ(HashURL(s("a"), s("è"), QString()), QString::number(97 + 2 * 47 + 3 * 232, 16).toUpper());
    // "https://" keeps its last "/" in the sum: 1 * 47 + 2 * 120 = 287.
    EXPECT_EQ(HashURL(s("https://x"), QString(), QString()), s("11F"));
    EXPECT_EQ(HashURL(QString(), QString(), s("_l3")), s("0_l3"));
}

TEST(HashURL, OverflowBeyondTheLongRange)
{
    // 7,000 characters "z" (122) weigh 122 * 7000 * 7001 / 2, about 3e9.
    EXPECT_THROW(HashURL(QString(7000, QLatin1Char('z')), QString(), QString()), NumberOverflow);
    EXPECT_NO_THROW(HashURL(QString(5000, QLatin1Char('z')), QString(), QString()));
}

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
        EXPECT_EQ(TogliTag(s(c.in)), s(c.out)) << c.in;
}

TEST(CodificaCarrello, EachCharacterMapped)
{
    EXPECT_EQ(CodificaCarrello(s("L'uomo; 10%")), s("L\\'uomo, 10%25"));
    EXPECT_EQ(CodificaCarrello(s("\"[a]|£\\b€")), s("%22 a   \\\\b€"));
}

TEST(JsVirgolette, QuotesEscapedBackslashesKept)
{
    EXPECT_EQ(JsVirgolette(s("Dice \"c'è\"")), s("Dice \\\"c\\'è\\\""));
    EXPECT_EQ(JsVirgolette(s("C:\\dir")), s("C:\\dir"));
}

TEST(PhpString, LiteralHoldsExactlyTheText)
{
    EXPECT_EQ(phpString(s("a\"b$c\\d'e")), s("a\\\"b\\$c\\\\d'e"));
    EXPECT_EQ(phpString(s("a\"b$c\\d'e"), QLatin1Char('\'')), s("a\"b$c\\\\d\\'e"));
    EXPECT_EQ(phpString(s("pass\\")), s("pass\\\\")); // a final backslash cannot end the literal
}

TEST(TrimBlanks, OnlySpaces)
{
    EXPECT_EQ(trimBlanks(s("  a b  ")), s("a b"));
    EXPECT_EQ(trimBlanks(s("\t a\r\n")), s("\t a\r\n"));
    EXPECT_EQ(trimBlanks(s("   ")), QString());
}
