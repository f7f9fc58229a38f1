// The selection that drives the main window: a click on the root or a department of the
// tree, a choice in the sibling list, the price-list strips and the options panel.
#include "mainwindow/contextkeys.h"
#include "mainwindow/panels_fixture.h"
#include "platform/db/datasource.h"

#include <QAction>
#include <QAbstractButton>

namespace mx::test {

namespace {

// Names of the eleven context keys whose controls count as department commands;
// comandiRepartoAccesi keeps only the contextKeys() rows whose key is in this list.
const QStringList kTastiReparto { QStringLiteral("+ categoria prima"), QStringLiteral("+ categoria dopo"),
                                  QStringLiteral("categoria su"),      QStringLiteral("categoria giu"),
                                  QStringLiteral("- categoria"),       QStringLiteral("copia categoria"),
                                  QStringLiteral("+ articolo prima"),  QStringLiteral("+ articolo dopo"),
                                  QStringLiteral("+ immagine cat0"),   QStringLiteral("+ immagine cat1"),
                                  QStringLiteral("maschera categorie") };

} // namespace

// Adds to PanelsTest a way to list which department command controls are enabled, so a test can
// check that a selection turns every one of them on or off.
class SelectionTest : public PanelsTest {
protected:
    // Every control of the eleven department keys that is enabled.
    QStringList comandiRepartoAccesi()
    {
        QStringList on;
        // Walks every context key row and skips the rows whose key is not a department key.
        for (const ContextKey& row : contextKeys()) {
            if (!kTastiReparto.contains(row.key))
                continue;
            for (const QString& name : row.controls) {
                // A control name ending in '*' stands for a whole control array: the star is
                // chopped off and main->arrayMembers gives its members, so "X*" is checked member
                // by member; any other name is checked as it is.
                const QStringList members =
                    name.endsWith(QLatin1Char('*')) ? main->arrayMembers(name.chopped(1)) : QStringList { name };
                for (const QString& m : members)
                    if (main->isControlEnabled(m))
                        on << m;
            }
        }
        // Order follows the contextKeys() rows and then each row's controls, and nothing is
        // deduplicated. An empty list means no department control is enabled, which is what the
        // root click expects.
        return on;
    }
};

TEST_F(SelectionTest, ARootClickLeavesNoDepartmentCurrent)
{
    frmMain& w = aperto();
    DataSource& categorie = w.dataSource(ShopData::Categorie);
    // From a sub-department, then from a top-level one.
    for (const char* from : { "cat002", "cat003" }) {
        // Tags every failure inside the loop with the department it started from.
        SCOPED_TRACE(from);
        nodo(QString::fromUtf8(from));
        ASSERT_EQ(categorie.field(QStringLiteral("ID")), Value(QString::fromUtf8(from)));
        EXPECT_GT(griglia(QStringLiteral("gridArticoli"))->rowCount(), 0);
        // Proves that a department does enable its commands, so the empty list after the root
        // click shows a real change.
        EXPECT_TRUE(comandiRepartoAccesi().contains(QStringLiteral("txtCategorie_14")));

        // kRadice is the key of the tree's root node, the shop itself.
        nodo(kRadice);
        EXPECT_FALSE(categorie.hasCurrentRecord());
        // Besides having no current record, the departments' recordset sits before its first
        // record; the reselection at the end starts from that position.
        EXPECT_TRUE(categorie.recordset()->bof());
        EXPECT_EQ(griglia(QStringLiteral("gridArticoli"))->rowCount(), 0);
        EXPECT_EQ(griglia(QStringLiteral("gridCategorie"))->rowCount(), 0);
        // -1 marks "no department", which is not the same as a department with zero products.
        EXPECT_EQ(state.ArticoliReparto, -1);
        EXPECT_EQ(comandiRepartoAccesi(), QStringList());
        EXPECT_EQ(w.tvwCategorie()->selectedKey(), kRadice);
        EXPECT_TRUE(visible(QStringLiteral("picNegozio")));
        EXPECT_FALSE(visible(QStringLiteral("picCategorie_2")));
        EXPECT_EQ(casella(QStringLiteral("txtCategorie_14"))->text(), QString());
    }
    // A department again, from before the first record.
    nodo(QStringLiteral("cat001"));
    // Moving from before the first record still lands on the chosen department.
    EXPECT_EQ(categorie.field(QStringLiteral("ID")), Value(QStringLiteral("cat001")));
    EXPECT_EQ(state.ArticoliReparto, 1);
    // cat001's sibling grid holds two departments, the top-level ones.
    EXPECT_EQ(griglia(QStringLiteral("gridCategorie"))->rowCount(), 2);
}

TEST_F(SelectionTest, ASiblingChosenInTheGridIsSelectedWithoutRebuildingTheSiblings)
{
    frmMain& w = aperto();
    DataSource& fratelli = w.dataSource(ShopData::Fratelli);
    // recordsetSerial changes each time the siblings' recordset is rebuilt; it is taken here to
    // prove that a choice made in the grid only moves the cursor.
    const int serial = fratelli.recordsetSerial();
    DataGrid* siblings = griglia(QStringLiteral("gridCategorie"));
    ASSERT_EQ(siblings->rowCount(), 2);
    // Row 1 of the two top-level siblings is cat003; the tree, the department source and its
    // product count follow the choice.
    siblings->setCurrentRow(1);
    EXPECT_EQ(w.dataSource(ShopData::Categorie).field(QStringLiteral("ID")), Value(QStringLiteral("cat003")));
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat003"));
    EXPECT_EQ(state.ArticoliReparto, 2);
    EXPECT_EQ(griglia(QStringLiteral("gridArticoli"))->cellText(0, 0), QStringLiteral("ACC001"));
    // The serial is unchanged, so the grid kept its rows and its current row instead of being
    // requeried.
    EXPECT_EQ(fratelli.recordsetSerial(), serial);
    EXPECT_EQ(siblings->currentRow(), 1);
    // A click in the tree rebuilds them.
    nodo(QStringLiteral("cat002"));
    // A tree click does requery the siblings: cat002 has a single sibling row, itself.
    EXPECT_NE(fratelli.recordsetSerial(), serial);
    EXPECT_EQ(siblings->rowCount(), 1);
}

TEST_F(SelectionTest, ListTenOnTheDepartmentStripSwitchesEveryPanel)
{
    // Gives the options a third group and French names, turns on languages 2 and 3, and points
    // FEL001's list-10 slots 2 and 3 at groups 3 and 2.
    for (const char* sql : { "INSERT INTO opzioni (ID, nome, nome_l3) VALUES (3, 'Colore', 'Couleur')",
                             "UPDATE opzioni SET nome_l3 = 'Taille' WHERE ID = 2",
                             "UPDATE opzioni SET nome_l3 = '(aucune)' WHERE ID = 1",
                             "UPDATE lingue SET lingua2 = 'inglese', lingua3 = 'francese'",
                             "UPDATE articoli SET opzione2_9 = 3, opzione3_9 = 2 WHERE codice = 'FEL001'" })
        execShop(program, QString::fromUtf8(sql));
    frmMain& w = aperto();
    DataSource& opzioni = w.dataSource(ShopData::Opzioni);
    const int before = opzioni.recordsetSerial();
    // Strips and ListinoCorrente count from zero, so index 9 is the tenth list.
    strip(1)->setCurrentIndex(9); // "Listino10"
    EXPECT_EQ(strip(1)->tabText(9), QStringLiteral("Listino10"));
    EXPECT_EQ(state.ListinoCorrente, 9);
    // One choice on strip 1 moves all three strips.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(strip(s)->currentIndex(), 9) << s;
    // Of each ten-member array only member 9 is shown: the department discount, the inaccessible
    // flag and the product's price frame.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(visible(QStringLiteral("txtScontoRep_%1").arg(i)), i == 9) << i;
        EXPECT_EQ(visible(QStringLiteral("chkInaccessibile_%1").arg(i)), i == 9) << i;
        EXPECT_EQ(visible(QStringLiteral("fraPrezzi_%1").arg(i)), i == 9) << i;
    }
    // The options panel was drawn once, from the slots of list 10; an empty slot shows group 1.
    EXPECT_EQ(opzioni.recordsetSerial(), before + 1);
    // Joins the four option boxes with '|' so one comparison checks every slot.
    const auto varianti = [&] {
        QStringList v;
        for (int k = 0; k < 4; ++k)
            v << casella(QStringLiteral("txtVariante_%1").arg(k))->text();
        return v.join(QLatin1Char('|'));
    };
    // Slots 1 and 4 of list 10 are empty and so show group 1, "(nessuna)"; slot 2 holds 3,
    // "Colore"; slot 3 holds 2, "Taglia".
    EXPECT_EQ(varianti(), QStringLiteral("(nessuna)|Colore|Taglia|(nessuna)"));
    // The list stays with the selection and the language; the names follow the language.
    w.SetLingua(3);
    EXPECT_EQ(state.ListinoCorrente, 9);
    EXPECT_EQ(varianti(), QStringLiteral("(aucune)|Couleur|Taille|(aucune)"));
    // What the price boxes of list 10 edit.
    scheda(1);
    // Typed with the Italian decimal comma; 8,5 is stored as raw 85000, the currency's value times
    // 10000.
    scrivi(casella(QStringLiteral("txtPrezzo_9")), QStringLiteral("8,5"));
    esci();
    EXPECT_EQ(articolo(QStringLiteral("FEL001"), "prezzo9"), Value(Currency::fromRaw(85000)));
    // The list-1 price stays at raw 399000 (39,90): the boxes of list 10 write only prezzo9.
    EXPECT_EQ(articolo(QStringLiteral("FEL001"), "prezzo"), Value(Currency::fromRaw(399000)));

