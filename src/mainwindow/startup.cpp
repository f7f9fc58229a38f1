/*
 * Records two settings in section "AppIni" at start-up and works out which optional menu entries
 * the main window shows, from files in the program folder and the invoicing program's settings.
 */
#include "mainwindow/startup.h"

#include "import/gxopzioni.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace mx {

// True at the first edition whose AppPath setting is not empty; an empty edition list gives false.
bool gestixInstallato()
{
    for (const EdizioneGX& e : edizioniGX())
        if (!impostazioneProgramma(e.applicazione, QStringLiteral("AppPath"), QStringLiteral("AppPath")).isEmpty())
            return true;
    return false;
}

MenuAvvio preparaAvvio(const QString& programFolder)
{
    const QString appIni = QStringLiteral("AppIni");
    // settingWithDefault fills smartbuild only when it is empty, while Path is overwritten on
    // every start with the current folder.
    settingWithDefault(appIni, QStringLiteral("smartbuild"), QStringLiteral("1"));
    SaveSetting(appIni, QStringLiteral("Path"), programFolder);

    const auto inProgramma = [&](const char* name) { return fileExists(joinPath(programFolder, QString::fromUtf8(name))); };
    MenuAvvio m;
    m.guidaTemplate = inProgramma("manuale_template2.rtf") || inProgramma("manuale_template2.pdf");
    m.gestix = gestixInstallato();
    m.ordini = inProgramma("rivex.exe");
    // The stock update needs both its executable and an installed invoicing program. The template
    // guide counts in either its .rtf or its .pdf form.
    m.giacenze = inProgramma("gxg.exe") && m.gestix;
    m.quarzo = inProgramma("quarzoimp.exe");
    return m;
}

} // namespace mx
