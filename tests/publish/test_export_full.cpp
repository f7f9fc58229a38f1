// The full export: the script cache of a build and its published copies.
#include "platform/scripted_interaction.h"
#include "publish/dbexport.h"
#include "test_sql_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

const QByteArray kTouched = "#touched by the test\r\n";

// A script with the comment line kTouched before its end line.
QByteArray touched(const QByteArray& script)
{
    QByteArray s = script;
    return s.insert(s.lastIndexOf("#FINE "), kTouched);
}

// Marks the cached language-1 data script so that a later copy shows whether it was rewritten.
void touchCache(const BuiltShop& shop)
{
    const QString path = shop.site(shop.token + QStringLiteral("db.sc"));
    writeBytes(path, touched(readBytes(path)));
}

bool published(const BuiltShop& shop, const char* name) { return QFile::exists(shop.script(QString::fromLatin1(name))); }

// Two runs of one build, the terminator setting maybe changed between them.
TEST(FullExport, CacheFollowsTheTerminatorSetting)
{
    struct Case {
        const char* first;
        const char* second;
        bool rewritten;
        const char* secondLine; // of db.sql after the second run ("": the empty line)
    };
    const Case cases[] = {
        {"", "", false, ""},
        {";\\g", ";\\g", false, "#QS=;\\g"},
        {"", ";\\g", true, "#QS=;\\g"},
        {";\\g", "", true, ""},
        {";", ";", true, ""},   // ";" alone never matches the cache: written again every time
        {"x", "", false, ""},   // a value not starting with ";" counts as ";"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " -> " + c.second);
        BuiltShop shop;
        ScriptedInteraction user;
        Qs2 qs2(QString::fromLatin1(c.first));
        ASSERT_TRUE(EsportaDB(shop.folders, shop.token, SqlScriptOptions::fromSettings(true)));
        const QByteArray first = readBytes(shop.script(QStringLiteral("db.sql")));
        touchCache(shop);
        qs2.set(QString::fromLatin1(c.second));
        ASSERT_TRUE(EsportaDB(shop.folders, shop.token, SqlScriptOptions::fromSettings(true)));
        const QByteArray second = readBytes(shop.script(QStringLiteral("db.sql")));
        EXPECT_EQ(second.contains(kTouched), !c.rewritten);
        if (!c.rewritten) {
            EXPECT_EQ(second, touched(first));
        }
        EXPECT_EQ(second.split('\n').value(1).trimmed(), QByteArray(c.secondLine));
        EXPECT_EQ(readBytes(shop.script(QStringLiteral("dbdel.sql"))),
                  readBytes(shop.site(shop.token + QStringLiteral("dbdel.sc"))));
    }
}

