// The working pool: filling, script patching and link rewriting for each language, checked
// against golden folders, and the small name and address helpers of the build.
#include "common/testutil.h"
#include "generation/pool.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "shop/shopstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::TempDir;

namespace {

// Builds paths into the pool fixture: the program and shop folders that PoolShop copies, and the
// expected golden folders the pools are compared with.
QString poolData(const QString& rel = {})
{
    return joinPath(mx::test::dataDir() + QStringLiteral("/generation/pool"), rel);
}

// A private program folder and shop made from the fixture; the template "demo" has the
// language sub-folder "english" (language 2) and none for language 1 ("italiano").
struct PoolShop {
    // Members are initialised in declaration order, so tmp must stay first: program is built from
    // tmp's folder, and the copies in the constructor land inside it.
    TempDir tmp;
    QString program = tmp.file(QStringLiteral("program"));
    // Captured before the constructor body runs, so it holds the value from before qputenv below;
    // the destructor puts it back so later tests see the environment as it was.
    QByteArray oldProgramDir = qgetenv("MERCATIX_PROGRAM_DIR");
    ShopState shop;
    Pool pool;

    // Copies both fixture trees into the private folder and points MERCATIX_PROGRAM_DIR at the
    // program copy. CreaPool then looks up template/demo and the program's code folder there, as
    // the failure message checked in MissingSourcesAreReportedAsAFailure shows. Only the first two
    // of the four language names are in use.
    explicit PoolShop(const QString& pageExtension)
    {
        mx::test::copyTree(poolData(QStringLiteral("program")), program);
        mx::test::copyTree(poolData(QStringLiteral("shop")), tmp.file(QStringLiteral("shop")));
        qputenv("MERCATIX_PROGRAM_DIR", program.toLocal8Bit());
        shop.CartellaNegozio = tmp.file(QStringLiteral("shop"));
        shop.CartellaTemplate = QStringLiteral("template/demo");
        shop.NomiLingue = { QStringLiteral("italiano"), QStringLiteral("english"), {}, {} };
        shop.NumeroLingue = 2;
        shop.EstensionePagine = pageExtension;
    }
    // An empty saved value is treated as never set, so the variable is removed rather than set to
    // an empty string.
    ~PoolShop()
    {
        if (oldProgramDir.isEmpty())
            qunsetenv("MERCATIX_PROGRAM_DIR");
        else
            qputenv("MERCATIX_PROGRAM_DIR", oldProgramDir);
    }
    // A pool that must be made without a failure.
    void creaPool(const QString& suffix)
    {
        // Default patch options; EXPECT rather than ASSERT lets a test go on checking files after
        // a failed pool.
        const Outcome made = CreaPool(pool, shop, suffix, ScriptPatchOptions {});
        EXPECT_TRUE(made.ok) << made.message.toStdString();
    }
    // Both readers use the folders set by the last CreaPool call, so they must follow creaPool.
    QByteArray page(const QString& name) const { return mx::test::readBytes(joinPath(pool.CartellaPoolPagine, name)); }
    QByteArray script(const QString& name) const { return mx::test::readBytes(joinPath(pool.CartellaPoolScript, name)); }
};

// Only plain and hidden files, sorted by name; sub-folders are left out, so a pool's nested
// folders never enter the comparisons.
QStringList allFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Compares a folder with its golden copy, file names and bytes. With MX_UPDATE_GOLDEN set the
// golden copy is written instead.
void expectSameAsGolden(const QString& folder, const QString& golden)
{
    // Update mode replaces the golden folder with the pool's files and returns at once, so such a
    // run checks nothing.
    if (qEnvironmentVariableIsSet("MX_UPDATE_GOLDEN")) {
        QDir(golden).removeRecursively();
        mx::test::copyTree(folder, golden);
        return;
    }
    // Both name lists are joined with "|", so a missing, extra or misordered file shows up in one
    // message.
    const QStringList names = allFiles(folder);
    EXPECT_EQ(names.join(QLatin1Char('|')).toStdString(), allFiles(golden).join(QLatin1Char('|')).toStdString())
        << golden.toStdString();
    for (const QString& name : names) {
        // Bytes are compared only for names the golden folder also has; the rest have already
        // failed the name check.
        if (QFile::exists(joinPath(golden, name))) {
            EXPECT_EQ(mx::test::readBytes(joinPath(folder, name)), mx::test::readBytes(joinPath(golden, name)))
                << (golden + QLatin1Char('/') + name).toStdString();
        }
    }
}

} // namespace

