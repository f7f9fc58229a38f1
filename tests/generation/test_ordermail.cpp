// Order-form rules and the order e-mail statements: the mandatory-field and redirection lines,
// the e-mail text as PHP and Perl statements, and the Perl and quote clean-ups.
#include "generation/ordermail.h"
#include "platform/text.h"
#include "test_cart_support.h"

#include <gtest/gtest.h>

using namespace mx;
using mx::test::t;

namespace {


// Runs the PHP statements of an order text with sample order values and returns the mail
// body they build in $info.
QString runPhpMail(const QString& statements, bool* ok)
{
    const QString program = QStringLiteral("<?php\n$mail_valuta = 'EUR '; $totale_lordo = '10,50'; $codice = 'A-7';\n"
                                           "$riepilogo = '2 x Vaso'; $info = '';\n")
        + statements + QStringLiteral("\necho $info;\n");
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("mail.php"));
    test::writeBytes(path, program.toUtf8());
    QProcess php;
    php.start(QStringLiteral("php"), {QStringLiteral("-n"), path});
    *ok = php.waitForStarted(10000) && php.waitForFinished(30000) && php.exitCode() == 0;
    return QString::fromUtf8(php.readAllStandardOutput());
}

} // namespace

TEST(MakeObbligatori, BitsOfTheMandatoryFields)
{
    struct Case {
        Value value;
        const char* expected; // lines joined by "|"
    };
    const Case cases[] = {
        {Value(0), "obbl_magg = 0;"},
        {Value(7), "obbl_rsoc = 1;|obbl_piva = 1;|obbl_tel = 1;|obbl_magg = 0;"},
        {Value(15), "obbl_rsoc = 1;|obbl_piva = 1;|obbl_tel = 1;"},
        {Value(8), ""},
        {Value(2), "obbl_piva = 1;|obbl_magg = 0;"},
        {Value(12), "obbl_tel = 1;"},
        {Value(), ""},                          // no value: the default 8
        {Value(QStringLiteral("abc")), ""},     // not a number: the default 8
    };
    for (const Case& c : cases) {
        QString expected;
        for (const QString& line : QString::fromLatin1(c.expected).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            expected += kCrLf + line;
        EXPECT_EQ(MakeObbligatori(test::settings({{QStringLiteral("campi_obbligatori"), c.value}})), expected)
            << describe(c.value).toStdString();
    }
}

TEST(MakeRedirect, RedirectionAndCookieCheck)
{
    struct Case {
        Value redirect, cookies;
        QString expected;
    };
    const Case cases[] = {
        {Value(false), Value(false), QString()},
        {Value(false), Value(true), kCrLf + QStringLiteral("checkcookies = 1;")},
        {Value(true), Value(false), kCrLf + QStringLiteral("autoredirect = 1;")},
        {Value(true), Value(true), kCrLf + QStringLiteral("autoredirect = 1;") + kCrLf + QStringLiteral("checkcookies = 1;")},
        {Value(), Value(), QString()}, // empty values count as no
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeRedirect(test::settings({{QStringLiteral("autoredirect"), c.redirect}, {QStringLiteral("checkcookies"), c.cookies}})),
                  c.expected);
}

TEST(CreaMail, StatementsOfBothForms)
{
    struct Case {
        QString text;
        QString php;
        QString perl;
    };
    const QString phpEnd = QStringLiteral("\\r\\n\";\r\n");
    const QString perlEnd = QStringLiteral("\\n\";\r\n");
    const QString head = QStringLiteral("$info .= \"");
    const Case cases[] = {
        {QString(), QString(), QString()},
        // One line: one statement after the leading CR LF.
        {QStringLiteral("Grazie"), kCrLf + head + QStringLiteral("Grazie") + phpEnd, kCrLf + head + QStringLiteral("Grazie") + perlEnd},
        // Two lines, a placeholder in mixed case in the second: the string closes before the
        // amount and opens again after it.
        {QStringLiteral("Ordine ricevuto") + kCrLf + QStringLiteral("Totale: <<Importo>>!"),
         kCrLf + head + QStringLiteral("Ordine ricevuto") + phpEnd + head
             + QStringLiteral("Totale: \" . $mail_valuta . $totale_lordo . \"!") + phpEnd,
         kCrLf + head + QStringLiteral("Ordine ricevuto") + perlEnd + head
             + QStringLiteral("Totale: \".$mail_valuta.$FORM{'Totale_Ordine'}.\"!") + perlEnd},
        // A final CR LF adds no statement; an empty line in the middle is one of its own.
        {QStringLiteral("a") + kCrLf + kCrLf + QStringLiteral("b") + kCrLf,
         kCrLf + head + QStringLiteral("a") + phpEnd + head + phpEnd + head + QStringLiteral("b") + phpEnd,
         kCrLf + head + QStringLiteral("a") + perlEnd + head + perlEnd + head + QStringLiteral("b") + perlEnd},
        // Code and summary, each placeholder twice.
        {QStringLiteral("<<CODICE>> <<codice>> <<riepilogo>><<Riepilogo>>"),
         kCrLf + head + QStringLiteral("\" . $codice . \" \" . $codice . \" \" . $riepilogo . \"\" . $riepilogo . \"") + phpEnd,
         kCrLf + head + QStringLiteral("\".$FORM{'Codice_Ordine'}.\" \".$FORM{'Codice_Ordine'}.\" \".$FORM{'Riepilogo'}.\"\".$FORM{'Riepilogo'}.\"") + perlEnd},
        // Quotes: escaped in PHP, backslash and apostrophe in Perl; "@" escaped in Perl only;
        // backslash and dollar escaped in PHP, unchanged in Perl.
        {t("Il \"negozio\" @ 5$ C:\\dati"),
         kCrLf + head + t("Il \\\"negozio\\\" @ 5\\$ C:\\\\dati") + phpEnd,
         kCrLf + head + t("Il \\'negozio\\' \\@ 5$ C:\\dati") + perlEnd},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreaMail(c.text, true), c.php) << c.text.toStdString();
        EXPECT_EQ(CreaMail(c.text, false), c.perl) << c.text.toStdString();
    }
}

