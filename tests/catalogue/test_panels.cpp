// The department and product panels without widgets: the rules of their boxes, the numeric
// fix-ups, the price-list strips and the options panel on a copy of the demo shop.
#include "catalogue/options.h"
#include "catalogue/panelrules.h"
#include "catalogue/pricelists.h"
#include "common/testutil.h"
#include "platform/db/datasource.h"
#include "shop/shopstate.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace mx;

// Each listed box must appear exactly once among the rules. The code box refuses "[" while the
// subtitle accepts it, and the description box has no rule at all. In the weight box, "*" typed
// after "2" gives "2000".
TEST(PanelRules, EveryRuledBoxOfThePanelsAndWhatLeavingItSaves)
{
    QStringList names;
    for (const RegolaCampo& r : regolePannelli())
        names << r.controllo;
    for (const char* box : { "txtCategorie_10", "txtCategorie_11", "txtCategorie_12", "txtCategorie_14", "cboTemplate", "cboIva",
                             "cboAffiancatiRep", "txtScontoRep_0", "txtScontoRep_9", "txtArticoli_0", "txtArticoli_1",
                             "txtArticoli_2", "txtArticoli_7", "txtArticoli_9", "txtPrezzo_0", "txtPrezzo_9", "txtOfferta_9",
                             "txtPercScontoArt_1", "txtScQ_1", "cboCorrelati" })
        EXPECT_EQ(names.count(QString::fromUtf8(box)), 1) << box;
    // Refused characters: "[" in code and title, not in the subtitle or description (no rule).
    EXPECT_EQ(applyKey(regolaCampo(QStringLiteral("txtArticoli_0"))->regola, {}, QLatin1Char('[')).kind,
              KeyOutcome::Kind::Discard);
    EXPECT_EQ(applyKey(regolaCampo(QStringLiteral("txtArticoli_2"))->regola, {}, QLatin1Char('[')).kind,
              KeyOutcome::Kind::Accept);
    EXPECT_EQ(regolaCampo(QStringLiteral("txtArticoli_3")), nullptr);
    // The weight takes "*" as the prices do.
    EXPECT_EQ(applyKey(regolaCampo(QStringLiteral("txtArticoli_9"))->regola, QStringLiteral("2"), QLatin1Char('*')).text,
              QStringLiteral("2000"));
    // For each box the rule fixes what leaving it saves (department, product or nothing) and its
    // maxLength; the numeric boxes carry 0.
    const struct {
        const char* box;
        SalvaUscendo salva;
        int cut;
    } leaving[] = { { "txtCategorie_14", SalvaUscendo::Reparto, 100 },  { "txtArticoli_0", SalvaUscendo::Articolo, 50 },
                    { "txtArticoli_1", SalvaUscendo::Articolo, 200 },   { "txtArticoli_2", SalvaUscendo::Articolo, 200 },
                    { "txtArticoli_7", SalvaUscendo::Niente, 255 },     { "txtPrezzo_3", SalvaUscendo::Articolo, 0 },
                    { "txtOfferta_3", SalvaUscendo::Articolo, 0 },      { "cboCorrelati", SalvaUscendo::Niente, 100 },
                    { "txtScontoRep_3", SalvaUscendo::Niente, 0 } };
    for (const auto& l : leaving) {
        const RegolaCampo* r = regolaCampo(QString::fromUtf8(l.box));
        ASSERT_TRUE(r) << l.box;
        EXPECT_EQ(r->salva, l.salva) << l.box;
        EXPECT_EQ(r->regola.maxLength, l.cut) << l.box;
    }
}

TEST(PanelRules, NumericFixUpsNameTheBoxesThatHoldNoNumber)
{
    QHash<QString, QString> texts;
    // Any box not set in texts reads "1", a number, so only the boxes set here can be reported.
    const auto testo = [&](const QString& name) { return texts.value(name, QStringLiteral("1")); };
    texts[QStringLiteral("txtPrezzo_0")] = QStringLiteral("abc");
    texts[QStringLiteral("txtOfferta_9")] = QString(); // a hidden list, emptied
    texts[QStringLiteral("txtScQ_1")] = QStringLiteral("x");
    texts[QStringLiteral("txtArticoli_9")] = QStringLiteral("2,5"); // a number
    // "abc", the emptied box and "x" are reported; "2,5" counts as a number.
    EXPECT_EQ(correzioneNumericaArticolo(testo),
              QStringList({ QStringLiteral("txtPrezzo_0"), QStringLiteral("txtOfferta_9"), QStringLiteral("txtScQ_1") }));

    // The department: the discounts first; the VAT only when every discount is a number.
    texts.clear();
    texts[QStringLiteral("txtScontoRep_4")] = QStringLiteral("y");
    texts[QStringLiteral("cboIva")] = QStringLiteral("z");
    // With a bad discount and a bad VAT together, only the discount is reported.
    EXPECT_EQ(correzioneReparto(testo), QStringList { QStringLiteral("txtScontoRep_4") });
    texts.remove(QStringLiteral("txtScontoRep_4"));
    // With the discounts valid again, the VAT is reported.
    EXPECT_EQ(correzioneReparto(testo), QStringList { QStringLiteral("cboIva") });
    texts.clear();
    EXPECT_TRUE(correzioneReparto(testo).isEmpty());
}

