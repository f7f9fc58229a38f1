// The unused-picture clean-up on a fixture folder and a copy of the demo shop: which pictures
// count as named (any case, every picture column of the three tables, nothing else), the
// window's search, selection, confirmation, deletion and its failures.
#include "catalogue/ui/frmpulisciimmagini.h"
#include "catalogue/unusedpictures.h"
#include "common/testutil.h"
#include "platform/db/database.h"
#include "platform/scripted_interaction.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::TempDir;

namespace {

// Each test works on its own copy of the program's catalog.mdb and its own picture folder, both
// inside a temporary directory.
class CleanUpTest : public ::testing::Test {
protected:
    CleanUpTest()
    {
        // The database is copied first and then opened, so only the copy is ever written.
        test::writeBytes(dbPath, test::readBytes(test::builtProgramDir() + QStringLiteral("/catalog.mdb")));
        db = Database::open(dbPath);
        QDir().mkpath(work);
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // Nine files are written. foto.png holds PNG data; the others hold BMP data whatever their
        // extension says, so a name ending in .jpg does not mean JPEG content.
        for (const char* name : { "logo.gif", "solo_l3.jpg", "prodotto.jpg", "descrizione.jpg", "FOTO.JPG", "foto.png",
                                  "it's \"quoted\".jpg", "l'altro.gif", "x.bmp" })
            picture.save(work + QLatin1Char('/') + QString::fromUtf8(name), QByteArray(name).endsWith("png") ? "PNG" : "BMP");
        // The logo in another case, a name only in a department's language-3 button, product
        // pictures (one named with quotes), a name only in a description.
        db.execute(QStringLiteral("UPDATE generale SET immagine0 = 'Logo.GIF', immagine1 = NULL"));
        // This name appears only in cat002's language-3 button column, to show that every picture
        // column is searched.
        db.execute(QStringLiteral("UPDATE categorie SET immagine1_l3 = 'solo_l3.jpg' WHERE ID = 'cat002'"));
        // The lowest product ID picks exactly one product. The quoted name is bound as a parameter
        // so its quotes reach the column as written.
        db.execute(QStringLiteral("UPDATE articoli SET immagine0 = 'prodotto.jpg', immagine2 = ? WHERE ID = "
                                  "(SELECT MIN(ID) FROM articoli)"),
                   { Value(QStringLiteral("it's \"quoted\".jpg")) });
        // Every product's description names this file, yet it must still count as unused because
        // description is no picture column.
        db.execute(QStringLiteral("UPDATE articoli SET descrizione = 'descrizione.jpg'"));
    }

    std::unique_ptr<frmPulisciImmagini> window()
    {
        // Every window is built on the same folder and database as the fixture.
        auto w = std::make_unique<frmPulisciImmagini>(work, db);
        // Each help topic the window emits through guida is appended to topics for the help check.
        QObject::connect(w.get(), &frmPulisciImmagini::guida, w.get(), [this](const QString& t) { topics << t; });
        return w;
    }
    template <typename W>
    static W* child(QWidget& w, const char* name)
    {
        // Controls are found by object name. A missing name gives a null pointer, which the caller
        // then dereferences.
        return w.findChild<W*>(QString::fromUtf8(name));
    }
    static QStringList listed(frmPulisciImmagini& w)
    {
        QStringList names;
        for (int i = 0; i < child<QListWidget>(w, "lstFiles")->count(); ++i)
            names << child<QListWidget>(w, "lstFiles")->item(i)->text();
        return names;
    }
    static void select(frmPulisciImmagini& w, const QStringList& names)
    {
        // Every item is set explicitly, so items not named end up deselected.
        auto* list = child<QListWidget>(w, "lstFiles");
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(names.contains(list->item(i)->text()));
    }
    // The names of the files actually left in the folder, sorted by name.
    QStringList files() const { return QDir(work).entryList(QDir::Files, QDir::Name); }

    TempDir tmp;
    QString dbPath = tmp.file(QStringLiteral("catalog.mdb"));
    QString work = tmp.path() + QStringLiteral("/work");
    Database db;
    // user records the messages the window shows and supplies the answers queued with answer();
    // ok() and report() tell whether the exchange went as scripted.
    ScriptedInteraction user;
    QStringList topics;
    // The expected list order puts FOTO.JPG after descrizione.jpg, which a case-sensitive sort
    // would not.
    const QStringList unused { QStringLiteral("descrizione.jpg"), QStringLiteral("FOTO.JPG"), QStringLiteral("l'altro.gif"),
                               QStringLiteral("x.bmp") };
};

} // namespace

