#include "mainwindow/aggiornasito.h"

#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/settings.h"
#include "shop/uploadlist.h"


namespace mx {

void CmdAggiornaSito(const QString& shopFolder, const AggiornaSitoHooks& hooks)
{
    if (GetSetting(QStringLiteral("AppIni"), QStringLiteral("NoShow")) != QStringLiteral("1")) {
        if (!hooks.avviso || hooks.avviso() != QStringLiteral("OK"))
            return;
    }
    AggiornaSito(shopFolder, hooks);
}

void AggiornaSito(const QString& shopFolder, const AggiornaSitoHooks& hooks)
{
    if (!uploadListReadable(shopFolder)) {
        MsgBox(QStringLiteral("E' necessario costruire il negozio prima di aggiornare il sito"), MsgIcon::Exclamation);
        return;
    }
    // The options dialog and the run read the saved settings record: what was typed is
    // committed first, and nothing is published while it cannot be saved.
    if (hooks.salvaModifiche && !hooks.salvaModifiche()) {
        MsgBox(QStringLiteral("Impossibile salvare le modifiche in corso: il sito non è stato aggiornato."),
               MsgIcon::Exclamation);
        return;
    }
    // Scripts built with other database or back-office settings cannot reach the database:
    // nothing is sent before the shop is built again.
    const BuiltServerAccess access = hooks.accessoServer ? hooks.accessoServer() : BuiltServerAccess::Same;
    if (access != BuiltServerAccess::Same) {
        MsgBox((access == BuiltServerAccess::Changed
                    ? QStringLiteral("Le impostazioni del database o del BackOffice sono cambiate dopo l'ultima "
                                     "costruzione del negozio")
                    : QStringLiteral("Impossibile leggere le impostazioni usate dall'ultima costruzione del negozio"))
                   + QStringLiteral(": costruire di nuovo il negozio prima di aggiornare il sito."),
               MsgIcon::Exclamation);
        return;
    }
    if (!hooks.impostaFTP || hooks.impostaFTP() != QStringLiteral("OK"))
        return;
    if (hooks.pubblica)
        hooks.pubblica();
}

void avvisoRisposto(bool nonMostrarePiu)
{
    if (nonMostrarePiu)
        SaveSetting(QStringLiteral("AppIni"), QStringLiteral("NoShow"), QStringLiteral("1"));
}

} // namespace mx
