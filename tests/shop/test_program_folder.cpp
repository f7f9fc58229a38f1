// The program folder that every test copies: the pristine one the build assembles, never the
// folder the program runs on, whose demo shop a user builds, publishes and edits.
#include "common/testutil.h"
#include "platform/programdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace mx::test {
namespace {

// Every file under a folder, by its path relative to the folder.
QStringList filesUnder(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

bool sameBytes(const QString& a, const QString& b)
{
    return QFileInfo::exists(a) && readBytes(a) == readBytes(b);
}

} // namespace

TEST(ProgramFolderOfTheTests, IsPristineAndNotTheOneTheProgramRunsOn)
{
    const QString pristine = builtProgramDir();
    ASSERT_TRUE(QFileInfo(pristine).isDir()) << pristine.toStdString();
    // The program, started without MERCATIX_PROGRAM_DIR, runs on the folder beside it.
    const QByteArray env = qgetenv("MERCATIX_PROGRAM_DIR");
    qunsetenv("MERCATIX_PROGRAM_DIR");
    const QString own = programDir();
    if (!env.isEmpty())
        qputenv("MERCATIX_PROGRAM_DIR", env);
    EXPECT_NE(QFileInfo(pristine).canonicalFilePath(), QFileInfo(own).canonicalFilePath());

    // It holds the shipped files as they are in the sources, the databases of the empty shop
    // and the same ones as the demo shop, and nothing else: no site or script built into its
    // work folders, no shop chosen in serverpath.net, no upload list, marker or tag database.
    const QString source = QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program");
    QStringList expected;
    for (const QString& f : filesUnder(source)) {
        if (f == QLatin1String("CMakeLists.txt") || f.startsWith(QLatin1String("schema/")))
            continue;
        expected << f;
        EXPECT_TRUE(sameBytes(pristine + QLatin1Char('/') + f, source + QLatin1Char('/') + f)) << f.toStdString();
    }
    for (const QString& db : {QStringLiteral("catalog.mdb"), QStringLiteral("source.new"), QStringLiteral("mxftp.mdb"),
                              QStringLiteral("new.mdb")}) {
        expected << db << QStringLiteral("new/") + db;
        EXPECT_TRUE(sameBytes(pristine + QLatin1Char('/') + db, pristine + QStringLiteral("/new/") + db))
            << db.toStdString();
    }
    const QStringList found = filesUnder(pristine);
    for (const QString& f : found)
        EXPECT_TRUE(expected.contains(f)) << "not assembled by the build: " << f.toStdString();
    for (const QString& f : expected)
        EXPECT_TRUE(found.contains(f)) << "missing: " << f.toStdString();
}

} // namespace mx::test
