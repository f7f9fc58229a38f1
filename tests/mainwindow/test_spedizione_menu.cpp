// "Spese di spedizione..." from the Site menu: the real shipping dialog inside the snapshot of
// the eleven tables it edits. Annulla puts every table back row for row, OK keeps the edits.
// The edits go through the dialog's data sources: zone 7's costs, a country moved into zone 7
// and a method's name in language 2.
#include "commerce/ui/frmopzioni.h"
#include "commerce/ui/frmspedizione.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/istantanee.h"
#include "common/modalwait.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/db/database.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>

namespace mx::test {

namespace {

class SpedizioneMenu : public MainWindowTest {
protected:
    // Every row of the snapshot's tables, as text.
    QString tables()
    {
        QString out;
        for (const QString& t : tabelleSpedizione())
            for (const QList<Value>& row : queryShop(program, QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" ORDER BY rowid"))) {
                out += t + QLatin1Char(':');
                for (const Value& v : row)
                    out += describe(v) + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        return out;
    }
    // Opens the dialog from the menu, edits through its data sources a country's zone, the
    // shown zone's costs and a method's name, and leaves it with button.
    QString run(const char* button)
    {
        QString shown;
        withModal<frmSpedizione>(
            [&] { main->menuEntry(QStringLiteral("mnuModSito_0"))->trigger(); },
            [&](frmSpedizione& dialog) {
                shown = dialog.objectName();
                dialog.findChild<QTabBar*>(QStringLiteral("tabZona"))->setCurrentIndex(6); // zone 7
                dialog.dataPaesi().moveLast(); // not the preselected country
                dialog.dataPaesi().setField(QStringLiteral("zona"), Value(7));
                dialog.dataPaesi().updateRecord();
                dialog.dataZona().setField(QStringLiteral("m1sp1"), Value(Currency::fromDouble(77.7)));
                dialog.dataZona().updateRecord();
                dialog.dataPagamento().setField(QStringLiteral("nome1"), Value(QStringLiteral("Cash on delivery")));
                dialog.dataPagamento().updateRecord();
                dialog.findChild<QPushButton*>(QLatin1String(button))->click();
            },
            [&] { return user.messageTexts().join(QStringLiteral(" / ")).toStdString(); });
        return shown;
    }
};

TEST_F(SpedizioneMenu, AnnullaPutsEveryTableBackAndOKKeepsTheEdits)
{
    execShop(program, QStringLiteral("UPDATE lingue SET lingua2 = 'inglese'"));
    loaded();
    main->SetLingua(2); // the method names of language 2
    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    ASSERT_TRUE(main->menuEntry(QStringLiteral("mnuModSito_0"))->isEnabled());
    const QString before = tables();

    EXPECT_EQ(run("cmdAnnulla"), QStringLiteral("frmSpedizione"));
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'temp%'")).value(0).value(0),
              Value(0));

    EXPECT_EQ(run("cmdOK"), QStringLiteral("frmSpedizione")) << "the guard was cleared: the dialog opens again";
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT nome1_l2 FROM pagamento")).value(0).value(0),
              Value(QStringLiteral("Cash on delivery")));
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT m1sp1 FROM zona7")).value(0).value(0), Value(Currency::fromDouble(77.7)));
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT zona FROM paesi ORDER BY ID DESC LIMIT 1")).value(0).value(0), Value(7));
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'temp%'")).value(0).value(0),
              Value(0));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// A cost box emptied (the record cannot be written): Annulla still closes at once, and the
// tables are what they were.
TEST_F(SpedizioneMenu, AnnullaWithAnEmptiedCostBoxClosesAndRestores)
{
    loaded();
    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    const QString before = tables();
    const bool shown = withModal<frmSpedizione>(
        [&] { main->menuEntry(QStringLiteral("mnuModSito_0"))->trigger(); },
        [&](frmSpedizione& dialog) {
            dialog.dataZona().setField(QStringLiteral("m1sp1"), Value(Currency::fromDouble(77.7)));
            dialog.dataZona().updateRecord();
            auto* cost = dialog.findChild<QLineEdit*>(QStringLiteral("txtImporto_0"));
            cost->selectAll();
            QTest::keyClick(cost, Qt::Key_Backspace);
            dialog.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
        },
        [&] { return user.messageTexts().join(QStringLiteral(" / ")).toStdString(); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(tables(), before);
    EXPECT_TRUE(user.messages().isEmpty()) << user.report().toStdString();
}

} // namespace

} // namespace mx::test

