// The item record: price lists, identity and texts, list entries, pictures, options, cart
// fields, buy action and showcase cells.
#include "sitebuild/itemrecord.h"
#include "sitebuild/test_item_support.h"

#include <gtest/gtest.h>

namespace mx {
namespace {

using test::MapRow;
using test::MapSink;

Value euros(double v)
{
    return Value(Currency::fromDouble(v));
}

// settings.shop points at this fixture's own shop member, so each Fixture is built in place and
// used without being copied.
struct Fixture {
    ShopState shop = test::italianShop();
    ItemSettings settings;
    ItemPlace place;
    ItemLists lists;
    MapRow department;
    Fixture()
    {
        settings.shop = &shop;
        settings.prices.vatLabel = QStringLiteral("IVA");
        // Counter 3 with 20 items per page gives the item link "cat001.php?n=2#3", which appears
        // in many expectations below.
        place.counter = 3;
        place.itemsPerPage = 20;
        place.subPageAddress = QStringLiteral("cat001.php?n=2");
    }
    // Each call gets an empty sink, but the lists (department, shop, showcase) live in the fixture
    // and grow across calls.
    MapSink fill(const MapRow& product)
    {
        MapSink sink;
        fillItemRecord(product, department, place, settings, lists, sink);
        return sink;
    }
};

MapRow product()
{
    // ID 42 is the number that the showcase PHP calls and the error messages use.
    MapRow p;
    p.with("ID", Value(42)).with("codice", Value(QStringLiteral("A1"))).with("titolo", Value(QStringLiteral("Sedia")));
    p.with("sottotitolo", Value(QStringLiteral("in faggio"))).with("prezzo", euros(100));
    return p;
}

TEST(ItemRecord, PriceListsAndQuantityDiscounts)
{
    Fixture f;
    MapRow p = product();
    // List 1 is on offer at 80, below its price of 90, so importo1 is 80.
    p.with("prezzo1", euros(90)).with("offerta1", Value(true)).with("offertaprezzo1", euros(80));
    // List 3 has no price; list 4 is on offer without offer price; list 5 has an offer price of 0.
    p.with("prezzo3", euros(70)).with("offerta3", Value(true));
    p.with("prezzo4", euros(60)).with("offerta4", Value(true)).with("offertaprezzo4", euros(0));
    p.with("scq2", Value(true));
    p.with("scqperc0", Value(15.0)).with("scqart1", Value(12));
    // List 2 has no fields and reads as 0. List 3, on offer without an offer price, keeps 70, and
    // list 4's offer price of 0 is taken as it stands. The quantity discount of 15 becomes the
    // factor 0.85, a missing one the factor 1, and a missing article count 0.
    const MapSink s = f.fill(p);

    struct Case {
        const char* field;
        double value;
    };
    const Case cases[] = {
        {"implistino", 100}, {"importo", 100}, {"implistino1", 90}, {"importo1", 80},
        {"implistino2", 0},  {"importo2", 0},  {"implistino3", 70}, {"importo3", 70},
        {"implistino4", 60}, {"importo4", 0},  {"implistino9", 0},  {"scqperc0", 0.85},
        {"scqperc1", 1},     {"scqart0", 0},   {"scqart1", 12},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(s.values.contains(QString::fromLatin1(c.field))) << c.field;
        EXPECT_DOUBLE_EQ(s.at(c.field).toDouble(), c.value) << c.field;
    }
    EXPECT_TRUE(s.at("scq2").toBool());
    // Only list 2 sets its scq flag. The unset list-0 flag stays Null rather than false.
    EXPECT_TRUE(s.at("scq").isNull());
    // A missing text field is written as an empty string, not as Null.
    EXPECT_EQ(s.at("correlazione"), Value(QString()));
    // The price lists are written first, in list order, then the identity.
    EXPECT_EQ(s.order.mid(0, 5), (QStringList{QStringLiteral("implistino"), QStringLiteral("importo"),
                                              QStringLiteral("scq"), QStringLiteral("implistino1"),
                                              QStringLiteral("importo1")}));
}

TEST(ItemRecord, IdentityTextsAndLinks)
{
    Fixture f;
    MapRow p = product();
    // With an external link both title and subtitle are wrapped in an anchor with target "_blank".
    p.with("link", Value(QStringLiteral("http://x.it/s"))).with("linkesterno", Value(true));
    p.with("titolo", Value(QStringLiteral("Perch\u00e9 s\u00ec")));
    MapSink s = f.fill(p);
    EXPECT_EQ(s.text("codice"), QStringLiteral("A1"));
    // The linked title turns accented letters into HTML entities. plain_titolo and cart_articolo
    // (code, space, title) keep them as they are.
    EXPECT_EQ(s.text("titolo"), QStringLiteral("<a href=\"http://x.it/s\" target=\"_blank\">Perch&eacute; s&igrave;</a>"));
    EXPECT_EQ(s.text("plain_titolo"), QStringLiteral("Perch\u00e9 s\u00ec"));
    EXPECT_EQ(s.text("sottotitolo"), QStringLiteral("<a href=\"http://x.it/s\" target=\"_blank\">in faggio</a>"));
    EXPECT_EQ(s.text("cart_articolo"), QStringLiteral("A1 Perch\u00e9 s\u00ec"));

    // Without a product link the texts are not linked, whatever linkesterno says.
    MapRow q = product();
    // linkesterno alone, with no link field, changes nothing.
    q.with("linkesterno", Value(true));
    s = f.fill(q);
    EXPECT_EQ(s.text("titolo"), QStringLiteral("Sedia"));
    EXPECT_EQ(s.text("sottotitolo"), QStringLiteral("in faggio"));
}

TEST(ItemRecord, ItemLink)
{
    struct Case {
        int perPage, counter;
        const char* link;
    };
    // An anchor is added only when a page holds more than one item. One or zero per page gives the
    // bare sub-page address, and 20 per page adds "#" and the counter.
    const Case cases[] = {{1, 1, "cat001.php?n=2"}, {0, 5, "cat001.php?n=2"}, {20, 7, "cat001.php?n=2#7"}};
    for (const Case& c : cases) {
        ItemPlace place{c.counter, c.perPage, QStringLiteral("cat001.php?n=2")};
        EXPECT_EQ(itemLink(place), QString::fromLatin1(c.link)) << c.perPage;
    }
}

TEST(ItemRecord, ListEntriesByCheckBoxes)
{
    struct Case {
        int foto, code, title, subtitle;
        const char* codice;
        const char* entry;
    };
    const char* a = "<a href=\"cat001.php?n=2#3\">";
    // The picture comes from immagine2 and the ticked parts are joined with "<BR>". The entry is
    // always wrapped in the item link and closed with "</a><BR>&nbsp;<BR>", even when it is empty.
    const Case cases[] = {
        {0, 1, 1, 1, "A1", "A1<BR>Sedia<BR>in faggio"},
        {0, 1, 0, 1, "A1", "A1<BR>in faggio"},
        {0, 0, 1, 1, "A1", "Sedia<BR>in faggio"},
        {0, 0, 0, 1, "A1", "in faggio"},
        {0, 1, 0, 0, "A1", "A1"},
        {0, 1, 1, 0, "", "<BR>Sedia"}, // an empty code still opens the entry with "<BR>"
        {0, 0, 0, 0, "A1", ""},
        {1, 0, 1, 0, "A1", "<img border=\"0\" src=\"p3.jpg\"><BR>Sedia"},
        {2, 0, 1, 0, "A1", "<img border=\"0\" src=\"p3.jpg\"><BR>Sedia"}, // grey counts as ticked
    };
    for (const Case& c : cases) {
        Fixture f;
        f.settings.listPicture = c.foto;
        f.settings.listCode = c.code;
        f.settings.listTitle = c.title;
        f.settings.listSubtitle = c.subtitle;
        MapRow p = product();
        p.with("codice", Value(QString::fromLatin1(c.codice))).with("immagine2", Value(QStringLiteral("p3.jpg")));
        f.fill(p);
        EXPECT_EQ(f.lists.department,
                  QString::fromLatin1(a) + QString::fromLatin1(c.entry) + QStringLiteral("</a><BR>&nbsp;<BR>"))
            << c.code << c.title << c.subtitle;
        // Only products with inelenco feed the shop list and the showcase.
        EXPECT_EQ(f.lists.shop, QString()) << "a product not in the showcase adds nothing";
        EXPECT_TRUE(f.lists.showcase.isEmpty());
    }
}

TEST(ItemRecord, ShowcaseEntriesAndLink)
{
    Fixture f;
    // The shop list already holds text, so the entry is appended after it.
    f.lists.shop = QStringLiteral("<BR>");
    f.settings.listPicture = 1;
    f.settings.listTitle = 1;
    f.settings.showcaseAlignStyle = QStringLiteral("style=\"float: left\"");
    MapRow p = product();
    p.with("inelenco", Value(true)).with("immagine2", Value(QStringLiteral("t.jpg")));
    // The stored size, 80 by 60, appears as width and height on both the list picture and the
    // showcase picture.
    p.with("imgX2", Value(80.0)).with("imgY2", Value(60.0));
    f.fill(p);
    const QString pic = QStringLiteral("<img border=\"0\" src=\"t.jpg\" width=\"80\" height=\"60\">");
    const QString entry = QStringLiteral("<a href=\"cat001.php?n=2#3\">") + pic + QStringLiteral("<BR>Sedia</a><BR>&nbsp;<BR>");
    EXPECT_EQ(f.lists.department, entry);
    EXPECT_EQ(f.lists.shop, QStringLiteral("<BR>") + entry);
    ASSERT_EQ(f.lists.showcase.size(), 1);
    // The default cell without options is the showcase link alone: the style follows the
    // height's closing quote directly.
    EXPECT_EQ(f.lists.showcase[0], QStringLiteral("<a href=\"cat001.php?n=2#3\"> <img border=\"0\" src=\"t.jpg\" "
                                                  "width=\"80\" height=\"60\"style=\"float: left\"></a>"));

    // Without a third picture the link is closed at once; no picture in the list entries but
    // the "<BR>" before the texts.
    Fixture g;
    g.settings.listPicture = 1;
    MapRow q = product();
    q.with("inelenco", Value(true));
    g.fill(q);
    // The title box is unticked in g, so nothing follows that "<BR>" in the department entry.
    EXPECT_EQ(g.lists.showcase[0], QStringLiteral("<a href=\"cat001.php?n=2#3\"></a>"));
    EXPECT_EQ(g.lists.department, QStringLiteral("<a href=\"cat001.php?n=2#3\"><BR></a><BR>&nbsp;<BR>"));
}

// The site pictures are shifted by one: immagine1 shows record picture 0, immagine2 shows record
// picture 1 unless it is the pop-up target, and immagine3 shows record picture 2.
TEST(ItemRecord, Pictures)
{
    struct Case {
        const char* name;
        MapRow extra;
        const char* immagine1;
        const char* immagine2;
        const char* immagine3;
    };
    // With pop-up on, picture 1 is only the pop-up target and is never shown on its own, so with
    // no picture 0 nothing is shown. A missing size defaults to 600 by 350 side by side, a stored
    // 0 is kept, and in the name an apostrophe becomes \' and a quote \&quot;.
    const Case cases[] = {
        {"no picture 1, pop-up set with picture 2",
         MapRow().with("popup", Value(true)).with("immagine1", Value(QStringLiteral("b.jpg"))),
         "", "", ""},
        {"picture 1 and 2 without pop-up, linked",
         MapRow().with("popup", Value(false)).with("link", Value(QStringLiteral("u")))
             .with("immagine0", Value(QStringLiteral("a.jpg"))).with("imgX0", Value(100.0)).with("imgY0", Value(50.0))
             .with("immagine1", Value(QStringLiteral("b.jpg"))),
         "<a href=\"u\"><img border=\"0\" src=\"a.jpg\" width=\"100\" height=\"50\"></a>",
         "<a href=\"u\"><img border=\"0\" src=\"b.jpg\"></a>", ""},
        {"pop-up with a stored size",
         MapRow().with("popup", Value(true)).with("link", Value(QStringLiteral("u")))
             .with("immagine0", Value(QStringLiteral("a.jpg")))
             .with("immagine1", Value(QStringLiteral("big.jpg"))).with("imgX1", Value(800.0)).with("imgY1", Value(600.0)),
         "<a href=\"#\" onClick=\"javascript:PopupImage('big.jpg',800,600); return false;\"><img border=\"0\" src=\"a.jpg\"></a>", "", ""},
        {"pop-up without stored size",
         MapRow().with("popup", Value(true)).with("immagine0", Value(QStringLiteral("a.jpg")))
             .with("immagine1", Value(QStringLiteral("big.jpg"))),
         "<a href=\"#\" onClick=\"javascript:PopupImage('big.jpg',600,350); return false;\"><img border=\"0\" src=\"a.jpg\"></a>", "", ""},
        {"pop-up with a stored width of 0",
         MapRow().with("popup", Value(true)).with("immagine0", Value(QStringLiteral("a.jpg")))
             .with("immagine1", Value(QStringLiteral("big.jpg"))).with("imgX1", Value(0.0)),
         "<a href=\"#\" onClick=\"javascript:PopupImage('big.jpg',0,350); return false;\"><img border=\"0\" src=\"a.jpg\"></a>", "", ""},
        {"pop-up picture name with an apostrophe and a quote",
         MapRow().with("popup", Value(true)).with("immagine0", Value(QStringLiteral("a.jpg")))
             .with("immagine1", Value(QStringLiteral("l'arte \"x\".jpg"))),
         "<a href=\"#\" onClick=\"javascript:PopupImage('l\\'arte \\&quot;x\\&quot;.jpg',600,350); return false;\"><img border=\"0\" src=\"a.jpg\"></a>",
         "", ""},
        {"width 0: no size",
         MapRow().with("immagine2", Value(QStringLiteral("c.jpg"))).with("imgX2", Value(0.0)).with("imgY2", Value(9.0)),
         "", "", "<img border=\"0\" src=\"c.jpg\">"},
        {"a width without height: no size instead of a failure",
         MapRow().with("immagine2", Value(QStringLiteral("c.jpg"))).with("imgX2", Value(30.0)),
         "", "", "<img border=\"0\" src=\"c.jpg\">"},
        {"external link",
         MapRow().with("link", Value(QStringLiteral("u"))).with("linkesterno", Value(true))
             .with("immagine2", Value(QStringLiteral("c.jpg"))),
         "", "", "<a href=\"u\" target=\"_blank\"><img border=\"0\" src=\"c.jpg\"></a>"},
    };
    for (const Case& c : cases) {
        Fixture f;
        MapRow p = product();
        // Extra fields are inserted over the base product, replacing any field of the same name.
        for (auto it = c.extra.values.begin(); it != c.extra.values.end(); ++it)
            p.values.insert(it.key(), it.value());
        const MapSink s = f.fill(p);
        EXPECT_EQ(s.text("immagine1"), QString::fromLatin1(c.immagine1)) << c.name;
        EXPECT_EQ(s.text("immagine2"), QString::fromLatin1(c.immagine2)) << c.name;
        EXPECT_EQ(s.text("immagine3"), QString::fromLatin1(c.immagine3)) << c.name;
    }
}

// A value the item cannot use stops the build with a message naming its owner and field,
// instead of turning into 0 on the site.
TEST(ItemRecord, UnusableValuesNameOwnerAndField)
{
    const Value bad(QStringLiteral("abc"));
    struct Case {
        const char* field;
        const char* owner; // the text the message names the owner by
        MapRow product;
        MapRow department;
    };
    // A width of 40000 is refused just as text is. Product fields name product 42, and department
    // fields name the department's ID.
    const Case cases[] = {
        {"imgX1", "42", product().with("popup", Value(true)).with("immagine1", Value(QStringLiteral("b.jpg")))
                            .with("imgX1", Value(40000.0)), MapRow()},
        {"imgY1", "42", product().with("popup", Value(true)).with("immagine1", Value(QStringLiteral("b.jpg")))
                            .with("imgY1", bad), MapRow()},
        {"imgX0", "42", product().with("immagine0", Value(QStringLiteral("a.jpg"))).with("imgX0", bad), MapRow()},
        {"prezzo", "42", product().with("prezzo", bad), MapRow()},
        {"offertaprezzo", "42", product().with("offerta", Value(true)).with("offertaprezzo", bad), MapRow()},
        {"peso", "42", product().with("peso", bad), MapRow()},
        {"iva", "cat007", product(), MapRow().with("ID", Value(QStringLiteral("cat007"))).with("iva", bad)},
        {"sconto", "cat007", product(), MapRow().with("ID", Value(QStringLiteral("cat007"))).with("sconto", bad)},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.department = c.department;
        try {
            // fill must throw CatalogueValueError, so returning normally is a failure.
            f.fill(c.product);
            ADD_FAILURE() << c.field << ": an unusable value must stop the item";
        } catch (const CatalogueValueError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.owner))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.field))) << e.message().toStdString();
        }
    }
    // Never read: an offer price of a product that is not on offer, the size of a picture
    // without name.
    Fixture f;
    EXPECT_NO_THROW(f.fill(product().with("offertaprezzo", bad).with("imgX2", bad)));
}

