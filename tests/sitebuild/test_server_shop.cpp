// The demo shop built with the shipped template, its scripts loaded into MariaDB through
// updatedb.php, served by php -S as a shopper uses it: a department page lists its products,
// the search finds a product, the order form's order is kept and its mail written (through a
// sendmail stand-in), the back office shows the last load, the catalogue page lists every
// product by department with its price; every generated script is valid PHP.
#include "server_shop.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

namespace mx::test {
namespace {

TEST_F(ServerShop, BuiltDemoShopServesPagesSearchOrderAndBackOffice)
{
    MX_REQUIRE_SERVICES();
    setGenerale(QStringLiteral("bo_username"), Value(QStringLiteral("gestore")));
    setGenerale(QStringLiteral("bo_password"), Value(QStringLiteral("pa'ss\"word")));
    setGenerale(QStringLiteral("email_ordini"), Value(QStringLiteral("ordini@negozio.example")));
    // The shop's e-mail text holds what PHP would read as code in a double-quoted string.
    const QByteArray literal = "Grazie $x {$y} ${z} C:\\dati\\ \"citato\" \\\"; echo 1; //";
    setGenerale(QStringLiteral("testo_email"), Value(QString::fromLatin1(literal + "\r\nTotale: <<importo>>")));
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    const QString dbName = m_dbName;
    EXPECT_TRUE(readBytes(shopFile(QStringLiteral("db/last.ini"))).endsWith("\r\n 2 \r\n"));

    // Every generated PHP file is valid.
    for (const QString& folder : {m_state.CartellaSito, m_state.CartellaScript}) {
        QDirIterator it(folder, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ChildOptions options;
            options.timeoutMs = 30000;
            const ChildRun lint = runChild(QStringLiteral("php"), {QStringLiteral("-l"), path}, options);
            ASSERT_TRUE(lint.finished) << path.toStdString();
            EXPECT_EQ(lint.exitCode, 0) << lint.out.constData();
        }
    }

    const QString mail = m_mail;
    const PhpServer& php = *m_php;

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
    EXPECT_TRUE(thanks.contains(QStringLiteral("Grazie per il tuo ordine"))) << thanks.toStdString();
    EXPECT_TRUE(thanks.contains(QStringLiteral("A123")));
    // In the template's style: its style sheet, served beside the page, and its colours.
    EXPECT_TRUE(thanks.contains(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"mrcx_stile.css\">")));
    EXPECT_TRUE(QFile::exists(m_state.CartellaSito + QStringLiteral("/mrcx_stile.css")));
    EXPECT_TRUE(thanks.contains(QStringLiteral("#testata { background: ")) && !thanks.contains(QStringLiteral("transparent")))
        << thanks.toStdString();
    const QByteArray mails = readBytes(mail);
    EXPECT_EQ(mails.count("----"), 2) << mails.constData(); // to the shop and to the customer
    EXPECT_TRUE(mails.contains("To: ordini@negozio.example"));
    EXPECT_TRUE(mails.contains("To: mario@example.it"));
    // Without the cart's lines (an order made by hand, not by the order form) nothing of it can
    // be priced again: the shop is told so, with what the browser posted, and no amount stands
    // as the order's; the customer is told no amount.
    EXPECT_TRUE(mails.contains("ATTENZIONE: L'ordine non corrisponde al catalogo del negozio:")) << mails.constData();
    EXPECT_TRUE(mails.contains("Le righe dell'ordine non sono state inviate"));
    EXPECT_TRUE(mails.contains("Totale secondo il browser (non verificato): \"19,90\"."));
    EXPECT_EQ(mails.count("Totale: EUR 19,90"), 0);
    EXPECT_TRUE(mails.contains("\r\n\r\n" + literal + "\r\nTotale: non verificato\r\n")) << mails.constData();
    EXPECT_TRUE(mails.contains("Abbiamo ricevuto il suo ordine n. A123."));
    EXPECT_EQ(mysql({QStringLiteral("-N"), dbName, QStringLiteral("-e"), QStringLiteral("SELECT codice, email FROM mx_ordini")}).out,
              "A123\tmario@example.it\n");
    // A line break in the address cannot add a header: the order is refused.
    const QString refused = fromCp1252(httpFetch(php.url(QStringLiteral("online/mxorder.php")),
                                                 QByteArray(order).replace("mario%40example.it", "m%40example.it%0D%0ABcc%3A+x%40y.it")));
    EXPECT_TRUE(refused.contains(QStringLiteral("non è stato inviato"))) << refused.toStdString();
    EXPECT_EQ(readBytes(mail), mails);

