// What the last build merged into the server scripts to reach the database and the back office,
// against the saved settings: the same after a build, changed by any of the six settings until
// the next build, unreadable without the build's tag database.
#include "build_fixture.h"

#include "sitebuild/serveraccess.h"

#include <QFile>

namespace mx::test {

namespace {

class ServerAccessTest : public BuildFixture {
protected:
    BuiltServerAccess compare() { return compareBuiltServerAccess(m_shopDir, m_generale); }
};

} // namespace

TEST_F(ServerAccessTest, EachSettingChangedAfterTheBuildAsksForANewBuild)
{
    const char* values[] = { "127.0.0.1:3307", "negozio", "pa'ss\"word", "mxshop", "gestore", "se'greta" };
    for (qsizetype i = 0; i < serverAccessFields().size(); ++i)
        setGenerale(serverAccessFields()[i], Value(QString::fromUtf8(values[i])));
    EXPECT_EQ(compare(), BuiltServerAccess::Unreadable); // never built
    ASSERT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(compare(), BuiltServerAccess::Same);
    for (const QString& field : serverAccessFields()) {
        SCOPED_TRACE(field.toStdString());
        const Value saved = m_generale.field(field);
        setGenerale(field, Value(saved.toString() + QStringLiteral("2")));
        EXPECT_EQ(compare(), BuiltServerAccess::Changed);
        setGenerale(field, Value()); // Null: an empty setting where the build had one
        EXPECT_EQ(compare(), BuiltServerAccess::Changed);
        setGenerale(field, saved);
        EXPECT_EQ(compare(), BuiltServerAccess::Same);
    }
    // Built again with the new password, the scripts have it.
    setGenerale(QStringLiteral("db_password"), Value(QStringLiteral("nuova\\'")));
    EXPECT_EQ(compare(), BuiltServerAccess::Changed);
    ASSERT_EQ(build(), BuildEnd::Completed);
    EXPECT_EQ(compare(), BuiltServerAccess::Same);

    // A tag database without page records, then none at all.
    Database::open(shopFile(QStringLiteral("source.mdb"))).execute(QStringLiteral("DELETE FROM categoria"));
    EXPECT_EQ(compare(), BuiltServerAccess::Unreadable);
    ASSERT_TRUE(QFile::remove(shopFile(QStringLiteral("source.mdb"))));
    EXPECT_EQ(compare(), BuiltServerAccess::Unreadable);
    writeBytes(shopFile(QStringLiteral("source.mdb")), "not a database");
    EXPECT_EQ(compare(), BuiltServerAccess::Unreadable);
}

} // namespace mx::test
