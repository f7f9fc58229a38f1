// The publishing options file: what the dialog writes, and how the publishing run reads it
// (defaults when missing, the reading rule, QS2 and the table locking it sets).
#include "common/testutil.h"
#include "platform/settings.h"
#include "publish/mxftpini.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

using namespace mx;

namespace {

// QS2 is where applyPublishingOptions puts the run's qs2 value, as the tests below read it back.
QString qs2() { return GetSetting(QStringLiteral("AppIni"), QStringLiteral("QS2")); }

} // namespace

// Default form values write no file at all and remove an old one; any change writes seven CRLF
// lines. MODE, SHOP and OPTM are written as 1 or 0, while OPDB, DISA and LOCK are written as -1 or
// 0. DISA is the inverse of ftpAbilitato, so "every option the other way" gives DISA -1.
TEST(PublishingOptions, WriterLinesAndTheDefaultsAsNoFile)
{
    struct Case {
        const char* what;
        std::function<void(PublishingForm&)> change;
        // The expected lines in file order, each followed by CRLF.
        std::vector<const char*> lines; // empty: no file
    };
    // Clearing a class box alone changes nothing that is written, because classes only appear in
    // TYPE once chkImpo[2] turns the filter on. With the filter on, each ticked chkTipo box
    // appends its extensions, so all four give the full list and none gives "TYPE: .".
    const Case cases[] = {
        { "defaults", [](PublishingForm&) {}, {} },
        { "a class box alone is still the defaults", [](PublishingForm& f) { f.chkTipo[1] = false; }, {} },
        { "advanced optimisation",
          [](PublishingForm& f) { f.chkAdvanced = true; },
          { "MODE: 1", "SHOP: 1", "TYPE: ALL.", "OPDB: -1", "DISA: 0", "OPTM: 1", "LOCK: -1" } },
        { "pages and images",
          [](PublishingForm& f) {
              f.chkImpo[2] = true;
              f.chkTipo = { true, true, false, false };
          },
          { "MODE: 1", "SHOP: 1", "TYPE: .htm.html.shtm.shtml.css.js.gif.jpg.jpeg.png.bmp.", "OPDB: -1", "DISA: 0", "OPTM: 0",
            "LOCK: -1" } },
        { "every class",
          [](PublishingForm& f) { f.chkImpo[2] = true; },
          { "MODE: 1", "SHOP: 1", "TYPE: .htm.html.shtm.shtml.css.js.gif.jpg.jpeg.png.bmp.mdb.csv.sql.pl.asp.php.", "OPDB: -1",
            "DISA: 0", "OPTM: 0", "LOCK: -1" } },
        { "filter with no class",
          [](PublishingForm& f) {
              f.chkImpo[2] = true;
              f.chkTipo = { false, false, false, false };
          },
          { "MODE: 1", "SHOP: 1", "TYPE: .", "OPDB: -1", "DISA: 0", "OPTM: 0", "LOCK: -1" } },
        { "every option the other way",
          [](PublishingForm& f) {
              f.chkImpo = { false, false, false };
              f.opDbTutti = false;
              f.ftpAbilitato = false;
              f.mySql3 = false;
          },
          { "MODE: 0", "SHOP: 0", "TYPE: ALL.", "OPDB: 0", "DISA: -1", "OPTM: 0", "LOCK: 0" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mx::test::TempDir dir;
        const QString path = dir.file(QStringLiteral("mxftp.ini"));
        // An old file is put there first, so the defaults cases prove it is deleted and the others
        // prove it is overwritten.
        mx::test::writeBytes(path, "MODE: 0\r\n"); // an older file is always replaced or removed
        PublishingForm f;
        c.change(f);
        QString error;
        // Succeeds also when it only deletes, as in the defaults cases.
        ASSERT_TRUE(savePublishingForm(path, f, &error)) << error.toStdString();
        if (c.lines.empty()) {
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        QByteArray expected;
        for (const char* l : c.lines)
            expected += QByteArray(l) + "\r\n";
        // Compared as bytes, so CRLF endings and line order count.
        EXPECT_EQ(mx::test::readBytes(path), expected);
    }
}

// While the FailingRenames guard lives, the save returns false and fills error.
TEST(PublishingOptions, AFailedWriteReportsAndLeavesNoFile)
{
    mx::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("mxftp.ini"));
    mx::test::writeBytes(path, "MODE: 0\r\n");
    PublishingForm f;
    f.chkAdvanced = true;
    QString error;
    {
        // Scoped so the guard is gone before the checks run.
        mx::test::FailingRenames failing;
        EXPECT_FALSE(savePublishingForm(path, f, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path)); // the old file was deleted first, as the dialog does
}

// With no file, the read gives the values that match the writer's defaults: MODE 1 gives
// InviaTutti false, OPDB -1 gives DbUpdOnly false, and DISA 0 gives no manual transfer. Applying
// them turns table locking back on and clears QS2, even when an earlier run left them changed.
TEST(PublishingOptions, MissingFileGivesTheDefaultsAndTurnsTableLockingBackOn)
{
    mx::test::TempDir dir;
    // UsaLockTables is global state shared by the tests.
    UsaLockTables = false; // an earlier run for MySQL 4.x
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("QS2"), QStringLiteral(";\\g"));
    const PublishingOptions o = readPublishingOptions(dir.file(QStringLiteral("mxftp.ini")));
    EXPECT_FALSE(o.InviaTutti);
    EXPECT_TRUE(o.SoloNegozio);
    EXPECT_EQ(o.EstensioniOK, QStringLiteral("ALL."));
    EXPECT_FALSE(o.DbUpdOnly);
    EXPECT_EQ(o.TrasferimentoManuale, 0);
    applyPublishingOptions(o);
    EXPECT_TRUE(UsaLockTables);
    EXPECT_EQ(qs2(), QString());
}

// Each line is KEY: value. The key ignores case, the value is trimmed, a missing or non-numeric
// value reads 0, and a later line overrides an earlier one. MODE 0 sets InviaTutti and OPDB 0 sets
// DbUpdOnly. DISA -1 or 1 gives TrasferimentoManuale 1 and DISA 2 gives 0. OPTM -1 or 1 gives qs2
// ";\g" and OPTM 2 an empty one.
TEST(PublishingOptions, ReadingRuleOfThePublishingRun)
{
    struct Case {
        const char* file;
        std::function<void(const PublishingOptions&)> check;
    };
    const Case cases[] = {
        { "MODE: 0\r\n", [](const PublishingOptions& o) { EXPECT_TRUE(o.InviaTutti); } },
        { "mode: 1\r\n", [](const PublishingOptions& o) { EXPECT_FALSE(o.InviaTutti); } },      // key in lower case
        { "MODE:\r\n", [](const PublishingOptions& o) { EXPECT_TRUE(o.InviaTutti); } },         // no value reads 0
        { "MODE: abc\r\n", [](const PublishingOptions& o) { EXPECT_TRUE(o.InviaTutti); } },     // no number reads 0
        { "MODE: 1\r\nMODE: 0\r\n", [](const PublishingOptions& o) { EXPECT_TRUE(o.InviaTutti); } }, // the later line wins
        { "MOD\r\nSHOP: 2\r\n",
          [](const PublishingOptions& o) {
              // The line "MOD" has no colon and changes nothing. SHOP 2 is not 0, so SoloNegozio
              // holds. With the file present but no TYPE line, EstensioniOK stays empty rather
              // than taking the missing-file "ALL.".
              EXPECT_TRUE(o.SoloNegozio);
              EXPECT_EQ(o.EstensioniOK, QString()); // a missing key keeps the start value
              EXPECT_FALSE(o.lockTables.has_value());
          } },
        { "TYPE:   .htm.gif.  \r\n", [](const PublishingOptions& o) { EXPECT_EQ(o.EstensioniOK, QStringLiteral(".htm.gif.")); } },
        { "OPDB: 0\r\n", [](const PublishingOptions& o) { EXPECT_TRUE(o.DbUpdOnly); } },
        { "OPDB: -1\r\n", [](const PublishingOptions& o) { EXPECT_FALSE(o.DbUpdOnly); } },
        { "DISA: -1\r\n", [](const PublishingOptions& o) { EXPECT_EQ(o.TrasferimentoManuale, 1); } },
        { "DISA: 1\r\n", [](const PublishingOptions& o) { EXPECT_EQ(o.TrasferimentoManuale, 1); } },
        { "DISA: 2\r\n", [](const PublishingOptions& o) { EXPECT_EQ(o.TrasferimentoManuale, 0); } },
        { "OPTM: 1\r\n", [](const PublishingOptions& o) { EXPECT_EQ(o.qs2, QStringLiteral(";\\g")); } },
        { "OPTM: -1\r\n", [](const PublishingOptions& o) { EXPECT_EQ(o.qs2, QStringLiteral(";\\g")); } },
        { "OPTM: 2\r\n", [](const PublishingOptions& o) { EXPECT_EQ(o.qs2, QString()); } }, // hand-edited: off for the run
        { "LOCK: 0\r\n", [](const PublishingOptions& o) { EXPECT_EQ(o.lockTables, std::optional<bool>(false)); } },
        { "LOCK: -1\r\n", [](const PublishingOptions& o) { EXPECT_EQ(o.lockTables, std::optional<bool>(true)); } },
        { "MODE: 1e999\r\n", [](const PublishingOptions& o) { EXPECT_FALSE(o.InviaTutti); } }, // huge still counts as not 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        mx::test::TempDir dir;
        const QString path = dir.file(QStringLiteral("mxftp.ini"));
        mx::test::writeBytes(path, c.file);
        // Each case reads a fresh file holding only its own text.
        c.check(readPublishingOptions(path));
    }
}

// LOCK changes UsaLockTables only when the line exists, while QS2 is rewritten on every apply: a
// file without OPTM clears the ";\g" the first file set.
TEST(PublishingOptions, LockLineSetsTheTableLockingOnlyWhenPresent)
{
    mx::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("mxftp.ini"));
    mx::test::writeBytes(path, "LOCK: 0\r\nOPTM: 1\r\n");
    UsaLockTables = true;
    applyPublishingOptions(readPublishingOptions(path));
    EXPECT_FALSE(UsaLockTables);
    EXPECT_EQ(qs2(), QStringLiteral(";\\g"));
    mx::test::writeBytes(path, "MODE: 1\r\n");
    applyPublishingOptions(readPublishingOptions(path));
    EXPECT_FALSE(UsaLockTables); // as it was
    EXPECT_EQ(qs2(), QString());
    // Restores the global default for later tests.
    UsaLockTables = true;
}
