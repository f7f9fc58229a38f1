// The customers' and the back office's scripts on the loopback php -S (several workers) with
// MariaDB: two shops on one server keep their customers apart, the session cookies are the
// shop's own (HttpOnly, SameSite=Lax, its folder only), a customer's logout leaves the back
// office logged in, a burst of wrong back-office logins holds no worker, a NUL in a
// registration password is refused like any bad password, the logins of both are limited per
// account and per address (also when sent at once), and a registration answers the same for a
// known address as for a new one.
#include "common/phpserver.h"
#include "common/services.h"
#include "common/testutil.h"
#include "platform/codepage.h"
#include "publish/test_server_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace mx;
using namespace mx::test;

namespace {

// The two logins of a shop: the customers' (logcheck.php) and the back office's.
struct LoginKind {
    const char* name;
    const char* path;
    QByteArray right; // the right user name and password
    QByteArray wrong; // a wrong password for the same account
    QByteArray other; // a wrong password for another account (a typed name of the back office)
};
const LoginKind kLogins[] = {
    {"customers", "logcheck.php", "us=anna%40a.example&pw=segreta1", "us=anna%40a.example&pw=sbagliata",
     "us=bruno%40a.example&pw=sbagliata"},
    {"back office", "bo/index.php", "utente=gestore&password=segreta", "utente=gestore&password=sbagliata",
     "utente=altro&password=sbagliata"},
};

// What a login's answer says: 'o' in, 'w' wrong, 'a' refused for a wait (of *seconds).
char judgeLogin(const LoginKind& k, const QByteArray& headers, const QByteArray& body, int* seconds = nullptr)
{
    const QString page = fromCp1252(body);
    const QRegularExpression wait(QStringLiteral("Troppi tentativi di accesso non riusciti: riprovare tra ([0-9]+) second"));
    const QRegularExpressionMatch m = wait.match(page);
    if (QByteArray(k.path) == "logcheck.php") {
        const QRegularExpressionMatch l = QRegularExpression(QStringLiteral("Location: login.php\\?m=6&s=([0-9]+)"))
                                              .match(QString::fromLatin1(headers));
        if (l.hasMatch() && seconds)
            *seconds = l.captured(1).toInt();
        return headers.contains("Location: index.php") ? 'o' : headers.contains("Location: login.php?m=1") ? 'w' : l.hasMatch() ? 'a' : '?';
    }
    if (m.hasMatch() && seconds)
        *seconds = m.captured(1).toInt();
    return headers.contains("Location: index.php") ? 'o' : page.contains(QStringLiteral("non corretti")) ? 'w' : m.hasMatch() ? 'a' : '?';
}

// A shop on the loopback web server: its customer scripts, a page that says who is logged in,
// and the back office in the folder "bo".
struct CustomerShop {
    ServerSite site;
    QString id;

