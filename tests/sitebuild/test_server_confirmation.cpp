// What the customer of a two-language shop is shown of an order sent through the order page:
// a cart with lines from the pages of both languages is priced and kept whole; an order kept
// otherwise than the customer confirmed it is shown as kept, in the order's language, with no
// payment; an order whose mail could not go is told so in its language, and the cart is
// emptied.
#include "server_orders.h"

namespace mx::test {
namespace {

class ServerConfirmation : public ServerOrders {
protected:
    void SetUp() override
    {
        ServerOrders::SetUp();
        shopDb().execute(QStringLiteral("UPDATE pagamento SET nome1_l2 = 'Cash on delivery', nome2_l2 = 'Bank transfer in advance'"));
        shopDb().execute(QStringLiteral("UPDATE articoli SET titolo_l2 = 'Hooded sweatshirt' WHERE codice = 'FEL001'"));
    }

    // The order page of one language: its order script, the words of its summary, the name of
    // the first payment method and the texts of the order script's own page.
    struct Language {
        const char* name;
        QString script;
        Words words;
        QString method, thanks, number, differs, noMail, home;
    };
    static std::vector<Language> languages()
    {
        return {
            {"italiano", QStringLiteral("mxorder.php"), italian(), QStringLiteral("Contrassegno"),
             QStringLiteral("Grazie per il tuo ordine"), QStringLiteral("Numero d&#039;ordine: <b>"),
             QStringLiteral("Il tuo ordine \xE8 stato registrato, ma non corrisponde a quello che hai confermato"),
             QStringLiteral("non \xE8 stato possibile inviare l&#039;e-mail di conferma"),
             QStringLiteral("<a href=\"index.php\">Torna alla pagina principale</a>")},
            {"inglese", QStringLiteral("mxorder_l2.php"), english(), QStringLiteral("Cash on delivery"),
             QStringLiteral("Thank you for your order"), QStringLiteral("Order number: <b>"),
             QStringLiteral("Your order has been recorded, but it differs from the one you confirmed"),
             QStringLiteral("the confirmation e-mail could not be sent"),
             QStringLiteral("<a href=\"index_l2.php\">Back to the home page</a>")},
        };
    }

