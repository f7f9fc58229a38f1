// The shipping and payment dialog and the confirmation e-mail dialog worked as a user works
// them on the demo shop: method 1's costs in zone 1 raised, a country added, a new e-mail text.
// The headless build puts them into the order page, and the published shop on the loopback
// servers charges the new shipping in the cart (headless Chromium) and mails the new text. Two
// orders sent from Chromium then show in the back office, newest first, only after its login.
#include "e2e/published_shop.h"

#include "commerce/ui/frmordini.h"
#include "commerce/ui/frmspedizione.h"
#include "common/phpserver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace mx::test {
namespace {

TEST_F(PublishedShop, ShippingAndMailSetInTheDialogsReachTheCartAndTheOrder)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_generale.refresh());

    // The shipping dialog: method 1's three costs of zone 1, then a country.
    {
        frmSpedizione f(m_state, m_generale);
        ASSERT_TRUE(f.carica());
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        for (int i = 2; i <= 4; ++i) { // m1sp1..m1sp3
            auto* cost = f.findChild<QLineEdit*>(QStringLiteral("txtImporto_%1").arg(i));
            ASSERT_NE(cost, nullptr);
            cost->selectAll();
            QTest::keyClicks(cost, QStringLiteral("31,5"));
        }
        auto* add = f.findChild<QComboBox*>(QStringLiteral("cboAggiungi"));
        ASSERT_NE(add, nullptr);
        add->setEditText(QStringLiteral("Islanda"));
        f.findChild<QPushButton*>(QStringLiteral("cmdAggiungi"))->click();
        f.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(f.tag(), QStringLiteral("OK")) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(shopDb().query(QStringLiteral("SELECT m1sp1 FROM zona1")).value(0).value(0).toCurrency(), Currency::fromDouble(31.5));
    EXPECT_EQ(shopDb().scalar(QStringLiteral("SELECT COUNT(*) FROM paesi WHERE paese = 'Islanda'")), Value(1));

    // The e-mail text, through the box of the main window's that the settings record binds.
    const QString text = QStringLiteral("Grazie: ordine <<codice>> ricevuto, spedizione in Islanda compresa.");
    QPlainTextEdit mainBox;
    frmEmail mail(&mainBox);
    mail.findChild<QPlainTextEdit*>(QStringLiteral("txtTestoEmail"))->setPlainText(text);
    mail.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    setGenerale(QStringLiteral("testo_email"), Value(mainBox.toPlainText()));
    takeOrders();

    // The build: the order page's country list and shipping arrays.
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();
    const QString order = fromCp1252(readBytes(siteFile(QStringLiteral("order.php"))));
    EXPECT_TRUE(order.contains(QStringLiteral(">Islanda</option>"))) << order.toStdString();
    // The shop shows its prices with VAT: zone 1's 31,50 with the 20% of shipping's VAT, in the
    // first slot (method 1, zone 1) of each amount bracket.
    for (int bracket = 1; bracket <= 3; ++bracket)
        EXPECT_TRUE(order.contains(QStringLiteral("impspese%1=new Array(37.80,").arg(bracket))) << bracket;

    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/deps.sh)";
    // Two customers in Chromium, one after the other: two T-shirts of 19,90 in the cart with the
    // new shipping, then the order form sent. The shop is served with its mails captured.
    const QString mails = m_root.file(QStringLiteral("mail.txt"));
    PhpServer php(services().docRoot, mails, m_root.file(QStringLiteral("sendmail.sh")));
    for (const char* customer : { "Anna", "Bruno" }) {
        SCOPED_TRACE(customer);
        const QString out = m_root.file(QLatin1String(customer));
        QDir().mkpath(out);
        QProcess cart;
        cart.setProcessChannelMode(QProcess::MergedChannels);
        cart.start(QStringLiteral("python3"), { QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/scripts/e2e_cart.py"),
                                                php.url(m_name), out, QLatin1String(customer) });
        ASSERT_TRUE(cart.waitForFinished(240000));
        const QString text = QString::fromUtf8(cart.readAll());
        EXPECT_EQ(cart.exitCode(), 0) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Spese di spedizione\tEUR 37,80"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Totale\tEUR 77,60")));
    }
    // Each order's mail, to the shop and to the customer, carries the new text.
    const QString mailed = fromCp1252(readBytes(mails));
    EXPECT_EQ(mailed.count(QRegularExpression(QStringLiteral("Grazie: ordine \\S+ ricevuto, spedizione in Islanda compresa\\."))), 4)
        << mailed.toStdString();

    // The back office: nothing of the orders without the login; with it both, newest first.
    const QString bo = php.url(m_name + QStringLiteral("/bo/index.php"));
    const QString closed = fromCp1252(httpFetch(bo));
    EXPECT_TRUE(closed.contains(QStringLiteral("Nome utente"))) << closed.toStdString();
    for (const char* hidden : { "Anna", "Bruno", "77,60", "Ordini ricevuti" })
        EXPECT_FALSE(closed.contains(QLatin1String(hidden))) << hidden;
    const QString orders = backOfficeOrders(bo);
    const qsizetype bruno = orders.indexOf(QStringLiteral("Bruno Rossi")), anna = orders.indexOf(QStringLiteral("Anna Rossi"));
    EXPECT_TRUE(bruno > 0 && anna > bruno) << orders.toStdString();
    // The server's figures, in the shop's currency; nothing noted.
    EXPECT_EQ(orders.count(QStringLiteral("<td>EUR 77,60</td>")), 2) << orders.toStdString();
    EXPECT_EQ(orders.count(QStringLiteral("<td>EUR 37,80</td><td>Contrassegno</td>")), 2); // shipping with its VAT
}

} // namespace
} // namespace mx::test
