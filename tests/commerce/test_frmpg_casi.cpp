// The windows' own rules offscreen, as tables: PayPal's currencies, CILME's two systems, the
// Bankpass test mode and order code, Cartafacile's addresses, SysPay's hidden values and its
// recurring-payment states, Banca Sella's three modes, and the texts of cash on delivery and
// prepayment in the editing language.
#include "frmpg_fixture.h"

#include "catalogue/language.h"
#include "commerce/gatewayfamily.h"

#include <QRegularExpression>
#include <QSet>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>

using namespace mx;
using namespace mx::test;
using namespace mx::gatewayaddress;

namespace {

// Turns a constant address into Latin-1 bytes for a conf.ini line; characters outside Latin-1
// become '?'.
QByteArray b(const QString& s) { return s.toLatin1(); }

// conf.ini written, the window opened on it, what it shows checked by the caller, then OK.
struct Opened {
    PGShop shop;
    // Declared after shop, so the window is destroyed before the shop it was opened on.
    std::unique_ptr<frmPG> w;
    Opened(int index, const QString& folder, const QByteArray& conf)
    {
        // Written before apri because the window reads its conf.ini while it opens.
        shop.write(folder + QStringLiteral("/conf.ini"), conf);
        w = shop.apri(index);
    }
};

TEST(CasiPG, PayPalCurrencies)
{
    const struct {
        const char* val;
        int shown;
        const char* saved;
    } cases[] = {{"GBP", 2, "GBP"}, {"EUR", 1, "EUR"}, {"gbp", 0, "USD"}, {"XYZ", 0, "USD"}, {"JPY", 4, "JPY"}};
    // The code must match exactly: lowercase 'gbp' and the unknown 'XYZ' both leave index 0 and
    // save USD. OK rewrites conf.ini as a leading empty line followed by mid and val, and puts the
    // currency into Paypal.xpg as a value attribute.
    for (const auto& c : cases) {
        Opened o(9, QStringLiteral("Paypal"), QByteArray("\r\nmid=M1\r\nval=") + c.val + "\r\n");
        EXPECT_EQ(control<QComboBox>(o.w.get(), "cboValuta")->currentIndex(), c.shown) << c.val;
        ok(o.w.get());
        EXPECT_EQ(o.shop.bytes(QStringLiteral("Paypal/conf.ini")), QByteArray("\r\nmid=M1\r\nval=") + c.saved + "\r\n");
        EXPECT_TRUE(o.shop.bytes(QStringLiteral("Paypal.xpg")).contains(QByteArray("value=\"") + c.saved + "\""));
    }
    // With no currency selected at all, OK still writes USD.
    Opened none(9, QStringLiteral("Paypal"), "");
    control<QComboBox>(none.w.get(), "cboValuta")->setCurrentIndex(-1);
    ok(none.w.get());
    EXPECT_TRUE(none.shop.bytes(QStringLiteral("Paypal/conf.ini")).endsWith("val=USD\r\n"));
}

TEST(CasiPG, CilmeSystems)
{
    // The fixed java line that each save writes, whatever the file held.
    const QByteArray java = "java=importo = Math.round(importo1 * 100);\r\n";
    const struct {
        QByteArray conf;
        bool nuovo;
        const char* template_;
    } cases[] = {
        {"mid=S1\r\nalias=A1\r\n", false, "form.xpg"},
        {"mid=S1\r\nalias=A1\r\nnewsys=1\r\n", true, "newform.xpg"},
        {"mid=S1\r\nval=USD\r\njava=alert(1)\r\nalias=A1\r\nnewsys=testo\r\n", false, "form.xpg"},
    };
    // Only newsys=1 selects the new system; 'testo' counts as the old one. The new system enables
    // the alias box and disables the login box. The saved file holds val=EUR and the fixed java
    // line, dropping USD and alert(1), and writes newsys as 0 or 1.
    for (const auto& c : cases) {
        Opened o(6, QStringLiteral("Cilme"), c.conf);
        QWidget* w = o.w.get();
        EXPECT_EQ(control<QRadioButton>(w, "optSistema_1")->isChecked(), c.nuovo);
        EXPECT_EQ(control<QLineEdit>(w, "txtLogin")->isEnabled(), !c.nuovo);
        EXPECT_EQ(control<QLineEdit>(w, "txtAlias")->isEnabled(), c.nuovo);
        EXPECT_EQ(control<QLineEdit>(w, "txtAlias")->text(), QStringLiteral("A1")); // a disabled box keeps its text
        ok(w);
        EXPECT_EQ(o.shop.bytes(QStringLiteral("Cilme/conf.ini")),
                  "\r\nmid=S1\r\nval=EUR\r\n" + java + "alias=A1\r\nnewsys=" + (c.nuovo ? "1" : "0") + "\r\n");
        // Cilme.xpg is the chosen template with its #mid, #val, #java and #alias placeholders
        // filled, so the expectation is built from the shop's own template.
        QByteArray expected = o.shop.bytes(QStringLiteral("Cilme/") + QLatin1String(c.template_));
        expected.replace("#mid", "S1").replace("#val", "EUR").replace("#java", "importo = Math.round(importo1 * 100);")
            .replace("#alias", "A1");
        EXPECT_EQ(o.shop.bytes(QStringLiteral("Cilme.xpg")), expected);
    }
}

TEST(CasiPG, BankpassTestModeAndOrderCode)
{
    const QByteArray head = "php(default)=bankpass\r\nphp=bpurlms\r\n\r\n";
    const struct {
        const char* name;
        QByteArray conf;
        bool test;      // chkTest after the load
        bool codiceOn;  // chkCodice enabled
        const char* url; // url written by OK
        const char* con;
        const char* codFill; // what "#cod" became
    } cases[] = {
        {"former production address", "url=" + b(kBankpassProduzioneVecchio) + "\r\n", false, true,
         "https://pagamenti.bankpass.example/bankpass/master/main?PAGE=MASTER", "", "0"},
        {"test server: the order code is 1 whatever the tick", "url=" + b(kBankpassTest) + "\r\ncod=0\r\ncon=immediata\r\n",
         true, false, "http://test.bankpass.example/bankpass/master/main?PAGE=MASTER", "I", "1"},
        {"test mode with an empty address", "url=\r\ncon=\r\n", true, true, "", "D", "0"},
        {"the former test address becomes the test address", "url=x\r\ntest=" + b(kBankpassTestVecchio) + "\r\n", true,
         false, "http://test.bankpass.example/bankpass/master/main?PAGE=MASTER", "", "1"},
    };
    // The former production address loads as production and saves the current production URL. A
    // test address, whether current or given as the former one in a test= line, ticks chkTest and
    // disables chkCodice, and an empty url also loads as test mode. For con, immediata becomes I,
    // an empty line D, and no line stays empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o(13, QStringLiteral("Bankpass"), head + c.conf);
        QWidget* w = o.w.get();
        EXPECT_EQ(control<QCheckBox>(w, "chkTest")->isChecked(), c.test);
        EXPECT_EQ(control<QLineEdit>(w, "txtURL")->isEnabled(), c.test);
        EXPECT_EQ(control<QCheckBox>(w, "chkCodice")->isEnabled(), c.codiceOn);
        ok(w);
        const QByteArray conf = o.shop.bytes(QStringLiteral("Bankpass/conf.ini"));
        EXPECT_TRUE(conf.contains("\r\nurl=" + QByteArray(c.url) + "\r\n")) << conf.constData();
        EXPECT_TRUE(conf.contains("\r\ncon=" + QByteArray(c.con) + "\r\n")) << conf.constData();
        // conf.ini keeps cod=0 in every row; the order code 1 of the test server goes only into
        // the page's cod field.
        EXPECT_TRUE(conf.contains("\r\ncod=0\r\n"));
        const QByteArray xpg = o.shop.bytes(QStringLiteral("Bankpass.xpg"));
        EXPECT_TRUE(xpg.contains("name=\"cod\" value=\"" + QByteArray(c.codFill) + "\"")) << xpg.constData();
        EXPECT_TRUE(xpg.contains("name=\"con\" value=\"" + QByteArray(c.con) + "\""));
    }
}

