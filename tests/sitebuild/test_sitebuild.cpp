// Whole builds of the demo shop with the program's own template "classico" and its Italian and
// English language modules: every listed file is there and valid for the tool that serves it,
// no tag is left unexpanded, and a build that follows an unchanged one rewrites only the files
// that carry the new build token.
#include "build_fixture.h"

#include "platform/codepage.h"
#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include "common/childprocess.h"
#include <QRegularExpression>
#include <QStandardPaths>
#include <map>

namespace mx::test {
namespace {

// Whole builds over the shipped template; each test runs the base fixture's setup and then selects
// that template.
class SiteBuild : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        useShippedTemplate();
    }

    // The paths of the upload list, in order, without the closing mark.
    QStringList listed() const
    {
        // The upload list separates paths with '#' and ends with one, so SkipEmptyParts drops the
        // empty piece left after that mark.
        QStringList paths = uploadList().split(QLatin1Char('#'), Qt::SkipEmptyParts);
        return paths;
    }

    // Every file of the two work folders with its modification time.
    std::map<QString, QDateTime> outputTimes() const
    {
        // Keyed by full path, so two snapshots taken before and after a build pair up the same
        // file.
        std::map<QString, QDateTime> times;
        for (const QString& folder : {m_state.CartellaSito, m_state.CartellaScript}) {
            // Hidden files and subfolders are included, so no written file escapes the comparison.
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                times[path] = QFileInfo(path).lastModified();
            }
        }
        return times;
    }

    // The build token is the db_security value of the generale table; the second test relies on
    // each build changing it.
    QString token() { return shopDb().scalar(QStringLiteral("SELECT db_security FROM generale")).toString(); }
};

// Runs tool with arguments; the failure text (empty on success).
QString runTool(const QString& tool, const QStringList& arguments)
{
    // Standard error is merged into the output, so a failure text carries the tool's own
    // complaint; each run may take up to a minute.
    ChildOptions options;
    options.mergeErrors = true;
    options.timeoutMs = 60000;
    const ChildRun run = runChild(tool, arguments, options);
    // A run that did not finish is reported without output; one that finished but failed returns
    // its output decoded with the local 8-bit codec.
    if (!run.finished)
        return tool + QStringLiteral(" did not finish");
    if (!run.ok())
        return tool + QStringLiteral(": ") + QString::fromLocal8Bit(run.out);
    return QString();
}

