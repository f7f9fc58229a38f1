// Link and markup makers: sub-page addresses, links, colours, picture tags measured in the
// template folder and the links between the languages of a page.
#include "generation/links.h"
#include "generation/navigation_menu.h"
#include "test_nav_support.h"

#include "shop/shopstate.h"

using namespace mx;
using namespace mx::test;

namespace {

QByteArray picture(const char* name)
{
    // Fixture pictures come from the navigation test data.
    return readBytes(navigationData(QStringLiteral("pictures/") + QString::fromLatin1(name)));
}

} // namespace

// Per the cases: PageFile joins name, suffix and ".php?n=", writing 0 as an empty number.
// NoASPQuery cuts from the first lower-case ".php?n=", keeping ".php". PutLink and PutOnClick turn
// '|' in the address or script into '"', keep it in the text, and give the bare text without an
// address and "" without text.
TEST(Links, AddressesAndAnchors)
{
    const struct {
        QString actual;
        const char* expected;
    } cases[] = {
        { PageFile(QStringLiteral("cat001"), 3, QStringLiteral("_l2")), "cat001_l2.php?n=3" },
        { PageFile(QStringLiteral("cat001"), 1, QString()), "cat001.php?n=1" },
        { PageFile(QStringLiteral("cat001"), 0, QString()), "cat001.php?n=" },
        { PageFile(QStringLiteral("cat001"), -2, QString()), "cat001.php?n=-2" },
        { PageFile(QStringLiteral("cat001"), 32767, QStringLiteral("_l4")), "cat001_l4.php?n=32767" },
        { NoASPQuery(QStringLiteral("/sito/cat001_l2.php?n=3")), "/sito/cat001_l2.php" },
        { NoASPQuery(QStringLiteral("a.php?n=1.php?n=2")), "a.php" },
        { NoASPQuery(QStringLiteral("a.php?x=1")), "a.php?x=1" },
        { NoASPQuery(QStringLiteral("A.PHP?n=1")), "A.PHP?n=1" },
        { NoASPQuery(QStringLiteral("index.htm")), "index.htm" },
        { PutLink(QStringLiteral("Testo"), QStringLiteral("p.php?n=1#3"), false), "<a href=\"p.php?n=1#3\">Testo</a>" },
        { PutLink(QStringLiteral("Testo"), QStringLiteral("http://x.it"), true), "<a href=\"http://x.it\" target=\"_blank\">Testo</a>" },
        { PutLink(QStringLiteral("a|b"), QStringLiteral("x|y"), false), "<a href=\"x\"y\">a|b</a>" },
        { PutLink(QStringLiteral("Testo"), QString(), true), "Testo" },
        { PutLink(QString(), QStringLiteral("p.php"), false), "" },
        { PutOnClick(QStringLiteral("<img>"), QStringLiteral("Apri('a|b')")), "<a href=\"#\" onClick=\"Apri('a\"b')\"><img></a>" },
        { PutOnClick(QStringLiteral("<img>"), QString()), "<img>" },
        { PutOnClick(QString(), QStringLiteral("f()")), "" },
        { HTMLColor(255), "#FF0000" },
        { HTMLColor(65535), "#FFFF00" },
        { HTMLColor(0), "#000000" },
        { HTMLColor(0xFF0000), "#0000FF" },
        { HTMLColor(0x123456), "#563412" },
        { HTMLColor(0x01ABCDEF), "#EFCDAB" },
        { HTMLColor(-1), "#FFFFFF" },
        { MettiVirgolette(QStringLiteral("|a||b|")), "\"a\"\"b\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual.toStdString(), c.expected);
}

TEST(Links, PictureTagsAreMeasuredInTheTemplateFolder)
{
    TempDir program;
    // The upper-case name on disk is found for a lower-case request; the tag keeps the requested
    // name.
    writeBytes(program.file(QStringLiteral("template/negozio/MRCX_Offerta.GIF")), picture("mrcx_offerta.gif"));
    writeBytes(program.file(QStringLiteral("template/negozio/rotto.gif")), picture("rotto.gif"));
    // Placed two levels up from the template folder, exactly where "../../fuori.gif" points, to
    // show such a name is not measured.
    writeBytes(program.file(QStringLiteral("fuori.gif")), picture("mrcx_offerta.gif"));
    const QString tpl = QStringLiteral("template/negozio");
    const struct {
        const char* name;
        const char* tag;
    } cases[] = {
        { "mrcx_offerta.gif", "<img src=\"mrcx_offerta.gif\" height=\"14\" width=\"30\">" }, // name in any case
        { "mancante.gif", "<img src=\"mancante.gif\">" },
        { "rotto.gif", "<img src=\"rotto.gif\">" },
        { "../../fuori.gif", "<img src=\"../../fuori.gif\">" }, // only a file of the folder is measured
        { "a|b.gif", "<img src=\"a\"b.gif\">" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreaTagImg(QString::fromLatin1(c.name), program.path(), tpl).toStdString(), c.tag);
    }
}

TEST(Links, LanguageLinksPointToTheSamePageInTheOtherLanguage)
{
    // Flags are looked up as languages/<name>.gif under the program folder; the French flag holds
    // broken bytes.
    TempDir program;
    writeBytes(program.file(QStringLiteral("languages/inglese.gif")), picture("inglese.gif"));
    writeBytes(program.file(QStringLiteral("languages/francese.gif")), picture("rotto.gif"));
    ShopState shop;
    shop.EstensionePagine = QStringLiteral(".php");
    shop.NomiLingue = { QStringLiteral("inglese"), QStringLiteral("italiano"), QStringLiteral("francese"), QStringLiteral("a|b") };
    const struct {
        const char* page;
        int nl;
        const char* link;
    } cases[] = {
        { "cat001_l2.htm", 1, "<a href=\"cat001.php\"><img src=\"mrcx_inglese.gif\" height=\"12\" width=\"18\" border=\"0\"></a>" },
        { "index.htm", 2, "<a href=\"index_l2.php\">italiano</a>" },               // no flag: the module name
        { "index_l4.htm", 3, "<a href=\"index_l3.php\">francese</a>" },             // a flag that is no picture
        { "cat001_l2.php?n=3", 4, "<a href=\"cat001_l4.php?n=<?php echo $sp; ?>\">a\"b</a>" },
        { "cat001.php?n=12", 1, "<a href=\"cat001.php?n=<?php echo $sp; ?>\"><img src=\"mrcx_inglese.gif\" height=\"12\" width=\"18\" border=\"0\"></a>" },
        { "results.htm", 2, "<a href=\"results_l2.htm\">italiano</a>" },           // results pages keep .htm
        { "pagina_l3.x_l2.htm", 2, "<a href=\"pagina.x_l2.php\">italiano</a>" },    // first occurrence of each suffix goes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(CreaTagLingua(QString::fromLatin1(c.page), c.nl, shop, program.path()).toStdString(), c.link);
    }

    // A module name that is not a plain file name is never looked up as a path.
    writeBytes(program.file(QStringLiteral("x.gif")), picture("inglese.gif"));
    shop.NomiLingue[1] = QStringLiteral("../x");
    EXPECT_EQ(CreaTagLingua(QStringLiteral("a.htm"), 2, shop, program.path()).toStdString(), "<a href=\"a_l2.php\">../x</a>");
    // nl 5 is beyond the four names and throws.
    EXPECT_THROW(CreaTagLingua(QStringLiteral("a.htm"), 5, shop, program.path()), std::invalid_argument);
}
