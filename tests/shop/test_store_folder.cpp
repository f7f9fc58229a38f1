// serverpath.net, the emptying of work folders, the folder tests and the page extension.
#include "shop/test_store_base.h"

#include "shop/pageextension.h"
#include "platform/files.h"
#include "shop/shopfolder.h"

#include <QFile>

using namespace mx;
using namespace mx::test;

TEST(ServerPath, ReadingNamesTheShopOrTheProgramFolder)
{
    TempDir tmp;
    const QString program = tmp.path();
    struct Case {
        const char* name;
        QByteArray content; // "-" = no file
        QString expected;
    };
    const Case cases[] = {
        { "no file", "-", program },
        { "empty file", "", program },
        { "one line", "/negozi/uno\r\n", QStringLiteral("/negozi/uno") },
        { "blanks around, more lines", "  /negozi/due  \r\n/negozi/tre\r\n", QStringLiteral("/negozi/due") },
        { "no line end", "/negozi/quattro", QStringLiteral("/negozi/quattro") },
        { "line ended by CR alone", "/negozi/cinque\r/x", QStringLiteral("/negozi/cinque") },
        { "blank first line names no folder", "   \r\n/negozi/sei\r\n", QString() },
        { "code-page text", "/negozi/caff\xe8\r\n", QStringLiteral("/negozi/caffè") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(program + QStringLiteral("/serverpath.net"));
        if (c.content != "-")
            writeBytes(program + QStringLiteral("/serverpath.net"), c.content);
        EXPECT_EQ(LeggiServerPath(program), c.expected);
    }
}

TEST(ServerPath, WritingRecordsTheFolderOrDeletesTheFile)
{
    TempDir tmp;
    const QString program = tmp.path() + QStringLiteral("/Program");
    QDir().mkpath(program);
    const QString file = program + QStringLiteral("/serverpath.net");
    struct Case {
        const char* name;
        QString folder;
        QByteArray bytes; // "-" = no file afterwards
    };
    const Case cases[] = {
        { "a shop", QStringLiteral("/negozi/caffè"), "/negozi/caff\xe8\r\n" },
        { "outside the code page", QStringLiteral("/negozi/Ωmega"), "\xEF\xBB\xBF/negozi/\xCE\xA9mega\r\n" },
        { "the program folder", program, "-" },
        { "the program folder with a trailing separator and a dot", program + QStringLiteral("/./"), "-" },
        // On Linux a name in other case is another folder: it is recorded, and the program
        // folder's file is not taken for the program folder's own shop.
        { "a folder differing only in case", tmp.path() + QStringLiteral("/program"),
          (tmp.path() + QStringLiteral("/program\r\n")).toLocal8Bit() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, "/vecchio\r\n");
        EXPECT_TRUE(ScriviServerPath(program, c.folder));
        if (c.bytes == "-") {
            EXPECT_FALSE(QFile::exists(file));
        } else {
            EXPECT_EQ(readBytes(file), c.bytes);
            EXPECT_EQ(LeggiServerPath(program), c.folder); // read back as written
        }
    }
}

TEST(ShopFolder, SvuotaCartellaDeletesOnlyOrdinaryWritableFiles)
{
    TempDir tmp;
    const QString f = tmp.path();
    for (const char* name : { "a.htm", "b.php", "senza estensione", ".nascosto", "sotto/c.htm", "sola.lettura" })
        writeBytes(f + QLatin1Char('/') + QLatin1String(name), "x");
    QFile::setPermissions(f + QStringLiteral("/sola.lettura"), QFileDevice::ReadOwner);

    SvuotaCartella(f);

    EXPECT_EQ(QDir(f).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList { QStringLiteral(".nascosto"), QStringLiteral("sola.lettura"), QStringLiteral("sotto") }));
    EXPECT_TRUE(QFile::exists(f + QStringLiteral("/sotto/c.htm")));
    SvuotaCartella(f + QStringLiteral("/manca")); // nothing to do, nothing reported
}

