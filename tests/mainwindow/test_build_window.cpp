// The demo shop built from the window (command 50) as a user builds it: prices in the shop's
// currency and notation, taken from the settings record at the load and at a language change;
// and the check before publishing that the build used the saved database settings.
#include "common/modalwait.h"
#include "common/phpserver.h"
#include "mainwindow/commands.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/settings.h"
#include "publish/dbexport.h"
#include "publish/test_server_support.h"
#include "publish/updatedb.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <functional>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace mx::test {

namespace {

class WindowBuildTest : public MainWindowTest {
protected:
    WindowBuildTest()
    {
        // The shipped template, as the demo shop comes; parts of the build find the program
        // folder themselves, as the program does.
        execShop(program, QStringLiteral("UPDATE generale SET template = 'classico', URL = 'www.esempio.it'"));
        m_oldProgramDir = qgetenv("MERCATIX_PROGRAM_DIR");
        qputenv("MERCATIX_PROGRAM_DIR", program.toLocal8Bit());
    }
    ~WindowBuildTest() override
    {
        main.reset();
        if (m_oldProgramDir.isEmpty())
            qunsetenv("MERCATIX_PROGRAM_DIR");
        else
            qputenv("MERCATIX_PROGRAM_DIR", m_oldProgramDir);
    }

    // Command 50 through its File entry, to the completion message.
    void build()
    {
        user.clear();
        user.onUnexpected(ScriptedInteraction::Unexpected::Record);
        main->menuEntry(QStringLiteral("mnuFileG4_2"))->trigger();
        ASSERT_TRUE(user.ok()) << user.report().toStdString();
        ASSERT_EQ(user.lastMessage().text,
                  QStringLiteral("Creazione del negozio terminata. Aggiornare il sito per rendere effettive le modifiche."));
    }
    QString page(const QString& name) { return fromCp1252(readBytes(state.CartellaSito + QLatin1Char('/') + name)); }
    // The window loaded with a template whose department pages also list their products by
    // title, on the products tab with Accessori selected (its first product, ACC001, current).
    frmMain& accessori()
    {
        copyTree(dataDir() + QStringLiteral("/sitebuild/template"), program + QStringLiteral("/template"));
        copyTree(dataDir() + QStringLiteral("/sitebuild/languages"), program + QStringLiteral("/languages"));
        execShop(program, QStringLiteral("UPDATE generale SET template = 'mini'"));
        frmMain& w = loaded();
        w.tabGestione()->setCurrentIndex(1);
        w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("cat003")));
        EXPECT_EQ(w.dataSource(ShopData::Articoli).field(QStringLiteral("codice")).toString(), QStringLiteral("ACC001"));
        return w;
    }

    // The shop's catalogue in a MariaDB database of its own, the built site served by php -S.
    class ServedShop {
    public:
        explicit ServedShop(WindowBuildTest& t) : m_t(t)
        {
            const Services& s = services();
            m_dbName = QStringLiteral("mxwin_%1").arg(QRandomGenerator::global()->bounded(1u << 30));
            mysql({}, QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1").arg(m_dbName).toLatin1());
            execShop(t.program, QStringLiteral("UPDATE generale SET db_hostname = '127.0.0.1:%1', db_username = '%2', "
                                               "db_password = '%3', db_dbname = '%4'")
                                    .arg(s.mysqlPort)
                                    .arg(s.mysqlUser, s.mysqlPassword, m_dbName));
        }
        ~ServedShop() { mysql({}, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_dbName).toLatin1()); }
        // After a build: the catalogue loaded into the database, the page as served.
        QString page(const QString& name)
        {
            const QString token =
                queryShop(m_t.program, QStringLiteral("SELECT db_security FROM generale")).value(0).value(0).toString();
            if (!EsportaDB(ExportFolders { m_t.program, m_t.state.CartellaSito }, token, SqlScriptOptions {}))
                return QStringLiteral("(export failed)");
            PhpServer php(m_t.program, m_t.tmp.file(QStringLiteral("mail.txt")),
                          m_t.tmp.file(QStringLiteral("sendmail.sh")));
            UpdateDb job(updateDbInputs(m_t.program, m_t.state.CartellaSito, php.url(QStringLiteral("online")),
                                        m_t.main->dataSource(ShopData::Generale)));
            const QString answer = job.run();
            if (answer != QStringLiteral("OK"))
                return QStringLiteral("(load failed: ") + answer + QLatin1Char(')');
            return fromCp1252(httpFetch(php.url(QStringLiteral("online/") + name)));
        }

    private:
        WindowBuildTest& m_t;
        QString m_dbName;
    };
    // A column of the staging row of a product (sql.mdb in the shop's db folder).
    QString staged(const char* column, int product)
    {
        Database db = Database::open(program + QStringLiteral("/db/sql.mdb"));
        return db.scalar(QStringLiteral("SELECT %1 FROM articoli WHERE ID = %2").arg(QString::fromLatin1(column)).arg(product))
            .toString();
    }

