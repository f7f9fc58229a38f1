/*
 * Checks how language modules (.lng) and custom tag files (.tag) are read into TagTables. Lines
 * split at CR or CR LF, and each <<n-name>> header opens an entry numbered in an index string.
 * Lookups give the first matching entry's text, or else the tag itself. Loading a language module
 * also appends a default listino_obbligatorio entry when the file lacks one, rewriting the file.
 * The fixture copies a data tree into a temporary folder before each test, because loads may
 * rewrite modules, and points the shop state at the copied shop folder.
 */
#include "common/testutil.h"
#include "generation/tagfiles.h"
#include "platform/files.h"
#include "shop/shopstate.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::t;
using mx::test::readBytes;
using mx::test::TempDir;
using mx::test::writeBytes;

namespace {

// A private copy of the fixture: program folder and shop folder.
class TagFilesTest : public ::testing::Test {
protected:
    // This runs before each test, so every test starts from untouched copies of the fixture files.
    void SetUp() override
    {
        mx::test::copyTree(mx::test::dataDir() + QStringLiteral("/generation/tagfiles"), dir.path());
        // CaricaTagFile looks for the shop's tag file under this folder.
        shop.CartellaNegozio = shopDir();
    }
    QString programDir() const { return dir.path() + QStringLiteral("/program"); }
    QString shopDir() const { return dir.path() + QStringLiteral("/shop"); }
    // Path of a language module in the copied program folder; the name passed in includes its
    // extension.
    QString module(const char* name) const
    {
        return programDir() + QStringLiteral("/languages/") + QString::fromLatin1(name);
    }

    TempDir dir;
    ShopState shop;
    TagTables tags;
};

// Compared byte for byte with what a load appends to an Italian module lacking the entry.
const QByteArray kItalianDefault
    = "Siamo spiacenti, non sei abilitato ad effettuare acquisti: per maggiori informazioni "
      "rivolgiti al gestore del negozio";

} // namespace

// CR or CR LF ends a line and a lone LF stays inside it. A final line end adds no empty line, so
// "\r\n" is one empty line and "" is none.
TEST(TagFileLines, LineEndsAtCrOrCrLf)
{
    struct Case {
        const char* text;
        QStringList lines;
    };
    const Case cases[] = {
        { "a\r\nb", { t("a"), t("b") } },
        { "a\rb\r", { t("a"), t("b") } },
        { "a\nb\r\n", { t("a\nb") } }, // a lone LF stays inside the line
        { "a\r\n\r\n", { t("a"), t("") } },
        { "\r\n", { t("") } },
        { "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitTagFileLines(t(c.text)), c.lines) << c.text;
}

TEST_F(TagFilesTest, ModuleLineFormsAndIndex)
{
    const QByteArray before = readBytes(module("inglese.lng"));
    ASSERT_TRUE(tags.CaricaLngFile(QStringLiteral("inglese"), programDir()));
    EXPECT_EQ(readBytes(module("inglese.lng")), before); // has its default entry: untouched

    // Each entry gets a three-digit number before its whole tag, in file order. Duplicates and
    // case variants get numbers of their own.
    EXPECT_EQ(tags.IndiceTagLingua,
              t("001<<4-pay_ok>>002<<4-pay_ko>>003<<4-carrello_iva>>004<<4-pay_ok>>"
                "005<<4-Pay_ok>>006<<4-multi>>007<<4-listino_obbligatorio>>"));
    // Seven entries plus slot 0, which holds whatever comes before the first header.
    ASSERT_EQ(tags.TestiTagLingua.size(), 8);
    EXPECT_EQ(tags.TestiTagLingua.at(0), QString()); // comment and section before any header

    struct Case {
        const char* tag;
        const char* text;
    };
    const Case cases[] = {
        { "pay_ok", "A\r\nB" },                 // comment and empty line skipped; first wins
        { "<<4-pay_ok>>", "A\r\nB" },           // whole tag or bare name
        { "Pay_ok", "Capital" },                // names differ by case
        { "pay_ko", "" },                       // header without body
        { "carrello_iva", "VAT included\r\n  / indented, kept\r\n [kept too]" },
        { "multi", "line one\nwith a lone LF\r\nline two" },
        { "listino_obbligatorio", "You may not buy here" },
        { "missing", "<<4-missing>>" },
        { "<<4-missing>>", "<<4-missing>>" },
        { "pay", "<<4-pay>>" },                 // no partial matches
    };
    // Lookups take a bare name or the whole tag and are case-sensitive. An unknown name comes back
    // as its whole tag.
    for (const Case& c : cases)
        EXPECT_EQ(tags.TestoTagLingua(t(c.tag)), t(c.text)) << c.tag;
}

// The module has no listino_obbligatorio entry. The load appends a blank line, the header and the
// default text with no final line end, and rewrites the file.
TEST_F(TagFilesTest, DefaultEntryAppendedAndFileRewritten)
{
    const QString path = module("Italiano.lng");
    const QByteArray before = readBytes(path);
    // The module name is found without regard to case, and picks the Italian text.
    ASSERT_TRUE(tags.CaricaLngFile(QStringLiteral("italiano"), programDir()));

    const QByteArray after = readBytes(path);
    EXPECT_EQ(after, before + "\r\n\r\n<<4-listino_obbligatorio>>\r\n" + kItalianDefault);
    EXPECT_EQ(tags.TestoTagLingua(QStringLiteral("listino_obbligatorio")),
              QString::fromLatin1(kItalianDefault));
    EXPECT_EQ(tags.TestoTagLingua(QStringLiteral("pay_ko")),
              t("Pagamento non riuscito: è possibile riprovare"));
    // Counting the files shows the rewrite leaves nothing beside the modules.
    EXPECT_EQ(QDir(programDir() + QStringLiteral("/languages")).entryList(QDir::Files).size(), 3)
        << "no temporary file left beside the module";

    // Later loads find the entry and leave the file alone.
    TagTables again;
    ASSERT_TRUE(again.CaricaLngFile(QStringLiteral("Italiano"), programDir()));
    EXPECT_EQ(readBytes(path), after);
    // The appended entry, read from disk, gives the same index as the one added in memory.
    EXPECT_EQ(again.IndiceTagLingua, tags.IndiceTagLingua);
}

// The default text depends on the module name regardless of case. The Italian and French names get
// their own text, and any other name, as tedesco shows, gets the English one.
TEST(TagFiles, DefaultTextByModuleName)
{
    struct Case {
        const char* module;
        const char* start;
    };
    const Case cases[] = {
        { "ITALIANO", "Siamo spiacenti" },
        { "Francese", "Nous sommes d&eacutesol&eacutes, mais" },
        { "inglese", "Sorry, you're not allowed" },
        { "tedesco", "Sorry, you're not allowed" },
    };
    for (const Case& c : cases) {
        TempDir program;
        const QString file = program.path() + QStringLiteral("/languages/")
            + QString::fromLatin1(c.module) + QStringLiteral(".lng");
        // A module with one entry and no default, so each load appends the default.
        writeBytes(file, "<<4-pay_ok>>\r\nOK\r\n");
        TagTables t;
        ASSERT_TRUE(t.CaricaLngFile(QString::fromLatin1(c.module), program.path()));
        const QString text = t.TestoTagLingua(QStringLiteral("listino_obbligatorio"));
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.start))) << c.module << ": " << text.toStdString();
        EXPECT_EQ(text, TagTables::defaultListinoObbligatorio(QString::fromLatin1(c.module)));
        EXPECT_TRUE(readBytes(file).endsWith(text.toLatin1())) << "no line end after the text";
    }
}

