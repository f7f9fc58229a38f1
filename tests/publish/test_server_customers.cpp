// The customers' and the back office's scripts on the loopback php -S (several workers) with
// MariaDB: two shops on one server keep their customers apart, the session cookies are the
// shop's own (HttpOnly, SameSite=Lax, its folder only), a customer's logout leaves the back
// office logged in, a burst of wrong back-office logins holds no worker, a NUL in a
// registration password is refused like any bad password, the logins of both are limited per
// account - by the account found, whatever spelling is typed - and per address (also when sent
// at once), a wrong password takes as long for an unknown address as for a customer's, and
// neither a registration nor a login after it tells a known address from a new one. The
// registration's own cases are in test_server_registration.cpp.
#include "common/phpserver.h"
#include "common/services.h"
#include "common/testutil.h"
#include "platform/codepage.h"
#include "publish/customer_shop.h"
#include "publish/test_server_support.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cmath>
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
        // A login with the code of a registration's mail keeps it: "login.php?c=...&m=1".
        const QRegularExpressionMatch l = QRegularExpression(QStringLiteral("Location: login.php\\?(?:c=[0-9a-f]+&)?m=6&s=([0-9]+)"))
                                              .match(QString::fromLatin1(headers));
        if (l.hasMatch() && seconds)
            *seconds = l.captured(1).toInt();
        const bool wrong = QRegularExpression(QStringLiteral("Location: login.php\\?(?:c=[0-9a-f]+&)?m=1(?![0-9])"))
                               .match(QString::fromLatin1(headers))
                               .hasMatch();
        return headers.contains("Location: index.php") ? 'o' : wrong ? 'w' : l.hasMatch() ? 'a' : '?';
    }
    if (m.hasMatch() && seconds)
        *seconds = m.captured(1).toInt();
    return headers.contains("Location: index.php") ? 'o' : page.contains(QStringLiteral("non corretti")) ? 'w' : m.hasMatch() ? 'a' : '?';
}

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

// A customer who mistypes his password lands on the customers' page with the refusal; its login
// box posts that page as the way back, and his right login then leads to the customers' page
// without the refusal, logged in. Whatever way back a login posts, the customers' page loses
// only its answer (m) and that answer's wait (s): the code of a registration's mail and every
// value of another page stay, and a way back off the site is never taken.
TEST(ServerCustomers, ARightLoginAfterARefusedOneIsNotToldItWasWrong)
{
    MX_REQUIRE_SERVICES();
    CustomerShop a(QStringLiteral("A7A7A7"));
    a.customer("Anna", "anna%40a.example");
    const LoginKind& k = kLogins[0];
    // Where a login sends the customer.
    const auto location = [&](const QByteArray& body, QByteArray* headers = nullptr) {
        QByteArray h;
        httpFetch(a.url("logcheck.php"), body, &h);
        if (headers)
            *headers = h;
        return QRegularExpression(QStringLiteral("Location: ([^\r\n]*)")).match(QString::fromLatin1(h)).captured(1);
    };
    ASSERT_EQ(location(k.wrong), QStringLiteral("login.php?m=1"));
    const QString refused = fromCp1252(httpFetch(a.url("login.php?m=1")));
    ASSERT_TRUE(refused.contains(QStringLiteral("E-mail o password non corretti"))) << refused.toStdString();
    const QString back = QRegularExpression(QStringLiteral("name=\"back\" value=\"([^\"]*)\"")).match(refused).captured(1);
    ASSERT_TRUE(back.endsWith(QStringLiteral("/login.php?m=1"))) << back.toStdString();
    const QString page = back.left(back.indexOf(QLatin1Char('?')));

    QByteArray h;
    ASSERT_EQ(location(k.right + "&back=" + QUrl::toPercentEncoding(back), &h), page);
    const QByteArray cookie = cookieValue(setCookie(h, "MXSA7A7A7="));
    const QString after = fromCp1252(httpFetch(services().httpUrl(page.mid(1)), QByteArray(), nullptr, cookie));
    EXPECT_TRUE(after.contains(QStringLiteral("Anna - <a href=\"logcheck.php?esci=1\">Esci</a>"))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("non corretti"))) << after.toStdString();

    const struct {
        QByteArray back, to;
    } cases[] = {
        {"login.php?m=1", "login.php"},
        {"/negozio/login.php?c=0a1b&m=6&s=30", "/negozio/login.php?c=0a1b"},
        {"login.php?m=23&t=.37.", "login.php?t=.37."},
        {"/negozio/login.php", "/negozio/login.php"},
        {"carrello.php?m=1&s=2", "carrello.php?m=1&s=2"},
        {"/negozio/altrologin.php?m=1", "/negozio/altrologin.php?m=1"},
        {"login_l2.php?m=1", "login_l2.php?m=1"}, // another language's page, whose box posts to its own script
        {"//altro.example/login.php?m=1", "index.php"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.back.constData());
        EXPECT_EQ(location(k.right + "&back=" + QUrl::toPercentEncoding(QString::fromLatin1(c.back))), QString::fromLatin1(c.to));
    }
}

