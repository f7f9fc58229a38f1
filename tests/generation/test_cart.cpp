// Cart and option texts: the cart text of a product, the search key, the two encodings of
// option codes, and the option names and elements read from a shop database.
#include "generation/cartscripts.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "test_cart_support.h"

#include <gtest/gtest.h>

using namespace mx;
using mx::test::t;

namespace {


// Settings of the options window: nodiff (show differences) and showsigns.
SettingsRecord diffSettings(const Value& nodiff, const Value& showsigns)
{
    // Only the nodiff and showsigns columns have values, and any other column reads as Null. In
    // the expected elements below, true in nodiff is what turns the price differences on.
    return test::settings({{QStringLiteral("nodiff"), nodiff}, {QStringLiteral("showsigns"), showsigns}});
}

// A shop with option group 7 "Colore" and the values added by addValue.
struct OptionShop : test::CheckoutShop {
    // Each OptionShop holds group 7, named Colore, with 'Colour|x' as its second-language name.
    // The values added later all belong to this group.
    OptionShop() { sql(QStringLiteral("INSERT INTO opzioni (ID, nome, nome_l2) VALUES (7, 'Colore', 'Colour|x')")); }
    void addValue(const Value& code, const Value& text, const Value& price, const Value& weight, const Value& selected,
                  const Value& text2 = Value())
    {
        // Binds the arguments in column order. text2 defaults to Null, so testo_l2 stays Null
        // unless a test passes it.
        sql(QStringLiteral("INSERT INTO dettagliop (OpID, codice, testo, testo_l2, prezzo, peso, selezionato) VALUES (7, ?, ?, ?, ?, ?, ?)"),
            {code, text, text2, price, weight, selected});
    }
};

} // namespace

// Tags are dropped and code and title are joined by one blank. Characters that would break the
// cart text are encoded. In the last case the single quote gets a backslash, a double quote
// becomes %22, % becomes %25, the semicolon becomes a comma and each bracket a blank, so "; [blu]"
// ends as ",  blu ".
TEST(CartArticolo, CodeAndTitleWithoutMarkupEncodedForTheCart)
{
    EXPECT_EQ(CartArticolo(QString(), QStringLiteral("Vaso")), QStringLiteral("Vaso"));
    EXPECT_EQ(CartArticolo(QStringLiteral("A1"), QStringLiteral("Vaso")), QStringLiteral("A1 Vaso"));
    EXPECT_EQ(CartArticolo(QStringLiteral("<b>A1</b>"), QStringLiteral("Vaso <i>blu</i>")), QStringLiteral("A1 Vaso blu"));
    EXPECT_EQ(CartArticolo(QStringLiteral("A'1"), t("Vaso \"100%\"; [blu]")), t("A\\'1 Vaso %22100%25%22,  blu "));
}

// Each word is lower-cased between two # signs. The double blank in the first case still yields a
// single ## pair, and a text of blanks gives an empty key, as the empty text does.
TEST(CampoRicerca, SearchKeys)
{
    struct Case {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"Rosso  Fuoco", "#rosso##fuoco#"},
        {"- a", "###a#"},          // a separator even with no word before it
        {"   ", ""},
        {"", ""},
        {"È tutto", "#è##tutto#"}, // the capital lower-cases to a listed letter
        {"  Vaso-blu 2  ", "#vasoblu##2#"},
        {"a - b", "#a##b#"},       // a dropped character keeps the mark of the blank before it
        {"Ñandú", "#and#"},        // letters outside the list are dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(CampoRicerca(t(c.text)), t(c.key)) << c.text;
}

// InterpretaCodice percent-encodes % and the separators | [ ] ? # = < >. It encodes % first, so
// "%7C|" gives "%257C%7C" and an escape already in the code stays apart from one made here.
// StripCodice turns a bar into a blank and deletes quotes, ?, #, = and angle brackets, leaving %
// alone. The blanks around = remain, hence the two blanks in "Blu 1  b".
TEST(OptionCodes, InterpretaCodiceAndStripCodice)
{
    EXPECT_EQ(InterpretaCodice(QStringLiteral("100%")), QStringLiteral("100%25"));
    EXPECT_EQ(InterpretaCodice(QStringLiteral("a|b[c]?#=<>")), QStringLiteral("a%7Cb%5Bc%5D%3F%23%3D%3C%3E"));
    EXPECT_EQ(InterpretaCodice(QStringLiteral("%7C|")), QStringLiteral("%257C%7C")); // only the original "%" is encoded
    EXPECT_EQ(StripCodice(QStringLiteral("Rosso|scuro")), QStringLiteral("Rosso scuro"));
    EXPECT_EQ(StripCodice(QStringLiteral("\"Blu\"? #1 = <b>")), QStringLiteral("Blu 1  b"));
    EXPECT_EQ(StripCodice(QStringLiteral("100%")), QStringLiteral("100%"));
}

