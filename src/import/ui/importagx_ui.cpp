/*
 * ImportaGX links the edition chooser, the options dialog, the progress window and the import that
 * matches the chosen edition. Each step that returns an empty answer ends the command before
 * anything is imported. The two lookup functions build a temporary multi-company
 * ProgressoGXFinestra with no main-window callback, so it can serve as the company chooser without
 * hiding any window.
 */
#include "import/ui/importagx_ui.h"

#include "import/gxdatabase.h"
#include "import/gximport.h"
#include "import/ui/frmgxchoose.h"
#include "import/ui/frmimportagx.h"
#include "import/ui/frmimportagxprog.h"
#include "shop/shopstate.h"

#include <QWidget>

namespace mx {

void ImportaGX(QWidget* principale, ShopState& state, ShopStore& store, FinestraImportazioneGX& finestra)
{
    // edizioneGX turns the chooser's reply into an edition; an empty reply, which means cancel,
    // gives no edition and ends the command.
    const std::optional<EdizioneGX> e = edizioneGX(scegliEdizioneGX(principale));
    if (!e)
        return;
    frmImportaGX opzioni(state.CartellaNegozio, e->gestix3, principale);
    opzioni.exec();
    if (opzioni.tag().isEmpty())
        return;

    principale->setCursor(Qt::WaitCursor);
    // The progress window hides the main window while the import runs and shows it again when it
    // closes; it is destroyed at the end of this function, deleting the window if it is still
    // loaded.
    ProgressoGXFinestra progresso(e->multiazienda, [principale](bool on) { principale->setVisible(on); });
    AmbienteGX ambiente { state, &store, finestra, progresso };
    const QString tag = opzioni.tag();
    // Editions 0 and 1 go to the Gestix 2 import, 2 to Gestix 2 multi-company, 3 and 4 to Gestix
    // 3, and any other index, the chooser's 5, to Gestix 3 multi-company.
    switch (e->indice) {
    case 0:
    case 1: ImportaGX2(tag, e->applicazione, ambiente); break;
    case 2: ImportaGX2Multi(tag, ambiente); break;
    case 3:
    case 4: ImportaGX3(tag, e->applicazione, ambiente); break;
    default: ImportaGX3Multi(tag, ambiente); break;
    }
    principale->unsetCursor();
}

QString ScegliDatabaseGX(QWidget* owner)
{
    // The empty callable leaves the main window alone: ProgressoGXFinestra calls m_principale only
    // when it is set.
    ProgressoGXFinestra aziende(true, {});
    return ScegliDatabaseGX([owner] { return scegliEdizioneGX(owner); }, aziende);
}

QString PercorsoDatabaseGX(int tipo, const QString& applicazione)
{
    ProgressoGXFinestra aziende(true, {});
    return PercorsoDatabaseGX(tipo, applicazione, aziende);
}

} // namespace mx