// Number fields stored as text are read in the regional notation, as the price lists read them.
TEST(ItemRecord, NumbersStoredAsText)
{
    Fixture f;
    // These text fields are in Italian notation: "12,5" reads as 12.5 and "1.234,50" as 1234.5.
    f.department.with("iva", Value(QStringLiteral("20"))).with("sconto", Value(QStringLiteral("12,5")));
    MapRow p = product();
    p.with("prezzo", Value(QStringLiteral("1.234,50"))).with("peso", Value(QStringLiteral("0,25")));
    p.with("immagine0", Value(QStringLiteral("a.jpg"))).with("imgX0", Value(QStringLiteral("120")))
        .with("imgY0", Value(QStringLiteral("80")));
    const MapSink s = f.fill(p);
    EXPECT_EQ(s.text("implistino"), QStringLiteral("1234.5"));
    EXPECT_EQ(s.text("listino"), QStringLiteral("<strike>EUR 1.234,50</strike>"));
    // 1234.5 less 12.5 % is 1080.1875, shown as 1.080,19. The size texts "120" and "80" become the
    // picture's width and height.
    EXPECT_EQ(s.text("prezzo"), QStringLiteral("EUR 1.080,19"));
    EXPECT_EQ(s.text("iva"), QStringLiteral("+ IVA 20%"));
    EXPECT_EQ(s.text("cart_peso"), QStringLiteral(".25"));
    EXPECT_EQ(s.text("immagine1"), QStringLiteral("<img border=\"0\" src=\"a.jpg\" width=\"120\" height=\"80\">"));
}

