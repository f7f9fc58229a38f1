// The Gestix import's windows offscreen: the edition chooser from the editions' settings files,
// the two options dialogs with their options files, and the two progress windows.
#include "common/gestixdb.h"
#include "common/testutil.h"
#include "import/modal_steps.h"
#include "import/ui/frmgxchoose.h"
#include "import/ui/frmimportagx.h"
#include "import/ui/frmimportagxprog.h"
#include "import/gxopzioni.h"
#include "platform/scripted_interaction.h"
#include "platform/ui/windowservices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace mx::test {
namespace {

// Looks up a control by object name among all descendants. When none matches, it records a
// non-fatal failure naming the control and returns null, so the test goes on and reports each
// missing control.
template <typename W>
W* child(QWidget* w, const QString& name)
{
    W* c = w->findChild<W*>(name);
    if (!c)
        ADD_FAILURE() << "no control " << name.toStdString();
    return c;
}
QCheckBox* check(QWidget* w, const QString& name) { return child<QCheckBox>(w, name); }
QComboBox* combo(QWidget* w, const char* name) { return child<QComboBox>(w, t(name)); }
// The update radio buttons are numbered optAggiornamento_0 and _1. Index 1 is the choice the tests
// call Tralascia, which writes 0 at the fifth position of the options string.
QRadioButton* opt(QWidget* w, int i) { return child<QRadioButton>(w, QStringLiteral("optAggiornamento_%1").arg(i)); }

// Every label and button of a window shows its whole text at the window's size.
void expectNothingCut(QWidget* w)
{
    // Showing the window and processing events first lets the layouts run, so the sizes compared
    // below are the ones on screen.
    w->show();
    QApplication::processEvents();
    for (QLabel* l : w->findChildren<QLabel*>()) {
        // Hidden and empty labels are skipped, since their size says nothing about cut text.
        if (!l->isVisibleTo(w) || l->text().isEmpty())
            continue;
        // A wrapping label must be as tall as its text needs at its actual width; any other label
        // must be at least as wide as its preferred width.
        if (l->wordWrap())
            EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->objectName().toStdString();
        else
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
    }
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (b->isVisibleTo(w)) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
        }
    }
}

class GestixWindowsTest : public ::testing::Test {
protected:
    // The edition settings are cleared on entry and on exit, so each test sees only the editions
    // it sets with setPathRete.
    GestixWindowsTest() { clearPathRete(); }
    ~GestixWindowsTest() override { clearPathRete(); }

    TempDir tmp;
    ScriptedInteraction user;
};

TEST_F(GestixWindowsTest, ChooserListsTheEditionsWithADatabase)
{
    {
        // With no edition set, the list is empty and OK gives the empty reply instead of an index.
        frmGXChoose none;
        EXPECT_EQ(none.windowTitle(), t("Mercatix - Importazione da Gestix"));
        EXPECT_EQ(child<QLabel>(&none, t("Label1"))->text(),
                  t("Selezionare la versione di Gestix da cui si desidera  effettuare l'importazione:"));
        EXPECT_EQ(child<QListWidget>(&none, t("lstGX"))->count(), 0);
        button(&none, "cmdOK")->click();
        EXPECT_EQ(none.tag(), QString());
    }
    setPathRete(t("GXMA2002V3"), t("/dati/gx3.mdb"));
    {
        frmGXChoose one;
        auto* list = child<QListWidget>(&one, t("lstGX"));
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), t("Gestix 3 Multiazienda"));
        EXPECT_TRUE(list->selectedItems().isEmpty());
        button(&one, "cmdOK")->click(); // nothing selected: the empty reply
        EXPECT_EQ(one.tag(), QString());
        list->setCurrentRow(0);
        button(&one, "cmdOK")->click();
        // The reply is the edition's index as text: 5 for the Gestix 3 multi-company edition set
        // above.
        EXPECT_EQ(one.tag(), t("5"));
        expectNothingCut(&one);
    }
    // With three settings the list has three entries, and the second is the Cassa edition set from
    // GXCASSA2002V3.
    setPathRete(t("gestix2000"), t("/dati/gx2.mdb"));
    setPathRete(t("GXCASSA2002V3"), t("/dati/cassa.mdb"));
    {
        frmGXChoose three;
        auto* list = child<QListWidget>(&three, t("lstGX"));
        ASSERT_EQ(list->count(), 3);
        expectNothingCut(&three);
        list->setCurrentRow(2);
        EXPECT_TRUE(saveScreenshot(three, t("frmGXChoose.png")));
        EXPECT_EQ(list->item(1)->text(), t("Gestix 3 versione Cassa"));
        list->setCurrentRow(1);
        // Annulla discards the selection: the reply stays empty and the window is hidden.
        button(&three, "cmdAnnulla")->click();
        EXPECT_EQ(three.tag(), QString());
        EXPECT_FALSE(three.isVisible());
    }
}

