// The main window's start-up load, activation and unload.
#include "mainwindow/contextkeys.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/startup.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/settings.h"
#include "shop/ui/frmabout.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTabBar>

namespace mx::test {

namespace {

// Normalises separators and "." or ".." parts, so a shop folder built by concatenation compares
// equal to the folder the window stores.
QString pathOf(const QString& p) { return QDir::cleanPath(p); }

// One row of the start-up table: what serverpath.net holds, whether the shop is locked, the
// scripted answers and folder choice, and what Form_Load must return, which shop it must show and
// which message comes first.
struct StartCase {
    const char* name;
    const char* serverpath;   // nullptr: no file; "@shop2", "@empty" name the folders of the test
    bool lockShop;            // the named shop is held by another process
    QList<MsgResult> answers; // in order
    const char* chosenFolder; // folder chooser answer ("@shop2", "" cancel, nullptr: none asked)
    // Form_Load's return value; in the table below 1 means the shop was opened directly, 2 that it
    // was opened after the user picked another folder, and 0 that the window unloaded.
    int result;
    const char* shownShop;    // "@program" or "@shop2"; nullptr: the window unloaded
    const char* message;      // the first message, or nullptr for none
};

// Lets gtest print a failing parameter by its case name instead of the struct's raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartTable : public MainWindowTest, public ::testing::WithParamInterface<StartCase> {
protected:
    // Turns the placeholders into this run's paths, so one string serves as serverpath content,
    // chosen folder and expected message. For example "La cartella '@empty' ..." becomes the
    // message with the temporary empty folder's path. Text without placeholders, including "",
    // comes back unchanged.
    QString resolve(const char* text)
    {
        QString s = QString::fromUtf8(text);
        s.replace(QStringLiteral("@shop2"), tmp.path() + QStringLiteral("/shop2"));
        s.replace(QStringLiteral("@empty"), tmp.path() + QStringLiteral("/empty"));
        s.replace(QStringLiteral("@program"), program);
        return s;
    }
};

} // namespace

TEST_P(StartTable, LoadsTheShopOfServerpathOrAsks)
{
    const StartCase& c = GetParam();
    // Both folders exist in every case, so each placeholder in the table names a real folder.
    makeDemoShop(tmp.path() + QStringLiteral("/shop2"));
    QDir().mkpath(tmp.path() + QStringLiteral("/empty"));
    // A nullptr writes no file, while "" writes an empty one. Otherwise the resolved path is
    // followed by CRLF, and the spaces around "  @shop2  " stay in the line; that case still
    // expects shop2 to open.
    if (c.serverpath)
        writeBytes(program + QStringLiteral("/serverpath.net"),
                   *c.serverpath ? resolve(c.serverpath).toLocal8Bit() + "\r\n" : QByteArray());
    // The lock lives until the test ends, so Form_Load finds catalog.mdb held. If it cannot be
    // taken, the ASSERT stops the case before it checks for a message that could not appear.
    std::unique_ptr<OtherProcessLock> lock;
    if (c.lockShop) {
        lock = std::make_unique<OtherProcessLock>(program + QStringLiteral("/catalog.mdb"));
        ASSERT_TRUE(lock->held());
    }
    // Queued in table order; the questions take them in that order.
    for (MsgResult r : c.answers)
        user.answer(r);
    // "" resolves to an empty path, the cancelled chooser; nullptr queues no folder at all.
    if (c.chosenFolder) {
        user.folder(resolve(c.chosenFolder));
        // A chosen shop that brings its own templates and language modules offers to import them.
        if (QString::fromUtf8(c.chosenFolder).startsWith(QLatin1Char('@')) && *c.chosenFolder) {
            user.answer(MsgResult::No, QStringLiteral("Importare i template?"));
            user.answer(MsgResult::No, QStringLiteral("Importare i moduli linguistici?"));
        }
    }

    frmMain& w = window();
    EXPECT_EQ(w.Form_Load(), c.result);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    if (c.message) {
        ASSERT_FALSE(user.messages().isEmpty());
        // The expected text is resolved too, so a folder placeholder in the message matches the
        // real path.
        EXPECT_EQ(user.messages().first().text, resolve(c.message));
    } else {
        EXPECT_TRUE(user.messages().isEmpty()) << user.messageTexts().join(QLatin1Char('|')).toStdString();
    }
    // An unloaded window must be hidden and must leave the shop database null or closed; either
    // state passes the check below.
    if (!c.shownShop) {
        EXPECT_TRUE(w.isUnloaded());
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(state.DatabaseNegozio && state.DatabaseNegozio->isOpen());
        return;
    }
    const QString shop = resolve(c.shownShop);
    EXPECT_FALSE(w.isUnloaded());
    EXPECT_EQ(pathOf(state.CartellaNegozio), pathOf(shop));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mercatix - ") + state.CartellaNegozio);
    // The demo shop's three departments under "Negozio", the first one selected, its tab applied.
    ASSERT_EQ(w.albero().nodes().size(), 4);
    EXPECT_EQ(w.tvwCategorie()->topLevelItem(0)->text(0), QStringLiteral("Negozio"));
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat001"));
    EXPECT_TRUE(visible(QStringLiteral("picCategorie_2")));
    EXPECT_EQ(state.LinguaCorrente, 1);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblLingua"))->text(), QStringLiteral("italiano"));
}