// Named in any case, in any picture column, counts; a name only in a description does not;
// a .png is never a candidate.
TEST_F(CleanUpTest, TheSearchListsWhatNoPictureColumnNames)
{
    // Membership is checked through chiaveImmagine, so 'Logo.GIF' in the shop record matches a
    // lookup of LOGO.gif.
    const QSet<QString> used = immaginiUsate(db);
    EXPECT_TRUE(used.contains(chiaveImmagine(QStringLiteral("LOGO.gif"))));
    EXPECT_TRUE(used.contains(chiaveImmagine(QStringLiteral("solo_L3.jpg"))));
    // immagine1 was set to NULL, and no empty key may come of it.
    EXPECT_FALSE(used.contains(QString()));

    auto w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mercatix - Eliminazione immagini non più utilizzate"));
    EXPECT_EQ(child<QLabel>(*w, "lblProg")->text(), QStringLiteral("Ricerca in corso..."));
    EXPECT_FALSE(child<QListWidget>(*w, "lstFiles")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "cmdElimina")->isEnabled());
    // Until Form_Activate runs the search, the list and the delete button stay disabled and the
    // label reads that a search is in progress.
    w->Form_Activate();
    EXPECT_EQ(listed(*w), unused);
    EXPECT_EQ(child<QLabel>(*w, "lblProg")->text(), QStringLiteral("Ricerca terminata: sono state trovate 4 immagini inutilizzate"));
    // Nine files less the .png gives 8 candidates checked, and the bar ends full at 8.
    EXPECT_EQ(child<QProgressBar>(*w, "ProgressBar1")->value(), 8);
    EXPECT_EQ(child<QProgressBar>(*w, "ProgressBar1")->maximum(), 8);
    for (const char* enabled : { "lstFiles", "cmdTutti", "cmdNessuno", "cmdElimina" })
        EXPECT_TRUE(child<QWidget>(*w, enabled)->isEnabled()) << enabled;
    // Selecting all leaves no current row.
    child<QPushButton>(*w, "cmdTutti")->click();
    EXPECT_EQ(child<QListWidget>(*w, "lstFiles")->selectedItems().size(), 4);
    EXPECT_EQ(child<QListWidget>(*w, "lstFiles")->currentRow(), -1);
    child<QPushButton>(*w, "cmdNessuno")->click();
    EXPECT_TRUE(child<QListWidget>(*w, "lstFiles")->selectedItems().isEmpty());
    // Help emits one topic page and opens no message box.
    child<QPushButton>(*w, "cmdHelp")->click();
    EXPECT_EQ(topics, QStringList { QStringLiteral("pagine/rimuovi.htm") });
    // No queued answer is left unused and no message was unexpected.
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// Elimina with nothing selected, then No: the window stays with its selection; then Yes with a
// file that cannot be deleted: the count is of the files really deleted, naming the other.
TEST_F(CleanUpTest, DeletingAsksAndCountsWhatWasDeleted)
{
    auto w = window();
    // The window is shown so that the later isVisible checks can tell whether it closed.
    w->show();
    w->Form_Activate();
    w->cmdElimina_Click();
    EXPECT_EQ(user.lastMessage().text, QStringLiteral("Non è stato selezionato alcun file"));
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Information);
    EXPECT_TRUE(w->isVisible());

    select(*w, { QStringLiteral("FOTO.JPG"), QStringLiteral("l'altro.gif"), QStringLiteral("x.bmp") });
    // The answer is queued for the question with exactly this text, which counts the 3 selected
    // files.
    user.answer(MsgResult::No, QStringLiteral("Saranno cancellati 3 file. Procedere?"));
    w->cmdElimina_Click();
    // The question's default button is pinned at index 1. After No, the window stays open with its
    // selection and all 9 files remain.
    EXPECT_EQ(user.lastMessage().defaultButton, 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(child<QListWidget>(*w, "lstFiles")->selectedItems().size(), 3);
    EXPECT_EQ(files().size(), 9);

    user.answer(MsgResult::Yes, QStringLiteral("Saranno cancellati 3 file. Procedere?"));
    {
        // Within this block, removing x.bmp fails with EACCES; every other file operation runs
        // normally.
        fs::FaultInjection stuck([](fs::Op op, const QString& path) { return op == fs::Op::Remove && path.endsWith(QStringLiteral("/x.bmp")); },
                                 EACCES);
        w->cmdElimina_Click();
    }
    // Three files were selected and x.bmp could not be removed, so the count is 2 and x.bmp is
    // named. The window closes even after this partial failure.
    EXPECT_EQ(user.lastMessage().text, QStringLiteral("2 file cancellati\n\nNon è stato possibile cancellare:\nx.bmp"));
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(files(), (QStringList { QStringLiteral("descrizione.jpg"), QStringLiteral("foto.png"),
                                      QStringLiteral("it's \"quoted\".jpg"), QStringLiteral("logo.gif"),
                                      QStringLiteral("prodotto.jpg"), QStringLiteral("solo_l3.jpg"), QStringLiteral("x.bmp") }));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// A database error (a table that cannot be read, or the shop record itself): the message, the
// window closes, nothing listed and nothing deleted.
TEST_F(CleanUpTest, ADatabaseErrorListsNothing)
{
    // Each table is renamed away and then restored, so the second round fails only on its own
    // table.
    for (const char* table : { "articoli", "generale" }) {
        db.executeScript(QStringLiteral("ALTER TABLE %1 RENAME TO rotta").arg(QString::fromUtf8(table)));
        auto w = window();
        w->show();
        // The search meets the missing table and shows the critical message with the database's
        // error name. The window closes without listing anything or touching the folder.
        w->Form_Activate();
        EXPECT_TRUE(user.lastMessage().text.startsWith(QStringLiteral("Si è verificato un errore:\nNoSuchTable "))) << table;
        EXPECT_EQ(user.lastMessage().icon, MsgIcon::Critical);
        EXPECT_FALSE(w->isVisible()) << table;
        EXPECT_TRUE(listed(*w).isEmpty()) << table;
        EXPECT_EQ(files().size(), 9);
        db.executeScript(QStringLiteral("ALTER TABLE rotta RENAME TO %1").arg(QString::fromUtf8(table)));
        // Clearing the recorded messages keeps the next round's checks from reading this round's
        // message.
        user.clear();
    }
}

TEST_F(CleanUpTest, NothingToListIsSaidInTheStatusLine)
{
    // Every candidate is now named in some picture column, in any case: DESCRIZIONE.JPG and
    // foto.jpg on a product, X.BMP in the shop record, and l'altro.gif on cat001.
    db.execute(QStringLiteral("UPDATE articoli SET immagine1 = 'DESCRIZIONE.JPG', immagine2 = 'foto.jpg' WHERE ID = "
                              "(SELECT MAX(ID) FROM articoli)"));
    db.execute(QStringLiteral("UPDATE generale SET immagine1 = 'X.BMP'"));
    db.execute(QStringLiteral("UPDATE categorie SET immagine0 = ? WHERE ID = 'cat001'"), { Value(QStringLiteral("l'altro.gif")) });
    auto w = window();
    w->Form_Activate();
    EXPECT_EQ(child<QLabel>(*w, "lblProg")->text(), QStringLiteral("Ricerca terminata: non sono state trovate immagini inutilizzate"));
    EXPECT_FALSE(child<QListWidget>(*w, "lstFiles")->isEnabled());

    // An empty folder gives a status line of its own, distinct from the one for a folder whose
    // pictures are all in use.
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    auto empty = window();
    empty->Form_Activate();
    EXPECT_EQ(child<QLabel>(*empty, "lblProg")->text(), QStringLiteral("Ricerca terminata: non sono state trovate immagini"));
    EXPECT_FALSE(child<QPushButton>(*empty, "cmdElimina")->isEnabled());
}

// The clicked name is previewed at its own size, centred in the preview area; a file that is no
// picture shows nothing.
TEST_F(CleanUpTest, ThePreviewShowsTheClickedPicture)
{
    // x.bmp still has a picture extension, so it is listed even though its contents do not decode.
    test::writeBytes(work + QStringLiteral("/x.bmp"), "not a picture");
    auto w = window();
    w->Form_Activate();
    auto* list = child<QListWidget>(*w, "lstFiles");
    // Row 1 of the unused list is FOTO.JPG, a 20 × 10 picture.
    list->setCurrentRow(1);
    w->lstFiles_Click();
    QLabel* image = child<QLabel>(*w, "imgImmagine");
    EXPECT_TRUE(image->isVisibleTo(w.get()));
    // Shown at its own size, the picture placed at 90,95 has its centre at 100,100.
    EXPECT_EQ(image->geometry(), QRect(90, 95, 20, 10));
    // A file that does not decode makes MostraAnteprima report false and hides the preview.
    EXPECT_FALSE(w->MostraAnteprima(work + QStringLiteral("/x.bmp")));
    EXPECT_FALSE(image->isVisibleTo(w.get()));
}

// The window with its results, two names selected and one previewed: nothing cut. With
// MX_SCREENSHOT_DIR set (scripts/screenshots.sh) it is saved there.
TEST_F(CleanUpTest, LayoutWithResults)
{
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(40, 110, 190));
    for (int y = 30; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            picture.setPixelColor(x, y, QColor(240, 200, 40));
    // FOTO.JPG is replaced by a real JPEG, a blue picture with a yellow band across rows 30 to 59,
    // so the saved screenshot shows a recognisable preview.
    picture.save(work + QStringLiteral("/FOTO.JPG"), "JPEG");
    auto w = window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->Form_Activate();
    select(*w, { QStringLiteral("FOTO.JPG"), QStringLiteral("x.bmp") });
    auto* list = child<QListWidget>(*w, "lstFiles");
    // NoUpdate moves the current row without changing the two selected names.
    list->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    w->lstFiles_Click();
    EXPECT_TRUE(child<QLabel>(*w, "imgImmagine")->isVisible());
    EXPECT_TRUE(test::cutControls(w.get()).isEmpty()) << test::cutControls(w.get()).join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(test::saveScreenshot(*w, QStringLiteral("frmPulisciImmagini.png")));
    // A larger window gives its room to the list.
    const QSize listSize = list->size();
    w->resize(w->width() + 200, w->height() + 150);
    // Processing events lets the layout apply the new size before the list is measured.
    QApplication::processEvents();
    EXPECT_GT(list->width(), listSize.width());
    EXPECT_GT(list->height(), listSize.height());
    EXPECT_TRUE(test::cutControls(w.get()).isEmpty()) << test::cutControls(w.get()).join(QStringLiteral("; ")).toStdString();
}