// The defaults with "Listino 1", the price list's bounds, the offer sources, and the refusal of
// an unchosen price list.
TEST_F(GestixWindowsTest, OptionsDialogsWriteTheirString)
{
    for (const bool gx3 : { false, true }) {
        SCOPED_TRACE(gx3 ? "frmImportaGX3" : "frmImportaGX");
        frmImportaGX d(tmp.path(), gx3);
        EXPECT_EQ(d.objectName(), gx3 ? t("frmImportaGX3") : t("frmImportaGX"));
        EXPECT_EQ(d.windowTitle(), t("Mercatix - Importazione da Gestix"));
        // Gestix 3 offers six price sources against four for Gestix 2. The offer list has one more
        // entry, with (nessuno) first for no offer.
        EXPECT_EQ(combo(&d, "cboPrezzo")->count(), gx3 ? 6 : 4);
        EXPECT_EQ(combo(&d, "cboOfferta")->itemText(0), t("(nessuno)"));
        EXPECT_EQ(combo(&d, "cboOfferta")->count(), gx3 ? 7 : 5);
        QComboBox* listino = combo(&d, "cboListino");
        // The list has eleven entries: a blank one at 0, then Listino 1 to Listino 10. None is
        // selected on opening.
        ASSERT_EQ(listino->count(), 11);
        EXPECT_EQ(listino->itemText(0), QString());
        EXPECT_EQ(listino->itemText(10), t("Listino 10"));
        EXPECT_EQ(listino->currentIndex(), -1);
        EXPECT_EQ(check(&d, t("chkContrassegna"))->text(), t("Contrassegna i dati importati con  \" * \"  (asterisco)"));
        // The four visibility boxes exist only in the Gestix 3 dialog.
        EXPECT_EQ(bool(d.findChild<QCheckBox*>(t("chkVista_0"))), gx3);
        d.show();

        // OK is refused both with no list chosen and with the blank entry. The same warning
        // appears each time, the dialog stays open and the reply stays empty.
        button(&d, "cmdOK")->click();
        listino->setCurrentIndex(0);
        button(&d, "cmdOK")->click();
        EXPECT_EQ(user.messageTexts(),
                  (QStringList { t("Impostare il listino di destinazione"), t("Impostare il listino di destinazione") }));
        EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.tag(), QString());
        user.clear();

        listino->setCurrentIndex(1);
        button(&d, "cmdOK")->click();
        // Listino 1 with every other control at its default gives the same strings that
        // costruisciOpzioniGX gives for its default cases.
        EXPECT_EQ(d.tag(), gx3 ? t("11101111000") : t("1110110"));
        EXPECT_FALSE(d.isVisible());

        listino->setCurrentIndex(10);
        combo(&d, "cboOfferta")->setCurrentIndex(4); // "prezzo 4"
        opt(&d, 1)->setChecked(true);
        button(&d, "cmdOK")->click();
        // Offer entry 4 writes 5 at the third position, Tralascia writes 0 at the fifth and
        // Listino 10 writes 9 at the last. The result is 11500111009 for Gestix 3 and 1150019 for
        // Gestix 2.
        EXPECT_EQ(d.tag(), gx3 ? t("11500111009") : t("1150019"));
        expectNothingCut(&d);
        listino->setCurrentIndex(1);
        EXPECT_TRUE(saveScreenshot(d, d.objectName() + t(".png")));
    }
}