private:
    QByteArray m_oldProgramDir;
};

} // namespace

// The demo shop's 39,90 is "EUR 39,90" on its department page and in its staging row.
TEST_F(WindowBuildTest, DemoShopBuiltFromTheWindowShowsItsPricesInEuroWithDecimals)
{
    ASSERT_EQ(queryShop(program, QStringLiteral("SELECT valuta1, notazione, decimali1 FROM generale")).value(0),
              (QList<Value> { Value(QStringLiteral("EUR")), Value(0), Value(true) }));
    frmMain& w = loaded();
    (void)w;
    build();
    // The page shows the product's staging row and formats the cart's sums by its settings.
    EXPECT_EQ(staged("prezzo", 1), QStringLiteral("EUR 39,90"));
    const QString cat001 = page(QStringLiteral("cat001.php"));
    for (const char* setting : { "$visdec = array(2,0, 2);", "$valuta = array(\"EUR \",\"\");", "$notazione = 0;",
                                 "var valuta=\"EUR \";", "var sepmigl=\".\";", "var sepdec=\",\";", "var PutDec= 1;" })
        EXPECT_TRUE(cat001.contains(QString::fromLatin1(setting))) << setting;
}

// The same shop loaded into MariaDB and served by php -S: the department page a shopper gets.
TEST_F(WindowBuildTest, DemoShopBuiltFromTheWindowIsServedWithItsPricesInEuro)
{
    MX_REQUIRE_SERVICES();
    ServedShop served(*this);
    loaded();
    build();
    const QString page = served.page(QStringLiteral("cat001.php"));
    EXPECT_TRUE(page.contains(QStringLiteral("Felpa con cappuccio"))) << page.left(3000).toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("EUR 39,90"))) << page.toStdString();
}

// A product inserted after the first one of Accessori and typed in is the second one of its
// department page, with its price: in the page's list of the department's products, and as the
// shopper gets the page served.
TEST_F(WindowBuildTest, AProductInsertedAfterTheFirstIsSecondOnItsDepartmentPage)
{
    MX_REQUIRE_SERVICES();
    ServedShop served(*this);
    frmMain& w = accessori();
    w.findChild<QAbstractButton*>(QStringLiteral("cmdButton_3"))->click();
    ASSERT_TRUE(w.dataSource(ShopData::Articoli).field(QStringLiteral("codice")).isNull());
    const std::pair<const char*, const char*> typed[] = { { "txtArticoli_0", "ACC015" },
                                                          { "txtArticoli_1", "Portachiavi in cuoio" },
                                                          { "txtPrezzo_0", "12,50" } };
    for (const auto& [box, text] : typed)
        QTest::keyClicks(w.findChild<QLineEdit*>(QString::fromLatin1(box)), QString::fromUtf8(text));
    build();

    const QString onDisk = page(QStringLiteral("cat003.php"));
    EXPECT_TRUE(
        onDisk.contains(QStringLiteral("<a href=\"cat003.php?n=1#2\"><BR>ACC015<BR>Portachiavi in cuoio<BR></a>")))
        << onDisk.toStdString();
    const QString shown = served.page(QStringLiteral("cat003.php"));
    const qsizetype first = shown.indexOf(QStringLiteral("Cappellino"));
    const qsizetype added = shown.indexOf(QStringLiteral("Portachiavi in cuoio"));
    const qsizetype price = shown.indexOf(QStringLiteral("EUR 12,50"));
    const qsizetype third = shown.indexOf(QStringLiteral("Borsa di tela"));
    EXPECT_TRUE(first >= 0 && first < added && added < price && price < third) << shown.toStdString();
}

// A product copied from Accessori and pasted into Magliette with the buttons is listed on the
// page of Magliette the build writes, after the product that was selected.
TEST_F(WindowBuildTest, AProductPastedIntoAnotherDepartmentIsOnItsPage)
{
    frmMain& w = accessori();
    w.findChild<QAbstractButton*>(QStringLiteral("cmdButton_5"))->click();
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("cat002")));
    w.findChild<QAbstractButton*>(QStringLiteral("cmdButton_6"))->click();
    ASSERT_EQ(w.dataSource(ShopData::Articoli).field(QStringLiteral("catID")).toString(), QStringLiteral("cat002"));
    EXPECT_TRUE(user.messages().isEmpty()) << user.report().toStdString();
    build();

    const QString onDisk = page(QStringLiteral("cat002.php"));
    const qsizetype first = onDisk.indexOf(QStringLiteral("MAG001<BR>Maglietta in cotone"));
    const qsizetype pasted = onDisk.indexOf(QStringLiteral("ACC001<BR>Cappellino"));
    const qsizetype last = onDisk.indexOf(QStringLiteral("MAG002<BR>Maglietta a righe"));
    EXPECT_TRUE(first >= 0 && first < pasted && pasted < last) << onDisk.toStdString();
}

