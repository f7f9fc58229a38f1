// The entry rules of the department and product panels with real key events and focus, what
// leaving a box saves, and the fix-ups and reports of values the records cannot take.
#include "mainwindow/panels_fixture.h"

#include <QImage>
#include <QMimeData>

namespace mx::test {

// Runs each case on a fresh pass: it selects the case's tab, drives one box through its steps in
// order, then compares the box text with the expected one. Afterwards it checks that the page
// model list ignores the keyboard, and that the user record is still ok.
TEST_F(PanelsTest, EntryRulesWithRealKeys)
{
    aperto();
    // Type sends real keys through scrivi and Paste goes through incolla. Empty gives the box
    // focus, selects all and presses Backspace, so the box's own rules see a deletion. Leave calls
    // esci, which runs what leaving a box does.
    enum Step { Type, Paste, Empty, Leave };
    const struct {
        const char* name;
        int tab; // 0 departments, 1 products
        // The object name looked up with findChild; it must match the widget's name exactly, or
        // the ASSERT below stops the test.
        const char* box;
        QList<QPair<Step, const char*>> steps;
        // The text expected after the last step, read before the closing esci. So a case that
        // needs the leave rule, such as an emptied percent turning into "0", lists Leave as a
        // step. Worked examples: "12*" becomes "12000", so * adds three zeros; "120" in a percent
        // is capped to "100"; a pasted "-150" drops its sign and is then capped to "100".
        const char* shown;
    } cases[] = {
        { "thousands with *", 1, "txtPrezzo_0", { { Type, "12*" } }, "12000" },
        { "* in an empty price", 1, "txtPrezzo_0", { { Empty, "" }, { Type, "*" } }, "000" },
        { "* in the weight", 1, "txtArticoli_9", { { Type, "3*" } }, "3000" },
        { "a point becomes the comma", 1, "txtPrezzo_0", { { Type, "12.5" } }, "12,5" },
        { "a second separator and letters", 1, "txtOfferta_0", { { Type, "1,5.,ab-" } }, "1,5" },
        { "a pasted negative price", 1, "txtPrezzo_0", { { Paste, "-7,5" } }, "7,5" },
        { "a pasted price that is no number", 1, "txtPrezzo_0", { { Paste, "abc" } }, "abc" },
        { "quantity percent capped", 1, "txtPercScontoArt_0", { { Type, "120" } }, "100" },
        { "minimum quantity capped", 1, "txtScQ_1", { { Type, "150" } }, "100" },
        { "x pasted into a quantity", 1, "txtScQ_0", { { Paste, "x" } }, "0" },
        { "a pasted negative quantity above the cap", 1, "txtScQ_0", { { Paste, "-150" } }, "100" },
        { "a pasted negative percent above the cap", 1, "txtPercScontoArt_1", { { Paste, "-150" } }, "100" },
        { "an emptied quantity when left", 1, "txtPercScontoArt_1", { { Empty, "" }, { Leave, "" } }, "0" },
        { "[ refused in the code", 1, "txtArticoli_0", { { Empty, "" }, { Type, "A[|]B" } }, "AB" },
        { "[ taken in the subtitle", 1, "txtArticoli_2", { { Empty, "" }, { Type, "A[B" } }, "A[B" },
        { "[ taken in the description", 1, "txtArticoli_3", { { Empty, "" }, { Type, "A[B" } }, "A[B" },
        { "discount capped", 0, "txtScontoRep_0", { { Type, "150" } }, "100" },
        { "a pasted negative discount", 0, "txtScontoRep_0", { { Paste, "-5" } }, "5" },
        { "a pasted negative discount above the cap", 0, "txtScontoRep_0", { { Paste, "-150" } }, "100" },
        { "an emptied discount when left", 0, "txtScontoRep_0", { { Empty, "" }, { Leave, "" } }, "0" },
        { "12a in the maximum items", 0, "txtCategorie_11", { { Paste, "12a" } }, "12" },
        { "the maximum items emptied", 0, "txtCategorie_11", { { Empty, "" } }, "0" },
        { "the point refused in the maximum items", 0, "txtCategorie_11", { { Type, "3.5" } }, "35" },
        { "\\ and \u00a3 refused in a title", 0, "txtCategorie_14", { { Type, "Abiti\\\u00a3|[]" } }, "Abiti" },
        { "\u00a3 refused in the notes", 0, "txtCategorie_10", { { Type, "a\u00a3b" } }, "ab" },
        { "VAT: a point becomes the comma, a second refused", 0, "cboIva", { { Type, "4.5.," } }, "4,5" },
        { "side by side: 3 replaces", 0, "cboAffiancatiRep", { { Type, "3" } }, "3" },
        { "side by side: 7 and letters refused", 0, "cboAffiancatiRep", { { Type, "2" }, { Type, "7x" } }, "2" },
        { "side by side: backspace leaves one blank", 0, "cboAffiancatiRep", { { Type, "4" }, { Empty, "" } }, " " },
    };
    // Each case ends with esci, so the next one starts with no box in focus and picks its own tab.
    for (const auto& c : cases) {
        // A failing expectation then names the case instead of only this loop.
        SCOPED_TRACE(c.name);
        scheda(c.tab);
        QWidget* box = main->findChild<QWidget*>(QString::fromUtf8(c.box));
        ASSERT_TRUE(box);
        // Keys are only worth checking on a box the user could reach. A hidden or disabled box
        // would make the case prove nothing.
        ASSERT_TRUE(box->isEnabled() && box->isVisible());
        // True only for a case's opening step and passed to scrivi. A Type that follows Empty or
        // an earlier Type is sent with false, as in the side-by-side case that types "2" and then
        // "7x".
        bool first = true;
        for (const auto& [step, text] : c.steps) {
            switch (step) {
            case Type:
                scrivi(box, QString::fromUtf8(text), first);
                break;
            case Paste:
                incolla(box, QString::fromUtf8(text));
                break;
            case Empty:
                // Focus comes first, so the select-all and Backspace act like a user clearing the
                // box rather than a programmatic change.
                entra(box);
                // The boxes in the table that are not line edits are the editable lists, whose
                // text lives in their lineEdit().
                if (auto* line = qobject_cast<QLineEdit*>(box))
                    line->selectAll();
                else
                    qobject_cast<QComboBox*>(box)->lineEdit()->selectAll();
                QTest::keyClick(box, Qt::Key_Backspace);
                break;
            case Leave:
                esci();
                break;
            }
            // Cleared after every step, whatever its kind, so only the first step of a case counts
            // as first.
            first = false;
        }
        // FieldBinder::text reads line edits and lists with one call, so the table needs no type
        // of box per case.
        EXPECT_EQ(FieldBinder::text(box), QString::fromUtf8(c.shown));
        esci();
    }
    // The page model is chosen with the mouse only.
    QComboBox* model = lista(QStringLiteral("cboTemplate"));
    scheda(0);
    entra(model);
    const int before = model->currentIndex();
    QTest::keyClick(model, Qt::Key_Down);
    QTest::keyClick(model, Qt::Key_M);
    EXPECT_EQ(model->currentIndex(), before);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// Entering a price selects all of it, so the first key replaces the number instead of being added
// to it.
TEST_F(PanelsTest, FocusSelectsTheWholeNumber)
{
    aperto();
    scheda(1);
    QLineEdit* price = casella(QStringLiteral("txtPrezzo_0"));
    // Clears any selection left over, so the selection checked after entra can only come from
    // gaining focus.
    price->deselect();
    entra(price);
    EXPECT_EQ(price->selectedText(), price->text());
    // With the whole "39,9"-style text selected, the single key 5 leaves just "5".
    QTest::keyClick(price, Qt::Key_5);
    EXPECT_EQ(price->text(), QStringLiteral("5"));
}

// A 60-character code stays whole while typing and is cut to 50 only on leaving. The record is
// then found under the cut code, and the grid's first cell shows that code.
TEST_F(PanelsTest, ACodeOfSixtyCharactersKeepsFiftyAndTheGridShowsIt)
{
    aperto();
    scheda(1);
    const QString code = QStringLiteral("C").repeated(60);
    scrivi(casella(QStringLiteral("txtArticoli_0")), code);
    EXPECT_EQ(casella(QStringLiteral("txtArticoli_0"))->text(), code); // while typing, all of it
    esci();
    EXPECT_EQ(casella(QStringLiteral("txtArticoli_0"))->text(), code.left(50));
    // The record found by the 50-character code still has its old title, so leaving changed the
    // code of the same record rather than adding one.
    EXPECT_EQ(articolo(code.left(50), "titolo"), Value(QStringLiteral("Felpa con cappuccio")));
    EXPECT_EQ(griglia(QStringLiteral("gridArticoli"))->cellText(0, 0), code.left(50));
    // A title is cut to 200 and saved as well.
    scrivi(casella(QStringLiteral("txtArticoli_1")), QStringLiteral("T").repeated(210));
    esci();
    EXPECT_EQ(articolo(code.left(50), "titolo"), Value(QStringLiteral("T").repeated(200)));
    EXPECT_EQ(griglia(QStringLiteral("gridArticoli"))->cellText(0, 1), QStringLiteral("T").repeated(200));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(PanelsTest, LeavingAPriceSavesItAndItShowsAgainAfterAReload)
{
    frmMain& w = aperto();
    scheda(1);
    // The box takes the comma as its decimal separator.
    scrivi(casella(QStringLiteral("txtPrezzo_0")), QStringLiteral("1234,5"));
    esci();
    // The Currency raw value is 10000 per unit: 1234,5 × 10000 = 12345000.
    EXPECT_EQ(articolo(QStringLiteral("FEL001"), "prezzo"), Value(Currency::fromRaw(12345000)));
    // The grid's mask follows the main currency's decimals (the demo shop shows them).
    EXPECT_EQ(griglia(QStringLiteral("gridArticoli"))->cellText(0, 3), QStringLiteral("1.234,50"));
    // Closing the shop and selecting cat001 again reloads from the database, so the box text below
    // comes from the stored value.
    w.store().ChiudiNegozio();
    nodo(QStringLiteral("cat001"));
    EXPECT_EQ(casella(QStringLiteral("txtPrezzo_0"))->text(), QStringLiteral("1234,5"));
}

TEST_F(PanelsTest, AFailedSaveSetsTheBoxesThatHoldNoNumberToZeroSilently)
{
    aperto();
    nodo(QStringLiteral("cat002"));
    scheda(1);
    ASSERT_EQ(casella(QStringLiteral("txtArticoli_0"))->text(), QStringLiteral("MAG001"));
    incolla(casella(QStringLiteral("txtOfferta_0")), QStringLiteral("12"));
    // As in the pasted "abc" case of the table, the text is kept while the box is edited; only the
    // save mends it.
    incolla(casella(QStringLiteral("txtPrezzo_0")), QStringLiteral("abc")); // the change rule leaves it
    EXPECT_EQ(casella(QStringLiteral("txtPrezzo_0"))->text(), QStringLiteral("abc"));
    // The move to the next product writes the record: the price becomes 0, the rest is saved,
    // and the move completes; no message.
    griglia(QStringLiteral("gridArticoli"))->setCurrentRow(1);
    EXPECT_EQ(casella(QStringLiteral("txtArticoli_0"))->text(), QStringLiteral("MAG002"));
    EXPECT_EQ(articolo(QStringLiteral("MAG001"), "prezzo"), Value(Currency::fromRaw(0)));
    // The pasted 12 is saved as 12 × 10000 = 120000, even though the price in the same record had
    // to be mended.
    EXPECT_EQ(articolo(QStringLiteral("MAG001"), "offertaprezzo"), Value(Currency::fromRaw(120000)));
    // Every list's empty boxes were mended with it, visible or not.
    EXPECT_EQ(articolo(QStringLiteral("MAG001"), "prezzo9"), Value(Currency::fromRaw(0)));
    EXPECT_TRUE(user.messages().isEmpty()) << user.report().toStdString();
}

TEST_F(PanelsTest, AValueTheRecordRefusesIsReportedAndTheBoxShowsTheStoredOne)
{
    aperto();
    scheda(1);
    // Beyond the range of the Currency column: reported, never dropped silently.
    scrivi(casella(QStringLiteral("txtPrezzo_0")), QStringLiteral("999999999999999999"));
    esci();
    // Exactly one message, with no icon, as the next line checks.
    EXPECT_EQ(user.messageTexts(), QStringList { QStringLiteral("Il formato di alcuni dati non è valido") });
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::None);
    // The box goes back to the stored 39,9, whose raw value is 39,9 × 10000 = 399000.
    EXPECT_EQ(casella(QStringLiteral("txtPrezzo_0"))->text(), QStringLiteral("39,9"));
    EXPECT_EQ(articolo(QStringLiteral("FEL001"), "prezzo"), Value(Currency::fromRaw(399000)));
}

TEST_F(PanelsTest, TheDepartmentTitleWhenLeftRenamesItsNodeAndSiblingRow)
{
    frmMain& w = aperto();
    scheda(0);
    // "Vestiti" is 7 characters, so 20 repeats make 140, cut to 100 on leaving.
    scrivi(casella(QStringLiteral("txtCategorie_14")), QStringLiteral("Vestiti").repeated(20)); // 140 characters
    esci();
    const QString title = QStringLiteral("Vestiti").repeated(20).left(100);
    EXPECT_EQ(casella(QStringLiteral("txtCategorie_14"))->text(), title);
    // After leaving, the same title must be found in the table row, the tree node, the sibling
    // grid's first cell and the department label.
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT titolo FROM categorie WHERE ID = 'cat001'"))[0][0], Value(title));
    EXPECT_EQ(w.tvwCategorie()->item(QStringLiteral("cat001"))->text(0), title);
    EXPECT_EQ(griglia(QStringLiteral("gridCategorie"))->cellText(0, 0), title);
    EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("lblCategoria_0"))->text(), title);
}

