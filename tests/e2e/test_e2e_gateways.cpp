// End to end with the payment windows: a text written in frmPG_Contrassegno and a merchant code
// with "Euro" in frmPG_PayPal, PayPal chosen as method 2 in frmSpedizione; the shop built and
// published on the loopback servers; two orders sent through the order page in headless Chromium
// end on their methods' thank-you pages: the cash on delivery text, and PayPal's form with the
// code and EUR aimed at the gateway (not followed).
#include "commerce/ui/frmpg.h"
#include "commerce/ui/frmspedizione.h"
#include "published_shop.h"
#include "common/phpserver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace mx::test {
namespace {

class GatewaysEndToEnd : public PublishedShop {};

TEST_F(GatewaysEndToEnd, CashOnDeliveryTextAndPayPalFormOnTheThankYouPages)
{
    configure();
    PGContesto ctx;
    ctx.shopFolder = m_shopDir;
    ctx.dataGenerale = &m_generale;
    {
        std::unique_ptr<frmPG> w = creaFinestraPG(4, ctx);
        w->Form_Load();
        w->findChild<QPlainTextEdit*>(QStringLiteral("txtInfo"))->setPlainText(QStringLiteral("Si paga al corriere, solo contanti."));
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }
    {
        std::unique_ptr<frmPG> w = creaFinestraPG(9, ctx);
        w->Form_Load();
        w->findChild<QLineEdit*>(QStringLiteral("txtLogin"))->setText(QStringLiteral("venditore@negozio.example"));
        w->findChild<QComboBox*>(QStringLiteral("cboValuta"))->setCurrentText(QStringLiteral("Euro"));
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }
    // PayPal chosen as method 2 in the shipping dialog, worked through its controls and OK;
    // method 1 stays the demo shop's cash on delivery.
    {
        frmSpedizione f(m_state, m_generale);
        ASSERT_TRUE(f.carica());
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        EXPECT_EQ(f.findChild<QComboBox*>(QStringLiteral("cboMetodo_0"))->currentText(), QStringLiteral("Contrassegno"));
        auto* gateway = f.findChild<QComboBox*>(QStringLiteral("cboMetodo_1"));
        const int paypal = gateway->findText(QStringLiteral("Paypal"));
        ASSERT_GE(paypal, 0);
        gateway->setCurrentIndex(paypal);
        emit gateway->activated(paypal);
        auto* name = f.findChild<QLineEdit*>(QStringLiteral("txtNomeMetodo_1"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("PayPal"));
        f.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        ASSERT_EQ(f.tag(), QStringLiteral("OK")) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
    }
    const QList<QList<Value>> methods =
        shopDb().query(QStringLiteral("SELECT attivo1, metodo1, attivo2, metodo2, nome2, attivo3, attivo4 FROM pagamento"));
    ASSERT_EQ(methods.size(), 1);
    EXPECT_EQ(methods[0], (QList<Value> {Value(true), Value(QStringLiteral("Contrassegno")), Value(true), Value(QStringLiteral("Paypal")),
                                         Value(QStringLiteral("PayPal")), Value(false), Value(false)}));
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();

    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/deps.sh)";
    // Two customers order the two T-shirts through the order page in Chromium, one with the
    // preselected cash on delivery, one choosing PayPal; the shop is served with its mails
    // captured, and each order ends on the page the order script passes to.
    PhpServer php(services().docRoot, m_root.file(QStringLiteral("mail.txt")), m_root.file(QStringLiteral("sendmail.sh")));
    const auto order = [&](const QString& customer, const QString& method) {
        const QString out = m_root.file(customer);
        QDir().mkpath(out);
        QProcess cart;
        cart.setProcessChannelMode(QProcess::MergedChannels);
        // The gateway's page is loaded again with cookies claiming another amount and code.
        QStringList args {QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/scripts/e2e_cart.py"), QStringLiteral("--forge-cookies"),
                          php.url(m_name), out, customer};
        if (!method.isEmpty())
            args << method;
        cart.start(QStringLiteral("python3"), args);
        EXPECT_TRUE(cart.waitForFinished(240000));
        const QString text = QString::fromUtf8(cart.readAll());
        EXPECT_EQ(cart.exitCode(), 0) << text.toStdString();
        return std::make_pair(text, QString::fromUtf8(readBytes(out + QStringLiteral("/order_sent.html"))));
    };
    const auto [cashText, cash] = order(QStringLiteral("Anna"), QString());
    EXPECT_TRUE(cashText.contains(QStringLiteral("page: /") + m_name + QStringLiteral("/thankyou1.php"))) << cashText.toStdString();
    EXPECT_TRUE(cash.contains(QStringLiteral("<p>Si paga al corriere, solo contanti.</p>"))) << cash.toStdString();
    EXPECT_FALSE(cash.contains(QStringLiteral("paypal.example")));
    const auto [paypalText, paypal] = order(QStringLiteral("Bruno"), QStringLiteral("PayPal"));
    EXPECT_TRUE(paypalText.contains(QStringLiteral("page: /") + m_name + QStringLiteral("/thankyou2.php"))) << paypalText.toStdString();
    EXPECT_TRUE(paypal.contains(QStringLiteral("action=\"https://www.paypal.example/cgi-bin/webscr\""))) << paypal.toStdString();
    EXPECT_TRUE(paypal.contains(QStringLiteral("name=\"business\" value=\"venditore@negozio.example\"")));
    EXPECT_TRUE(paypal.contains(QStringLiteral("name=\"currency_code\" value=\"EUR\"")));
    EXPECT_FALSE(paypal.contains(QStringLiteral("Si paga al corriere")));
    // The code and amount of the order as stored, with PayPal's shipping (not the preselected
    // method's), filled in by the page from the shop's record of the order, whatever the cookies
    // claim.
    const QList<QByteArray> stored =
        rows(m_name, QStringLiteral("SELECT codice, totale FROM mx_ordini WHERE dati LIKE '%Metodo: PayPal%'"));
    ASSERT_EQ(stored.size(), 1);
    const QList<QByteArray> order2 = stored[0].split('\t');
    ASSERT_EQ(order2.size(), 2) << stored[0].constData();
    EXPECT_TRUE(paypal.contains(QStringLiteral("name=\"item_number\" value=\"%1\"").arg(QString::fromLatin1(order2[0]))));
    EXPECT_TRUE(paypal.contains(QStringLiteral("name=\"amount\" value=\"%1\"").arg(QString::fromLatin1(order2[1]))));
    EXPECT_FALSE(paypal.contains(QStringLiteral("value=\"0.01\"")) || paypal.contains(QStringLiteral("FALSO"))) << paypal.toStdString();
    // The page's script put the pay button into the form, aimed at the gateway.
    EXPECT_TRUE(paypal.contains(QStringLiteral("type=\"submit\"")));
    // Both orders are stored, each with its method.
    for (const char* method : {"Contrassegno", "PayPal"})
        EXPECT_EQ(rows(m_name, QStringLiteral("SELECT COUNT(*) FROM mx_ordini WHERE dati LIKE '%%Metodo: %1%%'").arg(QLatin1String(method))),
                  QList<QByteArray> {"1"})
            << method;
}

} // namespace
} // namespace mx::test