    explicit CustomerShop(const QString& shopId) : id(shopId)
    {
        TagRecord r = page();
        site.merge(QStringLiteral("funcs.php"), QString(), r);
        for (const char* script : {"logcheck.php", "login.php", "lognew.php", "output.php"})
            site.merge(QString::fromLatin1(script), QString(), r);
        writeBytes(site.file(QStringLiteral("chi.php")), "<?php include 'funcs.php'; echo $cliente, '|', LoadDatiCliente();");
        // The back office, merged as the build merges it into the script folder.
        QDir().mkpath(site.file(QStringLiteral("bo")));
        PageOptions o;
        o.templatePath = QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program/backoffice/index.php");
        o.serverScript = true;
        NoStaging staging;
        const auto text = expandPage(fromCp1252(readBytes(o.templatePath)), o, r, {}, staging);
        EXPECT_TRUE(text.has_value());
        EXPECT_TRUE(writePage(site.file(QStringLiteral("bo/index.php")), *text, false));
        site.merge(QStringLiteral("mxaccessi.php"), QString(), r, QStringLiteral("bo"));
    }
    TagRecord page() const
    {
        TagRecord r = site.page(QString());
        r.add(QStringLiteral("IDnegozio"), Value(id));
        r.add(QStringLiteral("bo_username"), Value(QStringLiteral("gestore")));
        r.add(QStringLiteral("bo_password"), Value(QStringLiteral("segreta")));
        r.add(QStringLiteral("negozio"), Value(QStringLiteral("Negozio ") + id));
        r.add(QStringLiteral("email_ordini"), Value(QStringLiteral("ordini@negozio.example")));
        return r;
    }
    QString url(const char* path) const { return site.url() + QLatin1Char('/') + QString::fromLatin1(path); }
    // Registers a customer; the answer's headers.
    QByteArray registerCustomer(const QByteArray& name, const QByteArray& email, const QByteArray& password = "segreta1") const
    {
        QByteArray h;
        httpFetch(url("logcheck.php"), "registra=1&nome=" + name + "&us=" + email + "&pw=" + password, &h);
        return h;
    }
    // Registers a customer and logs in; the login's answer headers.
    QByteArray loggedIn(const QByteArray& name, const QByteArray& email) const
    {
        EXPECT_TRUE(registerCustomer(name, email).contains("Location: login.php?m=4"));
        QByteArray h;
        httpFetch(url("logcheck.php"), "us=" + email + "&pw=segreta1", &h);
        return h;
    }
};

// The Set-Cookie line of the cookie whose name begins with prefix ("" when none).
QByteArray setCookie(const QByteArray& headers, const QByteArray& prefix)
{
    const qsizetype at = headers.lastIndexOf("Set-Cookie: " + prefix);
    return at < 0 ? QByteArray() : headers.mid(at + 12, headers.indexOf('\n', at) - at - 12).trimmed();
}
QByteArray cookieValue(const QByteArray& setCookieLine) { return setCookieLine.left(setCookieLine.indexOf(';')); }

// One login of kind k into the shop, sent from the local address from ("": the system's
// choice); what its answer says (judgeLogin).
char login(const LoginKind& k, const CustomerShop& shop, const QByteArray& body, int* seconds = nullptr, const char* from = "")
{
    QByteArray h;
    const QByteArray page = httpFetch(shop.url(k.path), body, &h, QByteArray(), QString::fromLatin1(from));
    return judgeLogin(k, h, page, seconds);
}

// The first answer to the right login that is not a wait, trying again for 15 seconds ('a'
// when the wait never ended).
char afterTheWait(const LoginKind& k, const CustomerShop& shop)
{
    char seen = 'a';
    // The answer seen tells whether the wait ended.
    static_cast<void>(QTest::qWaitFor([&] { return (seen = login(k, shop, k.right)) != 'a'; }, 15000));
    return seen;
}

} // namespace

