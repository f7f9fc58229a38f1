// The compaction when the user quits shows its notice, the window without caption that also
// serves the backup of the Vetus import.
#include "mainwindow_fixture.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "shop/ui/frmcompattadb.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>

namespace mx::test {

TEST_F(MainWindowTest, TheTenthCloseShowsTheCompactionNotice)
{
    frmMain& w = loaded();
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("Times"), QStringLiteral("9"));
    QStringList shown;
    setPumpHook([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* notice = qobject_cast<frmCompattaDB*>(top); notice && notice->isVisible())
                shown << notice->Label1()->text();
    });
    w.mnuEsci_Click();
    setPumpHook({});
    EXPECT_FALSE(shown.isEmpty());
    for (const QString& text : shown)
        EXPECT_EQ(text, QStringLiteral("Compattazione del database in corso..."));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/catalog.tmp"))); // it compacted
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmCompattaDB*>(top)) << "the notice is released";
}

} // namespace mx::test
