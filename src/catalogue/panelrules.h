#pragma once
// The entry rules of the department and product panels of the main window, by control name,
// and the numeric fix-ups that make their records saveable again. The window installs the
// rules on its boxes and calls the fix-ups from its data error handling; nothing here is a
// widget.
#include "platform/entryrules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace mx {

// What leaving a box saves, besides its rule.
enum class SalvaUscendo {
    Niente,
    Reparto,  // the department title: the department is saved, its node and sibling row renamed
    Articolo, // code, titles, prices and offers: the product is saved and the grid shows it
    Impostazioni, // the site address and the shop folder: the settings record is saved
    Minimo,       // a minimum order: its number written again, then the settings record saved
};

struct RegolaCampo {
    QString controllo;
    EntryRule regola;
    SalvaUscendo salva = SalvaUscendo::Niente;
};

// Every ruled box of the two panels: txtCategorie 10, 11, 12, 14, cboTemplate, cboIva,
// cboAffiancatiRep, txtScontoRep 0..9, txtArticoli 0, 1, 2, 7, 9, txtPrezzo and txtOfferta
// 0..9, txtPercScontoArt and txtScQ 0, 1, cboCorrelati.
const QList<RegolaCampo>& regolePannelli();
// The rule of one control; nullptr when it has none.
const RegolaCampo* regolaCampo(const QString& controllo);

// The text of a box by its control name.
using TestoCasella = std::function<QString(const QString& controllo)>;

// The product's numeric fix-up, when a numeric text could not be converted for its column:
// the boxes whose text is no number, in this order: txtPrezzo n and txtOfferta n of the ten
// lists, txtScQ j and txtPercScontoArt j of the two tiers, the weight txtArticoli_9. Each of
// them gets "0".
QStringList correzioneNumericaArticolo(const TestoCasella& testo);
// The department's mend when its record cannot be saved: the discount boxes txtScontoRep 0..9
// whose text is no number; when none is, cboIva if its text is no number; else nothing.
QStringList correzioneReparto(const TestoCasella& testo);

} // namespace mx