    // A reload brings the strips and the current list back to list 1 together.
    w.store().ChiudiNegozio();
    // Closing the shop puts the current list back to list 1 (index 0) at the same time as the
    // strips.
    EXPECT_EQ(state.ListinoCorrente, 0);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(strip(s)->currentIndex(), 0) << s;
    EXPECT_TRUE(visible(QStringLiteral("fraPrezzi_0")));
    EXPECT_FALSE(visible(QStringLiteral("fraPrezzi_9")));
}

// The department key contains a quote and an OR, so the test fails if the product listing or the
// delete pastes the key into its SQL instead of binding it.
TEST_F(SelectionTest, ADepartmentKeyListsAndDeletesOnlyItsOwnProducts)
{
    // A key made to widen a WHERE that pasted it.
    const QString key = QStringLiteral("x' OR '1'='1");
    // Written straight to the catalogue before the window opens, with bound parameters, so the
    // quote is stored as part of the key.
    Database db = Database::open(program + QStringLiteral("/catalog.mdb"));
    db.execute(QStringLiteral("INSERT INTO categorie (ID, genitore, livello, ordinamento, titolo) VALUES (?, '###', 1, 900, 'Furbo')"),
               { Value(key) });
    db.execute(QStringLiteral("INSERT INTO articoli (catID, ordinamento, codice, titolo) VALUES (?, 1, 'SUO', 'Suo')"), { Value(key) });
    db.close();
    frmMain& w = aperto();
    // The total before the delete, to show that exactly one product goes.
    const qint64 total = state.TotaleArticoli;
    nodo(key);
    // Only SUO is counted; a widened WHERE would count every product in the shop.
    EXPECT_EQ(state.ArticoliReparto, 1);
    DataGrid* products = griglia(QStringLiteral("gridArticoli"));
    ASSERT_EQ(products->rowCount(), 1);
    EXPECT_EQ(products->cellText(0, 0), QStringLiteral("SUO"));
    // Scripts a Yes to the confirmation the delete command asks.
    user.answer(MsgResult::Yes, QStringLiteral("Eliminare l'articolo selezionato?"));
    w.EseguiComando(comando::EliminaArticolo);
    // One product fewer in the whole table, and the one missing is SUO.
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT COUNT(*) FROM articoli"))[0][0], Value(total - 1));
    EXPECT_TRUE(articolo(QStringLiteral("SUO"), "ID").isNull());
    EXPECT_EQ(products->rowCount(), 0);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

} // namespace mx::test