// One PoolShop serves both languages, so the second CreaPool runs over the pool the first left
// behind and must empty it first.
TEST(CreaPool, PoolsOfTwoLanguagesMatchTheGoldenFiles)
{
    PoolShop s(QStringLiteral(".php"));
    const struct {
        const char* suffix;
        const char* golden;
    } languages[] = { { "", "expected/lingua1" }, { "_l2", "expected/lingua2" } };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.golden);
        s.creaPool(QLatin1String(l.suffix));
        EXPECT_EQ(s.pool.CartellaPoolPagine, s.shop.CartellaNegozio + QStringLiteral("/tmp/1"));
        EXPECT_EQ(s.pool.CartellaPoolScript, s.shop.CartellaNegozio + QStringLiteral("/tmp/2"));
        const QString golden = poolData(QLatin1String(l.golden));
        expectSameAsGolden(s.pool.CartellaPoolPagine, golden + QStringLiteral("/1"));
        expectSameAsGolden(s.pool.CartellaPoolScript, golden + QStringLiteral("/2"));
    }
}

// With .htm pages the first language needs no link rewriting: each page must keep the template's
// bytes and also its modification time.
TEST(CreaPool, FirstLanguageWithHtmPagesKeepsEveryFileAsCopied)
{
    PoolShop s(QStringLiteral(".htm"));
    s.creaPool(QString());
    const QString templ = s.program + QStringLiteral("/template/demo");
    const QStringList names = allFiles(s.pool.CartellaPoolPagine);
    EXPECT_EQ(names.join(QLatin1Char('|')).toStdString(), allFiles(templ).join(QLatin1Char('|')).toStdString());
    for (const QString& name : names) {
        EXPECT_EQ(s.page(name), mx::test::readBytes(joinPath(templ, name))) << name.toStdString();
        EXPECT_EQ(QFileInfo(joinPath(s.pool.CartellaPoolPagine, name)).lastModified(),
                  QFileInfo(joinPath(templ, name)).lastModified());
    }
    // Scripts are patched all the same: the old cart line of js2.js gained the product code.
    EXPECT_TRUE(s.script(QStringLiteral("js2.js")).contains("\t\t\t\tDettagliOrd=DettagliOrd+\"Articolo: \" + thecode"));
    // custom.js comes from the shop's own code folder and is copied as it is.
    EXPECT_EQ(s.script(QStringLiteral("custom.js")), mx::test::readBytes(s.shop.CartellaNegozio + QStringLiteral("/code/custom.js")));
}

// The second language's links gain <<1-IDlingua>> before the extension, which stays .htm because
// that is the page extension.
TEST(CreaPool, SecondLanguageWithHtmPagesGainsThePlaceholderOnly)
{
    PoolShop s(QStringLiteral(".htm"));
    s.creaPool(QStringLiteral("_l2"));
    // The language's own news.htm replaced the template's; its links keep .htm.
    EXPECT_EQ(s.page(QStringLiteral("news.htm")),
              QByteArray("<h1>News</h1>\r\n<a href=\"cart<<1-IDlingua>>.htm\">Cart</a> "
                         "<a href=\"index<<1-IDlingua>>.htm\">Home</a> <img src=\"extra<<1-IDlingua>>.gif\">"));
    // The english sub-folder's logo.gif replaced the template's one.
    EXPECT_EQ(s.page(QStringLiteral("logo.gif")), QByteArray("GIF89a english logo"));
    EXPECT_TRUE(s.page(QStringLiteral("index.htm")).contains("<img src=logo<<1-IDlingua>>.gif alt=\"\">"));
}

