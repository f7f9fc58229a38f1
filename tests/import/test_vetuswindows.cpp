// The windows of the Vetus import as a person sees them: the dialog's texts, bold where they
// are bold, none cut, the folder box following the window's width; the notice sized to its
// text. With MX_SCREENSHOT_DIR set (scripts/screenshots.sh) a picture of each is saved there.
#include "import/ui/frmimportavetus.h"
#include "mainwindow/mainwindow_fixture.h"
#include "shop/ui/frmcompattadb.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace mx::test {
namespace {

// Uses EXPECT rather than ASSERT, so a picture that could not be saved marks the test failed while
// the checks after it still run.
void save(QWidget& w, const char* name) { EXPECT_TRUE(saveScreenshot(w, QString::fromLatin1(name))); }

// Every label shows its whole text at the window's present size.
void expectNothingCut(QWidget& w)
{
    // findChildren searches every descendant, so labels nested inside inner widgets or layouts are
    // checked too.
    for (QLabel* l : w.findChildren<QLabel*>()) {
        SCOPED_TRACE(l->objectName().toStdString());
        // Requires the label to be visible first, because a hidden label's geometry would make the
        // size checks below meaningless.
        EXPECT_TRUE(l->isVisible());
        // A wrapping label may trade width for height, so it needs the height its text takes at
        // its current width. A label that does not wrap needs its full preferred width.
        if (l->wordWrap())
            EXPECT_GE(l->height(), l->heightForWidth(l->width()));
        else
            EXPECT_GE(l->width(), l->sizeHint().width());
    }
}

TEST_F(MainWindowTest, VetusImportDialogShowsItsTextsWhole)
{
    // The dialog is built on the fixture's loaded main window and its store, and is parented to
    // that window.
    frmMain& w = loaded();
    frmImportaVetus dialog(state, w.store(), &w);
    dialog.show();
    // Lets pending layout and show events run, so the geometry read below belongs to the shown
    // dialog.
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), t("Mercatix - Importazione da negozi Vetus"));
    // One expected label: its object name, its exact text, and whether its font must be bold.
    struct Text {
        const char* label;
        QString text;
        bool bold;
    };
    const Text texts[] = {
        { "Label1", t("Per importare i dati di un negozio realizzato con le versioni Vetus è necessario indicare la cartella "
                      "che contiene il negozio di origine (contiene il file \"catalog.mdb\"):"), false },
        { "Label3", t("Saranno importati tutti i dati del negozio di origine (reparti, articoli, impostazioni generali, etc) "
                      "ad eccezione del template, della configurazione Internet e dei sistemi di pagamento"), false },
        { "lblBold_4", t("Importante:"), true },
        { "lblBold_5", t("i dati importati sostituiranno quelli dell'attuale negozio."), false },
        { "lblBold_6", t("Il negozio di origine non subirà invece alcuna modifica."), false },
        { "Label2", t("E' consigliabile effettuare l'importazione solo dopo aver eseguito un backup completo del negozio "
                      "(cioè dell'intera cartella del negozio)."), false },
        { "lblBold_3", t("Dopo l'importazione sarà necessario eseguire (o ripetere) le seguenti operazioni:"), true },
        { "lblBold_2", t("- Scelta del template"), false },
        { "lblBold_1", t("- Configurazione dei sistemi di pagamento"), false },
        { "lblBold_0", t("- Configurazione della scheda \"Internet\""), false },
    };
    // ASSERT stops at the first label that is missing, before it would be dereferenced. The
    // lblBold_ names do not decide boldness: only two of those labels are expected to be bold.
    for (const Text& x : texts) {
        auto* l = dialog.findChild<QLabel*>(QString::fromLatin1(x.label));
        ASSERT_TRUE(l) << x.label;
        EXPECT_EQ(l->text(), x.text) << x.label;
        EXPECT_EQ(l->font().bold(), x.bold) << x.label;
    }
    // The buttons are found by object name and checked for their captions.
    EXPECT_EQ(dialog.findChild<QPushButton*>(t("cmdOK"))->text(), t("OK"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(t("cmdAnnulla"))->text(), t("Annulla"));
    expectNothingCut(dialog);
    save(dialog, "frmImportaVetus.png");

    // Wider and narrower: the folder box follows, the texts wrap and stay whole.
    auto* box = dialog.findChild<QLineEdit*>(t("txtCart"));
    // Records the folder box's width at the dialog's starting size.
    const int narrow = box->width();
    dialog.resize(dialog.width() + 200, dialog.height());
    QApplication::processEvents();
    // The box must take all 200 extra pixels, so nothing else in its row may stretch sideways.
    EXPECT_EQ(box->width(), narrow + 200);
    expectNothingCut(dialog);
    // Shrinks the dialog to the smallest size its layout allows. The labels must still fit there,
    // which the wrapping ones do by growing taller.
    dialog.resize(dialog.minimumSizeHint());
    QApplication::processEvents();
    expectNothingCut(dialog);
}

// avvisoLavoro returns a callable: called with true it shows the notice, and called with false no
// notice window of that type may be left among the top-level windows, hidden or not.
TEST(VetusNotice, TakesTheSizeOfItsText)
{
    // Runs twice: once with empty text, which must fall back to the default message, and once with
    // a custom text.
    for (const QString& text : { QString(), t("Creazione backup...") }) {
        const auto avviso = avvisoLavoro(text);
        avviso(true);
        frmCompattaDB* notice = nullptr;
        // Scans all top-level windows and keeps the last visible notice found.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* n = qobject_cast<frmCompattaDB*>(w); n && n->isVisible())
                notice = n;
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->windowTitle(), QString());
        EXPECT_EQ(notice->Label1()->text(), text.isEmpty() ? t("Compattazione del database in corso...") : text);
        expectNothingCut(*notice);
        save(*notice, text.isEmpty() ? "frmCompattaDB.png" : "frmCompattaDB_backup.png");
        avviso(false);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<frmCompattaDB*>(w));
    }
}

} // namespace
} // namespace mx::test
