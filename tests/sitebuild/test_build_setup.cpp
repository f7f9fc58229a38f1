// The set-up values, the PHP settings block, the staging seed and the common page tags.
#include "build_fixture.h"

#include "sitebuild/buildsetup.h"
#include "sitebuild/phpsettings.h"
#include "catalogue/language.h"
#include "generation/expander_blocks.h"
#include "generation/expander_db.h"
#include "platform/codepage.h"
#include "platform/db/value.h"
#include "shop/scriptpatcher.h"

namespace mx::test {
namespace {

// The cases expect showcaseColumns to fall back to 3 for zero, empty, non-numeric or negative text
// and to stop at 10, so "15" gives 10 while "1", "4" and "10" pass through unchanged.
TEST(BuildSetup, ShowcaseColumnsDiscountFactorAndMenuDepth)
{
    const struct {
        const char* text;
        int columns;
    } columns[] = {{"0", 3}, {"", 3}, {"abc", 3}, {"-2", 3}, {"1", 1}, {"4", 4}, {"10", 10}, {"15", 10}};
    for (const auto& c : columns)
        EXPECT_EQ(showcaseColumns(QString::fromLatin1(c.text)), c.columns) << c.text;

    // The discount text is read as a percentage and turned into the multiplier 1 - p/100: "20"
    // gives 0.8, "12,5" with a decimal comma gives 0.875 and "100" gives 0. Empty, non-numeric,
    // negative, zero and above-100 texts all leave the factor at 1. EXPECT_EQ compares these
    // floats exactly.
    const struct {
        const char* text;
        float factor;
    } discounts[] = {{"", 1.0f},    {"abc", 1.0f}, {"-5", 1.0f}, {"150", 1.0f}, {"0", 1.0f},
                     {"20", 0.8f},  {"100", 0.0f}, {"12,5", 0.875f}, {"10", 0.9f}};
    for (const auto& d : discounts)
        EXPECT_EQ(shopDiscountFactor(QString::fromLatin1(d.text)), d.factor) << d.text;

    // The depth is the setting plus one, with any fraction dropped first, so "2" and "2.9" both
    // give 3 and "-3" gives -2. Empty text and "0" give 1. Values at or past the int limits,
    // exponent forms included, are clamped to plus or minus 2147483647 rather than wrapping.
    const struct {
        const char* text;
        int depth;
    } depths[] = {{"", 1},
                  {"0", 1},
                  {"2", 3},
                  {"2.9", 3},
                  {"-3", -2},
                  {"2147483646", 2147483647},
                  {"2147483647", 2147483647},
                  {"2147483648", 2147483647},
                  {"1e15", 2147483647},
                  {"1e300", 2147483647},
                  {"-2147483648", -2147483647},
                  {"-2147483649", -2147483647},
                  {"-1e300", -2147483647}};
    for (const auto& d : depths)
        EXPECT_EQ(menuDepth(QString::fromLatin1(d.text)), d.depth) << d.text;

    // A real is written with a decimal comma, an integer as plain digits, and a null value as an
    // empty string.
    EXPECT_EQ(boundControlText(Value(12.5)), QStringLiteral("12,5"));
    EXPECT_EQ(boundControlText(Value(qint64(3))), QStringLiteral("3"));
    EXPECT_EQ(boundControlText(Value()), QString());
}

// A Yes/No setting holding 0, 1, -1 (Jet's True in an imported file) or Null is read by one rule
// wherever a check box value is asked for: the build's reading of the main window's boxes and the
// script patcher's options both give 0, 1, 1 and the undetermined 2. Decisions that count a box
// as ticked when it is above 0 then agree: the order page's price-list-1 block and the script
// patcher's registration patches.
TEST_F(BuildFixture, YesNoSettingsReadByOneRuleInTheBuildAndTheScriptPatcher)
{
    // Each literal is spliced unquoted into the UPDATE, so "NULL" writes an SQL null rather than
    // the text NULL.
    const struct {
        const char* stored;
        int value;
    } cases[] = {{"0", kUnchecked}, {"1", kChecked}, {"-1", kChecked}, {"NULL", kUndetermined}};
    // All eight columns take the same stored value on each pass. Four of them also feed the script
    // patcher options that are checked below.
    const QStringList fields = {QStringLiteral("ivacompresa"), QStringLiteral("ricercaparole"),
                                QStringLiteral("vis_percrep"), QStringLiteral("vis_offerta"),
                                QStringLiteral("regobbl"),     QStringLiteral("regprices"),
                                QStringLiteral("reglist"),     QStringLiteral("singleitem_search")};
    for (const auto& c : cases) {
        // One loop covers the four stored values, so the trace tags every failure with the literal
        // of its pass.
        SCOPED_TRACE(c.stored);
        QStringList assignments;
        for (const QString& f : fields)
            assignments << f + QStringLiteral(" = ") + QLatin1String(c.stored);
        shopDb().execute(QStringLiteral("UPDATE generale SET ") + assignments.join(QStringLiteral(", ")));
        // The direct UPDATE bypasses m_generale, so it is reloaded before anything reads it.
        ASSERT_TRUE(m_generale.refresh());
        // A fresh session is built on each pass after the refresh, so it reads this pass's values.
        BuildSession session(m_state, m_generale, &m_view, m_program);
        for (const QString& f : fields) {
            // The free function reading the field and the session reading it by name must give the
            // same value for every column.
            EXPECT_EQ(checkBoxValue(m_generale.field(f)), c.value) << f.toStdString();
            EXPECT_EQ(session.checkValue(f), c.value) << f.toStdString();
        }
        const ScriptPatchOptions o = scriptPatchOptions(m_generale);
        EXPECT_EQ(o.singleItemSearch, c.value);
        EXPECT_EQ(o.regObbl, c.value);
        EXPECT_EQ(o.regPrices, c.value);
        EXPECT_EQ(o.regList, c.value);

        // Ticked means strictly above 0. The undetermined value therefore counts as ticked, like 1
        // and the -1 that is read as 1, and only 0 does not.
        const bool ticked = c.value > 0;
        EXPECT_EQ(priceListOneRestricted(session.checkValue(QStringLiteral("regobbl")),
                                         session.checkValue(QStringLiteral("regprices")),
                                         session.checkValue(QStringLiteral("reglist"))),
                  ticked);
        // Each pass rewrites funcs.php as a single CRLF line holding the condition the patcher
        // looks for, so one pass's patch cannot carry into the next.
        const QString funcs = m_root.file(QStringLiteral("scripts/funcs.php"));
        writeBytes(funcs, "if ($cliente == 0 && $regpr) {\r\n");
        AggiornaScriptPhp(funcs, o);
        // The registration patch shows up as the $GLOBALS['listino'] text. It must appear exactly
        // when the price-list-1 block is restricted.
        EXPECT_EQ(readBytes(funcs).contains("$GLOBALS['listino']"), ticked);
    }
}

// Every input that switches on a conditional line is set, for comparison with the golden text. The
// shop discount is passed through shopDiscountFactor, so the field holds the factor 0.9 rather
// than the percentage.
PhpSettingsInputs allOn()
{
    PhpSettingsInputs in;
    in.vatIncluded = true;
    in.formatoDecimali1 = in.formatoDecimali2 = QStringLiteral("0.00");
    in.visSconto = 1;
    in.valuta1 = QStringLiteral("EUR ");
    in.valuta2 = QStringLiteral("USD ");
    in.usaCambio = 1;
    in.cambio = 1936.27;
    in.notazione = QStringLiteral("1");
    in.regObbl = in.regPrices = in.subtitleInCart = in.visOfferta = 1;
    in.badgeOfferta = QStringLiteral("<img src=\"mrcx_offerta.gif\" height=\"10\" width=\"20\">");
    in.badgeNovita = QStringLiteral("<img src=\"mrcx_novita.gif\">");
    in.shopDiscount = shopDiscountFactor(QStringLiteral("10"));
    // Each tier is given once as an integer and once with a decimal comma, in both the amount and
    // the threshold, so the golden text fixes how each form is written.
    in.scontoImporto[0] = QStringLiteral("5");
    in.scontoImporto[1] = QStringLiteral("12,5");
    in.sogliaImporto[0] = QStringLiteral("100");
    in.sogliaImporto[1] = QStringLiteral("250,5");
    return in;
}

TEST(PhpSettingsBlock, EverySettingOnMatchesTheGoldenText)
{
    // The golden file's bytes are decoded as CP1252 before the comparison, so its line endings and
    // any non-ASCII characters count exactly as stored.
    EXPECT_EQ(composePhpGlobals(allOn()), fromCp1252(readBytes(dataDir() + QStringLiteral("/sitebuild/phpglobals.txt"))));
}

TEST(PhpSettingsBlock, SettingsOffLeaveOutTheConditionalLines)
{
    // A default input with only the new-product badge set gives the minimal block. Each switch is
    // 0, both currencies are empty, and there are ten discount factors of 1 and ten amounts of 0.
    // The badge's double quotes are escaped with backslashes, and every line ends in CRLF.
    PhpSettingsInputs in;
    in.badgeNovita = QStringLiteral("<img src=\"mrcx_novita.gif\">");
    in.regObbl = 2; // a grey box is not ticked
    EXPECT_EQ(composePhpGlobals(in),
              QStringLiteral("$ivacompresa = 0;\r\n$visdec = array(0,0, 2);\r\n$vissconto = 0;\r\n"
                             "$valuta = array(\"\",\"\");\r\n$cambio = 0;\r\n$notazione = 0;\r\n$regobbl = 0;\r\n"
                             "$visofferta = \"\";\r\n$visnovita = \"<img src=\\\"mrcx_novita.gif\\\">\";\r\n"
                             "$scontoperc = array(1,1,1,1,1,1,1,1,1,1);\r\n$scontoimp = array(0,0,0,0,0,0,0,0,0,0);\r\n"));
    // A currency symbol cannot break out of its PHP string.
    in.valuta1 = QStringLiteral("\"$\\ ");
    EXPECT_TRUE(composePhpGlobals(in).contains(QStringLiteral("$valuta = array(\"\\\"\\$\\\\ \",\"\");")));
}

class BuildStaging : public BuildFixture {};

TEST_F(BuildStaging, DepartmentRowsOptionCodesAndOptionNames)
{
    // cat001 gets VAT 22 and discount 15, and cat003 is barred for price list 3. Both are checked
    // afterwards in the staging categorie table.
    shopDb().execute(QStringLiteral("UPDATE categorie SET iva = 22, sconto = 15 WHERE ID = 'cat001'"));
    shopDb().execute(QStringLiteral("UPDATE categorie SET inaccessibile3 = 1 WHERE ID = 'cat003'"));
    // Group 3: used only in slot 2; a value of group 2 without a code; a value of group 1.
    shopDb().execute(QStringLiteral("INSERT INTO opzioni (ID, nome, nome_l2) VALUES (3, 'Colore', 'Colour')"));
    shopDb().execute(QStringLiteral("INSERT INTO dettagliop (ID, OpID, codice, testo) VALUES "
                                    "(5, 3, 'R', 'Rosso'), (6, 2, '', 'Senza codice'), (7, 1, 'N', 'Nessuna')"));
    shopDb().execute(QStringLiteral("UPDATE articoli SET opzione2_4 = 3, fuoricatalogo = 1 WHERE ID = 5"));
    // With two languages the staging holds an opzioni_l2 table as well. The general discount of 10
    // is combined with each department's own discount.
    useTwoLanguages();
    setGenerale(QStringLiteral("sconto"), Value(10.0));
    // The user messages are joined into the failure text, so a build that ends early shows why.
    ASSERT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();

    Database staging = Database::open(stagingDatabasePath(m_shopDir));
    const auto rows = staging.query(QStringLiteral("SELECT ID, iva, sconto, sconto1, sconto9, inaccessibile3 FROM categorie"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("cat001"));
    // VAT is stored as a fraction, 22 giving 0.22. sconto is the product of the shop factor and
    // the department's own, 0.9 × 0.85 = 0.765, while sconto1 and sconto9 hold only the shop
    // factor 0.9.
    EXPECT_FLOAT_EQ(float(rows[0][1].toDouble()), 0.22f);
    EXPECT_FLOAT_EQ(float(rows[0][2].toDouble()), 0.9f * 0.85f);
    EXPECT_FLOAT_EQ(float(rows[0][3].toDouble()), 0.9f);
    EXPECT_FLOAT_EQ(float(rows[0][4].toDouble()), 0.9f);
    // The second department's iva stays null rather than becoming a fraction.
    EXPECT_TRUE(rows[1][1].isNull());
    EXPECT_TRUE(rows[2][5].toBool());

    // Codes: the group of slot 1 only, values with a code, trimmed.
    const auto codes = staging.query(QStringLiteral("SELECT ID, codice, OpID FROM opcodici ORDER BY ID"));
    // Only codes of the group used in slot 1 appear here, group 2, renumbered 1 to 4 in ID order.
    // The code-less value 6, group 1's value 'N' and group 3, used only in slot 2, are all left
    // out.
    QStringList got;
    for (const auto& r : codes)
        got << r[0].toString() + QLatin1Char(':') + r[1].toString() + QLatin1Char(':') + r[2].toString();
    EXPECT_EQ(got, (QStringList{QStringLiteral("1:S:2"), QStringLiteral("2:M:2"), QStringLiteral("3:L:2"),
                                QStringLiteral("4:XL:2")}));

    // Option names per language: groups of any slot, out-of-catalogue products included.
    for (const QString& table : {QStringLiteral("opzioni"), QStringLiteral("opzioni_l2")}) {
        // Both tables list groups 2 and 3. Group 3 comes in through product 5, which is out of
        // catalogue and uses it only in opzione2_4, and opzioni_l2 takes its name from nome_l2.
        const auto names = staging.query(QStringLiteral("SELECT ID, nomeopzione FROM ") + table + QStringLiteral(" ORDER BY ID"));
        ASSERT_EQ(names.size(), 2) << table.toStdString();
        EXPECT_EQ(names[0][0].toInt(), 2);
        EXPECT_EQ(names[1][0].toInt(), 3);
        EXPECT_EQ(names[1][1].toString(), table == QLatin1String("opzioni") ? QStringLiteral("Colore") : QStringLiteral("Colour"));
    }
}

// After a build the fixture reads the page record back from source.mdb in the shop folder.
class CommonPageTags : public BuildFixture {
protected:
    // The general pages' record of the last language built.
    TagRecord generalRecord()
    {
        TagDatabaseSource source(Database::open(shopFile(QStringLiteral("source.mdb"))));
        return source.pageRecord();
    }
};

TEST_F(CommonPageTags, GeneralRecordOfLanguageTwo)
{
    useTwoLanguages();
    // Language 2 gets awkward values: quotes and @ in the title, a null home text, and CRLF in the
    // conditions and the signature. The database password holds a quote and a backslash, and the
    // FTP password is a marker searched for at the end.
    shopDb().execute(QStringLiteral(
        "UPDATE generale SET titolo_l2 = 'Shop \"Best\" @home', keywords_l2 = 'shop', home1_l2 = NULL, "
        "condizioni_l2 = 'one' || char(13,10) || 'two', CGIsearch = 'mxsearch.php', CGIordine = 'cgi', "
        "password = 'ftp-secret', db_password = 'it''s\\x', cartella = 'negozio', cartellaCGI = 'cgi-bin', "
        "immagine0 = 'logo.gif', imgX0 = 120, imgY0 = 0, immagine1 = '', imgX1 = 5, "
        "operatorericerca = '1', ricercaparole = 1, qminima = 1, minimo = 125000, firma_email = 'A' || char(13,10) || 'B'"));
    // The UPDATE bypasses m_generale, so it is reloaded before the build reads it.
    m_generale.refresh();
    ASSERT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();

    const TagRecord r = generalRecord();
    const auto text = [&](const char* f) { return r.text(QString::fromLatin1(f)).value_or(QStringLiteral("<missing>")); };
    const QString site = QStringLiteral("http://www.esempio.it/negozio");
    // Worked expectations: double quotes in the title become single quotes, and perl_shopname also
    // escapes the @. CRLF becomes <BR> in the conditions but stays in the signature. Script and
    // include names gain _l2. An image height of 0 leaves height empty, an empty second image
    // gives no logo2, and db_password escapes the quote but not the backslash.
    const struct {
        const char* field;
        QString value;
    } cases[] = {
        {"home1", QString()},
        {"condizioni", QStringLiteral("one<BR>two")},
        {"CGIsearch", QStringLiteral("mxsearch_l2.php")},
        {"CGIordine", QStringLiteral("cgi")},
        {"password", QString()},
        {"negozio", QStringLiteral("Shop 'Best' @home")},
        {"perl_shopname", QStringLiteral("Shop 'Best' \\@home")},
        {"urlback", site + QStringLiteral("/payerr_l2.php")},
        {"urldone", site + QStringLiteral("/payok_l2.php")},
        {"perl_shopURL", site},
        {"perl_cgiURL", QStringLiteral("http://www.esempio.it/cgi-bin")},
        {"java_qminima", QStringLiteral(" 1")},
        {"java_minimo", QStringLiteral(" 12.5")},
        {"java_aliquotaspese", QStringLiteral(" .2")},
        {"java_ivacompresa", QStringLiteral("1")},
        {"valuta", QStringLiteral("EUR ")},
        {"firma", QStringLiteral("A\r\nB")},
        {"java_ANDORsearch", QStringLiteral("any")},
        {"java_sepsearch", QStringLiteral("var sleft = \"#\"; var sright = \"#\";")},
        {"IDlingua", QStringLiteral("_l2")},
        {"ric_foto", QStringLiteral("$arg5")},
        {"logo1", QStringLiteral("<img border=\"0\" src=\"logo.gif\" width=\"120\" height=\"\">")},
        {"logo2", QString()},
        {"meta_keywords", QStringLiteral("shop")},
        {"db_password", QStringLiteral("it\\'s\\x")},
        {"php_vars", QString()},
        {"output", QStringLiteral("<?php\r\ninclude \"output_l2.php\";\r\n?>")},
        {"login", QStringLiteral("<?php\r\ninclude \"lognew_l2.php\";\r\n?>")},
        {"colore0", QStringLiteral("#000000")},
        {"colore1", QStringLiteral("#808080")},
        {"colore3", QStringLiteral("#E0E0E0")},
    };
    // A field that is absent reads as "<missing>", so it fails instead of matching an empty
    // expectation.
    for (const auto& c : cases)
        EXPECT_EQ(text(c.field), c.value) << c.field;
    EXPECT_EQ(text("db_security"), shopDb().scalar(QStringLiteral("SELECT db_security FROM generale")).toString());
    // Only the cart script's length of 265 and its closing tag are checked, not its whole text.
    EXPECT_EQ(text("java_carrello").size(), 265);
    EXPECT_TRUE(text("java_carrello").endsWith(QStringLiteral("</script>")));
    EXPECT_FALSE(text("php_globals").isEmpty());
    EXPECT_TRUE(text("IDnegozio").endsWith(QStringLiteral("_l2")));
    EXPECT_TRUE(text("pagamento").contains(QStringLiteral("Pagamento")));
    // The FTP password reaches no page record.
    for (const auto& f : r.fields())
        EXPECT_FALSE(tagValueText(f.value).contains(QStringLiteral("ftp-secret"))) << f.name.toStdString();
}

TEST_F(CommonPageTags, DepartmentPagesAddTheirKeywordsAndVariables)
{
    ASSERT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
    // The department page is read as CP1252. Its keywords are the general ones plus one more term,
    // and its PHP head calls SetVariables for the department, then sends a barred price list to
    // the login page with m=11.
    const QString page = fromCp1252(readBytes(siteFile(QStringLiteral("cat001.php"))));
    EXPECT_TRUE(page.contains(QStringLiteral("content=\"negozio, abbigliamento, accessori, mercatix\""))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("SetVariables(\"cat001\");\r\nif ($inaccessibile[$listino]) { header(\""
                                             "Location: login$Lingua.php?m=11\"); exit; }\r\n")));
    // The general pages' record: keywords and variables as they are.
    const TagRecord r = generalRecord();
    // The general record keeps the keywords without the department's addition and an empty
    // php_vars, so a department's values do not reach the general pages.
    EXPECT_EQ(r.text(QStringLiteral("meta_keywords")), QStringLiteral("negozio, abbigliamento, accessori"));
    EXPECT_EQ(r.text(QStringLiteral("php_vars")), QString());
}

} // namespace
} // namespace mx::test
