// The site's server scripts as the build handles them: the script patcher finds every old line
// it knows in our own scripts and replaces it, and every script, patched or not, merged for
// languages 1 and 2, is valid PHP.
#include "common/testutil.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "publish/test_server_support.h"
#include "shop/scriptpatcher.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

// The eight scripts that both tests copy into a pool; the merge test lints each of them for both
// suffixes, so a name added here is covered by both tests.
const char* const kScripts[] = { "funcs.php", "updatedb.php", "mxsearch.php", "mxorder.php", "output.php",
                                 "lognew.php", "logcheck.php", "login.php" };

// A pool folder holding a copy of the shipped scripts.
QString copyScripts(const TempDir& dir)
{
    // QFile::copy refuses to overwrite an existing file, so each TempDir holds one pool only; the
    // merge test uses a second TempDir for its patched pool.
    const QString pool = dir.file(QStringLiteral("pool"));
    QDir().mkpath(pool);
    for (const char* s : kScripts)
        EXPECT_TRUE(QFile::copy(programCode(QString::fromLatin1(s)), pool + QLatin1Char('/') + QString::fromLatin1(s)));
    return pool;
}

// Returns an empty string when php -l exits with 0 within 30 seconds; otherwise it returns the
// path followed by everything php printed, so a failed EXPECT_EQ shows the parse error.
QString lintError(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("php"), {QStringLiteral("-l"), path});
    // A php that cannot start or runs past the time-out also counts as an error here, with
    // whatever output it produced.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return path + QLatin1Char(':') + QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return QString();
}

// The values are chosen to stress quoting: the password holds escaped quotes and ends in a
// backslash, the shop name holds double quotes, and php_globals and testo_email are whole PHP
// statements with CRLF. A merge that quoted any of them wrongly shows up as a lint error.
TagRecord samplePage(const QString& suffix)
{
    TagRecord r;
    auto add = [&r](const char* n, const QString& v) { r.add(QString::fromLatin1(n), Value(v)); };
    add("IDlingua", suffix);
    add("db_security", QStringLiteral("abcdefghijklmnopqrst"));
    add("db_hostname", QStringLiteral("localhost"));
    add("db_username", QStringLiteral("negozio"));
    add("db_password", QStringLiteral("x\\'y\\\"z\\"));
    add("db_dbname", QStringLiteral("negozio"));
    add("bo_username", QStringLiteral("admin"));
    add("bo_password", QStringLiteral("segreta"));
    add("php_globals", QStringLiteral("$ivacompresa = 1;\r\n$visdec = array(2,2, 2);\r\n$valuta = array(\"EUR \",\"\");\r\n"));
    add("negozio", QStringLiteral("Bottega \"Rossi\""));
    add("email_ordini", QStringLiteral("ordini@example.it"));
    add("firma", QStringLiteral("Bottega Rossi\r\nMX_FIRMA\r\nwww.example.it"));
    add("testo_email", QStringLiteral("\r\n$info .= \"Grazie per l'ordine \" . $codice . \"\\r\\n\";\r\n"
                                      "$info .= \"Totale: \" . $mail_valuta . $totale_lordo . \"\\r\\n\";\r\n"));
    return r;
}

} // namespace

TEST(ServerScripts, PatcherFindsEveryOldLineOfOurScripts)
{
    TempDir dir;
    const QString pool = copyScripts(dir);
    ScriptPatchOptions all;
    // All four options are on, so every patch the patcher knows is tried against the pool.
    all.singleItemSearch = all.regObbl = all.regPrices = all.regList = 1;
    AggiornaScript(pool, all);

    // Each case gives a text that only a patch puts in, with an exact count: a patch that is
    // missed, or that is applied twice, changes the count and fails.
    const struct {
        const char* file;
        const char* newText; // what a patch put in
        int times;
    } cases[] = {
        { "lognew.php", "        <input type=\"password\" name=\"pw\" maxlength=\"100\">", 1 },
        { "lognew.php", "$home = \"index<<1-IDlingua>>.php\";", 1 },
        { "funcs.php", "\t$Out = @readfile($name);\r\n\t$Out = \"\";", 1 },
        { "funcs.php", "\t$Lingua = \"<<1-IDlingua>>\";", 1 },
        { "funcs.php", "\tif ($GLOBALS['listino'] == 0 && $regpr) {", 1 },
        { "funcs.php", "\t\t$Out = \"javascript:self.location='login$Lingua.php?m=37&t=.37.';\";", 1 },
        { "mxsearch.php", ".\"&prod=\".$rowArt[\"contatore\"];", 2 },
        { "output.php", "\tif ($testo==\".37.\") { $testo=\"<<4-listino_obbligatorio>>\"; }", 1 },
        { "mxorder.php", "if ($HTTP_POST_VARS[\"Dettaglio\"] == \"\") { die(\"Ordine non valido\"); }", 1 },
        { "mxorder.php", "^([a-zA-Z0-9_\\.-]+)@((\\[[0-9]{1,3}", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newText);
        // The script is decoded from CP1252 before counting, so the cases' texts compare as
        // characters.
        const QString text = fromCp1252(readBytes(pool + QLatin1Char('/') + QString::fromLatin1(c.file)));
        EXPECT_EQ(text.count(QString::fromLatin1(c.newText)), c.times) << c.file;
    }
    // No file matching *.tmpupd may be left in the pool after patching.
    EXPECT_TRUE(listFiles(pool, QStringLiteral("*.tmpupd")).isEmpty());
}

TEST(ServerScripts, EveryMergedScriptIsValidPhp)
{
    TempDir dir;
    const QString plain = copyScripts(dir);
    TempDir patchedDir;
    const QString patched = copyScripts(patchedDir);
    ScriptPatchOptions all;
    all.singleItemSearch = all.regObbl = all.regPrices = all.regList = 1;
    AggiornaScript(patched, all);

    const QString out = dir.file(QStringLiteral("site"));
    QDir().mkpath(out);
    // Each script is merged four times: from the plain and the patched pool, each for language 1
    // (no suffix) and language 2 ("_l2"). The patched pass writes over the plain pass's files, and
    // each file is linted right after it is written.
    for (const QString& pool : { plain, patched }) {
        for (const QString& sfx : { QString(), QStringLiteral("_l2") }) {
            for (const char* s : kScripts) {
                const QString name = QString::fromLatin1(s);
                PageOptions o;
                o.templatePath = pool + QLatin1Char('/') + name;
                o.suffix = sfx;
                NoStaging staging;
                // An empty optional means the merge failed, and the ASSERT then stops the test,
                // naming the script.
                const auto text = expandPage(fromCp1252(readBytes(o.templatePath)), o, samplePage(sfx), {}, staging);
                ASSERT_TRUE(text.has_value()) << s;
                const QString target = out + QLatin1Char('/') + PutSuffisso(name, sfx);
                ASSERT_TRUE(writePage(target, *text, false));
                EXPECT_EQ(lintError(target), QString());
            }
        }
    }
    // The back office, merged like the pages (no suffix).
    PageOptions o;
    // The back office index.php is merged with language 1's record and linted as backoffice.php in
    // the same site folder.
    o.templatePath = QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program/backoffice/index.php");
    NoStaging staging;
    const auto bo = expandPage(fromCp1252(readBytes(o.templatePath)), o, samplePage(QString()), {}, staging);
    ASSERT_TRUE(bo.has_value());
    ASSERT_TRUE(writePage(out + QStringLiteral("/backoffice.php"), *bo, false));
    EXPECT_EQ(lintError(out + QStringLiteral("/backoffice.php")), QString());
}
