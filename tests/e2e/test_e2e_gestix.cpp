// A Gestix 3 catalogue imported from the main window's File menu into a shop that has its
// remote home on the loopback servers (the edition chooser and the options dialog scripted),
// then built headless and published: the tree shows the new departments, the build gives them
// their pages and their products the imported prices, and headless Chromium shows one of them.
#include "e2e/published_shop.h"

#include "catalogue/language.h"
#include "common/gestixdb.h"
#include "import/modal_steps.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/frmmain.h"
#include "platform/codepage.h"
#include "platform/db/database.h"
#include "shop/currency.h"
#include "shop/shopfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

namespace mx::test {
namespace {

TEST_F(PublishedShop, AGestixCatalogueImportedFromTheMenuIsBuiltAndPublished)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());
    setGenerale(t("template"), Value(t("classico")));

    // Gestix 3, installed, with two categories; prices with 22 % VAT added on import.
    const QString gestix = m_root.file(t("gestix.mdb"));
    DatabaseGX db;
    db.categorie = { { Value(41), Value(t("Ceramiche di Gestix")) }, { Value(42), Value(t("Vetri di Gestix")) } };
    db.articoli = {
        { Value(1), Value(41), Value(t("GXC1")), Value(t("Piatto decorato a mano")), Value(22.0),
          { Value(Currency::fromRaw(100000)) }, Value(1) },
        { Value(2), Value(42), Value(t("GXV1")), Value(t("Calice soffiato")), Value(22.0),
          { Value(Currency::fromRaw(11250)) }, Value() },
    };
    writeGestixDb(gestix, db);
    clearPathRete();
    setPathRete(t("GXV3"), gestix);
    {
        QSettings installed(QSettings::IniFormat, QSettings::UserScope, t("Mercatix"), t("GXV3"));
        installed.setValue(t("AppPath/AppPath"), t("/opt/gestix"));
    }

    // The shop goes to the main window, as when the program opens it.
    m_generale.close();
    m_state.DatabaseNegozio->close();
    ASSERT_TRUE(ScriviServerPath(m_program, m_shopDir));
    {
        ShopState state;
        frmMain w(state, m_program);
        ASSERT_EQ(w.Form_Load(), 1) << m_user->messageTexts().join(t("\n")).toStdString();
        w.show();
        ModalSteps steps({
            { t("frmGXChoose"), [](QWidget* d) {
                 auto* list = d->findChild<QListWidget*>(t("lstGX"));
                 ASSERT_EQ(list->count(), 1);
                 list->setCurrentRow(0);
                 d->findChild<QPushButton*>(t("cmdOK"))->click();
             } },
            { t("frmImportaGX3"), [](QWidget* d) {
                 d->findChild<QComboBox*>(t("cboListino"))->setCurrentIndex(1);
                 d->findChild<QCheckBox*>(t("chkIva"))->setChecked(true);
                 d->findChild<QCheckBox*>(t("chkBackup"))->setChecked(false);
                 d->findChild<QPushButton*>(t("cmdOK"))->click();
             } },
        });
        w.menuEntry(t("mnuImportaGX"))->trigger();
        EXPECT_TRUE(steps.done()) << steps.seen().join(t(", ")).toStdString();
        EXPECT_EQ(m_user->messageTexts().value(0), t("Importazione completata"));
        for (const char* key : { "qgx41", "qgx42" })
            ASSERT_TRUE(w.tvwCategorie()->item(t(key))) << key;
        EXPECT_EQ(w.tvwCategorie()->item(t("qgx41"))->text(0), t("*Ceramiche di Gestix"));
    } // the main window unloads and closes the shop

    // The fixture's hold on the shop again, for the headless build.
    ASSERT_NO_FATAL_FAILURE(holdShop());
    m_user->clear();
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << m_user->messageTexts().join(t("\n")).toStdString();
    for (const char* page : { "qgx41.php", "qgx42.php" })
        EXPECT_TRUE(fileExists(siteFile(t(page)))) << page;
    // The staging database's product records, as the pages read them from the server.
    Database staging = Database::open(shopFile(t("db/sql.mdb")), OpenMode::Shared, true);
    const auto prices = staging.query(t("SELECT plain_titolo, prezzo FROM articoli WHERE plain_titolo IN "
                                        "('*Piatto decorato a mano', '*Calice soffiato') ORDER BY plain_titolo"));
    staging.close();
    ASSERT_EQ(prices.size(), 2);
    EXPECT_EQ(prices[0], (QList<Value> { Value(t("*Calice soffiato")), Value(t("EUR 1,37")) })); // 1.125 + 22 %
    EXPECT_EQ(prices[1], (QList<Value> { Value(t("*Piatto decorato a mano")), Value(t("EUR 12,20")) }));

    // Served from the server and seen in the browser.
    const QString page = fromCp1252(httpFetch(services().httpUrl(m_name + t("/qgx41.php"))));
    EXPECT_TRUE(page.contains(t("Piatto decorato a mano"))) << page.left(3000).toStdString();
    if (QStandardPaths::findExecutable(t("chromium")).isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/deps.sh)";
    const QString dom = browserDom(t("qgx42.php"));
    EXPECT_TRUE(dom.contains(t("Calice soffiato"))) << dom.left(3000).toStdString();
    EXPECT_TRUE(dom.contains(t("EUR 1,37"))) << dom.left(3000).toStdString();
}

} // namespace
} // namespace mx::test