// The last options come back, but the price list; a short or odd line reads 0 where it has
// no digit; a value a control cannot take leaves it as it was.
TEST_F(GestixWindowsTest, OptionsDialogsReadTheirFile)
{
    struct Case {
        const char* name;
        bool gx3;
        // A null line means the file is removed and not written again, so the dialog opens on its
        // defaults.
        const char* line; // nullptr: no file
        bool contrassegna;
        int prezzo, offerta;
        bool iva, tralascia, backup;
        std::array<bool, 4> vista;
    };
    // Traced on 1430019: 1 checks the marker box, 4 and 3 select price entry 3 and offer entry 2,
    // 0 leaves VAT off, 0 selects Tralascia and 1 keeps the backup. In 101 the 0 selects no price
    // entry, and the missing positions read 0. An empty first line leaves every default, and the
    // second line is never read.
    const Case cases[] = {
        { "no file", true, nullptr, true, 0, 0, false, false, true, { true, true, false, false } },
        { "empty first line", false, "\r\n1111111\r\n", true, 0, 0, false, false, true, {} },
        { "Tralascia restored", false, "1430019", true, 3, 2, false, true, true, {} },
        { "Gestix 3 all", true, "06711001115", false, 5, 6, true, false, false, { false, true, true, true } },
        { "seven characters in Gestix 3", true, "1110111", true, 0, 0, false, false, true, { true, false, false, false } },
        { "three characters", false, "101", true, -1, 0, false, true, false, {} },
        { "refused values", false, "29722x0", true, 0, 0, false, false, false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = tmp.path() + (c.gx3 ? t("/gx3.ini") : t("/gx.ini"));
        QFile::remove(file);
        if (c.line)
            writeBytes(file, c.line);
        frmImportaGX d(tmp.path(), c.gx3);
        EXPECT_EQ(check(&d, t("chkContrassegna"))->isChecked(), c.contrassegna);
        EXPECT_EQ(combo(&d, "cboPrezzo")->currentIndex(), c.prezzo);
        EXPECT_EQ(combo(&d, "cboOfferta")->currentIndex(), c.offerta);
        EXPECT_EQ(check(&d, t("chkIva"))->isChecked(), c.iva);
        EXPECT_EQ(opt(&d, 1)->isChecked(), c.tralascia);
        EXPECT_EQ(opt(&d, 0)->isChecked(), !c.tralascia);
        EXPECT_EQ(check(&d, t("chkBackup"))->isChecked(), c.backup);
        // The list is never restored from the file, whatever its last character.
        EXPECT_EQ(combo(&d, "cboListino")->currentIndex(), -1);
        for (int i = 0; c.gx3 && i < 4; ++i)
            EXPECT_EQ(check(&d, QStringLiteral("chkVista_%1").arg(i))->isChecked(), c.vista[size_t(i)]) << i;
        // What it reads, it writes again.
        if (c.line && QByteArray(c.line).startsWith("1430019")) {
            // Choosing Listino 10 puts 9 back at the last position, so the string written equals
            // the line that was read.
            combo(&d, "cboListino")->setCurrentIndex(10);
            button(&d, "cmdOK")->click();
            EXPECT_EQ(d.tag(), t("1430019"));
        }
    }
}

// Annulla and the close box hide the dialog with the empty reply; nothing is written.
TEST_F(GestixWindowsTest, OptionsDialogsCancelled)
{
    writeBytes(tmp.path() + t("/gx3.ini"), "01101111000\r\n");
    for (const bool closeBox : { false, true }) {
        frmImportaGX d(tmp.path(), true);
        d.show();
        // A list is chosen so the dialog could be accepted, yet cancelling still replies empty.
        combo(&d, "cboListino")->setCurrentIndex(2);
        if (closeBox)
            EXPECT_FALSE(windowSystemClose(&d));
        else
            button(&d, "cmdAnnulla")->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.tag(), QString());
    }
    // Neither way writes anything: the Gestix 3 file keeps its line and no Gestix 2 file appears.
    EXPECT_EQ(readBytes(tmp.path() + t("/gx3.ini")), QByteArray("01101111000\r\n"));
    EXPECT_FALSE(QFile::exists(tmp.path() + t("/gx.ini")));
}

