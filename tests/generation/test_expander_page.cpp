// The page expander's stages on general pages: page address, generator tag, modern PHP
// names, prologues, and the writing of the page.
#include "common/testutil.h"
#include "generation/expander.h"
#include "platform/filesystem.h"
#include "generation/expander_blocks.h"
#include "generation/tagfiles.h"
#include "generation/tagparse.h"
#include "platform/scripted_interaction.h"
#include "platform/settings.h"
#include "shop/shopstate.h"
#include "test_expander_support.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::t;
using mx::test::readBytes;
using mx::test::record;
using mx::test::TempDir;
using mx::test::writeBytes;

namespace {

// Generated pages end their lines with CR LF.
const QString CRLF = QStringLiteral("\r\n");

// Merges text as the template at templatePath (flag off) with a small page record.
QString merge(const QString& text, const QString& templatePath, bool priceListOne = false)
{
    // The "_l2" suffix is what kPrologue's include and $Lingua carry. The record's titolo fills
    // <<1-titolo>> and its ric fills <<3-ric>>.
    PageOptions o;
    o.templatePath = templatePath;
    o.suffix = t("_l2");
    o.priceListOneRestricted = priceListOne;
    test::MemoryStaging staging;
    const TagRecord page = record({{"titolo", Value(t("Negozio"))}, {"ric", Value(t("R"))}});
    return expandPage(text, o, page, {}, staging).value();
}

// The prologue expected for suffix "_l2": it includes funcs_l2.php and sets $Lingua to "_l2".
const QString kPrologue = t("<?php\r\ninclude(\"funcs_l2.php\");\r\n$Lingua = \"_l2\";\r\n?>");

} // namespace

// Anything from "?" on is cut from the written path. "?n=3" gives sub-page 3 and "?n=1_tmp" gives
// 1. A missing or empty number gives 0. A .htm page has an empty root. In the last case the
// expected root is "sito", taken from the folder "sito.php" rather than the file "a.php".
TEST(ExpanderAddress, OutputPathGivesPageRootAndSubPage)
{
    struct Case {
        const char* path;
        const char* written;
        const char* root;
        int subPage;
    };
    const Case cases[] = {
        {"/sito/cat001_l2.php?n=3", "/sito/cat001_l2.php", "cat001_l2", 3},
        {"/sito/cat001.php?n=1_tmp", "/sito/cat001.php", "cat001", 1},
        {"/sito/index.php", "/sito/index.php", "index", 0},
        {"/sito/index.htm", "/sito/index.htm", "", 0},
        {"C:\\sito\\cat9.php?n=12", "C:\\sito\\cat9.php", "cat9", 12},
        {"/sito.php/a.php?n=", "/sito.php/a.php", "sito", 0},
    };
    for (const Case& c : cases) {
        const PageAddress a = parsePageAddress(t(c.path));
        EXPECT_EQ(a.path, t(c.written)) << c.path;
        EXPECT_EQ(a.pageRoot, t(c.root)) << c.path;
        EXPECT_EQ(a.subPage, c.subPage) << c.path;
    }
}

TEST(ExpanderPage, PrologueOfGeneralPages)
{
    struct Case {
        const char* templatePath;
        const char* text;
        bool prologue;
        bool lineBreak;
    };
    const Case cases[] = {
        {"/t/index.htm", "<html><<1-titolo>></html>", true, true},
        {"/t/index.HTML", "  <p>", true, true},
        {"/t/index.htm", "Testo", true, false},               // no line break before a non-tag
        {"/t/index.htm", "  <?php echo 1; ?>  ", false, false}, // PHP pages keep their own code
        {"/t/index.htm", "\r\n<?php echo 1; ?>", true, false},  // only blanks are skipped
        {"/t/results.htm", "<html>", false, false},
        {"/t/RESULTS.HTM.d/x.htm", "<html>", false, false},
        {"/t/script.php", "<html>", false, false},
    };
    for (const Case& c : cases) {
        const QString out = merge(t(c.text), t(c.templatePath));
        QString body = t(c.text).replace(t("<<1-titolo>>"), t("Negozio"));
        // A page with a prologue is kPrologue, then CR LF only when the text begins (after blanks)
        // with a tag, then the merged text.
        const QString expected = c.prologue ? kPrologue + (c.lineBreak ? CRLF : QString()) + body : body;
        EXPECT_EQ(out, expected) << c.templatePath << " " << c.text;
        EXPECT_PHP_SYNTAX_OK(out.toLatin1());
    }
}