TEST(CasiPG, CartafacileAddressesAndSvuota)
{
    // Only the exact test address ticks chkTest; a trailing space or any other text counts as
    // production and saves the production address. Svuota clears both secret lines before OK.
    for (const QString& url : {kTelepayTest, kTelepayTest + QLatin1Char(' '), QStringLiteral("qualsiasi")}) {
        Opened o(7, QStringLiteral("Cartafacile"), "mid=C\r\nurl=" + b(url) + "\r\nss1=a\r\nss2=b\r\n");
        const bool test = url == kTelepayTest;
        EXPECT_EQ(control<QCheckBox>(o.w.get(), "chkTest")->isChecked(), test);
        control<QPushButton>(o.w.get(), "cmdSvuota")->click();
        ok(o.w.get());
        const QByteArray conf = o.shop.bytes(QStringLiteral("Cartafacile/conf.ini"));
        EXPECT_TRUE(conf.contains("url=" + b(test ? kTelepayTest : kTelepayProduzione) + "\r\n"));
        EXPECT_TRUE(conf.contains("ss1=\r\nss2=\r\n"));
    }
}

TEST(CasiPG, SysPayRecurringStatesAndHiddenValues)
{
    const struct {
        QByteArray conf;
        Qt::CheckState state;
        QByteArray saved;
    } cases[] = {
        {"mid=M\r\nrec=1\r\nurl=https://altro.example/x\r\ndev=EUR\r\n", Qt::Checked,
         "\r\nmid=M\r\nrec=1\r\nurl=https://altro.example/x\r\ndev=EUR\r\n"},
        // rec 7 is no state of the box: ignored, and the lines after it still load.
        {"mid=M\r\nrec=7\r\nurl=https://altro.example/x\r\ndev=EUR\r\n", Qt::Unchecked,
         "\r\nmid=M\r\nrec=0\r\nurl=https://altro.example/x\r\ndev=EUR\r\n"},
        {"rec=-2.2\r\n", Qt::PartiallyChecked, "\r\nmid=\r\nrec=2\r\nurl=" + b(kSysPay) + "\r\ndev=\r\n"},
        {"rec=abc\r\nurl=\r\n", Qt::Unchecked, "\r\nmid=\r\nrec=0\r\nurl=" + b(kSysPay) + "\r\ndev=\r\n"},
    };
    // rec=1 loads as checked, and the row with -2.2 loads as partial and saves 2. A value the box
    // has no state for leaves it unchecked and saves 0. A missing or empty url saves kSysPay, mid
    // and dev save empty, and the lines come out as mid, rec, url, dev.
    for (const auto& c : cases) {
        Opened o(14, QStringLiteral("SysPay"), c.conf);
        EXPECT_EQ(control<QCheckBox>(o.w.get(), "chkRec")->checkState(), c.state) << c.conf.constData();
        ok(o.w.get());
        EXPECT_EQ(o.shop.bytes(QStringLiteral("SysPay/conf.ini")), c.saved);
    }
}

