/*
 * Tests ApriDocumento, ShellAndWait, CartellaSpeciale and TitoloFinestra. Each ApriDocumento test
 * creates a ScriptedInteraction that records every document the call asks the desktop to open and
 * answers with the result set by openResult. The tests can then check the exact sequence of
 * attempted paths. The previewretry setting in AppIni decides whether a failed open is tried a
 * second time, and an empty setting is written back as "on". ShellAndWait runs real programs from
 * /bin and a temporary shell script.
 */
#include "common/testutil.h"
#include "platform/scripted_interaction.h"
#include "platform/settings.h"
#include "platform/sysservices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::TempDir;

namespace {

const QString kAppIni = QStringLiteral("AppIni");
const QString PreviewRetry = QStringLiteral("previewretry");

} // namespace

TEST(ApriDocumento, EmptyFileOpensNothingButWritesTheRetrySwitch)
{
    ScriptedInteraction user;
    // The setting is deleted first so the call sees it missing; with an empty file name the call
    // returns false, asks for no open, and still writes the switch as "on".
    DeleteSetting(kAppIni, PreviewRetry);
    EXPECT_FALSE(ApriDocumento(QString(), QStringLiteral("/home/negozio")));
    EXPECT_EQ(user.count(ScriptedInteraction::Kind::Open), 0);
    EXPECT_EQ(GetSetting(kAppIni, PreviewRetry), QStringLiteral("on"));
}

TEST(ApriDocumento, AttemptsAndResult)
{
    struct Case {
        const char* name;
        const char* setting; // previewretry before the call
        const char* file;
        const char* folder;
        bool opens;          // what the desktop answers
        bool failed;         // ApriDocumento's result
        std::vector<const char*> attempts;
    };
    // A web address passes as is, a relative file is joined to its folder, and an absolute file
    // ignores the folder. A failed open with a folder and retry not "off" adds a second attempt at
    // "/shop/index.htm" for "help/../index.htm". Retry off, or no folder, leaves one attempt;
    // "failed" is true exactly when the desktop refused.
    const Case cases[] = {
        { "address opened", "on", "http://www.example.com/", "", true, false,
          { "http://www.example.com/" } },
        { "address failing, no folder: one attempt", "on", "http://www.example.com/", "", false, true,
          { "http://www.example.com/" } },
        { "file in its folder", "on", "index.htm", "/shop/help", true, false, { "/shop/help/index.htm" } },
        { "failing with folder and retry on: two attempts", "", "help/../index.htm", "/shop", false, true,
          { "/shop/help/../index.htm", "/shop/index.htm" } },
        { "failing with folder and retry off: one attempt", "off", "index.htm", "/shop", false, true,
          { "/shop/index.htm" } },
        { "absolute file ignores the folder", "on", "/doc/a.pdf", "/shop", true, false, { "/doc/a.pdf" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction user;
        user.openResult(c.opens);
        SaveSetting(kAppIni, PreviewRetry, QString::fromLatin1(c.setting));
        EXPECT_EQ(ApriDocumento(QString::fromLatin1(c.file), QString::fromLatin1(c.folder)), c.failed);
        QStringList expected;
        for (const char* a : c.attempts)
            expected << QString::fromLatin1(a);
        // Joining the attempts with '|' compares the whole ordered sequence as one string, so a
        // failure message shows every attempt.
        EXPECT_EQ(user.openedDocuments().join(QLatin1Char('|')).toStdString(),
                  expected.join(QLatin1Char('|')).toStdString());
        const QString setting = QString::fromLatin1(c.setting);
        // After each call the setting reads back as it was, except an empty one, which now reads
        // "on".
        EXPECT_EQ(GetSetting(kAppIni, PreviewRetry), setting.isEmpty() ? QStringLiteral("on") : setting);
    }
}

TEST(ShellAndWait, StartsWaitsAndReportsWhetherItStarted)
{
    EXPECT_TRUE(ShellAndWait(QStringLiteral("/bin/true")));
    // The result only reports whether the program started: /bin/false exits non-zero and still
    // gives true, while a missing program or an empty command gives false.
    EXPECT_TRUE(ShellAndWait(QStringLiteral("/bin/false"))); // started: its exit code is no concern
    EXPECT_FALSE(ShellAndWait(QStringLiteral("/no/such/program --flag")));
    EXPECT_FALSE(ShellAndWait(QString()));

    // The call returns only once the program has ended.
    TempDir d;
    const QString done = d.file(QStringLiteral("done"));
    // The child sleeps before creating the file, so finding the file right after the return shows
    // the call waited for the child to end.
    ASSERT_TRUE(ShellAndWait(QStringLiteral("/bin/sh -c \"sleep 0.3; echo x > '%1'\"").arg(done)));
    EXPECT_TRUE(QFile::exists(done));
}

TEST(ShellAndWait, QuotedArgumentsReachTheProgramWhole)
{
    TempDir d;
    const QString script = d.file(QStringLiteral("args.sh"));
    const QString out = d.file(QStringLiteral("args.txt"));
    // The script takes the output file as its first argument and writes each remaining argument in
    // brackets, one per line, so the output shows exactly how the command line was split.
    test::writeBytes(script, "out=$1; shift; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$out\"\n");

    // No shell sees the line: $HOME, ; and * stay as they are.
    ASSERT_TRUE(ShellAndWait(QStringLiteral("/bin/sh \"%1\" \"%2\" \"due parole\" uno $HOME;* \"a \"\"\"b\"\"\" c\"")
                                 .arg(script, out)));
    // Double quotes keep "due parole" as one argument, "a """b""" c" arrives as a "b" c, and
    // $HOME;* arrives literally because nothing expands it.
    EXPECT_EQ(test::readBytes(out), "[due parole]\n[uno]\n[$HOME;*]\n[a \"b\" c]\n");

    // Given apart from its program, each argument arrives as it is: blanks, quotes, nothing.
    ASSERT_TRUE(ShellAndWait(QStringLiteral("/bin/sh"), { script, out, QStringLiteral("/home/il mio negozio/programma"),
                                                          QStringLiteral("\"citato\""), QString() }));
    // In the list form a path with blanks, a value carrying its own quotes, and an empty string
    // each arrive as one argument, the empty one as an empty bracket pair.
    EXPECT_EQ(test::readBytes(out), "[/home/il mio negozio/programma]\n[\"citato\"]\n[]\n");
    // A program that does not exist gives false in the list form too.
    EXPECT_FALSE(ShellAndWait(d.file(QStringLiteral("manca.exe")), { d.path() }));
}

TEST(SysServices, SpecialFoldersAndHooks)
{
    // Each of these folder ids must yield an absolute path, while 9999 has no folder and yields an
    // empty string.
    for (int csidl : { 0, 5, 16, 26, 40 }) {
        const QString folder = CartellaSpeciale(csidl);
        EXPECT_TRUE(QDir::isAbsolutePath(folder)) << csidl << ": " << folder.toStdString();
    }
    EXPECT_EQ(CartellaSpeciale(9999), QString());
    // TitoloFinestra gives back the title as passed: empty stays empty, and a full title comes
    // back unchanged.
    EXPECT_EQ(TitoloFinestra(QString()), QString());
    EXPECT_EQ(TitoloFinestra(QStringLiteral("Mercatix - /home/negozio")), QStringLiteral("Mercatix - /home/negozio"));
}