// A comment line naming listino_obbligatorio is enough to stop the append. Yet it makes no entry,
// so the lookup gives back the tag.
TEST_F(TagFilesTest, EntryMentionedInACommentIsNotAdded)
{
    const QByteArray before = readBytes(module("commento.lng"));
    ASSERT_TRUE(tags.CaricaLngFile(QStringLiteral("commento"), programDir()));
    EXPECT_EQ(readBytes(module("commento.lng")), before);
    EXPECT_EQ(tags.TestoTagLingua(QStringLiteral("listino_obbligatorio")),
              t("<<4-listino_obbligatorio>>"));
    EXPECT_EQ(tags.TestoTagLingua(QStringLiteral("pay_ok")), t("OK"));
}

// With renames failing, the rewritten module cannot replace the old one. The file keeps its bytes,
// and the load still succeeds with what the file holds, minus the default entry.
TEST_F(TagFilesTest, ModuleThatCannotBeRewrittenIsLoadedAsItIs)
{
    const QString path = module("Italiano.lng");
    const QByteArray before = readBytes(path);
    bool loaded = false;
    {
        test::FailingRenames failing;
        loaded = tags.CaricaLngFile(QStringLiteral("italiano"), programDir());
    }

    ASSERT_TRUE(loaded);
    EXPECT_EQ(readBytes(path), before) << "an interrupted write leaves the module intact";
    EXPECT_EQ(tags.TestoTagLingua(QStringLiteral("listino_obbligatorio")),
              t("<<4-listino_obbligatorio>>"));
    EXPECT_EQ(tags.TestoTagLingua(QStringLiteral("pay_ok")), t("Pagamento riuscito"));
}

// A name that is missing, empty or reaches outside the languages folder makes the load fail. It
// also clears what the earlier load gave: an empty index, one empty text, and lookups that return
// the tag.
TEST_F(TagFilesTest, MissingOrUnsafeModuleLoadsNothing)
{
    ASSERT_TRUE(tags.CaricaLngFile(QStringLiteral("inglese"), programDir()));
    for (const char* name : { "manca", "../personal", "", ".." }) {
        EXPECT_FALSE(tags.CaricaLngFile(QString::fromLatin1(name), programDir())) << name;
        EXPECT_EQ(tags.IndiceTagLingua, QString());
        EXPECT_EQ(tags.TestiTagLingua, QStringList(1));
        EXPECT_EQ(tags.TestoTagLingua(QStringLiteral("pay_ok")), t("<<4-pay_ok>>"));
    }
    EXPECT_FALSE(QFileInfo::exists(module("manca.lng")));
}

