// What the published shop charges, against orders posted as the order page posts them: the
// zone of the posted country, the customer's own discount once on every price list, the shop's
// minimums, no product sold on a list where it has no price, one order for each code (the
// orders' table keeps its code unique, also a table an earlier version made), and the
// thank-you page's payment data taken from the shop's record of the order.
#include "server_orders.h"

#include "common/childprocess.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <future>
#include <memory>
#include <set>
#include <vector>

namespace mx::test {
namespace {

class ServerCharges : public ServerOrders {
protected:
    // Anna, registered once, logged in with the price list (0 = list 1) and own discount given:
    // her session cookie.
    QByteArray customer(int list, int discount)
    {
        if (!m_registered) {
            customerOfList2();
            m_registered = true;
        }
        sql(QStringLiteral("UPDATE mx_clienti SET listino = %1, sconto = %2 WHERE email = 'anna@example.it'").arg(list).arg(discount));
        QByteArray h;
        httpFetch(url(QStringLiteral("online/logcheck.php")), "us=anna%40example.it&pw=segreta1", &h);
        const QByteArray cookie = sessionCookie(h);
        EXPECT_FALSE(cookie.isEmpty()) << h.constData();
        return cookie;
    }
    QByteArray sql(const QString& statement) { return mysql({QStringLiteral("-N"), m_dbName, QStringLiteral("-e"), statement}).out.trimmed(); }
    // How many stored orders have the code.
    int ordersWith(const QByteArray& code)
    {
        return sql(QStringLiteral("SELECT COUNT(*) FROM mx_ordini WHERE codice = '%1'").arg(QString::fromLatin1(code))).toInt();
    }

    // The order form's body of the fields, under the code given.
    static QByteArray orderBody(QMap<QByteArray, QByteArray> fields, const QByteArray& code)
    {
        fields["Codice_Ordine"] = code;
        QByteArray b;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            b += (b.isEmpty() ? "" : "&") + it.key() + '=' + it.value().toPercentEncoding();
        return b;
    }

