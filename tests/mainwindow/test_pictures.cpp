// The record pictures of the main window: the boxes of the products, departments and shop
// logos as the records name their pictures, the clear commands that follow them, the set
// commands through the picture chooser, and the clean-up entry of the File menu.
#include "catalogue/ui/frmimmagine.h"
#include "import/modal_steps.h"
#include "mainwindow/panels_fixture.h"
#include "platform/settings.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace mx::test {

namespace {

class PicturesTest : public PanelsTest {
protected:
    PicturesTest()
    {
        QDir().mkpath(work);
        picture(QStringLiteral("stretta.bmp"), { 20, 200 });
        picture(QStringLiteral("piccola.bmp"), { 40, 30 });
        picture(QStringLiteral("bottone2.bmp"), { 30, 20 });
    }
    void picture(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(200, 80, 40));
        ASSERT_TRUE(image.save(work + QLatin1Char('/') + name, "BMP"));
    }
    QLabel* image(const char* name) { return main->findChild<QLabel*>(QString::fromUtf8(name)); }
    bool shown(const char* name) { return image(name)->isVisibleTo(image(name)->parentWidget()); }

    QString work = program + QStringLiteral("/work");
};

} // namespace

// A product without pictures: three hidden images, the three clear commands off. A name whose
// file is missing: the stock picture at the box's corner and the clear command on; clearing it
// hides the image and switches the command off. A narrow tall picture is centred across and
// starts at the top.
TEST_F(PicturesTest, ProductBoxesFollowTheirRecord)
{
    frmMain& w = loaded();
    nodo(QStringLiteral("cat001"));
    for (const char* img : { "imgArticolo_0", "imgArticolo_1", "imgArticolo_2" })
        EXPECT_FALSE(shown(img)) << img;
    for (const char* off : { "cmdButton_10", "cmdButton_22", "cmdButton_27", "mnuEliminaImmagine_1", "mnuEliminaImmagineArt" })
        EXPECT_FALSE(enabled(QString::fromUtf8(off))) << off;
    for (const char* on : { "cmdButton_9", "cmdButton_23", "cmdButton_26", "mnuImpostaImmagine_2" })
        EXPECT_TRUE(enabled(QString::fromUtf8(on))) << on;

    execShop(program, QStringLiteral("UPDATE articoli SET immagine0 = 'STRETTA.BMP', immagine1 = 'manca.jpg', "
                                     "immagine2 = '../catalog.mdb' WHERE ID = 1"));
    w.dataSource(ShopData::Articoli).refresh();
    QWidget* box = main->findChild<QWidget*>(QStringLiteral("picImmagineArticolo_0"));
    EXPECT_TRUE(shown("imgArticolo_0"));
    EXPECT_EQ(image("imgArticolo_0")->geometry(), QRect((box->width() - 20) / 2, 0, 20, 200));
    for (const char* broken : { "imgArticolo_1", "imgArticolo_2" }) {
        EXPECT_TRUE(shown(broken)) << broken;
        EXPECT_EQ(image(broken)->pos(), QPoint(0, 0)) << broken;
        EXPECT_EQ(image(broken)->size(), QSize(32, 32)) << broken; // the stock missing picture
    }
    for (const char* on : { "cmdButton_10", "cmdButton_22", "cmdButton_27", "mnuEliminaImmagineArt" })
        EXPECT_TRUE(enabled(QString::fromUtf8(on))) << on;

    w.EseguiComando(22);
    EXPECT_FALSE(shown("imgArticolo_1"));
    EXPECT_FALSE(enabled(QStringLiteral("cmdButton_22")));
    EXPECT_FALSE(enabled(QStringLiteral("mnuEliminaImmagine_2")));
    EXPECT_TRUE(enabled(QStringLiteral("mnuEliminaImmagineArt")));
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT immagine1 FROM articoli WHERE ID = 1")).value(0).value(0).toString(),
              QString());
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// The button picture follows the editing language: language 2 shows its own picture, and a
// department with a button in language 1 only shows none in language 2. The logos show from
// the load and go with their clear command.
TEST_F(PicturesTest, DepartmentButtonInTheEditingLanguageAndTheLogos)
{
    execShop(program, QStringLiteral("UPDATE lingue SET lingua2 = 'inglese'"));
    execShop(program, QStringLiteral("UPDATE categorie SET immagine1 = 'piccola.bmp', immagine1_l2 = 'bottone2.bmp' "
                                     "WHERE ID = 'cat001'"));
    execShop(program, QStringLiteral("UPDATE categorie SET immagine1 = 'piccola.bmp' WHERE ID = 'cat003'"));
    execShop(program, QStringLiteral("UPDATE generale SET immagine0 = 'piccola.bmp'"));
    frmMain& w = loaded();
    EXPECT_TRUE(shown("imgNegozio_0"));
    EXPECT_FALSE(shown("imgNegozio_1"));
    EXPECT_TRUE(enabled(QStringLiteral("cmdButton_28")));
    EXPECT_FALSE(enabled(QStringLiteral("cmdButton_33")));

    nodo(QStringLiteral("cat001"));
    EXPECT_EQ(image("imgCategoria_1")->size(), QSize(40, 30));
    w.SetLingua(2);
    ASSERT_EQ(w.dataSource(ShopData::Categorie).field(QStringLiteral("ID")).toString(), QStringLiteral("cat001"));
    EXPECT_TRUE(shown("imgCategoria_1"));
    EXPECT_EQ(image("imgCategoria_1")->size(), QSize(30, 20));
    EXPECT_TRUE(enabled(QStringLiteral("cmdButton_24")));
    nodo(QStringLiteral("cat003"));
    EXPECT_FALSE(shown("imgCategoria_1"));
    EXPECT_FALSE(enabled(QStringLiteral("cmdButton_24")));
    EXPECT_FALSE(enabled(QStringLiteral("mnuTasto_1")));

    nodo(kRadice);
    w.EseguiComando(28);
    EXPECT_FALSE(shown("imgNegozio_0"));
    EXPECT_FALSE(enabled(QStringLiteral("cmdButton_28")));
    EXPECT_FALSE(enabled(QStringLiteral("mnuEliminaLogoR_1")));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// A set command opens the chooser on the slot's picture; cancelled, it changes nothing and the
// chooser is gone. Chosen, the row takes the name and the size, and the box shows it.
TEST_F(PicturesTest, SetCommandsGoThroughTheChooser)
{
    execShop(program, QStringLiteral("UPDATE articoli SET immagine2 = 'piccola.bmp', imgX2 = 40, imgY2 = 30 WHERE ID = 1"));
    frmMain& w = loaded();
    nodo(QStringLiteral("cat001"));
    QString preselected;
    {
        ModalSteps steps({ { QStringLiteral("frmImmagine"), [&](QWidget* d) {
                                preselected = d->findChild<QLineEdit*>(QStringLiteral("txtParametri"))->text();
                                d->findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
                            } } });
        w.EseguiComando(26);
        EXPECT_TRUE(steps.done());
    }
    EXPECT_EQ(preselected, QStringLiteral("piccola.bmp"));
    EXPECT_TRUE(main->findChildren<frmImmagine*>().isEmpty());
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT immagine2, imgX2 FROM articoli WHERE ID = 1")).value(0),
              (QList<Value> { Value(QStringLiteral("piccola.bmp")), Value(40.0) }));
    EXPECT_EQ(image("imgArticolo_2")->size(), QSize(40, 30));

    // The department picture, from the picture folder (second tab), by the menu entry.
    nodo(QStringLiteral("cat003"));
    {
        ModalSteps steps({ { QStringLiteral("frmImmagine"), [&](QWidget* d) {
                                auto* sito = d->findChild<QListWidget*>(QStringLiteral("Sito"));
                                sito->setCurrentItem(sito->findItems(QStringLiteral("stretta.bmp"), Qt::MatchExactly).first());
                                d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                            } } });
        w.menuEntry(QStringLiteral("mnuImmagineCat_0"))->trigger();
        EXPECT_TRUE(steps.done());
    }
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT immagine0, imgX0, imgY0 FROM categorie WHERE ID = 'cat003'")).value(0),
              (QList<Value> { Value(QStringLiteral("stretta.bmp")), Value(20.0), Value(200.0) }));
    EXPECT_TRUE(shown("imgCategoria_0"));
    EXPECT_TRUE(enabled(QStringLiteral("cmdButton_18")));
    EXPECT_EQ(QDir(work).entryList(QDir::Files).size(), 3); // nothing written to the folder
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// A logo the settings record refuses is said, not taken as stored: the record and its box stay
// as they were.
TEST_F(PicturesTest, ALogoTheRecordRefusesIsSaid)
{
    execShop(program, QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE OF immagine0 ON generale "
                                     "WHEN NEW.immagine0 IS NOT OLD.immagine0 BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
    execShop(program, QStringLiteral("UPDATE generale SET immagine0 = NULL"));
    frmMain& w = loaded();
    {
        ModalSteps steps({ { QStringLiteral("frmImmagine"), [&](QWidget* d) {
                                auto* sito = d->findChild<QListWidget*>(QStringLiteral("Sito"));
                                sito->setCurrentItem(sito->findItems(QStringLiteral("piccola.bmp"), Qt::MatchExactly).first());
                                d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                            } } });
        w.EseguiComando(29);
        EXPECT_TRUE(steps.done());
    }
    EXPECT_EQ(user.lastMessage().text, QStringLiteral("Impossibile registrare il logo scelto nelle impostazioni del negozio."));
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(queryShop(program, QStringLiteral("SELECT immagine0 FROM generale")).value(0).value(0).isNull());
    EXPECT_FALSE(shown("imgNegozio_0"));
    EXPECT_FALSE(enabled(QStringLiteral("cmdButton_28")));
}

// File > "Rimuovi immagini inutilizzate...": the question names the picture folder; No opens
// nothing, Yes the clean-up window.
TEST_F(PicturesTest, TheCleanUpEntryAsksFirst)
{
    frmMain& w = loaded();
    user.answer(MsgResult::No, QStringLiteral("Nella cartella delle immagini interne (") + work + QStringLiteral(")\n"));
    w.menuEntry(QStringLiteral("mnuFileG2_2"))->trigger();
    EXPECT_EQ(user.lastMessage().text,
              QStringLiteral("Nella cartella delle immagini interne (") + work
                  + QStringLiteral(")\nsaranno cercate tutte le immagini non più associate al negozio.\n"
                                   "Sarà quindi possibile selezionarle per rimuoverle.\n\n"
                                   "Affinché le immagini non siano più caricate sul sito sarà necessario\n"
                                   "inoltre pulire le cartelle di lavoro e ricostruire il sito.\n\n"
                                   "Questa operazione può richiedere diversi minuti.\n"
                                   "Si desidera procedere con la ricerca?"));
    EXPECT_EQ(user.lastMessage().defaultButton, 1);
    QString status;
    {
        ModalSteps steps({ { QStringLiteral("frmPulisciImmagini"), [&](QWidget* d) {
                                QTimer::singleShot(50, d, [d, &status] {
                                    status = d->findChild<QLabel*>(QStringLiteral("lblProg"))->text();
                                    d->findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
                                });
                            } } });
        user.answer(MsgResult::Yes);
        w.menuEntry(QStringLiteral("mnuFileG2_2"))->trigger();
        EXPECT_TRUE(steps.done());
    }
    EXPECT_EQ(status, QStringLiteral("Ricerca terminata: sono state trovate 3 immagini inutilizzate"));
    EXPECT_EQ(QDir(work).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// The products tab with the three pictures of a product, one of them missing: the boxes and
// their buttons are not cut. With MX_SCREENSHOT_DIR set (scripts/screenshots.sh) the window is
// saved there.
TEST_F(PicturesTest, ProductsTabWithThreePicturesOneMissing)
{
    QFile::copy(dataDir() + QStringLiteral("/catalogue/vaso.gif"), work + QStringLiteral("/vaso.gif"));
    execShop(program, QStringLiteral("UPDATE articoli SET immagine0 = 'vaso.gif', immagine1 = 'piccola.bmp', "
                                     "immagine2 = 'manca.jpg' WHERE ID = 1"));
    frmMain& w = loaded();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    nodo(QStringLiteral("cat001"));
    scheda(1);
    QApplication::processEvents();
    for (const char* img : { "imgArticolo_0", "imgArticolo_1", "imgArticolo_2" })
        EXPECT_TRUE(image(img)->isVisible()) << img;
    EXPECT_EQ(image("imgArticolo_2")->pos(), QPoint(0, 0));
    QStringList cut;
    for (const QString& c : test::cutControls(&w))
        if (c.startsWith(QLatin1String("cmdButton_")) || c.contains(QLatin1String("Immagine")))
            cut << c;
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(test::saveScreenshot(w, QStringLiteral("tab_articoli_immagini.png")));
}

} // namespace mx::test