TEST_F(PanelsTest, ANonNumericDiscountLeftInABoxIsResetWhenTheSiblingListMoves)
{
    aperto();
    scheda(0);
    for (const char* box : { "txtScontoRep_0", "txtScontoRep_7" })
        main->binder(ShopData::Categorie)->setText(casella(QString::fromUtf8(box)), QStringLiteral("abc"));
    main->binder(ShopData::Categorie)->setText(lista(QStringLiteral("cboIva")), QStringLiteral("x"));
    // Row 1 of the sibling grid is cat003. Moving there writes cat001 first, and the three
    // non-numeric values are stored as 0 with no message.
    griglia(QStringLiteral("gridCategorie"))->setCurrentRow(1);
    EXPECT_EQ(main->tvwCategorie()->selectedKey(), QStringLiteral("cat003"));
    const auto rows = queryShop(program, QStringLiteral("SELECT sconto, sconto7, iva FROM categorie WHERE ID = 'cat001'"));
    EXPECT_EQ(rows[0], (QList<Value> { Value(0.0), Value(0.0), Value(0.0) }));
    EXPECT_TRUE(user.messages().isEmpty()) << user.report().toStdString();
}

TEST_F(PanelsTest, ADepartmentThatCannotBeSavedStaysSelected)
{
    aperto();
    scheda(0);
    // A save refused by the table itself, which no mend of the boxes helps.
    execShop(program, QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON categorie BEGIN "
                                     "SELECT RAISE(ABORT, 'rifiutato'); END"));
    scrivi(casella(QStringLiteral("txtCategorie_12")), QStringLiteral("nuova"));
    // The tree move is refused: the selection, the data source and the typed "nuova" all stay on
    // cat001, and a message is given.
    nodo(QStringLiteral("cat003"));
    EXPECT_EQ(main->tvwCategorie()->selectedKey(), QStringLiteral("cat001"));
    EXPECT_EQ(main->dataSource(ShopData::Categorie).field(QStringLiteral("ID")), Value(QStringLiteral("cat001")));
    EXPECT_FALSE(user.messages().isEmpty());
    // Through the sibling list as well: its row goes back to the department that stays.
    griglia(QStringLiteral("gridCategorie"))->setCurrentRow(1);
    EXPECT_EQ(main->dataSource(ShopData::Categorie).field(QStringLiteral("ID")), Value(QStringLiteral("cat001")));
    EXPECT_EQ(main->dataSource(ShopData::Fratelli).field(QStringLiteral("ID")), Value(QStringLiteral("cat001")));
    EXPECT_EQ(griglia(QStringLiteral("gridCategorie"))->currentRow(), 0);
    EXPECT_EQ(main->tvwCategorie()->selectedKey(), QStringLiteral("cat001"));
    EXPECT_EQ(casella(QStringLiteral("txtCategorie_12"))->text(), QStringLiteral("nuova"));
}

