// Payment-gateway texts and pages: the description, the checkout form's target page and the
// gateway's PHP pages generated from a fixture gateway for two languages.
#include "generation/expander.h"
#include "generation/gatewaypages.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/scripted_interaction.h"
#include "test_cart_support.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mx;

namespace {

QString fixture(const QString& name)
{
    // Fixtures live under the test data folder in generation/checkout.
    return test::dataDir() + QStringLiteral("/generation/checkout/") + name;
}

// A shop folder holding the fixture gateway Testpay in its code folder, a tag database with
// the page record of language 1 and a staging database.
struct GatewayShop {
    test::TempDir dir;
    ShopState state;
    QString tagDb;

    // The shop root is CartellaNegozio, with the site in online/ and gateways in code/. The tag
    // database is a copy of the shipped source.new, and db/sql.mdb is created with three bare
    // tables.
    GatewayShop()
    {
        state.CartellaNegozio = dir.path();
        state.CartellaSito = dir.file(QStringLiteral("online"));
        QDir(dir.path()).mkpath(QStringLiteral("online"));
        QDir(dir.path()).mkpath(QStringLiteral("db"));
        test::copyTree(fixture(QStringLiteral("code")), dir.file(QStringLiteral("code")));
        tagDb = dir.file(QStringLiteral("source.mdb"));
        test::writeBytes(tagDb, test::readBytes(test::builtProgramDir() + QStringLiteral("/source.new")));
        Database staging = Database::create(dir.file(QStringLiteral("db/sql.mdb")));
        staging.executeScript(QStringLiteral("CREATE TABLE articoli (pagina TEXT(50)); CREATE TABLE dettaglio (ID LONG); "
                                             "CREATE TABLE ordinamento (ID LONG)"));
        setLanguage(1);
    }
    // The page record of a language, as the build fills it before the gateway pages.
    void setLanguage(int n)
    {
        Database db = Database::open(tagDb);
        db.execute(QStringLiteral("DELETE FROM categoria"));
        const QString suffix = n == 1 ? QString() : QStringLiteral("_l%1").arg(n);
        db.execute(QStringLiteral("INSERT INTO categoria (negozio, merchantid, urldone, urlback, IDlingua) VALUES (?, ?, ?, ?, ?)"),
                   {Value(n == 1 ? QStringLiteral("Negozio Demo") : QStringLiteral("Demo Shop")), Value(QStringLiteral("M123")),
                    Value(QStringLiteral("http://www.negozio.it/payok") + suffix + QStringLiteral(".php")),
                    Value(QStringLiteral("http://www.negozio.it/payerr") + suffix + QStringLiteral(".php")), Value(suffix)});
        // Closed so the file is released before SetPG opens it.
        db.close();
    }
    QString site(const QString& name) const { return state.CartellaSito + QLatin1Char('/') + name; }
    void writeConf(const QString& gateway, const QByteArray& bytes)
    {
        // Raw bytes are written so each case controls its line endings exactly.
        QDir(dir.path()).mkpath(QStringLiteral("code/") + gateway);
        test::writeBytes(dir.file(QStringLiteral("code/") + gateway + QStringLiteral("/conf.ini")), bytes);
    }
};

} // namespace

TEST(ReadXpg, DescriptionOfTheGateway)
{
    GatewayShop shop;
    // Read as Latin-1 so each byte maps to one character, as ReadXpg is expected to return it.
    const QString description = QString::fromLatin1(test::readBytes(fixture(QStringLiteral("code/Testpay.xpg"))));
    ASSERT_FALSE(description.isEmpty());
    EXPECT_EQ(ReadXpg(shop.state, QStringLiteral("Testpay")), description);
    EXPECT_EQ(ReadXpg(shop.state, QStringLiteral("  Testpay  ")), description) << "the name is trimmed";
    EXPECT_EQ(ReadXpg(shop.state, QString()), QString());
    EXPECT_EQ(ReadXpg(shop.state, QStringLiteral("   ")), QString());
    // A missing description gives the error marker rather than an empty string.
    EXPECT_EQ(ReadXpg(shop.state, QStringLiteral("Manca")), QStringLiteral("###ERRORE###"));
    // A name that is no plain file name never reaches outside the code folder.
    test::writeBytes(shop.dir.file(QStringLiteral("segreto.xpg")), "fuori");
    EXPECT_EQ(ReadXpg(shop.state, QStringLiteral("../segreto")), QStringLiteral("###ERRORE###"));
    EXPECT_EQ(ReadXpg(shop.state, shop.dir.file(QStringLiteral("segreto"))), QStringLiteral("###ERRORE###"));
}

