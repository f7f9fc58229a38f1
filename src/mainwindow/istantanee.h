#pragma once
// The dialogs that write straight into the shop database while they are open (shipping and
// payment, product options) run inside a snapshot of the tables they edit, so that Annulla
// undoes everything.
//
// A snapshot of table T is the table "temp" + T made as copyTable makes a copy (the same
// fields, defaults, indexes and counter values). It is restored by emptying T and inserting the
// copy's rows, in one transaction with the drop of the copy; T itself is never dropped, so a
// failure or a crash at any step leaves every table whole (a leftover copy is dropped by the
// next snapshot). Making the copies of a snapshot, dropping them and restoring them are each
// one transaction.
//
// Errors: a snapshot that cannot be made shows no dialog and says why; an error after it (the
// dialog, the write of the product's option, a restore) restores what can be restored and is
// reported. Either way the guard is cleared, so the dialog opens again.
#include "catalogue/optionsdialog.h"
#include "commerce/shippingdialog.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace mx
{

class Database;
class DataSource;
struct ShopState;

// The tables of each snapshot, in their order.
const QStringList& tabelleSpedizione(); // paesi, pagamento, zona1..zona8, zone
const QStringList& tabelleOpzioni(); // opzioni, dettagliop

// Copies every table into "temp" + T (a leftover copy is dropped first); one transaction.
void creaIstantanea(Database& db, const QStringList& tables);
// Drops the copies; one transaction.
void scartaIstantanea(Database& db, const QStringList& tables);
// Puts every copy back into its table and drops it; one transaction.
void ripristinaIstantanea(Database& db, const QStringList& tables);

struct SpedizioneHooks {
    ShippingDialogFactory dialogo;
    // The main window unloaded (the shop database closed and released) and shown again (its
    // load opens the shop again), for the retry of a dialog that did not finish its load.
    std::function<void()> scaricaFinestra;
    std::function<void()> mostraFinestra;
};

// The shipping and payment dialog inside a snapshot of tabelleSpedizione().
void SpeseSpedizione(ShopState& state, const SpedizioneHooks& hooks);
// The options dialog for slot ("1".."4", or "2_3") of the current product of dataArticoli,
// inside a snapshot of tabelleOpzioni(); its answer goes into the product's column "opzione" +
// slot after SalvaRecord. On Annulla, dataOpzioni is unbound before the restore; the caller
// binds it again (MostraOpzioni).
void OpzioniArticolo(ShopState& state, DataSource& dataArticoli, DataSource& dataOpzioni,
    const OptionsDialogFactory& dialogo, const QString& slot);

} // namespace mx