// The record decides, at the load and at every change of editing language: the English
// notation, a symbol with blanks around it and no decimals.
TEST_F(WindowBuildTest, CurrencyFollowsTheRecordAtTheLoadAndAtALanguageChange)
{
    execShop(program, QStringLiteral("UPDATE generale SET valuta1 = ' USD ', notazione = 1, decimali1 = 1, "
                                     "decimali2 = 1, valuta2 = 'EUR', cambio = -0.5"));
    frmMain& w = loaded();
    EXPECT_EQ(state.SimboloValuta1, QStringLiteral("USD "));
    EXPECT_EQ(state.SimboloValuta2, QStringLiteral("EUR "));
    EXPECT_EQ(state.CambioValuta, 0.5);
    EXPECT_EQ(state.SeparatoreDecimali, QStringLiteral("."));
    EXPECT_EQ(state.FormatoDecimali2, QStringLiteral("0.00"));
    build();
    EXPECT_EQ(staged("prezzo", 1), QStringLiteral("USD 39.90"));

    execShop(program, QStringLiteral("UPDATE generale SET valuta1 = 'CHF', notazione = 0, decimali1 = 0"));
    w.SetLingua(1);
    EXPECT_EQ(state.SimboloValuta1, QStringLiteral("CHF "));
    EXPECT_EQ(state.SeparatoreDecimali, QStringLiteral(","));
    EXPECT_EQ(state.FormatoDecimali1, QStringLiteral("0"));
    build();
    EXPECT_EQ(staged("prezzo", 1), QStringLiteral("CHF 40"));
    const QString cat001 = page(QStringLiteral("cat001.php"));
    for (const char* setting : { "$visdec = array(0,2, 2);", "var valuta=\"CHF \";", "var sepdec=\",\";", "var PutDec= 0;" })
        EXPECT_TRUE(cat001.contains(QString::fromLatin1(setting))) << setting;
}

// Typed into the window as a user does, then built with command 50: the symbol "USD", the
// English notation and decimals on the product's price, and the new home page text.
TEST_F(WindowBuildTest, SettingsTypedInTheWindowReachTheBuiltPages)
{
    frmMain& w = loaded();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const auto focus = [](QWidget* box) {
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    };
    w.tabGestione()->setCurrentIndex(2);
    auto* valuta = w.findChild<QLineEdit*>(QStringLiteral("txtValuta_0"));
    focus(valuta);
    valuta->selectAll();
    QTest::keyClicks(valuta, QStringLiteral("USD"));
    auto* notazione = w.findChild<QComboBox*>(QStringLiteral("cboNotazione"));
    focus(notazione);
    QTest::keyClick(notazione, Qt::Key_Down);
    auto* decimali = w.findChild<QCheckBox*>(QStringLiteral("chkDecimali_0"));
    if (!decimali->isChecked())
        QTest::mouseClick(decimali, Qt::LeftButton, {}, QPoint(4, decimali->height() / 2));
    ASSERT_TRUE(decimali->isChecked());

    w.tabGestione()->setCurrentIndex(0);
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("###")));
    auto* home = w.findChild<QPlainTextEdit*>(QStringLiteral("txtTesti_0"));
    ASSERT_TRUE(home->isVisible());
    focus(home);
    home->selectAll();
    QTest::keyClicks(home, QStringLiteral("Saldi di fine stagione"));
    build();

    EXPECT_EQ(staged("prezzo", 1), QStringLiteral("USD 39.90"));
    const QString cat001 = page(QStringLiteral("cat001.php"));
    for (const char* setting : { "var valuta=\"USD \";", "var sepdec=\".\";", "var sepmigl=\",\";", "var PutDec= 1;" })
        EXPECT_TRUE(cat001.contains(QString::fromLatin1(setting))) << setting;
    const QString index = page(QStringLiteral("index") + state.EstensionePagine);
    EXPECT_TRUE(index.contains(QStringLiteral("Saldi di fine stagione"))) << index.left(3000).toStdString();
    EXPECT_FALSE(index.contains(QStringLiteral("Benvenuti nel nostro negozio online.")));
}

} // namespace mx::test