TEST(CasiPG, BancaSellaModesLayoutsAndAddresses)
{
    const QString site = QStringLiteral("http://www.negozio.example/shop");
    const struct {
        QByteArray kept;
        int mode;
        QStringList shown; // the step frames shown, in order, with their numbers
        const char* s2s;
        const char* ok;
        const char* script; // the page the save fills, "" none
    } cases[] = {
        {"php(default)=gestpaycrypt\r\nphp=s2scrypt\r\n", 0, {QStringLiteral("fraLingua 2."), QStringLiteral("lblCrypt")},
         "/s2scrypt.php", "/s2scrypt.php?c=payok", "s2scrypt"},
        {"php(default)=gestpayotp\r\nphp=s2sotp\r\n", 1, {QStringLiteral("fraPwd 2."), QStringLiteral("fraLingua 3.")},
         "/s2sotp.php", "/s2sotp.php?c=payok", "s2sotp"},
        {"php(default)=gestpaycomp\r\nphp=s2scomp\r\n", 2, {QStringLiteral("fraTID 2."), QStringLiteral("fraPwd 3.")}, "",
         "/s2scomp.php", ""},
        {"x=gestpayotp gestpaycrypt\r\n", 0, {QStringLiteral("fraLingua 2."), QStringLiteral("lblCrypt")}, "/s2scrypt.php",
         "/s2scrypt.php?c=payok", "s2scrypt"},
        {"", 2, {QStringLiteral("fraTID 2."), QStringLiteral("fraPwd 3.")}, "", "/s2scomp.php", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept.constData());
        // The mode comes from the kept lines: a line naming both gestpayotp and gestpaycrypt gives
        // mode 0, and no such line gives mode 2. The lines after them are the same for every row.
        Opened o(1, QStringLiteral("Banca Sella"), c.kept + "\r\nmid= M \r\npwd=segreta\r\nlan=IDLAN=1\r\ntid= 7 \r\n");
        QWidget* w = o.w.get();
        EXPECT_TRUE(control<QRadioButton>(w, QStringLiteral("optMetodo_%1").arg(c.mode).toLatin1().constData())->isChecked());
        QStringList shown;
        QWidget* conf = control<QWidget>(w, "fraConf");
        // Only direct children of fraConf with one of the four step names count. isHidden is used
        // rather than isVisible because the window is not shown yet, and isVisible would be false
        // for all of them.
        for (QWidget* step : conf->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (step->isHidden() || !QStringList({QStringLiteral("fraTID"), QStringLiteral("fraPwd"), QStringLiteral("fraLingua"),
                                                        QStringLiteral("lblCrypt")})
                                       .contains(step->objectName()))
                continue;
            // A step's number is the text of its lblStep label, if any; lblCrypt has none.
            const QLabel* number = nullptr;
            for (const QLabel* l : step->findChildren<QLabel*>())
                if (l->objectName().startsWith(QStringLiteral("lblStep")))
                    number = l;
            shown.append(step->objectName() + (number ? QLatin1Char(' ') + number->text() : QString()));
        }
        // The steps in their layout order.
        std::sort(shown.begin(), shown.end(), [&](const QString& a, const QString& b2) {
            return conf->findChild<QWidget*>(a.section(QLatin1Char(' '), 0, 0))->y()
                < conf->findChild<QWidget*>(b2.section(QLatin1Char(' '), 0, 0))->y();
        });
        w->show();
        EXPECT_EQ(shown.size(), c.shown.size());
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(c.shown.begin(), c.shown.end()));
        // The server-to-server address is filled only for modes 0 and 1. Each address is the
        // shop's site followed by the page, and the three e-mail boxes take the shop's address.
        EXPECT_EQ(control<QLineEdit>(w, "txtRis_5")->text(), c.s2s[0] ? site + QLatin1String(c.s2s) : QString());
        EXPECT_EQ(control<QLineEdit>(w, "txtRis_3")->text(), site + QLatin1String(c.ok));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtRis_%1").arg(i).toLatin1().constData())->text(),
                      QStringLiteral("ordini@negozio.example"));
        EXPECT_FALSE(control<QCheckBox>(w, "chkLan")->isChecked());
        // The password button is counted once in shop.otp.
        control<QPushButton>(w, "cmdPwd")->click();
        EXPECT_EQ(o.shop.otp, 1);
        const QMap<QString, QByteArray> before = o.shop.snapshot();
        ok(w);
        const SellaMode& m = sellaModes()[c.mode];
        // The saved file keeps mid with its spaces, trims tid to 7, clears lan, fixes val at 242
        // and writes no pwd line; the php lines are those of the mode, not the ones loaded.
        EXPECT_EQ(o.shop.bytes(QStringLiteral("Banca Sella/conf.ini")),
                  "php(default)=" + b(m.phpDefault) + "\r\nphp=" + b(m.php) + "\r\n\r\nmid= M \r\nval=242\r\nlan=\r\ntid=7\r\n");
        // Only the page of the mode's script is rewritten; mode 2 fills neither page, so both keep
        // their bytes.
        for (const char* page : {"s2scrypt", "s2sotp"}) {
            const QString path = o.shop.code(QStringLiteral("Banca Sella/") + QLatin1String(page) + QStringLiteral(".php"));
            EXPECT_EQ(readBytes(path) != before.value(path), QLatin1String(page) == QLatin1String(c.script)) << page;
        }
    }
}

