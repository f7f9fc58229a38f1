#pragma once
// What the wrapper that keeps the shipping tables in a snapshot (SpeseSpedizione) needs of the
// shipping and payment dialog, without widgets. The dialog edits pagamento, paesi and the zone
// tables of the open shop while it is open; the wrapper copies them before and puts the copies
// back unless the dialog was confirmed.
//
//   state.SpedizioniConfermate = state.SpedizioneCaricata = false;
//   std::unique_ptr<ShippingDialog> dialog = make();   // a factory of the window (frmSpedizione)
//   dialog->exec();      // load, then modal; returns when the dialog has closed
//   if (!state.SpedizioneCaricata) { ... a second dialog from make(), as the retry does ... }
//   confirmed = state.SpedizioniConfermate;             // == (dialog->tag() == "OK")
#include <QString>
#include <functional>
#include <memory>

namespace mx {

class ShippingDialog {
public:
    virtual ~ShippingDialog() = default;
    // Loads the dialog (at the end of a complete load it sets ShopState::SpedizioneCaricata)
    // and, when loaded, shows it modally until it closes; OK sets
    // ShopState::SpedizioniConfermate just before closing. A load that fails has shown its
    // message and returns at once.
    virtual int exec() = 0;
    // The reply: "OK" after OK, "" after Annulla, the close box or a failed load.
    virtual QString tag() const = 0;
};

using ShippingDialogFactory = std::function<std::unique_ptr<ShippingDialog>()>;

} // namespace mx
