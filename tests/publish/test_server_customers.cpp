// The customers' and the back office's scripts on the loopback php -S (several workers) with
// MariaDB: two shops on one server keep their customers apart, the session cookies are the
// shop's own (HttpOnly, SameSite=Lax, its folder only), a customer's logout leaves the back
// office logged in, a burst of wrong back-office logins holds no worker, and a NUL in a
// registration password is refused like any bad password.
#include "common/services.h"
#include "common/testutil.h"
#include "platform/codepage.h"
#include "publish/test_server_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

using namespace mx;
using namespace mx::test;

namespace {

// A shop on the loopback web server: its customer scripts, a page that says who is logged in,
// and the back office in the folder "bo".
struct CustomerShop {
    ServerSite site;
    QString id;

    explicit CustomerShop(const QString& shopId) : id(shopId)
    {
        TagRecord r = page();
        site.merge(QStringLiteral("funcs.php"), QString(), r);
        site.merge(QStringLiteral("logcheck.php"), QString(), r);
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
    }
    TagRecord page() const
    {
        TagRecord r = site.page(QString());
        r.add(QStringLiteral("IDnegozio"), Value(id));
        r.add(QStringLiteral("bo_username"), Value(QStringLiteral("gestore")));
        r.add(QStringLiteral("bo_password"), Value(QStringLiteral("segreta")));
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
};

// The Set-Cookie line of the cookie whose name begins with prefix ("" when none).
QByteArray setCookie(const QByteArray& headers, const QByteArray& prefix)
{
    const qsizetype at = headers.lastIndexOf("Set-Cookie: " + prefix);
    return at < 0 ? QByteArray() : headers.mid(at + 12, headers.indexOf('\n', at) - at - 12).trimmed();
}
QByteArray cookieValue(const QByteArray& setCookieLine) { return setCookieLine.left(setCookieLine.indexOf(';')); }

} // namespace

TEST(ServerCustomers, EachShopKeepsItsCustomersAndTheBackOfficeItsSession)
{
    MX_REQUIRE_SERVICES();
    CustomerShop a(QStringLiteral("A1B2C3")), b(QStringLiteral("D4E5F6"));
    // Each shop's customer number 1.
    const QByteArray anna = a.registerCustomer("Anna", "anna%40a.example");
    ASSERT_TRUE(b.registerCustomer("Bruno", "bruno%40b.example").contains("Location: "));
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
// them down); a login within a second of a failure is refused whatever it holds, and passes
// once the second is over.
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
