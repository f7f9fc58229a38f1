// The MySQL script writer on the fixture staging database: whole scripts against golden files,
// the language selection and the failures that must leave no script behind.
#include "platform/scripted_interaction.h"
#include "publish/sqlwriter.h"
#include "test_sql_support.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

struct GoldenCase {
    const char* name;     // golden files <name>_db.sql and <name>_dbdel.sql
    // Language suffix handed to ScriviTabelleSQL; the cases use none, "_l2" and "_l4".
    const char* suffix;
    // Copied into SqlScriptOptions::terminator; in ";\\g" the C literal holds a single backslash,
    // so the writer gets the three characters ;\g.
    const char* terminator;
    // Copied into SqlScriptOptions::lockTables.
    bool lock;
};

// Empty fixture whose only role is to let TEST_P read a GoldenCase through GetParam().
class WriterGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(WriterGolden, MatchesTheGoldenScripts)
{
    const GoldenCase c = GetParam();
    TempDir dir;
    // Each case builds its own staging database from the fixture SQL in its own TempDir, so the
    // cases share no state.
    makeStaging(dir.file(QStringLiteral("sql.mdb")));
    SqlScriptOptions o;
    o.terminator = QString::fromLatin1(c.terminator);
    o.lockTables = c.lock;
    // Collects whatever the writer shows the user; its report is printed if the write fails, and
    // the case later requires that nothing was shown.
    ScriptedInteraction user;
    // The token is fixed because the output is compared byte for byte with stored files, so any
    // change to it would break every golden case.
    ASSERT_TRUE(ScriviTabelleSQL(dir.file(QStringLiteral("sql.mdb")), dir.file(QStringLiteral("db.sc")),
                                 dir.file(QStringLiteral("dbdel.sc")), QString::fromLatin1(c.suffix),
                                 QStringLiteral("abcdefghijklmnopqrst"), o))
        << user.report().toStdString();
    const QString golden = sqlData(QStringLiteral("golden/") + QString::fromLatin1(c.name));
    // With MX_UPDATE_GOLDEN set, the golden files are overwritten with this run's output before
    // the comparison, which then passes by construction; it is meant for regenerating them after
    // an intended change of output.
    if (qEnvironmentVariableIsSet("MX_UPDATE_GOLDEN")) {
        writeBytes(golden + QStringLiteral("_db.sql"), readBytes(dir.file(QStringLiteral("db.sc"))));
        writeBytes(golden + QStringLiteral("_dbdel.sql"), readBytes(dir.file(QStringLiteral("dbdel.sc"))));
    }
    // Byte comparison, so line ends, terminators and spacing all count.
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("db.sc"))), readBytes(golden + QStringLiteral("_db.sql")));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("dbdel.sc"))), readBytes(golden + QStringLiteral("_dbdel.sql")));
    EXPECT_TRUE(user.messages().isEmpty());
}

// The name generator reuses GoldenCase::name as the instance name, so each name must stay a valid
// test identifier: letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Scripts, WriterGolden,
                         ::testing::Values(GoldenCase{"l1_semicolon_lock", "", ";", true},
                                           GoldenCase{"l1_g_nolock", "", ";\\g", false},
                                           GoldenCase{"l2_semicolon_lock", "_l2", ";", true},
                                           GoldenCase{"l4_empty", "_l4", ";\\g", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A column type that a MySQL script cannot carry stops the writer with a message; no script
// (neither a new one nor an old one) is left at its name.
TEST(Writer, UnsupportedTypeFailsAndLeavesNoScript)
{
    for (const char* type : {"GUID", "BIGINT"}) {
        SCOPED_TRACE(type);
        TempDir dir;
        const QString dbPath = dir.file(QStringLiteral("sql.mdb"));
        makeStaging(dbPath);
        {
            // The database is opened inside its own block so that it is closed before the writer
            // opens the same file.
            Database db = Database::open(dbPath);
            db.executeScript(QStringLiteral("CREATE TABLE zeta (ID LONG, g %1)").arg(QString::fromLatin1(type)));
        }
        // A stale db.sc is planted so that the test shows a failure also removes an earlier
        // script, not only that no new one is written.
        writeBytes(dir.file(QStringLiteral("db.sc")), "old");
        ScriptedInteraction user;
        EXPECT_FALSE(ScriviTabelleSQL(dbPath, dir.file(QStringLiteral("db.sc")), dir.file(QStringLiteral("dbdel.sc")),
                                      QString(), QStringLiteral("tok"), SqlScriptOptions{}));
        ASSERT_EQ(user.messages().size(), 1);
        // The one message must name the offending column inside double quotes.
        EXPECT_TRUE(user.messages().first().text.contains(QStringLiteral("\"g\""))) << user.messages().first().text.toStdString();
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("db.sc"))));
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("dbdel.sc"))));
    }
}

TEST(Writer, MissingDatabaseFailsWithAMessage)
{
    TempDir dir;
    ScriptedInteraction user;
    // The source database does not exist. The writer must return false and show exactly one
    // message, and no dbdel.sc may be left.
    EXPECT_FALSE(ScriviTabelleSQL(dir.file(QStringLiteral("none.mdb")), dir.file(QStringLiteral("db.sc")),
                                  dir.file(QStringLiteral("dbdel.sc")), QString(), QStringLiteral("tok"), SqlScriptOptions{}));
    EXPECT_EQ(user.messages().size(), 1);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("dbdel.sc"))));
}

// A memo far longer than the old 32,766-character limit is written whole.
TEST(Writer, LongMemoIsWrittenWhole)
{
    TempDir dir;
    const QString dbPath = dir.file(QStringLiteral("sql.mdb"));
    makeStaging(dbPath);
    // 40000 'x' characters followed by 'fine make 40005 characters, with a quote near the end to
    // check escaping as well as length.
    const QString memo = QString(40000, QLatin1Char('x')) + QStringLiteral("'fine");
    {
        Database db = Database::open(dbPath);
        // The value is bound as a parameter, so the quote needs no escaping here; the fixture must
        // hold a prodotti row with ID 2.
        db.execute(QStringLiteral("UPDATE prodotti SET descrizione = ? WHERE ID = 2"), {Value(memo)});
    }
    ScriptedInteraction user;
    ASSERT_TRUE(ScriviTabelleSQL(dbPath, dir.file(QStringLiteral("db.sc")), dir.file(QStringLiteral("dbdel.sc")), QString(),
                                 QStringLiteral("tok"), SqlScriptOptions{}));
    // The expected bytes hold the whole run of 'x' characters, the quote written as \' and the
    // closing "' );" in one literal, so the value was neither cut short nor split.
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("db.sc"))).contains("'" + QByteArray(40000, 'x') + "\\'fine' );"));
}

} // namespace