TEST(ReadXpgAction, TargetPageOfTheCheckoutForm)
{
    // Per the cases, the first line whose key is exactly action or php(default) wins. Its value,
    // then the language suffix, then ".php" form the page: php(default)=gestpaycrypt with "_l2"
    // gives gestpaycrypt_l2.php. Only CR ends a line, and a file with neither key gives "".
    struct Case {
        const char* what;
        QByteArray conf;
        const char* language;
        const char* page;
    };
    const Case cases[] = {
        {"php(default) first", "mid=1\r\nphp(default)=gestpaycrypt\r\nphp=s2scrypt\r\n", "_l2", "gestpaycrypt_l2.php"},
        {"language 1 keeps the name", "php(default)=gestpaycrypt\r\n", "", "gestpaycrypt.php"},
        {"action before php(default)", "action=pay\r\nphp(default)=x\r\n", "", "pay.php"},
        {"php(default) before action", "php(default)=x\r\naction=pay\r\n", "_l3", "x_l3.php"},
        {"only php lines", "php=a\r\nphp(sel)=b\r\n", "", ""},
        {"other case and blanks match nothing", "PHP(DEFAULT)=a\r\nphp(default) =b\r\n Action=c\r\n", "", ""},
        {"the value keeps its blanks and further '='", "action=pay =1 \r\n", "_l2", "pay =1 _l2.php"},
        {"a lone CR ends a line", "mid=1\raction=pay\r", "", "pay.php"},
        {"a lone LF stays inside the line", "action=pay\nphp(default)=x\r\n", "", "pay\nphp(default)=x.php"},
        {"empty file", "", "", ""},
    };
    for (const Case& c : cases) {
        // A fresh shop per case keeps one conf.ini from affecting the next.
        GatewayShop shop;
        shop.writeConf(QStringLiteral("Gw"), c.conf);
        EXPECT_EQ(ReadXpgAction(shop.state, QStringLiteral("Gw"), QString::fromLatin1(c.language)), QString::fromLatin1(c.page)) << c.what;
    }
    GatewayShop shop;
    EXPECT_EQ(ReadXpgAction(shop.state, QStringLiteral("Testpay"), QString()), QStringLiteral("pay.php"));
    // Unlike ReadXpg, the gateway name is not trimmed.
    EXPECT_EQ(ReadXpgAction(shop.state, QStringLiteral("Testpay "), QString()), QString()) << "the name is not trimmed";
    EXPECT_EQ(ReadXpgAction(shop.state, QStringLiteral("  "), QString()), QString());
    EXPECT_EQ(ReadXpgAction(shop.state, QStringLiteral("Manca"), QString()), QString());
    EXPECT_EQ(ReadXpgAction(shop.state, QStringLiteral("../code/Testpay"), QString()), QString());
}

