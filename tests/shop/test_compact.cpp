// Compaction of the shop database on every tenth close by the user.
#include "shop/test_store_base.h"

#include "platform/db_fixture.h"

#include "platform/settings.h"
#include "shop/compaction.h"
#include "shop/shopfolder.h"
#include "shop/shoplock.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace mx;
using namespace mx::test;

namespace {

const QString kApp = QStringLiteral("AppIni");

class CompactTest : public StoreTest {
protected:
    CompactTest()
    {
        SaveSetting(kApp, QStringLiteral("Times"), QString());
        SaveSetting(kApp, QStringLiteral("Compact"), QString());
        folder = shop(QStringLiteral("negozio"));
        ballast();
    }
    // Free pages for the compaction to give back.
    void ballast()
    {
        Database db = Database::open(mdb());
        db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS zavorra (testo MEMO)"));
        Transaction t(db);
        for (int i = 0; i < 200; ++i)
            db.execute(QStringLiteral("INSERT INTO zavorra (testo) VALUES (?)"), { QString(2000, QLatin1Char('x')) });
        db.execute(QStringLiteral("DELETE FROM zavorra"));
        t.commit();
    }
    QString mdb() const { return folder + QStringLiteral("/catalog.mdb"); }
    QString file(const char* name) const { return folder + QLatin1Char('/') + QLatin1String(name); }
    QString times() const { return GetSetting(kApp, QStringLiteral("Times")); }

    QString folder;
};

} // namespace

TEST_F(CompactTest, EveryTenthCloseCompacts)
{
    const QByteArray before = readBytes(mdb());
    int notices = 0;
    CompactionHooks hooks;
    hooks.notice = [&](bool on) { notices += on ? 1 : 0; };
    for (int i = 1; i <= 9; ++i) {
        EXPECT_FALSE(CompattaCatalogo(folder, hooks));
        EXPECT_EQ(times(), QString::number(i));
    }
    EXPECT_EQ(readBytes(mdb()), before);
    EXPECT_EQ(notices, 0);

    EXPECT_TRUE(CompattaCatalogo(folder, hooks));

    EXPECT_EQ(times(), QStringLiteral("0"));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(readBytes(file("catalog.tmp")), before); // the previous database stays beside it
    EXPECT_FALSE(QFile::exists(file("catalog.tm0")));
    EXPECT_LT(QFileInfo(mdb()).size(), before.size());
    EXPECT_EQ(generaleValue(folder, QStringLiteral("versione")).toInt(), 1002);
    // The next close starts counting again.
    EXPECT_FALSE(CompattaCatalogo(folder));
    EXPECT_EQ(times(), QStringLiteral("1"));
}

