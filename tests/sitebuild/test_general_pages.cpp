// The general pages of each language: which pool pages become pages and under which names,
// their language links, the payment result pages and the thank-you pages of the active payment
// methods with their gateway descriptions and gateway pages.
#include "test_sitebuild_fixture.h"

#include "sitebuild/generalpages.h"
#include "platform/pump.h"

namespace mx::test {
namespace {

// The kind depends on the exact file name: case and extension both count, and "modello" with or
// without a digit is a department model.
TEST(GeneralPageKind, NamesAreComparedExactly)
{
    const struct {
        const char* name;
        GeneralPageKind kind;
    } cases[] = {
        {"thankyou.htm", GeneralPageKind::ThankYou},     {"Thankyou.htm", GeneralPageKind::Page},
        {"paymsg.htm", GeneralPageKind::PaymentResult},  {"paymsg.html", GeneralPageKind::Page},
        {"modello1.htm", GeneralPageKind::DepartmentModel}, {"modello.htm", GeneralPageKind::DepartmentModel},
        {"Modello2.htm", GeneralPageKind::Page},         {"modello2.html", GeneralPageKind::Page},
        {"index.htm", GeneralPageKind::Page},            {"results.htm", GeneralPageKind::Page},
    };
    // Each case prints its name, so a failing row is identified.
    for (const auto& c : cases)
        EXPECT_EQ(generalPageKind(QString::fromLatin1(c.name)), c.kind) << c.name;
}

class GeneralPages : public ProveBuild {};

TEST_F(GeneralPages, PageNamesAndLanguageLinksOfTwoLanguages)
{
    useTwoLanguages();
    // With both payment methods off, no thank-you page is made, only the pool pages and the
    // payment result pages.
    setPayment(1, false, QString());
    setPayment(2, false, QString());
    ASSERT_EQ(build(), BuildEnd::Completed) << shown();
    EXPECT_EQ(m_user->messageTexts(), QStringList{kCreazioneTerminata});

    // Pages merged, under their names; department models and the special pages are not.
    for (const char* name : {"index.php", "index_l2.php", "Modello2.php", "Modello2_l2.php", "modello2.html",
                             "modello2_l2.html", "results.htm", "results_l2.htm", "payok.php", "payerr.php",
                             "payok_l2.php", "payerr_l2.php"})
        EXPECT_TRUE(listed().contains(siteFile(QString::fromLatin1(name)))) << name;
    // Department models are not merged as pages, and paymsg.htm and thankyou.htm never appear
    // under their own names. The lower-case modello2.php must not exist although Modello2.php and
    // modello2.html do.
    for (const char* name : {"modello1.php", "modello2.php", "modello2_l2.php", "paymsg.php", "thankyou.php",
                             "thankyou1.php", "thankyou.tmp"})
        EXPECT_FALSE(fileExists(siteFile(QString::fromLatin1(name)))) << name;

    // Links to the same page in the other language; none on the results page.
    EXPECT_TRUE(site(QStringLiteral("index.php")).contains(QStringLiteral("I L=|<a href=\"index_l2.php\">")));
    // First-language pages carry the link after "L=|", and second-language pages carry it right
    // after "L=", as these strings show.
    EXPECT_TRUE(site(QStringLiteral("index_l2.php")).contains(QStringLiteral("I L=<a href=\"index.php\">")));
    EXPECT_TRUE(site(QStringLiteral("Modello2_l2.php")).contains(QStringLiteral("L=<a href=\"Modello2.php\">")));
    // results.htm keeps its .htm name and gets no link, so its marker stays "L=|||".
    EXPECT_TRUE(site(QStringLiteral("results.htm")).startsWith(QStringLiteral("R L=|||\r\n")));
    EXPECT_TRUE(site(QStringLiteral("results_l2.htm")).startsWith(QStringLiteral("R L=|||\r\n")));

    // The payment result pages: the module's texts, links between the result pages themselves.
    const struct {
        const char* page;
        const char* text;
        const char* link;
    } results[] = {
        {"payok.php", "P=Pagamento riuscito L=|<a href=\"payok_l2.php\">", nullptr},
        {"payerr.php", "P=Pagamento non riuscito L=|<a href=\"payerr_l2.php\">", nullptr},
        {"payok_l2.php", "P=Payment done L=<a href=\"payok.php\">", nullptr},
        {"payerr_l2.php", "P=Payment failed L=<a href=\"payerr.php\">", nullptr},
    };
    // Each result page links to the same result page in the other language.
    for (const auto& r : results)
        EXPECT_TRUE(site(QString::fromLatin1(r.page)).contains(QString::fromLatin1(r.text))) << r.page;
}

TEST_F(GeneralPages, OneLanguageGivesNoLanguageLinks)
{
    // Without useTwoLanguages() no page gets a language link, so every marker stays "L=|||".
    ASSERT_EQ(build(), BuildEnd::Completed) << shown();
    EXPECT_TRUE(site(QStringLiteral("index.php")).contains(QStringLiteral("I L=|||\r\n")));
    EXPECT_TRUE(site(QStringLiteral("payok.php")).contains(QStringLiteral("L=|||\r\n")));
    EXPECT_TRUE(site(QStringLiteral("thankyou1.php")).contains(QStringLiteral("L=|||\r\n")));
}

TEST_F(GeneralPages, ThankYouPagesAreNumberedAfterTheActiveMethods)
{
    useTwoLanguages();
    // Only methods 2 and 4 are active, so thankyou1 belongs to method 2 and thankyou2 to method 4.
    // Inactive methods take no number, which is why thankyou3.php must not exist.
    setPayment(1, false, QStringLiteral("Prova"));
    setPayment(2, true, QStringLiteral("Prova"));
    setPayment(3, false, QStringLiteral("Prova"));
    setPayment(4, true, QString());
    ASSERT_EQ(build(), BuildEnd::Completed) << shown();
    EXPECT_EQ(m_user->messageTexts(), QStringList{kCreazioneTerminata});

    // Method 2: its description, whose own tag the second merge expands, and its action page.
    EXPECT_TRUE(site(QStringLiteral("thankyou1.php"))
                    .contains(QStringLiteral("T=<b>desc Metodo 2</b> A=prova.php M=Metodo 2 L=|<a href=\"thankyou1_l2.php\">")));
    EXPECT_TRUE(site(QStringLiteral("thankyou1_l2.php"))
                    .contains(QStringLiteral("T=<b>desc Method 2</b> A=prova_l2.php M=Method 2 L=<a href=\"thankyou1.php\">")));
    // Method 4 has no gateway: no description, no action, no gateway page, no message.
    EXPECT_TRUE(site(QStringLiteral("thankyou2.php")).contains(QStringLiteral("T= A= M=Metodo 4 L=|")));
    EXPECT_FALSE(fileExists(siteFile(QStringLiteral("thankyou3.php"))));
    EXPECT_FALSE(fileExists(siteFile(QStringLiteral("thankyou.tmp"))));

    // The gateway's page follows its thank-you page in the list, merged in each language.
    const QStringList paths = listed();
    // The upload list keeps the build order: the gateway page prova.php comes straight after
    // thankyou1.php and before thankyou2.php.
    const qsizetype t1 = paths.indexOf(siteFile(QStringLiteral("thankyou1.php")));
    ASSERT_GE(t1, 0);
    EXPECT_EQ(paths.value(t1 + 1), siteFile(QStringLiteral("prova.php")));
    EXPECT_EQ(paths.value(t1 + 2), siteFile(QStringLiteral("thankyou2.php")));
    // The gateway page is merged for the second language too, under its own language suffix.
    EXPECT_TRUE(site(QStringLiteral("prova_l2.php")).contains(QStringLiteral("lingua _l2")));
}

TEST_F(GeneralPages, MissingDescriptionWarnsInEveryLanguageAndThePagesAreStillMade)
{
    useTwoLanguages();
    // Method 1 names a gateway, Manca, whose description file is absent.
    setPayment(1, true, QStringLiteral("Manca"));
    setPayment(2, false, QString());
    ASSERT_EQ(build(), BuildEnd::Completed) << shown();

    const QString warning = QStringLiteral("Impossibile trovare il file 'Manca.xpg'");
    // The warning comes once per language, twice here, before the final message, and the build
    // still completes.
    EXPECT_EQ(m_user->messageTexts(), (QStringList{warning, warning, kCreazioneTerminata}));
    EXPECT_EQ(m_user->messages().first().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(m_user->messages().first().title.isEmpty());
    EXPECT_TRUE(site(QStringLiteral("thankyou1.php")).contains(QStringLiteral("T= A= M=Metodo 1")));
    // The gateway pages are still made and listed, with the gateway name in lower case.
    EXPECT_TRUE(listed().contains(siteFile(QStringLiteral("manca.php"))));
    EXPECT_TRUE(listed().contains(siteFile(QStringLiteral("manca_l2.php"))));
}

TEST_F(GeneralPages, TemplateWithoutPaymentPagesMakesNone)
{
    const QString pool = m_program + QStringLiteral("/template/prove/");
    // Without these two pool pages no payment result page and no thank-you page is made, and no
    // extra message is shown.
    ASSERT_TRUE(QFile::remove(pool + QStringLiteral("paymsg.htm")));
    ASSERT_TRUE(QFile::remove(pool + QStringLiteral("thankyou.htm")));
    ASSERT_EQ(build(), BuildEnd::Completed) << shown();
    EXPECT_TRUE(fileExists(siteFile(QStringLiteral("index.php"))));
    for (const char* name : {"payok.php", "payerr.php", "thankyou1.php", "thankyou2.php"})
        EXPECT_FALSE(fileExists(siteFile(QString::fromLatin1(name)))) << name;
    EXPECT_EQ(m_user->messageTexts(), QStringList{kCreazioneTerminata});
}

TEST_F(GeneralPages, CancelFinishesThePageInHandAndStopsBeforeTheNext)
{
    // The pool in listing order: index.htm, modello1.htm, Modello2.htm, ...
    BuildSession session(m_state, m_generale, &m_view, m_program);
    // The hook cancels at the first pump after index.php is on disk. The session is driven
    // directly, without the window.
    setPumpHook([&] {
        if (fileExists(siteFile(QStringLiteral("index.php"))))
            session.cancelFlag().cancel();
    });
    const BuildEnd end = session.MakePages();
    setPumpHook({});

    EXPECT_EQ(end, BuildEnd::Cancelled);
    EXPECT_TRUE(m_user->messages().isEmpty());
    // index.php was finished and is the last upload entry, so the cancel took effect between
    // pages, not inside one.
    EXPECT_TRUE(uploadList().endsWith(siteFile(QStringLiteral("index.php"))));
    EXPECT_FALSE(fileExists(siteFile(QStringLiteral("Modello2.php"))));
}

TEST_F(GeneralPages, FaultyGeneralPageStopsTheBuildWithoutWritingIt)
{
    writeBytes(m_program + QStringLiteral("/template/prove/index.htm"), "<<1-negozio");
    // A general page holding "<<1-negozio" ends the build with UnexpectedError, and that page is
    // not written.
    ASSERT_EQ(build(), BuildEnd::UnexpectedError);
    EXPECT_FALSE(fileExists(siteFile(QStringLiteral("index.php"))));
    EXPECT_FALSE(uploadList().endsWith(QLatin1Char('#')));
}

} // namespace
} // namespace mx::test