// "English" finds the sub-folder "english". A name with a separator, or "..", is not taken as a
// sub-folder, so the template logo stays and extra.gif, which only the sub-folder holds, is
// absent.
TEST(CreaPool, LanguageSubFolderFoundWithoutRegardToCaseAndOnlyByAPlainName)
{
    PoolShop s(QStringLiteral(".htm"));
    const struct {
        const char* module;
        const char* logo;
        bool extra;
    } cases[] = {
        { "English", "GIF89a english logo", true },
        { "../demo/english", "GIF89a demo logo", false }, // not one plain name: not a sub-folder
        { "..", "GIF89a demo logo", false },
    };
    // Read from the program copy: the bytes expected whenever no sub-folder is used.
    const QByteArray templateLogo = mx::test::readBytes(s.program + QStringLiteral("/template/demo/logo.gif"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        // Index 1 is language 2, the one that the "_l2" suffix builds.
        s.shop.NomiLingue[1] = QLatin1String(c.module);
        s.creaPool(QStringLiteral("_l2"));
        EXPECT_EQ(s.page(QStringLiteral("logo.gif")),
                  c.extra ? QByteArray(c.logo) : templateLogo);
        EXPECT_EQ(QFile::exists(joinPath(s.pool.CartellaPoolPagine, QStringLiteral("extra.gif"))), c.extra);
    }
}

// Files directly in tmp, tmp/1 and tmp/2 are removed before filling, while a file in a deeper
// sub-folder (1/sub/keep.txt) survives.
TEST(CreaPool, EmptiesThePoolAndKeepsItsFolders)
{
    PoolShop s(QStringLiteral(".php"));
    const QString root = s.shop.CartellaNegozio + QStringLiteral("/tmp");
    for (const char* leftover : { "old.txt", "1/old.htm", "2/old.js", "1/sub/keep.txt" })
        mx::test::writeBytes(root + QLatin1Char('/') + QLatin1String(leftover), "x");
    s.creaPool(QString());
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/old.txt")));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/1/old.htm")));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/2/old.js")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/1/sub/keep.txt")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/1/index.htm")));
}

// When the shop folder is the program folder, the shop's and the program's scripts are one set;
// each name is listed once and funcs.php is the program's copy.
TEST(CreaPool, ShopInTheProgramFolderTakesTheProgramScriptsOnce)
{
    PoolShop s(QStringLiteral(".php"));
    s.shop.CartellaNegozio = s.program;
    s.creaPool(QString());
    EXPECT_EQ(allFiles(s.pool.CartellaPoolScript).join(QLatin1Char('|')).toStdString(),
              "funcs.php|js2.js|mxorder.php|mxsearch.php");
    EXPECT_TRUE(s.script(QStringLiteral("funcs.php")).contains("// program copy"));
}

// A missing template is a failure whose message names the full template path; the pages folder is
// still created and left empty.
TEST(CreaPool, MissingSourcesAreReportedAsAFailure)
{
    PoolShop s(QStringLiteral(".php"));
    s.shop.CartellaTemplate = QStringLiteral("template/none");
    Outcome made = CreaPool(s.pool, s.shop, QStringLiteral("_l3"), {});
    EXPECT_FALSE(made.ok);
    EXPECT_EQ(made.message, QStringLiteral("La cartella del template \"%1/template/none\" non è presente.").arg(s.program));
    EXPECT_TRUE(folderExists(s.pool.CartellaPoolPagine));
    EXPECT_TRUE(allFiles(s.pool.CartellaPoolPagine).isEmpty());

    s.shop.CartellaTemplate = QStringLiteral("template/demo");
    // Without the program's code folder, the failure names the program's script folder.
    QDir(s.program + QStringLiteral("/code")).removeRecursively();
    made = CreaPool(s.pool, s.shop, QString(), {});
    EXPECT_FALSE(made.ok);
    EXPECT_TRUE(made.message.startsWith(QStringLiteral("La cartella degli script del programma"))) << made.message.toStdString();

    // A shop without its own scripts and a language without its sub-folder are normal.
    mx::test::copyTree(poolData(QStringLiteral("program/code")), s.program + QStringLiteral("/code"));
    QDir(s.shop.CartellaNegozio + QStringLiteral("/code")).removeRecursively();
    s.creaPool(QStringLiteral("_l3"));
    EXPECT_FALSE(allFiles(s.pool.CartellaPoolScript).isEmpty());

    // No template at all: nothing is copied (not the program folder's own files).
    s.shop.CartellaTemplate.clear();
    s.creaPool(QString());
    EXPECT_TRUE(allFiles(s.pool.CartellaPoolPagine).isEmpty());
}

