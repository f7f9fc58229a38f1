#pragma once
// The menu command "Importa negozio Vetus...": the numbered backup of the shop database, then
// the import dialog.
#include <QString>
#include <functional>

namespace mx {

class ShopStore;
struct ShopState;

struct BackupNegozioHooks {
    // Shows (true) the notice "Creazione backup..." and has it drawn; unloads it (false).
    std::function<void(bool)> avviso;
    // Shows the import dialog modally and returns when it closed.
    std::function<void()> importa;
};

// What the import commands say after a numbered backup: the copy's path ("E' stato creato un
// backup del file "catalog.mdb" col nome "..."", information) or, when no copy was made (copia
// ""), the question whether to import all the same: primaRiga, CR LF and "procedere comunque
// all'importazione?" (Yes and No, No by default). True when the import goes on.
bool esitoBackup(const ShopState& state, const QString& copia,
                 const QString& primaRiga = QStringLiteral("Non è possibile creare un backup del negozio:"));

// Closes the shop (ShopStore::conNegozioChiuso) with the notice shown, makes the numbered
// backup of its database (CreaBackupCatalogo), reloads the shop as program code does
// (RicaricaSilenziosa: no template chooser) and unloads the notice. Then tells the backup's
// path ("E' stato creato un backup del file "catalog.mdb" col nome "..."", information) or,
// when no backup could be made, asks whether to import all the same (No by default); sets
// AvvioCompletato; and on a backup or a Yes shows the import dialog, provided the reload
// opened a shop (when it did not, the reload has told the user why).
void BackupNegozio(ShopStore& store, ShopState& state, const BackupNegozioHooks& hooks);

} // namespace mx