TEST(CasiPG, BancaSellaTakesOnlyADottedIPv4Address)
{
    const struct {
        const char* host;
        bool copied;
    } cases[] = {{"192.168.1.20", true}, {"ftp.negozio.example", false}, {"ftp.a.negozio.example", false},
                 {"300.1.1.1", false}, {"1.2.3", false}};
    for (const auto& c : cases) {
        PGShop shop;
        shop.host = QString::fromLatin1(c.host);
        std::unique_ptr<frmPG> w = shop.apri(1);
        EXPECT_EQ(control<QLineEdit>(w.get(), "txtIP")->text(),
                  c.copied ? shop.host : QStringLiteral("(inserire l'indirizzo IP del proprio negozio)"))
            << c.host;
    }
}

TEST(CasiPG, CashOnDeliveryTextInTheEditingLanguage)
{
    const struct {
        int language;
        QString text;
        QByteArray info;  // the conf.ini line's value
        QByteArray shown; // what the description's paragraph holds
    } cases[] = {
        {1, QStringLiteral("Pagamento alla consegna\r\nsolo contanti"), "Pagamento alla consegna||solo contanti",
         "Pagamento alla consegna<BR>solo contanti"},
        {2, QStringLiteral("Cash <b>only</b>"), "Cash <b>only</b>", "Cash <b>only</b>"},
        {1, QStringLiteral("Testo con #info"), "Testo con #info", "#info"},
        {1, QString(), "", ""},
    };
    for (const auto& c : cases) {
        PGShop shop;
        // The editing language picks the column: contrassegno for 1 and contrassegno_l2 for 2.
        const QString column = c.language == 1 ? QStringLiteral("contrassegno") : QStringLiteral("contrassegno_l2");
        shop.generale.setRecordSource(SelectLingua(QStringLiteral("generale"), c.language));
        ASSERT_TRUE(shop.generale.refresh());
        // A stale info line, so the reopen below shows that the text is not read from conf.ini.
        shop.write(QStringLiteral("Contrassegno/conf.ini"), "info=a mano\r\n");
        std::unique_ptr<frmPG> w = shop.apri(4);
        // The editor holds line feeds while the table keeps CRLF, so each expectation converts the
        // row's text.
        control<QPlainTextEdit>(w.get(), "txtInfo")->setPlainText(QString(c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        ok(w.get());
        // In conf.ini line breaks become '||', and in the page's paragraph they become '<BR>',
        // while HTML passes unchanged. A text holding #info leaves only '#info' in the paragraph,
        // and an empty text gives an empty paragraph.
        EXPECT_EQ(shop.bytes(QStringLiteral("Contrassegno/conf.ini")), "\r\ninfo=" + c.info + "\r\n");
        EXPECT_TRUE(shop.bytes(QStringLiteral("Contrassegno.xpg")).contains("<p>" + c.shown + "</p>"))
            << shop.bytes(QStringLiteral("Contrassegno.xpg")).constData();
        const QList<Value> row = shop.db.query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM generale")).first();
        EXPECT_EQ(row[0].toString(), c.text);
        // Reopened: the text comes from the table, never from conf.ini.
        std::unique_ptr<frmPG> again = shop.apri(4);
        EXPECT_EQ(control<QPlainTextEdit>(again.get(), "txtInfo")->toPlainText(),
                  QString(c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

} // namespace

namespace {

// Runs PHP code; its output.
QByteArray php(const QStringList& args, bool* ok)
{
    // Waits up to 30 s; ok holds only for a normal exit with code 0. Standard error follows
    // standard output, so a lint failure's text shows in the test message.
    QProcess p;
    p.start(QStringLiteral("php"), args);
    p.waitForFinished(30000);
    *ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput() + p.readAllStandardError();
}

TEST(CasiPG, TypedValuesStayLiteralInPagesAndDescriptions)
{
    // The text holds a single quote, a backslash, a double quote, '?>', '$x', lone angle brackets,
    // a shop tag and URL-encoded brackets, and a page or description must keep each of them
    // literal.
    const QString typed = QStringLiteral("a'b\\c\"d?>e$x<f<<1-negozio>>%3C%3C");
    const struct {
        int index;
        const char* box;
        const char* page;
        const char* variable;
    } cases[] = {{14, "txtLogin", "SysPay/syspay.php", "$mx_mid"},
                 {13, "txtLogin", "Bankpass/bankpass.php", "$mx_mid"},
                 {12, "txtUser", "Cariverona/cariverona.php", "$mx_user"},
                 {0, "txtLogin", "Telepay Light/telepay.php", "$mx_mid"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        PGShop shop;
        std::unique_ptr<frmPG> w = shop.apri(c.index);
        control<QLineEdit>(w.get(), c.box)->setText(typed);
        ok(w.get());
        const QString page = shop.code(QString::fromUtf8(c.page));
        bool good = false;
        const QByteArray lint = php({QStringLiteral("-l"), page}, &good);
        EXPECT_TRUE(good) << lint.constData();
        // The assignment run alone holds the typed text.
        QByteArray line;
        // Finds the variable's assignment line by its 'name = ' start; the last match wins.
        for (const QByteArray& l : readBytes(page).split('\n'))
            if (l.startsWith(QByteArray(c.variable) + " = "))
                line = l.trimmed();
        ASSERT_FALSE(line.isEmpty());
        // php -r runs the line without an opening tag and echoes the variable, so the output
        // equals the typed text only if the page's quoting kept every character.
        const QByteArray out = php({QStringLiteral("-r"), QString::fromLatin1(line + " echo " + c.variable + ";")}, &good);
        EXPECT_TRUE(good);
        EXPECT_EQ(out, typed.toLatin1());
        EXPECT_FALSE(readBytes(page).contains("<<1-negozio>>"));
        // The description holds it as attribute text, with no tag bracket the build would expand.
        const QByteArray xpg = shop.bytes(gatewayFamily()[c.index].folder + QStringLiteral(".xpg"));
        // The expected text encodes quotes, angle brackets and the percent sign as entities, so no
        // '<<' remains for tag expansion.
        EXPECT_TRUE(xpg.contains("a&#39;b\\c&quot;d?&#62;e$x&#60;f&#60;&#60;1-negozio&#62;&#62;&#37;3C&#37;3C"));
    }
}

} // namespace