namespace mx::test {

namespace {

// "Definisci varianti" from the Products menu: the real options dialog inside the snapshot of
// opzioni and dettagliop. Annulla leaves both tables row for row and the product's slot as they
// were; OK writes the option shown into the slot of the menu entry and the chosen price list.
class OpzioniMenu : public MainWindowTest {
protected:
    // Loads the window on a product of the demo shop.
    void SetUp() override
    {
        frmMain& w = loaded();
        user.onUnexpected(ScriptedInteraction::Unexpected::Record);
        w.tabGestione()->setCurrentIndex(1);
        w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("cat002")));
        product = w.dataSource(ShopData::Articoli).field(QStringLiteral("ID")).toInt();
    }
    // Both tables, row for row.
    QString tables()
    {
        QString out;
        for (const char* t : { "opzioni", "dettagliop" })
            for (const QList<Value>& row : queryShop(program, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t)))) {
                for (const Value& v : row)
                    out += describe(v) + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        return out;
    }
    Value slot(const QString& column)
    {
        return queryShop(program, QStringLiteral("SELECT %1 FROM articoli WHERE ID = %2").arg(column).arg(product)).value(0).value(0);
    }
    qint64 scalar(const QString& sql) { return queryShop(program, sql).value(0).value(0).toInt(); }
    // Opens the dialog with the menu entry and runs act on it; act leaves it with a button.
    bool run(const QString& entry, const std::function<void(frmOpzioni&)>& act)
    {
        return withModal<frmOpzioni>([&] { main->menuEntry(entry)->trigger(); }, act,
                                     [&] { return user.messageTexts().join(QStringLiteral(" / ")).toStdString(); });
    }
    void expectNoSnapshotLeft()
    {
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'temp%'")), 0);
    }
    qint64 product = 0;
};

TEST_F(OpzioniMenu, TheOptionsDialogFromTheMenuKeepsOrUndoesItsTables)
{
    const QString before = tables();
    const Value slotBefore = slot(QStringLiteral("opzione1"));
    EXPECT_TRUE(run(QStringLiteral("mnuOpzione_1"), [](frmOpzioni& d) {
        d.cmdNuova_Click();
        d.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
    }));
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(slot(QStringLiteral("opzione1")), slotBefore);

    QString chosen;
    EXPECT_TRUE(run(QStringLiteral("mnuOpzione_1"), [&](frmOpzioni& d) {
        chosen = d.lblID();
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }));
    EXPECT_EQ(slot(QStringLiteral("opzione1")).toInt(), chosen.toLongLong()) << qPrintable(chosen);
    expectNoSnapshotLeft();
}

// With a gap in the option numbers the row numbers are no longer the options' numbers: "Nuova"
// still makes the new option current, and OK stores its number in the slot.
TEST_F(OpzioniMenu, ANewOptionAfterAGapInTheNumbersIsStoredInTheSlot)
{
    state.DatabaseNegozio->execute(QStringLiteral("INSERT INTO opzioni (ID, nome) VALUES (40, 'Colore')"));
    EXPECT_TRUE(run(QStringLiteral("mnuOpzione_1"), [](frmOpzioni& d) {
        d.cmdNuova_Click();
        EXPECT_EQ(d.lblID(), QStringLiteral("41"));
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }));
    EXPECT_EQ(slot(QStringLiteral("opzione1")), Value(41));
    expectNoSnapshotLeft();
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// Slot 2 of price list 3: OK writes opzione2_3 alone. Annulla after a new option with a new value,
// a duplicate of an option with values and the delete of the new option puts both tables back
// row for row and leaves the slot as before.
TEST_F(OpzioniMenu, SlotTwoOfPriceListThreeAndAnnullaAfterEveryKindOfEdit)
{
    main->findChild<QTabBar*>(QStringLiteral("tabListino_0"))->setCurrentIndex(3);
    ASSERT_EQ(state.ListinoCorrente, 3);
    const qint64 withValues = scalar(QStringLiteral(
        "SELECT OpID FROM dettagliop WHERE OpID > 1 GROUP BY OpID ORDER BY COUNT(*) DESC, OpID LIMIT 1"));
    ASSERT_GT(withValues, 1) << "the demo shop has an option with values";
    const QString before = tables();
    const Value slotBefore = slot(QStringLiteral("opzione2_3"));
    const Value otherBefore = slot(QStringLiteral("opzione2"));

    EXPECT_TRUE(run(QStringLiteral("mnuOpzione_2"), [&](frmOpzioni& d) {
        const qint64 options = scalar(QStringLiteral("SELECT COUNT(*) FROM opzioni"));
        d.cmdNuova_Click();
        const qint64 nuova = d.lblID().toLongLong();
        EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(ID) FROM opzioni")), nuova);
        d.cmdAdd_Click();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop WHERE OpID = %1").arg(nuova)), 1);
        d.setTxtID(QString::number(withValues));
        d.cmdDuplica_Click();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM opzioni")), options + 2);
        d.setTxtID(QString::number(nuova));
        user.answer(MsgResult::Yes, QStringLiteral("Eliminare"));
        d.cmdElimina_Click();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM opzioni WHERE ID = %1").arg(nuova)), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop WHERE OpID = %1").arg(nuova)), 0);
        EXPECT_NE(tables(), before) << "the copy is there until Annulla";
        d.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
    }));
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(slot(QStringLiteral("opzione2_3")), slotBefore);
    expectNoSnapshotLeft();

    EXPECT_TRUE(run(QStringLiteral("mnuOpzione_2"), [&](frmOpzioni& d) {
        d.setTxtID(QString::number(withValues));
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }));
    EXPECT_EQ(slot(QStringLiteral("opzione2_3")).toInt(), withValues);
    EXPECT_EQ(slot(QStringLiteral("opzione2")), otherBefore) << "the slot of price list 1 is untouched";
    EXPECT_EQ(tables(), before);
    expectNoSnapshotLeft();
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

} // namespace

} // namespace mx::test
