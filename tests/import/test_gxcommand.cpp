// The Gestix import from the main window's File menu, with the scripted user and the real
// windows: the edition chooser, the options dialog, the progress window (the company panel for
// the multi-company editions), the wait cursor and the hidden main window while it runs, the
// backup before it, and the tree that shows the result.
#include "common/gestixdb.h"
#include "import/modal_steps.h"
#include "import/vetus_fixture.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/pump.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

namespace mx::test {
namespace {


const QString kDomandaGestix = t("procedere comunque all'importazione?");

// Chooses the edition's line in the chooser.
ModalSteps::Step scegli(const char* testo)
{
    return { t("frmGXChoose"), [testo](QWidget* d) {
                auto* list = d->findChild<QListWidget*>(t("lstGX"));
                const auto found = list->findItems(t(testo), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                list->setCurrentItem(found.first());
                button(d, "cmdOK")->click();
            } };
}

// Confirms the options dialog with price list 1 and the backup as given.
ModalSteps::Step opzioni(const char* dialogo, bool backup)
{
    return { t(dialogo), [backup](QWidget* d) {
                d->findChild<QComboBox*>(t("cboListino"))->setCurrentIndex(1);
                d->findChild<QCheckBox*>(t("chkBackup"))->setChecked(backup);
                button(d, "cmdOK")->click();
            } };
}

class GestixCommandTest : public MainWindowTest {
protected:
    GestixCommandTest()
    {
        user.onUnexpected(ScriptedInteraction::Unexpected::Record);
        clearPathRete();
        QSettings installed(QSettings::IniFormat, QSettings::UserScope, t("Mercatix"), t("GXV3"));
        installed.setValue(t("AppPath/AppPath"), t("/opt/gestix"));
        installed.sync();
        DatabaseGX db;
        db.categorie = { { Value(7), Value(t("Ceramiche")) }, { Value(8), Value(t("Vetri")) } };
        db.articoli = {
            { Value(1), Value(7), Value(t("CER1")), Value(t("Piatto fondo")), Value(22.0), { Value(Currency::fromRaw(100000)) }, Value(1) },
            { Value(2), Value(8), Value(t("VET1")), Value(t("Bicchiere")), Value(22.0), { Value(Currency::fromRaw(25000)) }, Value() },
        };
        writeGestixDb(gestix, db);
    }
    ~GestixCommandTest() override
    {
        setPumpHook({});
        clearPathRete();
    }

    // Runs the menu entry; while the import runs, what the main window and the progress window
    // look like is kept.
    void run()
    {
        setPumpHook([this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName().startsWith(t("frmImportaGX")) && w->objectName().endsWith(t("Prog"))
                    && w->isVisible())
                    duranteLImportazione = { main->isVisible(), main->cursor().shape() == Qt::WaitCursor };
        });
        main->menuEntry(t("mnuImportaGX"))->trigger();
        setPumpHook({});
    }
    void expectShown()
    {
        ASSERT_TRUE(state.DatabaseNegozio);
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->isEnabled());
        EXPECT_NE(main->cursor().shape(), Qt::WaitCursor);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->objectName().startsWith(t("frmImportaGX")) && w->isVisible()) << w->objectName().toStdString();
    }
    QString backupMessage(const QString& name) const
    {
        return t("E' stato creato un backup del file \"catalog.mdb\" col nome \"") + program + QLatin1Char('/') + name
            + QLatin1Char('"');
    }

    QString gestix = tmp.path() + t("/gestix.mdb");
    std::optional<std::pair<bool, bool>> duranteLImportazione; // main window visible, wait cursor
};

// The edition chosen, the options confirmed, the import shown in the progress window with the
// main window hidden under the wait cursor; then the tree shows the new departments.
TEST_F(GestixCommandTest, FromTheMenu)
{
    setPathRete(t("GXV3"), gestix);
    frmMain& w = loaded();
    ASSERT_TRUE(w.menuEntry(t("mnuImportaGX"))->isEnabled());
    ModalSteps steps({ scegli("Gestix 3"), opzioni("frmImportaGX3", false) });
    run();
    EXPECT_TRUE(steps.done()) << steps.seen().join(t(", ")).toStdString();
    EXPECT_EQ(user.messageTexts(), QStringList { t("Importazione completata") });
    ASSERT_TRUE(duranteLImportazione);
    EXPECT_EQ(*duranteLImportazione, std::make_pair(false, true));
    expectShown();
    EXPECT_TRUE(w.tvwCategorie()->item(t("qgx7")));
    EXPECT_TRUE(w.tvwCategorie()->item(t("qgx8")));
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), t("qgx8"));
    EXPECT_EQ(w.dataSource(ShopData::Articoli).field(t("codice")).toString(), t("VET1"));
    EXPECT_EQ(state.TotaleArticoli, 7);
    EXPECT_EQ(queryShop(program, t("SELECT prezzo FROM articoli WHERE codice = 'CER1'")).value(0).value(0),
              Value(Currency::fromRaw(100000)));
    EXPECT_EQ(readBytes(program + t("/gx3.ini")), QByteArray("11101011000\r\n"));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// The backup made and told; a backup that cannot be made and the answer No: nothing imported,