TEST_F(SiteBuild, TwoLanguagesGiveEveryListedFileValidAndFullyExpanded)
{
    ASSERT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
    // A clean build must show exactly the one completion message and no warning.
    EXPECT_EQ(m_user->messageTexts(),
              QStringList{QStringLiteral("Creazione del negozio terminata. Aggiornare il sito per rendere effettive "
                                         "le modifiche.")});
    // The closing '#' must be present; listed() drops it.
    ASSERT_TRUE(uploadList().endsWith(QLatin1Char('#')));

    // The pages and files a shopper reaches, in both languages.
    const QStringList expected{
        QStringLiteral("index.php"), QStringLiteral("index_l2.php"), QStringLiteral("cart.php"),
        QStringLiteral("cart_l2.php"), QStringLiteral("order.php"), QStringLiteral("order_l2.php"),
        QStringLiteral("catalogo.php"), QStringLiteral("condizioni_l2.php"), QStringLiteral("privacy.php"),
        QStringLiteral("results.htm"), QStringLiteral("results_l2.htm"), QStringLiteral("payok.php"),
        QStringLiteral("payerr.php"), QStringLiteral("payok_l2.php"), QStringLiteral("payerr_l2.php"),
        QStringLiteral("thankyou1.php"), QStringLiteral("thankyou2.php"), QStringLiteral("thankyou2_l2.php"),
        QStringLiteral("cat001.php"), QStringLiteral("cat002.php"), QStringLiteral("cat003_l2.php"),
        QStringLiteral("shopmenu.xml"), QStringLiteral("shopmenu_l2.xml"), QStringLiteral("js2.js"),
        QStringLiteral("js2_l2.js"), QStringLiteral("mrcx_stile.css"), QStringLiteral("mrcx_stile_l2.css"),
        QStringLiteral("mrcx_offerta.gif"), QStringLiteral("mrcx_offerta_l2.gif"), QStringLiteral("mrcx_italiano.gif"),
        QStringLiteral("mrcx_inglese.gif")};
    const QStringList paths = listed();
    for (const QString& name : expected)
        EXPECT_TRUE(paths.contains(siteFile(name))) << name.toStdString();
    // The temporary thankyou file must not be left behind, and modello1.php must not be listed.
    EXPECT_FALSE(fileExists(siteFile(QStringLiteral("thankyou.tmp"))));
    EXPECT_FALSE(paths.contains(siteFile(QStringLiteral("modello1.php"))));

    // Matches the start of a tag left unexpanded: "<<", a digit from 1 to 5, then a dash.
    const QRegularExpression tag(QStringLiteral("<<[1-5]-"));
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The tools are looked up on the path; if any is missing the test stops instead of passing
    // with nothing checked.
    ASSERT_FALSE(php.isEmpty() || node.isEmpty() || xmllint.isEmpty()) << "php, node and xmllint are needed";
    int checked = 0;
    for (const QString& path : paths) {
        // Listed SQL files are written by publishing, so they are not required to exist after a
        // build.
        if (path.endsWith(QStringLiteral(".sql")))
            continue; // written by publishing
        ASSERT_TRUE(fileExists(path)) << path.toStdString();
        const QString name = QFileInfo(path).fileName();
        // Databases and GIF images are binary: only their presence is checked.
        if (path.endsWith(QStringLiteral(".mdb")) || name.endsWith(QStringLiteral(".gif")))
            continue;
        const QString text = fromCp1252(readBytes(path));
        // On a match, the 40 characters from its start are shown to locate the tag.
        EXPECT_FALSE(tag.match(text).hasMatch()) << path.toStdString() << ": " << text.mid(tag.match(text).capturedStart(), 40).toStdString();
        QString failure;
        // The checker is chosen by extension; any other text file, such as CSS or HTM, is only
        // searched for tags and is not counted.
        if (name.endsWith(QStringLiteral(".php")))
            failure = runTool(php, {QStringLiteral("-l"), path});
        else if (name.endsWith(QStringLiteral(".js")))
            failure = runTool(node, {QStringLiteral("--check"), path});
        else if (name.endsWith(QStringLiteral(".xml")))
            failure = runTool(xmllint, {QStringLiteral("--valid"), QStringLiteral("--noout"), path});
        else
            continue;
        ++checked;
        EXPECT_TRUE(failure.isEmpty()) << path.toStdString() << ": " << failure.toStdString();
    }
    // Fails if not a single file was syntax-checked, so an empty or binary-only list cannot pass.
    EXPECT_GT(checked, 0);

    // Each language speaks its own module, and links to the other one with its flag.
    const QString home1 = fromCp1252(readBytes(siteFile(QStringLiteral("index.php"))));
    const QString home2 = fromCp1252(readBytes(siteFile(QStringLiteral("index_l2.php"))));
    EXPECT_TRUE(home1.contains(QStringLiteral("In vetrina")));
    EXPECT_TRUE(home2.contains(QStringLiteral("Featured products")));
    EXPECT_TRUE(home1.contains(QStringLiteral("<a href=\"index_l2.php\"><img src=\"mrcx_inglese.gif\"")));
    EXPECT_TRUE(home2.contains(QStringLiteral("href=\"mrcx_stile_l2.css\"")));
    EXPECT_TRUE(home2.contains(QStringLiteral("src=\"js2_l2.js\"")));
    const QString script2 = fromCp1252(readBytes(siteFile(QStringLiteral("js2_l2.js"))));
    EXPECT_TRUE(script2.contains(QStringLiteral("The item has been added to your cart.")));
    EXPECT_TRUE(script2.contains(QStringLiteral("location.href = \"cart_l2.php\"")));
}

// Two builds of the same shop back to back; the second may only touch files that carry its new
// token.
TEST_F(SiteBuild, UnchangedShopBuiltAgainRewritesOnlyTheFilesCarryingTheToken)
{
    ASSERT_EQ(build(), BuildEnd::Completed);
    const std::map<QString, QDateTime> before = outputTimes();
    const QString firstToken = token();
    ASSERT_EQ(build(), BuildEnd::Completed);
    const std::map<QString, QDateTime> after = outputTimes();
    const QString secondToken = token();
    // Each build must make a fresh token, otherwise files carrying it could not be told from
    // needless rewrites.
    ASSERT_NE(firstToken, secondToken);

    QStringList rewritten;
    // A file that is new or has a changed time passes only if its text holds the new token or its
    // name is that token plus ".sc"; anything else counts as rewritten without need.
    for (const auto& [path, time] : after) {
        const auto old = before.find(path);
        if (old != before.end() && old->second == time)
            continue;
        if (fromCp1252(readBytes(path)).contains(secondToken) || QFileInfo(path).fileName() == secondToken + QStringLiteral(".sc"))
            continue; // carries the token
        rewritten << path;
    }
    EXPECT_TRUE(rewritten.isEmpty()) << rewritten.join(QLatin1Char('\n')).toStdString();
    // The only file allowed to disappear is the ".sc" file named after the first build's token.
    for (const auto& [path, time] : before) {
        if (!after.count(path)) {
            EXPECT_EQ(QFileInfo(path).fileName(), firstToken + QStringLiteral(".sc")) << path.toStdString();
        }
    }
}

} // namespace
} // namespace mx::test