// Ten wrong logins at once answer at once (a worker of the web server is never held to slow
// them down); the login after them is refused whatever it holds, and passes once the wait is
// over.
TEST(ServerCustomers, WrongBackOfficeLoginsHoldNoWorker)
{
    MX_REQUIRE_SERVICES();
    CustomerShop a(QStringLiteral("B0B0B0"));
    // A server of its own on which a script that sleeps stops with an error: a wrong login that
    // held its worker for a while would not be answered at all, however fast the machine.
    TempDir mail;
    const PhpServer php(services().docRoot, mail.file(QStringLiteral("mail.txt")), mail.file(QStringLiteral("sendmail.sh")), 4,
                        {QStringLiteral("disable_functions=sleep,usleep,time_nanosleep,time_sleep_until")});
    const QString bo = php.url(a.site.name + QStringLiteral("/bo/index.php"));
    std::vector<std::unique_ptr<QProcess>> burst;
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
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString page = fromCp1252(p->readAllStandardOutput());
        refused += page.contains(QStringLiteral("non corretti")) || page.contains(QStringLiteral("Troppi tentativi"));
    }
    EXPECT_EQ(refused, 10);

    // The wait is the server's own record: the test holds it, then ends it, so the answers do
    // not depend on how long the burst took.
    const auto setWait = [&](const char* fino) {
        a.site.query(QStringLiteral("UPDATE mx_accessi SET fino = %1 WHERE fino > 0").arg(QString::fromLatin1(fino)));
    };
    setWait("UNIX_TIMESTAMP() + 3600");
    const QByteArray right = "utente=gestore&password=segreta";
    QByteArray h;
    EXPECT_TRUE(fromCp1252(httpFetch(bo, right, &h)).contains(QStringLiteral("Troppi tentativi")));
    setWait("UNIX_TIMESTAMP() - 1");
    h.clear();
    httpFetch(bo, right, &h);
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
        a.customer("Anna", "anna%40a.example");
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
        a.customer("Anna", "anna%40a.example");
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
        account.customer("Anna", "anna%40a.example");
        for (int i = 0; i < 10; ++i) {
            const QByteArray body = customers || i % 2 ? k.wrong : k.other;
            ASSERT_EQ(login(k, account, body, nullptr, qPrintable(QStringLiteral("127.0.1.%1").arg(i + 1))), 'w') << i;
        }
        EXPECT_EQ(login(k, account, k.right, nullptr, "127.0.2.1"), 'a');
        if (!customers)
            continue;
        CustomerShop address(QStringLiteral("B2B2B2"));
        address.customer("Anna", "anna%40a.example");
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(login(k, address, QByteArray(k.other).replace("bruno", "bruno" + QByteArray::number(i)), nullptr, "127.0.3.1"), 'w') << i;
        EXPECT_EQ(login(k, address, k.right, nullptr, "127.0.3.1"), 'a');
        EXPECT_EQ(login(k, address, k.right, nullptr, "127.0.3.2"), 'o');
    }
}