// The shop's tag file is read before the program's personal.tag, and both are numbered in one
// sequence. TagDelNegozio lists the shop's numbers as #nnn, here 001 and 002, and isShopTag
// answers from it.
TEST_F(TagFilesTest, CustomTagsShopFileFirst)
{
    tags.CaricaTagFile(shop, programDir());

    EXPECT_EQ(tags.IndiceTagPersonali,
              t("001<<5-common>>002<<5-shop_only>>003<<5-common>>004<<5-footer>>005<<5-spaced>>"));
    EXPECT_EQ(tags.TagDelNegozio, t("#001#002"));
    EXPECT_EQ(tags.NomiTagPersonali,
              QStringList({ t(""), t("common"), t("shop_only"), t("common"), t("footer"), t("spaced") }));
    EXPECT_TRUE(tags.isShopTag(2));
    EXPECT_FALSE(tags.isShopTag(3));

    struct Case {
        const char* tag;
        const char* text;
    };
    const Case cases[] = {
        { "common", "shop body" },                          // the shop's entry hides the program's
        { "<<5-common>>", "shop body" },
        { "shop_only", "Negozio di prova\r\norphan line" }, // lines before the program file's
                                                            // first header join the last shop tag
        { "footer", "first\r\n\r\nsecond\r\n" },             // leading empty lines dropped
        { "spaced", "/ not a comment here\r\n[nor a section]" },
        { "Common", "<<5-Common>>" },
        { "<<4-common>>", "<<4-common>>" },                 // a whole tag of another pass: as is
    };
    for (const Case& c : cases)
        EXPECT_EQ(tags.TestoTagPersonale(t(c.tag)), t(c.text)) << c.tag;
}

TEST_F(TagFilesTest, CustomTagsOffOrMissingFiles)
{
    tags.CaricaTagFile(shop, programDir());
    // Clearing the index turns lookups off: each tag comes back as written.
    tags.IndiceTagPersonali.clear(); // the build switched custom tags off
    EXPECT_EQ(tags.TestoTagPersonale(QStringLiteral("common")), t("<<5-common>>"));

    // No shop file: the program file alone, numbered from 1, nothing belongs to the shop.
    QFile::remove(shopDir() + QStringLiteral("/shoptag.tag"));
    // Without a shop file, slot 0 keeps the program file's lines before its first header instead
    // of joining them to a shop tag.
    tags.CaricaTagFile(shop, programDir());
    EXPECT_TRUE(tags.IndiceTagPersonali.startsWith(t("001<<5-common>>002<<5-footer>>")));
    EXPECT_EQ(tags.TagDelNegozio, QString());
    EXPECT_EQ(tags.TestiTagPersonali.at(0), t("orphan line"));
    EXPECT_EQ(tags.TestoTagPersonale(QStringLiteral("common")), t("program body"));

    // No program file: what the shop file gave (reloading resets the table first).
    writeBytes(shopDir() + QStringLiteral("/ShopTag.TAG"), "<<5-a>>\r\nx\r\n");
    QFile::remove(programDir() + QStringLiteral("/personal.tag"));
    // The shop file is found despite the case of its name. Reloading starts from empty tables, so
    // nothing of the removed program file stays.
    tags.CaricaTagFile(shop, programDir());
    EXPECT_EQ(tags.IndiceTagPersonali, t("001<<5-a>>"));
    EXPECT_EQ(tags.TagDelNegozio, t("#001"));
    EXPECT_EQ(tags.TestiTagPersonali, QStringList({ t(""), t("x") }));

    // Neither file.
    QFile::remove(shopDir() + QStringLiteral("/ShopTag.TAG"));
    tags.CaricaTagFile(shop, programDir());
    EXPECT_EQ(tags.IndiceTagPersonali, QString());
    EXPECT_EQ(tags.TestoTagPersonale(QStringLiteral("a")), t("<<5-a>>"));
}

// The module holds 1001 entries plus the default header. Only the first 999 enter the tables, so
// with slot 0 there are 1000 texts and e1000 is unknown.
TEST_F(TagFilesTest, AtMost999Entries)
{
    QByteArray text;
    for (int i = 1; i <= 1001; ++i)
        text += "<<4-e" + QByteArray::number(i) + ">>\r\nt" + QByteArray::number(i) + "\r\n";
    text += "<<4-listino_obbligatorio>>\r\n";
    writeBytes(module("grande.lng"), text);

    ASSERT_TRUE(tags.CaricaLngFile(QStringLiteral("grande"), programDir()));
    EXPECT_EQ(tags.TestiTagLingua.size(), 1000);
    EXPECT_EQ(tags.TestoTagLingua(QStringLiteral("e1")), t("t1"));
    EXPECT_EQ(tags.TestoTagLingua(QStringLiteral("e999")), t("t999"));
    EXPECT_EQ(tags.TestoTagLingua(QStringLiteral("e1000")), t("<<4-e1000>>"));
    EXPECT_TRUE(tags.IndiceTagLingua.endsWith(t("999<<4-e999>>")));
}
