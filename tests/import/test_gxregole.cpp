// The Gestix import's pure rules: the options string both ways, the options files, and how a
// category and a product become a department and a product (keys, titles, codes, visibility,
// prices).
#include "common/testutil.h"
#include "import/gxopzioni.h"
#include "import/gxregole.h"
#include "platform/db/dberror.h"

#include <gtest/gtest.h>

namespace mx::test {
namespace {

// The controls' state, written position by position.
TEST(GestixOptions, BuiltFromTheControls)
{
    // Each row pairs a control state and an edition with the expected string. The defaults rows
    // show that one state gives seven characters for Gestix 2 and eleven for Gestix 3.
    struct Case {
        const char* name;
        ControlliOpzioniGX c;
        bool gestix3;
        const char* expected;
    };
    // Every row starts from the default controls with Listino 1 chosen and changes only its own
    // fields. Comparing rows shows the last character is the list number less one: Listino 1 gives
    // 0 and Listino 10 gives 9.
    const auto with = [](auto change) {
        ControlliOpzioniGX c;
        c.listino = 1;
        change(c);
        return c;
    };
    // The second and third characters are the price and offer sources plus one. Prezzo 5 and
    // offerta 4 turn 11101111000 into 16501111000, and -1 for both writes 0 and 0.
    const Case cases[] = {
        { "defaults, Listino 1, Gestix 2", with([](auto&) {}), false, "1110110" },
        { "defaults, Listino 1, Gestix 3", with([](auto&) {}), true, "11101111000" },
        { "Listino 10", with([](auto& c) { c.listino = 10; }), false, "1110119" },
        { "offer prezzo 4, price prezzo 6", with([](auto& c) { c.offerta = 4; c.prezzo = 5; }), true, "16501111000" },
        { "Tralascia, VAT, no marker, no backup",
          with([](auto& c) { c.importa = false; c.iva = 1; c.contrassegna = 0; c.backup = 0; }), false, "0111000" },
        { "visibility flags", with([](auto& c) { c.vista = { 0, 0, 1, 1 }; }), true, "11101100110" },
        { "no price source selected", with([](auto& c) { c.prezzo = -1; c.offerta = -1; }), false, "1000110" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(costruisciOpzioniGX(c.c, c.gestix3), t(c.expected)) << c.name;
}

// What the engines read: characters 1 and 2 as they are, the others by their numeric value (a
// missing or non-digit character reads 0).
TEST(GestixOptions, ReadByTheEngines)
{
    struct Case {
        const char* opzioni;
        bool gestix3;
        const char* marcatore;
        const char* prezzo;
        const char* offerta;
        bool iva, aggiorna, backup;
        std::array<bool, 4> vista;
        const char* listino;
    };
    // Traced on the table: a first character 1 gives the marker *, and any other character gives
    // none. The second character is appended to Vendita, so 6 reads Vendita6. The third reads 1 as
    // no offer and n otherwise as Vendita(n-1), so 5 gives Vendita4.
    const Case cases[] = {
        { "11101111000", true, "*", "Vendita1", "", false, true, true, { true, true, false, false }, "" },
        { "06510000119", true, "", "Vendita6", "Vendita4", true, false, false, { false, false, true, true }, "9" },
        { "1110110", false, "*", "Vendita1", "", false, true, true, { false, false, false, false }, "" },
        { "2430019", false, "", "Vendita4", "Vendita2", false, false, true, { false, false, false, false }, "9" },
        // short and odd strings
        { "1", true, "*", "Vendita", "Vendita-1", false, false, false, { false, false, false, false }, "" },
        { "", false, "", "Vendita", "Vendita-1", false, false, false, { false, false, false, false }, "" },
        { "x2x9x1", false, "", "Vendita2", "Vendita-1", true, false, true, { false, false, false, false }, "" },
        { "11101111003", false, "*", "Vendita1", "", false, true, true, { false, false, false, false }, "1" },
    };
    // With gestix3 false only seven positions count. The last row takes its list suffix 1 from the
    // seventh character, ignores the eleventh and reads no visibility flags. A suffix digit 0
    // gives an empty suffix.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opzioni);
        const OpzioniGX o = leggiOpzioniGX(t(c.opzioni), c.gestix3);
        EXPECT_EQ(o.marcatore, t(c.marcatore));
        EXPECT_EQ(o.campoPrezzo, t(c.prezzo));
        EXPECT_EQ(o.campoOfferta, t(c.offerta));
        EXPECT_EQ(o.iva, c.iva);
        EXPECT_EQ(o.aggiorna, c.aggiorna);
        EXPECT_EQ(o.backup, c.backup);
        EXPECT_EQ(o.vista, c.vista);
        EXPECT_EQ(o.suffissoListino, t(c.listino));
    }
}

// The edition chooser's replies: one digit 0..5, nothing else.
TEST(GestixOptions, EditionsByReply)
{
    // There are exactly six editions, and each is found again from its own index written as a
    // decimal number.
    EXPECT_EQ(edizioniGX().size(), 6);
    for (const EdizioneGX& e : edizioniGX()) {
        const auto found = edizioneGX(QString::number(e.indice));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->applicazione, e.applicazione);
    }
    // Only the bare digit is accepted. An empty reply, an index past the last, a sign, a leading
    // zero, a space or a letter each yield no edition.
    for (const char* bad : { "", "6", "-1", "05", " 1", "a" })
        EXPECT_FALSE(edizioneGX(t(bad))) << bad;
    EXPECT_TRUE(edizioneGX(t("5"))->multiazienda && edizioneGX(t("5"))->gestix3);
    EXPECT_TRUE(edizioneGX(t("2"))->multiazienda && !edizioneGX(t("2"))->gestix3);
}

// One line and CR LF, replaced atomically; the reader takes the first line only.
TEST(GestixOptions, OptionsFiles)
{
    TempDir tmp;
    // true selects gx3.ini and false selects gx.ini; the string is written as one line ended by CR
    // LF.
    ASSERT_TRUE(salvaOpzioniGX(tmp.path(), true, t("11101111000")));
    EXPECT_EQ(readBytes(tmp.path() + t("/gx3.ini")), QByteArray("11101111000\r\n"));
    EXPECT_EQ(primaRigaOpzioniGX(tmp.path(), true), t("11101111000"));
    // Without a gx.ini the reader returns a null string, not an error.
    EXPECT_EQ(primaRigaOpzioniGX(tmp.path(), false), QString());
    writeBytes(tmp.path() + t("/gx.ini"), "1110110\r\naltro\r\n");
    EXPECT_EQ(primaRigaOpzioniGX(tmp.path(), false), t("1110110"));
    {
        // With renames failing, the save reports false and the old two-line gx.ini stays byte for
        // byte, so new content only replaces the file through a rename.
        FailingRenames failing;
        EXPECT_FALSE(salvaOpzioniGX(tmp.path(), false, t("0000000")));
    }
    EXPECT_EQ(readBytes(tmp.path() + t("/gx.ini")), QByteArray("1110110\r\naltro\r\n"));
}

TEST(GestixRules, KeysTitlesAndCodes)
{
    // The key is qgx followed by the id as text, and a negative id keeps its sign. A Null id
    // throws DbError instead of giving a key.
    EXPECT_EQ(chiaveRepartoGX(Value(12)), t("qgx12"));
    EXPECT_EQ(chiaveRepartoGX(Value(-3)), t("qgx-3"));
    EXPECT_THROW(chiaveRepartoGX(Value()), DbError);

    // Names of 99 and 100 characters sit on either side of the cut. The name is cut to 99
    // characters and the marker is put before it, so a 99-character name with * gives a
    // 100-character title. The description holds the full name only when the name was cut, and a
    // Null name gives the marker alone.
    const QString n99(99, QLatin1Char('a')), n100 = n99 + t("b");
    struct Reparto {
        Value nome;
        const char* marcatore;
        QString titolo, descrizione;
    };
    const Reparto reparti[] = {
        { Value(n99), "*", t("*") + n99, QString() },
        { Value(n100), "*", t("*") + n99, n100 },
        { Value(n100), "", n99, n100 },
        { Value(), "*", t("*"), QString() },
    };
    for (const Reparto& r : reparti) {
        const TitoloReparto got = titoloRepartoGX(r.nome, t(r.marcatore));
        EXPECT_EQ(got.titolo, r.titolo);
        EXPECT_EQ(got.descrizione, r.descrizione);
    }

    // Products cut the name at 199 characters before the marker, so a 250-character name loses its
    // last 51.
    const QString d250 = QString(199, QLatin1Char('x')) + QString(51, QLatin1Char('y'));
    EXPECT_EQ(titoloArticoloGX(Value(d250), t("*")), t("*") + QString(199, QLatin1Char('x')));
    EXPECT_EQ(titoloArticoloGX(Value(), QString()), QString());

    // An empty or Null code becomes GX plus the id padded to five digits, and a longer id keeps
    // all its digits. A code that is present is kept as it is, quote included.
    EXPECT_EQ(codiceArticoloGX(Value(), Value(42)), t("GX00042"));
    EXPECT_EQ(codiceArticoloGX(Value(QString()), Value(123456)), t("GX123456"));
    EXPECT_EQ(codiceArticoloGX(Value(t("A'1")), Value(7)), t("A'1"));
}

TEST(GestixRules, Visibility)
{
    // With flags true, true, false, false, values 1 and 2 are imported while 3 and 4 are not.
    // Null, 0 and 5, outside 1..4, are imported, and so is 2.5.
    const std::array<bool, 4> flags { true, true, false, false };
    struct Case {
        Value vista;
        bool imported;
    };
    const Case cases[] = { { Value(), true },  { Value(0), true },  { Value(5), true },   { Value(1), true },
                           { Value(2), true }, { Value(3), false }, { Value(4), false }, { Value(2.5), true } };
    for (const Case& c : cases)
        EXPECT_EQ(articoloVisibileGX(c.vista, flags), c.imported) << describe(c.vista).toStdString();
}

// The source value read exactly, the VAT added in decimal, halves to even at the cent.
TEST(GestixRules, Prices)
{
    // Currency raw values carry four decimals, so cents(c) is c times 100 raw units and cur(11250)
    // is 1.125.
    const auto cents = [](qint64 c) { return Currency::fromRaw(c * 100); };
    const auto cur = [](qint64 raw) { return Value(Currency::fromRaw(raw)); };
    struct Case {
        const char* name;
        Value prezzo;
        JetType tipo;
        bool conIva;
        Value iva;
        Currency expected;
    };
    // Halves go to even at the cent: 1.125 gives 1.12 and 1.375 gives 1.38. A double is taken by
    // its text, so 2.675 is a tie giving 2.68 and 1.005 gives 1.00. VAT is added before rounding:
    // 12.5 with 0.1 % is 12.5125, which gives 12.51.
    const Case cases[] = {
        { "1.125 currency", cur(11250), JetType::Currency, false, Value(), cents(112) },
        { "1.375 currency", cur(13750), JetType::Currency, false, Value(), cents(138) },
        { "2.675 double", Value(2.675), JetType::Double, false, Value(), cents(268) },
        { "1.125 double", Value(1.125), JetType::Double, false, Value(), cents(112) },
        { "10 with 22 %", Value(10), JetType::Long, true, Value(22.0), cents(1220) },
        { "10 without the option", cur(100000), JetType::Currency, false, Value(22.0), cents(1000) },
        { "VAT Null", cur(100000), JetType::Currency, true, Value(), cents(1000) },
        { "price Null", Value(), JetType::Currency, true, Value(22.0), cents(0) },
        { "12.5 with 0.1 %", Value(12.5), JetType::Double, true, Value(0.1), cents(1251) },
        { "4.1 with 10 %: 4.51", Value(4.1), JetType::Double, true, Value(10.0), cents(451) },
        { "1.25 with 10 %: the tie 1.375 up", cur(12500), JetType::Currency, true, Value(10), cents(138) },
        { "1.25 with 30 %: the tie 1.625 down", cur(12500), JetType::Currency, true, Value(30), cents(162) },
        { "0.125 with 4 %: 0.13", Value(0.125), JetType::Double, true, Value(4.0), cents(13) },
        { "1.005 double: a tie by its text", Value(1.005), JetType::Double, false, Value(), cents(100) },
        { "single 1.1 as typed", Value(double(1.1f)), JetType::Single, false, Value(), cents(110) },
        { "single 2.675 half way", Value(double(2.675f)), JetType::Single, false, Value(), cents(268) },
        { "negative half", Value(-0.125), JetType::Double, false, Value(), cents(-12) },
        { "tiny", Value(1e-300), JetType::Double, true, Value(22.0), cents(0) },
        { "VAT minus 100", cur(100000), JetType::Currency, true, Value(-100), cents(0) },
        { "big", cur(Q_INT64_C(9000000000000000000)), JetType::Currency, false, Value(), cents(Q_INT64_C(90000000000000000)) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(prezzoGX(c.prezzo, c.tipo, c.conIva, c.iva, JetType::Double), c.expected) << c.name;

    // 9e18 raw passes without VAT, but adding 22 % goes past the range and throws NumberOverflow;
    // a text price throws DbError.
    EXPECT_THROW(prezzoGX(cur(Q_INT64_C(9000000000000000000)), JetType::Currency, true, Value(22.0), JetType::Double),
                 NumberOverflow);
    EXPECT_THROW(prezzoGX(Value(t("12")), JetType::Text, false, Value(), JetType::Double), DbError);
}

} // namespace
} // namespace mx::test