TEST_F(PanelsTest, AProductThatCannotBeSavedKeepsItsDepartment)
{
    aperto();
    scheda(1);
    execShop(program, QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON articoli BEGIN "
                                     "SELECT RAISE(ABORT, 'rifiutato'); END"));
    scrivi(casella(QStringLiteral("txtArticoli_3")), QStringLiteral("nuova descrizione"));
    // The same checks run after each of the two ways of leaving the department: the tree and the
    // sibling grid.
    for (const auto& leave : std::initializer_list<std::function<void()>> {
             [&] { nodo(QStringLiteral("cat003")); }, [&] { griglia(QStringLiteral("gridCategorie"))->setCurrentRow(1); } }) {
        leave();
        EXPECT_EQ(main->dataSource(ShopData::Categorie).field(QStringLiteral("ID")), Value(QStringLiteral("cat001")));
        EXPECT_EQ(main->tvwCategorie()->selectedKey(), QStringLiteral("cat001"));
        EXPECT_EQ(casella(QStringLiteral("txtArticoli_0"))->text(), QStringLiteral("FEL001"));
        EXPECT_EQ(casella(QStringLiteral("txtArticoli_3"))->text(), QStringLiteral("nuova descrizione"));
    }
    // Of the messages given over both attempts, at least one must be the format message.
    EXPECT_TRUE(user.messageTexts().contains(QStringLiteral("Il formato di alcuni dati non è valido")));
}

