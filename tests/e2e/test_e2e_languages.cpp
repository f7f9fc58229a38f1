// A two-language shop published on the loopback servers, bought from in headless Chromium in both
// languages, each cart holding one T-shirt put in from the Italian pages and one from the English
// ones: each order ends on its language's thank-you page, kept whole, and the back office and
// both mails show the lines and the total that the customer confirmed on the order page. The
// country and the payment method chosen in the cart reach the order page, also the one of the
// other language, with the cart's total; those chosen there come back to the cart, by the
// browser's Back button and by the order page's link.
#include "e2e/published_shop.h"

#include "catalogue/replicalingue.h"
#include "common/phpserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace mx::test {
namespace {

// The mails of a file written by the sendmail stand-in that carry a text.
QStringList mailsWith(const QString& all, const QString& text)
{
    QStringList out;
    for (const QString& mail : all.split(QStringLiteral("----\n"), Qt::SkipEmptyParts))
        if (mail.contains(text))
            out << mail;
    return out;
}

TEST_F(PublishedShop, BothLanguagesBuyWithLinesFromTheirPagesAndKeepThemWhole)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());
    ReplicaLingue(shopDb()).esegui(1, 2, {true, true, true, true}, false, [](const QString&, int) { return true; });
    shopDb().execute(QStringLiteral("UPDATE articoli SET titolo_l2 = 'Cotton T-shirt' WHERE codice = 'MAG001'"));
    shopDb().execute(QStringLiteral("UPDATE articoli SET titolo_l2 = 'Striped T-shirt' WHERE codice = 'MAG002'"));
    shopDb().execute(QStringLiteral("UPDATE pagamento SET nome1_l2 = 'Cash on delivery', nome2_l2 = 'Bank transfer in advance'"));
    takeOrders();
    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << report();

    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/deps.sh)";
    const QString mailFile = m_root.file(QStringLiteral("mail.txt"));
    PhpServer php(services().docRoot, mailFile, m_root.file(QStringLiteral("sendmail.sh")));
    // What a page shows: its country and payment method and its total.
    struct Shown {
        const char* page;
        const char* country;
        const char* method;
        const char* total;
    };
    struct Buyer {
        const char* name;
        const char* orderPage;
        const char* thanks;
        const char* total; // the word of the summary
        const char* amount;
        // The cart page's choice, then the order page's one, before it goes back to the cart by
        // the option back ("--back-button" or "--back").
        const char* choose;
        const char* back;
        // The cart once chosen, the order page opened, chosen again, the cart gone back to and
        // the order page gone on to. Two T-shirts of 19,90 and the shipping with its VAT: 18,00
        // to France by transfer, 8,40 to Italy by transfer, 10,80 to Italy cash on delivery.
        Shown shown[5];
    };
    const char* const transfer = "Bonifico bancario anticipato";
    const Buyer buyers[] = {
        {"Anna", "order.php", "thankyou2.php", "Totale", "48.20", "France/Bonifico bancario anticipato", "--back-button=Italia/",
         {{"cart.php", "France", transfer, "EUR 57,80"},
          {"order.php", "France", transfer, "EUR 57,80"},
          {"order.php", "Italia", transfer, "EUR 48,20"},
          {"cart.php", "Italia", transfer, "EUR 48,20"},
          {"order.php", "Italia", transfer, "EUR 48,20"}}},
        {"Bruno", "order_l2.php", "thankyou1_l2.php", "Total", "50.60", "France/Bonifico bancario anticipato",
         "--back=Italia/Cash on delivery",
         {{"cart.php", "France", transfer, "EUR 57,80"},
          {"order_l2.php", "France", "Bank transfer in advance", "EUR 57,80"},
          {"order_l2.php", "Italia", "Cash on delivery", "EUR 50,60"},
          {"cart_l2.php", "Italia", "Cash on delivery", "EUR 50,60"},
          {"order_l2.php", "Italia", "Cash on delivery", "EUR 50,60"}}}};
    const QString bo = php.url(m_name + QStringLiteral("/bo/index.php"));
    for (const Buyer& b : buyers) {
        SCOPED_TRACE(b.name);
        const QString out = m_root.file(QLatin1String(b.name));
        QDir().mkpath(out);
        QProcess cart;
        cart.setProcessChannelMode(QProcess::MergedChannels);
        cart.start(QStringLiteral("python3"), {QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/scripts/e2e_cart.py"),
                                               QStringLiteral("--pages=cat002.php,cat002_l2.php"),
                                               QStringLiteral("--order=") + QLatin1String(b.orderPage), QStringLiteral("--cart=cart.php"),
                                               QStringLiteral("--choose=") + QLatin1String(b.choose),
                                               QLatin1String(b.back), php.url(m_name), out,
                                               QLatin1String(b.name)});
        ASSERT_TRUE(cart.waitForFinished(240000));
        const QString text = QString::fromUtf8(cart.readAll());
        EXPECT_EQ(cart.exitCode(), 0) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("page: /") + m_name + QLatin1Char('/') + QLatin1String(b.thanks))) << text.toStdString();

        // The pages one after the other, as the walk saw them.
        QJsonArray pages;
        for (const Shown& s : b.shown)
            pages.append(QJsonObject{{QStringLiteral("pagina"), QLatin1String(s.page)},
                                     {QStringLiteral("paese"), QLatin1String(s.country)},
                                     {QStringLiteral("metodo"), QLatin1String(s.method)},
                                     {QStringLiteral("totale"), QLatin1String(s.total)}});
        EXPECT_EQ(QJsonDocument::fromJson(readBytes(out + QStringLiteral("/choices.json"))).toJson().toStdString(),
                  QJsonDocument(pages).toJson().toStdString());

        // What the customer confirmed on the order page: a line of each language and the total
        // of the country and method he chose last.
        const QJsonObject confirmed =
            QJsonDocument::fromJson(readBytes(out + QStringLiteral("/order_confirmed.json"))).object();
        const QStringList lines = confirmed.value(QStringLiteral("dettaglio")).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << confirmed.value(QStringLiteral("dettaglio")).toString().toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("MAG001 Maglietta in cotone"))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].contains(QStringLiteral("MAG002 Striped T-shirt"))) << lines[1].toStdString();
        const QString total = confirmed.value(QStringLiteral("totale")).toString();
        EXPECT_EQ(total, QLatin1String(b.amount));
        const QString shown = QStringLiteral("EUR ") + QString(total).replace(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_TRUE(confirmed.value(QStringLiteral("pagina")).toString().contains(shown));

        // Kept whole, nothing noted.
        const QList<QByteArray> kept = rows(
            m_name, QStringLiteral("SELECT codice, totale, IFNULL(verifica, '') FROM mx_ordini WHERE dati LIKE '%%Nome: %1%%'").arg(QLatin1String(b.name)));
        ASSERT_EQ(kept.size(), 1);
        const QList<QByteArray> order = kept[0].split('\t');
        ASSERT_EQ(order.size(), 3) << kept[0].constData();
        EXPECT_EQ(order[1], total.toLatin1());
        EXPECT_EQ(order[2], QByteArray());

        // The back office's row and both mails of the order: the same lines and total.
        const QString orders = backOfficeOrders(bo);
        const qsizetype at = orders.indexOf(QStringLiteral("<td>") + QString::fromLatin1(order[0]) + QStringLiteral("</td>"));
        ASSERT_GE(at, 0) << orders.toStdString();
        const QString row = orders.mid(at, orders.indexOf(QStringLiteral("</tr>"), at) - at);
        const QStringList mails = mailsWith(fromCp1252(readBytes(mailFile)), QStringLiteral("Ordine ") + QString::fromLatin1(order[0]));
        EXPECT_EQ(mails.size(), 2);
        for (const QString& line : lines) {
            EXPECT_TRUE(row.contains(line)) << line.toStdString() << "\n" << row.toStdString();
            for (const QString& mail : mails)
                EXPECT_TRUE(mail.contains(line + QStringLiteral("\r\n"))) << line.toStdString() << "\n" << mail.toStdString();
        }
        EXPECT_TRUE(row.contains(QStringLiteral("<td>") + shown)) << row.toStdString();
        for (const QString& mail : mails)
            EXPECT_TRUE(mail.contains(QLatin1String(b.total) + QStringLiteral(": ") + shown + QStringLiteral("\r\n"))) << mail.toStdString();
    }
}

} // namespace
} // namespace mx::test