    // A customer of price list 2 sees that list's prices once logged in.
    const QString check = php.url(QStringLiteral("online/logcheck.php"));
    QByteArray h = customerOfList2();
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
    ASSERT_FALSE(sessionCookie(h).isEmpty()) << h.constData();
    const QString listPage = page(QStringLiteral("online/cat002.php"), sessionCookie(h));
    EXPECT_TRUE(listPage.contains(QStringLiteral("EUR 15,00"))) << listPage.toStdString();
    EXPECT_TRUE(listPage.contains(QStringLiteral("','15.00','")));

    // A second order, with its shipping and payment method.
    const QByteArray second = "Nome=Lucia&Cognome=Bianchi&Indirizzo=Via+Po+2&CAP=10100&Citta=Torino&Paese=Italia"
                              "&email=lucia%40example.it&Metodo=Bonifico+bancario&Spese=EUR+7%2C50"
                              "&Dettaglio=MAG002+Maglietta+a+righe+x+2&Riepilogo=x&Totale_Ordine=57%2C30&Codice_Ordine=B456";
    EXPECT_TRUE(fromCp1252(httpFetch(php.url(QStringLiteral("online/mxorder.php")), second)).contains(QStringLiteral("B456")));

    // The back office: nothing of the orders without the login, refused with a wrong password,
    // then (once the second after a failure is over) the orders, newest first, and the last
    // load of both languages.
    const QString bo = php.url(QStringLiteral("scripts/index.php"));
    for (const QByteArray& post : { QByteArray(), QByteArray("utente=gestore&password=sbagliata") }) {
        const QString refusedPage = fromCp1252(httpFetch(bo, post));
        for (const char* hidden : { "A123", "B456", "Mario", "Lucia", "57,30", "Bonifico", "Ordini ricevuti" })
            EXPECT_FALSE(refusedPage.contains(QLatin1String(hidden))) << hidden;
        EXPECT_TRUE(refusedPage.contains(QStringLiteral("Nome utente")));
        if (!post.isEmpty()) {
            EXPECT_TRUE(refusedPage.contains(QStringLiteral("non corretti")));
        }
    }
    QByteArray headers;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        headers.clear();
        httpFetch(bo, "utente=gestore&password=pa%27ss%22word", &headers);
        return headers.contains("Location: index.php");
    }, 10000)) << headers.constData();
    const QByteArray cookie = sessionCookie(headers, "MXBO");
    ASSERT_FALSE(cookie.isEmpty()) << headers.constData();
    const QString status = fromCp1252(httpFetch(bo, QByteArray(), nullptr, cookie));
    EXPECT_TRUE(status.contains(QStringLiteral("Ultimo caricamento del catalogo"))) << status.toStdString();
    const qsizetype newer = status.indexOf(QStringLiteral("<td>B456</td>")), older = status.indexOf(QStringLiteral("<td>A123</td>"));
    EXPECT_TRUE(newer > 0 && older > newer) << status.toStdString();
    EXPECT_EQ(status.count(QStringLiteral("<tr class=\"ordine\">")), 2);
    // Neither order's lines reached the server: what the browser posted shows only in the note.
    for (const char* shown : { "Lucia Bianchi<br>Via Po 2<br>10100 Torino<br>Italia<br>lucia@example.it",
                               "<td></td><td></td><td></td><td><br>L&#039;ordine non corrisponde al catalogo del negozio:",
                               "Dettaglio inviato dal browser (non verificato):<br>MAG002 Maglietta a righe x 2",
                               "Metodo di pagamento secondo il browser (non verificato): &quot;Bonifico bancario&quot;.",
                               "Spese di spedizione secondo il browser (non verificato): &quot;EUR 7,50&quot;.",
                               "Mario Rossi<br>Via Roma 1<br>Verona<br>mario@example.it",
                               "Totale secondo il browser (non verificato): &quot;19,90&quot;." })
        EXPECT_TRUE(status.contains(QLatin1String(shown))) << shown << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("articoli_l2 (")));
    EXPECT_EQ(status.count(QStringLiteral("<td>completo</td>")), 2);
}