// Shows whether generated pages are really checked: without php-cli this test is reported as
// skipped. It also makes sure that phpLint accepts valid code and rejects an empty echo.
TEST(PhpLint, Installed)
{
    if (!test::phpAvailable())
        GTEST_SKIP() << "php-cli is not installed: generated pages are not checked with php -l";
    EXPECT_TRUE(test::phpLint("<?php echo 1; ?>").isEmpty());
    EXPECT_FALSE(test::phpLint("<?php echo ; ?>").isEmpty());
}

TEST(ExpanderPage, OrderAndCartBlocksFollowThePrologue)
{
    const QString registration = t("\r\n<?php\r\nif ($cliente==0 && $regobbl) {\r\n"
                                   "header(\"Location: login$Lingua.php?m=23\");\r\n}\r\n?>");
    const QString priceListOne = t("\r\n<?php\r\nif ($cliente > 0 && $listino==0 && $regobbl) {\r\n"
                                   "header(\"Location: login$Lingua.php?m=37&t=.37.\");\r\n}\r\n?>");
    const QString availability = t("\r\n<?php\r\n$cartdisp = CheckDispCart();\r\n"
                                   "if (is_integer(strpos($cartdisp, \"0\"))) {\r\n"
                                   "header(\"Location: login$Lingua.php?m=53\");\r\n}\r\n"
                                   "$ordercliente = LoadDatiCliente();\r\n?>");
    const QString cart = t("\r\n<?php\r\n$cartdisp = CheckDispCart();\r\n$ordercliente = \"\";\r\n?>");
    const QString body = t("<p>x</p>");
    // An order page gets the registration check and then the availability check. The file name is
    // matched without regard to case ("Order.HTM"), and with price list one restricted the
    // price-list check comes between the two. A cart page gets only the cart block, and
    // neworder.htm gets no extra block.
    EXPECT_EQ(merge(body, t("/t/order.htm")), kPrologue + registration + availability + CRLF + body);
    EXPECT_EQ(merge(body, t("/t/Order.HTM"), true),
              kPrologue + registration + priceListOne + availability + CRLF + body);
    EXPECT_EQ(merge(body, t("/t/cart.htm"), true), kPrologue + cart + CRLF + body);
    EXPECT_EQ(merge(body, t("/t/neworder.htm"), true), kPrologue + CRLF + body);
    EXPECT_PHP_SYNTAX_OK(merge(body, t("/t/order.htm"), true).toLatin1());
    EXPECT_PHP_SYNTAX_OK(merge(body, t("/t/cart.htm")).toLatin1());

    // These are the argument combinations expected to restrict price list one, and two that are
    // not.
    EXPECT_TRUE(priceListOneRestricted(1, 0, 1));
    EXPECT_TRUE(priceListOneRestricted(0, 2, 1));
    EXPECT_FALSE(priceListOneRestricted(1, 1, 0));
    EXPECT_FALSE(priceListOneRestricted(0, 0, 1));
}

TEST(ExpanderPage, GeneratorTagGoesBeforeTheFirstTitle)
{
    // generatorTag(true) gives the fixed version "x.x.x.01.", so the expected pages do not depend
    // on the real version.
    const QString gen = generatorTag(false);
    EXPECT_TRUE(gen.startsWith(t("<meta name=\"generator\" content=\"Mercatix "))) << gen.toStdString();
    EXPECT_TRUE(gen.contains(t(".01."))) << gen.toStdString();
    EXPECT_TRUE(generatorTag(true).startsWith(t("<meta name=\"generator\" content=\"Mercatix x.x.x.01.")));

    const QString page = t("<head><title>a</title><TITLE>b</TITLE></head>");
    // A .php template gets no prologue and no generator tag.
    EXPECT_EQ(merge(page, t("/t/a.php")), page); // not an HTML template
    const QString withTag = merge(page, t("/t/a.htm"));
    // The tag is inserted once, before the first title only, followed by CR LF. The second title,
    // written as "<TITLE>", is left alone.
    EXPECT_EQ(withTag, kPrologue + CRLF + t("<head>") + gen + CRLF + t("<title>a</title><TITLE>b</TITLE></head>"));
    const QString already = t("<head>") + gen + t("<title>a</title></head>");
    // When the generator tag is already present it is not added again, and a page without a title
    // gets none.
    EXPECT_EQ(merge(already, t("/t/a.htm")), kPrologue + CRLF + already);
    EXPECT_EQ(merge(t("<p>no title</p>"), t("/t/a.htm")), kPrologue + CRLF + t("<p>no title</p>"));
}

