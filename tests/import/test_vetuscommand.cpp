// The Vetus import from the main window's File menu, with the scripted user: the notice while
// the backup is made, the backup's message or question, the dialog with its folder check, and
// the reloaded main window after the import.
#include "import/modal_steps.h"
#include "import/vetus_fixture.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/files.h"
#include "platform/pump.h"
#include "shop/ui/frmcompattadb.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace mx::test {
namespace {

const QString kNonNegozio = t("La cartella selezionata non contiene un negozio");
const QString kDomanda = t("Non è possibile creare un backup del negozio:\r\nprocedere comunque all'importazione?");

QLineEdit* txtCart(QWidget* w) { return w->findChild<QLineEdit*>(t("txtCart")); }

class VetusCommandTest : public MainWindowTest {
protected:
    VetusCommandTest()
    {
        user.onUnexpected(ScriptedInteraction::Unexpected::Record);
        QDir().mkpath(notAShop);
    }
    ~VetusCommandTest() override { setPumpHook({}); }

    void writeSource(const std::function<void(QList<JetTable>&)>& change = {})
    {
        QList<JetTable> tables = fullVetusShop(*state.DatabaseNegozio);
        if (change)
            change(tables);
        writeVetusShop(vetus, JetVersion::Jet4, tables);
        writeVetusWork(vetus);
    }
    // Runs the menu entry; the notice's text while the backup is made is kept.
    void run()
    {
        setPumpHook([this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* notice = qobject_cast<frmCompattaDB*>(w); notice && notice->isVisible())
                    noticeText = notice->Label1()->text();
        });
        main->menuEntry(t("mnuFileG1_3"))->trigger();
        setPumpHook({});
    }
    // The main window reloaded with the shop open, as after a start whose first activation ran.
    void expectReloaded()
    {
        ASSERT_TRUE(state.DatabaseNegozio);
        EXPECT_EQ(state.CartellaNegozio, program);
        EXPECT_TRUE(state.AvvioCompletato);
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->isEnabled());
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<frmCompattaDB*>(w)) << "the notice is released";
    }
    QString backupMessage(const QString& name) const
    {
        return t("E' stato creato un backup del file \"catalog.mdb\" col nome \"") + program + QLatin1Char('/') + name
            + QLatin1Char('"');
    }

    QString vetus = tmp.path() + t("/vetus");
    QString notAShop = tmp.path() + t("/altro");
    QString noticeText;
};

TEST_F(VetusCommandTest, BackupDialogImportAndTheReloadedWindow)
{
    frmMain& w = loaded();
    writeSource();
    const QByteArray database = readBytes(program + t("/catalog.mdb"));
    user.folder(notAShop).folder(vetus);
    ModalSteps steps({
        { t("frmImportaVetus"),
          [&](QWidget* d) {
              EXPECT_EQ(d->windowTitle(), t("Mercatix - Importazione da negozi Vetus"));
              EXPECT_TRUE(txtCart(d)->isReadOnly());
              EXPECT_FALSE(button(d, "cmdOK")->isEnabled());
              EXPECT_EQ(button(d, "cmdCart")->toolTip(), t("Seleziona la cartella"));
              // A folder without catalog.mdb is refused and the box keeps its text.
              button(d, "cmdCart")->click();
              EXPECT_EQ(user.lastMessage().text, kNonNegozio);
              EXPECT_EQ(user.lastMessage().icon, MsgIcon::Information);
              EXPECT_EQ(txtCart(d)->text(), QString());
              EXPECT_FALSE(button(d, "cmdOK")->isEnabled());
              button(d, "cmdCart")->click();
              EXPECT_EQ(txtCart(d)->text(), vetus);
              EXPECT_TRUE(button(d, "cmdOK")->isEnabled());
              button(d, "cmdOK")->click();
          } },
        // The reload after the import finds no template: the user chooses one.
        { t("frmTemplate"),
          [](QWidget* d) {
              auto* list = d->findChild<QListWidget*>(t("lstTemplate"));
              const auto found = list->findItems(t("demo"), Qt::MatchExactly);
              ASSERT_EQ(found.size(), 1);
              list->setCurrentItem(found.first());
              button(d, "cmdOK")->click();
          } },
    });
    run();

    EXPECT_TRUE(steps.done()) << steps.seen().join(t(", ")).toStdString();
    EXPECT_EQ(steps.seen(), (QStringList { t("frmImportaVetus"), t("frmTemplate") }));
    EXPECT_EQ(noticeText, t("Creazione backup..."));
    EXPECT_EQ(readBytes(program + t("/catalog.000")), database);
    EXPECT_EQ(user.messageTexts(),
              (QStringList { backupMessage(t("catalog.000")), kNonNegozio, t("Importazione terminata correttamente") }));
    EXPECT_EQ(user.messages().first().icon, MsgIcon::Information);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();

    // The reloaded window shows the imported tree.
    expectReloaded();
    EXPECT_TRUE(w.tvwCategorie()->item(t("cat100")));
    EXPECT_TRUE(w.tvwCategorie()->item(t("cat101")));
    EXPECT_FALSE(w.tvwCategorie()->item(t("cat001")));
    EXPECT_EQ(queryShop(program, t("SELECT template, titolo FROM generale")).value(0),
              (QList<Value> { Value(t("demo")), Value(t("Ceramiche Vetus")) }));
    EXPECT_EQ(readBytes(program + t("/work/b.gif")), "immagine b");
}