// List numbers count from 1 for captions and price suffixes, so list 10 takes "9". Option indices
// count from 0, so index 9 takes "_9".
TEST(PriceLists, CaptionsSuffixesAndTheControlsOfEachStrip)
{
    EXPECT_EQ(didascaliaListino(1), QStringLiteral("Listino 1"));
    EXPECT_EQ(didascaliaListino(9), QStringLiteral("Listino 9"));
    EXPECT_EQ(didascaliaListino(10), QStringLiteral("Listino10"));
    EXPECT_EQ(suffissoListino(1), QString());
    EXPECT_EQ(suffissoListino(10), QStringLiteral("9"));
    EXPECT_EQ(suffissoOpzioni(0), QString());
    EXPECT_EQ(suffissoOpzioni(9), QStringLiteral("_9"));

    const struct {
        int strip;
        const char* shown;
    } strips[] = { { 0, "fraPrezzi_9" }, { 1, "txtScontoRep_9|chkInaccessibile_9" }, { 2, "txtScontoNegozio_9|txtImportoNeg_9" } };
    for (const auto& s : strips) {
        // For list 10, strip 0 yields one control per list and the others two per list, with only
        // list 10's own visible. A strip beyond 2 yields nothing, and stripDaAllineare returns the
        // other two strips.
        const auto controls = controlliListino(s.strip, 10);
        QStringList shown;
        for (const auto& [name, visible] : controls)
            if (visible)
                shown << name;
        EXPECT_EQ(shown.join(QLatin1Char('|')), QString::fromUtf8(s.shown)) << s.strip;
        EXPECT_EQ(controls.size(), 10 * (s.strip == 0 ? 1 : 2)) << s.strip;
    }
    EXPECT_TRUE(controlliListino(3, 1).isEmpty());
    EXPECT_EQ(stripDaAllineare(0), (QList<int> { 1, 2 }));
    EXPECT_EQ(stripDaAllineare(1), (QList<int> { 0, 2 }));
    EXPECT_EQ(stripDaAllineare(2), (QList<int> { 0, 1 }));
}

namespace {

// The demo shop's catalogue with the product and options data sources on it.
class OptionsPanel : public ::testing::Test {
protected:
    // The script adds option group 3 with a French name and gives French names to groups 1 and 2.
    // MAG001 gets list-1 slots 2, 3, 0 and NULL, and list-10 slots 3, 3, 44 and 0, where 44 has no
    // row in opzioni.
    OptionsPanel()
    {
        const QString path = dir.file(QStringLiteral("catalog.mdb"));
        test::writeBytes(path, test::readBytes(test::builtProgramDir() + QStringLiteral("/catalog.mdb")));
        db = Database::open(path, OpenMode::Exclusive);
        db.executeScript(QStringLiteral(
            "INSERT INTO opzioni (ID, nome, nome_l3) VALUES (3, 'Colore', 'Couleur');"
            "UPDATE opzioni SET nome_l3 = 'Taille' WHERE ID = 2;"
            "UPDATE opzioni SET nome_l3 = '(aucune)' WHERE ID = 1;"
            "UPDATE articoli SET opzione1 = 2, opzione2 = 3, opzione3 = 0, opzione4 = NULL, "
            "  opzione1_9 = 3, opzione2_9 = 3, opzione3_9 = 44, opzione4_9 = 0 WHERE codice = 'MAG001'"));
        articoli.setDatabase(db);
        opzioni.setDatabase(db);
        opzioni.setRecordSource(QStringLiteral("opzioni"));
        state.LinguaCorrente = 1;
    }
    ~OptionsPanel() override
    {
        articoli.close();
        opzioni.close();
    }
    // Sets the product source to one code as a bound parameter; the ASSERT ends only this helper
    // when the refresh fails.
    void prodotto(const char* codice)
    {
        articoli.setRecordSource(QStringLiteral("SELECT * FROM articoli WHERE codice = ?"), { Value(QString::fromUtf8(codice)) });
        ASSERT_TRUE(articoli.refresh());
    }
    // The names are joined with "|", so an empty box shows as nothing between bars.
    QString mostra()
    {
        const auto names = MostraOpzioni(articoli, opzioni, state);
        return QStringList(names.begin(), names.end()).join(QLatin1Char('|'));
    }

    test::TempDir dir;
    Database db;
    DataSource articoli, opzioni;
    ShopState state;
};

} // namespace

TEST_F(OptionsPanel, TheFourGroupsOfTheProductInTheCurrentListAndLanguage)
{
    prodotto("MAG001");
    const struct {
        int listino;
        int lingua;
        const char* shown;
    } cases[] = {
        // A slot holding 0 or Null shows group 1, the group of an empty slot.
        { 0, 1, "Taglia|Colore|(nessuna)|(nessuna)" },
        // List 10 reads opzione1_9..opzione4_9; a group that no longer exists leaves its box empty.
        { 9, 1, "Colore|Colore||(nessuna)" },
        { 0, 3, "Taille|Couleur|(aucune)|(aucune)" },
        // A list whose slots were never set.
        { 4, 1, "(nessuna)|(nessuna)|(nessuna)|(nessuna)" },
    };
    // ListinoCorrente counts from 0, so 9 is list 10.
    for (const auto& c : cases) {
        state.ListinoCorrente = c.listino;
        state.LinguaCorrente = c.lingua;
        EXPECT_EQ(mostra(), QString::fromUtf8(c.shown)) << c.listino << '/' << c.lingua;
        // Each call must leave the options source with four parameters.
        EXPECT_EQ(opzioni.recordSourceParams().size(), 4);
    }
}

TEST_F(OptionsPanel, WithoutAProductTheBoxesAreEmptyAndTheOptionsSourceStays)
{
    // No product has this code, so the query returns no record.
    prodotto("NESSUNO");
    const QString before = opzioni.recordSource();
    EXPECT_EQ(mostra(), QStringLiteral("|||"));
    // Without a product the options source must not be touched.
    EXPECT_EQ(opzioni.recordSource(), before);
}