TEST(ServerCustomers, EachShopKeepsItsCustomersAndTheBackOfficeItsSession)
{
    MX_REQUIRE_SERVICES();
    CustomerShop a(QStringLiteral("A1B2C3")), b(QStringLiteral("D4E5F6"));
    // Each shop's customer number 1.
    const QByteArray anna = a.loggedIn("Anna", "anna%40a.example");
    ASSERT_TRUE(b.loggedIn("Bruno", "bruno%40b.example").contains("Location: index.php"));
    const QByteArray line = setCookie(anna, "MXSA1B2C3=");
    ASSERT_FALSE(line.isEmpty()) << anna.constData();
    // Only for the shop's folder, never to scripts of the page, not sent by other sites' forms.
    EXPECT_TRUE(line.contains("; path=/" + a.site.name.toLatin1() + "/")) << line.constData();
    EXPECT_TRUE(line.contains("; HttpOnly")) << line.constData();
    EXPECT_TRUE(line.contains("; SameSite=Lax")) << line.constData();
    const QByteArray cookieA = cookieValue(line);
    EXPECT_EQ(httpFetch(a.url("chi.php"), QByteArray(), nullptr, cookieA), "1|Anna|anna%40a.example");

    // Anna's cookie means nothing in shop B, sent as it is or renamed to B's session.
    EXPECT_EQ(httpFetch(b.url("chi.php"), QByteArray(), nullptr, cookieA), "0|");
    const QByteArray sid = cookieA.mid(cookieA.indexOf('=') + 1);
    EXPECT_EQ(httpFetch(b.url("chi.php"), QByteArray(), nullptr, "MXSD4E5F6=" + sid), "0|");
    EXPECT_EQ(httpFetch(b.url("chi.php"), QByteArray(), nullptr, "PHPSESSID=" + sid), "0|");

    // The owner in the back office, then the customer's logout from the same browser: the back
    // office stays open.
    QByteArray h;
    httpFetch(a.url("bo/index.php"), "utente=gestore&password=segreta", &h);
    const QByteArray bo = setCookie(h, "MXBOA1B2C3=");
    ASSERT_FALSE(bo.isEmpty()) << h.constData();
    EXPECT_TRUE(bo.contains("; path=/" + a.site.name.toLatin1() + "/bo/")) << bo.constData();
    EXPECT_TRUE(bo.contains("; HttpOnly"));
    const QByteArray both = cookieA + "; " + cookieValue(bo);
    ASSERT_TRUE(fromCp1252(httpFetch(a.url("bo/index.php"), QByteArray(), nullptr, both)).contains(QStringLiteral("Esci")));
    httpFetch(a.url("logcheck.php?esci=1"), QByteArray(), nullptr, both);
    EXPECT_EQ(httpFetch(a.url("chi.php"), QByteArray(), nullptr, cookieA), "0|");
    EXPECT_TRUE(fromCp1252(httpFetch(a.url("bo/index.php"), QByteArray(), nullptr, both)).contains(QStringLiteral("Esci")));
}

// Ten wrong logins at once answer at once (a worker of the web server is never held to slow
// them down); the login after them is refused whatever it holds, and passes once the wait is
// over.
TEST(ServerCustomers, WrongBackOfficeLoginsHoldNoWorker)
{
    MX_REQUIRE_SERVICES();
    CustomerShop a(QStringLiteral("B0B0B0"));
    const QString bo = a.url("bo/index.php");
    std::vector<std::unique_ptr<QProcess>> burst;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 10; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("php"), {QStringLiteral("-r"),
                                          QStringLiteral("$o = array('http' => array('method' => 'POST', 'ignore_errors' => true,"
                                                         " 'header' => \"Content-Type: application/x-www-form-urlencoded\\r\\n\","
                                                         " 'content' => 'utente=gestore&password=sbagliata'));"
                                                         " echo @file_get_contents($argv[1], false, stream_context_create($o));"),
                                          bo});
        burst.push_back(std::move(p));
    }
    int refused = 0;
    for (auto& p : burst) {
        ASSERT_TRUE(p->waitForFinished(30000));
        const QString page = fromCp1252(p->readAllStandardOutput());
        refused += page.contains(QStringLiteral("non corretti")) || page.contains(QStringLiteral("Troppi tentativi"));
    }
    EXPECT_EQ(refused, 10);
    // With a second's sleep each, four workers would need three seconds at least.
    EXPECT_LT(t.elapsed(), 2800);

    const QByteArray right = "utente=gestore&password=segreta";
    QByteArray h;
    EXPECT_TRUE(fromCp1252(httpFetch(bo, right, &h)).contains(QStringLiteral("Troppi tentativi")));
    QElapsedTimer wait;
    wait.start();
    while (!h.contains("Location: index.php") && wait.elapsed() < 10000) {
        h.clear();
        httpFetch(bo, right, &h);
    }
    EXPECT_TRUE(h.contains("Location: index.php")) << h.constData();
}

