// The upgrade of a shop at load: renumbering, settings columns, version stamp, tag database
// column and the script-code steps recorded in code/ve.dat.
#include "shop/test_store_base.h"

#include "shop/gatewayfiles.h"
#include "shop/upgrade.h"

#include <QFile>

using namespace mx;
using namespace mx::test;

namespace {

class UpgradeTest : public StoreTest {
protected:
    // Opens the shop's catalog.mdb in shared mode with a fresh Database on each call and returns
    // every row of the query, so the test holds no handle of its own while the upgrade runs.
    QList<QList<Value>> rows(const QString& folder, const QString& sql)
    {
        Database db = Database::open(folder + QStringLiteral("/catalog.mdb"), OpenMode::Shared, true);
        return db.query(sql);
    }
    // ID -> ordinamento of a table, in ID order.
    QList<std::pair<QString, qint64>> order(const QString& folder, const QString& table)
    {
        QList<std::pair<QString, qint64>> out;
        for (const auto& r : rows(folder, QStringLiteral("SELECT ID, ordinamento FROM %1 ORDER BY ID").arg(table)))
            out.append({ r[0].toString(), r[1].toInt() });
        return out;
    }
    // The raw bytes of catalog.mdb, compared before and after to prove the upgrade did not write
    // to the file at all.
    QByteArray catalogBytes(const QString& folder) { return readBytes(folder + QStringLiteral("/catalog.mdb")); }
};

using Order = QList<std::pair<QString, qint64>>;

} // namespace

TEST_F(UpgradeTest, RenumbersProductsAcrossDepartmentsAndDepartmentsByLevel)
{
    const QString folder = shop(QStringLiteral("negozio"), 1000, false);

    // The shop is made at version 1000 without the current settings columns, so every part of the
    // upgrade has work to do here.
    EXPECT_EQ(AggiornaDatabase(folder, program), UpgradeResult::Upgraded);

    // cat001: 1,2,3 -> 100,105,110; cat002: 1,2 -> 115,120; cat003: two products with the same
    // order keep their key order (6 before 7).
    EXPECT_EQ(order(folder, QStringLiteral("articoli")),
              (Order { { QStringLiteral("1"), 100 }, { QStringLiteral("2"), 105 }, { QStringLiteral("3"), 110 },
                       { QStringLiteral("4"), 115 }, { QStringLiteral("5"), 120 }, { QStringLiteral("6"), 125 },
                       { QStringLiteral("7"), 130 } }));
    // Level 1 (7, 9) before level 2 (1).
    EXPECT_EQ(order(folder, QStringLiteral("categorie")),
              (Order { { QStringLiteral("cat001"), 100 }, { QStringLiteral("cat002"), 105 },
                       { QStringLiteral("cat003"), 110 } }));
}

