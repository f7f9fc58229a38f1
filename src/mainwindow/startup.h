#pragma once
// The first steps of the main window's load, before the shop: the settings it writes and the
// menu entries that depend on the program folder and on the invoicing program.
#include <QString>

namespace mx {

struct MenuAvvio {
    bool guidaTemplate = false; // mnuGuida_3: the template guide is in the program folder
    bool gestix = false;        // mnuImportaGX enabled: the invoicing program is installed
    bool ordini = false;        // mnuSO visible: rivex.exe
    bool giacenze = false;      // mnuGXgiac visible: gxg.exe and the invoicing program
    bool quarzo = false;        // mnuImportaQZ visible: quarzoimp.exe
};

// Writes "smartbuild" = "1" when it is empty and "Path" = the program folder (section
// "AppIni"), blanks a hand-over section left by an outside program's run, and tells which start-up menu entries to show.
MenuAvvio preparaAvvio(const QString& programFolder);

// Whether the invoicing program counts as installed: the setting "AppPath" (section "AppPath")
// of any of its six editions is not empty.
bool gestixInstallato();

} // namespace mx
