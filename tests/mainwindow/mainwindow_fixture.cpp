/*
 * Sets up the main window's tests on disk and in memory. makeDemoShop copies the built program
 * folder and a fixture template into a folder, then sets the shop's template through execShop.
 * execShop and queryShop each open a shop folder's catalog.mdb for a single statement.
 * MainWindowTest makes its demo shop in its constructor and creates the window only when first
 * asked for it. ShopElsewhereTest links a program folder to a separate shop with ScriviServerPath
 * and sets the program-folder environment variable until its destructor restores the old value.
 */
#include "mainwindow/mainwindow_fixture.h"

#include "platform/db/database.h"
#include "shop/shopfolder.h"

#include <QAction>
#include <QFile>

namespace mx::test {

void makeDemoShop(const QString& folder, const QString& templateName)
{
    copyTree(builtProgramDir(), folder);
    copyTree(dataDir() + QStringLiteral("/mainwindow/template"), folder + QStringLiteral("/template"));
    // An empty name leaves the template column as the copied program folder has it, which
    // ShopElsewhereTest uses for its program folder.
    if (!templateName.isEmpty())
        execShop(folder, QStringLiteral("UPDATE generale SET template = '%1'").arg(templateName));
}

void execShop(const QString& shopFolder, const QString& sql)
{
    Database db = Database::open(shopFolder + QStringLiteral("/catalog.mdb"));
    db.execute(sql);
}

QList<QList<Value>> queryShop(const QString& shopFolder, const QString& sql)
{
    Database db = Database::open(shopFolder + QStringLiteral("/catalog.mdb"));
    // The handle goes out of scope; closing it would close the open shop's shared connection.
    return db.query(sql);
}

MainWindowTest::MainWindowTest() { makeDemoShop(program); }

MainWindowTest::~MainWindowTest() { main.reset(); }

frmMain& MainWindowTest::window()
{
    // The window is built on first use, so a test can change the state or the files before the
    // window reads them.
    if (!main)
        main = std::make_unique<frmMain>(state, program);
    return *main;
}

frmMain& MainWindowTest::loaded()
{
    frmMain& w = window();
    EXPECT_EQ(w.Form_Load(), 1) << user.report().toStdString();
    w.show();
    return w;
}

ShopElsewhereTest::ShopElsewhereTest(const QString& programName, const QString& shopName)
    : program(tmp.path() + QLatin1Char('/') + programName)
    , shop(tmp.path() + QLatin1Char('/') + shopName)
{
    makeDemoShop(program, QString());
    copyTree(dataDir() + QStringLiteral("/sitebuild/template"), program + QStringLiteral("/template"));
    copyTree(dataDir() + QStringLiteral("/sitebuild/languages"), program + QStringLiteral("/languages"));
    makeDemoShop(shop, QStringLiteral("mini"));
    EXPECT_TRUE(ScriviServerPath(program, shop));
    // The previous value is kept for the destructor, where an empty value means the variable is
    // removed rather than set back.
    m_oldProgramDir = qgetenv("MERCATIX_PROGRAM_DIR");
    qputenv("MERCATIX_PROGRAM_DIR", QFile::encodeName(program));
}

ShopElsewhereTest::~ShopElsewhereTest()
{
    main.reset();
    if (m_oldProgramDir.isEmpty())
        qunsetenv("MERCATIX_PROGRAM_DIR");
    else
        qputenv("MERCATIX_PROGRAM_DIR", m_oldProgramDir);
}

frmMain& ShopElsewhereTest::loaded()
{
    main = std::make_unique<frmMain>(state, program);
    EXPECT_EQ(main->Form_Load(), 1) << user.report().toStdString();
    main->show();
    main->Form_Activate();
    return *main;
}

void ShopElsewhereTest::expectShopOpenAgain()
{
    EXPECT_EQ(state.CartellaNegozio, shop);
    ASSERT_TRUE(state.DatabaseNegozio);
    EXPECT_TRUE(state.DatabaseNegozio->isExclusive());
    EXPECT_TRUE(state.AvvioCompletato);
    EXPECT_FALSE(main->isUnloaded());
    EXPECT_TRUE(main->isEnabled());
}

bool MainWindowTest::visible(const QString& name)
{
    if (QAction* a = window().menuEntry(name))
        return a->isVisible();
    QWidget* w = control(name);
    EXPECT_TRUE(w) << name.toStdString();
    return w && !w->isHidden();
}

bool MainWindowTest::enabled(const QString& name)
{
    if (QAction* a = window().menuEntry(name))
        return a->isEnabled();
    QWidget* w = control(name);
    EXPECT_TRUE(w) << name.toStdString();
    // WA_ForceDisabled is set only by the widget's own setEnabled(false), so a control inside a
    // disabled parent still counts as enabled here.
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace mx::test
