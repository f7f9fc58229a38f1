#pragma once
// The pictures records name: each picture slot of a product, a department or the shop record
// stores a file name of the shop's picture folder ("immagine" + slot) and the picture's width
// and height in pixels ("imgX" + slot, "imgY" + slot). Here: what a slot of the current record
// shows, and the choice of a slot's picture through the picture chooser.
#include "shop/shopwindow.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace mx {

class DataSource;

// One picture slot of the main window: its data source and slot number, the context key of its
// clear command, its set and clear commands, and the box and image that show it.
struct SlotImmagine {
    ShopData fonte;
    int slot;
    const char* chiave; // "- immagine0", "- immagine cat1", "- immagine neg0", ...
    int imposta;        // set command
    int elimina;        // clear command
    const char* riquadro;
    const char* immagine;
};
// The seven slots: products 0..2, departments 0 and 1 (the button picture, of the editing
// language through the data source's language SELECT), the shop's two logos.
const QList<SlotImmagine>& slotImmagini();
const SlotImmagine* slotImmagine(ShopData fonte, int slot);

QString colonnaImmagine(int slot); // "immagine0" ...

// What a slot of the current record shows: nothing (no record, or an empty or Null name), the
// missing picture (a name that is no plain file name, or whose file is not in the folder), or
// the picture of that file (which may still fail to load: then the missing picture too).
struct ImmagineRecord {
    enum class Stato { Nessuna, Mancante, File } stato = Stato::Nessuna;
    QString percorso; // for File
};
ImmagineRecord immagineRecord(const DataSource& source, int slot, const QString& cartella);

// The reply of the picture chooser: the picture's name in the picture folder ("" when nothing
// was chosen) and the size at which it was stored.
struct ImmagineScelta {
    QString nome;
    QSize dimensioni;
};
// The chooser, shown with the current name of the slot ("" for none) as its preselection.
using SceltaImmagine = std::function<ImmagineScelta(const QString& corrente)>;

// Lets the user choose the picture of the slot for the data source's current row: the row's
// pending edits are saved first (SalvaRecord); a chosen picture is written into the row with
// its size. False when the row could not take it (the data source has reported the error and
// the row stays as it was); a cancelled choice changes nothing and returns true.
bool ScegliImmagine(DataSource& source, int slot, const SceltaImmagine& scelta);

} // namespace mx