// The PHP statements of any text keep it literal: they pass php -l and build exactly the text,
// line ends as "\r\n" and the placeholders as the order's values.
TEST(CreaMail, PhpStatementsRebuildTheTextExactly)
{
    if (!test::toolAvailable("php"))
        GTEST_SKIP() << "php-cli is not installed";
    struct Case {
        QString text;
        QString mail;
    };
    const Case cases[] = {
        {QStringLiteral("Gentile cliente,") + kCrLf + QStringLiteral("totale <<importo>>, ordine <<codice>>:") + kCrLf
             + QStringLiteral("<<riepilogo>>") + kCrLf,
         QStringLiteral("Gentile cliente,\r\ntotale EUR 10,50, ordine A-7:\r\n2 x Vaso\r\n")},
        {t("Prezzo \"speciale\": 5$ e $info = 'x'; {$codice} ${riepilogo}"),
         t("Prezzo \"speciale\": 5$ e $info = 'x'; {$codice} ${riepilogo}\r\n")},
        {QStringLiteral("C:\\cartella\\") + kCrLf + QStringLiteral("fine \\\"; echo 1; //"),
         QStringLiteral("C:\\cartella\\\r\nfine \\\"; echo 1; //\r\n")},
        {QStringLiteral("a lone\nline feed and a lone\rreturn"), QStringLiteral("a lone\nline feed and a lone\rreturn\r\n")},
        {t("Accenti: è à ù; apostrofo ' e chiocciola @"), t("Accenti: è à ù; apostrofo ' e chiocciola @\r\n")},
    };
    for (const Case& c : cases) {
        const QString statements = CreaMail(c.text, true);
        const QString lint = test::phpCheck(QStringLiteral("<?php\n$info = '';") + statements + QStringLiteral("?>\n"));
        EXPECT_TRUE(lint.isEmpty()) << lint.toStdString();
        bool ok = false;
        EXPECT_EQ(runPhpMail(statements, &ok), c.mail) << c.text.toStdString();
        EXPECT_TRUE(ok) << c.text.toStdString();
    }
}

TEST(MakePerl, AtSignsAndQuotes)
{
    EXPECT_EQ(MakePerl(t("ordini@negozio.it")), t("ordini\\@negozio.it"));
    EXPECT_EQ(MakePerl(t("Il \"Vaso\" @ casa")), t("Il 'Vaso' \\@ casa"));
    EXPECT_EQ(MakePerl(QString()), QString());
    EXPECT_EQ(NoVirgolette(t("Il \"Vaso\" @ casa")), t("Il 'Vaso' @ casa"));
}

TEST(OrderFormRules, LinesPassNodeCheck)
{
    if (!test::toolAvailable("node"))
        GTEST_SKIP() << "nodejs is not installed";
    const QString script = QStringLiteral("var obbl_rsoc = 0, obbl_piva = 0, obbl_tel = 0, obbl_magg = 1, autoredirect = 0, checkcookies = 0;")
        + MakeObbligatori(test::settings({{QStringLiteral("campi_obbligatori"), Value(7)}}))
        + MakeRedirect(test::settings({{QStringLiteral("autoredirect"), Value(true)}, {QStringLiteral("checkcookies"), Value(true)}}))
        + QStringLiteral("\n");
    const QString result = test::nodeCheck(script);
    EXPECT_TRUE(result.isEmpty()) << result.toStdString();
}
