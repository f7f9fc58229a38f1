#pragma once
// The demo shop served with its order script: the order form's fields of an honest order, their
// post, the stored order, the mails and the back office's page of orders.
#include "server_shop.h"

#include <QMap>
#include <QRegularExpression>

namespace mx::test {

class ServerOrders : public ServerShop {
protected:
    // The cart text of a product (by its code) as its department page hands it to the cart, to
    // the visitor of the session cookie given.
    QString cartText(const QString& deptPage, const QString& code, const QByteArray& cookie = QByteArray())
    {
        const QString dept = page(QStringLiteral("online/") + deptPage, cookie);
        auto buys = QRegularExpression(QStringLiteral("Acquista\\('((?:[^'\\\\]|\\\\.)*)','([^']*)'")).globalMatch(dept);
        while (buys.hasNext()) {
            QString text = buys.next().captured(1).replace(QStringLiteral("\\'"), QStringLiteral("'"));
            if (text.startsWith(code + QLatin1Char(' ')))
                return text;
        }
        ADD_FAILURE() << code.toStdString() << " is not for sale on " << dept.toStdString();
        return QString();
    }
    // The cart text of the cap.
    QString capText() { return cartText(QStringLiteral("cat003.php"), QStringLiteral("ACC001")); }

    // The words of the order page's summary in one language.
    struct Words {
        QString item, quantity, price, goods, discount, shipping, total, payment, country;
    };
    static Words italian()
    {
        return {QStringLiteral("Articolo"), QStringLiteral("Quantit\u00E0"), QStringLiteral("Prezzo"), QStringLiteral("Merce"),
                QStringLiteral("Sconto"), QStringLiteral("Spese di spedizione"), QStringLiteral("Totale"), QStringLiteral("Pagamento"),
                QStringLiteral("Paese di destinazione")};
    }
    static Words english()
    {
        return {QStringLiteral("Item"), QStringLiteral("Quantity"), QStringLiteral("Price"), QStringLiteral("Goods"),
                QStringLiteral("Discount"), QStringLiteral("Shipping costs"), QStringLiteral("Total"), QStringLiteral("Payment"),
                QStringLiteral("Destination country")};
    }
    static QString euro(double amount) { return QStringLiteral("EUR ") + QString::number(amount, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

    // A cart line: quantity, cart text, unit price.
    struct Line {
        int qta;
        QString text;
        double price;
    };
    // What the order page's country and payment lists show, and the shipping it worked out for
    // them (with its VAT), the customer's own discount on the goods.
    struct Checkout {
        int zone = 1, position = 1;
        QString country = QStringLiteral("Italia"), method = QStringLiteral("Contrassegno");
        double shipping = 10.80, discount = 0;
    };
    // The order form's fields of an order as the cart page writes them, in the words of the
    // order page's language (the shop shows prices with VAT: no VAT lines).
    static QMap<QByteArray, QByteArray> orderFields(const QList<Line>& lines, const Checkout& c, const Words& w = italian())
    {
        QString righe = QString::number(c.zone) + QLatin1Char('\t') + QString::number(c.position), detail;
        double goods = 0;
        for (const Line& l : lines) {
            righe += QStringLiteral("\n%1\t%2\t").arg(l.qta).arg(l.price) + l.text + QLatin1Char('\t');
            detail += w.item + QStringLiteral(": ") + l.text + QStringLiteral("   ") + w.quantity + QStringLiteral(": ")
                      + QString::number(l.qta) + QStringLiteral("   ") + w.price + QStringLiteral(": ") + euro(l.price) + QStringLiteral("\r\n");
            goods += l.qta * l.price;
        }
        const double total = goods - c.discount + c.shipping;
        QString summary = detail + QStringLiteral("\r\n") + w.goods + QStringLiteral(": ") + euro(goods) + QStringLiteral("\r\n");
        if (c.discount > 0)
            summary += w.discount + QStringLiteral(": -") + euro(c.discount) + QStringLiteral("\r\n");
        summary += w.shipping + QStringLiteral(": ") + euro(c.shipping) + QStringLiteral("\r\n") + w.total + QStringLiteral(": ")
                   + euro(total) + QStringLiteral("\r\n") + w.payment + QStringLiteral(": ") + c.method + QStringLiteral("\r\n")
                   + w.country + QStringLiteral(": ") + c.country + QStringLiteral("\r\n");
        return {
            {"Nome", "Mario"}, {"Cognome", "Rossi"}, {"Indirizzo", "Via Roma 1"}, {"Citta", "Verona"},
            {"email", "mario@example.it"}, {"Paese", toCp1252(c.country)}, {"Metodo", toCp1252(c.method)},
            {"Spese", QByteArray::number(c.shipping, 'f', 2)}, {"Totale_Ordine", QByteArray::number(total, 'f', 2)},
            {"Righe", toCp1252(righe)}, {"Dettaglio", toCp1252(detail)}, {"Riepilogo", toCp1252(summary)},
        };
    }

    // The order form's fields of two caps to Italy, cash on delivery, as the cart page writes
    // them (the shop shows prices with VAT: 24,00 of goods, 9,00 of shipping with its 20 % VAT).
    QMap<QByteArray, QByteArray> honestCaps() { return orderFields({{2, capText(), 12}}, Checkout{}); }

    // Sends an order form to the order script (of language 1 unless named), with a customer's
    // session cookie when given; the answer's headers go to headers.
    QString send(const QMap<QByteArray, QByteArray>& fields, QByteArray* headers = nullptr, const QByteArray& cookie = QByteArray(),
                 const QString& script = QStringLiteral("mxorder.php"))
    {
        QByteArray body;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            body += (body.isEmpty() ? "" : "&") + it.key() + '=' + it.value().toPercentEncoding();
        QFile::remove(m_mail);
        QByteArray h;
        const QString r = fromCp1252(httpFetch(url(QStringLiteral("online/") + script), body, &h, cookie));
        if (headers) *headers = h;
        // A failing script shows the end of the server's log, where PHP writes why.
        if (h.contains(" 500 "))
            ADD_FAILURE() << "the order script failed:\n"
                          << readBytes(m_root.file(QStringLiteral("sendmail.sh.log"))).right(3000).constData();
        return r;
    }

    // A column of the stored order of a code.
    QString stored(const QByteArray& code, const char* column)
    {
        return fromCp1252(mysql({QStringLiteral("-N"), QStringLiteral("-r"), m_dbName, QStringLiteral("-e"),
                                 QStringLiteral("SELECT %1 FROM mx_ordini WHERE codice = '%2'")
                                     .arg(QLatin1String(column), QString::fromLatin1(code))})
                              .out)
            .chopped(1);
    }

    // The shop's mail and the customer's of the last order.
    std::pair<QString, QString> mails()
    {
        const QString all = fromCp1252(readBytes(m_mail));
        const qsizetype end = all.indexOf(QStringLiteral("----\n"));
        EXPECT_GT(end, 0) << all.toStdString();
        return {all.left(end), all.mid(end + 5)};
    }

    // The back office's page of orders, logged in.
    QString backOffice()
    {
        const QString bo = url(QStringLiteral("scripts/index.php"));
        QByteArray headers;
        httpFetch(bo, "utente=gestore&password=segreta", &headers);
        const QByteArray cookie = sessionCookie(headers, "MXBO");
        EXPECT_FALSE(cookie.isEmpty()) << headers.constData();
        return fromCp1252(httpFetch(bo, QByteArray(), nullptr, cookie));
    }

    void SetUp() override
    {
        ServerShop::SetUp();
        setGenerale(QStringLiteral("email_ordini"), Value(QStringLiteral("ordini@negozio.example")));
        setGenerale(QStringLiteral("bo_username"), Value(QStringLiteral("gestore")));
        setGenerale(QStringLiteral("bo_password"), Value(QStringLiteral("segreta")));
    }
};

// The back office's row of an order (its code's cell to the row's end).
inline QString rowOf(const QString& page, const QByteArray& code)
{
    const qsizetype at = page.indexOf(QStringLiteral("<td>") + QString::fromLatin1(code) + QStringLiteral("</td>"));
    return at < 0 ? QString() : page.mid(at, page.indexOf(QStringLiteral("</tr>"), at) - at);
}

} // namespace mx::test
