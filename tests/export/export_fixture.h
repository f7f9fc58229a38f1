#pragma once
// The shop of ShopElsewhereTest without scripts of its own, with a picture, a staging database
// and a site folder of its own choice, and an empty export folder. The export runs with the
// main window's hooks; its two dialogs answer as the test says.
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/esporta_ui.h"
#include "platform/files.h"
#include "shop/shopfolder.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace mx::test {

class ExportTest : public ShopElsewhereTest {
protected:
    ExportTest() : ShopElsewhereTest(QStringLiteral("programma"), QStringLiteral("il negozio"))
    {
        for (const QString& name : QDir(shop + QStringLiteral("/code")).entryList(QDir::Files))
            QFile::remove(shop + QStringLiteral("/code/") + name);
        writeBytes(shop + QStringLiteral("/work/foto.jpg"), "jpeg");
        writeBytes(shop + QStringLiteral("/db/sql.mdb"), "staging");
        QDir().mkpath(shop + QStringLiteral("/altro sito"));
        execShop(shop, QStringLiteral("UPDATE generale SET siteonline = '%1/altro sito'").arg(shop));
        QDir().mkpath(target);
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

    // The same shop is open again, with its own work folders.
    void expectReloaded()
    {
        expectShopOpenAgain();
        EXPECT_EQ(state.CartellaSito, shop + QStringLiteral("/altro sito"));
        EXPECT_EQ(main->findChild<QLineEdit*>(QStringLiteral("txtSetting_0"))->text(), shop + QStringLiteral("/altro sito"));
    }

    QString target = tmp.path() + QStringLiteral("/esportazione");
    QList<EsportaLayout> layouts;
    QStringList branded;
};

} // namespace mx::test