TEST(ItemRecord, PricesWeightAndTexts)
{
    Fixture f;
    MapRow p = product();
    // The weight is stored in single precision. 0.25 is exact there and shows as ".25".
    p.with("peso", Value(double(toSingle(0.25))));
    p.with("descrizione", Value(QStringLiteral("Riga 1\r\nRiga \u00e8"))).with("novita", Value(true));
    // A department VAT of 20, with prices excluding VAT, leaves the price at 100 and gives the VAT
    // text and the cart rate ".2".
    f.department.with("iva", Value(20.0));
    MapSink s = f.fill(p);
    EXPECT_EQ(s.text("prezzo"), QStringLiteral("EUR 100,00"));
    EXPECT_EQ(s.text("iva"), QStringLiteral("+ IVA 20%"));
    EXPECT_EQ(s.text("cart_prezzo"), QStringLiteral("100.00"));
    EXPECT_EQ(s.text("cart_iva"), QStringLiteral(".2"));
    EXPECT_EQ(s.text("cart_peso"), QStringLiteral(".25"));
    EXPECT_EQ(s.text("cambio"), QString());
    EXPECT_EQ(s.text("listino"), QString());
    EXPECT_EQ(s.text("descrizione"), QStringLiteral("Riga 1\r\nRiga \u00e8")); // as stored, no HTML
    // A missing note is written as an empty string.
    EXPECT_EQ(s.at("note"), Value(QString()));
    EXPECT_TRUE(s.at("novita").toBool());

    MapRow q = product();
    s = f.fill(q);
    // A product without a weight gives "0".
    EXPECT_EQ(s.text("cart_peso"), QStringLiteral("0"));
}

