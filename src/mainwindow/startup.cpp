#include "mainwindow/startup.h"

#include "platform/files.h"
#include "mainwindow/programmiesterni.h"
#include "platform/settings.h"

namespace mx {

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
    // A run that never came back (a crash during the wait) left its hand-over behind.
    svuotaConsegna();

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
