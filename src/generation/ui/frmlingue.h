#pragma once
// frmLingue, "Mercatix - Configurazione lingue": the number of site languages and the language
// module of each. OK writes them into the open-shop state and table lingue at once and moves
// the editing language back to language 1 when it was dropped; Annulla changes nothing. The
// reply (tag) is "OK" after a save, "" otherwise; the caller then refreshes its language menu.
#include "platform/ui/settingsdialog.h"

#include <functional>

class QComboBox;

namespace mx {

struct ShopState;

class frmLingue : public SettingsDialog {
    Q_OBJECT
public:
    // programFolder holds the modules (languages/*.lng). setLingua switches the main window's
    // editing language after OK (may be empty).
    frmLingue(ShopState& shop, const QString& programFolder, std::function<void(int)> setLingua = {},
              QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void numeroScelto();
    void ok() override;

    ShopState& m_shop;
    std::function<void(int)> m_setLingua;
    int m_numero = 0; // the chosen number of languages, 0..4
    QComboBox* m_cboNumLingue = nullptr;
    QComboBox* m_cboLingua[4] = {};
};

} // namespace mx
