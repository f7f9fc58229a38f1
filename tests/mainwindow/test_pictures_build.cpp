// End to end offscreen: a product's picture chosen through the chooser (an outside GIF fitted
// to 180 x 180, so stored as JPEG), then command 50 builds the shop with the shipped template:
// the product's row of the department page names the new picture with its size, and the site
// folder holds the picture.
#include "import/modal_steps.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/db/database.h"
#include "platform/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QImageReader>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>

namespace mx::test {

TEST_F(MainWindowTest, AChosenPictureReachesTheBuiltSite)
{
    execShop(program, QStringLiteral("UPDATE generale SET template = 'classico', URL = 'www.esempio.it'"));
    // Parts of the build find the program folder themselves, as the program does.
    const QByteArray oldProgramDir = qgetenv("MERCATIX_PROGRAM_DIR");
    qputenv("MERCATIX_PROGRAM_DIR", program.toLocal8Bit());
    const auto restore = qScopeGuard([&] {
        main.reset();
        if (oldProgramDir.isEmpty())
            qunsetenv("MERCATIX_PROGRAM_DIR");
        else
            qputenv("MERCATIX_PROGRAM_DIR", oldProgramDir);
    });
    const QString fuori = tmp.path() + QStringLiteral("/foto");
    QDir().mkpath(fuori);
    QFile::copy(dataDir() + QStringLiteral("/catalogue/vaso.gif"), fuori + QStringLiteral("/Vaso Blu.GIF"));
    SaveSetting(QStringLiteral("LoadImage"), QStringLiteral("Path"), fuori);

    frmMain& w = loaded();
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("cat001")));
    ASSERT_EQ(w.dataSource(ShopData::Articoli).field(QStringLiteral("ID")).toInt(), 1);
    {
        ModalSteps steps({ { QStringLiteral("frmImmagine"), [](QWidget* d) {
                                d->findChild<QCheckBox*>(QStringLiteral("chkAdatta"))->click();
                                auto* file = d->findChild<QListWidget*>(QStringLiteral("File"));
                                file->setCurrentItem(file->findItems(QStringLiteral("Vaso Blu.GIF"), Qt::MatchExactly).first());
                                d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                            } } });
        w.EseguiComando(9);
        ASSERT_TRUE(steps.done());
    }
    ASSERT_EQ(queryShop(program, QStringLiteral("SELECT immagine0, imgX0, imgY0 FROM articoli WHERE ID = 1")).value(0),
              (QList<Value> { Value(QStringLiteral("vasoblu_0000.jpg")), Value(180.0), Value(135.0) }));

    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    w.menuEntry(QStringLiteral("mnuFileG4_2"))->trigger();
    ASSERT_TRUE(user.ok()) << user.report().toStdString();
    ASSERT_EQ(user.lastMessage().text,
              QStringLiteral("Creazione del negozio terminata. Aggiornare il sito per rendere effettive le modifiche."));
    // A department page reads its products from the staging rows (db/sql.mdb, loaded into
    // MySQL when published): the product's row holds its picture tag.
    Database staging = Database::open(program + QStringLiteral("/db/sql.mdb"));
    EXPECT_EQ(staging.scalar(QStringLiteral("SELECT immagine1 FROM articoli WHERE ID = 1")).toString(),
              QStringLiteral("<img border=\"0\" src=\"vasoblu_0000.jpg\" width=\"180\" height=\"135\">"));
    QImageReader site(state.CartellaSito + QStringLiteral("/vasoblu_0000.jpg"));
    EXPECT_EQ(site.format(), QByteArray("jpeg"));
    EXPECT_EQ(site.size(), QSize(180, 135));
}

} // namespace mx::test