TEST_F(PanelsTest, TheSideBySideBoxKeepsTheClipboardInEveryFormat)
{
    aperto();
    scheda(0);
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    auto* held = new QMimeData;
    held->setImageData(picture);
    held->setText(QStringLiteral("didascalia"));
    // The clipboard takes ownership of held, so the test does not delete it.
    QApplication::clipboard()->setMimeData(held);

    QComboBox* box = lista(QStringLiteral("cboAffiancatiRep"));
    entra(box);
    // While the list has focus, the clipboard holds neither the text nor the picture.
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasImage());
    QTest::keyClick(box, Qt::Key_2);
    esci();
    // After leaving, both formats are back: the text, a 7×5 picture and the red fill at pixel
    // (3,3).
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("didascalia"));
    const QImage back = QApplication::clipboard()->image();
    EXPECT_EQ(back.size(), picture.size());
    EXPECT_EQ(back.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(box->currentText(), QStringLiteral("2"));
}

TEST_F(PanelsTest, TheRelatedProductsListOffersTheValuesInUse)
{
    // Only MAG001, MAG002 and ACC001 get a value; every other product has NULL. MAG002's value is
    // all blanks and ACC001's has a leading blank.
    execShop(program, QStringLiteral("UPDATE articoli SET correlazione = CASE codice WHEN 'MAG001' THEN 'estate' "
                                     "WHEN 'MAG002' THEN '   ' WHEN 'ACC001' THEN ' mare' ELSE NULL END"));
    aperto();
    scheda(1);
    auto* box = lista(QStringLiteral("cboCorrelati"));
    // Text written before the popup opens, to check that opening and closing the popup does not
    // replace it.
    box->setEditText(QStringLiteral("scritto"));
    box->showPopup();
    box->hidePopup();
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // Sorted because only the first item's place is checked, on its own below. The blank and NULL
    // values show only as the one empty item, while " mare" keeps its leading blank.
    items.sort();
    EXPECT_EQ(items, (QStringList { QString(), QStringLiteral(" mare"), QStringLiteral("estate") }));
    EXPECT_EQ(box->itemText(0), QString());
    EXPECT_EQ(box->currentText(), QStringLiteral("scritto"));
}

} // namespace mx::test
