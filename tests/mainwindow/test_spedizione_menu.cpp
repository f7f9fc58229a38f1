// "Spese di spedizione..." from the Site menu: the real shipping dialog inside the snapshot of
// the eleven tables it edits. Annulla puts every table back row for row, OK keeps the edits.
// The edits go through the dialog's data sources: zone 7's costs, a country moved into zone 7
// and a method's name in language 2.
#include "commerce/ui/frmopzioni.h"
#include "commerce/ui/frmspedizione.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/istantanee.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/db/database.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabBar>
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
        // The wrapper lets events run before the dialog shows: wait for it.
        QTimer poll;
        poll.setInterval(20);
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<frmSpedizione*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (++tries > 500) {
                    poll.stop();
                    ADD_FAILURE() << "no shipping dialog; shown: " << user.report().toStdString();
                    if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        other->done(0);
                }
                return;
            }
            poll.stop();
            shown = dialog->objectName();
            dialog->findChild<QTabBar*>(QStringLiteral("tabZona"))->setCurrentIndex(6); // zone 7
            dialog->dataPaesi().moveLast(); // not the preselected country
            dialog->dataPaesi().setField(QStringLiteral("zona"), Value(7));
            dialog->dataPaesi().updateRecord();
            dialog->dataZona().setField(QStringLiteral("m1sp1"), Value(Currency::fromDouble(77.7)));
            dialog->dataZona().updateRecord();
            dialog->dataPagamento().setField(QStringLiteral("nome1"), Value(QStringLiteral("Cash on delivery")));
            dialog->dataPagamento().updateRecord();
            dialog->findChild<QPushButton*>(QLatin1String(button))->click();
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open after " << button << ": " << user.messageTexts().join(QStringLiteral(" / ")).toStdString();
                dialog->done(0);
            }
        });
        poll.start();
        main->menuEntry(QStringLiteral("mnuModSito_0"))->trigger();
        QApplication::processEvents();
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

} // namespace

} // namespace mx::test

namespace mx::test {

namespace {

// "Definisci varianti" 1 from the Products menu: the real options dialog inside the snapshot of
// opzioni and dettagliop. Annulla after a new option leaves both tables and the product's slot
// as they were; OK writes the option shown into the slot.
TEST_F(SpedizioneMenu, TheOptionsDialogFromTheMenuKeepsOrUndoesItsTables)
{
    frmMain& w = loaded();
    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    w.tabGestione()->setCurrentIndex(1);
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("cat002")));
    const qint64 product = w.dataSource(ShopData::Articoli).field(QStringLiteral("ID")).toInt();
    const auto dump = [&] {
        QString out;
        for (const char* t : { "opzioni", "dettagliop" })
            for (const QList<Value>& row : queryShop(program, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t))))
                for (const Value& v : row)
                    out += describe(v) + QLatin1Char('|');
        return out;
    };
    const auto slot = [&] {
        return queryShop(program, QStringLiteral("SELECT opzione1 FROM articoli WHERE ID = %1").arg(product)).value(0).value(0);
    };
    const auto run = [&](const std::function<void(frmOpzioni&)>& act) {
        bool shown = false;
        QTimer poll;
        poll.setInterval(20);
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<frmOpzioni*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (++tries > 500) {
                    poll.stop();
                    if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        other->done(0);
                }
                return;
            }
            poll.stop();
            shown = true;
            act(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open: " << user.messageTexts().join(QStringLiteral(" / ")).toStdString();
                dialog->hide();
            }
        });
        poll.start();
        main->menuEntry(QStringLiteral("mnuOpzione_1"))->trigger();
        QApplication::processEvents();
        return shown;
    };
    const QString before = dump();
    const Value slotBefore = slot();
    EXPECT_TRUE(run([](frmOpzioni& d) {
        d.cmdNuova_Click();
        d.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
    }));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(slot(), slotBefore);

    QString chosen;
    EXPECT_TRUE(run([&](frmOpzioni& d) {
        chosen = d.lblID();
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }));
    EXPECT_EQ(slot().toInt(), chosen.toLongLong()) << qPrintable(chosen);
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'temp%'")).value(0).value(0),
              Value(0));
}

} // namespace

} // namespace mx::test
