// A new option made in the options dialog from the main window's Products menu, with three
// values of which one costs more, chosen for slot 1 of a demo T-shirt, the price difference shown
// with its sign. The headless build lists the values on the department's page with the
// difference, and on the loopback servers headless Chromium puts the T-shirt in the cart with
// that value: the cart's total includes the difference.
#include "e2e/published_shop.h"

#include "catalogue/language.h"
#include "commerce/ui/frmopzioni.h"
#include "common/modalwait.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/frmmain.h"
#include "platform/db/database.h"
#include "shop/currency.h"
#include "shop/shopfolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QProcess>
#include <QTimer>

namespace mx::test {
namespace {

// An amount of the cart's text ("EUR 1.234,50") in cents.
qint64 cents(const QString& text, const QString& label)
{
    const QRegularExpression re(QRegularExpression::escape(label) + t("\\tEUR ([0-9.]+),([0-9]{2})"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return -1;
    return QString(m.captured(1)).remove(QLatin1Char('.')).toLongLong() * 100 + m.captured(2).toLongLong();
}

TEST_F(PublishedShop, AnOptionMadeInTheDialogReachesThePageAndTheCart)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());

    // The shop in the main window, as when the program opens it; the dialog from the menu.
    m_generale.close();
    m_state.DatabaseNegozio->close();
    ASSERT_TRUE(ScriviServerPath(m_program, m_shopDir));
    qint64 product = 0, option = 0;
    {
        ShopState state;
        frmMain w(state, m_program);
        ASSERT_EQ(w.Form_Load(), 1) << m_user->messageTexts().join(t("\n")).toStdString();
        w.show();
        w.tabGestione()->setCurrentIndex(1);
        w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(t("cat002")));
        product = w.dataSource(ShopData::Articoli).field(t("ID")).toInt();
        ASSERT_TRUE(withModal<frmOpzioni>(
            [&] { w.menuEntry(t("mnuOpzione_1"))->trigger(); },
            [&](frmOpzioni& d) {
                d.cmdNuova_Click();
                EXPECT_TRUE(d.dataOpzioni().setField(t("nome"), Value(t("Taglia"))));
                EXPECT_TRUE(d.dataOpzioni().updateRecord());
                const struct { const char* text; double price; } values[] = { { "Piccola", 0 }, { "Media", 0 }, { "Grande", 2.5 } };
                for (const auto& v : values) {
                    d.cmdAdd_Click();
                    d.dataDettagli().moveLast(); // the new value is not made current
                    EXPECT_TRUE(d.dataDettagli().setField(t("testo"), Value(t(v.text))));
                    if (v.price != 0) {
                        EXPECT_TRUE(d.dataDettagli().setField(t("prezzo"), Value(Currency::fromDouble(v.price))));
                    }
                    EXPECT_TRUE(d.dataDettagli().updateRecord());
                }
                d.findChild<QCheckBox*>(t("chkNoDiff"))->setChecked(true);
                d.findChild<QCheckBox*>(t("chkShowSigns"))->setChecked(true);
                option = d.lblID().toLongLong();
                d.findChild<QPushButton*>(t("cmdOK"))->click();
            },
            [&] { return m_user->messageTexts().join(t(" / ")).toStdString(); }));
    } // the main window unloads and closes the shop

    // The fixture's hold on the shop again, for the headless build.
    ASSERT_NO_FATAL_FAILURE(holdShop());
    ASSERT_GT(option, 1);
    EXPECT_EQ(shopDb().scalar(t("SELECT opzione1 FROM articoli WHERE ID = ?"), { Value(product) }).toInt(), option);
    EXPECT_EQ(shopDb().scalar(t("SELECT COUNT(*) FROM dettagliop WHERE OpID = ?"), { Value(option) }).toInt(), 3);
    EXPECT_TRUE(m_generale.field(t("nodiff")).toBool());
    EXPECT_TRUE(m_generale.field(t("showsigns")).toBool());

    m_user->clear();
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();
    // The build's option list, which the pages read from the server: the values
    // in their order, the difference with the sign "+" and the currency symbol before the amount
    // the page puts in.
    Database staging = Database::open(shopFile(t("db/sql.mdb")), OpenMode::Shared, true);
    const QList<Value> list = staging.query(t("SELECT nomeopzione, opzione FROM opzioni WHERE ID = ?"), { Value(option) }).value(0);
    staging.close();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toString(), t("Taglia"));
    EXPECT_EQ(list[1].toString().toStdString(), std::string("<option value=\"<<0.00>>=#|Taglia: Piccola\">Piccola</option>"
                                     "<option value=\"<<0.00>>=#|Taglia: Media\">Media</option>"
                                     "<option value=\"<<2.50>>=#|Taglia: Grande\">Grande ( + EUR <<importo>> )</option>"));
    // Served, the department's page shows the amount once with its symbol.
    const QString page = fromCp1252(httpFetch(services().httpUrl(m_name + t("/cat002.php"))));
    for (const char* value : { ">Piccola</option>", ">Media</option>", ">Grande ( + EUR 2,50 )</option>" })
        EXPECT_TRUE(page.contains(t(value))) << value << "\n" << page.toStdString();

    if (QStandardPaths::findExecutable(t("chromium")).isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/deps.sh)";
    const QString out = m_root.file(t("cart"));
    QDir().mkpath(out);
    QProcess cart;
    cart.setProcessChannelMode(QProcess::MergedChannels);
    cart.start(t("python3"), { t(MX_SOURCE_DIR) + t("/scripts/e2e_cart.py"), t("--option=Grande"),
                               services().httpUrl(m_name), out });
    ASSERT_TRUE(cart.waitForFinished(240000));
    const QString text = QString::fromUtf8(cart.readAll());
    EXPECT_EQ(cart.exitCode(), 0) << text.toStdString();
    EXPECT_TRUE(text.contains(t("Taglia: Grande\tEUR 22,40"))) << text.toStdString();
    // Two T-shirts of 19,90, the difference of the chosen value and the shipping.
    const qint64 shipping = cents(text, t("Spese di spedizione"));
    ASSERT_GT(shipping, 0) << text.toStdString();
    EXPECT_EQ(cents(text, t("Totale")), 1990 + 250 + 1990 + shipping) << text.toStdString();
}

} // namespace
} // namespace mx::test