// The fixture gateway generated for two languages: every page named by a page key, in file
// order, merged with the page record of its language and listed; the faulty lines are named.
TEST(SetPG, PagesOfTheFixtureGatewayInTwoLanguages)
{
    GatewayShop shop;
    ScriptedInteraction user;
    ExpanderEnv env;
    env.shop = &shop.state;
    struct Language {
        int number;
        QString suffix;
    };
    // Both languages write into the same site folder; the suffix keeps their pages apart.
    for (const Language& lang : {Language{1, QString()}, Language{2, QStringLiteral("_l2")}}) {
        // Messages are cleared so each language's three are counted on their own.
        user.clear();
        shop.setLanguage(lang.number);
        const QStringList pages{QStringLiteral("gestpaycrypt") + lang.suffix + QStringLiteral(".php"),
                                QStringLiteral("s2scrypt") + lang.suffix + QStringLiteral(".php"),
                                QStringLiteral("scelta") + lang.suffix + QStringLiteral(".php")};
        // The answer is '#' followed by the full site path of each generated page, in the order of
        // the conf.ini lines.
        const QString list = SetPG(env, shop.tagDb, QStringLiteral("Testpay"), lang.suffix);
        EXPECT_EQ(list, QLatin1Char('#') + shop.site(pages[0]) + QLatin1Char('#') + shop.site(pages[1]) + QLatin1Char('#') + shop.site(pages[2]));
        for (const QString& page : pages) {
            const QByteArray generated = test::readBytes(shop.site(page));
            EXPECT_EQ(generated, test::readBytes(fixture(QStringLiteral("expected/") + page))) << page.toStdString();
            // The PHP syntax check runs only where a php tool is installed; otherwise only the
            // bytes are compared.
            if (test::toolAvailable("php")) {
                const QString lint = test::phpCheck(QString::fromLatin1(generated));
                EXPECT_TRUE(lint.isEmpty()) << lint.toStdString();
            }
        }
        // Only the named lines were tried: the missing template and the page outside the
        // site are left out with their messages, the other keys are ignored.
        const QString missing = shop.site(QStringLiteral("manca") + lang.suffix + QStringLiteral(".php"));
        const QStringList texts = user.messageTexts();
        ASSERT_EQ(texts.size(), 3) << texts.join(QLatin1Char('\n')).toStdString();
        // The message uses a lone CR as its line break.
        EXPECT_EQ(texts[0], QStringLiteral("Il file manca.php non è presente nel template selezionato.\rSelezionare un altro template per il sito o un altro modello per i reparti."));
        EXPECT_EQ(texts[1], QStringLiteral("Errore nell'elaborazione del file ") + missing);
        EXPECT_TRUE(texts[2].contains(QStringLiteral("\"../fuori\""))) << texts[2].toStdString();
        EXPECT_TRUE(texts[2].contains(QStringLiteral("\"Testpay\""))) << texts[2].toStdString();
        EXPECT_FALSE(fileExists(missing));
        EXPECT_FALSE(fileExists(shop.dir.file(QStringLiteral("fuori") + lang.suffix + QStringLiteral(".php"))));
        EXPECT_FALSE(fileExists(shop.site(QStringLiteral("maiuscolo.php"))));
        EXPECT_FALSE(fileExists(shop.site(QStringLiteral(" spaziato.php"))));
        // pay.php, the checkout target ReadXpgAction returns for Testpay, is not produced: SetPG
        // generates only the pages named by page keys.
        EXPECT_FALSE(fileExists(shop.site(QStringLiteral("pay.php"))));
    }
    // Three pages for each of the two languages, and nothing else in the site folder.
    EXPECT_EQ(listFiles(shop.state.CartellaSito).size(), 6);
}

TEST(SetPG, NamesAndFilesThatGiveNoPages)
{
    GatewayShop shop;
    ScriptedInteraction user;
    ExpanderEnv env;
    env.shop = &shop.state;
    EXPECT_EQ(SetPG(env, shop.tagDb, QStringLiteral("   "), QString()), QString());
    EXPECT_EQ(SetPG(env, shop.tagDb, QStringLiteral("Manca"), QString()), QString()) << "no conf.ini";
    EXPECT_EQ(SetPG(env, shop.tagDb, QStringLiteral("Testpay "), QString()), QString()) << "the name is not trimmed";
    // Blank, missing and untrimmed names give nothing and stay silent.
    EXPECT_TRUE(user.messageTexts().isEmpty()) << user.messageTexts().join(QLatin1Char('\n')).toStdString();

    // A gateway name that is a path is refused with a message.
    EXPECT_EQ(SetPG(env, shop.tagDb, QStringLiteral("../code/Testpay"), QString()), QString());
    ASSERT_EQ(user.messageTexts().size(), 1);
    EXPECT_TRUE(user.messageTexts()[0].contains(QStringLiteral("\"../code/Testpay\""))) << user.messageTexts()[0].toStdString();
    // A refused name writes no page.
    EXPECT_TRUE(listFiles(shop.state.CartellaSito).isEmpty());

    // A page named twice is generated twice and listed twice.
    user.clear();
    shop.writeConf(QStringLiteral("Doppio"), "php(default)=pagina\r\nphp=pagina\r\n");
    // <<1-negozio>> is a tag filled from the categoria record.
    test::writeBytes(shop.dir.file(QStringLiteral("code/Doppio/pagina.php")), "<?php echo '<<1-negozio>>'; ?>");
    EXPECT_EQ(SetPG(env, shop.tagDb, QStringLiteral("Doppio"), QStringLiteral("_l2")),
              QLatin1Char('#') + shop.site(QStringLiteral("pagina_l2.php")) + QLatin1Char('#') + shop.site(QStringLiteral("pagina_l2.php")));
    // The record is still that of language 1 from the constructor, so the Italian name appears
    // although "_l2" was passed: the suffix names the file, and the record supplies the values. A
    // CRLF is appended to the page.
    EXPECT_EQ(test::readBytes(shop.site(QStringLiteral("pagina_l2.php"))), QByteArray("<?php echo 'Negozio Demo'; ?>\r\n"));
    EXPECT_TRUE(user.messageTexts().isEmpty());
}
