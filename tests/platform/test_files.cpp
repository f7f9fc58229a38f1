#include "common/testutil.h"
#include "platform/files.h"
#include "platform/filesystem.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace mx;
using mx::test::TempDir;

namespace {

const QDateTime kOld(QDate(2004, 5, 6), QTime(7, 8, 9), Qt::UTC);

void makeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = kOld)
{
    test::writeBytes(path, bytes);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

QDateTime modified(const QString& path) { return QFileInfo(path).lastModified().toUTC(); }

QStringList names(const std::vector<const char*>& list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromLatin1(n);
    return out;
}

std::string joined(const QStringList& list) { return list.join(QLatin1Char('|')).toStdString(); }

} // namespace

TEST(Files, ListFilesMatchesWithoutCaseAndSkipsHidden)
{
    TempDir d;
    for (const char* n : { "Modello1.htm", "modello2.HTM", "MODELLO3.htm", "modello.txt",
                           ".modello4.htm", "other.htm", "README", "[a].htm", "a.htm" })
        makeFile(d.file(QString::fromLatin1(n)), "x");
    QDir(d.path()).mkdir(QStringLiteral("modelloDir.htm"));

    struct Case {
        const char* pattern;
        std::vector<const char*> expected;
    };
    const Case cases[] = {
        { "modello*.htm", { "Modello1.htm", "modello2.HTM", "MODELLO3.htm" } },
        { "MODELLO?.HTM", { "Modello1.htm", "modello2.HTM", "MODELLO3.htm" } },
        { "*", { "[a].htm", "a.htm", "modello.txt", "Modello1.htm", "modello2.HTM", "MODELLO3.htm",
                 "other.htm", "README" } },
        { "*.*", { "[a].htm", "a.htm", "modello.txt", "Modello1.htm", "modello2.HTM", "MODELLO3.htm",
                   "other.htm", "README" } },
        { "[a].htm", { "[a].htm" } },
        { "*.gif", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(joined(listFiles(d.path(), QString::fromLatin1(c.pattern))), joined(names(c.expected)))
            << c.pattern;

    EXPECT_TRUE(listFiles(d.file(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(listFiles(QString()).isEmpty());
}

TEST(Files, ListFoldersAndFindNoCase)
{
    TempDir d;
    for (const char* n : { "beta", "Alpha", ".hidden", "gamma" })
        QDir(d.path()).mkdir(QString::fromLatin1(n));
    makeFile(d.file(QStringLiteral("Logo.GIF")), "x");
    makeFile(d.file(QStringLiteral("logo.gif")), "y");
    makeFile(d.file(QStringLiteral("Banner.JPG")), "z");

    EXPECT_EQ(joined(listFolders(d.path())), "Alpha|beta|gamma");

    EXPECT_EQ(findNoCase(d.path(), QStringLiteral("banner.jpg")), QStringLiteral("Banner.JPG"));
    EXPECT_EQ(findNoCase(d.path(), QStringLiteral("logo.gif")), QStringLiteral("logo.gif"));
    EXPECT_EQ(findNoCase(d.path(), QStringLiteral("ALPHA")), QStringLiteral("Alpha"));
    EXPECT_EQ(findNoCase(d.path(), QStringLiteral("missing.gif")), QString());

    EXPECT_TRUE(fileExists(d.file(QStringLiteral("Banner.JPG"))));
    EXPECT_FALSE(fileExists(d.file(QStringLiteral("beta"))));
    EXPECT_TRUE(folderExists(d.file(QStringLiteral("beta"))));
    EXPECT_FALSE(folderExists(d.file(QStringLiteral("Banner.JPG"))));
    EXPECT_FALSE(fileExists(QString()));
}

TEST(Files, CopyFileReplacesTargetAndKeepsModificationTime)
{
    TempDir d;
    const QString from = d.file(QStringLiteral("a.jpg"));
    const QString to = d.file(QStringLiteral("b.jpg"));
    makeFile(from, QByteArray(200000, 'a'));
    makeFile(to, "older and shorter", QDateTime::currentDateTimeUtc());

    ASSERT_TRUE(copyFile(from, to));
    EXPECT_EQ(test::readBytes(to), QByteArray(200000, 'a'));
    EXPECT_EQ(modified(to), kOld);

    // A failed copy leaves the target as it was.
    EXPECT_FALSE(copyFile(d.file(QStringLiteral("missing.jpg")), to));
    EXPECT_FALSE(copyFile(from, d.file(QStringLiteral("no/such/folder/c.jpg"))));
    EXPECT_EQ(test::readBytes(to), QByteArray(200000, 'a'));
    EXPECT_EQ(joined(QDir(d.path()).entryList(QDir::Files | QDir::Hidden)), "a.jpg|b.jpg");
}

TEST(Files, CopyFolderCopiesTheTreeOverExistingFiles)
{
    TempDir src, dst;
    makeFile(src.file(QStringLiteral("index.htm")), "new index");
    makeFile(src.file(QStringLiteral("img/logo.gif")), "logo");
    makeFile(src.file(QStringLiteral("img/sub/deep.png")), "deep");
    makeFile(src.file(QStringLiteral(".htaccess")), "deny");
    QDir(src.path()).mkpath(QStringLiteral("empty"));
    makeFile(dst.file(QStringLiteral("index.htm")), "old index", QDateTime::currentDateTimeUtc());
    makeFile(dst.file(QStringLiteral("keep.txt")), "keep");

    ASSERT_TRUE(copyFolder(src.path(), dst.path()));
    EXPECT_EQ(test::readBytes(dst.file(QStringLiteral("index.htm"))), "new index");
    EXPECT_EQ(test::readBytes(dst.file(QStringLiteral("img/sub/deep.png"))), "deep");
    EXPECT_EQ(test::readBytes(dst.file(QStringLiteral(".htaccess"))), "deny");
    EXPECT_EQ(test::readBytes(dst.file(QStringLiteral("keep.txt"))), "keep");
    EXPECT_TRUE(folderExists(dst.file(QStringLiteral("empty"))));
    EXPECT_EQ(modified(dst.file(QStringLiteral("img/logo.gif"))), kOld);

    EXPECT_FALSE(copyFolder(src.file(QStringLiteral("missing")), dst.path()));
}

TEST(Files, AtomicWriteReplacesOrLeavesTheOldFileIntact)
{
    TempDir d;
    const QString path = d.file(QStringLiteral("personal.tag"));
    ASSERT_TRUE(writeFileAtomic(path, "first"));
    ASSERT_TRUE(writeFileAtomic(path, "second version"));
    EXPECT_EQ(test::readBytes(path), "second version");

    bool written = true, createdNew = true;
    {
        test::FailingRenames failing;
        written = writeFileAtomic(path, "third, never seen");
        createdNew = writeFileAtomic(d.file(QStringLiteral("new.tag")), "x");
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(createdNew);
    EXPECT_EQ(test::readBytes(path), "second version");
    // No temporary file stays behind, and the failed new file does not exist.
    EXPECT_EQ(joined(QDir(d.path()).entryList(QDir::Files | QDir::Hidden)), "personal.tag");

    EXPECT_FALSE(writeFileAtomic(d.file(QStringLiteral("no/such/folder/x")), "x"));
}

TEST(Files, ReadFileBytesTellsWhetherItRead)
{
    TempDir d;
    bool ok = false;
    makeFile(d.file(QStringLiteral("empty")), QByteArray());
    EXPECT_EQ(readFileBytes(d.file(QStringLiteral("empty")), &ok), QByteArray());
    EXPECT_TRUE(ok);
    EXPECT_EQ(readFileBytes(d.file(QStringLiteral("missing")), &ok), QByteArray());
    EXPECT_FALSE(ok);
    EXPECT_EQ(readFileBytes(d.path(), &ok), QByteArray());
    EXPECT_FALSE(ok);
}

TEST(Files, ReadFileTakesTheWholeFileItsHeadOrItsTail)
{
    TempDir d;
    QByteArray big(200 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    makeFile(d.file(QStringLiteral("big")), big);
    const struct {
        qint64 limit;
        qsizetype expected;
    } cases[] = {{-1, big.size()}, {0, 0}, {100, 100}, {64 * 1024 + 3, 64 * 1024 + 3}, {big.size() + 10, big.size()}};
    for (const auto& c : cases) {
        QByteArray out("stale");
        ASSERT_TRUE(fs::readFile(d.file(QStringLiteral("big")), &out, c.limit)) << c.limit;
        EXPECT_EQ(out, big.left(c.expected)) << c.limit;
    }
    for (const auto& c : cases) {
        QByteArray out("stale");
        ASSERT_TRUE(fs::readFileTail(d.file(QStringLiteral("big")), c.limit, &out)) << c.limit;
        EXPECT_EQ(out, c.limit < 0 ? QByteArray() : big.right(c.expected)) << c.limit;
    }
    QByteArray out("stale");
    EXPECT_FALSE(fs::readFile(d.file(QStringLiteral("missing")), &out, 100));
    EXPECT_TRUE(out.isEmpty());
    out = "stale";
    EXPECT_FALSE(fs::readFileTail(d.file(QStringLiteral("missing")), 100, &out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(fs::readFileTail(d.path(), 100, &out));
}

TEST(Files, TogliBackslashDropsOneTrailingSeparator)
{
    const char* cases[][2] = {
        { "C:/", "C:" },   { "C:\\", "C:" }, { "a//", "a/" }, { "a\\\\", "a\\" },
        { "", "" },        { "/", "" },      { "/home/shop", "/home/shop" },
        { "/home/shop/", "/home/shop" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TogliBackslash(QString::fromLatin1(c[0])), QString::fromLatin1(c[1])) << c[0];
}

TEST(Files, JoinPathUsesOneSeparator)
{
    const char* cases[][3] = {
        { "/shop", "img", "/shop/img" },   { "/shop/", "img", "/shop/img" },
        { "/shop//", "/img", "/shop/img" }, { "/", "tmp", "/tmp" },
        { "", "img", "img" },              { "/shop", "", "/shop" },
        { "C:\\shop\\", "a.htm", "C:\\shop/a.htm" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinPath(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])),
                  QString::fromLatin1(c[2]))
            << c[0] << " + " << c[1];
}

// A collector that syncs files as they are recorded gives the same answer at sync() as one that
// syncs them all then: every recorded file that still exists synced, a removed one skipped, the
// first failure reported with its file, and nothing left waiting when it is dropped unsynced.
TEST(Files, BackgroundSyncReportsLikeTheSyncAtTheEnd)
{
    TempDir dir;
    for (const auto when : {fs::SyncCollector::When::AtSync, fs::SyncCollector::When::AsRecorded}) {
        SCOPED_TRACE(int(when));
        fs::SyncCollector collector(when);
        QStringList paths;
        for (int i = 0; i < 50; ++i) {
            paths << dir.file(QStringLiteral("p%1.php").arg(i));
            ASSERT_TRUE(fs::writeAtomic(paths.last(), QByteArray("x"), fs::Durability::Deferred, QDateTime(), &collector));
        }
        ASSERT_TRUE(QFile::remove(paths[3])); // a scratch file removed after it was written
        EXPECT_EQ(collector.pending(), paths);
        EXPECT_TRUE(collector.sync());
        EXPECT_TRUE(collector.pending().isEmpty());

        const QString bad = dir.file(QStringLiteral("bad.php"));
        {
            fs::FaultInjection noSync([&](fs::Op o, const QString& p) { return o == fs::Op::Sync && p == bad; });
            ASSERT_TRUE(fs::writeAtomic(dir.file(QStringLiteral("good.php")), QByteArray("g"), fs::Durability::Deferred,
                                        QDateTime(), &collector));
            ASSERT_TRUE(fs::writeAtomic(bad, QByteArray("b"), fs::Durability::Deferred, QDateTime(), &collector));
            EXPECT_FALSE(collector.sync());
            EXPECT_EQ(noSync.failures(), 1);
            EXPECT_TRUE(fs::lastError().contains(bad)) << fs::lastError().toStdString();
        }
        // Dropped without sync(): its thread ends without syncing the rest.
        auto dropped = std::make_unique<fs::SyncCollector>(when);
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(fs::writeAtomic(dir.file(QStringLiteral("d%1.php").arg(i)), QByteArray("d"), fs::Durability::Deferred,
                                        QDateTime(), dropped.get()));
        dropped.reset();
    }
}

namespace {

// A folder with an ordinary file and folder beside links to a private file and to a folder
// outside it, a link to itself, a dangling link and a pipe.
struct LinkedFolder {
    LinkedFolder()
    {
        makeFile(outside.file(QStringLiteral("segreto.txt")), "segreto");
        QFile::setPermissions(outside.file(QStringLiteral("segreto.txt")), QFile::ReadOwner | QFile::WriteOwner);
        makeFile(outside.file(QStringLiteral("altrove/dentro.txt")), "altrove");
        makeFile(folder.file(QStringLiteral("a.txt")), "a");
        makeFile(folder.file(QStringLiteral("sotto/b.txt")), "b");
        const auto link = [&](const QString& target, const char* name) {
            return test::makeSymlink(target, folder.file(QString::fromLatin1(name)));
        };
        ok = link(outside.file(QStringLiteral("segreto.txt")), "logo.jpg") && link(outside.path(), "fuori")
            && link(folder.file(QStringLiteral("giro")), "giro") && link(QStringLiteral("/nessuno/qui"), "rotto")
            && ::mkfifo(QFile::encodeName(folder.file(QStringLiteral("tubo"))).constData(), 0600) == 0;
    }
    TempDir outside, folder;
    bool ok = false;
};

} // namespace

TEST(Files, LinksAndSpecialFilesAreReportedNeverFollowed)
{
    LinkedFolder f;
    ASSERT_TRUE(f.ok);
    QList<fs::DirEntry> entries;
    ASSERT_TRUE(fs::listEntries(f.folder.path(), &entries));
    QMap<QString, fs::EntryKind> kinds;
    for (const fs::DirEntry& e : entries)
        kinds.insert(e.name, e.kind);
    using K = fs::EntryKind;
    EXPECT_EQ(kinds, (QMap<QString, K> { { QStringLiteral("a.txt"), K::File }, { QStringLiteral("sotto"), K::Folder },
                                         { QStringLiteral("logo.jpg"), K::Link }, { QStringLiteral("fuori"), K::Link },
                                         { QStringLiteral("giro"), K::Link }, { QStringLiteral("rotto"), K::Link },
                                         { QStringLiteral("tubo"), K::Other } }));

    // The listings take ordinary files and real folders only.
    EXPECT_EQ(listFiles(f.folder.path()), names({ "a.txt" }));
    EXPECT_EQ(listFolders(f.folder.path()), names({ "sotto" }));

    // A copy of the tree leaves the others out, each named in the log; nothing from outside.
    TempDir copy;
    test::SkippedLog log;
    EXPECT_TRUE(copyFolder(f.folder.path(), copy.path()));
    QStringList copied;
    QDirIterator it(copy.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        copied << QDir(copy.path()).relativeFilePath(it.next());
    copied.sort();
    EXPECT_EQ(copied, names({ "a.txt", "sotto", "sotto/b.txt" }));
    QStringList expected;
    for (const char* name : { "fuori", "giro", "logo.jpg", "rotto", "tubo" })
        expected << test::SkippedLog::lineFor(f.folder.file(QString::fromLatin1(name)));
    EXPECT_EQ(log.lines(), expected);
}

namespace {

// The entries of folder by name, each with what it is: "name" for a file, "name/" for a folder,
// "name@" for a link, "name|" for anything else.
QStringList entriesOf(const QString& folder)
{
    QStringList out;
    for (const QFileInfo& e : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                         | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString mark = e.isSymLink() ? QStringLiteral("@") : e.isDir() ? QStringLiteral("/")
            : e.isFile()                   ? QString()
                                           : QStringLiteral("|");
        out << e.fileName() + mark;
    }
    return out;
}

// An ordinary file itself, not a link, a pipe or a folder.
bool isPlainFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The names of folder's entries as bytes on disk, sorted.
QList<QByteArray> nativeNames(const QString& folder)
{
    QList<QByteArray> out;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                out << QByteArray(e->d_name);
        ::closedir(dir);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// The temporary file of a write is made new, never reached through what holds its name: a link
// to a file outside the folder, a dangling link, a pipe with a reader, the file of a write still
// running. The write goes to a name of its own, nothing outside the folder changes and what
// held the name stays as it was. A file that a stopped write left is nobody's: it goes, so that
// left-overs never pile up.
TEST(Files, TheTemporaryFileIsNeverReachedThroughWhatHoldsItsName)
{
    struct Case {
        const char* what;
        std::function<void(const QString& temporary, const TempDir& outside)> plant;
        QStringList after; // the folder's entries afterwards
    };
    int reader = -1, running = -1;
    const Case cases[] = {
        { "a link to a file outside",
          [](const QString& temporary, const TempDir& outside) {
              ASSERT_TRUE(test::makeSymlink(outside.file(QStringLiteral("segreto.txt")), temporary));
          },
          names({ "stato.ini", "stato.ini.mxnew@" }) },
        { "a dangling link",
          [](const QString& temporary, const TempDir& outside) {
              ASSERT_TRUE(test::makeSymlink(outside.file(QStringLiteral("creato.txt")), temporary));
          },
          names({ "stato.ini", "stato.ini.mxnew@" }) },
        { "a pipe with a reader",
          [&](const QString& temporary, const TempDir&) {
              ASSERT_EQ(::mkfifo(QFile::encodeName(temporary).constData(), 0600), 0);
              reader = ::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_NONBLOCK);
              ASSERT_GE(reader, 0);
          },
          names({ "stato.ini", "stato.ini.mxnew|" }) },
        { "the file of a write still running",
          [&](const QString& temporary, const TempDir&) {
              test::writeBytes(temporary, "in corso");
              running = ::open(QFile::encodeName(temporary).constData(), O_RDONLY);
              ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);
          },
          names({ "stato.ini", "stato.ini.mxnew" }) },
        { "the file a stopped write left",
          [](const QString& temporary, const TempDir&) { test::writeBytes(temporary, "avanzo"); },
          names({ "stato.ini" }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder, outside;
        makeFile(outside.file(QStringLiteral("segreto.txt")), "segreto");
        const QString path = folder.file(QStringLiteral("stato.ini"));
        makeFile(path, "vecchio");
        const QString temporary = path + QStringLiteral(".mxnew");
        c.plant(temporary, outside);

        EXPECT_TRUE(fs::writeAtomic(path, "nuovo")) << fs::lastError().toStdString();
        ASSERT_TRUE(isPlainFile(path)); // (a pipe there would hold up the reading below)
        EXPECT_EQ(test::readBytes(path), "nuovo");
        // Again: what the first write met does not stop the next.
        EXPECT_TRUE(fs::writeAtomic(path, "ancora")) << fs::lastError().toStdString();
        EXPECT_EQ(test::readBytes(path), "ancora");
        EXPECT_EQ(entriesOf(folder.path()), c.after);
        EXPECT_EQ(entriesOf(outside.path()), names({ "segreto.txt" }));
        EXPECT_EQ(test::readBytes(outside.file(QStringLiteral("segreto.txt"))), "segreto");
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "written into the pipe";
            ::close(std::exchange(reader, -1));
        }
        if (running >= 0) {
            EXPECT_EQ(test::readBytes(temporary), "in corso");
            ::close(std::exchange(running, -1));
        }
    }
}

// A link put in the place of the temporary file between its write and its rename is not renamed
// over the file: the write fails and leaves the file as it was. The seam's rename never puts a
// link in the place of a file either, while moving a link to a free name stays possible.
TEST(Files, ARenameNeverPutsALinkInPlaceOfAFile)
{
    TempDir folder, outside;
    makeFile(outside.file(QStringLiteral("segreto.txt")), "segreto");
    const QString path = folder.file(QStringLiteral("stato.ini"));
    makeFile(path, "vecchio");
    bool swapped = false;
    bool written = true;
    {
        const fs::FaultInjection swap([&](fs::Op op, const QString& target) {
            if (op != fs::Op::Rename || target != path || swapped)
                return false;
            for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden)) {
                const QString at = folder.file(name);
                if (at != path && QFile::remove(at))
                    swapped = test::makeSymlink(outside.file(QStringLiteral("segreto.txt")), at);
            }
            return false;
        });
        written = fs::writeAtomic(path, "nuovo");
    }
    ASSERT_TRUE(swapped);
    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::lastError().isEmpty());
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(test::readBytes(path), "vecchio");
    EXPECT_EQ(test::readBytes(outside.file(QStringLiteral("segreto.txt"))), "segreto");

    const QString link = folder.file(QStringLiteral("collegamento"));
    ASSERT_TRUE(test::makeSymlink(outside.file(QStringLiteral("segreto.txt")), link));
    EXPECT_FALSE(fs::rename(link, path));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(test::readBytes(path), "vecchio");
    EXPECT_TRUE(fs::rename(link, folder.file(QStringLiteral("altrove"))));
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("altrove"))).isSymLink());
}

// A file written piece by piece (a log, the list of a build) is opened as an ordinary file of its
// own name or not at all: a link planted under the name, pointing at a file outside or nowhere,
// and a pipe are refused and what lies outside stays as it was; an ordinary file is emptied or
// written at its end.
TEST(Files, AFileWrittenPieceByPieceIsNeverOpenedThroughALink)
{
    TempDir folder, outside;
    const QString secret = outside.file(QStringLiteral("segreto.txt"));
    makeFile(secret, "segreto");
    const QString log = folder.file(QStringLiteral("mxftp1.log"));
    for (bool append : { false, true }) {
        SCOPED_TRACE(append ? "at the end" : "emptied");
        for (const QString& target : { secret, outside.file(QStringLiteral("nuovo.txt")) }) {
            ASSERT_TRUE(test::makeSymlink(target, log));
            QFile file;
            EXPECT_FALSE(fs::openForWriting(file, log, append));
            EXPECT_FALSE(file.isOpen());
            EXPECT_FALSE(fs::lastError().isEmpty());
            EXPECT_EQ(entriesOf(outside.path()), names({ "segreto.txt" }));
            EXPECT_EQ(test::readBytes(secret), "segreto");
            ASSERT_TRUE(QFile::remove(log));
        }
        ASSERT_EQ(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
        QFile pipe;
        EXPECT_FALSE(fs::openForWriting(pipe, log, append)); // and without a reader, it does not wait
        ASSERT_TRUE(QFile::remove(log));

        makeFile(log, "prima\n");
        QFile file;
        ASSERT_TRUE(fs::openForWriting(file, log, append)) << fs::lastError().toStdString();
        file.write("dopo\n");
        file.close();
        EXPECT_EQ(test::readBytes(log), append ? "prima\ndopo\n" : "dopo\n");
        ASSERT_TRUE(QFile::remove(log));
    }
    QFile created;
    ASSERT_TRUE(fs::openForWriting(created, folder.file(QStringLiteral("nuovo.log")), true));
    EXPECT_TRUE(isPlainFile(folder.file(QStringLiteral("nuovo.log"))));
}

// Names on disk that are not UTF-8 (a Windows archive's "perchè.jpg" in the code page) read as
// Windows-1252 and still reach their own file; a copy gets the name as UTF-8 and the source's
// date. A name of the longest legal length is written, replaced and copied like any other.
TEST(Files, CodePageAndLongestNamesAreListedReadAndCopied)
{
    TempDir src, dst;
    const QByteArray root = QFile::encodeName(src.path());
    test::writeNativeFile(root + "/perch\xe8.jpg", "perché");
    test::writeNativeFile(root + "/Caff\xe8/men\xf9.htm", "menù");
    test::writeNativeFile(root + "/caff\xc3\xa8.txt", "già UTF-8");
    const timespec times[2] = { { 0, UTIME_OMIT }, { time_t(kOld.toSecsSinceEpoch()), 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, (root + "/perch\xe8.jpg").constData(), times, 0), 0);
    const QString longest = QString(251, QLatin1Char('n')) + QStringLiteral(".jpg"); // 255 bytes
    makeFile(src.file(longest), "lungo");
    const QString perche = QString::fromUtf8("perchè.jpg");

    EXPECT_EQ(listFiles(src.path()), (QStringList { QString::fromUtf8("caffè.txt"), longest, perche }));
    EXPECT_EQ(listFolders(src.path()), (QStringList { QString::fromUtf8("Caffè") }));
    EXPECT_EQ(readFileBytes(src.file(perche)), "perché");
    EXPECT_TRUE(fileExists(src.file(QString::fromUtf8("Caffè/menù.htm"))));
    EXPECT_TRUE(folderExists(src.file(QString::fromUtf8("Caffè"))));
    EXPECT_EQ(findNoCase(src.path(), QString::fromUtf8("PERCHÈ.JPG")), perche);
    // Bytes that are UTF-8 read as UTF-8 only: "è" is never reached as "Ã¨".
    EXPECT_FALSE(fileExists(src.file(QString::fromUtf8("caffÃ¨.txt"))));

    ASSERT_TRUE(copyFolder(src.path(), dst.path()));
    EXPECT_EQ(nativeNames(dst.path()),
              (QList<QByteArray> { "Caff\xc3\xa8", "caff\xc3\xa8.txt", longest.toUtf8(), "perch\xc3\xa8.jpg" }));
    EXPECT_EQ(nativeNames(dst.file(QString::fromUtf8("Caffè"))), QList<QByteArray> { "men\xc3\xb9.htm" });
    EXPECT_EQ(test::readBytes(dst.file(perche)), "perché");
    EXPECT_EQ(test::readBytes(dst.file(QString::fromUtf8("Caffè/menù.htm"))), "menù");
    EXPECT_EQ(modified(dst.file(perche)), kOld);

    // Replaced in place: under its own bytes, and nothing left beside.
    ASSERT_TRUE(writeFileAtomic(src.file(perche), "di nuovo"));
    ASSERT_TRUE(writeFileAtomic(src.file(longest), "di nuovo"));
    EXPECT_EQ(nativeNames(src.path()),
              (QList<QByteArray> { "Caff\xe8", "caff\xc3\xa8.txt", longest.toUtf8(), "perch\xe8.jpg" }));
    EXPECT_EQ(test::readBytes(src.file(longest)), "di nuovo");
    ASSERT_TRUE(copyFile(src.file(longest), dst.file(longest)));
    EXPECT_EQ(test::readBytes(dst.file(longest)), "di nuovo");
    EXPECT_EQ(nativeNames(dst.path()).size(), 4);
}

// A folder holding a name twice, once in UTF-8 and once in the code page (as an archive from
// Windows unpacked beside files saved here leaves "perché.jpg"), lists both under the one
// text. A copy of the tree holds both, each with its own content under its own bytes, and so
// for two such folders; copied again over it, each twin replaces its own. A name in the code
// page alone is copied as UTF-8.
TEST(Files, TwinNamesAreCopiedEachWithItsOwnContent)
{
    TempDir src, dst;
    const QMap<QByteArray, QByteArray> copied = test::writeTwinNames(src.path(), true);
    const QString perche = QString::fromUtf8("perché.jpg");
    EXPECT_EQ(listFiles(src.path()), (QStringList { perche, perche, QString::fromUtf8("solò.txt") }));
    for (const char* round : { "into an empty folder", "over the first copy" }) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(copyFolder(src.path(), dst.path())) << fs::lastError().toStdString();
        EXPECT_EQ(test::nativeTree(dst.path()), copied);
    }
}

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

// A file replaced atomically takes its mode from what its own name holds: a link planted there,
// to an outside file that is set-user-ID and writable by everyone, gives way to an ordinary
// file of the default mode, and the outside file stays as it was. An ordinary file keeps its
// permissions, never a set-ID or sticky bit.
TEST(Files, AReplacedFileNeverTakesTheModeOfALinksTargetNorASetIdBit)
{
    TempDir folder, outside;
    const QString open = outside.file(QStringLiteral("aperto.sh"));
    makeFile(open, "esterno");
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 04777), 0);
    const QString index = folder.file(QStringLiteral("index.htm"));
    ASSERT_TRUE(test::makeSymlink(open, index));
    ASSERT_TRUE(fs::writeAtomic(index, "pagina")) << fs::lastError().toStdString();
    EXPECT_TRUE(isPlainFile(index));
    EXPECT_EQ(modeOf(index), 0666 & ~currentUmask());
    EXPECT_EQ(test::readBytes(index), "pagina");
    EXPECT_EQ(modeOf(open), mode_t(04777));
    EXPECT_EQ(test::readBytes(open), "esterno");

    const mode_t cases[][2] = { { 0640, 0640 }, { 04755, 0755 }, { 06777, 0777 }, { 01644, 0644 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        ASSERT_EQ(::chmod(QFile::encodeName(index).constData(), c[0]), 0);
        ASSERT_TRUE(fs::writeAtomic(index, "ancora")) << fs::lastError().toStdString();
        EXPECT_EQ(modeOf(index), c[1]);
    }
}

// A file the caller names is copied through its link, as the user sees it (a picture chosen in
// a folder of links, the program's own files installed as links): the copy is a file with the
// target's bytes, and the target stays. A pipe under the name is refused without waiting for a
// writer. An entry found by listing a folder is another matter: a copy of a folder that someone
// changes opens each entry as an ordinary file under that very name, so a link put in the place
// of a file or of a sub-folder after the listing saw it is refused, never followed, brings
// nothing from outside, and the copy reports the failure.
TEST(Files, ACopyFollowsALinkItIsGivenButNeverOnePutInAListedEntrysPlace)
{
    TempDir outside, copy;
    const QString secret = outside.file(QStringLiteral("segreto.txt"));
    makeFile(secret, "segreto");
    QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner);
    const QString picture = outside.file(QStringLiteral("foto.jpg"));
    makeFile(picture, "\xFF\xD8 foto");
    const QString link = copy.file(QStringLiteral("logo.jpg"));
    ASSERT_TRUE(test::makeSymlink(picture, link));
    ASSERT_TRUE(copyFile(link, copy.file(QStringLiteral("copia.jpg")))) << fs::lastError().toStdString();
    EXPECT_TRUE(fs::copy(link, copy.file(QStringLiteral("altra.jpg")))) << fs::lastError().toStdString();
    for (const char* name : { "copia.jpg", "altra.jpg" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(QFileInfo(copy.file(QLatin1String(name))).isSymLink());
        EXPECT_EQ(test::readBytes(copy.file(QLatin1String(name))), "\xFF\xD8 foto");
    }
    EXPECT_EQ(test::readBytes(picture), "\xFF\xD8 foto");
    const QString pipe = copy.file(QStringLiteral("tubo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(copyFile(pipe, copy.file(QStringLiteral("tubo.jpg"))));
    EXPECT_FALSE(QFile::exists(copy.file(QStringLiteral("tubo.jpg"))));

    const struct {
        const char* name;
        fs::Op seen; // the step at which the link takes its place
    } swaps[] = { { "logo.jpg", fs::Op::Open }, { "sotto", fs::Op::List } };
    for (const auto& c : swaps) {
        SCOPED_TRACE(c.name);
        TempDir folder, into;
        makeFile(folder.file(QStringLiteral("logo.jpg")), "logo");
        makeFile(folder.file(QStringLiteral("sotto/b.txt")), "b");
        const QString at = folder.file(QString::fromLatin1(c.name));
        bool swapped = false;
        bool copied = true;
        {
            const fs::FaultInjection swap([&](fs::Op op, const QString& path) {
                if (op == c.seen && path == at && !swapped)
                    swapped = QDir(at).removeRecursively() | QFile::remove(at)
                        && test::makeSymlink(c.seen == fs::Op::Open ? secret : outside.path(), at);
                return false;
            });
            copied = copyFolder(folder.path(), into.path());
        }
        ASSERT_TRUE(swapped);
        EXPECT_FALSE(copied);
        const QMap<QByteArray, QByteArray> tree = test::nativeTree(into.path());
        EXPECT_FALSE(tree.values().contains("segreto")) << testing::PrintToString(tree);
    }
    EXPECT_EQ(test::readBytes(secret), "segreto");
}

// Between the creation of a write's temporary file and its lock, another write may take it for
// a left-over and remove it, and a third may make a file of its own under the name. The write
// takes another name and succeeds; what the others left stays.
TEST(Files, ATemporaryFileTakenAwayBeforeItsLockIsLeftForAnotherName)
{
    for (const bool retaken : { false, true }) {
        SCOPED_TRACE(retaken ? "removed, then made anew by another write" : "removed");
        TempDir folder;
        const QString path = folder.file(QStringLiteral("stato.ini"));
        const QString temporary = path + QStringLiteral(".mxnew");
        makeFile(path, "vecchio");
        int taken = 0;
        bool written = false;
        {
            const fs::FaultInjection remover([&](fs::Op op, const QString& at) {
                if (op == fs::Op::Lock && at == temporary && taken++ == 0 && QFile::remove(at) && retaken)
                    test::writeBytes(at, "altra scrittura");
                return false;
            });
            written = fs::writeAtomic(path, "nuovo");
        }
        EXPECT_TRUE(written) << fs::lastError().toStdString();
        EXPECT_GE(taken, 1);
        EXPECT_EQ(test::readBytes(path), "nuovo");
        EXPECT_EQ(entriesOf(folder.path()), retaken ? names({ "stato.ini", "stato.ini.mxnew" }) : names({ "stato.ini" }));
        if (retaken) {
            EXPECT_EQ(test::readBytes(temporary), "altra scrittura");
        }
    }
}

// Where the file system has no locks, a lock cannot tell a stopped write's left-over from the
// file of a write still running. Files under the temporary names that changed within the hour
// stay, and when they hold every name the write fails naming them; an hour on, they are taken
// for left-overs and go, and writes of the name work again without piling any up.
TEST(Files, WithoutLocksLeftoversGoOnceOldAndAreNamedBefore)
{
    TempDir folder;
    const QString path = folder.file(QStringLiteral("stato.ini"));
    makeFile(path, "vecchio");
    QStringList leftovers;
    for (int n = 0; n < 20; ++n) {
        leftovers << QStringLiteral("stato.ini.mxnew") + (n ? QString::number(n) : QString());
        test::writeBytes(folder.file(leftovers.last()), "avanzo");
    }
    const QStringList before = entriesOf(folder.path());
    const fs::FaultInjection noLocks([](fs::Op op, const QString&) { return op == fs::Op::Lock; }, ENOLCK);

    EXPECT_FALSE(fs::writeAtomic(path, "nuovo"));
    const QString error = fs::lastError();
    EXPECT_TRUE(error.contains(path + QStringLiteral(".mxnew ")) && error.contains(path + QStringLiteral(".mxnew15,"))
                && error.contains(QStringLiteral("eliminarli")))
        << error.toStdString();
    EXPECT_EQ(entriesOf(folder.path()), before);
    EXPECT_EQ(test::readBytes(path), "vecchio");

    const fs::ClockShift anHourOn(60 * 60);
    for (const char* bytes : { "nuovo", "ancora", "di nuovo" })
        ASSERT_TRUE(fs::writeAtomic(path, bytes)) << fs::lastError().toStdString();
    EXPECT_EQ(test::readBytes(path), "di nuovo");
    leftovers.front() = QStringLiteral("stato.ini"); // its name taken for the writes, and gone with them
    leftovers.sort();
    QStringList after = entriesOf(folder.path());
    after.sort();
    EXPECT_EQ(after, leftovers);
}