// A copy, a rename or a rewrite failing half-way through the pool is reported; the files
// written before it are whole.
TEST(CreaPool, AFileOperationFailingHalfWayIsReported)
{
    // Each case makes exactly one file operation fail, chosen by kind, path ending and how many
    // matching requests come before it.
    const struct {
        fs::Op op;
        const char* file; // the operation fails on the path that ends so
        int nth;          // ... the nth time it is asked for
        const char* suffix;
    } cases[] = {
        { fs::Op::Write, "/tmp/1/index.htm.mxnew", 1, "" },
        { fs::Op::Rename, "/tmp/2/funcs.php", 1, "" },
        { fs::Op::Read, "/template/demo/index.htm", 1, "" },
        { fs::Op::Remove, "/tmp/1/old.htm", 1, "" },
        // index.htm is copied twice (as a page, then with every file), then its links rewritten.
        { fs::Op::Rename, "/tmp/1/index.htm", 3, "_l2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PoolShop s(QStringLiteral(".php"));
        // Written before the pool is made, so the Remove case has a leftover page to fail on.
        mx::test::writeBytes(s.shop.CartellaNegozio + QStringLiteral("/tmp/1/old.htm"), "old");
        // Counts only requests that match both kind and path, because && stops before ++seen
        // otherwise. In the last case the first two renames of /tmp/1/index.htm succeed and the
        // third fails.
        int seen = 0;
        Outcome made;
        {
            // Scoped to the block, so the injection ends before the outcome and the folders are
            // checked; failures() of 1 proves the chosen request was reached exactly once.
            fs::FaultInjection fault([&](fs::Op op, const QString& path) {
                return op == c.op && path.endsWith(QLatin1String(c.file)) && ++seen == c.nth;
            });
            made = CreaPool(s.pool, s.shop, QLatin1String(c.suffix), {});
            EXPECT_EQ(fault.failures(), 1);
        }
        EXPECT_FALSE(made.ok);
        // The injected failure's text must reach the outcome's message.
        EXPECT_TRUE(made.message.contains(QStringLiteral("(guasto simulato)"))) << made.message.toStdString();
        // No temporary file stays behind.
        for (const QString& folder : { s.pool.CartellaPoolPagine, s.pool.CartellaPoolScript })
            for (const QString& name : allFiles(folder))
                EXPECT_FALSE(name.endsWith(QLatin1String(".mxnew"))) << name.toStdString();
    }
}

// Name patterns are matched with exact case: js2.js, index.htm and mrcx_col_3.gif are refused
// while their capitalised forms are copied; js10.js passes because one digit is expected, and
// mrcx_menu.ini passes while mrcx_note.txt is refused.
TEST(CanCopy, RefusesTheTemplateSideFilesCaseSensitively)
{
    const struct {
        const char* name;
        bool copy;
    } cases[] = {
        { "js2.js", false },        { "JS2.JS", true },          { "js10.js", true },
        { "mrcx_col_3.gif", false }, { "MRCX_COL_3.gif", true }, { "style.css", true },
        { "index.htm", false },     { "INDEX.HTM", true },       { "page.html", false },
        { "a.shtml", false },       { "gateway.php", false },    { "paypal.xpg", false },
        { "mail.pl", false },       { "mrcx_preview.jpg", false }, { "mrcx_note.txt", false },
        { "mrcx_menu.ini", true },  { "logo.gif", true },        { "htm", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanCopy(QLatin1String(c.name)), c.copy) << c.name;
}

// Only a final .htm, in any case, becomes the page extension, written as given ("INDEX.HTM" with
// ".php" gives "INDEX.php"). Names starting "results" (any case), .html, an empty extension or
// ".HTM" leave the name alone.
TEST(PutExt, ReplacesTheHtmExtensionOfPages)
{
    const struct {
        const char* ext;
        const char* name;
        const char* result;
    } cases[] = {
        { ".php", "index.htm", "index.php" },
        { ".php", "INDEX.HTM", "INDEX.php" },
        { ".php", "/payerr_l2.htm", "/payerr_l2.php" },
        { ".php", "results2.htm", "results2.htm" },
        { ".php", "Results.htm", "Results.htm" },
        { ".php", "a.html", "a.html" },
        { ".php", "a.b.htm", "a.b.php" },
        { ".PHP", "a.htm", "a.PHP" },
        { "", "index.htm", "index.htm" },
        { ".HTM", "index.htm", "index.htm" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PutExt(QLatin1String(c.name), QLatin1String(c.ext)), QLatin1String(c.result))
            << c.ext << " " << c.name;
}

// Results climb with "../" from the first path before naming the target. Case 4 shows that
// backslashes, a trailing separator and a "/" before the drive letter do not change the answer:
// "c:\a\b\" to "/c:/a/x" gives "../x".
TEST(MakeRelative, WalksUpFromTheFirstFolder)
{
    const struct {
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        { "a/b", "a/x", "../x" },
        { "a/b", "c/d", "../../c/d" },
        { "a/b", "a/b/c", "../b/c" },
        { "c:\\a\\b\\", "/c:/a/x", "../x" },
        { "a/b/c", "a/x/c", "../../x/c" },
        { "a", "b", "../b" },
        { "a/b/c", "a/c", "../../c" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeRelative(QLatin1String(c.from), QLatin1String(c.to)), QLatin1String(c.result))
            << c.from << " -> " << c.to;
}

// Relative src, href, background and option addresses get the site address and a "/".
// Placeholders, addresses with a scheme in any case, javascript:, mailto: and $ arguments stay. An
// empty src becomes the site address alone, and an unclosed quote at the end is kept.
TEST(MakeAbsolute, PrefixesRelativeAddressesWithTheSiteAddress)
{
    TempDir tmp;
    const QString in = tmp.file(QStringLiteral("in.htm")), out = tmp.file(QStringLiteral("out.htm"));
    const QString site = QStringLiteral("http://www.negozio.it/shop");
    mx::test::writeBytes(in, "<img SRC=\"logo.gif\"><a href=\"<<1-link>>\">t</a><a HREF=\"Http://x.it/\">h</a>"
                             "<a href=\"javascript:void(0)\">j</a><img src=\"\"><a href=\"$arg1\">a</a>"
                             "<a href=\"mailto:a@b.it\">m</a><td background=\"f\xe8.gif\">\r\n"
                             "<select name=\"mxRepartiMenu\"><option value=\"dep1.php\">A</option></select>\r\n"
                             "<select name=\"altro\"><option value=\"x.php\">B</option></select><a href=\"open");
    // ASSERT, because the output file is read right after.
    ASSERT_TRUE(MakeAbsolute(in, out, site));
    EXPECT_EQ(mx::test::readBytes(out),
              QByteArray("<img SRC=\"http://www.negozio.it/shop/logo.gif\"><a href=\"<<1-link>>\">t</a>"
                         "<a HREF=\"Http://x.it/\">h</a><a href=\"javascript:void(0)\">j</a>"
                         "<img src=\"http://www.negozio.it/shop/\"><a href=\"$arg1\">a</a>"
                         "<a href=\"mailto:a@b.it\">m</a><td background=\"http://www.negozio.it/shop/f\xe8.gif\">\r\n"
                         "<select name=\"mxRepartiMenu\"><option value=\"http://www.negozio.it/shop/dep1.php\">A</option></select>\r\n"
                         "<select name=\"altro\"><option value=\"http://www.negozio.it/shop/x.php\">B</option></select>"
                         "<a href=\"open\r\n"));

    // Option values of another select come first: none of the page is rewritten.
    mx::test::writeBytes(in, "<select name=\"altro\"><option value=\"x.php\"></select>"
                             "<select name=\"mxRepartiMenu\"><option value=\"d.php\"></select>");
    // The options of the other select come first here, so the whole page stays as it was, apart
    // from the CR LF added at its end.
    ASSERT_TRUE(MakeAbsolute(in, out, site));
    EXPECT_EQ(mx::test::readBytes(out), mx::test::readBytes(in) + "\r\n");

    // An input that cannot be read is a failure and leaves the output as it was.
    const Outcome missing = MakeAbsolute(tmp.file(QStringLiteral("missing.htm")), out, site);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.startsWith(QStringLiteral("Impossibile leggere il file \"%1\"").arg(tmp.file(QStringLiteral("missing.htm")))));
    EXPECT_EQ(mx::test::readBytes(out), mx::test::readBytes(in) + "\r\n");
    // A folder that does not exist makes the write fail, and the message says so.
    const Outcome unwritable = AbsoluteOutput(tmp.file(QStringLiteral("no/such/folder/out.htm")), QStringLiteral("x"));
    EXPECT_FALSE(unwritable.ok);
    EXPECT_TRUE(unwritable.message.startsWith(QStringLiteral("Impossibile scrivere il file"))) << unwritable.message.toStdString();
}
