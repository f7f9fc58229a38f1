// The splash and About window, the getting-started guide and the language drop-down.
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"
#include "shop/about.h"
#include "shop/ui/frmabout.h"
#include "shop/ui/frmintro.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace mx::test {

namespace {

// Lets the ten-second timer of the window tick at once.
void tickTimer1(frmAbout& window)
{
    // A 1 ms interval followed by a 50 ms wait in the event loop makes the timeout fire during the
    // wait; a window without a child named Timer1 would crash here.
    auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
    timer->start(1);
    QTest::qWait(50);
}

} // namespace

TEST(About, VersionLabelEndsWithOneBlank)
{
    // The label is "Versione ", then the three numbers joined by dots, then one blank; 10.0.12
    // shows that parts are not padded.
    EXPECT_EQ(testoVersione({ 1, 2, 3 }), QStringLiteral("Versione 1.2.3 "));
    EXPECT_EQ(testoVersione({ 10, 0, 12 }), QStringLiteral("Versione 10.0.12 "));
}

TEST_F(MainWindowTest, SplashStaysDuringStartupAndHandsOverOnce)
{
    // The splash has to come up even with an img.dat that is no picture and an empty catalog name,
    // and showing it is expected to set the name to /catalog.mdb.
    writeBytes(program + QStringLiteral("/img.dat"), "not a picture");
    state.NomeFileCatalogo.clear();
    int handOvers = 0;
    frmAbout splash(state, program);
    // The hand-over counts its calls and reports success, so the test can check that it ran
    // exactly once.
    splash.setHandOver([&] { return ++handOvers > 0; });
    splash.show();
    EXPECT_EQ(state.NomeFileCatalogo, QStringLiteral("/catalog.mdb"));
    EXPECT_EQ(splash.findChild<QLabel*>(QStringLiteral("lblVersione"))->text(), testoVersione());
    EXPECT_TRUE(splash.windowTitle().isEmpty());

    // A click, a key and a Timer1 tick each close the About box, but during startup
    // (AvvioCompletato false) the splash must ignore all three.
    QTest::mouseClick(splash.findChild<QLabel*>(QStringLiteral("lblMsg")), Qt::LeftButton);
    QTest::keyClick(&splash, Qt::Key_Escape);
    tickTimer1(splash);
    EXPECT_TRUE(splash.isVisible());

    // One Timer2 call runs the hand-over and stops Timer2, and because the hand-over succeeded the
    // splash stays shown.
    splash.Timer2_Timer();
    EXPECT_EQ(handOvers, 1);
    EXPECT_FALSE(splash.findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
    EXPECT_TRUE(splash.isVisible());
}

TEST_F(MainWindowTest, SplashClosesWhenTheMainWindowCannotBeShown)
{
    frmAbout splash(state, program);
    // A hand-over that returns false means the main window could not be shown, so the splash has
    // to hide itself.
    splash.setHandOver([] { return false; });
    splash.show();
    splash.Timer2_Timer();
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(MainWindowTest, AboutBoxClosesOnAClickAKeyOrItsTimer)
{
    // With startup complete the same window acts as the About box; each of the three ways to close
    // it gets a fresh window.
    state.AvvioCompletato = true;
    for (int way = 0; way < 3; ++way) {
        frmAbout about(state, program);
        about.show();
        about.Timer2_Timer(); // no hand-over once started
        EXPECT_TRUE(about.isVisible());
        if (way == 0)
            QTest::mouseClick(about.findChild<QLabel*>(QStringLiteral("lblVersione")), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(&about, Qt::Key_A);
        else
            tickTimer1(about);
        EXPECT_FALSE(about.isVisible()) << way;
    }
}

// Colour probes for the guide: Base is the fill of a box, Button is the face of a button, and
// frmIntro::evidenziato() is the highlight colour both are compared with.
class IntroTest : public MainWindowTest {
protected:
    QColor base(const char* name)
    {
        return main->findChild<QWidget*>(QString::fromUtf8(name))->palette().color(QPalette::Base);
    }
    QColor face(const char* name)
    {
        return main->findChild<QWidget*>(QString::fromUtf8(name))->palette().color(QPalette::Button);
    }
    // Looks for any widget whose Base colour, or any cmdButton whose face, still has the highlight
    // colour; false means closing the guide restored everything.
    bool anyGreen()
    {
        for (QWidget* w : main->findChildren<QWidget*>())
            if (w->palette().color(QPalette::Base) == frmIntro::evidenziato()
                || (w->objectName().startsWith(QStringLiteral("cmdButton"))
                    && w->palette().color(QPalette::Button) == frmIntro::evidenziato()))
                return true;
        return false;
    }
};

TEST_F(IntroTest, StepsSwitchTheTabAndHighlightTheirControls)
{
    frmMain& w = loaded();
    w.menuEntry(QStringLiteral("mnuGuida_2"))->trigger();
    auto* intro = w.findChild<frmIntro*>(QStringLiteral("frmIntro"));
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->windowTitle(), QStringLiteral("Mercatix - Per iniziare"));

    // imgButton_1's picture is taken after step 7 and compared after step 2, to show that changing
    // the step swaps that picture.
    intro->cmdStep_Click(7);
    const QImage highlighted = w.findChild<QLabel*>(QStringLiteral("imgButton_1"))->pixmap().toImage();
    intro->cmdStep_Click(2);
    EXPECT_NE(w.findChild<QLabel*>(QStringLiteral("imgButton_1"))->pixmap().toImage(), highlighted);
    EXPECT_EQ(w.selectedTabKey(), QStringLiteral("kSito"));
    EXPECT_EQ(base("txtEmailOrdini"), frmIntro::evidenziato());
    EXPECT_EQ(intro->findChild<QPushButton*>(QStringLiteral("cmdStep_2"))->palette().color(QPalette::Button),
              frmIntro::evidenziato());
    // Only the current step's button is highlighted; step 7's button goes back to white.
    EXPECT_EQ(intro->findChild<QPushButton*>(QStringLiteral("cmdStep_7"))->palette().color(QPalette::Button),
              QColor(Qt::white));

    intro->cmdStep_Click(3);
    EXPECT_EQ(w.selectedTabKey(), QStringLiteral("kInternet"));
    // Step 3 takes the highlight off step 2's e-mail box and puts it on the five connection boxes
    // of the Internet tab.
    EXPECT_NE(base("txtEmailOrdini"), frmIntro::evidenziato());
    for (const char* box : { "txtUsername", "txtPassword", "txtFolderFTP", "txtFolderCGI", "txtHost" })
        EXPECT_EQ(base(box), frmIntro::evidenziato()) << box;

    intro->close();
    EXPECT_FALSE(anyGreen());
}

TEST_F(IntroTest, DepartmentStepsChooseTheFirstDepartmentWhenTheRootIsSelected)
{
    frmMain& w = loaded();
    // The root node "###" is selected first, so the department step has to move the selection to a
    // department.
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("###")));
    w.mostraIntro();
    auto* intro = w.findChild<frmIntro*>(QStringLiteral("frmIntro"));
    intro->cmdStep_Click(0);
    EXPECT_EQ(w.selectedTabKey(), QStringLiteral("kReparti"));
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat001"));
    EXPECT_TRUE(visible(QStringLiteral("picCategorie_2")));
    EXPECT_EQ(face("cmdButton_20"), frmIntro::evidenziato());

    // With a department selected, step 2 keeps it.
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("cat003")));
    intro->cmdStep_Click(1);
    EXPECT_EQ(w.selectedTabKey(), QStringLiteral("kArticoli"));
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat003"));
    EXPECT_NE(face("cmdButton_20"), frmIntro::evidenziato());

    // The main window's unload closes the guide and leaves nothing highlighted.
    w.unload();
    EXPECT_FALSE(w.findChild<frmIntro*>(QStringLiteral("frmIntro")));
    EXPECT_FALSE(anyGreen());
}

