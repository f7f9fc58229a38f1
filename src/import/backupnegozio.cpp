/*
 * Runs the shop backup command and reports its outcome. BackupNegozio makes the copy while the
 * shop is closed, then esitoBackup turns the copy's path, or its absence, into either an
 * information message or a yes/no question. The answer decides whether the importa hook runs.
 */
#include "import/backupnegozio.h"

#include "import/backupcatalogo.h"
#include "platform/interaction.h"
#include "platform/pump.h"
#include "shop/shopstate.h"
#include "shop/shopstore.h"

namespace mx {

bool esitoBackup(const ShopState& state, const QString& copia, const QString& primaRiga)
{
    if (!copia.isEmpty()) {
        // mid(1) drops the first character of the catalogue file name held in state.
        MsgBox(QStringLiteral("E' stato creato un backup del file \"") + state.NomeFileCatalogo.mid(1)
                   + QStringLiteral("\" col nome \"") + copia + QStringLiteral("\""),
               MsgIcon::Information);
        return true;
    }
    // Only an explicit Yes lets the import go on; No or closing the box stops it.
    return MsgBox(primaRiga + QStringLiteral("\r\nprocedere comunque all'importazione?"), MsgIcon::Question,
                  MsgButtons::YesNo, 1)
        == MsgResult::Yes;
}

void BackupNegozio(ShopStore& store, ShopState& state, const BackupNegozioHooks& hooks)
{
    const std::function<void(bool)> avviso = [&](bool on) {
        if (hooks.avviso)
            hooks.avviso(on);
    };
    QString backup;
    {
        // The notice stays up while the shop is reloaded, and goes whatever happens.
        struct Avviso {
            const std::function<void(bool)>& set;
            ~Avviso() { set(false); }
        } notice { avviso };
        store.conNegozioChiuso(
            [&] {
                avviso(true);
                pump();
                // An empty result here means no copy was made, which esitoBackup turns into the
                // question.
                backup = CreaBackupCatalogo(state);
            },
            true);
    }

    const bool avanti = esitoBackup(state, backup);
    state.AvvioCompletato = true;
    // DatabaseNegozio is checked because the reload may have left no shop open.
    if (avanti && state.DatabaseNegozio && hooks.importa)
        hooks.importa();
}

} // namespace mx