TEST(ExpanderPage, OldPhpNamesModernisedWhenSet)
{
    // Only the old names in their exact case are replaced. $http_get_vars, in lower case, stays as
    // it is.
    const QString php = t("<?php $a=$HTTP_GET_VARS['x']; $b=$HTTP_POST_VARS; $c=$HTTP_COOKIE_VARS; "
                          "$d=$HTTP_SERVER_VARS; $e=$HTTP_POST_FILES; $f=$HTTP_ENV_VARS; $g=$http_get_vars; ?>");
    const QString modern = t("<?php $a=$_GET['x']; $b=$_POST; $c=$_COOKIE; $d=$_SERVER; $e=$_FILES; "
                             "$f=$_ENV; $g=$http_get_vars; ?>");
    EXPECT_EQ(modernisePhpVars(php), modern);

    PageOptions o;
    o.templatePath = t("/t/a.php");
    // php41Vars alone decides whether the names are modernised.
    o.php41Vars = true;
    test::MemoryStaging staging;
    EXPECT_EQ(expandPage(php, o, TagRecord(), {}, staging).value(), modern);
    o.php41Vars = false;
    EXPECT_EQ(expandPage(php, o, TagRecord(), {}, staging).value(), php);
}

TEST(ExpanderPage, ResultsPassOnlyOnTheResultsPage)
{
    // Level-3 tags are expanded only on results.htm. On other pages they stay as written.
    const QString text = t("<<1-titolo>>/<<3-ric>>");
    EXPECT_EQ(merge(text, t("/t/results.htm")), t("Negozio/R"));
    EXPECT_EQ(merge(text, t("/t/a.php")), t("Negozio/<<3-ric>>"));
}

TEST(ExpanderWrite, SelectiveBuildLeavesAnEqualPageAlone)
{
    TempDir dir;
    const QString path = dir.file(t("p.php"));
    struct Case {
        const char* old; // nullptr: no file
        bool selective;
        bool written;
    };
    // The new page "abc" is written as "abc\r\n". A selective build leaves an existing file alone
    // when it equals the page apart from trailing CR LF pairs. A missing or empty file, or a
    // differing one, is written. A non-selective build always writes.
    const Case cases[] = {
        {nullptr, true, true},
        {"", true, true},               // an empty file is always rewritten
        {"abc\r\n", true, false},
        {"abc\r\n\r\n\r\n", true, false}, // any number of trailing CR LF
        {"abc", true, false},
        {"abcd\r\n", true, true},
        {"ab\r\n", true, true},
        {"abc\r\n", false, true},
    };
    for (const Case& c : cases) {
        QFile::remove(path);
        if (c.old)
            writeBytes(path, QByteArray(c.old));
        EXPECT_EQ(writePage(path, t("abc"), c.selective), c.written) << (c.old ? c.old : "none");
        EXPECT_EQ(readBytes(path), c.written ? QByteArray("abc\r\n") : QByteArray(c.old));
    }
    // Characters outside the code page become character references; the euro is in it.
    writePage(path, t("€ \u4e2d"), false);
    EXPECT_EQ(readBytes(path), QByteArray("\x80 &#20013;\r\n"));
    // A folder that does not exist makes writePage throw PageWriteError.
    EXPECT_THROW(writePage(dir.file(t("missing/p.php")), t("x"), false), PageWriteError);
}