// A registration answers the same whether the address is a customer's or new (the same page,
// the same message), and logs nobody in: each address gets a mail, the new one with the link
// that completes the registration, the customer's with the notice that someone asked for it;
// that account stays as it was. Twelve more registrations of the customer's address, sent from
// twelve addresses, bring no more than ten mails in the hour.
TEST(ServerCustomers, RegisteringAKnownAddressAnswersAsANewOne)
{
    MX_REQUIRE_SERVICES();
    MailingShop a(QStringLiteral("C3C3C3"));
    const QStringList first = a.answer(QStringLiteral("logcheck.php"), "registra=1&nome=Anna&us=anna%40a.example&pw=segreta1");
    // Anna completes her registration with the link of her mail.
    const QByteArray code = a.code(QStringLiteral("anna@a.example"));
    ASSERT_FALSE(code.isEmpty()) << a.mailsTo(QStringLiteral("anna@a.example")).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fromCp1252(httpFetch(a.url(QStringLiteral("login.php?c=") + QString::fromLatin1(code))))
                    .contains(QStringLiteral("<input type=\"hidden\" name=\"c\" value=\"") + QString::fromLatin1(code)));
    ASSERT_EQ(a.answer(QStringLiteral("logcheck.php"), "us=anna%40a.example&pw=segreta1&c=" + code)[1], QStringLiteral("index.php"));

    const QStringList again = a.answer(QStringLiteral("logcheck.php"), "registra=1&nome=Intrusa&us=anna%40a.example&pw=altrapass");
    const QStringList other = a.answer(QStringLiteral("logcheck.php"), "registra=1&nome=Bruno&us=bruno%40a.example&pw=segreta2");
    EXPECT_EQ(first, other);
    EXPECT_EQ(again, other);
    EXPECT_TRUE(other[2].contains(QStringLiteral("Registrazione ricevuta"))) << other[2].toStdString();
    // The account is as it was; Anna got her link and the notice, Bruno his link.
    EXPECT_EQ(a.shop.site.query(QStringLiteral("SELECT nome, conferma IS NULL FROM mx_clienti ORDER BY ID")), "Anna\t1\nBruno\t0\n");
    EXPECT_EQ(a.answer(QStringLiteral("logcheck.php"), "us=anna%40a.example&pw=segreta1")[1], QStringLiteral("index.php"));
    const QStringList anna = a.mailsTo(QStringLiteral("anna@a.example"));
    ASSERT_EQ(anna.size(), 2);
    EXPECT_TRUE(anna[1].contains(QStringLiteral("che vi è già registrato"))) << anna[1].toStdString();
    EXPECT_FALSE(anna[1].contains(QStringLiteral("login.php?c=")));
    EXPECT_EQ(a.mailsTo(QStringLiteral("bruno@a.example")).size(), 1);
    EXPECT_FALSE(a.code(QStringLiteral("bruno@a.example")).isEmpty());
    EXPECT_FALSE(readBytes(a.mail.file(QStringLiteral("mail.txt"))).contains("altrapass"));
    // Twelve registrations more from as many addresses, sent at once to flood the owner: the
    // mails to the account stop at ten in the hour, and the registrations held back are told so,
    // with the time to try again.
    std::vector<std::unique_ptr<QProcess>> flood;
    for (int i = 0; i < 12; ++i)
        flood.push_back(httpStart(a.url(QStringLiteral("logcheck.php")), "registra=1&nome=Intrusa&us=anna%40a.example&pw=altrapass",
                                  QByteArray(), QStringLiteral("127.0.4.%1").arg(i + 1)));
    int told = 0;
    for (auto& p : flood) {
        ASSERT_TRUE(p->waitForFinished(60000));
        const QByteArray h = p->readAllStandardError();
        told += h.contains("Location: login.php?m=4");
        EXPECT_TRUE(h.contains("Location: login.php?m=4") || h.contains("Location: login.php?m=8&s=")) << h.constData();
    }
    EXPECT_EQ(told, 8);
    EXPECT_EQ(a.mailsTo(QStringLiteral("anna@a.example")).size(), 10);
}

