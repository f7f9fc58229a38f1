// The published shop's order and payment scripts against forged posts: what the owner and the
// customer are shown (lines, method, shipping, total) comes from the checked order and the
// shop's own tables, a posted value that differs is only noted; the customer's note cannot pose
// as a field; a product's quantity discount is charged; the payment pages take the amount of
// the stored order, confirm nothing without a secret or an answer password, and a request
// password is spent only by a stored, confirmed order, once.
#include "server_orders.h"

#include <QMessageAuthenticationCode>
#include <QRegularExpression>

namespace mx::test {
namespace {

TEST_F(ServerOrders, WhatTheOwnerSeesIsTheCheckedOrderAndAForgedValueIsOnlyNoted)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    const QMap<QByteArray, QByteArray> honest = honestCaps();
    const QString lines = fromCp1252(honest["Dettaglio"]).trimmed();
    struct Case {
        const char* what;
        const char* field;
        QByteArray value;
        const char* note; // nullptr: nothing to note
    };
    const Case cases[] = {
        {"honest", nullptr, {}, nullptr},
        {"detail", "Dettaglio", "50 x ORO999 Orologio d'oro (EUR 9.999,00)",
         "Dettaglio inviato dal browser, diverso dalle righe verificate:\r\n50 x ORO999 Orologio d'oro (EUR 9.999,00)"},
        {"summary", "Riepilogo", "Orologio d'oro, gi\xE0 pagato", "Riepilogo inviato dal browser, diverso da quello verificato:"},
        {"method", "Metodo", "Carta (GIA PAGATO)",
         "Metodo di pagamento secondo il browser: \"Carta (GIA PAGATO)\" invece di \"Contrassegno\"."},
        {"shipping", "Spese", "0.00", "Spese di spedizione secondo il browser: \"0.00\" invece di 10,80."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMap<QByteArray, QByteArray> fields = honest;
        if (c.field)
            fields[c.field] = c.value;
        const QByteArray code = "F" + QByteArray::number(++n);
        fields["Codice_Ordine"] = code;
        QByteArray headers;
        send(fields, &headers);
        // The stored order: the checked lines, the shop's method and shipping, the catalogue's total.
        EXPECT_EQ(stored(code, "dettaglio").trimmed(), lines);
        EXPECT_TRUE(stored(code, "dati").contains(QStringLiteral("Metodo: Contrassegno\r\nSpese: 10.80\r\n")))
            << stored(code, "dati").toStdString();
        EXPECT_EQ(stored(code, "totale"), QStringLiteral("34.80"));
        EXPECT_TRUE(stored(code, "riepilogo").contains(QStringLiteral("Pagamento: Contrassegno\r\n")));
        const QString check = stored(code, "verifica");
        const auto [toShop, toCustomer] = mails();
        EXPECT_TRUE(toShop.contains(lines)) << toShop.toStdString();
        EXPECT_TRUE(toShop.contains(QStringLiteral("Totale: EUR 34,80")));
        if (!c.note) {
            EXPECT_TRUE(check.isEmpty() || check == QStringLiteral("NULL")) << check.toStdString();
            EXPECT_TRUE(headers.contains("Location: thankyou1.php")) << headers.constData();
            EXPECT_TRUE(toCustomer.contains(lines)) << toCustomer.toStdString();
            EXPECT_TRUE(toCustomer.contains(QStringLiteral("Totale: EUR 34,80")));
            continue;
        }
        // The forged value is kept only in the note: in the stored order, at the head of the
        // shop's mail; the customer is told no amount and no line.
        const QString note = fromCp1252(QByteArray(c.note));
        EXPECT_TRUE(check.contains(note)) << check.toStdString();
        EXPECT_FALSE(stored(code, "dettaglio").contains(fromCp1252(c.value)));
        EXPECT_FALSE(stored(code, "riepilogo").contains(fromCp1252(c.value)));
        EXPECT_TRUE(toShop.indexOf(QStringLiteral("ATTENZIONE: ")) < toShop.indexOf(note)) << toShop.toStdString();
        EXPECT_EQ(toShop.count(fromCp1252(c.value)), 1);
        EXPECT_FALSE(toCustomer.contains(fromCp1252(c.value))) << toCustomer.toStdString();
        EXPECT_FALSE(headers.contains("thankyou"));
    }
    // The back office shows each order's checked lines, the shop's method and shipping and the
    // total in the shop's currency; the forged detail only after the note's heading.
    const QString bo = backOffice();
    for (int i = 1; i <= n; ++i) {
        const QString row = rowOf(bo, "F" + QByteArray::number(i));
        SCOPED_TRACE(i);
        EXPECT_TRUE(row.contains(lines)) << row.toStdString();
        EXPECT_TRUE(row.contains(QStringLiteral("<td>EUR 10,80</td><td>Contrassegno</td><td>EUR 34,80"))) << row.toStdString();
        EXPECT_FALSE(row.contains(QStringLiteral("Carta (GIA PAGATO)</td>")));
    }
    const QString forged = rowOf(bo, "F2");
    EXPECT_LT(forged.indexOf(QStringLiteral("diverso dalle righe verificate")), forged.indexOf(QStringLiteral("Orologio")));
}

// The orders of the order form priced again from the catalogue: a cart line or a total that the
// catalogue does not give (an item of 12,00 ordered at 0,01, a total of 0,01) is noted in the
// stored order and in the shop's mail, and the customer's mail names no amount; an honest order
// goes as before, on to its method's thank-you page.
TEST_F(ServerOrders, OrderIsPricedAgainFromTheCatalogue)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    // The cap's buy action on its department page, as a click hands it to the cart: the text
    // (as the JavaScript string reads it) and the unit price.
    const QString dept = page(QStringLiteral("online/cat003.php"));
    const QRegularExpressionMatch buy =
        QRegularExpression(QStringLiteral("Acquista\\('((?:[^'\\\\]|\\\\.)*)','([^']*)'")).match(dept);
    ASSERT_TRUE(buy.hasMatch()) << dept.toStdString();
    const QString text = buy.captured(1).replace(QStringLiteral("\\'"), QStringLiteral("'"));
    const QString price = buy.captured(2);
    ASSERT_EQ(price, QStringLiteral("12.00"));
    // Two caps to Italy (zone 1), cash on delivery (payment 1): 24,00 of goods, 9,00 of shipping
    // up to 50,00 and the shipping's VAT of 20 % (1,80), the goods' VAT included in their price.
    const QString honest = QStringLiteral("1\t1\n2\t12\t") + text + QStringLiteral("\t");
    struct Case {
        const char* what;
        QString righe;
        const char* total;
        const char* note; // nullptr: the catalogue confirms the order
    };
    const Case cases[] = {
        {"honest", honest, "34.80", nullptr},
        {"price of 0,01", QStringLiteral("1\t1\n2\t0.01\t") + text + QStringLiteral("\t"), "10.82",
         "prezzo 0,01 invece di 12,00"},
        {"total of 0,01", honest, "0.01", "Totale 0.01 invece di 34,80"},
        {"unknown product", QStringLiteral("1\t1\n1\t12\tBorsa d'oro\t"), "22.80", "l'articolo non \xE8 nel catalogo"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray code = "V" + QByteArray::number(++n);
        QMap<QByteArray, QByteArray> fields = honestCaps();
        fields["Codice_Ordine"] = code;
        fields["Totale_Ordine"] = c.total;
        fields["Righe"] = toCp1252(c.righe);
        QByteArray headers;
        const QString thanks = send(fields, &headers);
        // A confirmed order passes to the thank-you page of its method (the first of the list);
        // one the catalogue does not confirm ends on the order script's own page.
        if (!c.note)
            EXPECT_TRUE(headers.contains("303") && headers.contains("Location: thankyou1.php")) << headers.constData();
        else
            EXPECT_TRUE(thanks.contains(QStringLiteral("Grazie per il tuo ordine"))) << thanks.toStdString();
        const QString stored = fromCp1252(mysql({QStringLiteral("-N"), QStringLiteral("-r"), m_dbName, QStringLiteral("-e"),
                                                 QStringLiteral("SELECT verifica FROM mx_ordini WHERE codice = '%1'")
                                                     .arg(QString::fromLatin1(code))}).out);
        // The shop's mail first, then the customer's.
        const QByteArray mails = readBytes(m_mail);
        const qsizetype end = mails.indexOf("----\n");
        ASSERT_GT(end, 0) << mails.constData();
        const QByteArray toShop = mails.left(end), toCustomer = mails.mid(end + 5);
        ASSERT_TRUE(toShop.startsWith("To: ordini@negozio.example")) << toShop.constData();
        ASSERT_TRUE(toCustomer.contains("To: mario@example.it")) << toCustomer.constData();
        if (!c.note) {
            EXPECT_EQ(stored.trimmed(), QString()) << stored.toStdString();
            EXPECT_FALSE(toShop.contains("ATTENZIONE"));
            EXPECT_TRUE(toCustomer.contains("Totale: EUR 34,80")) << toCustomer.constData();
        } else {
            const QByteArray note = toCp1252(QString::fromLatin1(c.note));
            EXPECT_TRUE(toCp1252(stored).contains(note)) << stored.toStdString();
            EXPECT_TRUE(toShop.contains("ATTENZIONE: L'ordine non corrisponde al catalogo del negozio:")) << toShop.constData();
            EXPECT_TRUE(toShop.contains(note));
            EXPECT_TRUE(toCustomer.contains("Abbiamo ricevuto il suo ordine n. " + code)) << toCustomer.constData();
            EXPECT_FALSE(toCustomer.contains(c.total)) << toCustomer.constData();
            EXPECT_FALSE(toCustomer.contains("0,01")) << toCustomer.constData();
        }
    }
}

TEST_F(ServerOrders, CustomerNoteIsShownToTheOwnerAndCannotPoseAsFields)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    QMap<QByteArray, QByteArray> fields = honestCaps();
    fields["Codice_Ordine"] = "N1";
    fields["Telefono"] = "045 123456";
    fields["Note"] = "Consegna al mattino\r\nTelefono: 000\r\nNome: Finto";
    send(fields);
    const QString bo = backOffice();
    const QString row = rowOf(bo, "N1");
    EXPECT_TRUE(row.contains(QStringLiteral("Mario Rossi<br>Via Roma 1<br>Verona<br>Italia<br>045 123456<br>mario@example.it")))
        << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("<td>Consegna al mattino<br>Telefono: 000<br>Nome: Finto</td>")));
    EXPECT_EQ(row.count(QStringLiteral("Finto")), 1);
    EXPECT_TRUE(bo.contains(QStringLiteral("<th>Note del cliente</th>")));
    const auto [toShop, toCustomer] = mails();
    EXPECT_TRUE(toShop.contains(QStringLiteral("Note del cliente:\r\nConsegna al mattino\r\nTelefono: 000\r\nNome: Finto\r\n")))
        << toShop.toStdString();
    EXPECT_FALSE(toCustomer.contains(QStringLiteral("Finto")));
}

