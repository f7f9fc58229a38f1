// The last step of every language: back-office files (and the pool's script they include) into
// the script folder, the pool's scripts merged into the site or script folder, the template's
// other files copied into the site with the language suffix; and a second build of an unchanged
// shop leaves all of them untouched.
#include "test_sitebuild_fixture.h"

#include "sitebuild/scriptsassets.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace mx::test {
namespace {

// Each test builds two languages. program writes a file under the program folder, scriptFile gives
// a path in the script folder, and timesListed counts how often a path appears in listed().
class ScriptsAssets : public ProveBuild {
protected:
    void SetUp() override
    {
        ProveBuild::SetUp();
        // The second language gives the _l2 suffix, and each file written in both languages is
        // listed twice.
        useTwoLanguages();
    }
    void program(const QString& name, const QByteArray& bytes) { writeBytes(m_program + QLatin1Char('/') + name, bytes); }
    QString scriptFile(const QString& name) const { return m_state.CartellaScript + QLatin1Char('/') + name; }
    qsizetype timesListed(const QString& path) const { return listed().count(path); }
};

TEST(ScriptRules, BackOfficePagesPerlSkipsAndListingOrder)
{
    // The match ignores case, so ADMIN.PHP counts. .php and .htm are pages, but .php5, .html and a
    // bare "php" are not.
    for (const char* name : {"admin.php", "ADMIN.PHP", "menu.htm"})
        EXPECT_TRUE(isBackOfficePage(QString::fromLatin1(name))) << name;
    for (const char* name : {"style.css", "page.html", "x.php5", "php"})
        EXPECT_FALSE(isBackOfficePage(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(isSkippedPerlScript(QStringLiteral("mxorder.pl")));
    EXPECT_TRUE(isSkippedPerlScript(QStringLiteral("mxsearch.pl")));
    // The skip list matches the name exactly, so the upper-case MXORDER.pl is still processed.
    EXPECT_FALSE(isSkippedPerlScript(QStringLiteral("MXORDER.pl")));
    EXPECT_FALSE(isSkippedPerlScript(QStringLiteral("stat.pl")));

    QStringList patterns;
    // Each rule is turned into "pattern>folder" so that both the rule set and its order are
    // checked in one comparison.
    for (const PoolScriptRule& r : poolScriptRules())
        patterns << r.pattern + (r.toScriptFolder ? QStringLiteral(">scripts") : QStringLiteral(">site"));
    EXPECT_EQ(patterns, (QStringList{QStringLiteral("*.js>site"), QStringLiteral("*.pl>scripts"),
                                     QStringLiteral("*.asp>site"), QStringLiteral("*.php>site")}));
}

TEST_F(ScriptsAssets, BackOfficeIsMergedOrCopiedIntoTheScriptFolderByEveryLanguage)
{
    // Only admin.php is a page, so only it has its <<1-IDlingua>> tag merged. The other two files
    // test plain copying.
    program(QStringLiteral("backoffice/admin.php"), "admin <<1-IDlingua>>");
    program(QStringLiteral("backoffice/style.css"), "css <<1-IDlingua>>");
    program(QStringLiteral("backoffice/page.html"), "html <<1-IDlingua>>");
    ASSERT_EQ(build(), BuildEnd::Completed) << shown();

    // The script folder keeps the last language's merge; files that are not pages stay as they are.
    EXPECT_EQ(readBytes(scriptFile(QStringLiteral("admin.php"))), "admin _l2\r\n");
    // A non-page file is copied byte for byte, with its tag left unmerged and no CRLF added.
    EXPECT_EQ(readBytes(scriptFile(QStringLiteral("style.css"))), "css <<1-IDlingua>>");
    EXPECT_EQ(readBytes(scriptFile(QStringLiteral("page.html"))), "html <<1-IDlingua>>");
    // Each language lists every back-office file, so the one path appears twice even though the
    // disk keeps only the last copy.
    for (const char* name : {"admin.php", "style.css", "page.html"})
        EXPECT_EQ(timesListed(scriptFile(QString::fromLatin1(name))), 2) << name;
    // The merge's scratch file in the shop's tmp folder must not remain afterwards.
    EXPECT_FALSE(fileExists(shopFile(QStringLiteral("tmp/scratch.admin.php"))));

    // The count of the logins that the shop's back office includes lies beside it, the same
    // script as the site's copy (the back office's folder on the server may not reach the site's).
    const QString counter = QStringLiteral("mxaccessi.php");
    // The back office's index.php must find the counter script beside itself, in the script
    // folder.
    EXPECT_TRUE(readBytes(scriptFile(QStringLiteral("index.php"))).contains("require_once(dirname(__FILE__) . \"/mxaccessi.php\");"));
    EXPECT_TRUE(readBytes(scriptFile(counter)).contains("function mx_accesso("));
    // The copy in the script folder is byte for byte the one in the site folder.
    EXPECT_EQ(readBytes(scriptFile(counter)), readBytes(siteFile(counter)));
    EXPECT_EQ(timesListed(scriptFile(counter)), 2);
}

TEST_F(ScriptsAssets, PoolScriptsGoToTheirFolderUnderTheirNames)
{
    // One file for each pool rule, plus the two Perl names that are skipped.
    program(QStringLiteral("code/cart.js"), "var l = \"<<1-IDlingua>>\";");
    program(QStringLiteral("code/stat.pl"), "# <<1-IDlingua>>");
    program(QStringLiteral("code/mxorder.pl"), "# order");
    program(QStringLiteral("code/mxsearch.pl"), "# search");
    program(QStringLiteral("code/conto.asp"), "<% ' <<1-IDlingua>> %>");
    program(QStringLiteral("code/extra.php"), "<?php // <<1-IDlingua>> ?>");
    ASSERT_EQ(build(), BuildEnd::Completed) << shown();

    // The first language's suffix is empty, so its tag merges to nothing and the file keeps its
    // own name. The second language adds _l2 to both name and content. Every merged file ends in
    // CRLF.
    const struct {
        QString path;
        QByteArray bytes;
    } merged[] = {
        {siteFile(QStringLiteral("cart.js")), "var l = \"\";\r\n"},
        {siteFile(QStringLiteral("cart_l2.js")), "var l = \"_l2\";\r\n"},
        {siteFile(QStringLiteral("conto_l2.asp")), "<% ' _l2 %>\r\n"},
        {siteFile(QStringLiteral("extra.php")), "<?php //  ?>\r\n"},
        {siteFile(QStringLiteral("extra_l2.php")), "<?php // _l2 ?>\r\n"},
        {scriptFile(QStringLiteral("stat.pl")), "# _l2\r\n"},
    };
    for (const auto& m : merged) {
        EXPECT_EQ(readBytes(m.path), m.bytes) << m.path.toStdString();
        EXPECT_TRUE(listed().contains(m.path)) << m.path.toStdString();
    }
    // Perl scripts get no suffix, so language 2 overwrites language 1's stat.pl, which is still
    // listed once per language.
    EXPECT_EQ(timesListed(scriptFile(QStringLiteral("stat.pl"))), 2);
    // The skipped scripts appear nowhere: not in either folder and not in the upload list.
    for (const char* name : {"mxorder.pl", "mxsearch.pl"}) {
        EXPECT_FALSE(fileExists(scriptFile(QString::fromLatin1(name)))) << name;
        EXPECT_FALSE(fileExists(siteFile(QString::fromLatin1(name)))) << name;
        EXPECT_FALSE(uploadList().contains(QString::fromLatin1(name))) << name;
    }
}

TEST_F(ScriptsAssets, TemplateAssetsAreCopiedWithTheLanguageSuffixKeepingTheirDate)
{
    const QString tpl = m_program + QStringLiteral("/template/prove/");
    // Only logo.gif, js12.js, LEGGIMI and stile.css are expected in the site. The others are
    // expected nowhere, under either language's name.
    for (const char* name : {"logo.gif", "js12.js", "LEGGIMI", "stile.css", "form.xpg", "mrcx_note.txt",
                             "mrcx_col_1.gif", "mrcx_preview.jpg", "js3.js", "gateway.php", "home.htm"})
        writeBytes(tpl + QString::fromLatin1(name), QByteArray("bytes of ") + name);
    // An old date is put on the source file so that a copy stamped with the build's time would be
    // detected.
    const QDateTime old(QDate(2020, 5, 1), QTime(10, 0), Qt::UTC);
    QFile logo(tpl + QStringLiteral("logo.gif"));
    ASSERT_TRUE(logo.open(QIODevice::ReadWrite));
    ASSERT_TRUE(logo.setFileTime(old, QFileDevice::FileModificationTime));
    logo.close();
    ASSERT_EQ(build(), BuildEnd::Completed) << shown();

    for (const char* name : {"logo.gif", "logo_l2.gif", "js12.js", "js12_l2.js", "LEGGIMI", "stile.css",
                             "stile_l2.css"}) {
        EXPECT_TRUE(fileExists(siteFile(QString::fromLatin1(name)))) << name;
        EXPECT_TRUE(listed().contains(siteFile(QString::fromLatin1(name)))) << name;
    }
    EXPECT_EQ(readBytes(siteFile(QStringLiteral("logo_l2.gif"))), "bytes of logo.gif");
    // The copy keeps the source file's modification time.
    EXPECT_EQ(QFileInfo(siteFile(QStringLiteral("logo_l2.gif"))).lastModified(), old);
    EXPECT_EQ(timesListed(siteFile(QStringLiteral("LEGGIMI"))), 2);
    for (const char* name : {"form.xpg", "mrcx_note.txt", "mrcx_col_1.gif", "mrcx_preview.jpg", "js3.js",
                             "gateway.php", "home.htm", "mrcx_col_1_l2.gif", "form_l2.xpg"})
        EXPECT_FALSE(fileExists(siteFile(QString::fromLatin1(name)))) << name;

    // Each language ends with its assets and then its two SQL scripts.
    const QStringList paths = listed();
    // In each language, the assets come just before db.sql, and dbdel.sql follows it.
    const qsizetype db1 = paths.indexOf(siteFile(QStringLiteral("db.sql")));
    // A position above 0 makes sure db1 - 1 points at a real entry.
    ASSERT_GT(db1, 0);
    EXPECT_EQ(paths.value(db1 - 1), siteFile(QStringLiteral("stile.css")));
    EXPECT_EQ(paths.value(db1 + 1), siteFile(QStringLiteral("dbdel.sql")));
    const qsizetype db2 = paths.indexOf(siteFile(QStringLiteral("db_l2.sql")));
    EXPECT_EQ(paths.value(db2 - 1), siteFile(QStringLiteral("stile_l2.css")));
    EXPECT_EQ(paths.value(db2 + 1), siteFile(QStringLiteral("dbdel_l2.sql")));
}

// A template side file that cannot reach the site folder ends the build with the general error
// naming it: the site would go out without it while the build said it was complete.
TEST_F(ScriptsAssets, AssetThatCannotBeCopiedEndsTheBuild)
{
    writeBytes(m_program + QStringLiteral("/template/prove/logo.gif"), "logo");
    // A folder where the copy should go: it can be neither deleted nor replaced.
    ASSERT_TRUE(QDir().mkpath(siteFile(QStringLiteral("logo_l2.gif/inside"))));
    ASSERT_EQ(build(), BuildEnd::UnexpectedError) << shown();
    const QString messages = m_user->messageTexts().join(QLatin1Char('\n'));
    // The message gives code 75 and the target path.
    EXPECT_TRUE(messages.contains(QStringLiteral("75 Errore di accesso al percorso/file: ") + siteFile(QStringLiteral("logo_l2.gif"))))
        << shown();
    // The first language's copy, which has no suffix, was written before the failure and stays in
    // place.
    EXPECT_EQ(readBytes(siteFile(QStringLiteral("logo.gif"))), "logo");
    // A copy that failed is not listed for upload.
    EXPECT_FALSE(listed().contains(siteFile(QStringLiteral("logo_l2.gif"))));
    EXPECT_FALSE(uploadList().endsWith(QLatin1Char('#')));
}

TEST_F(ScriptsAssets, UnchangedShopBuiltAgainKeepsTheDatesOfEveryFile)
{
    // IDnegozio has the same value in both languages, so both merges of admin.php give the same
    // bytes.
    program(QStringLiteral("backoffice/admin.php"), "admin <<1-IDnegozio>>");
    program(QStringLiteral("backoffice/style.css"), "css");
    program(QStringLiteral("code/stat.pl"), "# <<1-IDlingua>>");
    program(QStringLiteral("code/cart.js"), "var l = \"<<1-IDlingua>>\";");
    writeBytes(m_program + QStringLiteral("/template/prove/logo.gif"), "logo");
    ASSERT_EQ(build(), BuildEnd::Completed) << shown();
    // Takes files from each step: back office, a pool Perl script, pool JavaScript in both
    // languages, a template asset, and pages.
    const QStringList files{scriptFile(QStringLiteral("admin.php")), scriptFile(QStringLiteral("style.css")),
                            scriptFile(QStringLiteral("stat.pl")),   siteFile(QStringLiteral("cart.js")),
                            siteFile(QStringLiteral("cart_l2.js")),  siteFile(QStringLiteral("logo_l2.gif")),
                            siteFile(QStringLiteral("index.php")),   siteFile(QStringLiteral("thankyou1_l2.php"))};
    // Modification times are recorded after the first build so that they can be compared after the
    // second.
    QList<QDateTime> before;
    for (const QString& f : files)
        before << QFileInfo(f).lastModified();
    // Nothing changed between the two builds, so an equal date shows the second build left the
    // file unwritten.
    ASSERT_EQ(build(), BuildEnd::Completed) << shown();
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(QFileInfo(files[i]).lastModified(), before[i]) << files[i].toStdString();
}

} // namespace
} // namespace mx::test
