// The tag language: escaped brackets, the language suffix of file names and one tag pass.
#include "common/testutil.h"
#include "generation/expander_records.h"
#include "generation/tagfiles.h"
#include "generation/tagparse.h"
#include "generation/tagparse_pass.h"
#include "test_expander_support.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using namespace mx;
using mx::test::t;
using mx::test::record;

namespace {

TagRecord pageRecord()
{
    return record({{"IDlingua", Value(t("it"))},
                   {"vuoto", Value()},
                   {"prezzo", Value(1.5)},
                   {"quanti", Value(12)},
                   {"conTag", Value(t("x<<1-IDlingua>>"))},
                   {"inizioTag", Value(t("<<1-IDlingua>>"))},
                   {"apertura", Value(t("y<<1-"))},
                   {"se", Value(t("z<<1-se>>"))},
                   {"ping", Value(t("a<<1-pong>>"))},
                   {"pong", Value(t("b<<1-ping>>"))}});
}

QString pass(const char* text, int p, qint64 counter = 0, int phpFlag = 0, const TagTables* tags = nullptr)
{
    const TagRecord r = pageRecord();
    return InterpretaTag(t(text), &r, p, counter, phpFlag, tags);
}

} // namespace

TEST(NormalizzaTag, EscapedBracketsBecomePlainInOrder)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"&lt;&lt;1-a&gt;&gt;", "<<1-a>>"},
        {"<&lt;1-a>&gt;", "<<1-a>>"},
        {"&lt;<1-a&gt;>", "<<1-a>>"},
        {"%3C%3C1-a%3E%3E", "<<1-a>>"},
        {"%3c%3c1-a%3e%3e", "<<1-a>>"},
        {"<%3C1-a>%3E", "<<1-a>>"},
        {"%3C<1-a%3E>", "<<1-a>>"},
        {"href=a%3cb%3ec", "href=a%3Cb%3Ec"},     // every %3c / %3e is upper-cased
        {"&lt;b&gt; &amp; &LT;&LT;", "&lt;b&gt; &amp; &LT;&LT;"}, // single or upper-case entities stay
        {"&lt;&lt;&lt;", "<<<"},                 // step 1 then step 2
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizzaTag(t(c.in)), t(c.out)) << c.in;
}

// The normalisation goes over the text once; it must give exactly what its steps give when
// each replaces every occurrence over the whole text, one after the other. Random texts made of
// pieces of the patterns, with other characters between them, try the overlaps and the
// neighbours of every step.
TEST(NormalizzaTag, OnePassEqualsTheStepsOneAfterTheOther)
{
    const auto stepByStep = [](QString t) {
        static const char* const steps[][2] = {
            {"&lt;&lt;", "<<"}, {"<&lt;", "<<"}, {"&lt;<", "<<"}, {"&gt;&gt;", ">>"}, {">&gt;", ">>"},
            {"&gt;>", ">>"},    {"%3c", "%3C"},  {"%3e", "%3E"},  {"%3C%3C", "<<"},  {"<%3C", "<<"},
            {"%3C<", "<<"},     {"%3E%3E", ">>"}, {">%3E", ">>"}, {"%3E>", ">>"},
        };
        for (const auto& step : steps)
            t.replace(QLatin1String(step[0]), QLatin1String(step[1]));
        return t;
    };
    const char* const pieces[] = {"&lt;", "&gt;", "&lt", "lt;", "gt;", "&", "<", ">", "%3c", "%3C", "%3e", "%3E",
                                  "%3", "%", "3", "c", "E", ";", "l", "t", "g", "a", " ", "\xe8", "<<1-", ">>"};
    std::mt19937 random(20261214);
    for (int n = 0; n < 20000; ++n) {
        QString text;
        const int len = int(random() % 12);
        for (int k = 0; k < len; ++k)
            text += QString::fromLatin1(pieces[random() % std::size(pieces)]);
        ASSERT_EQ(NormalizzaTag(text), stepByStep(text)) << text.toStdString();
    }
    // A long page with a few escapes far apart, and one without any.
    const QString page = QStringLiteral("<p>x</p>").repeated(500) + QStringLiteral("&lt;&lt;1-a&gt;&gt;") +
                         QStringLiteral("<b>%3c</b>").repeated(300) + QStringLiteral("&amp; %20");
    EXPECT_EQ(NormalizzaTag(page), stepByStep(page));
    const QString plain = QStringLiteral("<p>x</p>").repeated(500);
    EXPECT_EQ(NormalizzaTag(plain).constData(), plain.constData()); // returned as it is, not copied
}