// Whoever registers an address with a password and then logs in with it is answered the same
// for a customer's address as for a new one: a new account opens only with the link of its
// mail, and the password chosen. The link's code opens no other account, nor its own with
// another password.
TEST(ServerCustomers, ALoginAfterARegistrationTellsNoAddressApart)
{
    MX_REQUIRE_SERVICES();
    MailingShop a(QStringLiteral("C4C4C4"));
    a.shop.customer("Anna", "anna%40a.example");
    QList<QStringList> logins;
    for (const QByteArray email : {"anna%40a.example", "bruno%40a.example"}) {
        a.answer(QStringLiteral("logcheck.php"), "registra=1&nome=Nuovo&us=" + email + "&pw=altrapass");
        logins << a.answer(QStringLiteral("logcheck.php"), "us=" + email + "&pw=altrapass");
    }
    EXPECT_EQ(logins[0], logins[1]);
    EXPECT_EQ(logins[1][1], QStringLiteral("login.php?m=1"));

    const QByteArray code = a.code(QStringLiteral("bruno@a.example"));
    ASSERT_FALSE(code.isEmpty());
    EXPECT_TRUE(a.mailsTo(QStringLiteral("anna@a.example")).join(QString()).contains(QStringLiteral("già registrato")));
    struct Case {
        const char* what;
        QByteArray body;
        QByteArray to;
    };
    const QByteArray refused = "login.php?c=" + code + "&m=1";
    const Case cases[] = {
        {"the code with another password", "us=bruno%40a.example&pw=sbagliata&c=" + code, refused},
        {"the code for another account", "us=anna%40a.example&pw=altrapass&c=" + code, refused},
        {"the code with the password chosen", "us=bruno%40a.example&pw=altrapass&c=" + code, "index.php"},
        {"then the password alone", "us=bruno%40a.example&pw=altrapass", "index.php"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(a.answer(QStringLiteral("logcheck.php"), c.body)[1], QString::fromLatin1(c.to));
    }
}

// An account that ten wrong passwords made wait waits whatever spelling of its address the
// next login types (the table finds the account by each of them), and so does an address that
// no customer has: its spellings count as one too, as they would for a customer, and its count
// stays when it is registered then.
TEST(ServerCustomers, ALockedAccountWaitsInEverySpelling)
{
    MX_REQUIRE_SERVICES();
    const LoginKind& k = kLogins[0];
    const struct {
        const char* what;
        QByteArray locked;
        QList<QByteArray> spellings;
    } cases[] = {
        {"a customer", "vittima%40example.com", {"v%EDttima%40example.com", "V%CDTTIMA%40example.com", "VITTIMA%40EXAMPLE.COM"}},
        {"nobody's address", "nessuno%40example.com", {"n%E8ssuno%40example.com", "N%C9SSUNO%40EXAMPLE.COM"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MailingShop m(QStringLiteral("D5D5D5"));
        const CustomerShop& a = m.shop;
        a.customer("Vittima", "vittima%40example.com");
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(login(k, a, "us=" + c.locked + "&pw=sbagliata", nullptr, qPrintable(QStringLiteral("127.0.1.%1").arg(i + 1))), 'w')
                << i;
        // The account's wait, which the tenth failure set, is made to last while the test looks at
        // it, however slowly the machine goes on.
        a.site.query(QStringLiteral("UPDATE mx_accessi SET fino = UNIX_TIMESTAMP() + 3600 WHERE fino > 0"));
        int from = 0;
        for (const QByteArray& spelling : c.spellings) {
            SCOPED_TRACE(spelling.constData());
            EXPECT_EQ(login(k, a, "us=" + spelling + "&pw=segreta1", nullptr, qPrintable(QStringLiteral("127.0.2.%1").arg(++from))), 'a');
        }
        if (c.locked == "vittima%40example.com")
            continue;
        m.answer(QStringLiteral("logcheck.php"), "registra=1&nome=Nessuno&us=" + c.locked + "&pw=segreta1", QStringLiteral("127.0.3.1"));
        const QByteArray code = m.code(QStringLiteral("nessuno@example.com"));
        ASSERT_FALSE(code.isEmpty());
        EXPECT_EQ(login(k, a, "us=" + c.locked + "&pw=segreta1&c=" + code, nullptr, "127.0.3.2"), 'a');
    }
}

// A wrong password is answered as soon for an address that no customer has as for a
// customer's: the password is checked either way. One client times every login, in pairs sent
// one after the other from an address of their own (the customer's and the unknown one in
// turns), and the differences within the pairs are compared.
TEST(ServerCustomers, AWrongPasswordTakesAsLongForAnUnknownAddress)
{
    MX_REQUIRE_SERVICES();
    CustomerShop a(QStringLiteral("E6E6E6"));
    // Four customers, each tried eight times: their counts stay under the limit.
    const QString customers[] = {QStringLiteral("anna"), QStringLiteral("bruno"), QStringLiteral("carla"), QStringLiteral("dario")};
    for (const QString& c : customers)
        a.customer(c.toLatin1(), c.toLatin1() + "%40a.example");
    const int pairs = 32;
    QStringList args{QStringLiteral("-r"),
                     QStringLiteral("for ($i = 2; $i + 1 < $argc; $i += 2) {"
                                    " $o = array('http' => array('method' => 'POST', 'ignore_errors' => true, 'follow_location' => 0,"
                                    " 'header' => \"Content-Type: application/x-www-form-urlencoded\\r\\n\", 'content' => $argv[$i]),"
                                    " 'socket' => array('bindto' => $argv[$i + 1] . ':0'));"
                                    " $t = hrtime(true); @file_get_contents($argv[1], false, stream_context_create($o));"
                                    " $l = ''; foreach ($http_response_header as $h) {"
                                    " if (stripos($h, 'Location:') === 0) { $l = trim(substr($h, 9)); } }"
                                    " echo (hrtime(true) - $t) / 1e6, ' ', $l, \"\\n\"; }"),
                     a.url("logcheck.php")};
    // A first pair that wakes the server's worker up, then the pairs timed.
    for (int i = 0; i <= pairs; ++i) {
        const QString from = QStringLiteral("127.0.5.%1").arg(i + 1);
        const QString known = QStringLiteral("us=%1%40a.example&pw=sbagliata").arg(customers[i % 4]);
        const QString unknown = QStringLiteral("us=nessuno%1%40a.example&pw=sbagliata").arg(i);
        args << (i % 2 ? known : unknown) << from << (i % 2 ? unknown : known) << from;
    }
    QProcess client;
    client.start(QStringLiteral("php"), args);
    ASSERT_TRUE(client.waitForFinished(120000));
    const QList<QByteArray> lines = client.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2 * (pairs + 1)) << client.readAllStandardError().constData();
    std::vector<double> differences;
    for (int i = 1; i <= pairs; ++i) {
        const QList<QByteArray> x = lines[2 * i].split(' '), y = lines[2 * i + 1].split(' ');
        EXPECT_EQ(x.value(1), "login.php?m=1");
        EXPECT_EQ(y.value(1), "login.php?m=1");
        // The customer's time less the unknown address's.
        differences.push_back(i % 2 ? x[0].toDouble() - y[0].toDouble() : y[0].toDouble() - x[0].toDouble());
    }
    std::sort(differences.begin(), differences.end());
    const double median = (differences[pairs / 2 - 1] + differences[pairs / 2]) / 2;
    EXPECT_LT(std::abs(median), 10.0) << "ms; the first pair's times: " << lines[2].constData() << " / " << lines[3].constData();
}
