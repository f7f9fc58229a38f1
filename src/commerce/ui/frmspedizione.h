#pragma once
// frmSpedizione, "Mercatix - Spese di spedizione": the four payment and shipping methods, the
// countries and their zones, each zone's costs by order amount and by weight, the VAT on
// shipping and what the checkout preselects. It writes into pagamento, paesi and the zone
// tables of the open shop while it is open (its caller keeps them in a snapshot) through four
// data sources: dataPagamento (the editing language's view of pagamento), dataPaesi, dataZone
// and dataZona_0, which the zone tabs point at zona1..zona8.
//
// Control arrays of the zone grids (K = method 1..4):
//   chkPagZona_(K-1) amount grid, chkPagZona_(K+3) weight grid: pag<K>
//   txtImporto_(5(K-1) + i): i = 0, 1 m<K>imp1, m<K>imp2; i = 2..4 m<K>sp1..m<K>sp3
//   txtPeso_(9(K-1) + J-1): m<K>peso<J>;  txtImoPeso_(10(K-1) + J-1): m<K>spp<J>
//   lblNomeZona_(K-1) and lblNomeZona_(K+3): the method's name over its frame in each grid
//   (shortened with "..." when longer than the frame)
// A value a grid's column cannot hold is refused, with a message naming zone, method and field,
// when the zone's record is written (tab switch, OK, close); the tab then stays.
#include "commerce/shippingdialog.h"
#include "commerce/shippingrules.h"
#include "platform/db/datasource.h"
#include "platform/ui/settingsdialog.h"

#include <QHash>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;
class QWidget;

namespace mx {

class DataCombo;
class DataGrid;
class ElidedLabel;
class FieldBinder;
class OptionGroup;
struct ShopState;

class frmSpedizione : public SettingsDialog, public ShippingDialog {
    Q_OBJECT
public:
    // dataGenerale: the main window's settings record, whose ivacompresa decides whether the
    // zones' VAT boxes may be changed.
    frmSpedizione(ShopState& state, DataSource& dataGenerale, QWidget* parent = nullptr);
    ~frmSpedizione() override;

    // The load; true when it completed (ShopState::SpedizioneCaricata is then set).
    bool carica();
    // ShippingDialog: the load, then the dialog modally when it loaded.
    int exec() override;
    QString tag() const override { return SettingsDialog::tag(); }

    // Refills the preselected-method list from the pagamento record.
    void PopolaMetodi();

    DataSource& dataPagamento() { return m_pagamento; }
    DataSource& dataPaesi() { return m_paesi; }
    DataSource& dataZona() { return m_zona; }
    // The zone shown (1..8).
    int zona() const { return m_zonaMostrata; }

protected:
    // Annulla, Esc and the close box: the pending edits are written first; one that cannot be
    // written keeps the dialog open.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction (frmspedizione.cpp).
    QWidget* creaMetodi();
    QWidget* creaPreselezione();
    QWidget* creaPaesi();
    QWidget* creaZone();
    QWidget* creaGriglia(int grid);
    void collega();
    void statoSpento();

    // Handlers (frmspedizione_handlers.cpp).
    void chkMetodo_Click(int k);
    void abilitaMetodo(int k, bool on);
    void cboPagamento_Click(int index);
    void cboMetodo_Scelto(int k);
    void txtNomeMetodo_Change(int k);
    void nomeZona(int k, const QString& name);
    void txtNomeMetodo_Uscita(int k);
    void cmdAggiungi_Click();
    void cmdElimina_Click();
    void cboZona_Click();
    void paeseCambiato();
    bool tabZona_Click(int zone);
    void chkPagZona_Click(int index);
    void modoCambiato(int mode);
    void zoneBoxChanged(QLineEdit* box, ZoneBox kind);
    void zoneBoxLeft(QLineEdit* box, ZoneBox kind);
    void ok() override;
    // Writes the pending edits of the zone shown, pagamento and the current country; false
    // (the message shown) when one of them cannot be written.
    bool salvaTutto();
    // The zone grids' check before the zone record is written: false (with the message) when a
    // box holds a text its column cannot take.
    bool verificaZona();
    void erroreDati(const QString& what, const DbError& error);
    void ivaSpese();

    ShopState& m_state;
    DataSource& m_generale;
    DataSource m_pagamento, m_paesi, m_zone, m_zona;
    FieldBinder* m_bindPagamento = nullptr;
    FieldBinder* m_bindPaesi = nullptr;
    FieldBinder* m_bindZona = nullptr;

    std::array<QCheckBox*, kMethodCount> m_chkMetodo {};
    std::array<QComboBox*, kMethodCount> m_cboMetodo {};
    std::array<QLineEdit*, kMethodCount> m_txtNomeMetodo {};
    std::array<QLabel*, kMethodCount> m_picMetodo {};
    QComboBox* m_cboPagamento = nullptr;
    DataCombo* m_cboPaese = nullptr;
    DataGrid* m_grid = nullptr;
    QLabel* m_lblPaese = nullptr;
    DataCombo* m_cboZona = nullptr;
    QComboBox* m_cboAggiungi = nullptr;
    QWidget* m_cmdAggiungi = nullptr;
    QWidget* m_cmdElimina = nullptr;
    QTabBar* m_tabZona = nullptr;
    QLineEdit* m_txtImpPeso = nullptr;
    OptionGroup* m_optImpPeso = nullptr;
    std::array<QWidget*, 2> m_picZona {};
    std::array<QCheckBox*, 2 * kMethodCount> m_chkPagZona {};
    std::array<ElidedLabel*, 2 * kMethodCount> m_lblNomeZona {};
    std::array<QCheckBox*, kZoneCount> m_chkIvaOk {};
    QHash<QLineEdit*, ZoneField> m_zoneBoxes;   // every grid box and its column
    QHash<QLineEdit*, QString> m_ultimoValido;  // the last accepted text of the amount boxes

    int m_zonaMostrata = 1;
    bool m_chiusura = false;     // closing: Annulla or a close the program did not start
    bool m_riempimento = false;  // the preselected-method list is being filled
    bool m_caricato = false;
};

} // namespace mx