// Shop data and templates never run as code nor publish a secret: a department's description
// that opens PHP shows as text (and one that would break the page's PHP does not), and the
// server's credentials written into a template page expand to nothing there, while the
// program's own server scripts still reach the database with them.
TEST_F(ServerShop, ShopTextsNeverRunAndTemplatePagesGetNoCredentials)
{
    MX_REQUIRE_SERVICES();
    shopDb().execute(QStringLiteral("UPDATE categorie SET descrizione = '<?php echo \"PWNED-\".(6*7); ?>' WHERE ID = 'cat002'"));
    shopDb().execute(QStringLiteral("UPDATE categorie SET note = 'Note <?php if ( ?> fine' WHERE ID = 'cat003'"));
    setGenerale(QStringLiteral("bo_username"), Value(QStringLiteral("gestore")));
    setGenerale(QStringLiteral("bo_password"), Value(QStringLiteral("SegretoBO-77")));
    const QString home = m_program + QStringLiteral("/template/classico/index.htm");
    QByteArray templ = readBytes(home);
    templ.replace("</body>", "<!--CREDENZIALI:<<1-db_password>>|<<1-bo_password>>|<<1-db_username>>|<<1-db_security>>|"
                             "<<1-db_hostname>>|<<1-db_dbname>>|<<1-bo_username>>-->\r\n</body>");
    writeBytes(home, templ);
    ASSERT_NO_FATAL_FAILURE(buildAndServe());
    const QString token = shopDb().scalar(QStringLiteral("SELECT db_security FROM generale")).toString();

    const QString dept = page(QStringLiteral("online/cat002.php"));
    EXPECT_FALSE(dept.contains(QStringLiteral("PWNED-42"))) << dept.toStdString();
    EXPECT_TRUE(dept.contains(QStringLiteral("&lt;?php echo \"PWNED-\".(6*7); ?>"))) << dept.toStdString();
    EXPECT_TRUE(dept.contains(QStringLiteral("Maglietta in cotone"))); // the page reads its products
    const QString accessories = page(QStringLiteral("online/cat003.php"));
    EXPECT_TRUE(accessories.contains(QStringLiteral("Cappellino"))) << accessories.toStdString();
    EXPECT_TRUE(accessories.contains(QStringLiteral("Note &lt;?php if ( ?> fine")));

    const Services& s = services();
    for (const QString& path : {QStringLiteral("online/index.php"), QStringLiteral("online/index_l2.php")}) {
        SCOPED_TRACE(path.toStdString());
        const QString served = page(path);
        EXPECT_TRUE(served.contains(QStringLiteral("<!--CREDENZIALI:||||||-->"))) << served.toStdString();
        const QString written = fromCp1252(readBytes(shopFile(path)));
        for (const QString& secret : {s.mysqlPassword, QStringLiteral("SegretoBO-77"), token, m_dbName})
            EXPECT_FALSE(written.contains(secret)) << secret.toStdString();
    }
    // The department pages read their products by page and sub-page: the server's table has the key.
    EXPECT_TRUE(mysql({QStringLiteral("-N"), m_dbName, QStringLiteral("-e"), QStringLiteral("SHOW INDEX FROM articoli")})
                    .out.contains("\tpagina\t"));
    // The server scripts have them.
    EXPECT_TRUE(readBytes(siteFile(QStringLiteral("funcs.php"))).contains(s.mysqlPassword.toLatin1()));
    EXPECT_TRUE(readBytes(siteFile(QStringLiteral("updatedb.php"))).contains(token.toLatin1()));
    EXPECT_TRUE(readBytes(shopFile(QStringLiteral("scripts/index.php"))).contains("SegretoBO-77"));
}

// The page's own content, between its heading and its footer (the menu column stays out).
QString content(const QString& page)
{
    const qsizetype from = page.indexOf(QStringLiteral("<h1>"));
    return page.mid(from, page.indexOf(QStringLiteral("id=\"piede\""), from) - from);
}