// Without a backup the user is asked; No imports nothing and shows no dialog, Yes shows it.
// Annulla there imports nothing; a backup made stays.
TEST_F(VetusCommandTest, NoBackupAsksAndAnnullaImportsNothing)
{
    loaded();
    writeSource();
    const QString was = snapshot(*state.DatabaseNegozio);
    {
        fs::FaultInjection full([](fs::Op op, const QString& path) {
            return op == fs::Op::Open && path.contains(t("/catalog.0"));
        });
        user.answer(MsgResult::No, t("procedere comunque"));
        {
            ModalSteps none({});
            run();
            EXPECT_TRUE(none.seen().isEmpty()) << none.seen().join(t(", ")).toStdString();
        }
        ASSERT_EQ(user.messages().size(), 1);
        EXPECT_EQ(user.lastMessage().text, kDomanda);
        EXPECT_EQ(user.lastMessage().icon, MsgIcon::Question);
        EXPECT_EQ(user.lastMessage().buttons, MsgButtons::YesNo);
        EXPECT_EQ(user.lastMessage().defaultButton, 1);
        expectReloaded();
        EXPECT_FALSE(QFileInfo::exists(program + t("/catalog.000")));

        user.clear();
        user.answer(MsgResult::Yes, t("procedere comunque"));
        ModalSteps annulla({ { t("frmImportaVetus"), [](QWidget* d) { button(d, "cmdAnnulla")->click(); } } });
        run();
        EXPECT_EQ(annulla.seen(), QStringList { t("frmImportaVetus") });
        expectReloaded();
    }
    // With a backup; the dialog closed by its close box.
    user.clear();
    ModalSteps closeBox({ { t("frmImportaVetus"), [](QWidget* d) { d->close(); } } });
    run();
    EXPECT_EQ(closeBox.seen(), QStringList { t("frmImportaVetus") });
    EXPECT_EQ(user.messageTexts(), QStringList { backupMessage(t("catalog.000")) });
    EXPECT_TRUE(QFileInfo::exists(program + t("/catalog.000")));
    EXPECT_EQ(snapshot(*state.DatabaseNegozio), was);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// An import that fails closes the dialog with the reason; the shop stays as it was, open in
// the main window, and the program goes on.
TEST_F(VetusCommandTest, AFailedImportLeavesTheShopOpenAsItWas)
{
    frmMain& w = loaded();
    writeSource([](QList<JetTable>& tables) {
        JetTable& paesi = tableOf(tables, t("paesi"));
        paesi.columns << JetColumn { t("continente"), JetType::Text, 20 };
        for (QList<Value>& row : paesi.rows)
            row << Value(t("Europa"));
    });
    const QString was = snapshot(*state.DatabaseNegozio);
    const QMap<QString, QByteArray> work = folderContents(program + t("/work"));
    user.folder(vetus);
    ModalSteps steps({ { t("frmImportaVetus"), [](QWidget* d) {
                            button(d, "cmdCart")->click();
                            button(d, "cmdOK")->click();
                        } } });
    run();
    EXPECT_EQ(steps.seen(), QStringList { t("frmImportaVetus") });
    ASSERT_EQ(user.messages().size(), 2);
    EXPECT_EQ(user.lastMessage().text,
              t("Impossibile importare a causa del seguente errore: \r\nIl campo \"continente\" della tabella \"paesi\" "
                "del negozio di origine non esiste nel negozio aperto."));
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    expectReloaded();
    EXPECT_EQ(snapshot(*state.DatabaseNegozio), was);
    EXPECT_EQ(folderContents(program + t("/work")), work);
    EXPECT_TRUE(w.tvwCategorie()->item(t("cat001")));
}

// Another process takes the shop while it is closed for the backup: no backup, the reload
// fails and says so, and after a Yes there is no shop to import into, so no dialog.
TEST_F(VetusCommandTest, NoDialogWhenTheReloadLeftNoShopOpen)
{
    loaded();
    std::unique_ptr<OtherProcessLock> other;
    user.answer(MsgResult::No, t("utilizzato da un altro utente")).answer(MsgResult::Yes, t("procedere comunque"));
    ModalSteps none({});
    setPumpHook([&] {
        if (!other)
            other = std::make_unique<OtherProcessLock>(program + t("/catalog.mdb"));
    });
    main->menuEntry(t("mnuFileG1_3"))->trigger();
    setPumpHook({});
    ASSERT_TRUE(other && other->held());
    EXPECT_TRUE(none.seen().isEmpty()) << none.seen().join(t(", ")).toStdString();
    EXPECT_FALSE(state.DatabaseNegozio);
    EXPECT_EQ(user.messages().size(), 2);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

} // namespace
} // namespace mx::test
