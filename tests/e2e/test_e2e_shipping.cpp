// The shipping and payment dialog and the confirmation e-mail dialog worked as a user works
// them on the demo shop: method 1's costs in zone 1 raised, a country added, a new e-mail text.
// The headless build puts them into the order page, and the published shop on the loopback
// servers charges the new shipping in the cart (headless Chromium) and mails the new text.
#include "e2e/published_shop.h"

#include "commerce/ui/frmordini.h"
#include "commerce/ui/frmspedizione.h"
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
    setGenerale(QStringLiteral("email_ordini"), Value(QStringLiteral("ordini@negozio.example")));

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
    // The cart in Chromium charges the new shipping: two T-shirts of 19,90 and 37,80.
    const QString out = m_root.file(QStringLiteral("browser"));
    QDir().mkpath(out);
    QProcess cart;
    cart.setProcessChannelMode(QProcess::MergedChannels);
    cart.start(QStringLiteral("python3"), { QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/scripts/e2e_cart.py"),
                                            services().httpUrl(m_name), out });
    ASSERT_TRUE(cart.waitForFinished(240000));
    const QString cartText = QString::fromUtf8(cart.readAll());
    EXPECT_EQ(cart.exitCode(), 0) << cartText.toStdString();
    EXPECT_TRUE(cartText.contains(QStringLiteral("Spese di spedizione\tEUR 37,80"))) << cartText.toStdString();
    EXPECT_TRUE(cartText.contains(QStringLiteral("Totale\tEUR 77,60")));

    // The order's mail to the shop carries the new text.
    PhpServer php(remote(QString()), m_root.file(QStringLiteral("mail.txt")), m_root.file(QStringLiteral("sendmail.sh")));
    const QByteArray post = "Nome=Mario&Cognome=Rossi&Indirizzo=Via+Roma+1&Citta=Verona&email=mario%40example.it"
                            "&Dettaglio=MAG001+Maglietta+in+cotone+x+1&Riepilogo=x&Totale_Ordine=51%2C40&Codice_Ordine=E2E7";
    EXPECT_TRUE(fromCp1252(httpFetch(php.url(QStringLiteral("mxorder.php")), post)).contains(QStringLiteral("E2E7")));
    EXPECT_TRUE(fromCp1252(readBytes(m_root.file(QStringLiteral("mail.txt"))))
                    .contains(QStringLiteral("Grazie: ordine E2E7 ricevuto, spedizione in Islanda compresa.")))
        << readBytes(m_root.file(QStringLiteral("mail.txt"))).constData();
}

} // namespace
} // namespace mx::test