// The renumbering is one transaction: when the departments cannot be renumbered, the products
// keep their old values and nothing else of the upgrade happens.
TEST_F(UpgradeTest, FailedRenumberingChangesNothing)
{
    const QString folder = shop(QStringLiteral("negozio"), 1000, false);
    {
        Database db = Database::open(folder + QStringLiteral("/catalog.mdb"));
        // Recreating categorie without an ordinamento column makes the department step fail after
        // the product step has already run inside the same transaction.
        db.execute(QStringLiteral("DROP TABLE categorie"));
        db.execute(QStringLiteral("CREATE TABLE categorie (ID TEXT(50), contatore COUNTER, livello INTEGER)"));
    }
    // Removing ve.dat first lets the last check show that the script-code steps did not run
    // either.
    QFile::remove(folder + QStringLiteral("/code/ve.dat"));

    EXPECT_EQ(AggiornaDatabase(folder, program), UpgradeResult::Failed);

    // Product 1 still holds its old value 1 rather than 100, so the product renumbering was rolled
    // back with the rest.
    EXPECT_EQ(order(folder, QStringLiteral("articoli")).first().second, 1);
    EXPECT_EQ(generaleValue(folder, QStringLiteral("versione")).toInt(), 1000);
    EXPECT_FALSE(columnsOf(folder + QStringLiteral("/catalog.mdb"), QStringLiteral("generale"))
                     .contains(QStringLiteral("p3p")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/code/ve.dat")));
}

TEST_F(UpgradeTest, AddsMissingSettingsColumnsWithTheirFirstValues)
{
    // current says whether the shop already has the current settings columns. The two p3p values
    // and showsignsAfter are what the record holds before and after the upgrade.
    struct Case {
        const char* name;
        bool current;
        QString p3pBefore;
        QString p3pAfter;
        bool showsignsAfter;
    };
    const QString predefinito = QString::fromLatin1(kP3pPredefinito);
    const Case cases[] = {
        { "older shop", false, QString(), predefinito, true },
        { "current shop keeps its values", true, QStringLiteral("CAO PSA"), QStringLiteral("CAO PSA"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own shop folder, named from the case with spaces turned into
        // underscores, so no case sees another's upgrade.
        const QString folder = shop(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')), 1001,
                                    c.current);
        // Non-default values in an up-to-date shop show that the upgrade keeps existing columns'
        // values instead of writing first values over them.
        if (c.current) {
            Database db = Database::open(folder + QStringLiteral("/catalog.mdb"));
            db.execute(QStringLiteral("UPDATE generale SET p3p = ?, showsigns = ?"), { c.p3pBefore, false });
        }

        EXPECT_EQ(AggiornaDatabase(folder, program), UpgradeResult::Upgraded);

        const QStringList cols = columnsOf(folder + QStringLiteral("/catalog.mdb"), QStringLiteral("generale"));
        // Each column must appear exactly once: a column the shop already has must not be added a
        // second time.
        for (const char* name :
             { "p3p", "subtitleincart", "regprices", "singleitem_search", "singleitem_vet", "reglist", "showsigns" })
            EXPECT_EQ(cols.count(QLatin1String(name)), 1) << name;
        EXPECT_EQ(generaleValue(folder, QStringLiteral("p3p")).toString(), c.p3pAfter);
        EXPECT_EQ(generaleValue(folder, QStringLiteral("showsigns")).toBool(), c.showsignsAfter);
        // The Yes/No columns the upgrade adds without a first value read False in the existing
        // record, not Null (columns the shop had keep their values).
        for (const char* name : { "subtitleincart", "regprices", "singleitem_search", "singleitem_vet", "reglist" }) {
            // The loop checks only columns the upgrade itself added, so a current shop, which
            // already had them, has nothing to check.
            if (c.current)
                break;
            const Value v = generaleValue(folder, QLatin1String(name));
            EXPECT_FALSE(v.isNull()) << name;
            EXPECT_EQ(checkBoxValue(v), kUnchecked) << name;
        }
        EXPECT_EQ(generaleValue(folder, QStringLiteral("versione")).toInt(), kVersioneDatabase);
        // The tag database source.new is upgraded in the same run and gains compact_privacy_policy
        // in categoria.
        EXPECT_TRUE(columnsOf(folder + QStringLiteral("/source.new"), QStringLiteral("categoria"))
                        .contains(QStringLiteral("compact_privacy_policy")));
    }
}

// A database of another format is never relabelled: the upgrade leaves it byte for byte.
TEST_F(UpgradeTest, OtherVersionsAreLeftAlone)
{
    struct Case {
        const char* name;
        std::function<void(Database&)> change;
        UpgradeResult result;
    };
    // Versions 1000 and 1001 upgrade in the other tests, while 999, 1100, a Null version and a
    // missing record are refused. A missing generale table is a failure rather than a refusal.
    const Case cases[] = {
        { "version 999", [](Database& db) { db.execute(QStringLiteral("UPDATE generale SET versione = 999")); },
          UpgradeResult::Refused },
        { "version 1100", [](Database& db) { db.execute(QStringLiteral("UPDATE generale SET versione = 1100")); },
          UpgradeResult::Refused },
        { "version Null", [](Database& db) { db.execute(QStringLiteral("UPDATE generale SET versione = NULL")); },
          UpgradeResult::Refused },
        { "no settings record", [](Database& db) { db.execute(QStringLiteral("DELETE FROM generale")); },
          UpgradeResult::Refused },
        { "no settings table", [](Database& db) { db.execute(QStringLiteral("DROP TABLE generale")); },
          UpgradeResult::Failed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = shop(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')), 1000, false);
        {
            Database db = Database::open(folder + QStringLiteral("/catalog.mdb"));
            c.change(db);
        }
        // ve.dat is removed so the last checks can prove that no script-code step ran for a
        // refused or failed database.
        QFile::remove(folder + QStringLiteral("/code/ve.dat"));
        const QByteArray before = catalogBytes(folder);

        EXPECT_EQ(AggiornaDatabase(folder, program), c.result);

        EXPECT_EQ(catalogBytes(folder), before);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/code/ve.dat")));
        // The tag database is left without the new column too, so a refusal stops the whole
        // upgrade and not only the catalog part.
        EXPECT_FALSE(columnsOf(folder + QStringLiteral("/source.new"), QStringLiteral("categoria"))
                         .contains(QStringLiteral("compact_privacy_policy")));
    }
}

TEST_F(UpgradeTest, ShopHeldByAnotherProcessIsNotUpgraded)
{
    const QString folder = shop(QStringLiteral("negozio"), 1000, false);
    QFile::remove(folder + QStringLiteral("/code/ve.dat"));
    const QByteArray before = catalogBytes(folder);
    OtherProcessLock lock(folder + QStringLiteral("/catalog.mdb"));
    // Without the lock actually held, a Failed result here would prove nothing, so the test stops
    // at once.
    ASSERT_TRUE(lock.held());

    EXPECT_EQ(AggiornaDatabase(folder, program), UpgradeResult::Failed);

    EXPECT_EQ(catalogBytes(folder), before);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/code/ve.dat")));
}

TEST_F(UpgradeTest, LeavesBothDatabasesClosed)
{
    const QString folder = shop(QStringLiteral("negozio"), 1000, false);
    ASSERT_EQ(AggiornaDatabase(folder, program), UpgradeResult::Upgraded);
    // Being lockable by another process afterwards means the upgrade released both files. The
    // missing journal means no write was left half-finished.
    EXPECT_TRUE(lockableByOtherProcess(folder + QStringLiteral("/catalog.mdb")));
    EXPECT_TRUE(lockableByOtherProcess(folder + QStringLiteral("/source.new")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/catalog.mdb-journal")));
}

// Which script-code steps run for each recorded version. Each step is recognised by one of its
// files: the shop's copy is marked "old" and is replaced when the step runs.
TEST_F(UpgradeTest, ScriptCodeStepsFollowVeDat)
{
    // s104, s106 and s108 say whether each of the three steps ran. rewritten says whether ve.dat
    // ends as 1.0.8.
    struct Case {
        const char* name;
        const char* veDat; // nullptr: no file
        bool s104, s106, s108;
        bool rewritten;
    };
    // A step runs only when the recorded version is below its own version. 1.0.5 is above 1.0.4
    // but below 1.0.6, so steps 106 and 108 run; 1.0.4 equals step 104, so that step is skipped. A
    // missing file, an empty line or text that is not a version count as lower than every step.
    const Case cases[] = {
        { "missing file", nullptr, true, true, true, true },
        { "empty first line", "\r\n", true, true, true, true },
        { "1.0.3", "1.0.3\r\n", true, true, true, true },
        { "1.0.5", "1.0.5\r\n", false, true, true, true },
        { "1.0.6", "1.0.6\r\n", false, false, true, true },
        { "1.0.7", "1.0.7\r\n", false, false, true, true },
        { "1.0.8", "1.0.8\r\n", false, false, false, false },
        { "2.0", "2.0\r\n", false, false, false, false },
        { "1.0.9", "1.0.9\r\n", false, false, false, false },
        { "1.0.10 is above 1.0.8", "1.0.10\r\n", false, false, false, false },
        { "1.0.08 is 1.0.8", "1.0.08\r\n", false, false, false, false },
        { "1.0.4 runs the later steps", "1.0.4\r\n", false, true, true, true },
        { "not a version", "abc\r\n", true, true, true, true },
    };
    // marks[i] pairs with ran[i]: the Paypal file belongs to step 104, the Cilme file to step 106
    // and the Omnipay file to step 108.
    const QString marks[] = { QStringLiteral("Paypal/form.xpg"), QStringLiteral("Cilme/newform.xpg"),
                              QStringLiteral("Omnipay/omniend.new") };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = shop(QStringLiteral("s") + QString::number(++n));
        const QString code = folder + QStringLiteral("/code/");
        // Writing "old" into each marked file makes a step that ran visible, as any different
        // content afterwards.
        for (const QString& m : marks)
            writeBytes(code + m, "old");
        const QString ve = code + QStringLiteral("ve.dat");
        if (c.veDat)
            writeBytes(ve, c.veDat);

        ASSERT_EQ(AggiornaDatabase(folder, program), UpgradeResult::Upgraded);

        const bool ran[] = { c.s104, c.s106, c.s108 };
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(readBytes(code + marks[i]) != "old", ran[i]) << marks[i].toStdString();
        // When nothing ran, ve.dat must keep its exact bytes. Rewriting is only checked for cases
        // with a file, since the missing-file case is always rewritten.
        EXPECT_EQ(readBytes(ve), c.rewritten ? QByteArray("1.0.8\r\n") : QByteArray(c.veDat));
    }
}

TEST_F(UpgradeTest, ProgramFolderAsShopGetsVersionButNoCopies)
{
    // The program folder is used as the shop itself. The version and ve.dat are still stamped, but
    // the step must not copy program files onto themselves, so Paypal/form.xpg keeps "old".
    makeShop(program, 1000, false, false);
    copyTree(shippedCode(), program + QStringLiteral("/code"));
    writeBytes(program + QStringLiteral("/code/Paypal/form.xpg"), "old");

    ASSERT_EQ(AggiornaDatabase(program, program), UpgradeResult::Upgraded);

    EXPECT_EQ(generaleValue(program, QStringLiteral("versione")).toInt(), kVersioneDatabase);
    EXPECT_EQ(readBytes(program + QStringLiteral("/code/ve.dat")), "1.0.8\r\n");
    EXPECT_EQ(readBytes(program + QStringLiteral("/code/Paypal/form.xpg")), "old");
}

TEST_F(UpgradeTest, MissingCodeFolderAndTagDatabaseAreSkipped)
{
    const QString folder = tmp.path() + QStringLiteral("/negozio");
    makeShop(folder, 1000, false, false);
    QFile::remove(folder + QStringLiteral("/source.new"));

    // A shop with neither a code folder nor a tag database still upgrades its catalog, and neither
    // is created on the way.
    EXPECT_EQ(AggiornaDatabase(folder, program), UpgradeResult::Upgraded);

    EXPECT_EQ(generaleValue(folder, QStringLiteral("versione")).toInt(), kVersioneDatabase);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/code")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/source.new")));
}

// A gateway file that cannot be copied half-way through the steps leaves the shop's copy and
// ve.dat as they were, so the next load runs the steps again and completes them.
TEST_F(UpgradeTest, AFailedGatewayCopyIsNotStampedAndRunsAgain)
{
    const QString folder = shop(QStringLiteral("negozio"), 1000, false);
    const QString code = folder + QStringLiteral("/code/");
    // With 1.0.5 recorded, steps 106 and 108 run, so the Cilme, SysPay and Omnipay files all have
    // copies to make.
    writeBytes(code + QStringLiteral("ve.dat"), "1.0.5\r\n");
    for (const char* f : { "Cilme/newform.xpg", "SysPay/form.xpg", "Omnipay/omniend.new" })
        writeBytes(code + QLatin1String(f), "old");
    {
        // The fault fails only the rename onto SysPay/form.xpg. Every other file operation goes
        // through as usual.
        fs::FaultInjection fault([](fs::Op op, const QString& path) {
            return op == fs::Op::Rename && path.endsWith(QLatin1String("SysPay/form.xpg"));
        });
        EXPECT_FALSE(AggiornaCodice(folder, program));
        // Exactly one injected failure means the rename was attempted once, and the copies after
        // it were still made.
        EXPECT_EQ(fault.failures(), 1);
    }
    EXPECT_EQ(readBytes(code + QStringLiteral("SysPay/form.xpg")), "old");
    EXPECT_NE(readBytes(code + QStringLiteral("Omnipay/omniend.new")), "old"); // the others were copied
    // ve.dat still reads 1.0.5, so the next run counts the steps as not done.
    EXPECT_EQ(readBytes(code + QStringLiteral("ve.dat")), "1.0.5\r\n");

    // Once the fault's scope has ended, the same call completes the steps, copies the program's
    // new/code version and stamps 1.0.8.
    EXPECT_TRUE(AggiornaCodice(folder, program));
    EXPECT_EQ(readBytes(code + QStringLiteral("SysPay/form.xpg")),
              readBytes(program + QStringLiteral("/new/code/SysPay/form.xpg")));
    EXPECT_EQ(readBytes(code + QStringLiteral("ve.dat")), "1.0.8\r\n");
}

// Versions compare by their numbers, part by part.
TEST(GatewayFiles, VersionsCompareByTheirNumbers)
{
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        { "1.0.10", "1.0.8", 1 }, { "1.0.8", "1.0.8", 0 }, { "1.0.7", "1.0.8", -1 }, { "2.0", "1.0.8", 1 },
        { "1.0", "1.0.0", 0 },    { "", "1.0.4", -1 },     { "1.0.x", "1.0.4", -1 }, { " 1.0.8 ", "1.0.8", 0 },
    };
    for (const auto& c : cases) {
        const int r = compareVersions(QLatin1String(c.a), QLatin1String(c.b));
        // compareVersions may return any magnitude, so the result is reduced to -1, 0 or 1. For
        // example, 1.0.10 is above 1.0.8 because 10 > 8 as numbers, 1.0 equals 1.0.0, and
        // surrounding spaces are ignored.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}
