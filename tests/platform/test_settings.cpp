/*
 * Tests the key/value settings store: GetSetting, SaveSetting, DeleteSetting and
 * settingWithDefault on the program's INI file, and impostazioneProgramma, which reads another
 * program's INI file in the same folder. Each test writes through the store, then reads back
 * through the store or through the raw file bytes. So it checks both what callers see and the
 * on-disk layout, such as section headers and the spelling a key keeps.
 */
#include "common/testutil.h"
#include "platform/settings.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace mx;

namespace {

const QString AppIni = QStringLiteral("AppIni");
const QString LoadImage = QStringLiteral("LoadImage");

// Path of the store's own file, built from XDG_CONFIG_HOME so it follows whatever config folder
// the environment names; the tests read it raw to check what was written.
QString iniPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Mercatix/Mercatix.ini");
}

} // namespace

TEST(Settings, MissingValueReadsEmpty)
{
    // A key never saved and a section never created both read as an empty QString rather than
    // failing.
    EXPECT_EQ(GetSetting(AppIni, QStringLiteral("NeverWritten")), QString());
    EXPECT_EQ(GetSetting(QStringLiteral("NoSuchSection"), QStringLiteral("Path")), QString());
}

TEST(Settings, ValuesRoundTripAndSectionsStayApart)
{
    struct Case {
        QString section, key, value;
    };
    // The values hold commas, INI-special characters (=, ;, #, backslash, quotes, @String(...))
    // and non-ASCII letters, each of which must come back unchanged; two sections share the key
    // Path to show they do not overwrite each other.
    const Case cases[] = {
        { AppIni, QStringLiteral("Path"), QStringLiteral("/home/negozio/demo") },
        { LoadImage, QStringLiteral("Path"), QStringLiteral("/home/immagini") },
        { LoadImage, QStringLiteral("MaxSize"), QStringLiteral("60") },
        { AppIni, QStringLiteral("Comma"), QStringLiteral("a,b, c") },
        { AppIni, QStringLiteral("Odd"), QStringLiteral("x=1;#y \\ \"q\" @String(z)") },
        { AppIni, QStringLiteral("Accents"), QStringLiteral("perch\u00e8 \u20ac") },
    };
    // Every save happens before any read, so a later save that clobbered an earlier value in
    // another section would show up.
    for (const Case& c : cases)
        SaveSetting(c.section, c.key, c.value);
    for (const Case& c : cases)
        EXPECT_EQ(GetSetting(c.section, c.key), c.value) << c.key.toStdString();

    ASSERT_TRUE(QFile::exists(iniPath()));
    const QByteArray ini = test::readBytes(iniPath());
    // Both sections appear as their own headers in the raw file.
    EXPECT_TRUE(ini.contains("[AppIni]"));
    EXPECT_TRUE(ini.contains("[LoadImage]"));
}

TEST(Settings, KeysAndSectionsIgnoreCase)
{
    // Lookups of section and key ignore letter case, and a save under a differently cased key
    // overwrites the existing entry instead of adding a second one.
    SaveSetting(AppIni, QStringLiteral("XMLmenu"), QStringLiteral("1"));
    EXPECT_EQ(GetSetting(QStringLiteral("appini"), QStringLiteral("xmlmenu")), QStringLiteral("1"));
    SaveSetting(AppIni, QStringLiteral("XMLMENU"), QStringLiteral("0"));
    EXPECT_EQ(GetSetting(AppIni, QStringLiteral("XMLmenu")), QStringLiteral("0"));
    // One value, under the spelling that first wrote it.
    const QByteArray ini = test::readBytes(iniPath());
    // The file keeps the first spelling, XMLmenu, now with the new value, and the upper-case
    // spelling never reaches the file.
    EXPECT_TRUE(ini.contains("XMLmenu=0"));
    EXPECT_FALSE(ini.contains("XMLMENU"));
}

TEST(Settings, DefaultIsWrittenBackOnlyWhenEmpty)
{
    const QString key = QStringLiteral("smartbuild");
    // settingWithDefault returns the stored value when it is non-empty; otherwise it stores the
    // default and returns it, as the following GetSetting shows.
    EXPECT_EQ(settingWithDefault(AppIni, key, QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(GetSetting(AppIni, key), QStringLiteral("1"));

    SaveSetting(AppIni, key, QStringLiteral("0"));
    EXPECT_EQ(settingWithDefault(AppIni, key, QStringLiteral("1")), QStringLiteral("0"));

    SaveSetting(AppIni, key, QString()); // empty counts as missing
    EXPECT_EQ(settingWithDefault(AppIni, key, QStringLiteral("1")), QStringLiteral("1"));
}

TEST(Settings, DeleteMakesTheValueMissing)
{
    SaveSetting(LoadImage, QStringLiteral("MaxWidth"), QStringLiteral("400"));
    SaveSetting(AppIni, QStringLiteral("MaxWidth"), QStringLiteral("keep"));
    // Deleting with a lower-case key removes the LoadImage entry only; the same key in AppIni
    // keeps its value.
    DeleteSetting(LoadImage, QStringLiteral("maxwidth"));
    EXPECT_EQ(GetSetting(LoadImage, QStringLiteral("MaxWidth")), QString());
    EXPECT_EQ(GetSetting(AppIni, QStringLiteral("MaxWidth")), QStringLiteral("keep"));
}

// Another program of the family writes its own settings file beside ours; its sections and keys
// are found whatever their letter case, and a path with a comma stays one text.
TEST(FamilySettings, ReadAsTheProgramWroteThem)
{
    struct Case {
        const char* app;
        const char* text;
        const char* section;
        const char* expected;
    };
    // One file per program name, each in the same folder; the cases cover a lower-case header with
    // an upper-case key, a path holding a comma, a key under another section (read as empty), and
    // a section named other than AppPath.
    const Case cases[] = {
        { "GXMA2002", "[AppPath]\nAppPath=/opt/gx\n", "AppPath", "/opt/gx" },
        { "GXCASSA2002", "[apppath]\nAPPPATH=/opt/gx cassa\n", "AppPath", "/opt/gx cassa" },
        { "gestix2000", "[AppPath]\nAppPath=/opt/Gestix,v2\n", "AppPath", "/opt/Gestix,v2" },
        { "GXV3", "[Altro]\nAppPath=/opt/gx\n", "AppPath", "" },
        { "GXMA2002V3", "[pathRete]\npathRete=/dati/gestix/gx3.mdb\n", "pathRete", "/dati/gestix/gx3.mdb" },
    };
    for (const Case& c : cases) {
        const QString app = QString::fromUtf8(c.app);
        const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Mercatix/") + app
            + QStringLiteral(".ini");
        test::writeBytes(file, c.text);
        const QString section = QString::fromUtf8(c.section);
        // impostazioneProgramma takes the program name, section and key; here the section and the
        // key are the same text.
        EXPECT_EQ(impostazioneProgramma(app, section, section), QString::fromUtf8(c.expected)) << c.app;
    }
    // Our own settings are another file.
    EXPECT_EQ(GetSetting(QStringLiteral("AppPath"), QStringLiteral("AppPath")), QString());
    // Naming the store's own program reads its own file, which has no AppPath section, so the
    // result is empty as well.
    EXPECT_EQ(impostazioneProgramma(QStringLiteral("Mercatix"), QStringLiteral("AppPath"), QStringLiteral("AppPath")),
              QString());
}
