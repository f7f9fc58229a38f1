// The department pages: sub-pages, page and item records handed to the page expander, the
// staging rows, both merges, the navigator and the upload entries, on a fixture shop built in
// two languages.
#include "sitebuild/test_dept_support.h"
#include "generation/test_expander_support.h"

#include <gtest/gtest.h>

namespace mx {
namespace {

using test::DeptShop;
using test::RecordingHost;

// Golden files live in the test data folder, beside the fixture catalogue and pool.
QString goldenDir()
{
    return test::dataDir() + QStringLiteral("/sitebuild/dept/golden");
}

// The expected text of a golden file; MX_UPDATE_GOLDEN rewrites it from actual first.
QByteArray golden(const QString& name, const QByteArray& actual)
{
    const QString path = goldenDir() + QLatin1Char('/') + name;
    // With MX_UPDATE_GOLDEN set, actual is written before it is read back, so every golden
    // comparison passes and the run only refreshes the files; mkpath covers a golden folder that
    // does not exist yet.
    if (qEnvironmentVariableIsSet("MX_UPDATE_GOLDEN")) {
        QDir().mkpath(goldenDir());
        test::writeBytes(path, actual);
    }
    return test::readBytes(path);
}

// Every golden file depends on these values, so changing one means regenerating the goldens with
// MX_UPDATE_GOLDEN; showcaseOptions is taken as it stands.
ItemSettings fixtureSettings(const ShopState& shop)
{
    ItemSettings s;
    s.shop = &shop;
    s.prices.vatLabel = QStringLiteral("IVA");
    s.prices.offerBadge = QStringLiteral("<img src=\"mrcx_offerta.gif\">");
    s.prices.showOffer = 1;
    s.prices.showDiscount = 1;
    s.listPicture = 1;
    s.listCode = 1;
    s.listTitle = 1;
    s.showcaseOptions = 9;
    return s;
}

// Builds language 1 and then language 2 in one DeptShop, so language 2 runs on the folders
// language 1 left behind. Each language has its own host and lists. The shop list starts from
// "<BR>", which ShowcaseCellsAndShopList expects at its head. pages keeps the Sedie page exactly
// as the build left it.
struct TwoLanguageBuild {
    DeptShop shop;
    RecordingHost host[2];
    ItemLists lists[2];
    QByteArray pages[2];
    ScriptedInteraction user;