namespace mx::test {

TEST_F(SelectionTest, TheNavigationBarsMoveTheirDataSources)
{
    frmMain& w = aperto();
    // Finds a navigation button by object name and fails the test at once if it is missing.
    const auto premi = [&](const QString& button) {
        auto* b = main->findChild<QAbstractButton*>(button);
        ASSERT_TRUE(b) << button.toStdString();
        b->click();
    };
    EXPECT_EQ(control(QStringLiteral("navArticoli"))->toolTip(), QStringLiteral("Scorri l'elenco degli articoli"));
    EXPECT_EQ(control(QStringLiteral("navFratelli"))->toolTip(), QStringLiteral("Scorri l'elenco dei reparti"));
    EXPECT_EQ(control(QStringLiteral("navCategorie"))->toolTip(), QStringLiteral("Scorri l'elenco dei reparti"));
    nodo(QStringLiteral("cat002"));
    scheda(1);
    // Button 2 of a bar goes to the next record; from MAG001 the box and the grid row move to
    // MAG002.
    premi(QStringLiteral("navArticoli_2")); // next
    EXPECT_EQ(casella(QStringLiteral("txtArticoli_0"))->text(), QStringLiteral("MAG002"));
    EXPECT_EQ(griglia(QStringLiteral("gridArticoli"))->currentRow(), 1);
    // At the last product, next leaves the record where it is.
    premi(QStringLiteral("navArticoli_2")); // past the last: stays
    EXPECT_EQ(casella(QStringLiteral("txtArticoli_0"))->text(), QStringLiteral("MAG002"));
    premi(QStringLiteral("navArticoli_0")); // first
    EXPECT_EQ(casella(QStringLiteral("txtArticoli_0"))->text(), QStringLiteral("MAG001"));
    // The departments' bar walks every department level by level; the tree follows.
    scheda(0);
    // Button 0 goes to the first department; the tree selection follows the data source.
    premi(QStringLiteral("navCategorie_0"));
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat001"));
    // From cat001 this button moves to cat002, the sub-department, and the department title box
    // follows.
    premi(QStringLiteral("navCategorie_3"));
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat002"));
    EXPECT_EQ(casella(QStringLiteral("txtCategorie_14"))->text(), QStringLiteral("Magliette"));
    // The siblings' bar moves the department too.
    nodo(QStringLiteral("cat001"));
    // The siblings' bar moves from cat001 to its sibling cat003 and the tree follows it.
    premi(QStringLiteral("navFratelli_3"));
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat003"));
    // Without a department the lists are empty and their bars off.
    nodo(kRadice);
    // At the root both lists are empty, and their bars are disabled.
    EXPECT_FALSE(control(QStringLiteral("navArticoli"))->isEnabled());
    EXPECT_FALSE(control(QStringLiteral("navFratelli"))->isEnabled());
}

} // namespace mx::test