// The name generator uses each case's name, so a failure reads as, for example, .../ShopInUse.
INSTANTIATE_TEST_SUITE_P(
    Startup, StartTable,
    ::testing::Values(
        StartCase { "NoServerpath", nullptr, false, {}, nullptr, 1, "@program", nullptr },
        StartCase { "EmptyServerpath", "", false, {}, nullptr, 1, "@program", nullptr },
        StartCase { "ServerpathNamesAnotherShop", "  @shop2  ", false, {}, nullptr, 1, "@shop2", nullptr },
        StartCase { "FolderWithoutShopAnsweredNo", "@empty", false, { MsgResult::No }, nullptr, 0, nullptr,
                    "La cartella '@empty' non contiene un negozio valido.\nSi desidera aprire un altro negozio?" },
        StartCase { "FolderWithoutShopChooserCancelled", "@empty", false, { MsgResult::Yes }, "", 0, nullptr,
                    "La cartella '@empty' non contiene un negozio valido.\nSi desidera aprire un altro negozio?" },
        StartCase { "FolderWithoutShopAnotherChosen", "@empty", false, { MsgResult::Yes }, "@shop2", 2, "@shop2",
                    "La cartella '@empty' non contiene un negozio valido.\nSi desidera aprire un altro negozio?" },
        StartCase { "ShopInUse", nullptr, true, { MsgResult::No }, nullptr, 0, nullptr,
                    "Il database è utilizzato da un altro utente.\nSi desidera aprire un altro negozio?" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, LoadWritesTheSettingsAndShowsTheMenusOfWhatIsInstalled)
{
    struct Case {
        QStringList files;
        bool gestix;
        bool guida, so, giacenze, importaGX, quarzo;
    };
    // A pdf or rtf manual shows the guide entry and rivex.exe shows mnuSO. gxg.exe alone, with no
    // AppPath registered, shows none of the invoicing entries. With AppPath set and quarzoimp.exe
    // present as well, all three invoicing entries show.
    const Case cases[] = {
        { {}, false, false, false, false, false, false },
        { { QStringLiteral("manuale_template2.pdf") }, false, true, false, false, false, false },
        { { QStringLiteral("manuale_template2.rtf"), QStringLiteral("rivex.exe") }, false, true, true, false, false, false },
        { { QStringLiteral("gxg.exe") }, false, false, false, false, false, false },
        { { QStringLiteral("gxg.exe"), QStringLiteral("quarzoimp.exe") }, true, false, false, true, true, true },
    };
    for (const Case& c : cases) {
        TempDir folder;
        const QString prog = folder.path() + QStringLiteral("/program");
        makeDemoShop(prog);
        for (const QString& f : c.files)
            writeBytes(prog + QLatin1Char('/') + f, "x");
        QSettings gx(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mercatix"), QStringLiteral("GXV3"));
        // Written in every case, as an empty value when there is no invoicing program, so the
        // previous case's path does not carry over.
        gx.setValue(QStringLiteral("AppPath/AppPath"), c.gestix ? QStringLiteral("/opt/gx") : QString());
        gx.sync();
        // Removed first, so reading "1" afterwards proves this load wrote it.
        DeleteSetting(QStringLiteral("AppIni"), QStringLiteral("smartbuild"));

        // A fresh state and window for each case, destroyed at the end of the iteration, so one
        // load never sees another's menus.
        ShopState s;
        frmMain w(s, prog);
        ASSERT_EQ(w.Form_Load(), 1) << user.report().toStdString();
        const QString files = c.files.join(QLatin1Char(','));
        EXPECT_EQ(w.menuEntry(QStringLiteral("mnuGuida_3"))->isVisible(), c.guida) << files.toStdString();
        EXPECT_EQ(w.menuEntry(QStringLiteral("mnuSO"))->isVisible(), c.so) << files.toStdString();
        EXPECT_EQ(w.menuEntry(QStringLiteral("mnuGXgiac"))->isVisible(), c.giacenze) << files.toStdString();
        // Enabled with the invoicing program once the import is built.
        EXPECT_EQ(w.menuEntry(QStringLiteral("mnuImportaGX"))->isEnabled(),
                  c.importaGX && realizzato(QStringLiteral("mnuImportaGX")))
            << files.toStdString();
        EXPECT_EQ(w.menuEntry(QStringLiteral("mnuImportaQZ"))->isVisible(), c.quarzo) << files.toStdString();
        EXPECT_TRUE(w.menuEntry(QStringLiteral("mnuFileG1_2"))->isVisible());
        EXPECT_FALSE(w.findChild<QWidget*>(QStringLiteral("picSfondo_1"))->isHidden());
        EXPECT_EQ(GetSetting(QStringLiteral("AppIni"), QStringLiteral("smartbuild")), QStringLiteral("1"));
        EXPECT_EQ(GetSetting(QStringLiteral("AppIni"), QStringLiteral("Path")), prog);
    }
}

TEST_F(MainWindowTest, FirstActivationClosesTheSplashAndEveryActivationTakesThePageExtension)
{
    frmMain& w = window();
    auto* splash = new frmAbout(state, program);
    splash->show();
    // Tracks the splash. The test expects activation to hide it and then delete it through the
    // posted DeferredDelete events, so the pointer is null only after those events are sent.
    QPointer<frmAbout> watch(splash);
    w.setSplash(splash);
    ASSERT_EQ(w.Form_Load(), 1);
    // The splash stays through the whole load.
    EXPECT_FALSE(state.AvvioCompletato);
    EXPECT_TRUE(splash->isVisible());
    w.show();
    w.Form_Activate();
    EXPECT_TRUE(state.AvvioCompletato);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(state.EstensionePagine, QStringLiteral(".php"));
    // Cleared so the second activation has to set the extension again; this proves that every
    // activation sets it, not only the first.
    state.EstensionePagine.clear();
    w.Form_Activate();
    EXPECT_EQ(state.EstensionePagine, QStringLiteral(".php"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(MainWindowTest, OnlyTheUsersCloseCountsTowardsCompaction)
{
    // Starts at 9, so a single close by the user reaches the tenth and resets the count.
    const auto times = [] { return GetSetting(QStringLiteral("AppIni"), QStringLiteral("Times")); };
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("Times"), QStringLiteral("9"));
    {
        frmMain& w = loaded();
        // Opening another shop reloads the window, which runs the whole load again (the
        // order-download program installed meanwhile shows its entry), and is no close of the
        // user's.
        makeDemoShop(tmp.path() + QStringLiteral("/shop2"));
        // Written after the load, so mnuSO stays hidden until reopening the shop runs the load
        // again.
        writeBytes(program + QStringLiteral("/rivex.exe"), "x");
        EXPECT_FALSE(w.menuEntry(QStringLiteral("mnuSO"))->isVisible());
        // shop2 is a demo shop with its own templates and language modules, so both import
        // questions come and are answered No.
        user.answer(MsgResult::No, QStringLiteral("Importare i template?"));
        user.answer(MsgResult::No, QStringLiteral("Importare i moduli linguistici?"));
        EXPECT_TRUE(w.store().ApriNegozio(tmp.path() + QStringLiteral("/shop2")));
        // Reopening the shop is not a close by the user, so the count stays at 9.
        EXPECT_EQ(times(), QStringLiteral("9"));
        EXPECT_EQ(pathOf(state.CartellaNegozio), pathOf(tmp.path() + QStringLiteral("/shop2")));
        EXPECT_FALSE(w.isUnloaded());
        EXPECT_TRUE(w.menuEntry(QStringLiteral("mnuSO"))->isVisible());
        // "&Esci" is the user's: the tenth close compacts and starts the count again.
        w.menuEntry(QStringLiteral("mnuEsci"))->trigger();
        EXPECT_TRUE(w.isUnloaded());
        EXPECT_EQ(times(), QStringLiteral("0"));
        // After the exit the shop database pointer is null.
        EXPECT_FALSE(state.DatabaseNegozio);
    }
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

} // namespace mx::test