TEST(ShopFolder, PathTests)
{
    for (const char* root : { "/", "C:\\", "c:/" })
        EXPECT_TRUE(isDriveRoot(QLatin1String(root))) << root;
    for (const char* other : { "", "/home", "C:\\negozio", "C:", "//" })
        EXPECT_FALSE(isDriveRoot(QLatin1String(other))) << other;
    EXPECT_TRUE(sameFolder(QStringLiteral("/a/b/c/"), QStringLiteral("/a/b/./c")));
    EXPECT_FALSE(sameFolder(QStringLiteral("/a/B/c/"), QStringLiteral("/A/b/./c"))) << "case counts on Linux";
    EXPECT_FALSE(sameFolder(QStringLiteral("/a/b"), QStringLiteral("/a/bc")));
    EXPECT_FALSE(sameFolder(QString(), QString()));
    // A link to a folder is that folder.
    TempDir tmp;
    const QString real = tmp.path() + QStringLiteral("/negozio");
    QDir().mkpath(real);
    ASSERT_TRUE(QFile::link(real, tmp.path() + QStringLiteral("/collegamento")));
    EXPECT_TRUE(sameFolder(real, tmp.path() + QStringLiteral("/collegamento/")));
}

TEST(PageExtension, CleaningOfATypedExtension)
{
    struct Case {
        const char* typed;
        const char* cleaned;
    };
    const Case cases[] = {
        { " .HTML ", ".html" }, { "php", ".php" },   { ".PHP", ".php" },       { "shtml", ".shtml" },
        { ".abcdefgh", ".abcde" }, { ".asp.net", ".asp" }, { "x-y", ".x" }, { "_x", ".htm" },
        { ".", ".htm" },        { "", ".htm" },      { "   ", ".htm" },         { "htm5", ".htm5" },
        // Only blanks are trimmed: a tab is a character like any other that is not a letter.
        { "\t.asp", ".htm" },   { ".asp\t", ".asp" }, { " \tphp", ".htm" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PulisciEstensione(QLatin1String(c.typed)), QLatin1String(c.cleaned)) << c.typed;
}

TEST_F(StoreTest, PageExtensionAndIndexAddress)
{
    const QString folder = shop(QStringLiteral("negozio"));
    state.CartellaNegozio = folder;
    ASSERT_EQ(store->CaricaNegozio(), 1);
    DataSource& generale = window.dataSource(ShopData::Generale);

    window.url = QStringLiteral("www.esempio.it");
    EXPECT_EQ(NomeIndex(&window), QStringLiteral(".php"));
    EXPECT_EQ(window.urlNegozio, QStringLiteral("http://www.esempio.it/index.php"));

    struct Case {
        const char* typed;
        const char* stored;
        const char* box;
    };
    const Case cases[] = {
        { " .HTML ", ".html", "http://www.esempio.it/index.html" },
        { "PHP", ".html", "http://www.esempio.it/index.php" }, // equal to the page extension: nothing stored
        { "shtml", ".shtml", "http://www.esempio.it/index.shtml" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SalvaEstensione(&window, QLatin1String(c.typed));
        EXPECT_EQ(generale.field(QStringLiteral("estensione")).toString(), QLatin1String(c.stored));
        EXPECT_EQ(window.urlNegozio, QLatin1String(c.box));
    }
    generale.refresh();
    EXPECT_EQ(generale.field(QStringLiteral("estensione")).toString(), QStringLiteral(".shtml")); // saved

    window.url.clear();
    EXPECT_EQ(NomeIndex(&window), QStringLiteral(".php"));
    EXPECT_TRUE(window.urlNegozio.isEmpty());
    SalvaEstensione(&window, QStringLiteral("asp"));
    EXPECT_TRUE(window.urlNegozio.isEmpty());
    EXPECT_EQ(NomeIndex(), QStringLiteral(".php"));
}