// Whether the texts occur in this order; the first one out of order is named.
::testing::AssertionResult inOrder(const QString& text, const QStringList& parts)
{
    qsizetype at = 0;
    for (const QString& p : parts) {
        at = text.indexOf(p, at);
        if (at < 0)
            return ::testing::AssertionFailure() << "\"" << p.toStdString() << "\" not found in order in\n" << text.toStdString();
        at += p.size();
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ServerShop, CataloguePageListsEveryProductByDepartmentWithItsPrice)
{
    MX_REQUIRE_SERVICES();
    // The accessories are barred to price list 2.
    shopDb().execute(QStringLiteral("UPDATE categorie SET inaccessibile1 = TRUE WHERE ID = 'cat003'"));
    ASSERT_NO_FATAL_FAILURE(buildAndServe());

    // Every department in the order of the menu, the sub-department after its parent, each with
    // its products in their order: code, title linked to its place on the department page, price.
    const QString catalogue = content(page(QStringLiteral("online/catalogo.php")));
    EXPECT_TRUE(catalogue.contains(QStringLiteral("Tutti gli articoli del negozio, reparto per reparto.")));
    EXPECT_TRUE(inOrder(catalogue, {
        QStringLiteral("<a href=\"cat001.php?n=1\">Abbigliamento</a>"),
        QStringLiteral("FEL001"), QStringLiteral("<a href=\"cat001.php?n=1#1\">Felpa con cappuccio</a>"), QStringLiteral("EUR 39,90"),
        QStringLiteral("<a href=\"cat002.php?n=1\">Magliette</a>"),
        QStringLiteral("MAG001"), QStringLiteral("<a href=\"cat002.php?n=1#1\">Maglietta in cotone</a>"), QStringLiteral("EUR 19,90"),
        // on offer: the price it is sold at
        QStringLiteral("MAG002"), QStringLiteral("<a href=\"cat002.php?n=1#2\">Maglietta a righe</a>"), QStringLiteral("EUR 19,90"),
        QStringLiteral("<a href=\"cat003.php?n=1\">Accessori</a>"),
        QStringLiteral("ACC001"), QStringLiteral("<a href=\"cat003.php?n=1#1\">Cappellino</a>"), QStringLiteral("EUR 12,00"),
        QStringLiteral("ACC002"), QStringLiteral("<a href=\"cat003.php?n=1#2\">Borsa di tela</a>"), QStringLiteral("EUR 29,00"),
    }));
    EXPECT_EQ(catalogue.count(QStringLiteral("EUR ")), 5);
    // The second language links its own department pages.
    const QString english = content(page(QStringLiteral("online/catalogo_l2.php")));
    EXPECT_TRUE(inOrder(english, {QStringLiteral("cat001_l2.php?n=1#1"), QStringLiteral("EUR 39,90"),
                                  QStringLiteral("cat002_l2.php?n=1#2"), QStringLiteral("EUR 19,90"),
                                  QStringLiteral("cat003_l2.php?n=1#2"), QStringLiteral("EUR 29,00")}));

    // A customer of price list 2: that list's prices, and no department barred to it.
    QByteArray h = customerOfList2();
    httpFetch(url(QStringLiteral("online/logcheck.php")), "us=anna%40example.it&pw=segreta1", &h);
    const QString ofList2 = content(page(QStringLiteral("online/catalogo.php"), sessionCookie(h)));
    EXPECT_TRUE(inOrder(ofList2, {QStringLiteral("Magliette"), QStringLiteral("Maglietta in cotone"), QStringLiteral("EUR 15,00")}));
    EXPECT_FALSE(ofList2.contains(QStringLiteral("Accessori"))) << ofList2.toStdString();
    EXPECT_FALSE(ofList2.contains(QStringLiteral("Cappellino")));

    // Without the XML department menu (turned off in the settings) the page offers the
    // department menu instead.
    ASSERT_TRUE(QFile::remove(siteFile(QStringLiteral("shopmenu.xml"))));
    const QString menuOnly = content(page(QStringLiteral("online/catalogo.php")));
    EXPECT_TRUE(menuOnly.contains(QStringLiteral("<div class=\"rep1\"><a href=\"cat001.php?n=1\">Abbigliamento</a></div>")))
        << menuOnly.toStdString();
    EXPECT_FALSE(menuOnly.contains(QStringLiteral("EUR ")));
}

} // namespace
} // namespace mx::test