    // Three sweatshirts (39,90) from the Italian pages and three from the English ones.
    QList<Line> mixedCart(double englishPrice = 39.90)
    {
        return {{3, cartText(QStringLiteral("cat001.php"), QStringLiteral("FEL001")), 39.90},
                {3, cartText(QStringLiteral("cat001_l2.php"), QStringLiteral("FEL001")), englishPrice}};
    }
    // The order of a cart in a language's words, cash on delivery to Italy with the shipping given.
    QMap<QByteArray, QByteArray> orderOf(const QList<Line>& cart, const Language& l, double shipping, const QByteArray& code)
    {
        Checkout out;
        out.method = l.method;
        out.shipping = shipping;
        QMap<QByteArray, QByteArray> fields = orderFields(cart, out, l.words);
        fields["Codice_Ordine"] = code;
        return fields;
    }
};

// The cart's lines found in the products of whichever language's pages they came from: six
// sweatshirts of 239,40 (shipping free above 150,00), kept whole, in either language's order.
TEST_F(ServerConfirmation, CartLinesFromBothLanguagesArePricedAndKeptWhole)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    const QList<Line> cart = mixedCart();
    ASSERT_EQ(cart[1].text, QStringLiteral("FEL001 Hooded sweatshirt"));
    for (const Language& l : languages()) {
        SCOPED_TRACE(l.name);
        const QByteArray code = QByteArray("L") + l.name;
        const QMap<QByteArray, QByteArray> fields = orderOf(cart, l, 0, code);
        QByteArray headers;
        send(fields, &headers, QByteArray(), l.script);
        EXPECT_EQ(stored(code, "totale"), QStringLiteral("239.40"));
        EXPECT_EQ(stored(code, "dettaglio"), fromCp1252(fields["Dettaglio"]));
        const QString check = stored(code, "verifica");
        EXPECT_TRUE(check.isEmpty() || check == QStringLiteral("NULL")) << check.toStdString();
        EXPECT_TRUE(headers.contains(QByteArray("Location: thankyou1") + (l.script.contains(QLatin1String("_l2")) ? "_l2" : "") + ".php"))
            << headers.constData();
    }
}

// A cart whose English line claims 0,01 a piece: the order is kept at the catalogue's 239,40
// and the customer's page says that it differs, shows it as kept (its lines and total, in the
// order's language) and offers no payment, not even on the thank-you page.
TEST_F(ServerConfirmation, OrderKeptOtherwiseIsShownAsKept)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    const QList<Line> cart = mixedCart(0.01);
    for (const Language& l : languages()) {
        SCOPED_TRACE(l.name);
        const QByteArray code = QByteArray("K") + l.name;
        QByteArray headers;
        const QString answer = send(orderOf(cart, l, 7.20, code), &headers, QByteArray(), l.script);
        EXPECT_FALSE(headers.contains("Location:")) << headers.constData();
        EXPECT_EQ(stored(code, "totale"), QStringLiteral("239.40"));
        EXPECT_TRUE(answer.contains(l.thanks)) << answer.toStdString();
        EXPECT_TRUE(answer.contains(l.number + QString::fromLatin1(code) + QStringLiteral("</b>")));
        EXPECT_TRUE(answer.contains(l.differs)) << answer.toStdString();
        const QString kept = stored(code, "riepilogo");
        for (const QString& line : kept.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            EXPECT_TRUE(answer.contains(line)) << line.toStdString() << "\n" << answer.toStdString();
        EXPECT_TRUE(kept.contains(l.words.total + QStringLiteral(": EUR 239,40")));
        EXPECT_TRUE(kept.contains(cart[0].text) && kept.contains(cart[1].text));
        EXPECT_FALSE(answer.contains(QStringLiteral("126,93")) || answer.contains(QStringLiteral("0,01")));
        const QString thanks = page(QStringLiteral("online/thankyou1.php"), sessionCookie(headers));
        EXPECT_TRUE(thanks.contains(QStringLiteral("var mxOrdine = null;"))) << thanks.toStdString();
    }
}

// The mail cannot be sent: the order is kept, and its page, in the order's language, gives its
// number and says that the mail did not go; the cart is emptied, as the thank-you page empties
// it, so that the same order does not go twice.
TEST_F(ServerConfirmation, MaillessOrdersPageIsInTheOrdersLanguageAndEmptiesTheCart)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    writeBytes(m_root.file(QStringLiteral("sendmail.sh")), "#!/bin/sh\ncat > /dev/null\nexit 1\n");
    const QRegularExpressionMatch id =
        QRegularExpression(QStringLiteral("var IDnegozio = \"([0-9A-Fa-f]+)\";")).match(page(QStringLiteral("online/order.php")));
    ASSERT_TRUE(id.hasMatch());
    const QList<Line> cart = mixedCart();
    for (const Language& l : languages()) {
        SCOPED_TRACE(l.name);
        const QByteArray code = QByteArray("E") + l.name;
        QByteArray headers;
        const QString answer = send(orderOf(cart, l, 0, code), &headers, QByteArray(), l.script);
        EXPECT_EQ(stored(code, "totale"), QStringLiteral("239.40"));
        for (const QString& text : {l.thanks, l.number + QString::fromLatin1(code) + QStringLiteral("</b>"), l.noMail, l.home})
            EXPECT_TRUE(answer.contains(text)) << text.toStdString() << "\n" << answer.toStdString();
        EXPECT_FALSE(answer.contains(l.differs));
        EXPECT_TRUE(headers.contains("Set-Cookie: MxCarrello" + id.captured(1).toLatin1() + "=deleted;")) << headers.constData();
    }
}

} // namespace
} // namespace mx::test
