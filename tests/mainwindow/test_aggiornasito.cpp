// Command 51 in the main window: the picture button and the File menu entry reach the site
// update; a shop never built gets the warning; the options dialog opens only after the typed
// connection settings were saved, and its Annulla publishes nothing.
#include "mainwindow/commands.h"
#include "mainwindow_fixture.h"
#include "platform/db/database.h"
#include "platform/settings.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace mx::test {
namespace {

TEST_F(MainWindowTest, SiteUpdateCommandChecksTheBuildSavesEditsAndShowsTheOptions)
{
    frmMain& w = loaded();
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("NoShow"), QStringLiteral("1"));
    w.EseguiComando(comando::AggiornaSito);
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_EQ(user.lastMessage().text, QStringLiteral("E' necessario costruire il negozio prima di aggiornare il sito"));

    writeBytes(state.CartellaNegozio + QStringLiteral("/mxftp.dat"), "#x#");
    // The tag database of that build, its page record with the saved (empty) server settings.
    ASSERT_TRUE(QFile::copy(program + QStringLiteral("/source.new"), program + QStringLiteral("/source.mdb")));
    Database::open(program + QStringLiteral("/source.mdb")).execute(QStringLiteral("INSERT INTO categoria (db_hostname) VALUES ('')"));
    auto* host = w.findChild<QLineEdit*>(QStringLiteral("txtHost"));
    // Typed into the Internet tab's box (hidden here), not yet saved.
    host->setText(QStringLiteral("ftp.negozio.example"));
    emit host->textEdited(host->text());
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shown = dialog->objectName();
        dialog->findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
    });
    w.menuEntry(QStringLiteral("mnuFileG4_3"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("frmImpostaFTP"));
    EXPECT_EQ(queryShop(state.CartellaNegozio, QStringLiteral("SELECT hostname FROM generale")).value(0).value(0).toString(),
              QStringLiteral("ftp.negozio.example"));
    EXPECT_EQ(user.messages().size(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace mx::test