namespace mx::test {

TEST_F(SelectionTest, ADepartmentWithoutParentIsOneOfTheRootsDepartments)
{
    // A department with a NULL parent.
    execShop(program, QStringLiteral("UPDATE categorie SET genitore = NULL WHERE ID = 'cat003'"));
    frmMain& w = aperto();
    nodo(QStringLiteral("cat003"));
    DataGrid* siblings = griglia(QStringLiteral("gridCategorie"));
    // It is listed with the root's departments: two siblings, with Abbigliamento first.
    ASSERT_EQ(siblings->rowCount(), 2);
    EXPECT_EQ(siblings->cellText(0, 0), QStringLiteral("Abbigliamento"));
    // cat003 is the second row and is the siblings' current record too.
    EXPECT_EQ(siblings->currentRow(), 1);
    EXPECT_EQ(w.dataSource(ShopData::Fratelli).field(QStringLiteral("ID")), Value(QStringLiteral("cat003")));
    EXPECT_EQ(state.ArticoliReparto, 2);
}

TEST_F(SelectionTest, AnotherLanguageKeepsTheRootOrTheDepartmentAndProductSelected)
{
    execShop(program, QStringLiteral("UPDATE lingue SET lingua2 = 'inglese'"));
    execShop(program, QStringLiteral("UPDATE categorie SET titolo_l2 = 'Clothes' WHERE ID = 'cat002'"));
    frmMain& w = aperto();
    // Switching language at the root must not pick a department.
    nodo(kRadice);
    w.SetLingua(2);
    EXPECT_FALSE(w.dataSource(ShopData::Categorie).hasCurrentRecord());
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), kRadice);
    EXPECT_EQ(state.ArticoliReparto, -1);
    EXPECT_EQ(griglia(QStringLiteral("gridArticoli"))->rowCount(), 0);

    nodo(QStringLiteral("cat002"));
    scheda(1);
    // Row 1 of cat002's products is MAG002.
    griglia(QStringLiteral("gridArticoli"))->setCurrentRow(1);
    // After a language change the department and the product are both still the ones chosen.
    w.SetLingua(1);
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat002"));
    EXPECT_EQ(casella(QStringLiteral("txtArticoli_0"))->text(), QStringLiteral("MAG002"));
    EXPECT_EQ(casella(QStringLiteral("txtCategorie_14"))->text(), QStringLiteral("Magliette"));
    w.SetLingua(2);
    // Language 2 shows titolo_l2 both in the title box and in the department caption.
    EXPECT_EQ(casella(QStringLiteral("txtCategorie_14"))->text(), QStringLiteral("Clothes"));
    EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("lblCategoria_1"))->text(), QStringLiteral("Clothes"));
    EXPECT_EQ(casella(QStringLiteral("txtArticoli_0"))->text(), QStringLiteral("MAG002"));
}

} // namespace mx::test