// The cap at 61,25 with "Sconto quantità" ticked for price list 1: 10 % from 3 pieces, 20 %
// from 5. The product page hands the tiers to the cart, the second first; the order is charged
// what the tier its quantity reaches gives, to the cent, and the shipping to Italy by cash on
// delivery: 6,00 with its 20 % VAT up to 150,00 of goods, none above.
TEST_F(ServerOrders, QuantityDiscountIsChargedInTheOrderAndItsMail)
{
    MX_REQUIRE_SERVICES();
    shopDb().execute(QStringLiteral("UPDATE articoli SET prezzo = 612500, scq = TRUE, scqperc0 = 10, scqart0 = 3, "
                                    "scqperc1 = 20, scqart1 = 5 WHERE codice = 'ACC001'"));
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    EXPECT_TRUE(page(QStringLiteral("online/cat003.php")).contains(QStringLiteral("','61.25','")));
    EXPECT_TRUE(page(QStringLiteral("online/cat003.php")).contains(QStringLiteral("','5:0.8;3:0.9')")));
    const QString text = capText();
    struct Case {
        int qta;
        const char* goods;
        const char* total;
    };
    for (const Case& c : {Case{2, "122,50", "129.70"}, Case{3, "165,38", "165.38"}, Case{5, "245,00", "245.00"}}) {
        SCOPED_TRACE(c.qta);
        QMap<QByteArray, QByteArray> fields = honestCaps();
        const QByteArray code = "Q" + QByteArray::number(c.qta);
        fields["Codice_Ordine"] = code;
        fields["Righe"] = toCp1252(QStringLiteral("1\t1\n%1\t61.25\t").arg(c.qta) + text + QStringLiteral("\t"));
        send(fields);
        const QString summary = stored(code, "riepilogo");
        EXPECT_TRUE(summary.contains(QStringLiteral("Merce: EUR ") + QLatin1String(c.goods))) << summary.toStdString();
        // One total: stored, in the summary and in the shop's mail.
        const QString total = stored(code, "totale");
        EXPECT_EQ(total, QLatin1String(c.total));
        const QString shown = QStringLiteral("Totale: EUR ") + QString(total).replace(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_TRUE(summary.contains(shown)) << summary.toStdString();
        EXPECT_TRUE(mails().first.contains(shown + QStringLiteral("\r\n"))) << mails().first.toStdString();
        // The line shows its amount after the discount.
        EXPECT_EQ(stored(code, "dettaglio").contains(QStringLiteral("Importo: EUR ") + QLatin1String(c.goods)), c.qta >= 3)
            << stored(code, "dettaglio").toStdString();
    }
}

// The shipped gateway pages, as the build writes them into a site: the request pages (one
// with a start secret), the answer pages (one with an answer secret) and the one-time-password
// pages of Banca Sella.
class ServerPayments : public ServerOrders {
protected:
    void installGatewayPages()
    {
        const QString shipped = QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program/new/code/");
        const std::pair<const char*, const char*> pages[] = {
            {"Banca Sella/gestpaycrypt.php", "gestpaycrypt.php"}, {"Banca Sella/s2scrypt.php", "s2scrypt.php"},
            {"Banca Sella/gestpayotp.php", "gestpayotp.php"},     {"Banca Sella/s2sotp.php", "s2sotp.php"},
            {"Bankpass/bankpass.new", "bankpass.php"},           {"Bankpass/bpurlms.new", "bpurlms.php"},
        };
        for (const auto& [from, to] : pages) {
            QByteArray text = readBytes(shipped + QLatin1String(from));
            ASSERT_FALSE(text.isEmpty()) << from;
            text.replace("<<1-IDlingua>>", "").replace("'#ss1'", "'inizio'").replace("'#ss2'", "'risposta'");
            text.replace("'#url'", "'https://pagamenti.bankpass.example/'");
            for (const char* setting : {"'#mid'", "'#val'", "'#cod'", "'#con'", "'#aut'"})
                text.replace(setting, "''");
            writeBytes(siteFile(QLatin1String(to)), text);
        }
    }
    // Two stored orders the catalogue confirms, and one it does not (a total of 0,01).
    void storeOrders()
    {
        for (const char* code : {"P1", "P2", "P3"}) {
            QMap<QByteArray, QByteArray> fields = honestCaps();
            fields["Codice_Ordine"] = code;
            if (QByteArray(code) == "P3")
                fields["Totale_Ordine"] = "0.01";
            send(fields);
        }
        ASSERT_EQ(stored("P1", "totale"), QStringLiteral("34.80"));
    }
    QString site(const QString& path, const QByteArray& post = QByteArray(), QByteArray* headers = nullptr)
    {
        return fromCp1252(httpFetch(url(QStringLiteral("online/") + path), post, headers));
    }
};

QString hmac(const QByteArray& text, const QByteArray& key)
{
    return QString::fromLatin1(QMessageAuthenticationCode::hash(text, key, QCryptographicHash::Sha256).toHex());
}

TEST_F(ServerPayments, RequestCarriesTheStoredOrdersAmountAndRefusesAnyOtherCode)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    ASSERT_NO_FATAL_FAILURE(installGatewayPages());
    ASSERT_NO_FATAL_FAILURE(storeOrders());
    // A confirmed order: its stored amount, whatever amount is posted; signed over code and amount.
    for (const char* page : {"gestpaycrypt.php", "bankpass.php"}) {
        SCOPED_TRACE(page);
        const QString form = site(QLatin1String(page), "codice=P1&importo=0.01");
        EXPECT_TRUE(form.contains(QStringLiteral("name=\"importo\" value=\"34.80\""))) << form.toStdString();
        EXPECT_TRUE(form.contains(QStringLiteral("name=\"codice\" value=\"P1\"")));
        EXPECT_FALSE(form.contains(QStringLiteral("0.01")));
    }
    EXPECT_TRUE(site(QStringLiteral("bankpass.php"), "codice=P1&importo=0.01")
                    .contains(QStringLiteral("name=\"mac\" value=\"") + hmac("P1|34.80", "inizio") + QLatin1Char('"')));
    // An unknown code, an order with a noted discrepancy, no code: no form at all.
    for (const QByteArray& post : {QByteArray("codice=ZZZ&importo=0.01"), QByteArray("codice=P3&importo=0.01"), QByteArray("importo=0.01")}) {
        SCOPED_TRACE(post.constData());
        for (const char* page : {"gestpaycrypt.php", "bankpass.php"}) {
            QByteArray headers;
            const QString answer = site(QLatin1String(page), post, &headers);
            EXPECT_FALSE(answer.contains(QStringLiteral("<form"))) << answer.toStdString();
            EXPECT_TRUE(answer.contains(QStringLiteral("non \xE8 tra gli ordini confermati del negozio"))) << answer.toStdString();
            EXPECT_TRUE(headers.contains(" 404 ")) << headers.constData();
        }
    }
}