    // The orders' table as the first versions made it: no key on the code, none of the later
    // columns. Any table of orders before it is dropped.
    void earlierOrdersTable()
    {
        sql(QStringLiteral("DROP TABLE IF EXISTS mx_ordini"));
        sql(QStringLiteral("CREATE TABLE mx_ordini (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, codice VARCHAR(40) NOT NULL, "
                           "data DATETIME NOT NULL, cliente INT NOT NULL DEFAULT 0, lingua VARCHAR(4) NOT NULL DEFAULT '', "
                           "email VARCHAR(200) NOT NULL, totale VARCHAR(40) NOT NULL DEFAULT '', dati LONGTEXT NOT NULL, "
                           "dettaglio LONGTEXT NOT NULL, riepilogo LONGTEXT NOT NULL) ENGINE=InnoDB"));
    }
    // The keys of the orders' table, with 0 for a unique one: "codice:0,PRIMARY:0" once the key is in place.
    std::string ordersKeys()
    {
        return sql(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT INDEX_NAME, ':', NON_UNIQUE ORDER BY INDEX_NAME) FROM information_schema.STATISTICS "
                                  "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'mx_ordini'"))
            .toStdString();
    }
    // The connections of the shop's database waiting for a lock of the server (GET_LOCK), by the
    // server's own record.
    QList<QByteArray> waitingForALock()
    {
        return mysqlRows(m_dbName, QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '%1' AND STATE = 'User lock'").arg(m_dbName));
    }
    // What the shop's connections are doing, for a failure's message.
    std::string connections()
    {
        return mysqlRows(m_dbName, QStringLiteral("SELECT CONCAT_WS(' | ', ID, COMMAND, TIME, STATE, LEFT(INFO, 120)) FROM information_schema.PROCESSLIST "
                                                  "WHERE DB = '%1'").arg(m_dbName))
            .join('\n')
            .toStdString();
    }

    bool m_registered = false;
};

// A lock of the server held by a session of the test's own (the MariaDB client, which sleeps
// while it holds it), as a request holds it while it works; release() ends the sleep, and the
// session lets the lock go and ends.
class HeldLock {
public:
    HeldLock(const QString& database, const QString& name)
        : m_database(database), m_name(name)
    {
        m_session = std::async(std::launch::async, [database, name] {
            return mysql({QStringLiteral("-N"), database, QStringLiteral("-e"),
                          QStringLiteral("DO GET_LOCK('%1', 0); DO SLEEP(120); DO RELEASE_LOCK('%1')").arg(name)},
                         QByteArray(), 150000);
        });
    }
    ~HeldLock() { release(); }
    // The session holding the lock, by the server's own record ("NULL" while nobody holds it).
    QByteArray holder() const
    {
        const QList<QByteArray> rows = mysqlRows(m_database, QStringLiteral("SELECT IS_USED_LOCK('%1')").arg(m_name));
        return rows.isEmpty() ? QByteArray("NULL") : rows.front();
    }
    void release()
    {
        if (!m_session.valid())
            return;
        const QByteArray session = holder();
        if (session != "NULL")
            mysql({m_database, QStringLiteral("-e"), QStringLiteral("KILL QUERY ") + QString::fromLatin1(session)});
        EXPECT_EQ(m_session.get().exitCode, 0);
    }

private:
    QString m_database, m_name;
    std::future<MysqlResult> m_session;
};

// The hooded sweatshirt (39,90) paid by bank transfer in advance (the second method): 7,00 of
// shipping with its VAT to Italy (zone 1, 8,40), 30,00 to the USA (zone 4, 36,00). The server
// prices the zone of the country posted, whatever zone the lines name; a zone that differs, or
// a country the shop does not list, is noted, and such an order gets no payment.
TEST_F(ServerCharges, ZoneComesFromTheCountry)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    const QString sweatshirt = cartText(QStringLiteral("cat001.php"), QStringLiteral("FEL001"));
    struct Case {
        const char* what;
        const char* country;
        int zone;        // posted in the lines
        double shipping; // as the page worked it out for that zone
        const char* total;
        const char* note; // nullptr: nothing noted
    };
    const Case cases[] = {
        {"Italy", "Italia", 1, 8.40, "48.30", nullptr},
        {"USA", "USA", 4, 36.00, "75.90", nullptr},
        {"USA posted as zone 1", "USA", 1, 8.40, "75.90", "Zona di spedizione secondo il browser: \"1\" invece di 4 (USA)."},
        {"a country the shop does not list", "Atlantide", 4, 36.00, "48.30",
         "Il paese di destinazione \"Atlantide\" non \xE8 tra quelli del negozio"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Checkout out;
        out.zone = c.zone;
        out.position = 2;
        out.country = QLatin1String(c.country);
        out.method = QStringLiteral("Bonifico bancario anticipato");
        out.shipping = c.shipping;
        QMap<QByteArray, QByteArray> fields = orderFields({{1, sweatshirt, 39.90}}, out);
        const QByteArray code = "Z" + QByteArray::number(++n);
        fields["Codice_Ordine"] = code;
        QByteArray headers;
        send(fields, &headers);
        EXPECT_EQ(stored(code, "totale"), QLatin1String(c.total));
        const QString check = stored(code, "verifica");
        if (!c.note) {
            EXPECT_TRUE(check.isEmpty() || check == QStringLiteral("NULL")) << check.toStdString();
            EXPECT_TRUE(headers.contains("Location: thankyou2.php")) << headers.constData();
        } else {
            EXPECT_TRUE(check.contains(fromCp1252(c.note))) << check.toStdString();
            EXPECT_FALSE(headers.contains("thankyou")) << headers.constData();
        }
    }
}

// A customer's own discount of 10 % is taken once, off the goods, on price list 1 as on list 2:
// the product pages show the list's price, and the order charges it less the discount. The
// sweatshirt costs 39,90 on list 1 and 35,00 on list 2; shipping to Italy, cash on delivery,
// 10,80.
TEST_F(ServerCharges, CustomersOwnDiscountIsTakenOnceOnEveryList)
{
    MX_REQUIRE_SERVICES();
    shopDb().execute(QStringLiteral("UPDATE articoli SET prezzo1 = 350000 WHERE codice = 'FEL001'"));
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    struct Case {
        int list;
        double price;
        const char* shown;
        double discount;
        const char* total;
    };
    for (const Case& c : {Case{0, 39.90, "EUR 39,90", 3.99, "46.71"}, Case{1, 35.00, "EUR 35,00", 3.50, "42.30"}}) {
        SCOPED_TRACE(c.list + 1);
        const QByteArray cookie = customer(c.list, 10);
        const QString dept = page(QStringLiteral("online/cat001.php"), cookie);
        EXPECT_TRUE(dept.contains(QLatin1String(c.shown))) << dept.toStdString();
        EXPECT_TRUE(dept.contains(QStringLiteral("','%1','").arg(c.price, 0, 'f', 2))) << dept.toStdString();
        Checkout out;
        out.discount = c.discount;
        QMap<QByteArray, QByteArray> fields =
            orderFields({{1, cartText(QStringLiteral("cat001.php"), QStringLiteral("FEL001"), cookie), c.price}}, out);
        const QByteArray code = "S" + QByteArray::number(c.list + 1);
        fields["Codice_Ordine"] = code;
        QByteArray headers;
        send(fields, &headers, cookie);
        const QString summary = stored(code, "riepilogo");
        EXPECT_TRUE(summary.contains(QStringLiteral("Merce: %1\r\nSconto: -%2\r\n").arg(QLatin1String(c.shown), euro(c.discount))))
            << summary.toStdString();
        EXPECT_EQ(stored(code, "totale"), QLatin1String(c.total));
        const QString check = stored(code, "verifica");
        EXPECT_TRUE(check.isEmpty() || check == QStringLiteral("NULL")) << check.toStdString();
        EXPECT_TRUE(headers.contains("Location: thankyou1.php")) << headers.constData();
    }
}

// With a minimum order of 100,00 and of 3 pieces, the server refuses, as the cart page does,
// what falls short of either, and takes nothing of it.
TEST_F(ServerCharges, MinimumOrderHoldsOnTheServer)
{
    MX_REQUIRE_SERVICES();
    shopDb().execute(QStringLiteral("UPDATE generale SET minimo = 1000000, qminima = 3"));
    ASSERT_TRUE(m_generale.refresh());
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    const QString sweatshirt = cartText(QStringLiteral("cat001.php"), QStringLiteral("FEL001"));
    const QString quantity = QStringLiteral("La quantit\xE0 minima per ordinare \xE8 3");
    const QString amount = QStringLiteral("L'importo minimo per ordinare \xE8 EUR 100,00");
    struct Case {
        const char* code;
        QList<Line> lines;
        double shipping;
        QStringList refused; // empty: taken
    };
    const Case cases[] = {
        {"M1", {{3, sweatshirt, 39.90}}, 7.20, {}},
        {"M2", {{1, sweatshirt, 39.90}}, 10.80, {quantity, amount}},
        {"M3", {{3, capText(), 12}}, 10.80, {amount}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Checkout out;
        out.shipping = c.shipping;
        QMap<QByteArray, QByteArray> fields = orderFields(c.lines, out);
        fields["Codice_Ordine"] = c.code;
        const QString answer = send(fields);
        EXPECT_EQ(ordersWith(c.code), c.refused.isEmpty() ? 1 : 0);
        EXPECT_EQ(answer.contains(QStringLiteral("L&#039;ordine non \xE8 stato inviato")), !c.refused.isEmpty()) << answer.toStdString();
        for (const QString& why : {quantity, amount})
            EXPECT_EQ(answer.contains(QString(why).replace(QLatin1Char('\''), QStringLiteral("&#039;"))), c.refused.contains(why))
                << why.toStdString();
        EXPECT_EQ(fileExists(m_mail), c.refused.isEmpty());
    }
}

// The bag has no price on price list 2 (the cap has one): a customer of that list sees it is
// not available to her (no price, a button that adds nothing), and an order of it from her cart
// (filled before she logged in) is refused, never sold at 0,00; a customer of list 1 buys it.
TEST_F(ServerCharges, ProductWithoutPriceOnTheCustomersListIsNotSold)
{
    MX_REQUIRE_SERVICES();
    shopDb().execute(QStringLiteral("UPDATE articoli SET prezzo1 = 120000 WHERE codice = 'ACC001'"));
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    const QString bag = cartText(QStringLiteral("cat003.php"), QStringLiteral("ACC002"));
    const QString none = QStringLiteral("Non disponibile con il tuo listino");
    const QByteArray list2 = customer(1, 0);
    const QString dept = page(QStringLiteral("online/cat003.php"), list2);
    EXPECT_TRUE(dept.contains(none)) << dept.toStdString();
    EXPECT_FALSE(dept.contains(QStringLiteral("Acquista('ACC002"))) << dept.toStdString();
    EXPECT_TRUE(dept.contains(QStringLiteral("alert('") + none + QStringLiteral("')")));
    EXPECT_TRUE(dept.contains(QStringLiteral("Acquista('ACC001"))); // the cap has its price
    EXPECT_TRUE(page(QStringLiteral("online/catalogo.php"), list2).contains(none));

    Checkout out;
    out.shipping = 7.20;
    QMap<QByteArray, QByteArray> fields = orderFields({{3, bag, 29}}, out);
    fields["Codice_Ordine"] = "B1";
    send(fields, nullptr, customer(0, 0));
    EXPECT_EQ(stored("B1", "totale"), QStringLiteral("94.20"));
    fields["Codice_Ordine"] = "B2";
    const QString refused = send(fields, nullptr, list2);
    EXPECT_EQ(ordersWith("B2"), 0);
    EXPECT_TRUE(refused.contains(QStringLiteral("L&#039;ordine non \xE8 stato inviato"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(none + QStringLiteral(": ") + bag)) << refused.toStdString();
    EXPECT_FALSE(fileExists(m_mail));
}

// Bodies posted to an address all at once, as browsers sending at the same moment: every
// request is written before any answer is read. They go on while the test does other things;
// answers() waits for them and gives each answer's header lines and body, in order.
class PostsAtOnce {
public:
    PostsAtOnce(const QString& address, const QList<QByteArray>& bodies)
        : m_count(bodies.size())
    {
        const QString code = QStringLiteral(R"(
            $u = parse_url($argv[1]);
            $socks = array();
            foreach (array_slice($argv, 2) as $b) {
                $s = stream_socket_client('tcp://' . $u['host'] . ':' . $u['port'], $errno, $errstr, 30);
                fwrite($s, "POST " . $u['path'] . " HTTP/1.0\r\nHost: " . $u['host'] . "\r\n"
                    . "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " . strlen($b) . "\r\n\r\n" . $b);
                $socks[] = $s;
            }
            foreach ($socks as $s) { echo base64_encode(stream_get_contents($s)), "\n"; fclose($s); })");
        QStringList args{QStringLiteral("-r"), code, address};
        for (const QByteArray& b : bodies)
            args << QString::fromLatin1(b);
        m_run = std::async(std::launch::async, [args] { return runChild(QStringLiteral("php"), args); });
    }
    std::vector<std::pair<QByteArray, QByteArray>> answers()
    {
        const ChildRun run = m_run.get();
        EXPECT_TRUE(run.ok()) << run.err.constData();
        std::vector<std::pair<QByteArray, QByteArray>> answers;
        for (const QByteArray& line : run.out.split('\n')) {
            if (line.isEmpty())
                continue;
            const QByteArray answer = QByteArray::fromBase64(line);
            const qsizetype end = answer.indexOf("\r\n\r\n");
            answers.emplace_back(answer.left(end), end < 0 ? QByteArray() : answer.mid(end + 4));
        }
        EXPECT_EQ(answers.size(), size_t(m_count));
        return answers;
    }

private:
    qsizetype m_count;
    std::future<ChildRun> m_run;
};

// The thank-you page's payment data (the script's mxOrdine): code and amount of the order the
// visitor's session sent, as stored; null for a visitor who sent none, whatever cookies claim.
QJsonObject paymentData(const QString& thanks)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("var mxOrdine = (\\{[^}]*\\}|null);")).match(thanks);
    EXPECT_TRUE(m.hasMatch()) << thanks.toStdString();
    return QJsonDocument::fromJson(m.captured(1).toUtf8()).object();
}

// Twenty pairs of orders, each pair sent at the same moment with one code, one of one cap and
// one of two: forty orders with forty codes, each customer's thank-you page showing its own
// order's code and amount, whatever cookies the browser sends.
TEST_F(ServerCharges, EachOrderHasACodeOfItsOwn)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    m_php = std::make_unique<PhpServer>(m_shopDir, m_mail, m_root.file(QStringLiteral("sendmail.sh")), 4);
    const QString cap = capText();
    QList<QByteArray> bodies;
    for (int pair = 0; pair < 20; ++pair)
        for (int caps : {1, 2})
            bodies << orderBody(orderFields({{caps, cap, 12}}, Checkout{}), "D" + QByteArray::number(pair));
    const auto answers = PostsAtOnce(url(QStringLiteral("online/mxorder.php")), bodies).answers();
    std::set<QString> codes;
    for (size_t i = 0; i < answers.size(); ++i) {
        const int caps = i % 2 ? 2 : 1;
        const QByteArray& headers = answers[i].first;
        EXPECT_TRUE(headers.contains("Location: thankyou1.php")) << headers.constData();
        const QString thanks = page(QStringLiteral("online/thankyou1.php"),
                                    sessionCookie(headers) + "; Mxprime_totale=0.01; Mxprime_ordine=D0");
        const QJsonObject order = paymentData(thanks);
        const QByteArray code = order.value(QStringLiteral("codice")).toString().toLatin1();
        EXPECT_EQ(order.value(QStringLiteral("totale")).toString(), caps == 1 ? QStringLiteral("22.80") : QStringLiteral("34.80"));
        EXPECT_EQ(stored(code, "totale"), order.value(QStringLiteral("totale")).toString());
        EXPECT_TRUE(thanks.contains(QStringLiteral("Numero d&#039;ordine: <b>") + QString::fromLatin1(code) + QStringLiteral("</b>")));
        codes.insert(QString::fromLatin1(code));
    }
    EXPECT_EQ(codes.size(), 40u);
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(DISTINCT codice) FROM mx_ordini")), "40");
    // A visitor without an order gets no payment data.
    EXPECT_EQ(page(QStringLiteral("online/thankyou1.php"), "Mxprime_totale=0.01; Mxprime_ordine=D0").count(QStringLiteral("var mxOrdine = null;")), 1);
}

// An orders' table of an earlier version, without the key on the code, with three orders of
// one code; also as an upgrade killed midway leaves it (the plain index of its search added, the
// second of the three renamed). The next order finishes the job: the first of the three keeps
// the code, each later one has the code followed by its number, noted once; the key on the code
// is the table's only key beside its primary key, and no order is lost.
TEST_F(ServerCharges, OrdersTableOfAnEarlierVersionGetsTheKeyWithoutLosingOrders)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    const QString renamed = QStringLiteral("Codice dell'ordine cambiato da DOPPIO a DOPPIO-%1: un ordine precedente aveva lo stesso codice.");
    const struct {
        const char* what;
        QString left; // what the killed upgrade did
    } cases[] = {
        {"as the earlier version left it", QString()},
        {"as an upgrade killed midway left it",
         QStringLiteral("ALTER TABLE mx_ordini ADD COLUMN verifica LONGTEXT NULL, ADD INDEX codice_doppi (codice); "
                        "UPDATE mx_ordini SET codice = 'DOPPIO-3', verifica = '%1' WHERE ID = 3")
             .arg(QString(renamed).arg(3).replace(QStringLiteral("'"), QStringLiteral("''")))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        earlierOrdersTable();
        sql(QStringLiteral("INSERT INTO mx_ordini (codice, data, email, totale, dati, dettaglio, riepilogo) VALUES "
                           "('DOPPIO', NOW(), 'a@example.it', '22.80', '', 'uno', ''), ('ALTRO', NOW(), 'b@example.it', '34.80', '', 'due', ''), "
                           "('DOPPIO', NOW(), 'c@example.it', '34.80', '', 'tre', ''), ('DOPPIO', NOW(), 'd@example.it', '22.80', '', 'quattro', '')"));
        if (!c.left.isEmpty())
            sql(c.left);
        QMap<QByteArray, QByteArray> fields = honestCaps();
        fields["Codice_Ordine"] = "DOPPIO";
        QByteArray headers;
        send(fields, &headers);
        EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT codice) FROM mx_ordini")), "5\t5");
        EXPECT_EQ(ordersKeys(), "codice:0,PRIMARY:0");
        EXPECT_EQ(sql(QStringLiteral("SELECT codice, email, verifica FROM mx_ordini WHERE dettaglio = 'uno'")), "DOPPIO\ta@example.it\tNULL");
        for (int id : {3, 4})
            EXPECT_EQ(fromCp1252(sql(QStringLiteral("SELECT codice, verifica FROM mx_ordini WHERE ID = %1").arg(id))),
                      QStringLiteral("DOPPIO-%1\t").arg(id) + renamed.arg(id));
        // The new order has a code of its own too, and goes on to its payment.
        EXPECT_EQ(ordersWith("DOPPIO"), 1);
        EXPECT_TRUE(headers.contains("Location: thankyou1.php")) << headers.constData();
        EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM mx_ordini WHERE dettaglio LIKE 'Articolo:%' AND codice <> 'DOPPIO'")), "1");
    }
}

