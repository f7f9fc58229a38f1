#pragma once
// The parts the two price-list windows share: the ten list boxes captioned "1".."10", the
// button row and the run of a change with the hourglass, its failure said to the user.
#include <QString>
#include <functional>

class QCheckBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QPushButton;

namespace mx {

// Puts chkListino_0..9 in two rows of five into grid from row, and into boxes.
void creaCaselleListini(QGridLayout* grid, int row, QCheckBox* boxes[10]);
class VariazioneBox;

// The row "Variazione percentuale:" [box] "%"; box receives the new percentage box.
QHBoxLayout* creaRigaVariazione(VariazioneBox*& box);
// "OK" and "Annulla" at the right; Annulla closes the dialog. Returns OK.
QPushButton* creaPulsanti(QDialog* dialog, QHBoxLayout* row);
// Runs a change under the hourglass; a failure of the database is shown with what, which
// said nothing was changed. Returns whether it ran.
bool eseguiVariazione(const std::function<void()>& run, const QString& what);

} // namespace mx