// The customer chooses the order's code: the orders MACX1 of 48,30 (the sweatshirt) and MACX of
// 148,30 (a bag of 143,50), both paid by bank transfer (shipping 8,40 and 4,80), would read
// alike if code and amount were signed run together. Each request carries a signature of its
// own, and the answer signed for the one does not prove the other.
TEST_F(ServerPayments, SignaturesReadOneWayOnly)
{
    MX_REQUIRE_SERVICES();
    shopDb().execute(QStringLiteral("UPDATE articoli SET prezzo = 1435000 WHERE codice = 'ACC002'"));
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    ASSERT_NO_FATAL_FAILURE(installGatewayPages());
    struct Case {
        const char* code;
        const char* product;
        const char* page;
        double price, shipping;
        const char* total;
    };
    const Case cases[] = {{"MACX1", "FEL001", "cat001.php", 39.90, 8.40, "48.30"}, {"MACX", "ACC002", "cat003.php", 143.50, 4.80, "148.30"}};
    QStringList macs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Checkout out;
        out.position = 2;
        out.method = QStringLiteral("Bonifico bancario anticipato");
        out.shipping = c.shipping;
        QMap<QByteArray, QByteArray> fields = orderFields({{1, cartText(QLatin1String(c.page), QLatin1String(c.product)), c.price}}, out);
        fields["Codice_Ordine"] = c.code;
        send(fields);
        ASSERT_EQ(stored(c.code, "totale"), QLatin1String(c.total));
        const QString form = site(QStringLiteral("bankpass.php"), QByteArray("codice=") + c.code);
        const QRegularExpressionMatch mac = QRegularExpression(QStringLiteral("name=\"mac\" value=\"([0-9a-f]{64})\"")).match(form);
        ASSERT_TRUE(mac.hasMatch()) << form.toStdString();
        macs << mac.captured(1);
    }
    EXPECT_NE(macs[0], macs[1]);
    // The answer for MACX1's 48,30 read as the answer for MACX: not proven.
    QByteArray headers;
    site(QStringLiteral("bpurlms.php?c=payok&codice=MACX1&firma=") + hmac("MACX1|48.30|payok", "risposta"), QByteArray(), &headers);
    EXPECT_TRUE(headers.contains("/payok.php")) << headers.constData();
    site(QStringLiteral("bpurlms.php?c=payok&codice=MACX&firma=") + hmac("MACX1|48.30|payok", "risposta"), QByteArray(), &headers);
    EXPECT_TRUE(headers.contains("/payerr.php")) << headers.constData();
    site(QStringLiteral("bpurlms.php?c=payok&codice=MACX&firma=") + hmac("MACX148.30payok", "risposta"), QByteArray(), &headers);
    EXPECT_TRUE(headers.contains("/payerr.php")) << headers.constData();
}

