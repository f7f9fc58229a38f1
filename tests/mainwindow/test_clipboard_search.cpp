// The clipboard and search commands through the main window: the paste commands' availability
// (also after the shop is opened again), a paste through the buttons, a refused write reported,
// and the search window (command 21) with its enabling, results, "Mostra" and help.
#include "catalogue/ui/frmsearch.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/sysservices.h"
#include "platform/ui/datagrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

namespace mx::test
{

class ClipboardWindowTest : public MainWindowTest
{
protected:
    void nodo(const QString& key)
    {
        main->tvwCategorie()->setCurrentItem(main->tvwCategorie()->item(key));
    }
    void premi(int command)
    {
        main->findChild<QAbstractButton*>(QStringLiteral("cmdButton_%1").arg(command))->click();
    }
    bool attivo(int command) { return enabled(QStringLiteral("cmdButton_%1").arg(command)); }
    DataGrid* grid() { return main->findChild<DataGrid*>(QStringLiteral("gridArticoli")); }
    QString codici(const QString& key)
    {
        QStringList out;
        for (const auto& r : queryShop(program,
                 QStringLiteral("SELECT codice FROM articoli WHERE catID = '%1' ORDER "
                                "BY ordinamento, ID")
                     .arg(key)))
            out << r[0].toString();
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(ClipboardWindowTest, CopyAndPasteThroughTheButtonsAndTheirAvailability)
{
    frmMain& w = loaded();
    EXPECT_FALSE(attivo(6));
    EXPECT_FALSE(attivo(11));
    EXPECT_FALSE(enabled(QStringLiteral("mnuCopiaArt_1")));
    w.tabGestione()->setCurrentIndex(1);
    nodo(QStringLiteral("cat003"));
    grid()->setCurrentRow(1); // ACC002
    ASSERT_TRUE(attivo(5));
    premi(5);
    EXPECT_TRUE(attivo(6));
    EXPECT_TRUE(enabled(QStringLiteral("mnuCopiaArt_1")));
    EXPECT_FALSE(attivo(11));

    nodo(QStringLiteral("cat002"));
    grid()->setCurrentRow(0);
    premi(6);
    EXPECT_EQ(codici(QStringLiteral("cat002")), QStringLiteral("MAG001 ACC002 MAG002"));
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(state.TotaleArticoli, 6);
    EXPECT_TRUE(user.messages().isEmpty()) << user.report().toStdString();

    // A department copy: its paste available; both stay so when the shop is opened again, but
    // for the department, whose products may have been replaced since.
    w.tabGestione()->setCurrentIndex(0);
    user.answer(MsgResult::No, QStringLiteral("Copiare anche tutti gli articoli del reparto?"));
    premi(12);
    EXPECT_TRUE(attivo(11));
    EXPECT_TRUE(enabled(QStringLiteral("mnuCopiaCat_1")));
    main.reset();
    loaded();
    EXPECT_TRUE(attivo(6));
    EXPECT_FALSE(attivo(11));
}

TEST_F(ClipboardWindowTest, ARefusedPasteIsReportedAndWritesNothing)
{
    loaded();
    execShop(
        program, QStringLiteral("INSERT INTO cliparticoli (codice) VALUES ('C1'), ('C2'), ('C3')"));
    main.reset();
    frmMain& w = loaded(); // the paste is available once the shop is opened again
    execShop(program,
        QStringLiteral("CREATE TEMP TRIGGER ferma BEFORE INSERT ON articoli WHEN NEW.codice = 'C2' "
                       "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
    w.tabGestione()->setCurrentIndex(1);
    nodo(QStringLiteral("cat002"));
    grid()->setCurrentRow(1);
    user.answer(MsgResult::Yes, QStringLiteral("Saranno incollati 3 articoli. Procedere?"));
    premi(6);
    EXPECT_EQ(codici(QStringLiteral("cat002")), QStringLiteral("MAG001 MAG002"));
    EXPECT_TRUE(
        user.lastMessage().text.startsWith(QStringLiteral("Impossibile incollare gli articoli:\n")))
        << user.report().toStdString();
    EXPECT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(state.TotaleArticoli, 5);
    EXPECT_FALSE(state.SpostamentoInCorso);
}

TEST_F(ClipboardWindowTest, ARefusedDepartmentPasteLeavesTheTreeAndTheListsAsTheyWere)
{
    frmMain& w = loaded();
    nodo(QStringLiteral("cat003"));
    user.answer(MsgResult::Yes, QStringLiteral("Copiare anche tutti gli articoli del reparto?"));
    premi(12);
    execShop(program, QStringLiteral("CREATE TEMP TRIGGER ferma BEFORE UPDATE ON categorie WHEN NEW.titolo = "
                                     "'Accessori' AND NEW.ID <> 'cat003' BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
    nodo(QStringLiteral("cat002"));
    user.answer(MsgResult::Yes, QStringLiteral("Saranno incollati 2 articoli. Procedere?"));
    premi(11);
    EXPECT_TRUE(user.lastMessage().text.startsWith(QStringLiteral("Impossibile incollare il reparto:\n")))
        << user.report().toStdString();
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT COUNT(*) FROM categorie"))[0][0], Value(3));
    EXPECT_EQ(main->tvwCategorie()->item(QStringLiteral("cat004")), nullptr);
    EXPECT_EQ(main->tvwCategorie()->selectedKey(), QStringLiteral("cat002"));
    EXPECT_EQ(w.dataSource(ShopData::Categorie).field(QStringLiteral("ID")).toString(), QStringLiteral("cat002"));
    EXPECT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(state.TotaleArticoli, 5);
    EXPECT_FALSE(state.SpostamentoInCorso);
}

TEST_F(ClipboardWindowTest, SearchWindowFindsAndShowsAProduct)
{
    frmMain& w = loaded();
    frmSearch::colonnaScelta().clear(); // the program's first opening
    w.tabGestione()->setCurrentIndex(1);
    ASSERT_TRUE(attivo(21));
    premi(21);
    frmSearch* s = w.finestraRicerca();
    ASSERT_TRUE(s && s->isVisible());
    EXPECT_EQ(s->windowTitle(), TitoloFinestra(QStringLiteral("Mercatix - Cerca articoli")));
    auto* txt = s->findChild<QLineEdit*>(QStringLiteral("txtCerca"));
    auto* cerca = s->findChild<QAbstractButton*>(QStringLiteral("cmdCerca"));
    auto* mostra = s->findChild<QAbstractButton*>(QStringLiteral("cmdVisualizza"));
    auto* risultati = s->findChild<DataGrid*>(QStringLiteral("gridResult"));
    auto* nessuno = s->findChild<QLabel*>(QStringLiteral("lblNoResult"));

    // Typed keys outside the set are thrown away; no column yet: no search.
    QTest::keyClicks(txt, QStringLiteral("ma-g'lietta"));
    EXPECT_EQ(txt->text(), QStringLiteral("maglietta"));
    EXPECT_FALSE(cerca->isEnabled());
    s->findChild<QRadioButton*>(QStringLiteral("optCerca_1"))->click();
    EXPECT_TRUE(cerca->isEnabled());
    cerca->click();
    EXPECT_TRUE(risultati->isVisibleTo(s));
    EXPECT_FALSE(nessuno->isVisibleTo(s));
    ASSERT_EQ(risultati->rowCount(), 2);
    EXPECT_EQ(risultati->cellText(1, 1), QStringLiteral("Maglietta a righe"));
    // Every caption whole at the window's first size; with MX_SCREENSHOT_DIR set
    // (scripts/screenshots.sh), a picture of the window with its results.
    EXPECT_GE(s->width(), s->minimumSizeHint().width());
    EXPECT_GE(s->height(), s->minimumSizeHint().height());
    if (const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(s->grab().save(folder + QStringLiteral("/frmSearch.png")));
    }

    // "Mostra": the department, the products tab and the product in the main window.
    w.tabGestione()->setCurrentIndex(0);
    nodo(QStringLiteral("cat003"));
    risultati->setCurrentRow(1);
    mostra->click();
    EXPECT_EQ(main->tvwCategorie()->selectedKey(), QStringLiteral("cat002"));
    EXPECT_EQ(w.selectedTabKey(), QStringLiteral("kArticoli"));
    EXPECT_EQ(w.dataSource(ShopData::Articoli).field(QStringLiteral("ID")).toInt(), 3);
    EXPECT_TRUE(s->isVisible());

    // A product deleted since shows nothing.
    execShop(program, QStringLiteral("DELETE FROM articoli WHERE ID = 2"));
    nodo(QStringLiteral("cat003"));
    risultati->setCurrentRow(0);
    mostra->click();
    EXPECT_EQ(main->tvwCategorie()->selectedKey(), QStringLiteral("cat003"));

    // Nothing found: the label instead of the grid.
    txt->setText(QStringLiteral("zzz"));
    cerca->click();
    EXPECT_FALSE(risultati->isVisibleTo(s));
    EXPECT_TRUE(nessuno->isVisibleTo(s));
    EXPECT_FALSE(mostra->isEnabled());

    // F1 and "?": the page of the search.
    QTest::keyClick(txt, Qt::Key_F1);
    s->findChild<QAbstractButton*>(QStringLiteral("cmdHelp"))->click();
    EXPECT_EQ(user.openedDocuments().size(), 2);
    EXPECT_TRUE(user.openedDocuments().value(0).endsWith(QStringLiteral("pagine/ricerca.htm")));

    // Closed and opened again: the column chosen last is chosen.
    s->findChild<QAbstractButton*>(QStringLiteral("cmdChiudi"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.finestraRicerca(), nullptr);
    premi(21);
    EXPECT_TRUE(
        w.finestraRicerca()->findChild<QRadioButton*>(QStringLiteral("optCerca_1"))->isChecked());
    EXPECT_TRUE(user.messages().isEmpty()) << user.report().toStdString();
}

} // namespace mx::test