TEST(PutSuffisso, SuffixGoesBeforeTheLastDot)
{
    EXPECT_EQ(PutSuffisso(t("thankyou.htm"), t("_l3")), t("thankyou_l3.htm"));
    EXPECT_EQ(PutSuffisso(t("index.htm"), t("")), t("index.htm"));
    EXPECT_EQ(PutSuffisso(t("senzapunto"), t("_l2")), t("senzapunto"));
    EXPECT_EQ(PutSuffisso(t("/shop/sito.v2/pagina"), t("_l2")), t("/shop/sito_l2.v2/pagina"));
    EXPECT_EQ(PutSuffisso(t("a.tar.gz"), t("_l4")), t("a.tar_l4.gz"));
}

TEST(TagPass, PageRecordValues)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"<<1-IDlingua>>", "it"},
        {"[<<1-idlingua>>]", "[it]"},                         // field names ignore case
        {"a<<1-vuoto>>b", "ab"},                              // Null gives ""
        {"<<1-vuoto>><<1-IDlingua>>", "it"},                  // scan goes on at the same place
        {"<<1-nessuno>> <<1-IDlingua>>", "<<1-nessuno>> it"}, // unknown names stay
        {"<<1-prezzo>>|<<1-quanti>>", "1,5|12"},              // regional number text
        {"<<1-conTag>>", "xit"},                              // tags inside values expand
        {"<<1-inizioTag>>", "<<1-IDlingua>>"},                // ... after their first character
        {"<<1-apertura>>IDlingua>>", "yit"},                  // a tag across value and page
        {"<<2-titolo>> <<4-x>> <<1-IDlingua>>", "<<2-titolo>> <<4-x>> it"}, // other passes stay
        {"&lt;&lt;1-IDlingua&gt;&gt; %3C%3C1-IDlingua%3E%3E", "it it"},
        {"<<1-/COUNTER/>>", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pass(c.in, 1), t(c.out)) << c.in;
}

// The opening is found wherever it stands: at every distance from the start and the end of the
// text (the search looks at several positions at once), after other "<", and not where only
// part of it stands.
TEST(TagPass, OpeningFoundAtEveryPosition)
{
    for (int before = 0; before < 20; ++before) {
        for (int after = 0; after < 20; ++after) {
            const QString a(before, QLatin1Char('<'));
            const QString b(after, QLatin1Char('-'));
            const TagRecord r = pageRecord();
            EXPECT_EQ(InterpretaTag(a + t("<<1-IDlingua>>") + b, &r, 1, 0, 0, nullptr), a + t("it") + b)
                << before << " " << after;
            EXPECT_EQ(InterpretaTag(a + t("<<2-IDlingua>> <1-x") + b, &r, 1, 0, 0, nullptr),
                      a + t("<<2-IDlingua>> <1-x") + b);
        }
    }
}

TEST(TagPass, CounterAndItemFields)
{
    EXPECT_EQ(pass("n=<<2-/COUNTER/>>", 2, 7), t("n=7"));
    EXPECT_EQ(pass("<<2-/COUNTER/>>", 2, 7, -1), t("<?php echo $Contatore; ?>"));
    EXPECT_EQ(pass("<<1-/COUNTER/>>", 1, 0, -1), t("<?php echo $Contatore; ?>"));
    EXPECT_EQ(pass("<<1-/counter/>>", 1), t("<<1-/counter/>>")); // exact case only
    // Item fields become ViewArt calls whether or not the record has them; the name is
    // escaped for the PHP string literal.
    EXPECT_EQ(pass("<<2-titolo>>", 2, 1, -1), t("<?php echo ViewArt(\"titolo\"); ?>"));
    EXPECT_EQ(pass("<<2-a\"b$c\\d>>", 2, 1, -1), t("<?php echo ViewArt(\"a\\\"b\\$c\\\\d\"); ?>"));
}