    TwoLanguageBuild()
    {
        // Language numbers start at 1, while the arrays are indexed from 0.
        for (int n = 1; n <= 2; ++n) {
            lists[n - 1].shop = QStringLiteral("<BR>");
            shop.run(n, fixtureSettings(shop.shop), host[n - 1], lists[n - 1]);
            pages[n - 1] = test::readBytes(shop.sitePage(n == 1 ? QStringLiteral("sedie.php")
                                                               : QStringLiteral("sedie_l2.php")));
        }
    }
};

TEST(DeptPages, GoldenTwoLanguages)
{
    TwoLanguageBuild b;
    // Stops at once if the build raised any event for the user, and prints the last message it
    // showed.
    ASSERT_TRUE(b.user.events().isEmpty()) << b.user.lastMessage().text.toStdString();

    // Page and item records handed to the expander at every first merge.
    for (int n = 0; n < 2; ++n) {
        // Gives handover_l1.txt and handover_l2.txt, one golden file for each language.
        const QString name = QStringLiteral("handover_l%1.txt").arg(n + 1);
        const QByteArray actual = b.host[n].handOver.toUtf8();
        EXPECT_EQ(actual, golden(name, actual)) << name.toStdString();
    }
    // The page of the department with sub-pages after both merges.
    EXPECT_EQ(b.pages[0], golden(QStringLiteral("sedie.php"), b.pages[0]));
    EXPECT_EQ(b.pages[1], golden(QStringLiteral("sedie_l2.php"), b.pages[1]));

    // The staging rows of both languages.
    Database staging = Database::open(stagingDatabasePath(b.shop.shop.CartellaNegozio));
    // Rows are ordered by rowid so the dump, and with it the golden file, stays the same from run
    // to run.
    QString rows;
    for (const char* table : {"articoli", "articoli_l2", "dettaglio", "ordinamento"})
        rows += test::dumpTable(staging, QString::fromLatin1(table), QStringLiteral("rowid"));
    EXPECT_EQ(rows.toUtf8(), golden(QStringLiteral("staging.txt"), rows.toUtf8()));

    // Merges: three first passes of Sedie in two columns, then the second pass of the one file
    // its sub-pages share; the hidden department and the one without items still get their page.
    EXPECT_EQ(b.host[0].merges,
              (QStringList{QStringLiteral("-1 2 modello1.htm -> sedie.php?n=1"),
                           QStringLiteral("-1 2 modello1.htm -> sedie.php?n=2"),
                           QStringLiteral("-1 2 modello1.htm -> sedie.php?n=3"),
                           QStringLiteral("0 1 sedie.php?n=1 -> sedie.php?n=1"),
                           QStringLiteral("-1 1 modello1.htm -> tavoli.php?n=1"),
                           QStringLiteral("0 1 tavoli.php?n=1 -> tavoli.php?n=1"),
                           QStringLiteral("-1 3 modello2.htm -> poltrone.php?n=1"),
                           QStringLiteral("0 1 poltrone.php?n=1 -> poltrone.php?n=1")}));
    // Five entries, one per first-pass merge: the three sub-pages of Sedie all name sedie_l2.php,
    // because the host keeps only the file name.
    EXPECT_EQ(b.host[1].uploads,
              (QStringList{QStringLiteral("sedie_l2.php"), QStringLiteral("sedie_l2.php"),
                           QStringLiteral("sedie_l2.php"), QStringLiteral("tavoli_l2.php"),
                           QStringLiteral("poltrone_l2.php")}));
    // Both counters come from the host's itemDone and departmentDone calls during the language 1
    // build.
    EXPECT_EQ(b.host[0].items, 6);
    EXPECT_EQ(b.host[0].departments, 3);
}

// Six files are expected: Sedie, Tavoli and Poltrone, each in two languages; the sub-pages of a
// department share one file.
TEST(DeptPages, EveryPagePassesPhpLint)
{
    TwoLanguageBuild b;
    for (const QString& name : listFiles(b.shop.shop.CartellaSito)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_PHP_SYNTAX_OK(test::readBytes(b.shop.sitePage(name)));
    }
    EXPECT_EQ(listFiles(b.shop.shop.CartellaSito).size(), 6);
}

TEST(DeptPages, ShowcaseCellsAndShopList)
{
    TwoLanguageBuild b;
    // Items 1 and 3 of Sedie and the armchair are in the showcase, in the order of the
    // departments in the categories set.
    ASSERT_EQ(b.lists[0].showcase.size(), 3);
    // Sub-pages are numbered by n, and the #1 anchor follows, so the first two showcase items sit
    // on different sub-pages of Sedie.
    EXPECT_TRUE(b.lists[0].showcase[0].startsWith(QStringLiteral("<a href=\"sedie.php?n=1#1\">")));
    EXPECT_TRUE(b.lists[0].showcase[1].startsWith(QStringLiteral("<a href=\"sedie.php?n=2#1\">")));
    EXPECT_TRUE(b.lists[0].showcase[2].startsWith(QStringLiteral("<a href=\"poltrone.php?n=1#1\">")));
    EXPECT_TRUE(b.lists[1].showcase[2].contains(QStringLiteral("<B>Armchair</B>")));
    EXPECT_TRUE(b.lists[0].shop.startsWith(QStringLiteral("<BR><a href=\"sedie.php?n=1#1\">")));
    // Each of the three entries after the preset "<BR>" ends with this closing text.
    EXPECT_EQ(b.lists[0].shop.count(QStringLiteral("</a><BR>&nbsp;<BR>")), 3);
}

// Each case alters the catalogue before the build and expects a CatalogueValueError whose message
// contains the given text.
TEST(DeptPages, PageNamesThatWouldOverwriteOtherPages)
{
    struct Case {
        const char* name;
        const char* sql;
        const char* inMessage;
    };
    const Case cases[] = {
        {"same page name", "UPDATE categorie SET pagina='Sedie' WHERE ID='cat003'", "stesso nome di pagina 'Sedie'"},
        {"general page name", "UPDATE categorie SET pagina='index' WHERE ID='cat002'", "pagina generale"},
        {"path in page name", "UPDATE categorie SET pagina='../x' WHERE ID='cat002'", "non è valido"},
        {"quote in page name", "UPDATE categorie SET pagina='a\"b' WHERE ID='cat002'", "non è valido"},
        {"empty page name", "UPDATE categorie SET pagina=NULL WHERE ID='cat002'", "non è valido"},
        // The characters the message lists, and letters outside plain ASCII, which would reach
        // the server under another name than the pages' links.
        {"semicolon in page name", "UPDATE categorie SET pagina='a;b' WHERE ID='cat002'", "non è valido: 'a;b'"},
        {"Chinese letter in page name", "UPDATE categorie SET pagina='reparto绿' WHERE ID='cat002'", "non è valido: 'reparto绿'"},
        {"accented letter in page name", "UPDATE categorie SET pagina='caffè' WHERE ID='cat002'", "in caratteri ASCII"},
    };
    for (const Case& c : cases) {
        // A fresh shop for each case, because the UPDATE changes the fixture catalogue.
        DeptShop shop;
        shop.shop.DatabaseNegozio->execute(QString::fromUtf8(c.sql));
        RecordingHost host;
        ItemLists lists;
        try {
            shop.run(1, fixtureSettings(shop.shop), host, lists);
            // Reached only when run() returned without throwing.
            ADD_FAILURE() << c.name << ": the build went on";
        } catch (const CatalogueValueError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.inMessage))) << c.name << ": "
                                                                                << e.message().toStdString();
            // The name check must fail before any merge, so that no page of the site is
            // overwritten.
            EXPECT_TRUE(host.merges.isEmpty()) << c.name << ": nothing may be written";
        }
    }
}