TEST(ItemRecord, OptionSlotsCartNamesAndBuyAction)
{
    Fixture f;
    // The counter names the cart fields: option 1 of item 12 is op112, and its quantity field is
    // qt12.
    f.place.counter = 12;
    MapRow p = product();
    p.with("opzione2", Value(7)).with("opzione4_9", Value(9)).with("opzione1_1", Value(1));
    const MapSink s = f.fill(p);
    int slotCount = 0;
    for (const QString& field : s.order)
        if (field.startsWith(QStringLiteral("opzione")))
            ++slotCount;
    // 40 option fields are written whatever the product sets, and unset slots hold 0.
    EXPECT_EQ(slotCount, 40);
    EXPECT_EQ(s.at("opzione1"), Value(0));
    EXPECT_EQ(s.at("opzione2"), Value(7));
    EXPECT_EQ(s.at("opzione1_1"), Value(1));
    EXPECT_EQ(s.at("opzione4_9"), Value(9));
    EXPECT_EQ(s.at("opzione3_5"), Value(0));
    EXPECT_EQ(s.text("cart_opzione1"), QStringLiteral("op112"));
    EXPECT_EQ(s.text("cart_opzione4"), QStringLiteral("op412"));
    EXPECT_EQ(s.text("contatore"), QStringLiteral("12"));
    EXPECT_EQ(s.text("java_acquista"),
              QStringLiteral("javascript:window.status='';Acquista('A1 Sedia','100.00','0',document.itemsform.qt12.value,"
                             "'op112','op212','op312','0')\" onMouseOver=\"window.status=''; return true"));
    // java_acquista is the last field written.
    EXPECT_EQ(s.order.last(), QStringLiteral("java_acquista"));

    f.place.counter = 1;
    // With counter 1, option 3 is op31.
    EXPECT_EQ(f.fill(product()).text("cart_opzione3"), QStringLiteral("op31"));
}

