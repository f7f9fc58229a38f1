// The shop settings tab with real key events and focus: the exchange rate and its reciprocal,
// the secondary currency, decimals, notation, currency symbols, minimum order, restrictions,
// search operator, the keys the lists and keywords refuse, and the open-shop values the boxes
// keep in step with the record.
#include "mainwindow/panels_fixture.h"
#include "platform/numbers.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace mx::test {

// Adds to PanelsTest short ways to reach the settings tab's check boxes, read the saved settings,
// clear a box with keys and click a button with the mouse.
class SettingsTest : public PanelsTest {
protected:
    QCheckBox* spunta(const QString& name) { return main->findChild<QCheckBox*>(name); }
    // Reads one column of the first generale row from the shop file, so it shows what was saved
    // rather than what the boxes hold.
    Value impostazione(const char* field)
    {
        return queryShop(program, QStringLiteral("SELECT %1 FROM generale").arg(QString::fromUtf8(field)))[0][0];
    }
    // Leaves the focused box for a box without rules of the same tab (the tree is hidden on
    // the settings and Internet tabs).
    void esci()
    {
        // The departments and products tabs use the base class's way of leaving a box.
        if (main->tabGestione()->currentIndex() < 2)
            return PanelsTest::esci();
        // The e-mail box is a box with no rules on this tab; processEvents lets the focus-out
        // handlers of the box being left run before the test checks.
        main->findChild<QWidget*>(QStringLiteral("txtEmailOrdini"))->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Clears with a selection and a Backspace key, so the box's key handling runs as it does for a
    // user; a plain setText would skip it.
    void svuota(QWidget* box)
    {
        entra(box);
        qobject_cast<QLineEdit*>(box)->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    // A real mouse click inside the button near its left edge and halfway down.
    void clic(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2)); }
    // The settings tab, the secondary currency ticked.
    void sito()
    {
        aperto();
        scheda(2);
        if (!spunta(QStringLiteral("chkCambio"))->isChecked())
            clic(spunta(QStringLiteral("chkCambio")));
    }
};