// the shop reloaded.
TEST_F(GestixCommandTest, Backups)
{
    setPathRete(t("GXV3"), gestix);
    loaded();
    const QString prima = snapshot(*state.DatabaseNegozio);
    {
        fs::FaultInjection full([](fs::Op op, const QString& path) {
            return op == fs::Op::Open && path.contains(t("/catalog.0"));
        });
        user.answer(MsgResult::No, kDomandaGestix);
        ModalSteps steps({ scegli("Gestix 3"), opzioni("frmImportaGX3", true) });
        run();
        EXPECT_TRUE(steps.done());
    }
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_EQ(user.lastMessage().text, t("Non è possibile creare un backup del negozio:\r\n") + kDomandaGestix);
    EXPECT_EQ(user.lastMessage().buttons, MsgButtons::YesNo);
    EXPECT_EQ(user.lastMessage().defaultButton, 1);
    EXPECT_FALSE(duranteLImportazione);
    EXPECT_TRUE(state.AvvioCompletato);
    expectShown();
    EXPECT_EQ(snapshot(*state.DatabaseNegozio), prima);
    EXPECT_EQ(readBytes(program + t("/gx3.ini")), QByteArray("11101111000\r\n"));

    user.clear();
    const QByteArray database = readBytes(program + t("/catalog.mdb"));
    ModalSteps steps({ scegli("Gestix 3"), opzioni("frmImportaGX3", true) });
    run();
    EXPECT_EQ(user.messageTexts(), (QStringList { backupMessage(t("catalog.000")), t("Importazione completata") }));
    EXPECT_EQ(readBytes(program + t("/catalog.000")), database);
    expectShown();
    EXPECT_TRUE(main->tvwCategorie()->item(t("qgx7")));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// Gestix 2 multi-company: its own wording of the backup question; Yes goes on to the company
// panel of the progress window, where the second company is chosen.
TEST_F(GestixCommandTest, MultiCompany)
{
    const QString registro = tmp.path() + t("/registro.mdb");
    DatabaseGX db;
    db.gestix3 = false;
    db.categorie = { { Value(3), Value(t("Terza")) } };
    db.articoli = { { Value(1), Value(3), Value(t("T1")), Value(), Value(), {}, Value() } };
    writeGestixDb(tmp.path() + t("/due.mdb"), db);
    writeGestixRegister(registro, { { Value(1), Value(t("Uno")), Value(gestix) },
                                    { Value(2), Value(t("Due")), Value(tmp.path() + t("/due.mdb")) } });
    setPathRete(t("GXMA2002"), registro);
    loaded();
    fs::FaultInjection full([](fs::Op op, const QString& path) { return op == fs::Op::Open && path.contains(t("/catalog.0")); });
    user.answer(MsgResult::Yes, kDomandaGestix);
    ModalSteps steps({ scegli("Gestix 2 Multiazienda"), opzioni("frmImportaGX", true),
                       { t("frmImportaGXMAProg"), [](QWidget* d) {
                            EXPECT_TRUE(d->findChild<QWidget*>(t("picSelect"))->isVisible());
                            d->findChild<QComboBox*>(t("cboSelect"))->setCurrentIndex(1);
                            button(d, "cmdOK")->click();
                        } } });
    run();
    EXPECT_TRUE(steps.done()) << steps.seen().join(t(", ")).toStdString();
    EXPECT_EQ(user.messageTexts(),
              (QStringList { t("Non è possibile creare un backup:\r\n") + kDomandaGestix, t("Importazione completata") }));
    EXPECT_EQ(*duranteLImportazione, std::make_pair(false, true));
    expectShown();
    EXPECT_TRUE(main->tvwCategorie()->item(t("qgx3")));
    EXPECT_EQ(readBytes(program + t("/gx.ini")), QByteArray("1110110\r\n"));
}

// The chooser or the options dialog cancelled (Annulla, the close box): no import, the options
// files untouched.
TEST_F(GestixCommandTest, Cancelled)
{
    setPathRete(t("GXV3"), gestix);
    loaded();
    writeBytes(program + t("/gx3.ini"), "01101011000\r\n");
    const QString prima = snapshot(*state.DatabaseNegozio);
    const QList<QList<ModalSteps::Step>> ways {
        { { t("frmGXChoose"), [](QWidget* d) { button(d, "cmdAnnulla")->click(); } } },
        { { t("frmGXChoose"), [](QWidget* d) { button(d, "cmdOK")->click(); } } }, // nothing selected
        { scegli("Gestix 3"), { t("frmImportaGX3"), [](QWidget* d) { button(d, "cmdAnnulla")->click(); } } },
        { scegli("Gestix 3"), { t("frmImportaGX3"), [](QWidget* d) { EXPECT_FALSE(windowSystemClose(d)); } } },
    };
    for (const auto& way : ways) {
        ModalSteps steps(way);
        run();
        EXPECT_TRUE(steps.done()) << steps.seen().join(t(", ")).toStdString();
    }
    EXPECT_FALSE(duranteLImportazione);
    EXPECT_TRUE(user.messages().isEmpty());
    EXPECT_EQ(readBytes(program + t("/gx3.ini")), QByteArray("01101011000\r\n"));
    EXPECT_EQ(snapshot(*state.DatabaseNegozio), prima);
    expectShown();
}

} // namespace
} // namespace mx::test