TEST(TagPass, LanguageAndCustomTags)
{
    TagTables tags;
    tags.IndiceTagLingua = t("001<<4-saluto>>002<<4-firma>>003<<4-vuota>>");
    tags.TestiTagLingua = QStringList{QString(), t("Ciao <<4-firma>> <<1-IDlingua>>"), t("Mario"), QString()};
    tags.IndiceTagPersonali = t("001<<5-banner>>");
    tags.TestiTagPersonali = QStringList{QString(), t("<b>banner</b>")};
    EXPECT_EQ(pass("<<4-saluto>>", 4, 0, 0, &tags), t("Ciao Mario <<1-IDlingua>>"));
    EXPECT_EQ(pass("[<<4-vuota>>]<<4-ignota>>", 4, 0, 0, &tags), t("[]<<4-ignota>>"));
    EXPECT_EQ(pass("<<5-banner>> <<5-altro>>", 5, 0, 0, &tags), t("<b>banner</b> <<5-altro>>"));
    EXPECT_EQ(pass("<<4-saluto>>", 4), t("<<4-saluto>>")); // no module loaded

    // A change to a table after lookups is seen by the next lookup: text, index and emptying.
    tags.TestiTagLingua[2] = t("Anna");
    EXPECT_EQ(pass("<<4-firma>>", 4, 0, 0, &tags), t("Anna"));
    tags.IndiceTagLingua.replace(t("<<4-firma>>"), t("<<4-nome>>"));
    EXPECT_EQ(pass("<<4-firma>> <<4-nome>>", 4, 0, 0, &tags), t("<<4-firma>> Anna"));
    const TagTables copy = tags;
    tags.IndiceTagLingua.clear();
    EXPECT_EQ(pass("<<4-nome>>", 4, 0, 0, &tags), t("<<4-nome>>"));
    EXPECT_EQ(pass("<<4-nome>>", 4, 0, 0, &copy), t("Anna"));
    tags.IndiceTagPersonali = t("001<<5-altro>>");
    EXPECT_EQ(pass("<<5-banner>> <<5-altro>>", 5, 0, 0, &tags), t("<<5-banner>> <b>banner</b>"));
}

TEST(TagPass, UnclosedOpeningIsATemplateErrorWithItsPosition)
{
    const TagRecord r = pageRecord();
    const QString text = t("<html>\r\n<<1-IDlingua>>\r\n  <<1-titolo\r\n</html>");
    try {
        InterpretaTag(text, &r, 1, 0, 0);
        FAIL() << "no error";
    } catch (TemplateError& e) {
        EXPECT_EQ(e.kind(), TemplateError::Kind::Unclosed);
        EXPECT_EQ(e.tag(), t("<<1-titolo"));
        e.locate(t("/t/index.htm"), text, text);
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.column(), 3);
        EXPECT_EQ(e.message(), t("Errore nel template: il tag <<1-titolo non è chiuso da >> "
                                 "(file '/t/index.htm', riga 3, colonna 3)"));
    }
    // An opening of another pass is plain text to this one.
    EXPECT_EQ(pass("<<4-aperto", 1), t("<<4-aperto"));
}

TEST(TagPass, ValueThatExpandsItselfStops)
{
    for (const char* text : {"<<1-se>>", "<<1-ping>>"}) {
        try {
            pass(text, 1);
            FAIL() << text;
        } catch (const TemplateError& e) {
            EXPECT_EQ(e.kind(), TemplateError::Kind::Runaway) << text;
            EXPECT_EQ(e.offset(), 0) << text;
        }
    }
    // A chain of values nested as deep as the bound allows is expanded in full; one more
    // level is refused.
    auto chain = [](int levels) {
        TagRecord r;
        for (int i = 0; i < levels - 1; ++i)
            r.add(QStringLiteral("v%1").arg(i), Value(QStringLiteral("%1<<1-v%2>>").arg(i % 10).arg(i + 1)));
        r.add(QStringLiteral("v%1").arg(levels - 1), Value(t("!")));
        return r;
    };
    const TagRecord deepest = chain(kMaxTagNesting);
    const QString out = InterpretaTag(t("<<1-v0>>"), &deepest, 1, 0, 0);
    EXPECT_TRUE(out.endsWith(QLatin1Char('!'))) << out.toStdString();
    EXPECT_EQ(out.size(), kMaxTagNesting);
    const TagRecord tooDeep = chain(kMaxTagNesting + 1);
    EXPECT_THROW(InterpretaTag(t("<<1-v0>>"), &tooDeep, 1, 0, 0), TemplateError);

    // Tags that each take the last character of a value and the rest from the page are no
    // nesting: a long run of them is expanded in full.
    const TagRecord open = record({{"a", Value(t("a<"))}});
    QString page = t("<<1-a>>");
    for (int i = 0; i < 2 * kMaxTagNesting; ++i)
        page += t("<1-a>>");
    EXPECT_EQ(InterpretaTag(page, &open, 1, 0, 0), QString(2 * kMaxTagNesting + 1, QLatin1Char('a')) + t("<"));
}