TEST_F(SettingsTest, TheRateAndItsReciprocalWithRealKeys)
{
    sito();
    // How a case reaches its box: typed keys, a paste, or clearing with Backspace.
    enum Step { Type, Paste, Clear };
    const struct {
        const char* name;
        const char* box;
        Step step;
        const char* keys;
        const char* rate;
        const char* reciprocal;
        double value; // CambioValuta
    } cases[] = {
        { "1936,27 shows its reciprocal", "txtCambio", Type, "1936,27", "1936,27", "0,000516457", 1936.27 },
        { "and the reciprocal gives it back exactly", "txtCambio1", Type, "0,000516457", "1936,27", "0,000516457", 1936.27 },
        { "2 gives 0,5", "txtCambio", Type, "2", "2", "0,5", 2 },
        { "clearing the rate keeps the previous one", "txtCambio", Clear, "", "", "0,5", 2 },
        { "0,3 gives every digit", "txtCambio", Type, "0,3", "0,3", "3,33333333333333", 0.3 },
        { "0 gives 0", "txtCambio", Type, "0", "0", "0", 0 },
        { "a point becomes the comma", "txtCambio", Type, "2.5", "2,5", "0,4", 2.5 },
        { "letters, minus, a second comma refused", "txtCambio", Type, "1,5,a-", "1,5", "0,666666667", 1.5 },
        { "a pasted -2", "txtCambio", Paste, "-2", "2", "0,5", 2 },
        { "clearing the reciprocal", "txtCambio1", Clear, "", "0", "", 0 },
        { "typing the reciprocal writes the rate and not back", "txtCambio1", Type, "3", "0,333333333", "3", 0.333333333 },
        { "a pasted -2 in the reciprocal", "txtCambio1", Paste, "-2", "0,5", "2", 0.5 },
    };
    // The cases run in order and each starts from the state the one before left, so "clearing the
    // rate keeps the previous one" keeps 2 from the case before it. Each ends with esci so the
    // focus-out handling runs first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* box = casella(QString::fromUtf8(c.box));
        switch (c.step) {
        case Type:
            scrivi(box, QString::fromUtf8(c.keys));
            break;
        case Paste:
            incolla(box, QString::fromUtf8(c.keys));
            break;
        case Clear:
            svuota(box);
            break;
        }
        // Both boxes and CambioValuta are checked after every step; for example 2 shows 0,5, and
        // typing 3 in the reciprocal gives the rate 0,333333333.
        EXPECT_EQ(casella(QStringLiteral("txtCambio"))->text(), QString::fromUtf8(c.rate));
        EXPECT_EQ(casella(QStringLiteral("txtCambio1"))->text(), QString::fromUtf8(c.reciprocal));
        EXPECT_EQ(state.CambioValuta, c.value);
        esci();
    }
    // The rate reaches the record with the data source's save.
    main->dataSource(ShopData::Generale).updateRecord();
    // The last case left the rate at 0,5, and the save stores it as 0.5.
    EXPECT_EQ(impostazione("cambio"), Value(0.5));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(SettingsTest, SecondaryCurrencyDecimalsAndNotation)
{
    sito();
    scrivi(casella(QStringLiteral("txtValuta_1")), QStringLiteral("  USD "));
    // The stored symbol is the text trimmed plus one space: "  USD " becomes "USD ".
    EXPECT_EQ(state.SimboloValuta2, QStringLiteral("USD "));
    scrivi(casella(QStringLiteral("txtCambio")), QStringLiteral("2"));
    esci();
    // Unticked: greyed out, contents kept.
    clic(spunta(QStringLiteral("chkCambio")));
    for (const char* name : { "txtValuta_1", "txtCambio", "txtCambio1", "chkDecimali_1" })
        EXPECT_FALSE(control(QString::fromUtf8(name))->isEnabled()) << name;
    EXPECT_EQ(casella(QStringLiteral("txtValuta_1"))->text(), QStringLiteral("  USD "));
    EXPECT_EQ(casella(QStringLiteral("txtCambio1"))->text(), QStringLiteral("0,5"));
    const QPalette p = casella(QStringLiteral("txtCambio"))->palette();
    // The disabled background matches the window colour, so the boxes look greyed.
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Base), p.color(QPalette::Window));

    // Decimals: the main currency's format is the product grid's price mask as well.
    EXPECT_EQ(state.FormatoDecimali1, QStringLiteral("0.00")); // the demo shop shows decimals
    // The price of the product in grid row 0, looked up by its code in column 0; column 3 shows it
    // through the price mask.
    const Currency prezzo = articolo(griglia(QStringLiteral("gridArticoli"))->cellText(0, 0), "prezzo").toCurrency();
    const QString mask = QStringLiteral("###,###,###,##");
    EXPECT_EQ(griglia(QStringLiteral("gridArticoli"))->cellText(0, 3), Format(prezzo, mask + QStringLiteral("0.00")));
    clic(spunta(QStringLiteral("chkDecimali_0")));
    EXPECT_EQ(state.FormatoDecimali1, QStringLiteral("0"));
    EXPECT_EQ(griglia(QStringLiteral("gridArticoli"))->cellText(0, 3), Format(prezzo, mask + QStringLiteral("0")));
    clic(spunta(QStringLiteral("chkDecimali_0")));
    EXPECT_EQ(state.FormatoDecimali1, QStringLiteral("0.00"));
    EXPECT_EQ(griglia(QStringLiteral("gridArticoli"))->cellText(0, 3), Format(prezzo, mask + QStringLiteral("0.00")));
    // The secondary currency's decimals, ticked again first.
    clic(spunta(QStringLiteral("chkCambio")));
    clic(spunta(QStringLiteral("chkDecimali_1")));
    // The expected format depends on the tick the click left, since the box's starting state comes
    // from the shop's data.
    EXPECT_EQ(state.FormatoDecimali2, spunta(QStringLiteral("chkDecimali_1"))->isChecked() ? QStringLiteral("0.00")
                                                                                        : QStringLiteral("0"));

    // Notation: the English entry stores 1 and swaps the separators; the Italian one back.
    auto* notazione = lista(QStringLiteral("cboNotazione"));
    EXPECT_EQ(notazione->currentIndex(), 0);
    entra(notazione);
    // One Down moves the list from the Italian entry (index 0) to the English one, which writes 1
    // into the hidden notation box and swaps both separators.
    QTest::keyClick(notazione, Qt::Key_Down);
    EXPECT_EQ(notazione->currentText(), QStringLiteral("Inglese (1,000.00)"));
    EXPECT_EQ(casella(QStringLiteral("txtNotazione"))->text(), QStringLiteral("1"));
    EXPECT_EQ(state.SeparatoreDecimali, QStringLiteral("."));
    EXPECT_EQ(state.SeparatoreMigliaia, QStringLiteral(","));
    // Only the save puts the notation into the record.
    main->dataSource(ShopData::Generale).updateRecord();
    EXPECT_EQ(impostazione("notazione"), Value(1));
    // Up goes back to Italian and the separators swap back.
    QTest::keyClick(notazione, Qt::Key_Up);
    EXPECT_EQ(state.SeparatoreDecimali, QStringLiteral(","));
    EXPECT_EQ(state.SeparatoreMigliaia, QStringLiteral("."));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(SettingsTest, CurrencySymbolsMinimumOrderAndTheirSaves)
{
    sito();
    // "€": the warning, and the character stays.
    QLineEdit* valuta = casella(QStringLiteral("txtValuta_0"));
    entra(valuta);
    valuta->selectAll();
    // Sends the "€" character as a key event with no key code.
    QTest::sendKeyEvent(QTest::Click, valuta, Qt::Key_unknown, QStringLiteral("€"), Qt::NoModifier);
    // Exactly one message: the warning about the character, and nothing else.
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_EQ(user.lastMessage().text,
              QStringLiteral("Attenzione: il carattere \"€\" non è supportato da tutti i browser e dalle e-mail,\ne "
                             "potrebbe quindi creare problemi.\n\nSi consiglia di utilizzare invece la notazione "
                             "estesa \"Euro\" o l'abbreviazione ufficiale \"EUR\"."));
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Information);
    EXPECT_EQ(casella(QStringLiteral("txtValuta_0"))->text(), QStringLiteral("€"));
    // The symbol is kept, with the added space.
    EXPECT_EQ(state.SimboloValuta1, QStringLiteral("€ "));
    // A symbol of 60 characters keeps 50.
    scrivi(casella(QStringLiteral("txtValuta_0")), QStringLiteral("E").repeated(60));
    esci();
    // Leaving the box cuts the 60 characters to 50.
    EXPECT_EQ(casella(QStringLiteral("txtValuta_0"))->text(), QStringLiteral("E").repeated(50));

    // Minimum order: letters go back to the last accepted text; leaving writes the number
    // again and saves the record.
    QLineEdit* minimo = casella(QStringLiteral("txtMinimo_0"));
    scrivi(minimo, QStringLiteral("12,50"));
    incolla(minimo, QStringLiteral("abc"));
    // The pasted letters are refused and the text goes back to the last accepted one, "12,50".
    EXPECT_EQ(minimo->text(), QStringLiteral("12,50"));
    esci();
    // Leaving rewrites the number without the trailing zero, 12,5, and saves it as raw 125000.
    EXPECT_EQ(minimo->text(), QStringLiteral("12,5"));
    EXPECT_EQ(impostazione("minimo"), Value(Currency::fromRaw(125000)));
    // The save wrote the whole record, so the symbol cut to 50 characters is stored too.
    EXPECT_EQ(impostazione("valuta1"), Value(QStringLiteral("E").repeated(50))); // the record went whole
    incolla(casella(QStringLiteral("txtMinimo_1")), QStringLiteral("-3"));
    // The pasted minus is dropped, leaving 3.
    EXPECT_EQ(casella(QStringLiteral("txtMinimo_1"))->text(), QStringLiteral("3"));
    esci();
    EXPECT_EQ(impostazione("qminima"), Value(3));
    // Emptied, it holds no value, and the record stays writable.
    QLineEdit* quantita = casella(QStringLiteral("txtMinimo_1"));
    entra(quantita);
    quantita->selectAll();
    QTest::keyClick(quantita, Qt::Key_Backspace);
    esci();
    EXPECT_EQ(quantita->text(), QString());
    // An emptied quantity box stores NULL, not 0.
    EXPECT_TRUE(impostazione("qminima").isNull());
    scrivi(casella(QStringLiteral("txtEmailOrdini")), QStringLiteral("ordini@esempio.it"));
    // With the quantity NULL, a later save of another field still succeeds.
    EXPECT_TRUE(main->dataSource(ShopData::Generale).updateRecord());
    EXPECT_EQ(impostazione("email_ordini"), Value(QStringLiteral("ordini@esempio.it")));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(SettingsTest, RestrictionsSearchOperatorAndRefusedKeys)
{
    sito();
    // The extension box is enabled exactly when at least one of the first two restriction boxes is
    // ticked.
    QCheckBox* extension = spunta(QStringLiteral("chkRegObbl_2"));
    const bool before = spunta(QStringLiteral("chkRegObbl_0"))->isChecked() || spunta(QStringLiteral("chkRegObbl_1"))->isChecked();
    EXPECT_EQ(extension->isEnabled(), before);
    // Unticks both first restriction boxes, whichever of them were ticked.
    for (const char* name : { "chkRegObbl_0", "chkRegObbl_1" })
        if (spunta(QString::fromUtf8(name))->isChecked())
            clic(spunta(QString::fromUtf8(name)));
    EXPECT_FALSE(extension->isEnabled());
    // Either box alone enables it: first box 1, then box 0 with box 1 unticked.
    clic(spunta(QStringLiteral("chkRegObbl_1")));
    EXPECT_TRUE(extension->isEnabled());
    clic(spunta(QStringLiteral("chkRegObbl_1")));
    clic(spunta(QStringLiteral("chkRegObbl_0")));
    EXPECT_TRUE(extension->isEnabled());

    // The stored operator "1" shows OR; a click on AND stores "0".
    execShop(program, QStringLiteral("UPDATE generale SET operatorericerca = '1'"));
    // refresh reloads the record from the file, so the buttons show the operator just stored.
    main->dataSource(ShopData::Generale).refresh();
    auto* orOption = main->findChild<QRadioButton*>(QStringLiteral("optRicerca_1"));
    auto* andOption = main->findChild<QRadioButton*>(QStringLiteral("optRicerca_0"));
    EXPECT_TRUE(orOption->isChecked());
    EXPECT_FALSE(andOption->isChecked());
    clic(andOption);
    // The hidden box takes "0", and the save stores that text.
    EXPECT_EQ(casella(QStringLiteral("txtRicerca"))->text(), QStringLiteral("0"));
    main->dataSource(ShopData::Generale).updateRecord();
    EXPECT_EQ(impostazione("operatorericerca"), Value(QStringLiteral("0")));
    // Any other stored operator or notation chooses no entry and keeps the separators.
    execShop(program, QStringLiteral("UPDATE generale SET operatorericerca = '7', notazione = 5"));
    main->dataSource(ShopData::Generale).refresh();
    EXPECT_FALSE(orOption->isChecked() || andOption->isChecked());
    // No entry is chosen (-1), and the separators stay at the Italian ones left by the earlier
    // steps.
    EXPECT_EQ(lista(QStringLiteral("cboNotazione"))->currentIndex(), -1);
    EXPECT_EQ(state.SeparatoreDecimali, QStringLiteral(","));

    // The keyboard does not change the lists; Enter does not break the keywords.
    for (const char* name : { "cboRicArt", "cboLivelli" }) {
        QComboBox* box = lista(QString::fromUtf8(name));
        const QString shown = box->currentText();
        entra(box);
        // A typed character, Down and Backspace all leave the shown entry unchanged.
        QTest::keyClicks(box, QStringLiteral("7"));
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->currentText(), shown) << name;
    }
    // While the shipping dialog is open its button is disabled.
    QList<bool> during;
    // Replaces the shipping dialog with a callback that records whether its button is enabled
    // while it runs.
    main->setSpeseSpedizione([&] { during << control(QStringLiteral("cmdSpese"))->isEnabled(); });
    ASSERT_TRUE(control(QStringLiteral("cmdSpese"))->isEnabled());
    clic(main->findChild<QPushButton*>(QStringLiteral("cmdSpese")));
    // The callback ran exactly once, with the button disabled; afterwards the button is enabled
    // again.
    EXPECT_EQ(during, QList<bool>({ false }));
    EXPECT_TRUE(control(QStringLiteral("cmdSpese"))->isEnabled());
    auto* keywords = main->findChild<QPlainTextEdit*>(QStringLiteral("txtKeywords_0"));
    keywords->clear();
    entra(keywords);
    QTest::keyClicks(keywords, QStringLiteral("uno"));
    // Return and Enter are both swallowed, so the two words join as "unodue" with no line break.
    QTest::keyClick(keywords, Qt::Key_Return);
    QTest::keyClick(keywords, Qt::Key_Enter);
    QTest::keyClicks(keywords, QStringLiteral("due"));
    EXPECT_EQ(keywords->toPlainText(), QStringLiteral("unodue"));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(SettingsTest, OpenShopValuesFollowTheRecordAtLoadAndLanguageChange)
{
    // A record where valuta1 has spaces on both sides, the secondary currency is on, the notation
    // is English and decimals are 1 for the main currency and 0 for the secondary.
    execShop(program, QStringLiteral("UPDATE generale SET valuta1 = ' USD ', valuta2 = 'EUR', cambio = 0.8, "
                                     "usa_cambio = 1, notazione = 1, decimali1 = 1, decimali2 = 0"));
    sito();
    // The same checks after loading and after a language change: the reciprocal of 0.8 is shown as
    // "1,25", decimals 1 gives "0.00" and 0 gives "0", and notation 1 chooses list entry 1 with
    // the English separators.
    const auto expectValues = [this](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(state.SimboloValuta1, QStringLiteral("USD "));
        EXPECT_EQ(state.SimboloValuta2, QStringLiteral("EUR "));
        EXPECT_EQ(state.CambioValuta, 0.8);
        EXPECT_EQ(state.SeparatoreDecimali, QStringLiteral("."));
        EXPECT_EQ(state.SeparatoreMigliaia, QStringLiteral(","));
        EXPECT_EQ(state.FormatoDecimali1, QStringLiteral("0.00"));
        EXPECT_EQ(state.FormatoDecimali2, QStringLiteral("0"));
        EXPECT_EQ(casella(QStringLiteral("txtCambio1"))->text(), QStringLiteral("1,25"));
        EXPECT_EQ(lista(QStringLiteral("cboNotazione"))->currentIndex(), 1);
        EXPECT_TRUE(casella(QStringLiteral("txtCambio"))->isEnabled());
    };
    expectValues("after the load");
    // Setting the current language again fills the boxes a second time from the record.
    main->SetLingua(main->state().LinguaCorrente);
    expectValues("after SetLingua");
    // Filling the boxes saved nothing: the record holds what it held.
    EXPECT_EQ(impostazione("valuta1"), Value(QStringLiteral(" USD ")));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

} // namespace mx::test
