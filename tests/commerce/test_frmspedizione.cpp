// The shipping and payment dialog offscreen on the empty shop, through the scripted user:
// the load, the methods and their refusals, the countries, the preselection and OK.
// With MX_SCREENSHOT_DIR set (scripts/screenshots.sh) the dialog is saved there with each grid.
#include "commerce/spedizione_fixture.h"

#include "platform/ui/datagrid.h"
#include "platform/ui/elidedlabel.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

namespace mx::test {
namespace {

// open() builds the dialog and loads it from the fixture's empty shop. Loading sets
// SpedizioneCaricata but leaves SpedizioniConfermate clear, because only a successful OK sets it.
TEST_F(Spedizione, TheLoadShowsTheTablesAndAnswersThroughTheShopState)
{
    open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Mercatix - Spese di spedizione"));
    EXPECT_TRUE(state.SpedizioneCaricata);
    EXPECT_FALSE(state.SpedizioniConfermate);
    // Methods 1 and 2 active with their gateways; 3 and 4 off, covered.
    EXPECT_TRUE(chk("chkMetodo", 0)->isChecked());
    EXPECT_FALSE(chk("chkMetodo", 2)->isChecked());
    EXPECT_EQ(c<QComboBox>(QStringLiteral("cboMetodo_0"))->currentText(), QStringLiteral("Contrassegno"));
    EXPECT_EQ(c<QComboBox>(QStringLiteral("cboMetodo_1"))->currentText(), QStringLiteral("Pagamento anticipato"));
    EXPECT_TRUE(c(QStringLiteral("cboMetodo_0"))->isEnabled());
    EXPECT_FALSE(c(QStringLiteral("picMetodo_0"))->isVisible());
    EXPECT_FALSE(c(QStringLiteral("cboMetodo_2"))->isEnabled());
    EXPECT_TRUE(c(QStringLiteral("picMetodo_2"))->isVisible());
    EXPECT_FALSE(c(QStringLiteral("txtNomeMetodo_2"))->isEnabled());
    // chkPagZona holds two boxes per method: index m in the amount grid and m + 4 in the weight
    // grid. So 2 and 6 both belong to method 3, and both stay disabled while that method is off.
    EXPECT_FALSE(chk("chkPagZona", 2)->isEnabled());
    EXPECT_FALSE(chk("chkPagZona", 6)->isEnabled());
    // The gateway list: an empty entry, then the code folder's descriptions by name.
    auto* gateways = c<QComboBox>(QStringLiteral("cboMetodo_3"));
    QStringList entries;
    for (int i = 0; i < gateways->count(); ++i)
        entries << gateways->itemText(i);
    // The empty first entry lets a method have no gateway at all.
    EXPECT_EQ(entries.first(), QString());
    EXPECT_TRUE(entries.contains(QStringLiteral("Paypal")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Bankpass")));
    // The preselection, the countries, zone 1 shown with its amount grid.
    auto* pagamento = c<QComboBox>(QStringLiteral("cboPagamento"));
    // Only active methods are listed, so there are two entries. Each entry's data holds the
    // 1-based method number, so entry 1 carries 2.
    ASSERT_EQ(pagamento->count(), 2);
    EXPECT_EQ(pagamento->currentText(), QStringLiteral("Contrassegno"));
    EXPECT_EQ(pagamento->itemData(1).toInt(), 2);
    EXPECT_EQ(c<QComboBox>(QStringLiteral("cboPaese"))->currentText(), QStringLiteral("Italia"));
    auto* grid = c<DataGrid>(QStringLiteral("DBGrid1"));
    // The grid has one row per country, with its name in column 0 and its zone in column 1. The
    // last row is USA in zone 4.
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->cellText(5, 0), QStringLiteral("USA"));
    EXPECT_EQ(grid->cellText(5, 1), QStringLiteral("4"));
    EXPECT_EQ(c<QLabel>(QStringLiteral("lblPaese"))->text(), QStringLiteral("Italia"));
    EXPECT_EQ(c<QComboBox>(QStringLiteral("cboZona"))->currentText(), QStringLiteral("Italia"));
    EXPECT_EQ(c<QComboBox>(QStringLiteral("cboAggiungi"))->count(), 94);
    EXPECT_FALSE(c(QStringLiteral("cmdAggiungi"))->isEnabled());
    EXPECT_EQ(c<QTabBar>(QStringLiteral("tabZona"))->count(), 8);
    EXPECT_TRUE(c(QStringLiteral("picZona_0"))->isVisible());
    EXPECT_FALSE(c(QStringLiteral("picZona_1"))->isVisible());
    EXPECT_TRUE(c<QRadioButton>(QStringLiteral("optImpPeso_0"))->isChecked());
    EXPECT_TRUE(chk("chkIvaOk", 0)->isVisible());
    EXPECT_FALSE(chk("chkIvaOk", 1)->isVisible());
    EXPECT_EQ(box("txtImporto", 0)->text(), QStringLiteral("50"));  // m1imp1
    EXPECT_EQ(box("txtImporto", 2)->text(), QStringLiteral("9"));   // m1sp1
    EXPECT_EQ(box("txtImporto", 7)->text(), QStringLiteral("7"));   // m2sp1
    // lblNomeZona_<m + 4> carries the name of method m + 1 as its accessible name. Index 5 is
    // therefore method 2's name.
    EXPECT_EQ(c<QLabel>(QStringLiteral("lblNomeZona_5"))->accessibleName(), QStringLiteral("Bonifico bancario anticipato"));
    EXPECT_EQ(c<QComboBox>(QStringLiteral("cboIvaSpese"))->currentText(), QStringLiteral("20"));
    // Every label shows its whole text.
    for (QLabel* l : f->findChildren<QLabel*>())
        if (l->isVisible() && !l->wordWrap() && !l->text().isEmpty() && !qobject_cast<ElidedLabel*>(l)) {
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        }

    // Screenshots are taken only when the variable is set. Clicking optImpPeso_1 switches to the
    // weight grid, so the second image shows that grid.
    const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(f->grab().save(folder + QStringLiteral("/frmSpedizione_importo.png")));
        c<QRadioButton>(QStringLiteral("optImpPeso_1"))->click();
        QTest::qWait(100); // the layout follows the grid shown
        EXPECT_TRUE(f->grab().save(folder + QStringLiteral("/frmSpedizione_peso.png")));
    }
}

// Each case re-activates methods 1 and 2 with method 1 preselected, applies its own setup, then
// clicks one method box. Box 0 is the preselected method, so unticking it is refused. Box 1 untick
// normally, and the list shrinks to one entry. The third case leaves method 2 as the only active
// method, so its box must stay ticked.
TEST_F(Spedizione, AMethodBoxRefusedEndsTickedAndSaved)
{
    struct Case {
        const char* setup;
        int box;
        const char* warning; // nullptr: the box may stay clear
        int stored;
        int preselectable; // entries of the preselected-method list afterwards
    } cases[] = {
        { "", 0, "Questo metodo di pagamento è preselezionato e non può essere eliminato", 1, 2 },
        { "", 1, nullptr, 0, 1 },
        { "UPDATE pagamento SET attivo1 = 0, selezionato = 0", 1, "Almeno un metodo di pagamento deve essere selezionato", 1, 1 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.box);
        sql(QStringLiteral("UPDATE pagamento SET attivo1 = 1, attivo2 = 1, selezionato = 1"));
        if (*k.setup)
            sql(QString::fromUtf8(k.setup));
        open();
        // This drains the load's messages, so the comparison after the click sees only what the
        // click raised.
        warnings();
        chk("chkMetodo", k.box)->click();
        EXPECT_EQ(warnings(), k.warning ? QStringList { QString::fromUtf8(k.warning) } : QStringList());
        EXPECT_EQ(chk("chkMetodo", k.box)->isChecked(), k.stored == 1);
        // The column number is box + 1, so box 1 is checked against attivo2.
        EXPECT_EQ(stored(QStringLiteral("SELECT attivo%1 FROM pagamento").arg(k.box + 1)), Value(k.stored));
        EXPECT_EQ(c(QStringLiteral("cboMetodo_%1").arg(k.box))->isEnabled(), k.stored == 1);
        EXPECT_EQ(chk("chkPagZona", k.box + 4)->isEnabled(), k.stored == 1);
        EXPECT_EQ(c<QComboBox>(QStringLiteral("cboPagamento"))->count(), k.preselectable);
        // Destroying the dialog lets the next case's open() load the freshly reset record.
        f.reset();
    }
}

TEST_F(Spedizione, MethodNamesAndGateways)
{
    // Method 3 becomes active with an empty name, so it should appear in the preselection as a
    // blank entry.
    sql(QStringLiteral("UPDATE pagamento SET attivo3 = 1, nome3 = ''"));
    open();
    // An active method without a name: an empty entry of the preselection carrying its number.
    auto* pagamento = c<QComboBox>(QStringLiteral("cboPagamento"));
    ASSERT_EQ(pagamento->count(), 3);
    EXPECT_EQ(pagamento->itemText(2), QString());
    EXPECT_EQ(pagamento->itemData(2).toInt(), 3);

    // Method 4 ticked with a gateway and no name: leaving the name gives it the gateway's.
    chk("chkMetodo", 3)->click();
    choose(c<QComboBox>(QStringLiteral("cboMetodo_3")), QStringLiteral("Paypal"));
    EXPECT_EQ(stored(QStringLiteral("SELECT metodo4 FROM pagamento")), Value(QStringLiteral("Paypal")));
    QLineEdit* name = box("txtNomeMetodo", 3);
    // Entering and then leaving the empty name box runs the focus handlers. On leaving, the empty
    // name is filled from the gateway.
    enter(name);
    leave(name);
    EXPECT_EQ(name->text(), QStringLiteral("Paypal"));
    EXPECT_EQ(stored(QStringLiteral("SELECT nome4 FROM pagamento")), Value(QStringLiteral("Paypal")));
    EXPECT_EQ(pagamento->itemText(3), QStringLiteral("Paypal"));
    EXPECT_EQ(c<QLabel>(QStringLiteral("lblNomeZona_7"))->accessibleName(), QStringLiteral("Paypal"));

    // Every change of a name is saved at once; the preselection follows on leaving.
    box("txtNomeMetodo", 0)->end(false);
    QTest::keyClicks(box("txtNomeMetodo", 0), QStringLiteral(" rapido"));
    EXPECT_EQ(stored(QStringLiteral("SELECT nome1 FROM pagamento")), Value(QStringLiteral("Contrassegno rapido")));
    leave(box("txtNomeMetodo", 0));
    EXPECT_EQ(pagamento->itemText(0), QStringLiteral("Contrassegno rapido"));

    // Choosing the preselected method stores it at once; keys choose nothing.
    choose(pagamento, QStringLiteral("Bonifico bancario anticipato"));
    EXPECT_EQ(stored(QStringLiteral("SELECT selezionato FROM pagamento")), Value(2));
    QTest::keyClick(pagamento, Qt::Key_Down);
    EXPECT_EQ(pagamento->currentText(), QStringLiteral("Bonifico bancario anticipato"));
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(Spedizione, NamesAreEditedInTheEditingLanguage)
{
    sql(QStringLiteral("UPDATE pagamento SET nome1_l2 = 'Cash on delivery'"));
    // Editing language 2 routes the name box to the _l2 column. The base column nome1 keeps its
    // Italian text.
    state.LinguaCorrente = 2;
    open();
    EXPECT_EQ(box("txtNomeMetodo", 0)->text(), QStringLiteral("Cash on delivery"));
    box("txtNomeMetodo", 0)->end(false);
    QTest::keyClicks(box("txtNomeMetodo", 0), QStringLiteral("!"));
    EXPECT_EQ(stored(QStringLiteral("SELECT nome1_l2 FROM pagamento")), Value(QStringLiteral("Cash on delivery!")));
    EXPECT_EQ(stored(QStringLiteral("SELECT nome1 FROM pagamento")), Value(QStringLiteral("Contrassegno")));
}

TEST_F(Spedizione, CountriesAddedAndDeleted)
{
    open();
    auto* add = c<QComboBox>(QStringLiteral("cboAggiungi"));
    auto* grid = c<DataGrid>(QStringLiteral("DBGrid1"));
    // The hint about Enter appears only while the box has focus, and leaving clears it again.
    enter(add);
    EXPECT_EQ(add->toolTip(), QStringLiteral("Premere il tasto \"Invio\" per aggiungere questo paese alla lista"));
    // "Repubblica " is 11 characters; adding 49 x's makes 60. The stored name must be cut to the
    // first 50.
    const QString sixty = QStringLiteral("Repubblica ") + QString(49, QLatin1Char('x'));
    ASSERT_EQ(sixty.size(), 60);
    add->setEditText(sixty);
    EXPECT_TRUE(c(QStringLiteral("cmdAggiungi"))->isEnabled());
    // Enter presses "Aggiungi"; the button adds the same name again.
    QTest::keyClick(add->lineEdit(), Qt::Key_Return);
    c<QPushButton>(QStringLiteral("cmdAggiungi"))->click();
    // The empty shop has six countries, so IDs above 6 are exactly the two just added.
    const QList<QList<Value>> added = db().query(QStringLiteral("SELECT ID, strID, paese, zona FROM paesi WHERE ID > 6 ORDER BY ID"));
    ASSERT_EQ(added.size(), 2);
    for (const QList<Value>& row : added) {
        // Each new country's strID is its own ID as text, and each new country starts in zone 1.
        EXPECT_EQ(row[1].toString(), row[0].toString());
        EXPECT_EQ(row[2].toString(), sixty.left(50));
        EXPECT_EQ(row[3], Value(1));
    }
    // Six rows plus two gives eight, and the cursor lands on the last added row, index 7.
    EXPECT_EQ(grid->rowCount(), 8);
    EXPECT_EQ(grid->currentRow(), 7);
    EXPECT_EQ(c<QLabel>(QStringLiteral("lblPaese"))->text(), sixty.left(50));
    EXPECT_EQ(add->currentText(), sixty); // the text stays
    EXPECT_EQ(c<QComboBox>(QStringLiteral("cboPaese"))->count(), 8);
    leave(add);
    EXPECT_TRUE(add->toolTip().isEmpty());

    // The preselected country and the row a delete lands on.
    auto* elimina = c<QPushButton>(QStringLiteral("cmdElimina"));
    // Row 0 is Italia, the preselected country, so its delete is refused.
    grid->setCurrentRow(0);
    elimina->click();
    EXPECT_EQ(warnings(), QStringList { QStringLiteral("Questo Paese è preselezionato e non può essere eliminato") });
    grid->setCurrentRow(2); // Germania
    elimina->click();
    // Deleting row 2 moves the cursor up to row 1.
    EXPECT_EQ(c<QLabel>(QStringLiteral("lblPaese"))->text(), QStringLiteral("France")); // the previous one
    EXPECT_EQ(grid->currentRow(), 1);
    choose(c<QComboBox>(QStringLiteral("cboPaese")), QStringLiteral("USA"));
    // Once USA is preselected, Italia can be deleted. With no earlier row, the cursor stays on row
    // 0, which is now France.
    grid->setCurrentRow(0); // Italia, no longer preselected
    elimina->click();
    EXPECT_EQ(c<QLabel>(QStringLiteral("lblPaese"))->text(), QStringLiteral("France")); // the new first
    EXPECT_EQ(grid->currentRow(), 0);
    // Eight rows minus two deletes leaves six.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM paesi")), Value(6));
    EXPECT_EQ(c<QComboBox>(QStringLiteral("cboPaese"))->currentText(), QStringLiteral("USA")); // survives the changes
    EXPECT_TRUE(warnings().isEmpty());

    // A country's zone is stored when chosen.
    choose(c<QComboBox>(QStringLiteral("cboZona")), QStringLiteral("Asia"));
    EXPECT_EQ(stored(QStringLiteral("SELECT zona FROM paesi WHERE paese = 'France'")), Value(6));
    EXPECT_EQ(grid->cellText(0, 1), QStringLiteral("6"));
}

TEST_F(Spedizione, TheOnlyCountryStays)
{
    // Only the row with ID 1 remains. The preselection points to a strID no row has, so the one
    // remaining country is not the preselected one.
    sql(QStringLiteral("DELETE FROM paesi WHERE ID > 1"));
    sql(QStringLiteral("UPDATE pagamento SET paesesel = '99'"));
    open();
    c<QPushButton>(QStringLiteral("cmdElimina"))->click();
    EXPECT_EQ(warnings(), QStringList { QStringLiteral("Almeno un paese deve essere definito") });
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM paesi")), Value(1));
}

TEST_F(Spedizione, OKChecksThePreselectionAndShowsTheZone)
{
    const QString paese = QStringLiteral("Selezionare un Paese differente nel campo 'Preselezione'");
    const QString metodo = QStringLiteral("Selezionare un diverso metodo di pagamento/spedizione nel campo 'Preselezione'");
    // A preselected country no record has: its strID is bound, never part of the query.
    for (const char* missing : { "99", "", "1' OR '1'='1" }) {
        db().execute(QStringLiteral("UPDATE pagamento SET paesesel = ?"), { Value(QString::fromLatin1(missing)) });
        open();
        c<QPushButton>(QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(warnings(), QStringList { paese }) << missing;
        EXPECT_TRUE(f->isVisible());
        f.reset();
    }
    // This preselects Italia again, whose strID is 1.
    sql(QStringLiteral("UPDATE pagamento SET paesesel = '1'"));
    open();
    // Cash on delivery is not offered in the USA's zone: the tab shows zone 4 and stays open.
    choose(c<QComboBox>(QStringLiteral("cboPaese")), QStringLiteral("USA"));
    c<QPushButton>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(warnings(), QStringList { metodo });
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(c<QTabBar>(QStringLiteral("tabZona"))->currentIndex(), 3);
    EXPECT_EQ(f->zona(), 4);
    EXPECT_FALSE(state.SpedizioniConfermate);
    EXPECT_EQ(f->tag(), QString());

    // Offered by weight only is offered.
    chk("chkPagZona", 0)->click();
    EXPECT_TRUE(chk("chkPagZona", 4)->isChecked());
    c<QPushButton>(QStringLiteral("cmdOK"))->click();
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(state.SpedizioniConfermate);
    EXPECT_EQ(f->tag(), QStringLiteral("OK"));
    // OK stores the zone and country shown, where 6 is USA's strID. It also stores the method tick
    // written to zona4.
    EXPECT_EQ(stored(QStringLiteral("SELECT zonasel FROM pagamento")), Value(4));
    EXPECT_EQ(stored(QStringLiteral("SELECT paesesel FROM pagamento")), Value(QStringLiteral("6")));
    EXPECT_EQ(stored(QStringLiteral("SELECT pag1 FROM zona4")), Value(1));
}

TEST_F(Spedizione, AnnullaAndHelp)
{
    open();
    // The help button and F1 on a child box each emit guida once. The second emission carries the
    // page path checked below.
    QSignalSpy guida(f.get(), &SettingsDialog::guida);
    c<QPushButton>(QStringLiteral("cmdHelp"))->click();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(box("txtImporto", 3), &f1);
    ASSERT_EQ(guida.count(), 2);
    EXPECT_EQ(guida.at(1).at(0).toString(), QStringLiteral("pagine/pagamenti.htm"));

    // Annulla writes what is pending (the caller's snapshot undoes it) and answers nothing.
    box("txtImporto", 0)->selectAll();
    QTest::keyClicks(box("txtImporto", 0), QStringLiteral("500"));
    c<QPushButton>(QStringLiteral("cmdAnnulla"))->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(state.SpedizioniConfermate);
    EXPECT_EQ(f->tag(), QString());
    EXPECT_EQ(money(QStringLiteral("SELECT m1imp1 FROM zona1")), euro(500));
}

} // namespace
} // namespace mx::test