// The chooser and the options dialogs follow their size: the list and the frames take the
// room, the buttons keep to the right edge, and at the smallest size nothing is cut.
TEST_F(GestixWindowsTest, DialogsFollowTheirSize)
{
    setPathRete(t("GXV3"), t("/dati/gx3.mdb"));
    frmGXChoose chooser;
    frmImportaGX gx2(tmp.path(), false), gx3(tmp.path(), true);
    struct Case {
        QDialog* dialog;
        QWidget* follows; // grows with the window
    };
    // Each dialog names the widget that must take the extra room: the list in the chooser and a
    // frame in each options dialog.
    const Case cases[] = {
        { &chooser, child<QListWidget>(&chooser, t("lstGX")) },
        { &gx2, child<QWidget>(&gx2, t("Frame3")) },
        { &gx3, child<QWidget>(&gx3, t("Frame4")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        c.dialog->show();
        QApplication::processEvents();
        const QSize before = c.follows->size();
        // Growing the dialog by 150 by 60 must give the followed widget exactly the 150 extra
        // pixels of width.
        c.dialog->resize(c.dialog->width() + 150, c.dialog->height() + 60);
        QApplication::processEvents();
        EXPECT_EQ(c.follows->width(), before.width() + 150);
        if (c.dialog == &chooser) {
            EXPECT_GE(c.follows->height(), before.height() + 60); // more when the label wraps less
        }
        QPushButton* annulla = button(c.dialog, "cmdAnnulla");
        // Annulla must end within 24 pixels of the right edge, which shows that it moved with the
        // edge.
        EXPECT_GE(annulla->geometry().right(), c.dialog->width() - 24);
        expectNothingCut(c.dialog);
        // The smallest size the layout allows must still cut no text.
        c.dialog->resize(c.dialog->minimumSizeHint());
        QApplication::processEvents();
        expectNothingCut(c.dialog);
        c.dialog->hide();
    }
}

// The progress windows: their controls as designed, no close from the frame, the bar and the
// counter as the procedures set them, the main window hidden and shown again.
TEST_F(GestixWindowsTest, ProgressWindows)
{
    for (const bool multi : { false, true }) {
        SCOPED_TRACE(multi ? "frmImportaGXMAProg" : "frmImportaGXProg");
        QWidget principale;
        principale.show();
        // The callback receives false when the progress window appears and true when it closes.
        // Here it toggles a plain widget playing the main window.
        ProgressoGXFinestra p(multi, [&](bool on) { principale.setVisible(on); });
        // No window exists until MostraProgresso.
        EXPECT_FALSE(p.finestra());
        p.MostraProgresso();
        frmImportaGXProg* f = p.finestra();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->objectName(), multi ? t("frmImportaGXMAProg") : t("frmImportaGXProg"));
        EXPECT_EQ(f->windowTitle(), t("Mercatix - Importazione da Gestix"));
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->isModal());
        EXPECT_FALSE(principale.isVisible());
        EXPECT_GE(f->width(), 384);
        EXPECT_GE(f->height(), 96);
        EXPECT_EQ(f->lblProg(0)->text(), t("Importazione in corso..."));
        EXPECT_EQ(f->lblProg(1)->text(), QString());
        EXPECT_EQ(f->barProg()->value(), 0);
        EXPECT_EQ(f->barProg()->maximum(), 100);
        // The && stops the single-company window from being searched for the panel; in the
        // multi-company window the company panel starts hidden.
        EXPECT_FALSE(multi && f->findChild<QWidget*>(t("picSelect"))->isVisible());
        // The frame's close entry is disabled and a system close is refused, so the window stays
        // up.
        EXPECT_TRUE(isCloseMenuDisabled(f));
        EXPECT_FALSE(windowSystemClose(f));
        EXPECT_TRUE(f->isVisible());
        expectNothingCut(f);

        // A phase sets the first line and the bar's maximum. AvanzaProgresso then sets the bar
        // value and writes the count on the second line.
        p.impostaFase(t("Importazione reparti..."), 3);
        EXPECT_EQ(f->lblProg(0)->text(), t("Importazione reparti..."));
        EXPECT_EQ(f->barProg()->maximum(), 3);
        p.AvanzaProgresso(2);
        EXPECT_EQ(f->barProg()->value(), 2);
        EXPECT_EQ(f->lblProg(1)->text(), t("2"));
        EXPECT_TRUE(saveScreenshot(*f, f->objectName() + t(".png")));
        p.AvanzaProgresso(7); // beyond the bar: the counter only
        EXPECT_EQ(f->barProg()->value(), 2);
        EXPECT_EQ(f->lblProg(1)->text(), t("7"));
        // A new phase resets the bar to 0 but leaves the old count on the second line until the
        // next advance.
        p.impostaFase(t("Importazione articoli..."), 1);
        EXPECT_EQ(f->barProg()->value(), 0);
        EXPECT_EQ(f->lblProg(1)->text(), t("7"));
        p.AvanzaProgresso(1);
        EXPECT_EQ(f->barProg()->value(), 1);

        // Closing destroys the window, so finestra() is null again, and shows the main window.
        p.ChiudiProgresso();
        EXPECT_FALSE(p.finestra());
        EXPECT_TRUE(principale.isVisible());
        // Closing a window that was never shown loads it and unloads it at once.
        principale.hide();
        p.ChiudiProgresso();
        EXPECT_TRUE(principale.isVisible());
    }
}

