// End to end with the payment windows: a text written in frmPG_Contrassegno and a merchant code
// with "Euro" in frmPG_PayPal, PayPal chosen as method 2 in frmSpedizione; the shop built and
// published on the loopback servers, and its thank-you pages in headless Chromium: the cash on
// delivery text, and PayPal's form with the code and EUR aimed at the gateway (not followed).
#include "commerce/ui/frmpg.h"
#include "commerce/ui/frmspedizione.h"
#include "published_shop.h"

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
    const auto dom = [&](const QString& page) {
        QProcess browser;
        browser.start(QStringLiteral("chromium"),
                      {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--virtual-time-budget=3000"),
                       QStringLiteral("--user-data-dir=") + m_root.file(QStringLiteral("chromium")),
                       QStringLiteral("--dump-dom"), services().httpUrl(m_name + QLatin1Char('/') + page)});
        EXPECT_TRUE(browser.waitForFinished(120000));
        return QString::fromUtf8(browser.readAllStandardOutput());
    };
    const QString contrassegno = dom(QStringLiteral("thankyou1.php"));
    EXPECT_TRUE(contrassegno.contains(QStringLiteral("<p>Si paga al corriere, solo contanti.</p>"))) << contrassegno.toStdString();
    const QString paypal = dom(QStringLiteral("thankyou2.php"));
    EXPECT_TRUE(paypal.contains(QStringLiteral("action=\"https://www.paypal.example/cgi-bin/webscr\""))) << paypal.toStdString();
    EXPECT_TRUE(paypal.contains(QStringLiteral("name=\"business\" value=\"venditore@negozio.example\"")));
    EXPECT_TRUE(paypal.contains(QStringLiteral("name=\"currency_code\" value=\"EUR\"")));
    // The page's script put the pay button into the form, aimed at the gateway.
    EXPECT_TRUE(paypal.contains(QStringLiteral("type=\"submit\"")));
}

} // namespace
} // namespace mx::test