// CreaNomeOpzione reads the group's name column with the language suffix, keeps the part before
// the first bar and drops quotes and angle brackets, so 'A "b" <c>|d' gives "A b c". A Null name,
// or one that starts with its bar, gives an empty name.
TEST(CreaNomeOpzione, NameUpToTheFirstBarCleaned)
{
    test::CheckoutShop shop;
    shop.sql(QStringLiteral("INSERT INTO opzioni (ID, nome, nome_l2) VALUES (7, 'Taglia|*2', 'Size'), (8, NULL, 'A \"b\" <c>|d'), (9, '|x', NULL)"));
    struct Case {
        qint64 group;
        QVariant language;
        QString name;
    };
    // Group 2 comes from the sample options of the new shop's database. The language may be the
    // suffix "_l2" or the number 2, with the same result.
    const Case cases[] = {
        {1, QStringLiteral(""), QString()},  // group 1 stands for no option
        {2, QStringLiteral(""), QStringLiteral("Taglia")},
        {7, QStringLiteral(""), QStringLiteral("Taglia")},
        {7, QStringLiteral("_l2"), QStringLiteral("Size")},
        {7, 2, QStringLiteral("Size")},
        {8, QStringLiteral(""), QString()},  // Null name
        {8, QStringLiteral("_l2"), QStringLiteral("A b c")},
        {9, QStringLiteral(""), QString()},
        {9, QStringLiteral("_l2"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreaNomeOpzione(shop.db, c.group, c.language), c.name) << c.group << " " << c.language.toString().toStdString();
    // A group missing from opzioni raises DbError instead of giving an empty name.
    EXPECT_THROW(CreaNomeOpzione(shop.db, 99, QString()), DbError) << "a group that does not exist";
}

// The value attribute holds the price placeholder, =, the weight, #, the code, a bar, then group
// name, code and text: here <<2.50>>, .1 with no leading zero, R1 and "Colore: R1 Rosso". The
// shown text adds the signed difference with the <<importo>> placeholder.
TEST(InserisciOpzione, ElementOfTheDocumentedExample)
{
    OptionShop shop;
    shop.addValue(Value(QStringLiteral("R1")), Value(QStringLiteral("Rosso")), test::money(2.5), Value(0.1), Value(QString()));
    EXPECT_EQ(InserisciOpzione(shop.db, shop.state, diffSettings(Value(true), Value(true)), 7, QString(), QStringLiteral("Colore")),
              t("<option value=\"<<2.50>>=.1#R1|Colore: R1 Rosso\">Rosso ( + € <<importo>> )</option>"));
}

TEST(InserisciOpzione, DifferenceModesOfTheSettings)
{
    OptionShop shop;
    shop.addValue(Value(QStringLiteral("R1")), Value(QStringLiteral("Rosso")), test::money(2.5), Value(0.1), Value(QString()));
    shop.addValue(Value(QStringLiteral("B")), Value(QStringLiteral("Blu")), test::money(-1.25), Value(0.5), Value(QString()));
    // A value with no code, zero price and Null weight shows how empty parts print: nothing after
    // =, no code before the bar, and no difference.
    shop.addValue(Value(QString()), Value(QStringLiteral("Nero")), test::money(0), Value(), Value(QString()));
    struct Case {
        Value nodiff, showsigns;
        const char* plus;  // what follows "Rosso"
        const char* minus; // what follows "Blu"
    };
    // A negative price keeps its minus when showsigns is off; only the plus sign depends on it.
    // Null in showsigns acts as false, and Null in nodiff hides the differences.
    const Case cases[] = {
        {Value(true), Value(true), " ( + € <<importo>> )", " ( - € <<importo>> )"},
        {Value(true), Value(false), " ( € <<importo>> )", " ( - € <<importo>> )"}, // no plus sign, the minus stays
        {Value(false), Value(true), "", ""},                                        // no differences, whatever showsigns says
        {Value(false), Value(false), "", ""},
        {Value(), Value(true), "", ""},                                             // unreadable settings count as false
        {Value(true), Value(), " ( € <<importo>> )", " ( - € <<importo>> )"},
    };
    for (const Case& c : cases) {
        const QString expected = t("<option value=\"<<2.50>>=.1#R1|Colore: R1 Rosso\">Rosso") + t(c.plus) + QStringLiteral("</option>")
            + t("<option value=\"<<-1.25>>=.5#B|Colore: B Blu\">Blu") + t(c.minus) + QStringLiteral("</option>")
            + t("<option value=\"<<0.00>>=#|Colore: Nero\">Nero</option>"); // zero never shows; no weight, no code
        EXPECT_EQ(InserisciOpzione(shop.db, shop.state, diffSettings(c.nodiff, c.showsigns), 7, QString(), QStringLiteral("Colore")),
                  expected)
            << describe(c.nodiff).toStdString() << " " << describe(c.showsigns).toStdString();
    }
}

TEST(InserisciOpzione, EdgeCasesOfTheValues)
{
    struct Case {
        const char* what;
        Value code, text, price, weight, selected;
        const char* element;
    };
    // A preselected value (selezionato ".") gets the selected attribute and " *" after its text,
    // even when the text is empty. A blank text on a value that is not preselected yields no
    // element. In the code position = becomes %3D, but the label strips it, so "1=1" shows as
    // "11". A price of 0.005 prints as <<0.01>> and, being nonzero, shows its difference.
    const Case cases[] = {
        {"preselected value with no text", Value(QStringLiteral("X")), Value(QString()), test::money(0), Value(0.0), Value(QStringLiteral(".")),
         "<option selected value=\"<<0.00>>=0#X|Colore: X  *\"> *</option>"},
        {"empty text, not preselected: nothing", Value(QStringLiteral("X")), Value(QStringLiteral("  ")), test::money(1), Value(0.0), Value(QStringLiteral(" ")),
         ""},
        {"bars: blank in texts, %7C in the code", Value(QStringLiteral("a|b")), Value(QStringLiteral("Rosso|scuro")), test::money(0), Value(0.0), Value(),
         "<option value=\"<<0.00>>=0#a%7Cb|Colore: a b Rosso scuro\">Rosso scuro</option>"},
        {"Null price and weight", Value(QStringLiteral("N")), Value(QStringLiteral("Nullo")), Value(), Value(), Value(),
         "<option value=\"<<0.00>>=#N|Colore: N Nullo\">Nullo</option>"},
        {"a closing tag loses its brackets, blanks trimmed, a half cent rounds up", Value(QStringLiteral(" C ")),
         Value(QStringLiteral(" Verde</OPTION> ")), test::money(0.005), Value(2.0), Value(),
         "<option value=\"<<0.01>>=2#C|Colore: C Verde/OPTION\">Verde/OPTION ( + € <<importo>> )</option>"},
        {"separators removed from the text, encoded in the code", Value(QStringLiteral("1=1")), Value(QStringLiteral("\"Blu\" <b>")), test::money(0), Value(0.0), Value(),
         "<option value=\"<<0.00>>=0#1%3D1|Colore: 11 Blu b\">Blu b</option>"},
    };
    // A new shop per case keeps group 7 to the single value under test.
    for (const Case& c : cases) {
        OptionShop shop;
        shop.addValue(c.code, c.text, c.price, c.weight, c.selected);
        EXPECT_EQ(InserisciOpzione(shop.db, shop.state, diffSettings(Value(true), Value(true)), 7, QString(), QStringLiteral("Colore")),
                  t(c.element))
            << c.what;
    }
}

// With "_l2" the text comes from testo_l2 and the label uses the group name passed in, here
// "Colour".
TEST(InserisciOpzione, LanguageGroupOneAndDecimals)
{
    OptionShop shop;
    shop.addValue(Value(QStringLiteral("R")), Value(QStringLiteral("Rosso")), test::money(3), Value(0.0), Value(), Value(QStringLiteral("Red")));
    const SettingsRecord off = diffSettings(Value(false), Value(false));
    EXPECT_EQ(InserisciOpzione(shop.db, shop.state, off, 7, QStringLiteral("_l2"), QStringLiteral("Colour")),
              QStringLiteral("<option value=\"<<3.00>>=0#R|Colour: R Red\">Red</option>"));
    EXPECT_EQ(InserisciOpzione(shop.db, shop.state, off, 1, QString(), QStringLiteral("x")), QString());
    // The decimal format is read from the state at each call, so "0" turns <<3.00>> into <<3>>.
    shop.state.FormatoDecimali1 = QStringLiteral("0");
    EXPECT_EQ(InserisciOpzione(shop.db, shop.state, off, 7, QString(), QStringLiteral("Colore")),
              QStringLiteral("<option value=\"<<3>>=0#R|Colore: R Rosso\">Rosso</option>"));
}

// CreaOpzione builds the whole select from the opzioneN, prezzoN and pesoN slots of the group's
// row. Prices are written out directly: with a dot in the value, and in the shop's Italian
// notation in the label, where -1234.5 shows as 1.234,50. Markers after the bar in the name
// override the settings: |*1 hides the differences, and |*2 shows them as piu' and meno even with
// both settings off.
TEST(CreaOpzione, SelectOfTheGroupsOwnSlots)
{
    test::CheckoutShop shop;
    // selezionato 1 preselects the second slot, so slots count from 0. Slot 3 has a Null name and
    // adds nothing. Slot 15, with price 0 and a Null weight, prints without a difference or a
    // weight.
    shop.sql(QStringLiteral("INSERT INTO opzioni (ID, nome, selezionato, opzione1, prezzo1, peso1, opzione2, prezzo2, peso2, "
                            "opzione3, prezzo3, opzione15, prezzo15, peso15) VALUES (7, ?, 1, 'Blu', ?, 0, 'Rosso|scuro', ?, 1.5, "
                            "NULL, ?, 'Oro', ?, NULL)"),
             {Value(QStringLiteral("Colore")), test::money(3), test::money(-1234.5), test::money(9), test::money(0)});
    struct Case {
        QString name;
        Value nodiff, showsigns;
        const char* first;  // difference after "Blu"
        const char* second; // difference after "Rosso"scuro *"
    };
    const Case cases[] = {
        {QStringLiteral("Colore"), Value(true), Value(true), " ( + € 3,00 )", " ( - € 1.234,50 )"},
        {QStringLiteral("Colore"), Value(true), Value(false), " ( € 3,00 )", " ( - € 1.234,50 )"},
        {QStringLiteral("Colore"), Value(false), Value(true), "", ""},
        {QStringLiteral("Colore|*1"), Value(true), Value(true), "", ""},
        {QStringLiteral("Taglia|*2"), Value(false), Value(false), " ( piu' € 3,00 )", " ( meno € 1.234,50 )"},
        {QStringLiteral("Taglia|*1|*2"), Value(true), Value(true), " ( piu' € 3,00 )", " ( meno € 1.234,50 )"},
    };
    for (const Case& c : cases) {
        // The name is rewritten for each case because the bar markers are read from it.
        shop.sql(QStringLiteral("UPDATE opzioni SET nome = ? WHERE ID = 7"), {Value(c.name)});
        const QString expected = QStringLiteral("<select size=\"1\" name=\"op34\">")
            + t("<option value=\"3.00=0#Blu\">Blu") + t(c.first) + QStringLiteral("</option>")
            + t("<option selected value=\"-1234.50=1.5#Rosso\"scuro *\">Rosso\"scuro *") + t(c.second) + QStringLiteral("</option>")
            + QStringLiteral("<option value=\"0.00=#Oro\">Oro</option></select>"); // empty slot 3 adds nothing
        // The select is named op followed by the sixth argument and then the fifth: 4 and 3 give
        // op34.
        EXPECT_EQ(CreaOpzione(shop.db, shop.state, diffSettings(c.nodiff, c.showsigns), 7, 4, 3, 1.0f, 0.0f, false, QString()), expected)
            << c.name.toStdString();
    }
}

TEST(CreaOpzione, PriceFactorVatLanguagesAndGroupOne)
{
    test::CheckoutShop shop;
    shop.sql(QStringLiteral("INSERT INTO opzioni (ID, nome, nome_l2, selezionato, opzione1, prezzo1, peso1) VALUES (7, 'Colore', 'Colour', NULL, 'Blu', ?, 0.25)"),
             {test::money(10)});
    const SettingsRecord signs = diffSettings(Value(true), Value(true));
    // 10 x 0.9 = 9; VAT 20 % of 9 = 1.8, added when prices include VAT. A Null preselection
    // counts as 0: the first slot is preselected.
    EXPECT_EQ(CreaOpzione(shop.db, shop.state, signs, 7, 1, 2, 0.9f, 0.2f, true, QString()),
              t("<select size=\"1\" name=\"op21\"><option selected value=\"10.80=.25#Blu *\">Blu * ( + € 10,80 )</option></select>"));
    EXPECT_EQ(CreaOpzione(shop.db, shop.state, signs, 7, 1, 2, 0.9f, 0.2f, false, QString()),
              t("<select size=\"1\" name=\"op21\"><option selected value=\"9.00=.25#Blu *\">Blu * ( + € 9,00 )</option></select>"));
    // English notation and no decimals.
    shop.state.SeparatoreDecimali = QStringLiteral(".");
    shop.state.SeparatoreMigliaia = QStringLiteral(",");
    shop.state.FormatoDecimali1 = QStringLiteral("0");
    shop.sql(QStringLiteral("UPDATE opzioni SET prezzo1 = ? WHERE ID = 7"), {test::money(12345.6)});
    // With decimals off, 12345.6 rounds to 12346, and the English separators show it as 12,346 in
    // the label.
    EXPECT_EQ(CreaOpzione(shop.db, shop.state, signs, 7, 1, 2, 1.0f, 0.0f, false, QString()),
              t("<select size=\"1\" name=\"op21\"><option selected value=\"12346=.25#Blu *\">Blu * ( + € 12,346 )</option></select>"));
    // The language view of opzioni has no slots: the list is empty.
    EXPECT_EQ(CreaOpzione(shop.db, shop.state, signs, 7, 1, 2, 1.0f, 0.0f, false, QStringLiteral("_l2")),
              QStringLiteral("<select size=\"1\" name=\"op21\"></select>"));
    // Group 1 gives an empty string, not an empty select.
    EXPECT_EQ(CreaOpzione(shop.db, shop.state, signs, 1, 1, 2, 1.0f, 0.0f, false, QString()), QString());
}

// The settings come from the live record of generale: a value edited but not yet saved counts.
TEST(SettingsRecord, ReadsTheLiveRecordOfItsDataSource)
{
    test::CheckoutShop shop;
    DataSource generale;
    generale.setDatabase(shop.db);
    generale.setRecordSource(QStringLiteral("generale"));
    ASSERT_TRUE(generale.refresh());
    // The record is taken before any field is edited, yet the later setField values are what it
    // reads.
    const SettingsRecord settings = SettingsRecord::of(generale);
    ASSERT_TRUE(generale.setField(QStringLiteral("nodiff"), Value(true)));
    ASSERT_TRUE(generale.setField(QStringLiteral("scimp1"), Value(0.1)));
    ASSERT_TRUE(generale.setField(QStringLiteral("importo1"), test::money(250.5)));
    EXPECT_TRUE(settings.yes(QStringLiteral("nodiff")));
    EXPECT_EQ(settings.number(QStringLiteral("scimp1"), true), 0.1) << "a single shows 7 digits";
    EXPECT_EQ(settings.number(QStringLiteral("importo1")), 250.5);
    // A column the record lacks reads as 0 from number and as false from yes.
    EXPECT_EQ(settings.number(QStringLiteral("nessuna")), 0.0);
    EXPECT_FALSE(settings.yes(QStringLiteral("nessuna")));
    ASSERT_TRUE(generale.setField(QStringLiteral("nodiff"), Value()));
    EXPECT_FALSE(settings.yes(QStringLiteral("nodiff"))) << "Null is the grayed box";
    // Here the dot is read as the thousands separator and the comma as the decimal one, so
    // "1.234,5" gives 1234.5.
    EXPECT_EQ(test::settings({{QStringLiteral("x"), Value(QStringLiteral("1.234,5"))}}).number(QStringLiteral("x")), 1234.5)
        << "a text is read in the regional format";
}
