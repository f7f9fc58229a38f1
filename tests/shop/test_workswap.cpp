// The work folder swapped for a prepared one after an import's commit, and the repair at the
// next load of what a stopped swap left behind: the database's mark says whether the prepared
// folder's change committed.
#include "shop/test_store_base.h"

#include "platform/db/database.h"
#include "platform/files.h"
#include "shop/workswap.h"

#include <QDir>
#include <QDirIterator>

using namespace mx;
using namespace mx::test;

namespace {

// Every file under folder as "relative path=content", sorted.
QStringList contents(const QString& folder)
{
    // The list is sorted after the walk, so the comparison does not depend on the order in which
    // files are listed. Hidden files count too.
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out << QDir(folder).relativeFilePath(path) + QLatin1Char('=') + QString::fromLatin1(readBytes(path));
    }
    out.sort();
    return out;
}

QStringList hiddenFolders(const QString& shop)
{
    // Folders whose name contains ".work-", which is what a swap leaves beside the work folder and
    // what a complete repair must remove.
    return QDir(shop).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(QStringLiteral(".work-"));
}

} // namespace

TEST(WorkSwap, RepairFinishesACommittedSwapAndUndoesAnUncommittedOne)
{
    // The four points at which a swap is stopped: before or after the database mark, after only
    // the first rename, or while the set-aside folder was being emptied.
    enum class Stop { BeforeCommit, AfterCommit, BetweenTheRenames, DuringTheClearUp };
    struct Case {
        const char* name;
        Stop stop;
        QStringList work; // the shop's work folder afterwards
    };
    const QStringList oldWork { QStringLiteral("foto.jpg=old"), QStringLiteral("sub/keep.txt=sub") };
    const QStringList newWork { QStringLiteral("foto.jpg=new"), QStringLiteral("nuova.gif=new"),
                                QStringLiteral("sub/keep.txt=sub") };
    const Case cases[] = {
        { "stopped before the commit: the prepared folder goes", Stop::BeforeCommit, oldWork },
        { "stopped after the commit: the swap is made", Stop::AfterCommit, newWork },
        { "stopped between the renames: the prepared folder takes the place", Stop::BetweenTheRenames, newWork },
        { "stopped while the previous folder was cleared", Stop::DuringTheClearUp, newWork },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const QString shop = tmp.path();
        const QString work = shop + QStringLiteral("/work");
        Database db = Database::create(shop + QStringLiteral("/catalog.mdb"), OpenMode::Exclusive);
        writeBytes(work + QStringLiteral("/foto.jpg"), "old");
        writeBytes(work + QStringLiteral("/sub/keep.txt"), "sub");

        quint32 numero = 0;
        // numero identifies the prepared folder. Marking it in the database is what commits the
        // swap.
        const QString prepared = nuovaCartellaLavoro(shop, &numero);
        ASSERT_FALSE(prepared.isEmpty());
        writeBytes(prepared + QStringLiteral("/foto.jpg"), "new");
        writeBytes(prepared + QStringLiteral("/nuova.gif"), "new");
        if (c.stop != Stop::BeforeCommit)
            segnaCartellaLavoro(db, numero);
        // The name under which these cases put the old work folder aside themselves, simulating a
        // swap stopped part-way.
        const QString aside = shop + QStringLiteral("/.work-old-1");
        if (c.stop == Stop::BetweenTheRenames) {
            ASSERT_TRUE(QDir().rename(work, aside));
        }
        // Both renames are done and the old folder is half cleared: the repair only has to finish
        // removing it.
        if (c.stop == Stop::DuringTheClearUp) {
            ASSERT_TRUE(QDir().rename(work, aside));
            ASSERT_TRUE(QDir().rename(prepared, work));
            QFile::remove(aside + QStringLiteral("/foto.jpg"));
        }

        riparaLavoro(db, shop, QStringLiteral("work"));
        EXPECT_EQ(contents(work), c.work);
        EXPECT_EQ(hiddenFolders(shop), QStringList());
        // A second repair must change nothing, so it can safely run at every load.
        riparaLavoro(db, shop, QStringLiteral("work")); // nothing left to do
        EXPECT_EQ(contents(work), c.work);
    }
}

TEST(WorkSwap, AnotherShopsMarkLeavesNothingToRepair)
{
    TempDir tmp;
    const QString shop = tmp.path();
    Database db = Database::create(shop + QStringLiteral("/catalog.mdb"), OpenMode::Exclusive);
    writeBytes(shop + QStringLiteral("/work/foto.jpg"), "old");
    // The mark names a number no prepared folder has, so the repair leaves the current work folder
    // as it is.
    segnaCartellaLavoro(db, 12345); // a swap of long ago, done
    riparaLavoro(db, shop, QStringLiteral("work"));
    EXPECT_EQ(contents(shop + QStringLiteral("/work")), QStringList { QStringLiteral("foto.jpg=old") });
}
