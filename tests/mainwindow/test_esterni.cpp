// The File menu's outside programs (order download, stock update) with their hand-over
// section, and the Help menu's update check: with a scripted runner that looks at the window
// and the section while "the program" runs, and once with a real stand-in program built with the
// tests, which reads the section back by the rule docs/formats.md gives.
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/programmiesterni.h"
#include "platform/settings.h"
#include "shop/about.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <sys/stat.h>

namespace mx::test {

namespace {

const char* const kChiavi[] = { "url", "0", "1", "2", "3" };
const QString kNonInstallato = QStringLiteral("Modulo di scaricamento ordini non installato");

QString consegna(const char* key) { return impostazioneProgramma(QStringLiteral("tmp"), QStringLiteral("1"), QString::fromLatin1(key)); }

// The five values of the section as they stand, the MySQL ones unscrambled.
QStringList valoriConsegna()
{
    QStringList v { consegna("url") };
    for (int i = 1; i < 5; ++i)
        v << descramblaConsegna(consegna(kChiavi[i]));
    return v;
}

bool sezioneVuota()
{
    for (const char* k : kChiavi)
        if (!consegna(k).isEmpty())
            return false;
    return true;
}

int modo(const QString& path)
{
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

const QStringList kDb { QStringLiteral("db.example"), QStringLiteral("utente"), QStringLiteral("pa$$ 'ò\"\\"),
                        QStringLiteral("catalogo") };

class EsterniTest : public MainWindowTest {
protected:
    frmMain& pronta(const QStringList& installed)
    {
        for (const QString& f : installed)
            writeBytes(program + QLatin1Char('/') + f, "x");
        frmMain& w = loaded();
        // The shop's full address follows the site address typed on the Internet tab.
        w.findChild<QLineEdit*>(QStringLiteral("txtURL"))->setText(QStringLiteral("http://www.negozio.example/shop"));
        for (int i = 0; i < 4; ++i)
            w.findChild<QLineEdit*>(QStringLiteral("txtDb_%1").arg(i))->setText(kDb[i]);
        return w;
    }

    // The values the section should hold now: the shop's full address as the window shows it,
    // then the MySQL values.
    QStringList attesi(frmMain& w)
    {
        const QString url = w.findChild<QLineEdit*>(QStringLiteral("txtURLNegozio"))->text();
        EXPECT_TRUE(url.startsWith(QLatin1String("http://www.negozio.example/shop/index"))) << url.toStdString();
        return QStringList { url } + kDb;
    }

    // What the scripted runner saw at each start.
    struct Run {
        QString program;
        QStringList arguments;
        bool windowVisible;
        QStringList values;
        int mode;
    };
    void scripted(frmMain& w, bool starts)
    {
        w.esterni().setEsecutore([this, &w, starts](const QString& p, const QStringList& a) {
            runs.append({ p, a, w.isVisible(), valoriConsegna(), modo(fileConsegna()) });
            return starts;
        });
    }
    QList<Run> runs;
};

} // namespace

TEST(Consegna, ScramblingIsReadBackAndHidesTheText)
{
    for (const QString& v : { QString(), QStringLiteral("a"), QStringLiteral("segreta"), QStringLiteral("pa$$ 'ò\"\\ €"),
                              QString(300, QLatin1Char('x')) }) {
        const QString s = scramblaConsegna(v);
        EXPECT_EQ(descramblaConsegna(s), v);
        EXPECT_EQ(s.size(), v.toUtf8().size() * 2) << "two hex digits a byte";
        if (!v.isEmpty()) {
            EXPECT_FALSE(s.contains(v));
        }
    }
    // The rule of docs/formats.md, worked by hand: 's' ^ 'M' ^ 0 = 0x3E, 'i' ^ 'e' ^ 1 = 0x0D.
    EXPECT_EQ(scramblaConsegna(QStringLiteral("si")), QStringLiteral("3E0D"));
    for (const char* bad : { "3E0", "ZZ", "3E 0D" })
        EXPECT_EQ(descramblaConsegna(QString::fromLatin1(bad)), QString()) << bad;
}

TEST(Consegna, VersionIdHasTenDigits)
{
    const struct {
        VersioneProgramma v;
        const char* id;
    } cases[] = {
        { { 1, 2, 3 }, "0102003001" },
        { { 0, 0, 0 }, "0000000001" },
        { { 12, 5, 40 }, "1205040001" },
        { { 99, 99, 999 }, "9999999001" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(idVersione(c.v), QString::fromLatin1(c.id)) << c.id;
        EXPECT_EQ(indirizzoAggiornamenti(c.v),
                  QStringLiteral("https://www.mercatix.example/update/checkupdate.php?id=") + QString::fromLatin1(c.id));
    }
}

TEST_F(EsterniTest, UpdateCheckOpensTheMakersPageForThisVersion)
{
    frmMain& w = loaded();
    user.openResult(false); // a browser that cannot start: nothing is said
    w.menuEntry(QStringLiteral("mnuUpdate"))->trigger();
    EXPECT_EQ(user.openedDocuments().value(0), indirizzoAggiornamenti(kVersioneProgramma));
    EXPECT_TRUE(user.messages().isEmpty());
}

// Each case: which program files exist, what the edition chooser answers, whether the program
// starts; then what was started and said, and the section after the run.
TEST_F(EsterniTest, HandOverAroundEachRunWithAScriptedRunner)
{
    const QString db = QStringLiteral("/dati/gestix con spazi/archivio.mdb");
    const struct Case {
        const char* entry;
        QStringList installed;
        const char* chooser; // nullptr: no chooser plugged in
        bool starts;
        bool runs;
        bool message;
    } cases[] = {
        { "SO", {}, nullptr, true, false, true },                                   // missing program
        { "SO", { QStringLiteral("rivex.exe") }, nullptr, true, true, false },      // runs
        { "SO", { QStringLiteral("rivex.exe") }, nullptr, false, true, true },      // fails to start
        { "GX", {}, "x", true, false, true },                                       // missing program
        { "GX", { QStringLiteral("gxg.exe") }, "", true, false, false },            // chooser cancelled
        { "GX", { QStringLiteral("gxg.exe") }, nullptr, true, false, false },       // no chooser yet
        { "GX", { QStringLiteral("gxg.exe") }, "db", true, true, false },           // runs
        { "GX", { QStringLiteral("gxg.exe") }, "db", false, true, true },           // fails to start
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << n++);
        main.reset();
        user.clear();
        runs.clear();
        for (const char* f : { "rivex.exe", "gxg.exe" })
            QFile::remove(program + QLatin1Char('/') + QString::fromLatin1(f));
        QFile::remove(fileConsegna());
        frmMain& w = pronta(c.installed);
        scripted(w, c.starts);
        int chooserCalls = 0;
        if (!c.chooser)
            w.esterni().setScegliDatabaseGX({}); // none plugged in: the main window plugs the real one
        else
            w.esterni().setScegliDatabaseGX([&] {
                ++chooserCalls;
                return QString::fromLatin1(c.chooser) == QLatin1String("db") ? db : QString::fromLatin1(c.chooser);
            });
        const bool so = QString::fromLatin1(c.entry) == QLatin1String("SO");
        const QStringList valori = attesi(w);
        if (so)
            w.esterni().mnuSO_Click();
        else
            w.esterni().mnuGXgiac_Click();

        ASSERT_EQ(runs.size(), c.runs ? 1 : 0);
        if (c.runs) {
            const Run& r = runs[0];
            EXPECT_EQ(r.program, program + (so ? QStringLiteral("/rivex.exe") : QStringLiteral("/gxg.exe")));
            EXPECT_EQ(r.arguments, so ? QStringList { QStringLiteral("-mx") } : QStringList { db });
            EXPECT_FALSE(r.windowVisible);
            EXPECT_EQ(r.values, valori);
            EXPECT_EQ(r.mode, 0600);
        } else {
            // Nothing was written: no section at all.
            EXPECT_FALSE(QFileInfo::exists(fileConsegna()));
        }
        EXPECT_EQ(chooserCalls, !so && c.chooser && !c.installed.isEmpty() ? 1 : 0);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(sezioneVuota());
        if (QFileInfo::exists(fileConsegna())) {
            EXPECT_EQ(modo(fileConsegna()), 0600);
        }
        EXPECT_EQ(user.messageTexts(), c.message ? QStringList { kNonInstallato } : QStringList());
        if (c.message) {
            EXPECT_EQ(user.lastMessage().icon, MsgIcon::Information);
        }
    }
}

TEST_F(EsterniTest, EmptyFieldsAreHandedOverEmpty)
{
    frmMain& w = pronta({ QStringLiteral("rivex.exe") });
    for (QLineEdit* box : w.findChildren<QLineEdit*>())
        if (box->objectName() == QLatin1String("txtURL") || box->objectName().startsWith(QLatin1String("txtDb_")))
            box->clear();
    scripted(w, true);
    w.menuEntry(QStringLiteral("mnuSO"))->trigger();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].values, QStringList(5, QString()));
}

