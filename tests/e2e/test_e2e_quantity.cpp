// A product with "Sconto quantità" ticked for price list 1 (10 % from 3 pieces), published on the
// loopback servers: three pieces of it bought in headless Chromium show one total on the cart
// page, in the order the server stores and checks, in the shop's mail and in the back office.
#include "e2e/published_shop.h"

#include "common/phpserver.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace mx::test {
namespace {

TEST_F(PublishedShop, QuantityDiscountGivesOneTotalOnTheCartPageTheStoredOrderAndTheMail)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());
    shopDb().execute(QStringLiteral("UPDATE articoli SET prezzo = 612500, scq = TRUE, scqperc0 = 10, scqart0 = 3 WHERE codice = 'MAG001'"));
    takeOrders();
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();

    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/deps.sh)";
    // Three of each T-shirt: 3 x 61,25 = 183,75 less 10 % is 165,38; the other has no discount
    // (3 x 19,90 = 59,70).
    const QString mails = m_root.file(QStringLiteral("mail.txt"));
    PhpServer php(services().docRoot, mails, m_root.file(QStringLiteral("sendmail.sh")));
    const QString out = m_root.file(QStringLiteral("Anna"));
    QDir().mkpath(out);
    QProcess cart;
    cart.setProcessChannelMode(QProcess::MergedChannels);
    cart.start(QStringLiteral("python3"), {QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/scripts/e2e_cart.py"),
                                           QStringLiteral("--quantity=3"), php.url(m_name), out, QStringLiteral("Anna")});
    ASSERT_TRUE(cart.waitForFinished(240000));
    const QString text = QString::fromUtf8(cart.readAll());
    EXPECT_EQ(cart.exitCode(), 0) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("EUR 165,38"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Merce\tEUR 225,08"))) << text.toStdString();
    const QRegularExpressionMatch total = QRegularExpression(QStringLiteral("Totale\tEUR ([0-9.]+,[0-9]{2})")).match(text);
    ASSERT_TRUE(total.hasMatch()) << text.toStdString();
    const QString shown = total.captured(1);

    // The server priced the same lines the same way: nothing noted, the same total.
    const QList<QByteArray> stored = rows(m_name, QStringLiteral("SELECT totale, COALESCE(verifica, ''), dettaglio FROM mx_ordini"));
    ASSERT_EQ(stored.size(), 1);
    const QList<QByteArray> order = stored[0].split('\t');
    ASSERT_EQ(order.size(), 3) << stored[0].constData();
    EXPECT_EQ(QString::fromLatin1(order[0]).replace(QLatin1Char('.'), QLatin1Char(',')), shown);
    EXPECT_EQ(order[1], QByteArray()) << order[1].constData();
    EXPECT_TRUE(order[2].contains("Importo: EUR 165,38")) << order[2].constData();
    // The mails name it; the back office shows it in the shop's currency.
    const QString mailed = fromCp1252(readBytes(mails));
    EXPECT_EQ(mailed.count(QStringLiteral("Totale: EUR ") + shown), 4) << mailed.toStdString(); // summary and amount, twice
    const QString orders = backOfficeOrders(php.url(m_name + QStringLiteral("/bo/index.php")));
    EXPECT_TRUE(orders.contains(QStringLiteral("<td>EUR ") + shown)) << orders.toStdString();
    EXPECT_TRUE(orders.contains(QStringLiteral("Importo: EUR 165,38")));
}

} // namespace
} // namespace mx::test
