// Duplicating, deleting and preselecting option values on the shop database, the translation
// tip's text and the values grid's key filter.
#include "commerce/productoptions.h"
#include "options_fixture.h"
#include "platform/db/dberror.h"
#include "platform/db/tabledef.h"
#include "platform/numbers.h"

namespace mx::test {
namespace {

using Options = OptionsShop;

// Names the fifteen inline values of the legacy fields, "Colore 1" to "Colore 15".
QString name(int i) { return QStringLiteral("Colore %1").arg(i); }

TEST_F(Options, DuplicateCopiesNamesLegacyFieldsAndValuesIntoANewCurrentOption)
{
    // fourLanguages also sets the preselection field to 2; legacy fills all fifteen inline value,
    // price and weight fields; values is how many rows of dettagliop the option gets.
    struct Case {
        const char* what;
        bool fourLanguages, legacy, nullName;
        int values;
    };
    const Case cases[] = {
        { "three values, second preselected, four languages, 15 inline values", true, true, false, 3 },
        { "no values", false, false, false, 0 },
        { "a Null name in languages 2 and 3", false, false, true, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 src = option(QStringLiteral("Colore|interno"));
        if (c.fourLanguages)
            sql(QStringLiteral("UPDATE opzioni SET nome_l2 = 'Colour', nome_l3 = 'Farbe', nome_l4 = 'Couleur', selezionato = 2 WHERE ID = ?"), { Value(src) });
        if (c.nullName)
            sql(QStringLiteral("UPDATE opzioni SET nome_l2 = NULL, nome_l3 = NULL, nome_l4 = 'x' WHERE ID = ?"), { Value(src) });
        if (c.legacy)
            for (int i = 1; i <= 15; ++i)
                sql(QStringLiteral("UPDATE opzioni SET opzione%1 = ?, opzione%1_l4 = ?, prezzo%1 = ?, peso%1 = ? WHERE ID = ?").arg(i),
                    { Value(name(i)), Value(QStringLiteral("Couleur %1").arg(i)), Value(Currency::fromDouble(i + 0.0001)),
                      Value(float(i) / 10.0f), Value(src) });
        for (int v = 0; v < c.values; ++v) {
            // Prices 0, 1.5, 3…; only the second value (v == 1) is marked "." as preselected.
            const qint64 id = value(src, QStringLiteral("V%1").arg(v), v * 1.5, v == 1 ? QStringLiteral(".") : QString());
            sql(QStringLiteral("UPDATE dettagliop SET codice = ?, testo_l4 = ?, peso = ? WHERE ID = ?"),
                { Value(QStringLiteral("C%1").arg(v)), Value(QStringLiteral("W%1").arg(v)), v == 2 ? Value() : Value(0.25f), Value(id) });
        }
        // A product pointing at the source checks that duplicating never moves products onto the
        // copy.
        sql(QStringLiteral("UPDATE articoli SET opzione1 = ? WHERE ID = 1"), { Value(src) });
        // The source row is read before the duplicate so the test can prove the source was not
        // changed.
        const auto sourceRows = db().query(QStringLiteral("SELECT * FROM opzioni WHERE ID = ?"), { Value(src) });
        const int before = db().scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop")).toInt();

        qint64 copy = 0;
        const Outcome done = duplicaVariante(db(), src, &copy);
        ASSERT_TRUE(done.ok) << done.message.toStdString();
        // The copy gets a new, higher ID.
        EXPECT_GT(copy, src);

        // The option: every field the same but its number; a Null name an empty text.
        const auto srcRow = db().query(QStringLiteral("SELECT * FROM opzioni WHERE ID = ?"), { Value(src) }).value(0);
        const auto newRow = db().query(QStringLiteral("SELECT * FROM opzioni WHERE ID = ?"), { Value(copy) }).value(0);
        EXPECT_EQ(srcRow, sourceRows.value(0)) << "the source stays";
        ASSERT_EQ(newRow.size(), srcRow.size());
        QStringList fields;
        for (const FieldDef& fd : db().tableDef(QStringLiteral("opzioni")).fields)
            fields << fd.name;
        // Column 0 is the ID and is skipped. A Null in the source becomes "" in the name and
        // inline-value fields and 0 elsewhere; with nullName, nome_l2 and nome_l3 come out as "".
        for (int i = 1; i < newRow.size(); ++i) {
            const Value expected = !srcRow[i].isNull() ? srcRow[i]
                : fields[i].startsWith(QLatin1String("nome")) || fields[i].startsWith(QLatin1String("opzione")) ? Value(QString())
                                                                                                                 : Value(qint64(0));
            EXPECT_EQ(newRow[i], expected) << fields[i].toStdString();
        }
        if (c.legacy) {
            // The raw currency value of 15.0001 must match exactly, so no decimal is lost in the
            // copy.
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT prezzo15 FROM opzioni WHERE ID = ?"), { Value(copy) }).toInt(),
                      Currency::fromDouble(15.0001).raw());
            // Compared with 0.7f widened to double, so the weight is expected back with single
            // precision.
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT peso7 FROM opzioni WHERE ID = ?"), { Value(copy) }).toDouble(), double(0.7f));
        }

        // The values: the same fields in the same order under the new option, Null texts "" and
        // differences as stored.
        const QString values = QStringLiteral("SELECT IFNULL(codice, ''), IFNULL(testo, ''), IFNULL(testo_l2, ''), IFNULL(testo_l3, ''), "
                                              "IFNULL(testo_l4, ''), prezzo, peso, IFNULL(selezionato, '') FROM dettagliop WHERE OpID = ? ORDER BY ID");
        // Both sides map Null texts and marks to "" but compare price and weight raw, so a Null
        // weight must stay Null in the copy.
        EXPECT_EQ(db().query(values, { Value(copy) }), db().query(values, { Value(src) }));
        // Yet no copied value keeps a Null mark: the copy stores an empty text where the source
        // had Null.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop WHERE OpID = ? AND selezionato IS NULL"), { Value(copy) }).toInt(), 0);
        // Exactly one new row per source value, and no others.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop")).toInt(), before + c.values);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT opzione1 FROM articoli WHERE ID = 1")).toInt(), src) << "products keep the source";
    }
}

TEST_F(Options, AFailedDuplicateOrDeleteLeavesBothTablesAsTheyWere)
{
    const qint64 src = option(QStringLiteral("Taglia bis"));
    for (const char* t : { "A", "B", "C" })
        value(src, QLatin1String(t));
    // Snapshot of both tables, compared after each failure below.
    const auto before = tables();

    // A value that cannot be written half-way through the copy.
    sql(QStringLiteral("CREATE TEMP TRIGGER guasto BEFORE INSERT ON dettagliop WHEN NEW.testo = 'B' BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    qint64 copy = -1;
    const Outcome dup = duplicaVariante(db(), src, &copy);
    EXPECT_FALSE(dup.ok);
    EXPECT_TRUE(dup.message.startsWith(QStringLiteral("La variante non è stata duplicata: disco pieno"))) << dup.message.toStdString();
    // On failure the output ID is left as it was.
    EXPECT_EQ(copy, -1);
    // Nothing of the partial copy remains: neither the new option nor the value "A".
    EXPECT_EQ(tables(), before);

    // Values that cannot be deleted after the option went.
    sql(QStringLiteral("CREATE TEMP TRIGGER guasto2 BEFORE DELETE ON dettagliop WHEN OLD.testo = 'C' BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    const Outcome del = eliminaVariante(db(), src);
    EXPECT_FALSE(del.ok);
    EXPECT_TRUE(del.message.startsWith(QStringLiteral("La variante non è stata eliminata: disco pieno"))) << del.message.toStdString();
    EXPECT_EQ(tables(), before);

    // A source that no longer exists is no success either.
    EXPECT_FALSE(duplicaVariante(db(), 999, &copy).ok);
    EXPECT_EQ(tables(), before);
}

TEST_F(Options, DeleteRefusalsAndTheUsageCheckOverTheFortySlots)
{
    // The usage query checks 40 product fields: four slots in each of ten price lists, where
    // opzione3_6 is slot 3 of price list 7.
    EXPECT_EQ(sqlUsoVariante().count(QStringLiteral("?1")), 40);
    const qint64 free = option(QStringLiteral("Libera"));
    struct Case {
        const char* what;
        QString setup; // with ?1 the option's number
        bool hasOption;
        qint64 id;     // 0: the free option
        QString refusal;
    };
    // Setups build on each other across cases: the fourth resets opzione3_6 so only opzione4_9
    // holds the option. The fifth resets that as well, leaving only the clipboard row, which does
    // not stop the delete.
    const Case cases[] = {
        { "no current option", {}, false, 0, msgNessunaVariante() },
        { "option 1 renamed", QStringLiteral("UPDATE opzioni SET nome = 'Nessuna scelta' WHERE ID = 1"), true, 1, msgVarianteProtetta() },
        { "held only in slot 3 of price list 7", QStringLiteral("UPDATE articoli SET opzione3_6 = ?1 WHERE ID = 4"), true, 0, msgVarianteUtilizzata() },
        { "held in slot 4 of price list 10", QStringLiteral("UPDATE articoli SET opzione3_6 = 1, opzione4_9 = ?1 WHERE ID = 4"), true, 0, msgVarianteUtilizzata() },
        { "held only by a product on the clipboard",
          QStringLiteral("UPDATE articoli SET opzione4_9 = 1 WHERE ID = 4; INSERT INTO cliparticoli (codice, opzione1) VALUES ('X77', ?1)"), true, 0, QString() },
        { "held by none", {}, true, 0, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& s : c.setup.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            sql(s, s.contains(QLatin1String("?1")) ? QList<Value> { Value(free) } : QList<Value> {});
        EXPECT_EQ(rifiutoEliminaVariante(db(), c.hasOption, c.id ? c.id : free), c.refusal);
    }
}

TEST_F(Options, DeleteTakesTheOptionWithAllItsValuesAndNothingElse)
{
    const qint64 keep = option(QStringLiteral("Resta"));
    const qint64 go = option(QStringLiteral("Va"));
    value(keep, QStringLiteral("k"));
    value(go, QStringLiteral("a"));
    value(go, QStringLiteral("b"));
    const auto before = tables();
    ASSERT_TRUE(eliminaVariante(db(), go).ok);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM opzioni WHERE ID = ?"), { Value(go) }).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop WHERE OpID = ?"), { Value(go) }).toInt(), 0);
    // The snapshot shrinks by exactly three rows, the option and its two values, so the value of
    // "Resta" and every other row survive.
    EXPECT_EQ(tables().size(), before.size() - 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop WHERE OpID = ?"), { Value(keep) }).toInt(), 1);
}

TEST_F(Options, TheQuestionNamesTheOptionAndABlankForANullName)
{
    EXPECT_EQ(domandaEliminaVariante(QStringLiteral("Colore")), QStringLiteral("Eliminare la variante selezionata ('Colore')?"));
    // A Null name shows one blank between the quotes, while an empty text shows none.
    EXPECT_EQ(domandaEliminaVariante(QString()), QStringLiteral("Eliminare la variante selezionata (' ')?"));
    EXPECT_EQ(domandaEliminaVariante(QStringLiteral("")), QStringLiteral("Eliminare la variante selezionata ('')?"));
}

TEST_F(Options, PreselectionLeavesOneMarkClearingDotsAndImportedBlanks)
{
    const qint64 op = option(QStringLiteral("Taglia bis"));
    const qint64 other = option(QStringLiteral("Altra"));
    // Within the option, "a" holds the usual "." mark and "b" a blank, as imported data may hold;
    // "o" is marked in another option.
    const qint64 a = value(op, QStringLiteral("a"), 0, QStringLiteral("."));
    const qint64 b = value(op, QStringLiteral("b"), 0, QStringLiteral(" "));
    const qint64 n = value(op, QStringLiteral("n"));
    const qint64 o = value(other, QStringLiteral("o"), 0, QStringLiteral("."));
    const QString marks = QStringLiteral("SELECT ID, selezionato FROM dettagliop WHERE ID IN (?, ?, ?, ?) ORDER BY ID");
    const QList<Value> ids { Value(a), Value(b), Value(n), Value(o) };
    for (int press = 0; press < 2; ++press) { // a second press keeps the mark
        // Marking "n" clears the "." and the blank to empty text in its own option only; the mark
        // of "o" stays.
        preselezionaValore(db(), op, n);
        EXPECT_EQ(db().query(marks, ids),
                  (QList<QList<Value>> { { Value(a), Value(QString()) }, { Value(b), Value(QString()) },
                                         { Value(n), Value(QStringLiteral(".")) }, { Value(o), Value(QStringLiteral(".")) } }));
    }
}

TEST_F(Options, TheTipHasALineForEachOtherShopLanguage)
{
    // One text per shop language, in order; the third is empty, to show a line with nothing after
    // the colon.
    const std::array<QString, 4> texts { QStringLiteral("Rosso"), QStringLiteral("Red"), QString(), QStringLiteral("Rouge") };
    state.NomiLingue = { QStringLiteral("italiano"), QStringLiteral("english"), QStringLiteral("deutsch"), QStringLiteral("francais") };
    struct Case {
        int languages, editing;
        const char* tip;
    };
    // The editing language is left out, and only the first NumeroLingue languages are listed. Each
    // line ends in CRLF except the one for the fourth language: with two languages English ends in
    // CRLF, with four French does not.
    const Case cases[] = {
        { 1, 1, "" },
        { 2, 1, "english: Red\r\n" },
        { 2, 2, "italiano: Rosso\r\n" },
        { 4, 2, "italiano: Rosso\r\ndeutsch: \r\nfrancais: Rouge" },
        { 4, 4, "italiano: Rosso\r\nenglish: Red\r\ndeutsch: \r\n" },
        { 4, 1, "english: Red\r\ndeutsch: \r\nfrancais: Rouge" },
    };
    for (const Case& c : cases) {
        state.NumeroLingue = c.languages;
        state.LinguaCorrente = c.editing;
        EXPECT_EQ(testoTraduzione(texts, state), QString::fromUtf8(c.tip)) << c.languages << " languages, editing " << c.editing;
    }

    // From the store: names of an option, texts of a value, Null as empty, nothing for none.
    state.NumeroLingue = 2;
    state.LinguaCorrente = 1;
    const qint64 op = option(QStringLiteral("Colore"));
    sql(QStringLiteral("UPDATE opzioni SET nome_l2 = 'Colour' WHERE ID = ?"), { Value(op) });
    const qint64 v = value(op, QStringLiteral("Rosso"));
    EXPECT_EQ(traduzioneVariante(db(), state, op), QStringLiteral("english: Colour\r\n"));
    // The value's second-language text is Null, so it shows as an empty text.
    EXPECT_EQ(traduzioneValore(db(), state, v), QStringLiteral("english: \r\n"));
    // An ID with no option gives an empty tip, not a line with a blank text.
    EXPECT_EQ(traduzioneVariante(db(), state, 999), QString());
}

TEST(OptionValueKeys, PriceAndWeightTakeOneSeparatorAndOneMinusTheMarkNothing)
{
    using K = KeyOutcome::Kind;
    struct Case {
        int column;
        const char* text;
        char16_t key;
        K kind;
        const char* inserted;
    };
    // For a price, "." is turned into the "," separator and a minus is refused once one is already
    // there; a weight takes "," as it is and one minus. Only ASCII digits pass, so U+0663 is
    // refused. The mark column refuses every key, and columns 0, 1 and 4 accept any key.
    const Case cases[] = {
        { kColPrezzo, "12", u'.', K::Insert, "," }, { kColPeso, "12", u',', K::Accept, "" },
        { kColPrezzo, "1,2", u',', K::Discard, "" }, { kColPrezzo, "1,2", u'.', K::Discard, "" },
        { kColPrezzo, "-1", u'-', K::Discard, "" },  { kColPeso, "1", u'-', K::Accept, "" },
        { kColPrezzo, "", u'a', K::Discard, "" },   { kColPeso, "", u'+', K::Discard, "" },
        { kColPrezzo, "", u'7', K::Accept, "" },    { kColPrezzo, "1", u'\b', K::Accept, "" },
        { kColPrezzo, "", u'\u0663', K::Discard, "" }, { kColSel, "", u'.', K::Discard, "" },
        { kColSel, "", u'x', K::Discard, "" },      { 0, "A-1", u'-', K::Accept, "" },
        { 1, "x.", u'.', K::Accept, "" },           { 4, "", u'z', K::Accept, "" },
    };
    for (const Case& c : cases) {
        // Insert replaces the key with out.text; Accept and Discard keep or drop it unchanged.
        const KeyOutcome out = tastoValore(c.column, QString::fromUtf8(c.text), QChar(c.key));
        EXPECT_EQ(out.kind, c.kind) << c.column << " '" << c.text << "' + " << int(c.key);
        if (c.kind == K::Insert) {
            EXPECT_EQ(out.text, QString::fromUtf8(c.inserted));
        }
    }
}

} // namespace
} // namespace mx::test