TEST_F(CompactTest, CounterAndSwitch)
{
    struct Case {
        const char* name;
        QString timesBefore, compact;
        bool result;
        QString timesAfter;
        bool compacted;
    };
    const Case cases[] = {
        { "not a number counts as 0", QStringLiteral("abc"), QString(), false, QStringLiteral("1"), false },
        { "ninth close", QStringLiteral("8"), QString(), false, QStringLiteral("9"), false },
        { "count beyond the integer range is due", QStringLiteral("99999999999999999999"), QString(), true,
          QStringLiteral("0"), true },
        { "tenth close, switched off", QStringLiteral("9"), QStringLiteral("0"), true, QStringLiteral("0"), false },
        { "tenth close, 00 is not off", QStringLiteral("9"), QStringLiteral("00"), true, QStringLiteral("0"), true },
        { "tenth close, no is not off", QStringLiteral("9"), QStringLiteral("no"), true, QStringLiteral("0"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file("catalog.tmp"));
        SaveSetting(kApp, QStringLiteral("Times"), c.timesBefore);
        SaveSetting(kApp, QStringLiteral("Compact"), c.compact);
        const QByteArray before = readBytes(mdb());

        EXPECT_EQ(CompattaCatalogo(folder), c.result);

        EXPECT_EQ(times(), c.timesAfter);
        EXPECT_EQ(QFile::exists(file("catalog.tmp")), c.compacted);
        if (!c.compacted) {
            EXPECT_EQ(readBytes(mdb()), before);
        }
    }
}

TEST_F(CompactTest, FolderWithoutDatabaseIsNotCounted)
{
    SaveSetting(kApp, QStringLiteral("Times"), QStringLiteral("9"));
    EXPECT_FALSE(CompattaCatalogo(tmp.path()));
    EXPECT_FALSE(CompattaCatalogo(QString()));
    EXPECT_EQ(times(), QStringLiteral("9"));
}

// Whatever step fails, catalog.mdb stays the whole previous database and the failure is
// reported; the compacted copy only ever replaces it in one rename.
TEST_F(CompactTest, FailuresKeepTheDatabase)
{
    struct Case {
        const char* name;
        bool damaged;     // catalog.mdb is not a database: the compaction itself fails
        fs::Op op;        // the seam operation that fails ...
        const char* path; // ... on the path that ends so
        bool tmpLeft;     // the safety copy was made
        bool tm0Left;
    };
    const Case cases[] = {
        { "compacted copy cannot be written", false, fs::Op::Write, "catalog.tm0", false, false },
        { "compacted copy cannot be synced", false, fs::Op::Sync, "catalog.tm0", false, true },
        { "safety copy cannot be made", false, fs::Op::Write, "catalog.tmp", false, true },
        { "compacted copy cannot take its name", false, fs::Op::Rename, "catalog.mdb", true, true },
        { "stale safety copy cannot be removed", false, fs::Op::Remove, "catalog.tmp", true, false },
        { "damaged database", true, fs::Op::Open, "", false, false }, // last: it spoils the shop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file("catalog.tmp"));
        QFile::remove(file("catalog.tm0"));
        if (c.damaged)
            writeBytes(mdb(), QByteArray(8192, 'z'));
        if (c.op == fs::Op::Remove)
            writeBytes(file("catalog.tmp"), "stale");
        const QByteArray before = readBytes(mdb());
        SaveSetting(kApp, QStringLiteral("Times"), QStringLiteral("9"));
        bool shown = false;
        CompactionHooks hooks;
        hooks.notice = [&](bool on) { shown = on; };
        bool result = true;
        {
            // The safety copy is tried as a second name, then as a copy: both fail.
            fs::FaultInjection fault([&](fs::Op op, const QString& path) {
                return !c.damaged && op == c.op && (path.endsWith(QLatin1String(c.path))
                                                    || path.endsWith(QLatin1String(c.path) + QStringLiteral(".mxnew")));
            });
            result = CompattaCatalogo(folder, hooks);
            if (!c.damaged) {
                EXPECT_GE(fault.failures(), 1);
            }
        }

        EXPECT_FALSE(result);
        EXPECT_EQ(readBytes(mdb()), before);
        EXPECT_EQ(QFile::exists(file("catalog.tmp")), c.tmpLeft);
        if (c.tmpLeft && c.op != fs::Op::Remove) {
            EXPECT_EQ(readBytes(file("catalog.tmp")), before);
        }
        EXPECT_EQ(QFile::exists(file("catalog.tm0")), c.tm0Left);
        EXPECT_FALSE(shown); // the notice always goes away
    }
}

// Another copy of the program that opens the shop while it is compacted is told that it is in
// use, at every step: before the copy is read, between the copy and the swap (it would write
// into the file that the swap sets aside), and once the compacted copy holds the name. A shop
// open in this process is not compacted. (flock sets one open file against another, also within
// one process, so the other copy's open is done here.)
TEST_F(CompactTest, AnOpeningDuringTheCompactionFindsTheShopInUse)
{
    struct Moment {
        const char* name;
        fs::Op op;
        const char* path;
    };
    const Moment moments[] = {
        { "before the copy is made", fs::Op::Write, "catalog.tm0" },
        { "before the swap", fs::Op::Rename, "catalog.mdb" },
        { "after the swap", fs::Op::Sync, "catalog.mdb" },
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        QFile::remove(file("catalog.tmp"));
        ballast();
        const QByteArray before = readBytes(mdb());
        SaveSetting(kApp, QStringLiteral("Times"), QStringLiteral("9"));
        int tries = 0;
        fs::FaultInjection pause([&](fs::Op op, const QString& path) {
            if (op == m.op && path.endsWith(QLatin1String(m.path))) {
                ++tries;
                EXPECT_EQ(errorKind([&] { Database::open(mdb(), OpenMode::Exclusive); }), DbErrorKind::InUse);
            }
            return false;
        });
        EXPECT_TRUE(CompattaCatalogo(folder));
        EXPECT_EQ(tries, 1);
        EXPECT_LT(QFileInfo(mdb()).size(), before.size());
        EXPECT_EQ(readBytes(file("catalog.tmp")), before);
        // Once it is done, the shop opens.
        EXPECT_EQ(generaleValue(folder, QStringLiteral("versione")).toInt(), 1002);
        EXPECT_NO_THROW(Database::open(mdb(), OpenMode::Exclusive).close());
    }

    QFile::remove(file("catalog.tmp"));
    Database open = Database::open(mdb(), OpenMode::Exclusive);
    const QByteArray before = readBytes(mdb());
    SaveSetting(kApp, QStringLiteral("Times"), QStringLiteral("9"));
    EXPECT_FALSE(CompattaCatalogo(folder));
    EXPECT_EQ(readBytes(mdb()), before);
    EXPECT_FALSE(QFile::exists(file("catalog.tmp")));
    EXPECT_FALSE(QFile::exists(file("catalog.tm0")));
    EXPECT_EQ(times(), QStringLiteral("0"));
}

namespace {

// The POSIX locks this process holds on the file at path (as /proc/locks lists them: an SQLite
// connection's locks are of this kind, and any close of a descriptor of the file drops them all).
int posixLocksHeld(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    int held = 0;
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino));
    for (const QByteArray& line : readBytes(QStringLiteral("/proc/locks")).split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        held += f.size() >= 6 && f[1] == "POSIX" && f[4] == pid && f[5].endsWith(inode) ? 1 : 0;
    }
    return held;
}

} // namespace

