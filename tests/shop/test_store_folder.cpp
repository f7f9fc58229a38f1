// serverpath.net, the emptying of work folders, the folder-tree copy, the folder tests and the
// page extension.
#include "shop/test_store_base.h"

#include "shop/pageextension.h"
#include "platform/files.h"
#include "shop/shopfolder.h"

#include <QDirIterator>
#include <QFile>
#include <functional>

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

namespace {

// Every entry below folder, sorted: "x/" for a folder, "a.txt=content" for a file.
QStringList treeOf(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        if (it.fileInfo().isSymLink())
            out << rel + QStringLiteral("@");
        else if (it.fileInfo().isDir())
            out << rel + QLatin1Char('/');
        else
            out << rel + QLatin1Char('=') + QString::fromUtf8(readBytes(path));
    }
    out.sort();
    return out;
}

QStringList strings(const std::vector<const char*>& texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

void put(const QString& folder, const std::vector<const char*>& entries)
{
    for (const QString& e : strings(entries)) {
        if (e.endsWith(QLatin1Char('/')))
            QDir().mkpath(folder + QLatin1Char('/') + e);
        else
            writeBytes(folder + QLatin1Char('/') + e.section(QLatin1Char('='), 0, 0),
                       e.section(QLatin1Char('='), 1).toUtf8());
    }
}

} // namespace

