#pragma once
// The main window's tests: a copy of the built program folder (itself the demo shop) with the
// fixture template "demo" chosen, a scripted user and a main window on them.
#include "common/testutil.h"
#include "mainwindow/ui/frmmain.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstate.h"

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace mx::test {

// A copy of the built demo shop at folder, with generale.template = template ("" leaves it).
void makeDemoShop(const QString& folder, const QString& templateName = QStringLiteral("demo"));
// Runs SQL on a shop's catalog.mdb (through the open shop's connection when it is open).
void execShop(const QString& shopFolder, const QString& sql);
QList<QList<Value>> queryShop(const QString& shopFolder, const QString& sql);

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // Creates the window (without loading).
    frmMain& window();
    // Creates and loads the window; expects the load to succeed without questions.
    frmMain& loaded();

    QWidget* control(const QString& name) { return window().findChild<QWidget*>(name); }
    bool visible(const QString& name);       // the control's own visibility (or the menu entry's)
    bool enabled(const QString& name);       // the control's own enabled flag (or the menu entry's)

    TempDir tmp;
    QString program = tmp.path() + QStringLiteral("/program");
    ScriptedInteraction user;
    ShopState state;
    std::unique_ptr<frmMain> main;
};

// A program folder with the build tests' small template "mini" and their language modules, and
// a shop in another folder using that template, which serverpath.net names; while the test
// runs, the program finds that program folder (MERCATIX_PROGRAM_DIR).
class ShopElsewhereTest : public ::testing::Test {
protected:
    ShopElsewhereTest(const QString& programName, const QString& shopName);
    ~ShopElsewhereTest() override;

    // Creates and loads the main window, and activates it once.
    frmMain& loaded();
    // After a reload: the same shop is open, exclusively, in the loaded and enabled window, as
    // after a start whose first activation has happened.
    void expectShopOpenAgain();

    TempDir tmp;
    QString program;
    QString shop;
    ScriptedInteraction user;
    ShopState state;
    std::unique_ptr<frmMain> main;

private:
    QByteArray m_oldProgramDir;
};

} // namespace mx::test