TEST_F(MainWindowTest, LanguageDropDownShowsTheShopsLanguages)
{
    frmMain& w = loaded();
    QWidget* menu = control(QStringLiteral("picMenuLingua"));
    QTest::mouseClick(control(QStringLiteral("picLingua")), Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    // Heights are written as a number divided by 15: one language gives 315 / 15 = 21 pixels, and
    // two give (2 × 240 + 75) / 15 = 555 / 15 = 37.
    EXPECT_EQ(menu->height(), 315 / 15); // one language
    EXPECT_FALSE(visible(QStringLiteral("picLinguaItem_1")));
    EXPECT_FALSE(visible(QStringLiteral("lblLingua")));
    // The current language's item only closes the drop-down.
    QTest::mouseClick(control(QStringLiteral("picLinguaItem_0")), Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(visible(QStringLiteral("lblLingua")));
    EXPECT_EQ(state.LinguaCorrente, 1);

    // Setting two languages in the state and calling ShowMenuLingua directly rebuilds the items
    // without reloading the shop.
    state.NumeroLingue = 2;
    state.NomiLingue[1] = QStringLiteral("inglese");
    w.ShowMenuLingua();
    EXPECT_EQ(menu->height(), (2 * 240 + 75) / 15);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblLinguaItem_1"))->text(), QStringLiteral("inglese"));
    QTest::mouseClick(control(QStringLiteral("picLinguaItem_1")), Qt::LeftButton);
    // Items count from 0 while LinguaCorrente counts from 1, so item 1 selects language 2, just as
    // item 0 gave 1 above.
    EXPECT_EQ(state.LinguaCorrente, 2);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblLingua"))->text(), QStringLiteral("inglese"));
    // After the language switch the tree has cat001 selected.
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat001"));
}

} // namespace mx::test
