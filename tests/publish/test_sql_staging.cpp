// The writer on the program's own staging database (new.mdb as the build makes it).
#include "common/services.h"
#include "platform/scripted_interaction.h"
#include "publish/sqlwriter.h"
#include "test_sql_support.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

QString stagingCopy(const TempDir& dir)
{
    const QString path = dir.file(QStringLiteral("sql.mdb"));
    EXPECT_TRUE(QFile::copy(builtProgramDir() + QStringLiteral("/new/new.mdb"), path));
    // One row in every table: the key, the defaults, Null elsewhere.
    Database db = Database::open(path);
    for (const QString& t : db.tableNames())
        db.execute(QStringLiteral("INSERT INTO \"%1\" (ID) VALUES (1)").arg(t));
    return path;
}

// The server pages use the staging names as they are: none of them may be a reserved word or
// hold a blank, or the script would rename it.
TEST(StagingSchema, NamesReachTheServerUnchanged)
{
    TempDir dir;
    Database db = Database::open(stagingCopy(dir), OpenMode::Shared, true);
    ASSERT_FALSE(db.tableNames().isEmpty());
    for (const QString& t : db.tableNames()) {
        EXPECT_EQ(CorreggiIdentificatore(t), t);
        for (const FieldDef& f : db.tableDef(t).fields)
            EXPECT_EQ(CorreggiIdentificatore(f.name), f.name) << t.toStdString();
    }
}

TEST(StagingSchema, ScriptsOfEveryLanguageLoad)
{
    MX_REQUIRE_SERVICES();
    TempDir dir;
    const QString staging = stagingCopy(dir);
    const QByteArray database = "mx_staging_" + QByteArray::number(QCoreApplication::applicationPid());
    ASSERT_EQ(mysql({}, "DROP DATABASE IF EXISTS " + database + "; CREATE DATABASE " + database + ";").exitCode, 0);
    ScriptedInteraction user;
    int tables = 0;
    for (const QString& suffix : {QString(), QStringLiteral("_l2"), QStringLiteral("_l3"), QStringLiteral("_l4")}) {
        SCOPED_TRACE(suffix.toStdString());
        ASSERT_TRUE(ScriviTabelleSQL(staging, dir.file(QStringLiteral("db.sc")), dir.file(QStringLiteral("dbdel.sc")), suffix,
                                     QStringLiteral("tok"), SqlScriptOptions{}))
            << user.report().toStdString();
        const auto r = mysql({QString::fromLatin1(database)}, readBytes(dir.file(QStringLiteral("db.sc"))));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    const auto count = mysql({QStringLiteral("-N"), QStringLiteral("-e"),
                              QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1'")
                                  .arg(QString::fromLatin1(database))});
    tables = count.out.trimmed().toInt();
    EXPECT_EQ(tables, Database::open(staging, OpenMode::Shared, true).tableNames().size());
    mysql({}, "DROP DATABASE " + database + ";");
}

} // namespace
