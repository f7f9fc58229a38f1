// The shipping dialog's rules without widgets: the zone tables' names, the refusals of the
// method boxes, of deleting a country and of OK, the countries offered, and the entry rules
// of the zone grids' boxes.
#include "commerce/shippingrules.h"

#include <gtest/gtest.h>

using namespace mx;

namespace {

TEST(ZoneTables, NamesAreBuiltAndReadBackOneWay)
{
    // Tables and flags are the stem followed by the number: zone 7 is "zona7", method 3's flag is
    // "pag3".
    EXPECT_EQ(zoneTable(7), QStringLiteral("zona7"));
    EXPECT_EQ(zoneFlag(3), QStringLiteral("pag3"));
    struct Case {
        int method;
        ZoneColumn column;
        int row;
        const char* name;
        const char* heading;
    } cases[] = {
        { 2, ZoneColumn::Peso, 7, "m2peso7", "Peso fino a" },
        { 4, ZoneColumn::Spp, 10, "m4spp10", "Importo spese" },
        { 1, ZoneColumn::Imp, 2, "m1imp2", "Ordini fino a" },
        { 3, ZoneColumn::Sp, 3, "m3sp3", "Importo spese" },
    };
    for (const Case& c : cases) {
        // Names are "m", the method, the column's stem and the row: method 2, Peso, row 7 gives
        // "m2peso7".
        EXPECT_EQ(zoneColumn(c.method, c.column, c.row), QLatin1String(c.name));
        EXPECT_EQ(zoneHeading(c.column), QString::fromUtf8(c.heading));
        ZoneField f;
        ASSERT_TRUE(parseZoneColumn(QLatin1String(c.name), &f)) << c.name;
        EXPECT_EQ(f.method, c.method);
        EXPECT_EQ(f.column, c.column);
        EXPECT_EQ(f.row, c.row);
    }
    // The four columns together hold 24 rows per method.
    EXPECT_EQ(zoneRows(ZoneColumn::Peso) + zoneRows(ZoneColumn::Spp) + zoneRows(ZoneColumn::Imp) + zoneRows(ZoneColumn::Sp), 24);
    ZoneField f;
    // Refused are method 5, a row past its column's count (peso row 10, sp row 4, though spp row
    // 10 is valid), row 0, a flag name and a non-numeric row.
    for (const char* other : { "m5peso1", "m1peso10", "m1sp4", "m1imp0", "pag1", "m1pesox" })
        EXPECT_FALSE(parseZoneColumn(QLatin1String(other), &f)) << other;
    // The message names the zone, the method, the column's heading and the row, then the problem
    // and the request to type a number.
    EXPECT_EQ(zoneValueMessage(3, { 2, ZoneColumn::Peso, 4 }, QStringLiteral("è vuoto")),
              QStringLiteral("Nelle \"Spese di spedizione\", zona 3, metodo di pagamento 2: il valore \"Peso fino a\" della riga 4 "
                             "è vuoto. Inserire un numero (anche 0)."));
}

TEST(ShippingRules, TheCountriesOffered)
{
    const QStringList& names = nomiPaesi();
    // 94 names in alphabetical order, with Italy at index 44.
    ASSERT_EQ(names.size(), 94);
    EXPECT_EQ(names.first(), QStringLiteral("Albania"));
    EXPECT_EQ(names.last(), QStringLiteral("Vietnam"));
    EXPECT_EQ(names.indexOf(QStringLiteral("Italia")), 44);
    EXPECT_EQ(names.indexOf(QStringLiteral("Rep. Ceca")), 70);
    EXPECT_EQ(names.indexOf(QStringLiteral("USA")), 90);
    // Names longer than 50 characters are cut to their first 50.
    EXPECT_EQ(nomePaese(QString(60, QLatin1Char('x'))), QString(50, QLatin1Char('x')));
    EXPECT_EQ(nomePaese(QStringLiteral("Italia")), QStringLiteral("Italia"));
    EXPECT_EQ(strIDPaese(7), QStringLiteral("7"));
    EXPECT_EQ(strIDPaese(1234567), QStringLiteral("1234567"));
}

TEST(ShippingRules, Refusals)
{
    const QString preselezionato = QStringLiteral("Questo metodo di pagamento è preselezionato e non può essere eliminato");
    const QString ultimo = QStringLiteral("Almeno un metodo di pagamento deve essere selezionato");
    struct Case {
        int method, selezionato;
        // The ticks are the boxes' state after the change; the refusal depends on the method, the
        // preselected method and that state.
        std::array<bool, 4> ticked;
        const QString* refusal;
    } methods[] = {
        { 1, 1, { false, true, false, false }, &preselezionato }, // others active: still refused
        { 2, 1, { true, false, false, false }, nullptr },
        { 2, 2, { false, false, false, false }, &preselezionato }, // the preselection comes first
        { 3, 1, { false, false, false, false }, &ultimo },
        { 3, 1, { false, false, true, false }, nullptr }, // a tick is never refused
    };
    for (const Case& c : methods) {
        const auto r = rifiutoMetodo(c.method, c.selezionato, c.ticked);
        EXPECT_EQ(r.has_value(), c.refusal != nullptr) << c.method;
        if (r && c.refusal) {
            EXPECT_EQ(*r, *c.refusal);
        }
    }

    // Arguments are the country's code, the preselected code and how many countries exist; the
    // preselection is checked before the count.
    EXPECT_EQ(rifiutoEliminaPaese(QStringLiteral("1"), QStringLiteral("1"), 5),
              QStringLiteral("Questo Paese è preselezionato e non può essere eliminato"));
    EXPECT_EQ(rifiutoEliminaPaese(QStringLiteral("2"), QStringLiteral("1"), 1), QStringLiteral("Almeno un paese deve essere definito"));
    EXPECT_FALSE(rifiutoEliminaPaese(QStringLiteral("2"), QStringLiteral("1"), 2));

    const QString paese = QStringLiteral("Selezionare un Paese differente nel campo 'Preselezione'");
    const QString metodo = QStringLiteral("Selezionare un diverso metodo di pagamento/spedizione nel campo 'Preselezione'");
    // OK is refused while no country is preselected.
    EXPECT_EQ(rifiutoPaeseOK(std::nullopt), paese);
    EXPECT_FALSE(rifiutoPaeseOK(3));
    // The method preselection is refused with both flags clear, and for methods 0 and 5 even with
    // both set; method 2 with either flag passes.
    EXPECT_EQ(rifiutoMetodoOK(2, false, false), metodo);
    EXPECT_EQ(rifiutoMetodoOK(0, true, true), metodo);
    EXPECT_EQ(rifiutoMetodoOK(5, true, true), metodo);
    EXPECT_FALSE(rifiutoMetodoOK(2, true, false));
    EXPECT_FALSE(rifiutoMetodoOK(2, false, true));
}

// Keys, changes and leaving of the three kinds of grid boxes; the separator is ",".
TEST(ShippingRules, NumericEntry)
{
    using K = KeyOutcome::Kind;
    struct Key {
        ZoneBox box;
        const char* text;
        char16_t key;
        K kind;
        const char* inserted;
    } keys[] = {
        { ZoneBox::Amount, "5", u'.', K::Insert, "," },
        { ZoneBox::Amount, "5", u',', K::Insert, "," },
        { ZoneBox::Amount, "5,5", u'.', K::Discard, nullptr }, // a second separator
        { ZoneBox::WeightLimit, "5,5", u',', K::Discard, nullptr },
        { ZoneBox::Amount, "5", u'-', K::Discard, nullptr },
        { ZoneBox::WeightCost, "5", u'-', K::Discard, nullptr },
        { ZoneBox::Amount, "5", u'7', K::Accept, nullptr },
        { ZoneBox::Amount, "5", u'\b', K::Accept, nullptr },
        { ZoneBox::Amount, "5", u'a', K::Discard, nullptr },
        { ZoneBox::Amount, "5", u' ', K::Discard, nullptr },
        { ZoneBox::WeightLimit, "5", u' ', K::Discard, nullptr },
        { ZoneBox::WeightCost, "5", u' ', K::Accept, nullptr }, // blanks only in the weight costs
    };
    for (const Key& c : keys) {
        // Each box kind's rule decides the key; Insert carries the text to put in place of the
        // key.
        const KeyOutcome o = applyKey(zoneBoxRule(c.box), QString::fromLatin1(c.text), QChar(c.key));
        EXPECT_EQ(o.kind, c.kind) << c.text << " + " << char(c.key);
        if (c.inserted) {
            EXPECT_EQ(o.text, QLatin1String(c.inserted));
        }
    }
    // Amount boxes select their whole text when they take focus.
    EXPECT_TRUE(zoneBoxRule(ZoneBox::Amount).selectAllOnFocus);

    struct Change {
        ZoneBox box;
        const char* text;
        const char* last;
        const char* result; // nullptr: stays
    } changes[] = {
        { ZoneBox::Amount, "abc", "12,5", "12,5" }, // pasted into an amount box: the last accepted text
        { ZoneBox::Amount, "", "12,5", nullptr },
        { ZoneBox::Amount, "5,", "5", nullptr },
        { ZoneBox::Amount, "-3", "", "3" },
        { ZoneBox::WeightLimit, "-3", "", "3" }, // pasted into a weight box
        { ZoneBox::WeightLimit, "-2,5", "", "2,5" },
        { ZoneBox::WeightCost, "-3", "", "3" },
        { ZoneBox::WeightLimit, "abc", "4", nullptr }, // weight boxes keep any text
        { ZoneBox::WeightCost, "5 5", "4", nullptr },
    };
    for (const Change& c : changes) {
        const auto r = zoneBoxChange(c.box, QString::fromLatin1(c.text), QString::fromLatin1(c.last));
        EXPECT_EQ(r.has_value(), c.result != nullptr) << c.text;
        if (r && c.result) {
            EXPECT_EQ(*r, QLatin1String(c.result)) << c.text;
        }
    }

    struct Leave {
        ZoneBox box;
        const char* text;
        const char* result;
    } leaves[] = {
        { ZoneBox::Amount, "5,50", "5,5" },
        { ZoneBox::WeightLimit, "5,50", nullptr }, // weight limits stay as typed
        { ZoneBox::Amount, "0,0", "0" },
        { ZoneBox::Amount, "12", nullptr },
        { ZoneBox::WeightLimit, "abc", nullptr }, // left for the check of the record's write
        { ZoneBox::WeightLimit, "", nullptr },
        { ZoneBox::WeightCost, "5,50", nullptr },
        { ZoneBox::WeightCost, "5 5", nullptr },
    };
    for (const Leave& c : leaves) {
        const auto r = zoneBoxLeave(c.box, QString::fromLatin1(c.text));
        EXPECT_EQ(r.has_value(), c.result != nullptr) << c.text;
        if (r && c.result) {
            EXPECT_EQ(*r, QLatin1String(c.result)) << c.text;
        }
    }
}

TEST(ShippingRules, WhatAColumnCannotHold)
{
    struct Case {
        const char* text;
        bool single;
        // The flag single selects the tighter size limit: with it, 1e39 is too big and 1e30
        // passes.
        const char* problem;
    } cases[] = {
        { "", false, "è vuoto" },
        { "5 5", false, "non è un numero" },
        { "abc", true, "non è un numero" },
        { "1e300", false, "è troppo grande" },
        { "1e39", true, "è troppo grande" },
        { "1e30", true, nullptr },
        { "12,5", false, nullptr },
        { " 7 ", false, nullptr },
        { "0", true, nullptr },
        { "-1", false, "è negativo" },
    };
    for (const Case& c : cases) {
        const auto p = zoneValueProblem(QString::fromLatin1(c.text), c.single);
        EXPECT_EQ(p.has_value(), c.problem != nullptr) << c.text;
        if (p && c.problem) {
            EXPECT_EQ(*p, QString::fromUtf8(c.problem)) << c.text;
        }
    }
}

} // namespace