TEST(DeptPages, NamesADepartmentPageMustNotTake)
{
    test::TempDir dir;
    QDir().mkpath(dir.file(QStringLiteral("1")));
    QDir().mkpath(dir.file(QStringLiteral("2")));
    for (const char* name : {"1/index.htm", "1/modello1.htm", "1/Cart.HTM", "1/paymsg.htm", "1/thankyou.htm",
                             "1/results.htm", "1/mrcx_vet.ini", "2/funcs.php", "2/cart.js"})
        test::writeBytes(dir.file(QString::fromLatin1(name)), QByteArray("x"));
    // Cart.HTM and cart.js both yield a single "cart". modello1, paymsg, results and mrcx_vet are
    // left out, while payerr, payok and thankyou1 to thankyou4 appear with no file of those names;
    // the list is sorted, so its order is not tested.
    QStringList names = DepartmentPages::generalPageNames(dir.file(QStringLiteral("1")), dir.file(QStringLiteral("2")));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("cart"), QStringLiteral("funcs"), QStringLiteral("index"),
                                  QStringLiteral("payerr"), QStringLiteral("payok"), QStringLiteral("thankyou1"),
                                  QStringLiteral("thankyou2"), QStringLiteral("thankyou3"), QStringLiteral("thankyou4")}));
}

TEST(DeptPages, RulesOfOneDepartment)
{
    struct Columns {
        Value affiancati;
        const char* defaults;
        int columns;
    };
    const Columns columns[] = {
        {Value(), "2", 2},          {Value(QStringLiteral("")), "3", 3}, {Value(QStringLiteral("0")), "3", 1},
        {Value(QStringLiteral("7")), "3", 1}, {Value(QStringLiteral("4")), "2", 4}, {Value(QStringLiteral("2,5")), "3", 2},
        {Value(QStringLiteral("x")), "", 1},  {Value(), "9", 1},
    };
    // Null and empty values take the default: null with "2" gives 2, and "" with "3" gives 3. "0",
    // "7" and a default of "9" all give 1, "4" is kept, "2,5" gives 2, and "x" with no default
    // gives 1.
    for (const Columns& c : columns)
        EXPECT_EQ(DepartmentPages::columns(c.affiancati, QString::fromLatin1(c.defaults)), c.columns)
            << describe(c.affiancati).toStdString() << " " << c.defaults;

    // Null, zero and negative values all fall back to 200 items per page.
    EXPECT_EQ(DepartmentPages::itemsPerPage(Value()), 200);
    EXPECT_EQ(DepartmentPages::itemsPerPage(Value(0)), 200);
    EXPECT_EQ(DepartmentPages::itemsPerPage(Value(-3)), 200);
    EXPECT_EQ(DepartmentPages::itemsPerPage(Value(1)), 1);
    struct Pages {
        int items, perPage, pages;
    };
    // A ceiling with at least one page: 0 items still give 1 page, 201/200 give 2, and 5/2 give 3.
    const Pages pages[] = {{0, 200, 1}, {200, 200, 1}, {201, 200, 2}, {5, 1, 5}, {5, 2, 3}, {4, 2, 2}};
    for (const Pages& p : pages)
        EXPECT_EQ(DepartmentPages::subPageCount(p.items, p.perPage), p.pages) << p.items << "/" << p.perPage;

    struct Model {
        Value field;
        const char* page;
    };
    // Only the exact lowercase "modello3" picks its own template; "Modello3", a plain name and a
    // path all fall back to modello1.htm.
    const Model models[] = {
        {Value(QStringLiteral("modello3")), "modello3.htm"}, {Value(), "modello1.htm"},
        {Value(QStringLiteral("pagina")), "modello1.htm"},   {Value(QStringLiteral("Modello3")), "modello1.htm"},
        {Value(QStringLiteral("modello/../x")), "modello1.htm"},
    };
    for (const Model& m : models)
        EXPECT_EQ(DepartmentPages::modelPage(m.field), QString::fromLatin1(m.page));

    // A null picture gives no value at all, while an empty string gives an empty tag text; these
    // two cases differ.
    EXPECT_EQ(DepartmentPages::pictureTag(Value(), Value(1.0), Value(1.0)), std::nullopt);
    EXPECT_EQ(DepartmentPages::pictureTag(Value(QString()), Value(1.0), Value(1.0)), QString());
    // A zero or null width drops both size attributes, even when a height is given.
    EXPECT_EQ(DepartmentPages::pictureTag(Value(QStringLiteral("a.jpg")), Value(0.0), Value(5.0)),
              QStringLiteral("<img border=\"0\" src=\"a.jpg\">"));
    EXPECT_EQ(DepartmentPages::pictureTag(Value(QStringLiteral("a.jpg")), Value(), Value(5.0)),
              QStringLiteral("<img border=\"0\" src=\"a.jpg\">"));
    EXPECT_EQ(DepartmentPages::pictureTag(Value(QStringLiteral("a.jpg")), Value(120.0), Value(80.0)),
              QStringLiteral("<img border=\"0\" src=\"a.jpg\" width=\"120\" height=\"80\">"));
}