// The folder list and the copy made from it: a folder's own entries (by name without regard
// to case), then its sub-folders' lists; hidden entries neither listed nor copied; links to
// folders not followed; every failure counted and skipped.
TEST(FolderCopy, ListAndCopyOfATree)
{
    const auto link = [](const QString& target, const QString& at) { ASSERT_TRUE(QFile::link(target, at)); };
    struct Case {
        const char* name;
        std::vector<const char*> source;      // entries written under the source (see put)
        std::vector<const char*> destination; // entries already in the destination
        std::function<void(const QString& src)> extra;
        const char* list;        // ListaFile of the source
        int failed;
        std::vector<const char*> after;       // the destination's tree afterwards
        bool failRenameOfB = false;
    };
    const Case cases[] = {
        { "only empty sub-folders", { "x/", "y/z/" }, {}, {}, ">/x\r\n>/y\r\n>/y/z\r\n", 0, { "x/", "y/", "y/z/" } },
        { "own entries first, then each sub-folder", { "a.txt=A", "M/b.txt=B", "z.txt=Z" }, {}, {},
          "/a.txt\r\n>/M\r\n/z.txt\r\n/M/b.txt\r\n", 0, { "M/", "M/b.txt=B", "a.txt=A", "z.txt=Z" } },
        { "files are replaced, the destination's others stay", { "a.txt=nuovo", "x/b.txt=B" },
          { "a.txt=vecchio", "resta.txt=R", "x/c.txt=C" }, {}, "/a.txt\r\n>/x\r\n/x/b.txt\r\n", 0,
          { "a.txt=nuovo", "resta.txt=R", "x/", "x/b.txt=B", "x/c.txt=C" } },
        { "hidden entries are left out", { ".keep=", ".git/config=c", "a.txt=A", "x/.nascosto=n" }, {}, {},
          "/a.txt\r\n>/x\r\n", 0, { "a.txt=A", "x/" } },
        { "a missing source copies nothing and counts", {}, {}, {}, "", 1, {} },
        { "a link loop is not followed", { "a.txt=A", "x/f.txt=F" }, {},
          [&](const QString& src) { link(src, src + QStringLiteral("/x/indietro")); },
          "/a.txt\r\n>/x\r\n/x/f.txt\r\n", 1, { "a.txt=A", "x/", "x/f.txt=F" } },
        { "a name with a line break is left out", { "a.txt=A", "b\nc.txt=X" }, {}, {}, "/a.txt\r\n", 1,
          { "a.txt=A" } },
        { "a file that cannot be written is skipped", { "a.txt=A", "x/b.txt=B", "x/c.txt=C" }, {}, {},
          "/a.txt\r\n>/x\r\n/x/b.txt\r\n/x/c.txt\r\n", 1, { "a.txt=A", "x/", "x/c.txt=C" }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const QString src = tmp.path() + QStringLiteral("/sorgente");
        const QString dst = tmp.path() + QStringLiteral("/destinazione");
        QDir().mkpath(dst);
        if (!c.source.empty() || c.extra)
            QDir().mkpath(src);
        put(src, c.source);
        put(dst, c.destination);
        if (c.extra)
            c.extra(src);
        EXPECT_EQ(ListaFile(src, QString()), QString::fromUtf8(c.list));
        const fs::FaultInjection faults([&](fs::Op op, const QString& path) {
            return c.failRenameOfB && op == fs::Op::Rename && path.endsWith(QStringLiteral("/b.txt"));
        });
        EXPECT_EQ(CopiaCartella(src, dst), c.failed);
        EXPECT_EQ(treeOf(dst), strings(c.after));
    }
}

TEST(FolderCopy, ASubFolderListAndAMissingDestination)
{
    TempDir tmp;
    const QString src = tmp.path() + QStringLiteral("/sorgente");
    put(src, { "a.txt=A", "x/b.txt=B", "x/y/" });
    EXPECT_EQ(ListaFile(src, QStringLiteral("/x")), QStringLiteral("/x/b.txt\r\n>/x/y\r\n"));
    // The destination is not made: each of the four entries fails.
    EXPECT_EQ(CopiaCartella(src, tmp.path() + QStringLiteral("/manca")), 4);
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/manca")));
}

namespace {

// The two folders of a copy, made in tmp: "sorgente" and "destinazione".
std::pair<QString, QString> sourceAndDestination(const TempDir& tmp)
{
    const QString src = tmp.path() + QStringLiteral("/sorgente");
    const QString dst = tmp.path() + QStringLiteral("/destinazione");
    QDir().mkpath(src);
    QDir().mkpath(dst);
    return { src, dst };
}

} // namespace

// Names that an archive made on Windows left in the code page are listed as their text, and
// their copies bear the names as UTF-8; a name of the longest legal length is copied too.
TEST(FolderCopy, CodePageAndLongestNamesAreListedAndCopied)
{
    TempDir tmp;
    const auto [src, dst] = sourceAndDestination(tmp);
    writeNativeFile(QFile::encodeName(src) + "/perch\xe8.jpg", "P");
    writeNativeFile(QFile::encodeName(src) + "/Caff\xe8/men\xf9.htm", "M");
    const QString lungo = QString(251, QLatin1Char('l')) + QStringLiteral(".htm"); // 255 bytes
    writeBytes(src + QLatin1Char('/') + lungo, "L");

    EXPECT_EQ(ListaFile(src, QString()),
              QString::fromUtf8(">/Caffè\r\n/%1\r\n/perchè.jpg\r\n/Caffè/menù.htm\r\n").arg(lungo));
    EXPECT_EQ(CopiaCartella(src, dst), 0);
    EXPECT_EQ(treeOf(dst), strings({ "Caffè/", "Caffè/menù.htm=M" }) + QStringList { lungo + QStringLiteral("=L") }
                               + strings({ "perchè.jpg=P" }));
}

// Names that read alike ("perché.jpg" in UTF-8 and in the code page side by side, as an archive
// from Windows unpacked beside files saved here leaves it, and two "Caffè" folders so) are
// listed twice; the copy holds both, each with its own content under its own bytes.
TEST(FolderCopy, TwinNamesAreCopiedEachWithItsOwnContent)
{
    TempDir tmp;
    const auto [src, dst] = sourceAndDestination(tmp);
    const QMap<QByteArray, QByteArray> copied = writeTwinNames(src, true);
    EXPECT_EQ(ListaFile(src, QString()), t(">/Caffè\r\n>/Caffè\r\n/perché.jpg\r\n/perché.jpg\r\n/solò.txt\r\n"
                                           "/Caffè/menù.htm\r\n/Caffè/menù.htm\r\n"));
    EXPECT_EQ(CopiaCartella(src, dst), 0);
    EXPECT_EQ(nativeTree(dst), copied);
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
