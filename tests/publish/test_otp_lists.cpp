// The one-time-password lists: the choice of the two password files, the rewriting of files
// with LF-only line ends, and the loader script (golden texts, and php -l on every loader).
#include "common/testutil.h"
#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/scripted_interaction.h"
#include "publish/otplists.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::readBytes;
using mx::test::writeBytes;

namespace {

QString golden(const char* name)
{
    return fromCp1252(readBytes(mx::test::dataDir() + QStringLiteral("/publish/otp/") + QString::fromLatin1(name)));
}

// php -l on a loader text: "" when it parses, else php's complaint.
QString phpLint(const QString& text)
{
    mx::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("caricatore.php"));
    writeBytes(path, toCp1252(text));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("php"), { QStringLiteral("-l"), path });
    if (!p.waitForFinished(30000))
        return QStringLiteral("php -l did not finish");
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAll());
}

} // namespace

// The cases of the choice, each a series of choices from the folder /otp ("" = a cancelled
// chooser), with what the fields and labels show at the end and how many choice messages came.
TEST(OtpLists, PairChoice)
{
    struct Case {
        const char* what;
        std::vector<QStringList> choices;
        const char* txtRic;
        const char* txtRis;
        const char* lblRic;
        const char* lblRis;
        int messages;
    };
    const auto c = [](std::initializer_list<const char*> names) {
        QStringList l;
        for (const char* n : names)
            l << QStringLiteral("/otp/") + QString::fromLatin1(n);
        return l;
    };
    const Case cases[] = {
        { "answers first", { c({ "b.ris", "b.ric" }) }, "/otp/b.ric", "/otp/b.ris", "b.ric", "b.ris", 0 },
        { "two base names: the labels show the request's", { c({ "a.ric", "b.ris" }) }, "/otp/a.ric", "/otp/b.ris",
          "a.ric", "a.ris", 0 },
        { "the asp pair in any case, first choice", { c({ "RISPOSTE.ASP", "Richieste.asp" }) }, "/otp/Richieste.asp",
          "/otp/RISPOSTE.ASP", "OTP.ric", "OTP.ris", 0 },
        { "the asp pair after a .ric choice takes its base name",
          { c({ "banca.ric", "banca.ris" }), c({ "richieste.asp", "risposte.asp" }) }, "/otp/richieste.asp",
          "/otp/risposte.asp", "banca.ric", "banca.ris", 0 },
        { "extension with capitals, nothing before", { c({ "a.RIC", "a.ris" }) }, "", "", "", "", 1 },
        { "extension with capitals after a pair: that pair again, silently",
          { c({ "x.ric", "x.ris" }), c({ "a.RIC", "a.ris" }) }, "/otp/x.ric", "/otp/x.ris", "x.ric", "x.ris", 0 },
        { "one file", { c({ "a.ric" }) }, "", "", "", "", 1 },
        { "three files", { c({ "a.ric", "a.ris", "b.ric" }) }, "", "", "", "", 1 },
        { "one file after a pair keeps the pair", { c({ "x.ric", "x.ris" }), c({ "y.ric" }) }, "/otp/x.ric",
          "/otp/x.ris", "x.ric", "x.ris", 1 },
        { "a .ric with another file", { c({ "x.ric", "x.txt" }) }, "", "", "", "", 1 },
        { "cancelled", { QStringList() }, "", "", "", "", 0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedInteraction user;
        SceltaFilePassword s;
        for (const QStringList& choice : k.choices)
            ScegliFilePassword(s, choice);
        EXPECT_EQ(s.txtRic, QString::fromLatin1(k.txtRic));
        EXPECT_EQ(s.txtRis, QString::fromLatin1(k.txtRis));
        EXPECT_EQ(s.lblRic, QString::fromLatin1(k.lblRic));
        EXPECT_EQ(s.lblRis, QString::fromLatin1(k.lblRis));
        ASSERT_EQ(user.messages().size(), k.messages);
        if (k.messages) {
            EXPECT_EQ(user.lastMessage().text, messaggioSceltaPassword());
            EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
        }
    }
    // The message's text, line by line.
    EXPECT_EQ(messaggioSceltaPassword(),
              QStringLiteral("E' necessario selezionare due file: \"xxxxxx.ric\" e \"xxxxxx.ris\",\r\n"
                             "oppure \"richieste.asp\" e \"risposte.asp\".\r\n"
                             "Per selezionare più file tenere premuto il tasto CTRL."));
}

// A file is rewritten only when a line read up to CR or CR LF still holds an LF; the copy goes
// into the caller's folder, never beside the bank's file, and has no size limit.
TEST(OtpLists, RewriteOfLfFiles)
{
    mx::test::TempDir bank, copies;
    struct Case {
        const char* what;
        QByteArray bytes;
        bool rewritten;
        QByteArray copy;
    };
    QByteArray big;
    for (int i = 0; i < 5000; ++i)
        big += "password" + QByteArray::number(i) + "\n"; // about 65 KB, twice the old limit
    QByteArray bigCopy = big;
    bigCopy.replace("\n", "\r\n");
    const Case cases[] = {
        { "CR LF", "a\r\nb\r\n", false, {} },
        { "CR only", "a\rb\r", false, {} },
        { "LF only", "a\nb\n", true, "a\r\nb\r\n" },
        { "mixed: a CR LF pair adds an empty line", "a\r\nb\nc", true, "a\r\n\r\nb\r\nc\r\n" },
        { "large", big, true, bigCopy },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = bank.file(QStringLiteral("lista.ric"));
        writeBytes(path, c.bytes);
        const QString read = NormalizzaFilePassword(path, copies.path());
        if (!c.rewritten) {
            EXPECT_EQ(read, path);
            continue;
        }
        EXPECT_EQ(read, copies.file(QStringLiteral("lista.ric.tmp")));
        EXPECT_EQ(readBytes(read), c.copy);
        EXPECT_EQ(QDir(bank.path()).entryList(QDir::Files), QStringList { QStringLiteral("lista.ric") });
    }
    EXPECT_EQ(righePassword(fromCp1252(bigCopy)).size(), 5000);
    // A file that cannot be read is handed back for its reader to report.
    EXPECT_EQ(NormalizzaFilePassword(bank.file(QStringLiteral("manca.ric")), copies.path()),
              bank.file(QStringLiteral("manca.ric")));
}

TEST(OtpLists, LoaderGoldenTexts)
{
    mx::test::TempDir dir;
    const QString ric = dir.file(QStringLiteral("banca.ric")), ris = dir.file(QStringLiteral("banca.ris"));
    // LF-only requests with blank lines and blanks around a password; CR-only answers.
    writeBytes(ric, "  abc  \n\n   \nd'ef\n");
    writeBytes(ris, "x1\ry\\2\r\r");
    const QString loader = dir.file(QStringLiteral("l.php"));
    struct Case {
        const char* what;
        bool sostituisci;
        bool empty;
        const char* golden;
    };
    const Case cases[] = {
        { "replace", true, false, "caricatore_sostituisci.php" },
        { "append: no DELETE", false, false, "caricatore_accoda.php" },
        { "two empty files: only the end row", true, true, "caricatore_vuoto.php" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString from = c.empty ? dir.file(QStringLiteral("vuoto.ric")) : ric;
        const QString to = c.empty ? dir.file(QStringLiteral("vuoto.ris")) : ris;
        if (c.empty) {
            writeBytes(from, "");
            writeBytes(to, "");
        }
        QString error;
        ASSERT_TRUE(ScriviCaricatore(loader, from, to, c.sostituisci, &error)) << error.toStdString();
        EXPECT_EQ(fromCp1252(readBytes(loader)), golden(c.golden));
        EXPECT_EQ(phpLint(fromCp1252(readBytes(loader))), QString());
    }
    // No rewritten copy stays anywhere near the bank's files.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_FALSE(name.endsWith(QStringLiteral(".tmp"))) << name.toStdString();
}

// Passwords that would change the PHP or the SQL if written as they stand: each loader still
// parses, and every password stands in its row as MySQL escaping, then PHP's, make it.
TEST(OtpLists, HostilePasswordsStayInsideTheirStrings)
{
    const QStringList hostile {
        QStringLiteral("O'Brien"),     QStringLiteral("say \"hi\""),     QStringLiteral("back\\slash"),
        QStringLiteral("$HOME"),       QStringLiteral("{$x}"),           QStringLiteral("end\\"),
        QStringLiteral("?>"),          QStringLiteral("'); DROP TABLE mx_OTP; --"),
        QStringLiteral("\\'"),         QStringLiteral("perché€"),
    };
    const QString text = testoCaricatore(hostile, hostile, true);
    EXPECT_EQ(phpLint(text), QString());
    EXPECT_TRUE(text.contains(QStringLiteral("(\\'O\\\\\\'Brien\\',1),\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("(\\'end\\\\\\\\\\',2),\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("(\\'$HOME\\',1),\r\n")));
    // Every row line is one complete row: nothing a password holds ends the string early.
    const QRegularExpression row(QStringLiteral("^\\(\\\\'(?:[^'\\\\]|\\\\.)*\\\\',[123]\\),?'?;?$"));
    int rows = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        if (line.startsWith(QLatin1Char('('))) {
            ++rows;
            EXPECT_TRUE(row.match(line).hasMatch()) << line.toStdString();
        }
    EXPECT_EQ(rows, 2 * hostile.size() + 1);
}

TEST(OtpLists, LoaderFailures)
{
    mx::test::TempDir dir;
    const QString ric = dir.file(QStringLiteral("a.ric")), ris = dir.file(QStringLiteral("a.ris"));
    writeBytes(ric, "r1\r\n");
    writeBytes(ris, "s1\r\n");
    const QString loader = dir.file(QStringLiteral("l.php"));
    QString error;
    EXPECT_FALSE(ScriviCaricatore(loader, dir.file(QStringLiteral("manca.ric")), ris, true, &error));
    EXPECT_EQ(error, QStringLiteral("53: Impossibile trovare il file ") + dir.file(QStringLiteral("manca.ric")));
    EXPECT_FALSE(ScriviCaricatore(dir.file(QStringLiteral("nessuna/l.php")), ric, ris, true, &error));
    EXPECT_EQ(error, QStringLiteral("76: Impossibile trovare il percorso ") + dir.file(QStringLiteral("nessuna")));
    {
        // A write that fails leaves no loader behind.
        mx::test::FailingRenames failing;
        EXPECT_FALSE(ScriviCaricatore(loader, ric, ris, true, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("75: Errore di accesso al file ") + loader)) << error.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList { QStringLiteral("a.ric"), QStringLiteral("a.ris") }));
}

TEST(OtpLists, LoaderNames)
{
    const QRegularExpression form(QStringLiteral("^[a-z]{20}\\.php$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString name = nomeCaricatore();
        EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 50);
}