TEST_F(ServerPayments, AnswerGoesToPayokOnlyWhenProven)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    ASSERT_NO_FATAL_FAILURE(installGatewayPages());
    ASSERT_NO_FATAL_FAILURE(storeOrders());
    struct Case {
        const char* what;
        QString query;
        const char* to; // "payok", "payerr", or nullptr: the page says the outcome is not confirmed
    };
    const Case cases[] = {
        {"no secret", QStringLiteral("s2scrypt.php?c=payok&codice=P1"), nullptr},
        {"no secret, failed", QStringLiteral("s2scrypt.php?c=payerr&codice=P1"), "payerr"},
        {"signed over code, amount and outcome", QStringLiteral("bpurlms.php?c=payok&codice=P1&firma=") + hmac("P1|34.80|payok", "risposta"),
         "payok"},
        {"signed without the amount", QStringLiteral("bpurlms.php?c=payok&codice=P1&firma=") + hmac("P1|payok", "risposta"), "payerr"},
        {"signed over another amount", QStringLiteral("bpurlms.php?c=payok&codice=P1&firma=") + hmac("P1|0.01|payok", "risposta"),
         "payerr"},
        {"unknown order", QStringLiteral("bpurlms.php?c=payok&codice=ZZZ&firma=") + hmac("ZZZ|34.80|payok", "risposta"), "payerr"},
        {"order with a note", QStringLiteral("s2scrypt.php?c=payok&codice=P3"), "payerr"},
        {"wrong answer password", QStringLiteral("s2sotp.php?c=payok&codice=P1&pwd=nessuna"), "payerr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray headers;
        const QString answer = site(c.query, QByteArray(), &headers);
        if (c.to) {
            EXPECT_TRUE(headers.contains("Location: ") && headers.contains(QByteArray("/") + c.to + ".php")) << headers.constData();
        } else {
            EXPECT_FALSE(headers.contains("Location:")) << headers.constData();
            EXPECT_TRUE(answer.contains(QStringLiteral("L&#039;esito del pagamento dell&#039;ordine P1 non \xE8 confermato"))) << answer.toStdString();
        }
    }
}

