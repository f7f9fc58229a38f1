#pragma once
// The steps of the getting-started guide: per step button, the tab it switches to, the main
// window controls it highlights (in order; the last gets the focus) and the text beside it.
#include <QList>
#include <QString>
#include <QStringList>

namespace mx {

struct PassoGuida {
    QString scheda;       // tab key, "" for none
    QStringList controlli; // text boxes or command buttons of the main window
    bool pulsanti = false; // the controls are command buttons
    int immagine = 0;      // 1 or 2: the picture button (build, update) shown highlighted; 0 none
    QString testo;         // the label beside the step button
};

// The nine steps, index 0 = button "1".
const QList<PassoGuida>& passiGuida();

// Every control a step may highlight: the text boxes and the command buttons.
QStringList caselleGuida();
QStringList pulsantiGuida();

} // namespace mx
