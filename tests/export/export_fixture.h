#pragma once
// A program folder with the build tests' small template and language modules, a shop in
// another folder using that template (its own scripts taken out), a main window on them and an
// empty export folder. The export runs with the main window's hooks; its two dialogs answer
// as the test says.
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/esporta_ui.h"
#include "platform/files.h"
#include "shop/shopfolder.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>

namespace mx::test {

class ExportTest : public ::testing::Test {
protected:
    ExportTest()
    {
        makeDemoShop(program, QString());
        copyTree(dataDir() + QStringLiteral("/sitebuild/template"), program + QStringLiteral("/template"));
        copyTree(dataDir() + QStringLiteral("/sitebuild/languages"), program + QStringLiteral("/languages"));
        makeDemoShop(shop, QStringLiteral("mini"));
        for (const QString& name : QDir(shop + QStringLiteral("/code")).entryList(QDir::Files))
            QFile::remove(shop + QStringLiteral("/code/") + name);
        writeBytes(shop + QStringLiteral("/work/foto.jpg"), "jpeg");
        writeBytes(shop + QStringLiteral("/db/sql.mdb"), "staging");
        QDir().mkpath(shop + QStringLiteral("/altro sito"));
        execShop(shop, QStringLiteral("UPDATE generale SET siteonline = '%1/altro sito'").arg(shop));
        EXPECT_TRUE(ScriviServerPath(program, shop));
        QDir().mkpath(target);
        m_oldProgramDir = qgetenv("MERCATIX_PROGRAM_DIR");
        qputenv("MERCATIX_PROGRAM_DIR", QFile::encodeName(program));
    }
    ~ExportTest() override
    {
        main.reset();
        if (m_oldProgramDir.isEmpty())
            qunsetenv("MERCATIX_PROGRAM_DIR");
        else
            qputenv("MERCATIX_PROGRAM_DIR", m_oldProgramDir);
    }

    frmMain& loaded()
    {
        main = std::make_unique<frmMain>(state, program);
        EXPECT_EQ(main->Form_Load(), 1) << user.report().toStdString();
        main->show();
        main->Form_Activate();
        return *main;
    }

    // The main window's hooks, with the options dialog answering reply and the branding window
    // only recorded.
    EsportaHooks hooks(const QString& reply)
    {
        EsportaHooks h = esportaHooks(*main);
        h.opzioni = [this, reply](const EsportaLayout& l) {
            layouts << l;
            return reply;
        };
        h.personalizza = [this](const QString& folder) { branded << folder; };
        return h;
    }
    // Exports into target with the options dialog answering reply.
    void esporta(const QString& reply, const QString& folder = QString())
    {
        if (!main)
            loaded();
        user.folder(folder.isNull() ? target : folder);
        EsportaNegozio(state, program, hooks(reply));
    }

    QString exported(const QString& name) const { return target + QLatin1Char('/') + name; }
    bool has(const QString& name) const { return QFileInfo::exists(exported(name)); }

    // The same shop is open again, as after a start whose first activation has happened.
    void expectReloaded()
    {
        EXPECT_EQ(state.CartellaNegozio, shop);
        ASSERT_TRUE(state.DatabaseNegozio);
        EXPECT_TRUE(state.DatabaseNegozio->isExclusive());
        EXPECT_TRUE(state.AvvioCompletato);
        EXPECT_FALSE(main->isUnloaded());
        EXPECT_TRUE(main->isEnabled());
        EXPECT_EQ(state.CartellaSito, shop + QStringLiteral("/altro sito"));
        EXPECT_EQ(main->findChild<QLineEdit*>(QStringLiteral("txtSetting_0"))->text(), shop + QStringLiteral("/altro sito"));
    }

    TempDir tmp;
    QString program = tmp.path() + QStringLiteral("/programma");
    QString shop = tmp.path() + QStringLiteral("/il negozio");
    QString target = tmp.path() + QStringLiteral("/esportazione");
    ScriptedInteraction user;
    ShopState state;
    std::unique_ptr<frmMain> main;
    QList<EsportaLayout> layouts;
    QStringList branded;

private:
    QByteArray m_oldProgramDir;
};

} // namespace mx::test
