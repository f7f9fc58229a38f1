// "Spese di spedizione..." from the Site menu: the real shipping dialog inside the snapshot of
// the eleven tables it edits. Annulla puts every table back row for row, OK keeps the edits.
#include "mainwindow/istantanee.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/db/database.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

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
    // Opens the dialog from the menu, edits zone 7, a country's zone and a method's name in
    // language 2 as the dialog writes them, and leaves it with button.
    QString run(const char* button)
    {
        QString shown;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            shown = dialog->objectName();
            Database& db = *state.DatabaseNegozio;
            db.execute(QStringLiteral("UPDATE zona7 SET m1sp1 = ?"), { Value(Currency::fromDouble(77.7)) });
            db.execute(QStringLiteral("UPDATE paesi SET zona = 7 WHERE ID = (SELECT MIN(ID) FROM paesi)"));
            db.execute(QStringLiteral("UPDATE pagamento SET nome1_l2 = 'Cash on delivery'"));
            dialog->findChild<QPushButton*>(QLatin1String(button))->click();
        });
        main->menuEntry(QStringLiteral("mnuModSito_0"))->trigger();
        QApplication::processEvents();
        return shown;
    }
};

TEST_F(SpedizioneMenu, AnnullaPutsEveryTableBackAndOKKeepsTheEdits)
{
    loaded();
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
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'temp%'")).value(0).value(0),
              Value(0));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

} // namespace

} // namespace mx::test