// A NUL in a registration password: refused as a password that is not allowed (PHP's hashing
// would stop the script with a fatal error); a login with one is a wrong login.
TEST(ServerCustomers, NulInAPasswordIsRefused)
{
    MX_REQUIRE_SERVICES();
    CustomerShop a(QStringLiteral("C0C0C0"));
    EXPECT_TRUE(a.registerCustomer("Anna", "anna%40a.example", "segreta%00uno").contains("Location: login.php?m=2"));
    EXPECT_EQ(a.site.query(QStringLiteral("SELECT COUNT(*) FROM mx_clienti")), "0\n");
    ASSERT_TRUE(a.registerCustomer("Anna", "anna%40a.example").contains("Location: "));
    QByteArray h;
    httpFetch(a.url("logcheck.php"), "us=anna%40a.example&pw=segreta1%00", &h);
    EXPECT_TRUE(h.contains("Location: login.php?m=1")) << h.constData();
}

// The limit of the logins, for the customers and for the back office: ten wrong logins in a
// row, one after the other, and the next login is refused even with the right password until
// the wait is over; then the right one passes. The wait grows with each further failure.
TEST(ServerCustomers, TheEleventhLoginWaitsAndTheWaitGrows)
{
    MX_REQUIRE_SERVICES();
    for (const LoginKind& k : kLogins) {
        SCOPED_TRACE(k.name);
        CustomerShop a(QStringLiteral("E1E1E1"));
        a.registerCustomer("Anna", "anna%40a.example");
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(login(k, a, k.wrong), 'w') << i;
        int first = 0;
        ASSERT_EQ(login(k, a, k.right, &first), 'a');
        EXPECT_TRUE(first >= 1 && first <= 5) << first;
        // The right password passes once the wait is over, and not before.
        EXPECT_EQ(afterTheWait(k, a), 'o');
        // The address keeps its count: the next failure brings a longer wait.
        EXPECT_EQ(login(k, a, k.wrong), 'w');
        int second = 0;
        ASSERT_EQ(login(k, a, k.right, &second), 'a');
        EXPECT_TRUE(second > 5 && second <= 10) << second;
    }
}

// Forty wrong logins sent at once are judged one after the other: ten are told wrong, the
// others wait; the right password after them passes once the wait is over.
TEST(ServerCustomers, FortyLoginsAtOnceAreCountedOneByOne)
{
    MX_REQUIRE_SERVICES();
    for (const LoginKind& k : kLogins) {
        SCOPED_TRACE(k.name);
        CustomerShop a(QStringLiteral("F1F1F1"));
        a.registerCustomer("Anna", "anna%40a.example");
        std::vector<std::unique_ptr<QProcess>> burst;
        for (int i = 0; i < 40; ++i)
            burst.push_back(httpStart(a.url(k.path), k.wrong));
        std::map<char, int> answers;
        for (auto& p : burst) {
            ASSERT_TRUE(p->waitForFinished(60000));
            const QByteArray body = p->readAllStandardOutput();
            ++answers[judgeLogin(k, p->readAllStandardError(), body)];
        }
        // Ten told wrong; one more only where the wait after them ended while the burst still
        // came (a slow machine), and then a longer wait began.
        EXPECT_EQ(answers['a'] + answers['w'], 40);
        EXPECT_TRUE(answers['w'] == 10 || answers['w'] == 11) << answers['w'];
        // The right password waits too (unless the burst outlasted the wait), then passes.
        EXPECT_EQ(afterTheWait(k, a), 'o');
    }
}

// The count is kept per account and per address: wrong logins of one account from ten
// addresses make that account wait at every address; wrong logins of ten other accounts from
// one address make that address wait for every account, while the account still passes from
// another address. The back office is one account, whatever name is typed.
TEST(ServerCustomers, LoginsAreCountedPerAccountAndPerAddress)
{
    MX_REQUIRE_SERVICES();
    for (const LoginKind& k : kLogins) {
        SCOPED_TRACE(k.name);
        const bool customers = QByteArray(k.path) == "logcheck.php";
        CustomerShop account(QStringLiteral("A2A2A2"));
        account.registerCustomer("Anna", "anna%40a.example");
        for (int i = 0; i < 10; ++i) {
            const QByteArray body = customers || i % 2 ? k.wrong : k.other;
            ASSERT_EQ(login(k, account, body, nullptr, qPrintable(QStringLiteral("127.0.1.%1").arg(i + 1))), 'w') << i;
        }
        EXPECT_EQ(login(k, account, k.right, nullptr, "127.0.2.1"), 'a');
        if (!customers)
            continue;
        CustomerShop address(QStringLiteral("B2B2B2"));
        address.registerCustomer("Anna", "anna%40a.example");
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(login(k, address, QByteArray(k.other).replace("bruno", "bruno" + QByteArray::number(i)), nullptr, "127.0.3.1"), 'w') << i;
        EXPECT_EQ(login(k, address, k.right, nullptr, "127.0.3.1"), 'a');
        EXPECT_EQ(login(k, address, k.right, nullptr, "127.0.3.2"), 'o');
    }
}

