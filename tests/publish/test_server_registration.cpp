// The registration of the shop's customers on the loopback servers, as customers meet it: a
// mail that did not go is never reported as sent (in the page's language, with the same answer
// for a known and a new address, and the server's log says why); a stranger's registrations of
// an address do not keep its owner out, and each mail's link opens the account with the
// password of its own registration; customers who share a client address each get their mail,
// while the mails that nobody follows stay limited per address; an account that waits for its
// mail's link is told, in words that fit any address, how it opens, and every login box of the
// link's page keeps the code.
#include "common/services.h"
#include "common/testutil.h"
#include "generation/tagfiles.h"
#include "platform/codepage.h"
#include "publish/customer_shop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace mx;
using namespace mx::test;

namespace {

QByteArray registration(const QByteArray& name, const QString& email, const QByteArray& password)
{
    return "registra=1&nome=" + name + "&us=" + QUrl::toPercentEncoding(email) + "&pw=" + password;
}

// Where the answer to a post to logcheck.php sends the customer, the post sent from the local
// address from ("": the system's choice).
QString location(const MailingShop& a, const QByteArray& body, const QString& from = QString())
{
    QByteArray h;
    httpFetch(a.url(QStringLiteral("logcheck.php")), body, &h, QByteArray(), from);
    return QRegularExpression(QStringLiteral("Location: ([^\\r\\n]*)")).match(QString::fromLatin1(h)).captured(1);
}

// The minutes of a wait that a registration's answer states (0: none).
int statedMinutes(const QString& page)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Riprovare tra ([0-9]+) min\\.")).match(page);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

// On a host whose mail program fails, a registration is not answered "we wrote to you": the
// customer reads that the mail could not go, in the page's language, the same for an address
// already registered as for a new one, and the server's log says why.
TEST(ServerCustomers, AMailThatDidNotGoIsNeverReportedAsSent)
{
    MX_REQUIRE_SERVICES();
    // The program's English module, loaded from a copy (a load may complete a module's file).
    TempDir program;
    QDir().mkpath(program.file(QStringLiteral("languages")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program/languages/inglese.lng"),
                            program.file(QStringLiteral("languages/inglese.lng"))));
    TagTables english;
    ASSERT_TRUE(english.CaricaLngFile(QStringLiteral("inglese"), program.path()));
    const struct {
        const char* language;
        const TagTables* module;
        QString notSent, sent;
    } cases[] = {
        {"Italian", nullptr, QStringLiteral("Registrazione non riuscita: non è stato possibile inviare il messaggio"),
         QStringLiteral("le abbiamo scritto")},
        {"English", &english, QStringLiteral("the message to the address given could not be sent"), QStringLiteral("we have written")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        MailingShop a(QStringLiteral("C7C7C7"), c.module);
        a.shop.customer("Anna", "anna%40a.example");
        a.mailFails();
        const QStringList known = a.answer(QStringLiteral("logcheck.php"), registration("Intrusa", QStringLiteral("anna@a.example"), "altrapass"));
        const QStringList fresh = a.answer(QStringLiteral("logcheck.php"), registration("Bruno", QStringLiteral("bruno@a.example"), "segreta2"));
        EXPECT_EQ(known, fresh);
        EXPECT_EQ(fresh[1], QStringLiteral("login.php?m=7"));
        EXPECT_TRUE(fresh[2].contains(c.notSent)) << fresh[2].toStdString();
        EXPECT_FALSE(fresh[2].contains(c.sent)) << fresh[2].toStdString();
        EXPECT_EQ(a.log().count(QStringLiteral("la funzione mail() del server non è riuscita")), 2) << a.log().toStdString();
    }
}

// After a stranger's twelve registrations of an address, from twelve client addresses, its
// owner gets his mail, or is told when to try again and gets it then. His link opens the
// account with his password only, also after the stranger registered once more; the
// stranger's password opens nothing, nor does the stranger's link once the account is open.
TEST(ServerCustomers, AStrangersRegistrationsLeaveTheOwnerHisMail)
{
    MX_REQUIRE_SERVICES();
    MailingShop a(QStringLiteral("C8C8C8"));
    const QString victim = QStringLiteral("vittima@a.example");
    const QByteArray stranger = registration("Estranea", victim, "estranea1");
    const QByteArray owner = registration("Vittima", victim, "mia-password");
    for (int i = 0; i < 12; ++i)
        location(a, stranger, QStringLiteral("127.0.7.%1").arg(i + 1));
    const qsizetype before = a.mailsTo(victim).size();
    QStringList mine = a.answer(QStringLiteral("logcheck.php"), owner, QStringLiteral("127.0.8.1"));
    if (mine[1] != QStringLiteral("login.php?m=4")) {
        // Told when: within the hour over which the mails to an address are counted.
        const int minutes = statedMinutes(mine[2]);
        ASSERT_TRUE(minutes >= 1 && minutes <= 60) << mine[1].toStdString() << " " << mine[2].toStdString();
        ASSERT_EQ(a.mailsTo(victim).size(), before);
        // That time comes: the shop's record of the mails sent is moved an hour back.
        a.shop.site.query(QStringLiteral("UPDATE mx_registrazioni SET quando = quando - 3600"));
        mine = a.answer(QStringLiteral("logcheck.php"), owner, QStringLiteral("127.0.8.1"));
    }
    ASSERT_EQ(mine[1], QStringLiteral("login.php?m=4")) << mine[2].toStdString();
    ASSERT_EQ(a.mailsTo(victim).size(), before + 1);
    const QByteArray code = a.code(victim);
    ASSERT_EQ(location(a, stranger, QStringLiteral("127.0.7.13")), QStringLiteral("login.php?m=4"));
    const QByteArray strangers = a.code(victim);
    ASSERT_NE(strangers, code);

    const struct {
        const char* what;
        QByteArray body;
        QByteArray to;
    } cases[] = {
        {"the owner's link with the stranger's password", "us=vittima%40a.example&pw=estranea1&c=" + code,
         "login.php?c=" + code + "&m=1"},
        {"the owner's link with his password", "us=vittima%40a.example&pw=mia-password&c=" + code, "index.php"},
        {"then his password alone", "us=vittima%40a.example&pw=mia-password", "index.php"},
        {"the stranger's password", "us=vittima%40a.example&pw=estranea1", "login.php?m=1"},
        {"the stranger's link with his password", "us=vittima%40a.example&pw=estranea1&c=" + strangers,
         "login.php?c=" + strangers + "&m=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(location(a, c.body, QStringLiteral("127.0.8.1")), QString::fromLatin1(c.to));
    }
    EXPECT_EQ(a.shop.site.query(QStringLiteral("SELECT nome FROM mx_clienti")), "Vittima\n");
}

// Thirty customers registering from one client address (an office, a provider's shared
// address) each get their mail. What that address's limit counts is the mails whose link
// nobody followed: at fifty the next registration is told when to try again, and once a
// customer follows his link the next one gets her mail.
TEST(ServerCustomers, CustomersWhoShareAnAddressEachGetTheirMail)
{
    MX_REQUIRE_SERVICES();
    MailingShop a(QStringLiteral("C9C9C9"));
    const QString office = QStringLiteral("127.0.6.1");
    auto email = [](int i) { return QStringLiteral("cliente%1@a.example").arg(i); };
    // The registrations from i to n - 1, sent at once; how many were answered that the mail went.
    auto registrations = [&](int from, int to) {
        std::vector<std::unique_ptr<QProcess>> sent;
        for (int i = from; i < to; ++i)
            sent.push_back(httpStart(a.url(QStringLiteral("logcheck.php")), registration("Cliente", email(i), "segreta1"), QByteArray(), office));
        int told = 0;
        for (auto& p : sent)
            told += p->waitForFinished(60000) && p->readAllStandardError().contains("Location: login.php?m=4");
        return told;
    };
    EXPECT_EQ(registrations(0, 30), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(a.mailsTo(email(i)).size(), 1) << i;
    EXPECT_FALSE(a.code(email(29)).isEmpty());

    ASSERT_EQ(registrations(30, 50), 20);
    const QStringList held = a.answer(QStringLiteral("logcheck.php"), registration("Cliente", email(50), "segreta1"), office);
    EXPECT_TRUE(held[1].startsWith(QStringLiteral("login.php?m=8&s="))) << held[1].toStdString();
    const int minutes = statedMinutes(held[2]);
    EXPECT_TRUE(minutes >= 1 && minutes <= 60) << held[2].toStdString();
    EXPECT_TRUE(a.mailsTo(email(50)).isEmpty());
    EXPECT_TRUE(a.log().contains(QStringLiteral("dall'indirizzo 127.0.6.1"))) << a.log().toStdString();

    ASSERT_EQ(location(a, "us=cliente0%40a.example&pw=segreta1&c=" + a.code(email(0)), office), QStringLiteral("index.php"));
    EXPECT_EQ(location(a, registration("Cliente", email(50), "segreta1"), office), QStringLiteral("login.php?m=4"));
    EXPECT_EQ(a.mailsTo(email(50)).size(), 1);
}

// The customer who has not followed his mail's link yet, with the right password, is refused
// as a wrong login (nothing tells a waiting account from a wrong password), in words that say
// a new account opens through the link of its mail. On the link's page every login box keeps
// the code: the header's box opens the account as the page's own form does.
TEST(ServerCustomers, AnAccountThatWaitsIsToldItsMailsLinkOpensIt)
{
    MX_REQUIRE_SERVICES();
    MailingShop a(QStringLiteral("CACACA"));
    ASSERT_EQ(location(a, registration("Carla", QStringLiteral("carla@a.example"), "segreta3")), QStringLiteral("login.php?m=4"));
    const QByteArray code = a.code(QStringLiteral("carla@a.example"));
    ASSERT_FALSE(code.isEmpty());
    const QStringList refused = a.answer(QStringLiteral("logcheck.php"), "us=carla%40a.example&pw=segreta3");
    EXPECT_EQ(refused[1], QStringLiteral("login.php?m=1"));
    EXPECT_TRUE(refused[2].contains(QStringLiteral("E-mail o password non corretti. Un nuovo account si apre solo dal collegamento "
                                                   "del messaggio di registrazione")))
        << refused[2].toStdString();

    const QString page = fromCp1252(httpFetch(a.url(QStringLiteral("login.php?c=") + QString::fromLatin1(code))));
    const QStringList forms = page.split(QStringLiteral("<form")).mid(1);
    ASSERT_EQ(forms.size(), 2) << page.toStdString();
    for (const QString& form : forms)
        EXPECT_TRUE(form.left(form.indexOf(QStringLiteral("</form>")))
                        .contains(QStringLiteral("<input type=\"hidden\" name=\"c\" value=\"") + QString::fromLatin1(code) + QStringLiteral("\">")))
            << form.toStdString();
    // The header's box as a browser posts it: back to the page it was on, logged in.
    const QString back = QRegularExpression(QStringLiteral("name=\"back\" value=\"([^\"]*)\"")).match(forms[0]).captured(1);
    ASSERT_FALSE(back.isEmpty());
    EXPECT_EQ(location(a, "us=carla%40a.example&pw=segreta3&back=" + QUrl::toPercentEncoding(back) + "&c=" + code), back);
    EXPECT_EQ(a.shop.site.query(QStringLiteral("SELECT conferma IS NULL FROM mx_clienti")), "1\n");
}