TEST(ExpanderMerge, ElaboraFileReadsWritesAndReports)
{
    TempDir dir;
    ShopState shop;
    shop.CostruzioneSelettiva = false;
    ExpanderEnv env;
    env.shop = &shop;
    test::MemorySource source;
    source.page = record({{"titolo", Value(t("Negozio"))}});
    test::MemoryStaging staging;
    ScriptedInteraction user;

    // A missing template: the message names the file without its folders.
    EXPECT_EQ(ElaboraFile(env, source, staging, dir.file(t("manca.htm?n=2")), dir.file(t("out.php")), 0, t(""), 1), 0);
    EXPECT_EQ(user.lastMessage().text, t("Il file manca.htm non è presente nel template selezionato.\r"
                                         "Selezionare un altro template per il sito o un altro modello per i reparti."));
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_FALSE(QFileInfo::exists(dir.file(t("out.php"))));

    // The second merge of a sub-page reads and rewrites the same file.
    const QString page = dir.file(t("cat001.php"));
    writeBytes(page, "<p><<1-titolo>> <<1-elenco>></p>\r\n");
    // With ?n=1 on both paths, the file is read and rewritten in place, and the call returns -1.
    // Only the known <<1-titolo>> tag is replaced; <<1-elenco>> is kept, and one more CR LF ends
    // the page.
    EXPECT_EQ(ElaboraFile(env, source, staging, page + t("?n=1"), page + t("?n=1"), 0, t(""), 1), -1);
    EXPECT_EQ(readBytes(page), QByteArray("<p>Negozio <<1-elenco>></p>\r\n\r\n"));

    // From the second sub-page on nothing is written.
    const QString other = dir.file(t("cat002.php"));
    // An output for sub-page 2 is not written at all.
    EXPECT_EQ(ElaboraFile(env, source, staging, page, other + t("?n=2"), 0, t(""), 1), -1);
    EXPECT_FALSE(QFileInfo::exists(other));

    // A missing staging table fails every merge.
    staging.tables.removeAll(t("ordinamento"));
    EXPECT_THROW(ElaboraFile(env, source, staging, page, other, 0, t(""), 1), DbError);

    // An unclosed tag names the template and the place of the tag in it.
    staging.tables << t("ordinamento");
    const QString bad = dir.file(t("bad.htm"));
    writeBytes(bad, "<html>\r\n<title><<1-titolo>></title>\r\n<p>\r\n\t<<4-saluto\r\n</html>");
    try {
        ElaboraFile(env, source, staging, bad, other, 0, t(""), 1);
        FAIL() << "no error";
    } catch (const TemplateError& e) {
        EXPECT_EQ(e.file(), bad);
        EXPECT_EQ(e.line(), 4);
        EXPECT_EQ(e.column(), 2);
        EXPECT_TRUE(e.message().contains(t("<<4-saluto"))) << e.message().toStdString();
    }
    // The scripted user must report nothing left over.
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// A faulty tag inside the item block of a department page is a template error placed in the
// template, and the sub-page's staging rows are dropped.
TEST(ExpanderMerge, TemplateErrorInsideTheItemBlock)
{
    TempDir dir;
    ShopState shop;
    ExpanderEnv env;
    env.shop = &shop;
    test::MemorySource source;
    source.page = record({{"titolo", Value(t("Reparto"))}});
    source.items = {record({{"ID", Value(1)}, {"titolo", Value(t("Vaso"))}})};
    test::MemoryStaging staging;
    const QString tpl = dir.file(t("modello.htm"));
    writeBytes(tpl, "<html>\r\n<h1><<1-titolo>></h1>\r\n<MX_START>\r\n<b><<2-titolo>></b> <<2-prezzo\r\n<MX_END>\r\n</html>\r\n");
    try {
        // Flag -1 makes this a department page, whose MX_START to MX_END block is expanded for
        // each item.
        ElaboraFile(env, source, staging, tpl, dir.file(t("cat001.php?n=1")), -1, t(""), 1);
        FAIL() << "no error";
    } catch (const TemplateError& e) {
        EXPECT_EQ(e.kind(), TemplateError::Kind::Unclosed);
        EXPECT_EQ(e.file(), tpl);
        EXPECT_EQ(e.line(), 4);
        EXPECT_EQ(e.column(), 21);
        EXPECT_TRUE(e.message().contains(t("<<2-prezzo"))) << e.message().toStdString();
    }
    // Staging rows already produced for the sub-page are dropped along with the error, and no page
    // file is left.
    EXPECT_TRUE(staging.rows.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file(t("cat001.php"))));
}

// A page whose write or rename fails half-way leaves the previous page whole and is reported;
// the page is not synced on its own but recorded for the build's one sync.
TEST(ExpanderWrite, AFailedWriteKeepsThePreviousPageAndIsReported)
{
    TempDir dir;
    const QString path = dir.file(t("index.php"));
    writeBytes(path, "previous\r\n");
    // Each pass injects one failure, first in the write and then in the rename. Either way the old
    // bytes stay whole and no ".mxnew" file is left behind.
    for (const fs::Op op : {fs::Op::Write, fs::Op::Rename}) {
        fs::FaultInjection fault([op](fs::Op o, const QString&) { return o == op; });
        EXPECT_THROW(writePage(path, t("new page"), false), PageWriteError);
        EXPECT_EQ(fault.failures(), 1);
        EXPECT_EQ(readBytes(path), QByteArray("previous\r\n"));
        EXPECT_FALSE(QFileInfo::exists(path + t(".mxnew")));
    }
    fs::SyncCollector written;
    {
        // No sync happens for a page recorded by a collector.
        fs::FaultInjection noSync([](fs::Op o, const QString&) { return o == fs::Op::Sync; });
        // With a collector, the page is written without syncing: a fault on Sync would have been
        // counted. The path is recorded instead.
        EXPECT_TRUE(writePage(path, t("new page"), false, &written));
        EXPECT_EQ(noSync.failures(), 0);
    }
    // sync() flushes the recorded paths and empties the list. The new page is then in place,
    // ending in CR LF.
    EXPECT_EQ(written.pending(), QStringList{path});
    EXPECT_TRUE(written.sync());
    EXPECT_TRUE(written.pending().isEmpty());
    EXPECT_EQ(readBytes(path), QByteArray("new page\r\n"));
}
