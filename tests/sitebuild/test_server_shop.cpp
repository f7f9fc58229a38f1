// The demo shop built with the shipped template, its scripts loaded into MariaDB through
// updatedb.php, served by php -S as a shopper uses it: a department page lists its products,
// the search finds a product, the order form's order is kept and its mail written (through a
// sendmail stand-in), the back office shows the last load; every generated script is valid PHP.
#include "build_fixture.h"
#include "common/phpserver.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "publish/dbexport.h"
#include "publish/test_server_support.h"
#include "publish/updatedb.h"

#include <QDirIterator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

namespace mx::test {
namespace {

class ServerShop : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        useShippedTemplate();
    }
};

TEST_F(ServerShop, BuiltDemoShopServesPagesSearchOrderAndBackOffice)
{
    MX_REQUIRE_SERVICES();
    const Services& s = services();
    const QString dbName = QStringLiteral("mxshop_%1").arg(QRandomGenerator::global()->bounded(1u << 30));
    mysql({}, QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1").arg(dbName).toLatin1());
    struct Drop {
        QString name;
        ~Drop() { mysql({}, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name).toLatin1()); }
    } drop{dbName};

    setGenerale(QStringLiteral("db_hostname"), Value(QStringLiteral("127.0.0.1:%1").arg(s.mysqlPort)));
    setGenerale(QStringLiteral("db_username"), Value(s.mysqlUser));
    setGenerale(QStringLiteral("db_password"), Value(s.mysqlPassword));
    setGenerale(QStringLiteral("db_dbname"), Value(dbName));
    setGenerale(QStringLiteral("bo_username"), Value(QStringLiteral("gestore")));
    setGenerale(QStringLiteral("bo_password"), Value(QStringLiteral("pa'ss\"word")));
    setGenerale(QStringLiteral("email_ordini"), Value(QStringLiteral("ordini@negozio.example")));
    shopDb().execute(QStringLiteral("UPDATE articoli SET prezzo1 = 150000 WHERE ID = 2")); // price list 2
    ASSERT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
    const QString token = shopDb().scalar(QStringLiteral("SELECT db_security FROM generale")).toString();
    ASSERT_TRUE(EsportaDB(ExportFolders{m_shopDir, m_state.CartellaSito}, token, SqlScriptOptions{}));

    // Every generated PHP file is valid.
    for (const QString& folder : {m_state.CartellaSito, m_state.CartellaScript}) {
        QDirIterator it(folder, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QProcess lint;
            lint.start(QStringLiteral("php"), {QStringLiteral("-l"), path});
            ASSERT_TRUE(lint.waitForFinished(30000));
            EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardOutput().constData();
        }
    }

    const QString mail = m_root.file(QStringLiteral("mail.txt"));
    PhpServer php(m_shopDir, mail, m_root.file(QStringLiteral("sendmail.sh")));
    UpdateDbInputs in;
    in.shopFolder = m_shopDir;
    in.siteFolder = m_state.CartellaSito;
    in.siteUrl = php.url(QStringLiteral("online"));
    in.token = token;
    in.dbName = dbName;
    UpdateDb job(in);
    ASSERT_EQ(job.run(), QStringLiteral("OK")) << readBytes(shopFile(QStringLiteral("db1.log"))).constData()
                                               << readBytes(shopFile(QStringLiteral("db2.log"))).constData();
    EXPECT_TRUE(readBytes(shopFile(QStringLiteral("db/last.ini"))).endsWith("\r\n 2 \r\n"));

    // The department page of the T-shirts, whatever number the request carries.
    for (const char* address : {"online/cat002.php", "online/cat002.php?n=1%27%20OR%201=1", "online/cat002.php?prod=x"}) {
        SCOPED_TRACE(address);
        const QString page = fromCp1252(httpFetch(php.url(QString::fromLatin1(address))));
        EXPECT_TRUE(page.contains(QStringLiteral("Maglietta in cotone"))) << page.left(3000).toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Maglietta a righe")));
        EXPECT_TRUE(page.contains(QStringLiteral("19,90")));
        EXPECT_FALSE(page.contains(QStringLiteral("Cappellino")));
        EXPECT_FALSE(page.contains(QStringLiteral("Fatal error")));
    }
    const QString english = fromCp1252(httpFetch(php.url(QStringLiteral("online/cat003_l2.php"))));
    // The demo shop has no English titles: the products show by their prices.
    EXPECT_TRUE(english.contains(QStringLiteral("12,00"))) << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("29,00")));

    // The search, as the search form sends it.
    const QString found = fromCp1252(httpFetch(php.url(QStringLiteral("online/mxsearch.php?testo=righe&cerca=%2C%23.*righe&modo=all&pagina=1"))));
    EXPECT_TRUE(found.contains(QStringLiteral("Maglietta a righe"))) << found.left(3000).toStdString();
    EXPECT_FALSE(found.contains(QStringLiteral("Maglietta in cotone")));
    EXPECT_TRUE(found.contains(QStringLiteral("cat002.php?n=1")));
    const QString none = fromCp1252(httpFetch(php.url(QStringLiteral("online/mxsearch.php?testo=x%27&cerca=%23x%27%23&modo=any"))));
    EXPECT_TRUE(none.contains(QStringLiteral("Nessun articolo trovato"))) << none.left(3000).toStdString();

    // An order.
    const QByteArray order = "Nome=Mario&Cognome=Rossi&Indirizzo=Via+Roma+1&Citta=Verona&email=mario%40example.it"
                             "&Dettaglio=MAG001+Maglietta+in+cotone+x+1&Riepilogo=Maglietta+in+cotone+EUR+19%2C90"
                             "&Totale_Ordine=19%2C90&Codice_Ordine=A123";
    const QString thanks = fromCp1252(httpFetch(php.url(QStringLiteral("online/mxorder.php")), order));
    EXPECT_TRUE(thanks.contains(QStringLiteral("Grazie per il suo ordine"))) << thanks.toStdString();
    EXPECT_TRUE(thanks.contains(QStringLiteral("A123")));
    const QByteArray mails = readBytes(mail);
    EXPECT_EQ(mails.count("----"), 2) << mails.constData(); // to the shop and to the customer
    EXPECT_TRUE(mails.contains("To: ordini@negozio.example"));
    EXPECT_TRUE(mails.contains("To: mario@example.it"));
    EXPECT_TRUE(mails.contains("Grazie per l'ordine n. A123. Riepilogo: Maglietta in cotone EUR 19,90 Totale: EUR 19,90"))
        << mails.constData();
    EXPECT_EQ(mysql({QStringLiteral("-N"), dbName, QStringLiteral("-e"), QStringLiteral("SELECT codice, email FROM mx_ordini")}).out,
              "A123\tmario@example.it\n");
    // A line break in the address cannot add a header: the order is refused.
    const QString refused = fromCp1252(httpFetch(php.url(QStringLiteral("online/mxorder.php")),
                                                 QByteArray(order).replace("mario%40example.it", "m%40example.it%0D%0ABcc%3A+x%40y.it")));
    EXPECT_TRUE(refused.contains(QStringLiteral("non è stato inviato"))) << refused.toStdString();
    EXPECT_EQ(readBytes(mail), mails);

    // A customer of price list 2 sees that list's prices once logged in.
    const QString check = php.url(QStringLiteral("online/logcheck.php"));
    QByteArray h;
    httpFetch(check, "registra=1&nome=Anna&us=anna%40example.it&pw=segreta1", &h);
    EXPECT_TRUE(h.contains("Location: /online/cat002.php") || h.contains("Location: index.php")) << h.constData();
    mysql({QStringLiteral("-N"), dbName, QStringLiteral("-e"),
           QStringLiteral("UPDATE mx_clienti SET listino = 1 WHERE email = 'anna@example.it'")});
    httpFetch(check, "us=anna%40example.it&pw=sbagliata", &h);
    EXPECT_TRUE(h.contains("Location: login.php?m=1")) << h.constData();
    httpFetch(check, "us=anna%40example.it&pw=segreta1&back=%2Fonline%2Fcat002.php", &h);
    EXPECT_TRUE(h.contains("Location: /online/cat002.php")) << h.constData();
    // A return address that leads off the site goes to the home page instead.
    for (const char* back : { "%2F%09%2Fevil.example%2F", "%2F%2Fevil.example%2F", "%2F%5Cevil.example%2F",
                              "https%3A%2F%2Fevil.example%2F" }) {
        SCOPED_TRACE(back);
        QByteArray off;
        httpFetch(check, "us=anna%40example.it&pw=segreta1&back=" + QByteArray(back), &off);
        EXPECT_TRUE(off.contains("Location: index.php")) << off.constData();
    }
    const qsizetype sid = h.indexOf("PHPSESSID=");
    ASSERT_GE(sid, 0);
    const QString listPage = fromCp1252(httpFetch(php.url(QStringLiteral("online/cat002.php")), QByteArray(), nullptr,
                                                  h.mid(sid, h.indexOf(';', sid) - sid)));
    EXPECT_TRUE(listPage.contains(QStringLiteral("EUR 15,00"))) << listPage.toStdString();
    EXPECT_TRUE(listPage.contains(QStringLiteral("','15.00','")));

    // The back office: refused with a wrong password, then the last load of both languages.
    const QString bo = php.url(QStringLiteral("scripts/index.php"));
    EXPECT_TRUE(fromCp1252(httpFetch(bo, "utente=gestore&password=sbagliata")).contains(QStringLiteral("non corretti")));
    QByteArray headers;
    httpFetch(bo, "utente=gestore&password=pa%27ss%22word", &headers);
    const qsizetype at = headers.indexOf("PHPSESSID=");
    ASSERT_GE(at, 0) << headers.constData();
    const QByteArray cookie = headers.mid(at, headers.indexOf(';', at) - at);
    const QString status = fromCp1252(httpFetch(bo, QByteArray(), nullptr, cookie));
    EXPECT_TRUE(status.contains(QStringLiteral("Ultimo caricamento del catalogo"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("articoli_l2 (")));
    EXPECT_EQ(status.count(QStringLiteral("<td>completo</td>")), 2);
}

} // namespace
} // namespace mx::test
