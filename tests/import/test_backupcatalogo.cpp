// The numbered backup of the shop database.
#include "common/testutil.h"
#include "import/backupcatalogo.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/db/database.h"
#include "shop/shopstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

using namespace mx;
using namespace mx::test;

namespace {

class BackupTest : public ::testing::Test {
protected:
    BackupTest()
    {
        QDir().mkpath(folder);
        Database db = Database::create(folder + QStringLiteral("/catalog.mdb"));
        db.execute(QStringLiteral("CREATE TABLE articoli (codice TEXT(20))"));
        db.execute(QStringLiteral("INSERT INTO articoli VALUES ('A1')"));
        db.close();
        state.CartellaNegozio = folder;
        database = readBytes(folder + QStringLiteral("/catalog.mdb"));
    }

    // The names in the shop folder, hidden ones included, sorted.
    QStringList names() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    TempDir tmp;
    QString folder = tmp.path() + QStringLiteral("/negozio");
    ShopState state;
    QByteArray database;
};

} // namespace

// The number follows the backup whose name sorts last; names that are no backup do not count;
// a name already taken (catalog.1000 after catalog.999, or the number of a name the program
// never makes) takes the next free number; every copy is the database byte for byte.
TEST_F(BackupTest, TheNextNumberAndNeverAnOverwrite)
{
    struct Case {
        const char* name;
        std::vector<const char*> present;
        std::vector<const char*> made; // one per call
    };
    const Case cases[] = {
        { "no backup", {}, { "catalog.000" } },
        { "000 to 004", { "catalog.000", "catalog.001", "catalog.002", "catalog.003", "catalog.004" },
          { "catalog.005" } },
        { "a gap stays", { "catalog.000", "catalog.007" }, { "catalog.008" } },
        { "upper-case names count", { "catalog.002", "CATALOG.006" }, { "catalog.007" } },
        { "no backups by their names", { "catalog.tm0", "catalog.tmp", "catalog.12", "catalog.1000", "catalogo.005" },
          { "catalog.000" } },
        { "after 999", { "catalog.999" }, { "catalog.1000", "catalog.1001" } },
        { "a taken name", { "catalog.004", "catalog.a.003" }, { "catalog.005" } },
        { "a taken name in other letters", { "catalog.x.004", "Catalog.005" }, { "catalog.006" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& n : names())
            if (n != QLatin1String("catalog.mdb"))
                QFile::remove(folder + QLatin1Char('/') + n);
        for (const char* p : c.present)
            writeBytes(folder + QLatin1Char('/') + QString::fromUtf8(p), "vecchio");
        for (const char* made : c.made) {
            const QString path = folder + QLatin1Char('/') + QString::fromUtf8(made);
            EXPECT_EQ(CreaBackupCatalogo(state), path);
            EXPECT_EQ(readBytes(path), database);
        }
        for (const char* p : c.present)
            EXPECT_EQ(readBytes(folder + QLatin1Char('/') + QString::fromUtf8(p)), "vecchio") << p;
        EXPECT_EQ(names().size(), int(1 + c.present.size() + c.made.size()))
            << names().join(QLatin1Char(' ')).toStdString();
    }
}

// Any failure gives "" and leaves no file behind: a step of the copy that fails, a missing
// database, a database another process holds, a shop folder that cannot be read.
TEST_F(BackupTest, AFailureLeavesNothing)
{
    for (fs::Op op : { fs::Op::Open, fs::Op::Read, fs::Op::Write, fs::Op::Sync, fs::Op::Rename, fs::Op::List }) {
        SCOPED_TRACE(int(op));
        const fs::FaultInjection fault([&](fs::Op o, const QString&) { return o == op; });
        EXPECT_EQ(CreaBackupCatalogo(state), QString());
        EXPECT_GE(fault.failures(), 1);
        EXPECT_EQ(names(), QStringList { QStringLiteral("catalog.mdb") });
    }
    {
        OtherProcessLock other(folder + QStringLiteral("/catalog.mdb"));
        ASSERT_TRUE(other.held());
        EXPECT_EQ(CreaBackupCatalogo(state), QString());
        EXPECT_EQ(names(), QStringList { QStringLiteral("catalog.mdb") });
    }
    QFile::remove(folder + QStringLiteral("/catalog.mdb"));
    EXPECT_EQ(CreaBackupCatalogo(state), QString());
    EXPECT_TRUE(names().isEmpty());
    state.CartellaNegozio = tmp.path() + QStringLiteral("/manca");
    EXPECT_EQ(CreaBackupCatalogo(state), QString());
}

// A link planted in the shop folder under the copy's temporary name (to a file outside it) is
// never written through: the backup is an ordinary file of its own and the file outside stays
// as it was.
TEST_F(BackupTest, ALinkUnderTheTemporaryNameIsNeverWrittenThrough)
{
    const QString outside = tmp.path() + QStringLiteral("/fuori.txt");
    writeBytes(outside, "segreto");
    ASSERT_TRUE(makeSymlink(QStringLiteral("../fuori.txt"), folder + QStringLiteral("/catalog.000.mxnew")));

    const QString backup = CreaBackupCatalogo(state);
    EXPECT_EQ(backup, folder + QStringLiteral("/catalog.000"));
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/catalog.000")).isSymLink());
    EXPECT_EQ(readBytes(folder + QStringLiteral("/catalog.000")), database);
    EXPECT_EQ(readBytes(outside), "segreto");
}
