// Link rewriting: ReplaceString for one name, and the one-pass rewriter that must give the same
// result as ReplaceString applied name by name.
#include "generation/linkrewrite.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace mx;

TEST(ReplaceString, RewritesDelimitedReferences)
{
    const struct {
        const char* ext;
        const char* name;
        const char* text;
        const char* result;
    } cases[] = {
        // The six delimiter pairs, and pairs that are not among them.
        { ".htm", "news.htm", "href=\"news.htm\"", "href=\"news<<1-IDlingua>>.htm\"" },
        { ".htm", "news.htm", "href='news.htm'", "href='news<<1-IDlingua>>.htm'" },
        { ".htm", "logo.gif", "<img src=logo.gif border=0>", "<img src=logo<<1-IDlingua>>.gif border=0>" },
        { ".htm", "logo.gif", "x logo.gif y", "x logo<<1-IDlingua>>.gif y" },
        { ".htm", "logo.gif", "<body background=logo.gif>", "<body background=logo<<1-IDlingua>>.gif>" },
        { ".htm", "logo.gif", "<a logo.gif>", "<a logo<<1-IDlingua>>.gif>" },
        { ".htm", "logo.gif", "url(logo.gif)", "url(logo.gif)" },
        { ".htm", "logo.gif", "\"logo.gif'", "\"logo.gif'" },
        { ".htm", "logo.gif", "=logo.gif\"", "=logo.gif\"" },
        { ".htm", "logo.gif", "/logo.gif\"", "/logo.gif\"" },
        { ".htm", "logo.gif", "\"img/logo.gif\"", "\"img/logo.gif\"" },
        { ".htm", "news.htm", "\"news.htm#top\"", "\"news.htm#top\"" },
        // Capitals of the reference do not matter; the file's own capitals are written.
        { ".htm", "cart.htm", "href=\"CART.HTM\"", "href=\"cart<<1-IDlingua>>.htm\"" },
        { ".htm", "Cart.htm", "\"cart.htm\"", "\"Cart<<1-IDlingua>>.htm\"" },
        // Page extension.
        { ".php", "cart.htm", "href=\"cart.htm\"", "href=\"cart<<1-IDlingua>>.php\"" },
        { ".php", "CART.HTM", "\"cart.htm\"", "\"CART<<1-IDlingua>>.php\"" },
        { ".php", "results.htm", "\"results.htm\"", "\"results<<1-IDlingua>>.htm\"" },
        { ".php", "myresults.htm", "\"myresults.htm\"", "\"myresults<<1-IDlingua>>.htm\"" },
        { ".php", "page.html", "\"page.html\"", "\"page<<1-IDlingua>>.html\"" },
        { ".php", "page.htm5", "\"page.htm5\"", "\"page<<1-IDlingua>>.htm5\"" },
        { ".php", "x.htm.bak", "\"x.htm.bak\"", "\"x<<1-IDlingua>>.php.bak\"" },
        { ".php", "a.b.htm", "\"a.b.htm\"", "\"a<<1-IDlingua>>.b.htm\"" },
        { ".php", "LICENSE", "\"LICENSE\"", "\"LICENSE<<1-IDlingua>>\"" },
        { ".php", ".htm", "\".htm\"", "\"<<1-IDlingua>>.php\"" },
        { "", "cart.htm", "\"cart.htm\"", "\"cart<<1-IDlingua>>.htm\"" },
        { ".HTM", "cart.htm", "\"cart.htm\"", "\"cart<<1-IDlingua>>.htm\"" },
        // Every occurrence, also when neighbours share a delimiter.
        { ".htm", "a.gif", " a.gif a.gif ", " a<<1-IDlingua>>.gif a<<1-IDlingua>>.gif " },
        { ".htm", "a.gif", "\"a.gif\"a.gif\"", "\"a<<1-IDlingua>>.gif\"a<<1-IDlingua>>.gif\"" },
        // A name with a blank: written as is and with %20.
        { ".php", "my page.htm", "\"my page.htm\" \"my%20page.htm\"",
          "\"my page<<1-IDlingua>>.php\" \"my%20page<<1-IDlingua>>.php\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceString(QLatin1String(c.text), QLatin1String(c.name), true, QLatin1String(c.ext)),
                  QLatin1String(c.result))
            << c.ext << " " << c.name << " in " << c.text;

    // Without SubSpace the %20 form stays.
    EXPECT_EQ(ReplaceString(QStringLiteral("\"my%20page.htm\""), QStringLiteral("my page.htm"), false,
                            QStringLiteral(".php")),
              QStringLiteral("\"my%20page.htm\""));
}

TEST(LikeMatch, FollowsTheClassicWildcards)
{
    const struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        { "modello1.htm", "modello*.htm", true },  { "Modello1.htm", "modello*.htm", false },
        { "modello.htm", "modello*.htm", true },   { "modello1.html", "modello*.htm", false },
        { "js2.js", "js#.js", true },              { "jsa.js", "js#.js", false },
        { "js22.js", "js#.js", false },            { "a.shtml", "*.*htm*", true },
        { "htm", "*.*htm*", false },               { ".htm.bak", ".htm[!a-z0-9]*", true },
        { ".html", ".htm[!a-z0-9]*", false },      { ".htm5", ".htm[!a-z0-9]*", false },
        { "a?c", "a?c", true },                    { "abc", "a[a-c]c", true },
        { "a[c", "a[c", true },                    { "", "*", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(likeMatch(QLatin1String(c.text), QLatin1String(c.pattern)), c.match)
            << c.text << " like " << c.pattern;
}

TEST(LinkRewriter, FirstNameOfTheListWinsAmongCapitalVariants)
{
    const LinkRewriter r({ QStringLiteral("Logo.gif"), QStringLiteral("logo.gif") }, QStringLiteral(".php"));
    QString out;
    ASSERT_TRUE(r.rewriteOnePass(QStringLiteral("<img src=\"LOGO.GIF\">"), &out));
    EXPECT_EQ(out, QStringLiteral("<img src=\"Logo<<1-IDlingua>>.gif\">"));
}

TEST(LinkRewriter, OverlappingReferencesFollowTheOrderOfTheNames)
{
    // "a a" can be found twice inside " a a a>"; which one is rewritten depends on the order
    // of names and delimiter pairs, so the one-pass way declines and the name order decides.
    const struct {
        QStringList links;
        const char* text;
    } cases[] = {
        { { QStringLiteral("a a") }, " a a a>" },
        { { QStringLiteral("a a") }, "=a a a " },
        { { QStringLiteral("b.gif"), QStringLiteral("a b.gif") }, "\"x\" a b.gif " },
        { { QStringLiteral("a b.gif"), QStringLiteral("b.gif") }, " a b.gif " },
    };
    for (const auto& c : cases) {
        const LinkRewriter r(c.links, QStringLiteral(".php"));
        QString out;
        EXPECT_FALSE(r.rewriteOnePass(QLatin1String(c.text), &out)) << c.text;
        EXPECT_EQ(r.rewrite(QLatin1String(c.text)), r.rewriteByName(QLatin1String(c.text))) << c.text;
    }
}

// Random texts over an alphabet rich in delimiters, with names that hold delimiters, blanks,
// capitals and ".htm": the one-pass way, where it applies, gives the name-by-name result.
TEST(LinkRewriter, OnePassEqualsNameByNameOnRandomTexts)
{
    QRandomGenerator rng(20240607);
    const QString alphabet = QStringLiteral("aAbB.htm\"' =>%20x");
    const QString nameAlphabet = QStringLiteral("aAbB.htmx");
    auto randomText = [&](const QString& chars, int minLen, int maxLen) {
        QString s;
        const int n = minLen + int(rng.bounded(maxLen - minLen + 1));
        for (int i = 0; i < n; ++i)
            s += chars[int(rng.bounded(chars.size()))];
        return s;
    };
    int onePass = 0, declined = 0;
    for (int round = 0; round < 3000; ++round) {
        QStringList links;
        const int count = 1 + int(rng.bounded(5));
        for (int i = 0; i < count; ++i) {
            QString name = randomText(nameAlphabet, 1, 6);
            if (rng.bounded(4) == 0) // some names hold a blank or an apostrophe
                name.insert(int(rng.bounded(name.size() + 1)), rng.bounded(2) ? u' ' : u'\'');
            links << name;
        }
        // Pieces of the names spread over the text make references likely.
        QString text;
        for (int i = 0; i < 12; ++i)
            text += rng.bounded(2) ? randomText(alphabet, 0, 3) : links[int(rng.bounded(links.size()))];
        for (const char* ext : { "", ".php" }) {
            const LinkRewriter r(links, QLatin1String(ext));
            const QString expected = r.rewriteByName(text);
            QString out;
            if (r.rewriteOnePass(text, &out)) {
                ++onePass;
                ASSERT_EQ(out, expected) << "links " << links.join(QLatin1Char('|')).toStdString() << " text "
                                         << text.toStdString() << " ext " << ext;
            } else {
                ++declined;
            }
            ASSERT_EQ(r.rewrite(text), expected);
        }
    }
    EXPECT_GT(onePass, 4 * declined); // the table, not the fallback, does the work
}

// Names are found without regard to case beyond ASCII too: accented capitals, and letters
// written as surrogate pairs, in one pass as name by name.
TEST(LinkRewriter, CaseIsIgnoredBeyondAscii)
{
    struct Case {
        QString name, text, expected;
    };
    const Case cases[] = {
        { QStringLiteral("CAFFÈ.htm"), QStringLiteral("<a href=\"caffè.htm\">"),
          QStringLiteral("<a href=\"CAFFÈ<<1-IDlingua>>.php\">") },
        { QStringLiteral("àb.gif"), QStringLiteral("<img src=ÀB.gif>"), QStringLiteral("<img src=àb<<1-IDlingua>>.gif>") },
        { QString::fromUtf8("\xF0\x90\x90\x80x.gif"), QString::fromUtf8("<img src='\xF0\x90\x90\xA8x.gif'> è"),
          QString::fromUtf8("<img src='\xF0\x90\x90\x80x<<1-IDlingua>>.gif'> è") },
    };
    for (const Case& c : cases) {
        const LinkRewriter r({ c.name }, QStringLiteral(".php"));
        QString out;
        ASSERT_TRUE(r.rewriteOnePass(c.text, &out)) << c.text.toStdString();
        EXPECT_EQ(out, c.expected) << c.text.toStdString();
        EXPECT_EQ(r.rewriteByName(c.text), c.expected) << c.text.toStdString();
    }
}