// The company panel of the multi-company window: its controls as designed, in their tab order,
// and its replies; the panel gives its room back to the progress lines when it goes.
TEST_F(GestixWindowsTest, CompanyPanel)
{
    // This is the multi-company window built directly, without ProgressoGXFinestra.
    frmImportaGXProg f(true);
    EXPECT_TRUE(isCloseMenuDisabled(&f));
    auto* panel = f.findChild<QWidget*>(t("picSelect"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(child<QLabel>(panel, t("Label1"))->text(), t("Selezionare l'azienda da cui importare:"));
    QComboBox* cbo = f.cboSelect();
    EXPECT_FALSE(cbo->isEditable());
    EXPECT_EQ(cbo->count(), 0);
    f.show();
    // While the company panel shows, the first progress line is hidden.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(f.lblProg(0)->isVisible());
    // Tab order runs from the company list to OK and then to Annulla.
    EXPECT_EQ(cbo->nextInFocusChain(), button(&f, "cmdOK"));
    EXPECT_EQ(button(&f, "cmdOK")->nextInFocusChain(), button(&f, "cmdAnnulla"));
    // OK with an empty list keeps the empty reply.
    button(&f, "cmdOK")->click();
    EXPECT_EQ(f.tag(), QString());
    // Each company carries its id as item data; the reply is that data, not the visible name.
    cbo->addItem(t("Ceramiche Rossi srl"), 12);
    cbo->addItem(t("Vetreria Bianchi snc"), 30);
    cbo->setCurrentIndex(1);
    f.show();
    expectNothingCut(&f);
    EXPECT_TRUE(saveScreenshot(f, t("frmImportaGXMAProg_aziende.png")));
    // Annulla hides the window with the empty reply. OK clicked afterwards still replies with the
    // current item's id, 30.
    button(&f, "cmdAnnulla")->click();
    EXPECT_EQ(f.tag(), QString());
    EXPECT_FALSE(f.isVisible());
    button(&f, "cmdOK")->click();
    EXPECT_EQ(f.tag(), t("30"));
    // Hiding the panel gives its room back, and the first progress line shows again.
    f.mostraScelta(false);
    f.show();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(f.lblProg(0)->isVisible());
}

} // namespace
} // namespace mx::test