TEST(ItemRecord, DefaultShowcaseCell)
{
    struct Case {
        int bits;
        bool single;
        int perPage;
        const char* cell;
    };
    // showcaseOptions is a bit set. 31 gives the bold title, subtitle, description with entities,
    // price call and second-currency call, while 9 gives only title and price. A single-item
    // showcase links with "&prod=" and the counter instead of "#", but with one item per page the
    // link stays bare. There is no picture, so the link encloses nothing.
    const Case cases[] = {
        {0, false, 20, "<a href=\"cat001.php?n=2#3\"></a>"},
        {31, false, 20,
         "<a href=\"cat001.php?n=2#3\"></a><BR><B>Sedia</B><BR>in faggio<BR>Bella &egrave;"
         "<BR><?php echo ArtPrice(42); ?><BR><?php echo ArtCambio(42); ?>"},
        {9, true, 20, "<a href=\"cat001.php?n=2&prod=3\"></a><BR><B>Sedia</B><BR><?php echo ArtPrice(42); ?>"},
        {0, true, 1, "<a href=\"cat001.php?n=2\"></a>"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.settings.showcaseOptions = c.bits;
        f.settings.singleItemShowcase = c.single;
        f.place.itemsPerPage = c.perPage;
        MapRow p = product();
        p.with("inelenco", Value(true)).with("descrizione", Value(QStringLiteral("Bella \u00e8")));
        f.fill(p);
        ASSERT_EQ(f.lists.showcase.size(), 1);
        EXPECT_EQ(f.lists.showcase[0], QString::fromLatin1(c.cell)) << c.bits;
    }
}

TEST(ItemRecord, ShowcaseSnippetPlaceholders)
{
    Fixture f;
    f.settings.showcaseOptions = 31; // no effect with a snippet
    f.settings.singleItemShowcase = true;
    // Each placeholder is replaced by the product's value. Absent pictures give an empty name and
    // a size of 0 by 0.
    f.settings.showcaseSnippet = QStringLiteral(
        "<a href=\"%link\">%title_html</a>|%code|%code_html|%subtitle|%description|%image1,%x1,%y1|"
        "%image2,%x2,%y2|%image3,%x3,%y3|%price|%change|%offer");
    MapRow p = product();
    p.with("inelenco", Value(true)).with("titolo", Value(QStringLiteral("Citt\u00e0")));
    p.with("descrizione", Value(QStringLiteral("vedi %price")));
    p.with("immagine1", Value(QStringLiteral("b.jpg"))).with("imgX1", Value(10.0)).with("imgY1", Value(20.0));
    f.fill(p);
    ASSERT_EQ(f.lists.showcase.size(), 1);
    // A placeholder inside the description is replaced too. %title_html gets entities, while %code
    // and %code_html match here since "A1" has nothing to escape.
    EXPECT_EQ(f.lists.showcase[0],
              QStringLiteral("<a href=\"cat001.php?n=2&prod=3\">Citt&agrave;</a>|A1|A1|in faggio|"
                             "vedi <?php echo ArtPrice(42); ?>|,0,0|b.jpg,10,20|,0,0|"
                             "<?php echo ArtPrice(42); ?>|<?php echo ArtCambio(42); ?>|<?php echo VetOfferta(42); ?>"));
}

} // namespace
} // namespace mx