TEST_F(ServerPayments, RequestPasswordIsSpentOnlyByAStoredOrderOnce)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    ASSERT_NO_FATAL_FAILURE(installGatewayPages());
    // A list of 30 request passwords and one answer password, as the shop's loader leaves it.
    QByteArray load = "CREATE TABLE mx_OTP (pwd varchar(255) NOT NULL default '', pwdtype tinyint(4) NOT NULL default '0', "
                      "PRIMARY KEY (pwd), KEY pwdtype (pwdtype)); INSERT INTO mx_OTP (pwd, pwdtype) VALUES ('stop', 3), ('r1', 2)";
    for (int i = 1; i <= 30; ++i)
        load += ", ('p" + QByteArray::number(i) + "', 1)";
    ASSERT_EQ(mysql({m_dbName}, load + ";").exitCode, 0);
    const auto left = [&] {
        return mysql({QStringLiteral("-N"), m_dbName, QStringLiteral("-e"), QStringLiteral("SELECT COUNT(*) FROM mx_OTP WHERE pwdtype = 1")})
            .out.trimmed();
    };
    // Anonymous loads of the page, before any order and with made-up codes, spend nothing.
    for (int i = 0; i < 40; ++i)
        site(i % 2 ? QStringLiteral("gestpayotp.php") : QStringLiteral("gestpayotp.php?codice=X%1").arg(i));
    EXPECT_EQ(left(), "30");
    ASSERT_NO_FATAL_FAILURE(storeOrders());
    for (int i = 0; i < 40; ++i)
        site(QStringLiteral("gestpayotp.php"), i % 2 ? QByteArray("codice=P3") : QByteArray("importo=1"));
    EXPECT_EQ(left(), "30");
    // Each confirmed order takes one, and a reload shows the same.
    const QRegularExpression otp(QStringLiteral("name=\"otp\" value=\"(p[0-9]+)\""));
    const QString first = otp.match(site(QStringLiteral("gestpayotp.php"), "codice=P1")).captured(1);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(otp.match(site(QStringLiteral("gestpayotp.php"), "codice=P1")).captured(1), first);
    EXPECT_EQ(left(), "29");
    const QString second = otp.match(site(QStringLiteral("gestpayotp.php"), "codice=P2")).captured(1);
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    EXPECT_EQ(left(), "28");
    EXPECT_EQ(stored("P1", "otp"), first);
    // The answer password is used up once, with its order, which it proves again each time the
    // same answer arrives (the bank sends it to the server and with the customer's return); no
    // other password proves that order.
    QByteArray headers;
    site(QStringLiteral("s2sotp.php?c=payok&codice=P1&pwd=r1"), QByteArray(), &headers);
    EXPECT_TRUE(headers.contains("/payok.php")) << headers.constData();
    site(QStringLiteral("s2sotp.php?c=payok&codice=P1&pwd=r1"), QByteArray(), &headers);
    EXPECT_TRUE(headers.contains("/payok.php")) << headers.constData();
    site(QStringLiteral("s2sotp.php?c=payok&codice=P1&pwd=r2"), QByteArray(), &headers);
    EXPECT_TRUE(headers.contains("/payerr.php")) << headers.constData();
    site(QStringLiteral("s2sotp.php?c=payok&codice=P2&pwd=r1"), QByteArray(), &headers);
    EXPECT_TRUE(headers.contains("/payerr.php")) << headers.constData();
    EXPECT_EQ(stored("P1", "otp_risposta"), QStringLiteral("r1"));
    EXPECT_EQ(mysql({QStringLiteral("-N"), m_dbName, QStringLiteral("-e"), QStringLiteral("SELECT COUNT(*) FROM mx_OTP WHERE pwdtype = 2")})
                  .out.trimmed(),
              "0");
}

} // namespace
} // namespace mx::test
