// The zone part of the shipping dialog offscreen: the tabs and what they write, the twin zone
// boxes, the cost mode, the numeric entry with real key events and pastes, the VAT boxes, and
// the values and writes that are refused without anything half-written.
#include "commerce/spedizione_fixture.h"

#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>

namespace mx::test {
namespace {

TEST_F(Spedizione, TheTabWritesTheZoneShownAndTheTwinBoxesAgree)
{
    open();
    auto* tab = c<QTabBar>(QStringLiteral("tabZona"));
    QLineEdit* sp1 = box("txtImporto", 2); // m1sp1
    sp1->selectAll();
    QTest::keyClicks(sp1, QStringLiteral("12.5"));
    EXPECT_EQ(sp1->text(), QStringLiteral("12,5"));
    chk("chkPagZona", 1)->click(); // method 2 off in zone 1, amount grid
    EXPECT_FALSE(chk("chkPagZona", 5)->isChecked());
    chk("chkPagZona", 5)->click(); // and on again from the weight grid
    EXPECT_TRUE(chk("chkPagZona", 1)->isChecked());
    chk("chkPagZona", 4)->click(); // method 1 off
    EXPECT_EQ(money(QStringLiteral("SELECT m1sp1 FROM zona1")), euro(9)); // pending

    tab->setCurrentIndex(6);
    EXPECT_EQ(f->zona(), 7);
    EXPECT_EQ(money(QStringLiteral("SELECT m1sp1 FROM zona1")), euro(12.5));
    EXPECT_EQ(stored(QStringLiteral("SELECT pag1 FROM zona1")), Value(0));
    EXPECT_EQ(stored(QStringLiteral("SELECT pag2 FROM zona1")), Value(1));
    EXPECT_EQ(sp1->text(), QStringLiteral("0"));     // zone 7's
    EXPECT_EQ(box("txtImporto", 7)->text(), QStringLiteral("30")); // m2sp1 of zone 7
    EXPECT_FALSE(chk("chkPagZona", 0)->isChecked());
    EXPECT_TRUE(chk("chkIvaOk", 6)->isVisible());
    EXPECT_FALSE(chk("chkIvaOk", 0)->isVisible());
    tab->setCurrentIndex(0);
    EXPECT_EQ(sp1->text(), QStringLiteral("12,5"));
    EXPECT_FALSE(chk("chkPagZona", 0)->isChecked());
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(Spedizione, TheCostModeShowsItsGridAndIsStoredWithThePaymentRecord)
{
    open();
    c<QRadioButton>(QStringLiteral("optImpPeso_1"))->click();
    EXPECT_TRUE(c(QStringLiteral("picZona_1"))->isVisible());
    EXPECT_FALSE(c(QStringLiteral("picZona_0"))->isVisible());
    EXPECT_EQ(stored(QStringLiteral("SELECT imppeso FROM pagamento")), Value(0)); // with the next save
    c<QCheckBox>(QStringLiteral("chkPaesiAlfa"))->click();
    c<QPushButton>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(stored(QStringLiteral("SELECT imppeso FROM pagamento")), Value(1));
    EXPECT_EQ(stored(QStringLiteral("SELECT alfabetico FROM pagamento")), Value(0));
    f.reset();

    // A stored weight mode opens on the weight grid; an empty one counts as the amount.
    open();
    EXPECT_TRUE(c<QRadioButton>(QStringLiteral("optImpPeso_1"))->isChecked());
    EXPECT_TRUE(c(QStringLiteral("picZona_1"))->isVisible());
    f.reset();
    sql(QStringLiteral("UPDATE pagamento SET imppeso = NULL"));
    open();
    EXPECT_TRUE(c<QRadioButton>(QStringLiteral("optImpPeso_0"))->isChecked());
    EXPECT_TRUE(c(QStringLiteral("picZona_0"))->isVisible());
}

TEST_F(Spedizione, NumericEntry)
{
    open();
    c<QRadioButton>(QStringLiteral("optImpPeso_1"))->click();
    QClipboard* clipboard = QApplication::clipboard();
    const auto typed = [](QLineEdit* b, const QString& keys) {
        b->selectAll();
        QTest::keyClicks(b, keys);
        return b->text();
    };
    const auto pasted = [clipboard](QLineEdit* b, const QString& text) {
        clipboard->setText(text);
        b->selectAll();
        b->paste();
        return b->text();
    };
    QLineEdit* amount = box("txtImporto", 0);   // m1imp1
    QLineEdit* limit = box("txtPeso", 0);       // m1peso1
    QLineEdit* cost = box("txtImoPeso", 0);     // m1spp1
    struct Case {
        QLineEdit* box;
        bool paste;
        const char* input;
        const char* shown;
    } cases[] = {
        { amount, false, "7.5", "7,5" },   // "." typed becomes ","
        { amount, false, "7,5,2", "7,52" }, // a second separator refused
        { limit, false, "1.2.3", "1,23" },
        { amount, false, "-4", "4" },       // "-" refused
        { cost, false, "-4", "4" },
        { amount, false, "12a", "12" },     // letters refused
        { amount, false, "1 5", "15" },     // blanks refused
        { limit, false, "1 5", "15" },
        { cost, false, "1 5", "1 5" },      // but taken in the weight costs
        { limit, true, "-3", "3" },         // a pasted negative turns positive at once
        { cost, true, "-2,5", "2,5" },
        { amount, true, "-3", "3" },
        { limit, true, "abc", "abc" },      // a weight box keeps any pasted text
    };
    for (const Case& c : cases) {
        const QString shown = c.paste ? pasted(c.box, QLatin1String(c.input)) : typed(c.box, QLatin1String(c.input));
        EXPECT_EQ(shown, QLatin1String(c.shown)) << c.box->objectName().toStdString() << " " << c.input;
    }
    // A pasted text that is no number gives an amount box its last accepted text back.
    typed(amount, QStringLiteral("12,5"));
    EXPECT_EQ(pasted(amount, QStringLiteral("abc")), QStringLiteral("12,5"));

    // Leaving: amounts in the regional form, or emptied; weight limits and costs as typed.
    typed(amount, QStringLiteral("5,50"));
    leave(amount);
    EXPECT_EQ(amount->text(), QStringLiteral("5,5"));
    typed(limit, QStringLiteral("2,50"));
    leave(limit);
    EXPECT_EQ(limit->text(), QStringLiteral("2,50"));
    pasted(limit, QStringLiteral("abc"));
    leave(limit);
    EXPECT_EQ(limit->text(), QStringLiteral("abc"));
    typed(cost, QStringLiteral("5,50"));
    leave(cost);
    EXPECT_EQ(cost->text(), QStringLiteral("5,50"));
    // Entering a box selects its whole text.
    enter(amount);
    EXPECT_EQ(amount->selectedText(), QStringLiteral("5,5"));
}

// A value its column cannot hold is refused when the zone's record is written: the message
// names zone, method and field, the tab stays and nothing of the record is written.
TEST_F(Spedizione, AValueTheColumnCannotHoldIsRefusedWhenItsRecordIsWritten)
{
    const QString head = QStringLiteral("Nelle \"Spese di spedizione\", zona 1, metodo di pagamento ");
    const QString tail = QStringLiteral(". Inserire un numero (anche 0).");
    struct Case {
        const char* box;
        int index;
        bool paste;
        const char* text;
        const char* message;
    } cases[] = {
        { "txtPeso", 12, true, "abc", "2: il valore \"Peso fino a\" della riga 4 non è un numero" }, // m2peso4
        { "txtImoPeso", 39, false, "5 5", "4: il valore \"Importo spese\" della riga 10 non è un numero" }, // m4spp10
        { "txtImporto", 8, false, "", "2: il valore \"Importo spese\" della riga 2 è vuoto" },     // m2sp2 emptied
        { "txtImoPeso", 0, true, "1e300", "1: il valore \"Importo spese\" della riga 1 è troppo grande" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.box);
        open();
        c<QRadioButton>(QStringLiteral("optImpPeso_1"))->click();
        QLineEdit* other = box("txtImporto", 0);
        other->selectAll();
        QTest::keyClicks(other, QStringLiteral("77"));
        QLineEdit* b = box(k.box, k.index);
        b->selectAll();
        if (k.paste) {
            QApplication::clipboard()->setText(QLatin1String(k.text));
            b->paste();
        } else if (*k.text) {
            QTest::keyClicks(b, QLatin1String(k.text));
        } else {
            QTest::keyClick(b, Qt::Key_Backspace);
        }
        warnings();
        c<QTabBar>(QStringLiteral("tabZona"))->setCurrentIndex(2);
        EXPECT_EQ(warnings(), QStringList { head + QString::fromUtf8(k.message) + tail });
        EXPECT_EQ(c<QTabBar>(QStringLiteral("tabZona"))->currentIndex(), 0);
        EXPECT_EQ(f->zona(), 1);
        EXPECT_EQ(money(QStringLiteral("SELECT m1imp1 FROM zona1")), euro(50)); // nothing of the record
        // OK meets the same refusal; the dialog stays open.
        c<QPushButton>(QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(warnings().size(), 1);
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(state.SpedizioniConfermate);
        // Mended, the record goes.
        b->selectAll();
        QTest::keyClicks(b, QStringLiteral("3"));
        c<QTabBar>(QStringLiteral("tabZona"))->setCurrentIndex(2);
        EXPECT_EQ(f->zona(), 3);
        EXPECT_EQ(money(QStringLiteral("SELECT m1imp1 FROM zona1")), euro(77));
        EXPECT_TRUE(warnings().isEmpty());
        f.reset();
        sql(QStringLiteral("UPDATE zona1 SET m1imp1 = 500000"));
    }
}

// Annulla and the close box close at once whatever a box holds, without a message and without
// confirming; what can be written goes (the caller's copy undoes it), the rest is dropped.
TEST_F(Spedizione, AnnullaAndTheCloseBoxCloseWhateverABoxHolds)
{
    struct Case {
        const char* box;
        int index;
        const char* text; // "" empties the box
        bool closeBox;
    } cases[] = {
        { "txtImporto", 0, "", false },   // m1imp1 emptied
        { "txtImporto", 4, "", true },    // m1sp1 emptied
        { "txtPeso", 0, "x", false },     // m1peso1 holding text
        { "txtImoPeso", 0, "5 5", true }, // m1spp1 holding text
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.box) + (k.closeBox ? " close box" : " Annulla"));
        open();
        c<QRadioButton>(QStringLiteral("optImpPeso_1"))->click();
        QLineEdit* b = box(k.box, k.index);
        b->selectAll();
        if (*k.text) {
            QApplication::clipboard()->setText(QLatin1String(k.text));
            b->paste();
        } else {
            QTest::keyClick(b, Qt::Key_Backspace);
        }
        if (k.closeBox)
            f->close();
        else
            c<QPushButton>(QStringLiteral("cmdAnnulla"))->click();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->tag(), QString());
        EXPECT_FALSE(state.SpedizioniConfermate);
        EXPECT_TRUE(warnings().isEmpty());
        EXPECT_EQ(money(QStringLiteral("SELECT m1imp1 FROM zona1")), euro(50)) << "nothing of the refused record";
        f.reset();
    }
}

TEST_F(Spedizione, AWriteTheDatabaseRefusesIsReportedAndNothingIsHalfWritten)
{
    open();
    sql(QStringLiteral("CREATE TEMP TRIGGER prova BEFORE UPDATE ON zona1 BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END"));
    for (int i : { 0, 2 }) {
        box("txtImporto", i)->selectAll();
        QTest::keyClicks(box("txtImporto", i), QStringLiteral("33"));
    }
    c<QTabBar>(QStringLiteral("tabZona"))->setCurrentIndex(1);
    const QStringList shown = warnings();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Le modifiche alla tabella \"zona1\" non sono state salvate: ")));
    EXPECT_TRUE(shown.first().contains(QStringLiteral("scrittura rifiutata")));
    EXPECT_EQ(f->zona(), 1);
    EXPECT_EQ(money(QStringLiteral("SELECT m1imp1 FROM zona1")), euro(50));
    EXPECT_EQ(money(QStringLiteral("SELECT m1sp1 FROM zona1")), euro(9));
    EXPECT_EQ(box("txtImporto", 0)->text(), QStringLiteral("33")); // the edit stays where the user sees it

    sql(QStringLiteral("DROP TRIGGER prova"));
    c<QTabBar>(QStringLiteral("tabZona"))->setCurrentIndex(1);
    EXPECT_EQ(f->zona(), 2);
    EXPECT_EQ(money(QStringLiteral("SELECT m1imp1 FROM zona1")), euro(33));
    EXPECT_EQ(money(QStringLiteral("SELECT m1sp1 FROM zona1")), euro(33));

    // The preselected method's choice, refused the same way.
    sql(QStringLiteral("CREATE TEMP TRIGGER prova2 BEFORE UPDATE ON pagamento BEGIN SELECT RAISE(ABORT, 'no'); END"));
    choose(c<QComboBox>(QStringLiteral("cboPagamento")), QStringLiteral("Bonifico bancario anticipato"));
    EXPECT_EQ(warnings().size(), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT selezionato FROM pagamento")), Value(1));
}

TEST_F(Spedizione, TheVatBoxesFollowThePricesOfTheSettingsRecord)
{
    for (auto [ivacompresa, enabled] : { std::pair { 1, false }, { 0, true } }) {
        sql(QStringLiteral("UPDATE generale SET ivacompresa = %1").arg(ivacompresa));
        open();
        for (int z = 0; z < 8; ++z)
            EXPECT_EQ(chk("chkIvaOk", z)->isEnabled(), enabled) << ivacompresa << " " << z;
        EXPECT_TRUE(chk("chkIvaOk", 0)->isChecked());
        EXPECT_FALSE(chk("chkIvaOk", 2)->isChecked());
        f.reset();
        generale.close();
    }
    // The record's pending value counts, not what is stored.
    open();
    generale.setField(QStringLiteral("ivacompresa"), true);
    f.reset();
    f = std::make_unique<frmSpedizione>(state, generale);
    ASSERT_TRUE(f->carica());
    EXPECT_FALSE(chk("chkIvaOk", 0)->isEnabled());
    generale.cancelUpdate();
}

} // namespace
} // namespace mx::test
