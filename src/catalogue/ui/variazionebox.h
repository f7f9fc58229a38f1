#pragma once
// The percentage box of "Replica listino..." and "Modifica prezzi...": an editable list of the
// seventeen steps from "-50" to "+50", text "0", whose typed keys pass filtraTastoVariazione.
#include <QComboBox>

class QKeyEvent;

namespace mx {

class VariazioneBox : public QComboBox {
    Q_OBJECT
public:
    explicit VariazioneBox(QWidget* parent = nullptr);

protected:
    // A focused editable combo box receives the keys itself and hands them to its edit line
    // directly: the filter runs here, and on the edit line for keys sent to it.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key was taken care of (discarded, or put in as the separator).
    bool filtraTasto(QKeyEvent* key);
};

} // namespace mx
