#pragma once
// Command 51, the site update: the notice (unless switched off with "NoShow"), the check that
// the shop has been built with the saved database settings, the publishing options dialog and,
// when it answers "OK", the publishing window. The windows come through hooks so that the flow runs headless.
#include "sitebuild/serveraccess.h"

#include <QString>
#include <functional>

namespace mx {

struct AggiornaSitoHooks {
    std::function<QString()> avviso;     // frmAvviso, modally: its tag ("OK" = go on)
    std::function<bool()> salvaModifiche; // commits the pending edits; false when they could not be saved
    // What the last build merged into the server scripts against the saved settings.
    std::function<BuiltServerAccess()> accessoServer;
    std::function<QString()> impostaFTP; // frmImpostaFTP, modally: its tag
    std::function<void()> pubblica;      // frmFTP, modally
};

// The command as the dispatcher runs it: the notice first when "NoShow" is not "1".
void CmdAggiornaSito(const QString& shopFolder, const AggiornaSitoHooks& hooks);
// The work after the notice.
void AggiornaSito(const QString& shopFolder, const AggiornaSitoHooks& hooks);

// The notice's answer: "NoShow" = "1" when its box was ticked, whatever the answer.
void avvisoRisposto(bool nonMostrarePiu);

} // namespace mx