// A run that never came back (a crash during the wait) left its values: the next start blanks
// them and makes the file owner-only.
TEST_F(EsterniTest, StaleValuesAreBlankedAtStart)
{
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mercatix"), QStringLiteral("tmp"));
        for (const char* k : kChiavi)
            s.setValue(QStringLiteral("1/") + QString::fromLatin1(k), QStringLiteral("3E0D"));
        s.sync();
    }
    QFile::setPermissions(fileConsegna(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    loaded();
    EXPECT_TRUE(sezioneVuota());
    EXPECT_EQ(modo(fileConsegna()), 0600);
    EXPECT_FALSE(readBytes(fileConsegna()).contains("3E0D"));
}

// The real thing: the stand-in installed as rivex.exe and gxg.exe, started through the menu and
// the system; it reads the section while the program waits for it.
TEST_F(EsterniTest, AStandInProgramReadsTheHandOverThroughTheDocumentedRule)
{
    const QString db = QStringLiteral("/dati/gestix con spazi/archivio.mdb");
    for (const char* name : { "rivex.exe", "gxg.exe" })
        ASSERT_TRUE(QFile::copy(QStringLiteral(MX_RIVEX), program + QLatin1Char('/') + QString::fromLatin1(name)));
    frmMain& w = pronta({});
    w.esterni().setScegliDatabaseGX([&] { return db; });
    const auto letti = [&] {
        const QStringList v = attesi(w);
        return "url " + v[0].toUtf8() + "\n0 " + v[1].toUtf8() + "\n1 " + v[2].toUtf8() + "\n2 " + v[3].toUtf8() + "\n3 "
            + v[4].toUtf8() + '\n';
    };
    const QByteArray perSO = "arg -mx\nmode 600\n" + letti();
    w.menuEntry(QStringLiteral("mnuSO"))->trigger();
    const QByteArray perGX = "arg " + db.toUtf8() + "\nmode 600\n" + letti();
    w.esterni().mnuGXgiac_Click();
    EXPECT_TRUE(user.messages().isEmpty()) << user.report().toStdString();
    EXPECT_EQ(readBytes(program + QStringLiteral("/rivex.exe.log")).toStdString(), perSO.toStdString());
    EXPECT_EQ(readBytes(program + QStringLiteral("/gxg.exe.log")).toStdString(), perGX.toStdString());
    EXPECT_TRUE(sezioneVuota());
    EXPECT_TRUE(w.isVisible());

    // A program file that cannot be started: the hand-over is blanked, then the message.
    QFile::remove(program + QStringLiteral("/rivex.exe"));
    writeBytes(program + QStringLiteral("/rivex.exe"), "non eseguibile");
    w.menuEntry(QStringLiteral("mnuSO"))->trigger();
    EXPECT_EQ(user.messageTexts(), QStringList { kNonInstallato });
    EXPECT_TRUE(sezioneVuota());
    EXPECT_TRUE(w.isVisible());
}

} // namespace mx::test