// An orders' table of an earlier version holding 30,000 orders, thirty of them with one code,
// and orders of that code sent while a request adds the key (here a session of the test holds
// the lock such a request takes, the one named after the shop's database). An order whose wait
// for it ends without the lock is stored all the same, under a code of its own; two orders
// waiting when the lock is let go are stored, the key added, each under a code of its own. Each
// customer's thank-you page names his own order. No order is lost: the first of the thirty keeps
// the code, each other one has the code followed by its number, noted.
TEST_F(ServerCharges, OrdersSentWhileTheKeyIsAddedGetCodesOfTheirOwn)
{
    MX_REQUIRE_SERVICES();
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    m_php = std::make_unique<PhpServer>(m_shopDir, m_mail, m_root.file(QStringLiteral("sendmail.sh")), 4);
    earlierOrdersTable();
    // Each old order's code is in its data too, to find it again.
    sql(QStringLiteral("INSERT INTO mx_ordini (codice, data, email, totale, dati, dettaglio, riepilogo) "
                       "SELECT c, NOW(), 'cliente@example.it', '22.80', CONCAT('Codice: ', c), 'vecchio', REPEAT('Riepilogo dell''ordine. ', 20) "
                       "FROM (SELECT IF(seq % 1000 = 0, 'DOPPIO', CONCAT('V', seq)) AS c FROM seq_1_to_30000) n"));
    ASSERT_EQ(sql(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT codice) FROM mx_ordini")), "30000\t29971");
    const QByteArray body = orderBody(honestCaps(), "DOPPIO");
    const QString order = url(QStringLiteral("online/mxorder.php"));
    // The customer's own order, as his thank-you page names it.
    const auto ownOrder = [&](const std::pair<QByteArray, QByteArray>& answer) {
        EXPECT_TRUE(answer.first.contains("Location: thankyou1.php")) << answer.first.constData() << answer.second.constData();
        const QByteArray code = paymentData(page(QStringLiteral("online/thankyou1.php"), sessionCookie(answer.first)))
                                    .value(QStringLiteral("codice")).toString().toLatin1();
        EXPECT_TRUE(stored(code, "dettaglio").startsWith(QStringLiteral("Articolo: "))) << code.constData();
        return code;
    };
    std::set<QByteArray> codes;

    // The lock that a request adding the key takes, named after the shop's database.
    const QByteArray database = m_dbName.toLatin1();
    HeldLock lock(m_dbName, QStringLiteral("mx_ordini_") + QString::fromLatin1(QCryptographicHash::hash(database, QCryptographicHash::Md5).toHex()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock.holder() != "NULL"; }, 20000));
    {
        PostsAtOnce impatient(order, {body});
        QList<QByteArray> waiting;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (waiting = waitingForALock()).size() == 1; }, 20000)) << connections();
        // Its wait ends, as one that outlasted its bound.
        sql(QStringLiteral("KILL QUERY ") + QString::fromLatin1(waiting.front()));
        const auto answers = impatient.answers();
        ASSERT_EQ(answers.size(), 1u);
        codes.insert(ownOrder(answers[0]));
        EXPECT_EQ(ordersKeys(), "PRIMARY:0");
    }
    // The second order is sent once the first waits: a worker of php -S that took both
    // connections at once would run them one after the other, the second never reaching the lock.
    PostsAtOnce first(order, {body});
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitingForALock().size() == 1; }, 20000)) << connections();
    PostsAtOnce second(order, {body});
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitingForALock().size() == 2; }, 20000)) << connections();
    lock.release();
    for (PostsAtOnce* waiting : {&first, &second})
        for (const auto& answer : waiting->answers())
            codes.insert(ownOrder(answer));

    EXPECT_EQ(codes.size(), 3u);
    EXPECT_FALSE(codes.count("DOPPIO"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT codice) FROM mx_ordini")), "30003\t30003");
    EXPECT_EQ(ordersKeys(), "codice:0,PRIMARY:0");
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM mx_ordini WHERE dettaglio = 'vecchio' AND dati = CONCAT('Codice: ', codice) "
                                 "AND verifica IS NULL")),
              "29971");
    EXPECT_EQ(sql(QStringLiteral("SELECT ID FROM mx_ordini WHERE codice = 'DOPPIO'")),
              sql(QStringLiteral("SELECT MIN(ID) FROM mx_ordini WHERE dati = 'Codice: DOPPIO'")));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM mx_ordini WHERE dati = 'Codice: DOPPIO' AND codice = CONCAT('DOPPIO-', ID) AND verifica = "
                                 "CONCAT('Codice dell''ordine cambiato da DOPPIO a DOPPIO-', ID, ': un ordine precedente aveva lo stesso codice.')")),
              "29");
}

} // namespace
} // namespace mx::test
