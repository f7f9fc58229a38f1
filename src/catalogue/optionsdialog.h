#pragma once
// What the wrapper that keeps the option tables in a snapshot (OpzioniArticolo) needs of the
// product options dialog (frmOpzioni), without widgets. The dialog edits opzioni and
// dettagliop of the open shop while it is open; the wrapper copies them before and puts the
// copies back unless the dialog answered.
#include <QString>
#include <functional>
#include <memory>

namespace mx
{

class OptionsDialog
{
public:
    virtual ~OptionsDialog() = default;
    // Shows the dialog modally with txtID, the current option's ID as text (one blank for
    // none); returns when it has hidden.
    virtual void exec(const QString& txtID) = 0;
    // The reply: "OK" when confirmed, "" after Annulla or the close box.
    virtual QString tag() const = 0;
    // lblID: the chosen option's ID as text.
    virtual QString lblID() const = 0;
};

using OptionsDialogFactory = std::function<std::unique_ptr<OptionsDialog>()>;

} // namespace mx