namespace mx::test {

// A build made before the database settings changed is not published: the user is told to
// build again, and nothing is asked or sent; built again, the update goes on to its options.
TEST_F(WindowBuildTest, SiteUpdateWantsABuildWithTheSavedDatabaseSettings)
{
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("NoShow"), QStringLiteral("1"));
    frmMain& w = loaded();
    build();
    auto* password = w.findChild<QLineEdit*>(QStringLiteral("txtDb_2"));
    const auto type = [&](const QString& text) {
        password->setText(text);
        emit password->textEdited(text);
    };
    const auto update = [&] {
        user.clear();
        QString shown;
        QTimer::singleShot(0, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = dialog->objectName();
                dialog->findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
            }
        });
        w.menuEntry(QStringLiteral("mnuFileG4_3"))->trigger();
        QApplication::processEvents();
        return shown;
    };
    const QString rebuild = QStringLiteral("Le impostazioni del database o del BackOffice sono cambiate dopo l'ultima "
                                           "costruzione del negozio: costruire di nuovo il negozio prima di "
                                           "aggiornare il sito.");

    type(QStringLiteral("nuova"));
    EXPECT_EQ(update(), QString());
    EXPECT_EQ(user.messageTexts(), QStringList { rebuild });
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    // The typed password was saved before the comparison; put back, the build is good again.
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT db_password FROM generale")).value(0).value(0).toString(),
              QStringLiteral("nuova"));
    type(QString());
    EXPECT_EQ(update(), QStringLiteral("frmImpostaFTP"));
    EXPECT_TRUE(user.messages().isEmpty()) << user.messageTexts().join(QLatin1Char('\n')).toStdString();

    type(QStringLiteral("nuova"));
    build();
    EXPECT_EQ(update(), QStringLiteral("frmImpostaFTP"));
    EXPECT_TRUE(user.messages().isEmpty()) << user.messageTexts().join(QLatin1Char('\n')).toStdString();
}

} // namespace mx::test

namespace mx::test {

namespace {

// Runs a menu entry whose window is modal; act works in the window once it shows.
void withDialog(frmMain& w, const char* entry, const std::function<void(QDialog&)>& act)
{
    EXPECT_TRUE(withModal<QDialog>([&] { w.menuEntry(QLatin1String(entry))->trigger(); }, act)) << entry;
}

// One department's prices raised by 10% and language 1 replicated into language 2 through the
// menus, then command 50: the department's products are built with their new prices, the
// others with their old ones, and the language-2 pages with the copied titles.
TEST_F(WindowBuildTest, PricesRaisedAndALanguageReplicatedThroughTheMenusAreBuilt)
{
    copyTree(dataDir() + QStringLiteral("/sitebuild/template"), program + QStringLiteral("/template"));
    copyTree(dataDir() + QStringLiteral("/sitebuild/languages"), program + QStringLiteral("/languages"));
    execShop(program, QStringLiteral("UPDATE generale SET template = 'mini'"));
    execShop(program, QStringLiteral("UPDATE lingue SET lingua2 = 'inglese'"));
    execShop(program, QStringLiteral("UPDATE articoli SET titolo_l2 = NULL"));
    frmMain& w = loaded();
    w.tabGestione()->setCurrentIndex(1);
    w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(QStringLiteral("cat003")));

    withDialog(w, "mnuVariaPrezzi2", [](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmVariaPrezzi"));
        d.findChild<QComboBox*>(QStringLiteral("cboVariazione"))->setEditText(QStringLiteral("+10"));
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    user.answer(MsgResult::Yes, QStringLiteral("Procedere con la replica?"));
    withDialog(w, "mnuFileG3_1", [](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmReplica"));
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    ASSERT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(w.dataSource(ShopData::Categorie).field(QStringLiteral("ID")).toString(), QStringLiteral("cat003"))
        << "the main window stays on its department";
    build();

    EXPECT_EQ(staged("prezzo", 4), QStringLiteral("EUR 13,20")) << "12,00 + 10%";
    EXPECT_EQ(staged("prezzo", 1), QStringLiteral("EUR 39,90")) << "another department";
    QStringList titled;
    for (const QString& f : QDir(state.CartellaSito).entryList({ QStringLiteral("*.php") }, QDir::Files))
        if (page(f).contains(QStringLiteral("Borsa di tela")))
            titled << f;
    EXPECT_EQ(titled, QStringList({ QStringLiteral("cat003.php"), QStringLiteral("cat003_l2.php") }));
}

} // namespace

} // namespace mx::test