// A registration with an address already registered answers as one with a new address (the
// same page, the same message): nobody learns who is a customer. The account stays as it was,
// and its owner is told by mail.
TEST(ServerCustomers, RegisteringAKnownAddressAnswersAsANewOne)
{
    MX_REQUIRE_SERVICES();
    CustomerShop a(QStringLiteral("C3C3C3"));
    TempDir mail;
    PhpServer php(services().docRoot, mail.file(QStringLiteral("mail.txt")), mail.file(QStringLiteral("sendmail.sh")));
    const QString check = php.url(a.site.name + QStringLiteral("/logcheck.php"));
    auto answer = [&](const QByteArray& body) {
        QByteArray h;
        httpFetch(check, body, &h);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Location: ([^\\r\\n]*)")).match(QString::fromLatin1(h));
        const QString page = fromCp1252(httpFetch(php.url(a.site.name + QLatin1Char('/') + m.captured(1))));
        return QStringList{QString::fromLatin1(h.left(h.indexOf('\n'))), m.captured(1), page};
    };
    const QStringList first = answer("registra=1&nome=Anna&us=anna%40a.example&pw=segreta1");
    const QStringList again = answer("registra=1&nome=Intrusa&us=anna%40a.example&pw=altrapass");
    const QStringList other = answer("registra=1&nome=Bruno&us=bruno%40a.example&pw=segreta2");
    EXPECT_EQ(first, other);
    EXPECT_EQ(again, other);
    EXPECT_TRUE(other[2].contains(QStringLiteral("Registrazione ricevuta"))) << other[2].toStdString();
    // The account is as it was; the owner got the mail, the new customer none.
    EXPECT_EQ(a.site.query(QStringLiteral("SELECT nome FROM mx_clienti ORDER BY ID")), "Anna\nBruno\n");
    QByteArray h;
    httpFetch(check, "us=anna%40a.example&pw=segreta1", &h);
    EXPECT_TRUE(h.contains("Location: index.php")) << h.constData();
    const QString mails = fromCp1252(readBytes(mail.file(QStringLiteral("mail.txt"))));
    EXPECT_EQ(mails.count(QStringLiteral("----")), 1) << mails.toStdString();
    EXPECT_TRUE(mails.contains(QStringLiteral("To: anna@a.example"))) << mails.toStdString();
    EXPECT_TRUE(mails.contains(QStringLiteral("che vi è già registrato")));
    EXPECT_FALSE(mails.contains(QStringLiteral("altrapass")));
    // Twelve registrations more sent at once to flood the owner: the mails stop with the count
    // of the logins at ten in a row (an eleventh when the wait after the tenth ended while the
    // slower of them were still coming).
    std::vector<std::unique_ptr<QProcess>> flood;
    for (int i = 0; i < 12; ++i)
        flood.push_back(httpStart(check, "registra=1&nome=Intrusa&us=anna%40a.example&pw=altrapass"));
    for (auto& p : flood) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_TRUE(p->readAllStandardError().contains("Location: login.php?m=4"));
    }
    const qsizetype sent = fromCp1252(readBytes(mail.file(QStringLiteral("mail.txt")))).count(QStringLiteral("----"));
    EXPECT_TRUE(sent == 10 || sent == 11) << sent;
}