// Where this process has the shop open in the middle of a write, the shop's lock (taken alone,
// or by the compaction that finds the shop open) leaves the database's own locks as they were:
// it opens and closes no descriptor of the file, so no other client can write into it while the
// write goes on.
TEST_F(CompactTest, TheShopsLockLeavesTheOpenDatabasesLocks)
{
    Database open = Database::open(mdb(), OpenMode::Exclusive);
    Transaction t(open);
    open.execute(QStringLiteral("INSERT INTO zavorra (testo) VALUES ('in corso')"));
    const int held = posixLocksHeld(mdb());
    ASSERT_GT(held, 0) << "the write holds no POSIX lock on catalog.mdb";
    {
        BloccoNegozio lock(folder);
        EXPECT_FALSE(lock.preso());
        EXPECT_EQ(posixLocksHeld(mdb()), held);
    }
    EXPECT_EQ(posixLocksHeld(mdb()), held);
    SaveSetting(kApp, QStringLiteral("Times"), QStringLiteral("9"));
    EXPECT_FALSE(CompattaCatalogo(folder));
    EXPECT_EQ(posixLocksHeld(mdb()), held);
    t.commit();
    EXPECT_EQ(open.scalar(QStringLiteral("SELECT COUNT(*) FROM zavorra WHERE testo = 'in corso'")).toInt(), 1);
}

// The user's close counts and compacts; the reloads of the shop never do.
TEST_F(CompactTest, OnlyTheUsersCloseCompacts)
{
    state.CartellaNegozio = folder;
    ASSERT_EQ(store->CaricaNegozio(), 1);
    SaveSetting(kApp, QStringLiteral("Times"), QStringLiteral("9"));
    ASSERT_TRUE(ScriviServerPath(program, folder));

    store->ChiudiNegozio();
    EXPECT_EQ(times(), QStringLiteral("9"));
    EXPECT_TRUE(store->AttivaFinestra()); // the reload cleared AvvioCompletato
    EXPECT_FALSE(store->AttivaFinestra());
    EXPECT_EQ(state.EstensionePagine, QStringLiteral(".php"));

    state.UscitaUtente = true;
    store->ScaricaFinestra();
    EXPECT_EQ(times(), QStringLiteral("0"));
    EXPECT_TRUE(QFile::exists(file("catalog.tmp")));
    EXPECT_EQ(window.unloads, 2);
}