TEST(FullExport, MarkerGivesTheLanguages)
{
    struct Case {
        int languages; // 0: no marker
        bool ok;
        std::vector<const char*> present, absent;
    };
    const Case cases[] = {
        {0, false, {}, {"db.sql", "dbdel.sql"}},
        {1, true, {"db.sql", "dbdel.sql"}, {"db_l2.sql", "dbdel_l2.sql"}},
        {2, true, {"db.sql", "dbdel.sql", "db_l2.sql", "dbdel_l2.sql"}, {"db_l3.sql", "dbdel_l3.sql"}},
        {7, true, {"db_l3.sql", "dbdel_l4.sql"}, {"db_l5.sql"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages);
        BuiltShop shop(c.languages);
        ScriptedInteraction user;
        EXPECT_EQ(EsportaDB(shop.folders, shop.token, SqlScriptOptions{}), c.ok);
        for (const char* f : c.present)
            EXPECT_TRUE(published(shop, f)) << f;
        for (const char* f : c.absent)
            EXPECT_FALSE(published(shop, f)) << f;
        EXPECT_TRUE(user.messages().isEmpty());
    }
    BuiltShop two(2);
    ASSERT_TRUE(EsportaDB(two.folders, two.token, SqlScriptOptions{}));
    EXPECT_TRUE(readBytes(two.script(QStringLiteral("db_l2.sql"))).contains("CREATE TABLE prodotti_l2"));
    EXPECT_FALSE(readBytes(two.script(QStringLiteral("db.sql"))).contains("prodotti_l2"));
    // Names only the token gives, beginning with ".ht"; the plain names of the peers stay unused.
    const QString name = publishedScriptName(two.token, QStringLiteral("db_l2"));
    EXPECT_TRUE(name.startsWith(QStringLiteral(".htdb_l2-"))) << name.toStdString();
    EXPECT_EQ(name.size(), 9 + 32 + 4);
    EXPECT_NE(name, publishedScriptName(QStringLiteral("zbcdefghijklmnopqrst"), QStringLiteral("db_l2")));
    EXPECT_FALSE(QFile::exists(two.site(QStringLiteral("db.sql"))));
}

// The lock option is not part of the cache: a whole cache is used as it is.
TEST(FullExport, CacheIsReusedAsItIs)
{
    BuiltShop shop(2);
    ASSERT_TRUE(EsportaDB(shop.folders, shop.token, SqlScriptOptions{QStringLiteral(";"), true}));
    for (const char* f : {"db.sql", "db_l2.sql"})
        QFile::remove(shop.script(QString::fromLatin1(f)));
    ASSERT_TRUE(EsportaDB(shop.folders, shop.token, SqlScriptOptions{QStringLiteral(";"), false}));
    EXPECT_TRUE(readBytes(shop.script(QStringLiteral("db.sql"))).contains("LOCK TABLES reparti WRITE;"));
    EXPECT_TRUE(readBytes(shop.script(QStringLiteral("db_l2.sql"))).contains("LOCK TABLES prodotti_l2 WRITE;"));
}

// A cache left in part (a run killed between two languages: each script is written whole or not
// at all, so language 1's are there and language 2's are not) or whose script lacks its end line
// (an older version's) is made again whole, for every language.
TEST(FullExport, CacheInPartIsWrittenAgain)
{
    for (const char* damage : {"db_l2.sc", "dbdel_l2.sc", "end line"}) {
        SCOPED_TRACE(damage);
        BuiltShop shop(2);
        ASSERT_TRUE(EsportaDB(shop.folders, shop.token, SqlScriptOptions{QStringLiteral(";"), true}));
        const QByteArray whole = readBytes(shop.script(QStringLiteral("db_l2.sql")));
        const QString l2 = shop.site(shop.token + QStringLiteral("db_l2.sc"));
        if (QByteArray(damage) == "end line")
            writeBytes(l2, whole.left(whole.lastIndexOf("#FINE ")));
        else
            QFile::remove(shop.site(shop.token + QString::fromLatin1(damage)));
        touchCache(shop);
        ASSERT_TRUE(EsportaDB(shop.folders, shop.token, SqlScriptOptions{QStringLiteral(";"), false}));
        EXPECT_FALSE(readBytes(shop.script(QStringLiteral("db.sql"))).contains(kTouched)); // language 1 written again
        EXPECT_FALSE(readBytes(shop.script(QStringLiteral("db.sql"))).contains("LOCK TABLES"));
        EXPECT_EQ(readBytes(shop.script(QStringLiteral("db_l2.sql"))), QByteArray(whole).replace("LOCK TABLES prodotti_l2 WRITE;\r\n", "")
                                                                             .replace("UNLOCK TABLES;\r\n", "")
                                                                             .replace("#FINE 4", "#FINE 2"));
        EXPECT_TRUE(published(shop, "dbdel_l2.sql"));
    }
}

// A script that cannot be written fails the export: no cache for the next run and no copy.
TEST(FullExport, WriterFailureIsReported)
{
    BuiltShop shop(2);
    {
        Database db = Database::open(shop.staging());
        db.executeScript(QStringLiteral("CREATE TABLE zeta_l2 (ID LONG, g GUID)"));
    }
    ScriptedInteraction user;
    EXPECT_FALSE(EsportaDB(shop.folders, shop.token, SqlScriptOptions{}));
    EXPECT_EQ(user.messages().size(), 1);
    for (const QString& f : QDir(shop.folders.site).entryList(QDir::Files))
        EXPECT_TRUE(f == shop.token + QStringLiteral(".sc")) << f.toStdString();
}

} // namespace
