#pragma once
// The percentage box of "Replica listino..." and "Modifica prezzi...": an editable list of the
// seventeen steps from "-50" to "+50", text "0", whose typed keys pass filtraTastoVariazione.
#include <QComboBox>

namespace mx {

class VariazioneBox : public QComboBox {
    Q_OBJECT
public:
    explicit VariazioneBox(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace mx
