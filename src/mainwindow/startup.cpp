#include "mainwindow/startup.h"

#include "platform/files.h"
#include "platform/settings.h"

#include <QSettings>
#include <QStringList>

namespace mx {

namespace {

// The stored spelling of name among names, or name itself: sections and keys of the settings
// store are found whatever their letter case, as in our own settings.
QString spelling(const QStringList& names, const QString& name)
{
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return name;
}

} // namespace

QString impostazioneProgramma(const QString& app, const QString& section, const QString& key)
{
    // The programs of the family keep their settings beside ours, one file per application.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mercatix"), app);
    s.beginGroup(spelling(s.childGroups(), section));
    const QVariant v = s.value(spelling(s.childKeys(), key));
    // A path with a bare comma reads back as a list: it is still the one text it was.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool gestixInstallato()
{
    for (const char* app : { "gestix2000", "GXCASSA2002", "GXMA2002", "GXV3", "GXCASSA2002V3", "GXMA2002V3" })
        if (!impostazioneProgramma(QString::fromUtf8(app), QStringLiteral("AppPath"), QStringLiteral("AppPath"))
                 .isEmpty())
            return true;
    return false;
}

MenuAvvio preparaAvvio(const QString& programFolder)
{
    const QString appIni = QStringLiteral("AppIni");
    settingWithDefault(appIni, QStringLiteral("smartbuild"), QStringLiteral("1"));
    SaveSetting(appIni, QStringLiteral("Path"), programFolder);

    const auto inProgramma = [&](const char* name) { return fileExists(joinPath(programFolder, QString::fromUtf8(name))); };
    MenuAvvio m;
    m.guidaTemplate = inProgramma("manuale_template2.rtf") || inProgramma("manuale_template2.pdf");
    m.gestix = gestixInstallato();
    m.ordini = inProgramma("rivex.exe");
    m.giacenze = inProgramma("gxg.exe") && m.gestix;
    m.quarzo = inProgramma("quarzoimp.exe");
    return m;
}

} // namespace mx