TEST(DeptPages, NavigatorText)
{
    const QString nav = DepartmentPages::navigator(QStringLiteral("cat001"), QStringLiteral("_l2"));
    EXPECT_TRUE(nav.startsWith(QStringLiteral("\r\n<?php\r\nif ($mp > 1) {\r\n")));
    EXPECT_TRUE(nav.contains(QStringLiteral("\r\n<A HREF=\"cat001_l2.php?n=<?php echo $np; ?>\"><?php echo $np; ?></A>\r\n")));
    EXPECT_TRUE(nav.endsWith(QStringLiteral("if ($np<>$mp) {print \" - \";}\r\n}\r\n}\r\n?>\r\n")));
    // Eighteen CR LF line ends in all, which pins the exact layout of the PHP fragment.
    EXPECT_EQ(nav.count(QStringLiteral("\r\n")), 18);
    // The fragment is linted after a PHP block that sets $mp and $sp, the way it sits inside a
    // page.
    EXPECT_PHP_SYNTAX_OK(QByteArray("<?php $mp = 3; $sp = 2; ?>") + nav.toLatin1());
}

TEST(DeptPages, LanguageLinksOfLanguageTwoOfThree)
{
    DeptShop shop;
    shop.shop.NumeroLingue = 3;
    // A third language is added so that language 2 has a language on each side of it.
    shop.shop.NomiLingue[2] = QStringLiteral("francais");
    RecordingHost host;
    ItemLists lists;
    ScriptedInteraction user;
    shop.run(2, fixtureSettings(shop.shop), host, lists);
    // The text between the first and second "== " markers is the hand-over of the first merge.
    const QString first = host.handOver.section(QStringLiteral("== "), 1, 1); // sedie_l2.php?n=1
    EXPECT_TRUE(first.contains(QStringLiteral("lingua1=Text \"<a href=\"sedie.php?n=<?php echo $sp; ?>\">italiano</a>\"")))
        << first.toStdString();
    // The page's own language gets no link, and lingua4 stays empty because only three languages
    // exist.
    EXPECT_TRUE(first.contains(QStringLiteral("lingua2=Text \"\"\n")));
    EXPECT_TRUE(first.contains(QStringLiteral("lingua3=Text \"<a href=\"sedie_l3.php?n=<?php echo $sp; ?>\">francais</a>\"")));
    EXPECT_TRUE(first.contains(QStringLiteral("lingua4=Text \"\"\n")));
}

TEST(DeptPages, ItemListOnlyWithPictureCodeOrTitle)
{
    // Only "Sottotitolo" ticked: <<1-elenco>> disappears from the page.
    DeptShop shop;
    ItemSettings s = fixtureSettings(shop.shop);
    s.listPicture = s.listCode = s.listTitle = 0;
    s.listSubtitle = 1;
    RecordingHost host;
    ItemLists lists;
    ScriptedInteraction user;
    shop.run(1, s, host, lists);
    const QByteArray page = test::readBytes(shop.sitePage(QStringLiteral("sedie.php")));
    // The list's div remains in the page but holds nothing.
    EXPECT_TRUE(page.contains("<div class=\"list\"></div>")) << page.constData();
    EXPECT_FALSE(page.contains("elenco"));
}

TEST(DeptPages, CancelStopsWithinOneItem)
{
    DeptShop shop;
    RecordingHost host;
    // The fourth poll throws, so item 2 never finishes.
    host.cancelAfterPolls = 4; // department, sub-page 1, item 1, item 2
    ItemLists lists;
    EXPECT_THROW(shop.run(1, fixtureSettings(shop.shop), host, lists), RecordingHost::Cancelled);
    // Only item 1 was reported done, and no merge had started when the cancel came.
    EXPECT_EQ(host.items, 1);
    EXPECT_TRUE(host.merges.isEmpty());
}

} // namespace
} // namespace mx
