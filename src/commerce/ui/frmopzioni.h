#pragma once
// frmOpzioni, "Mercatix - Varianti articolo": the shop's product options and their values, and
// the option the caller stores in one option slot of the current product. It writes into
// opzioni and dettagliop of the open shop while it is open (its caller keeps both in a
// snapshot); the two display settings of generale are written by OK alone.
//
//   frmOpzioni f(state);   // load: dataOpzioni, dataGenerale, dataDettagli, the first option current
//   f.exec(txtID);         // locate txtID's option, modal until OK, Annulla or the close box
//   f.tag() == "OK" -> store Val(f.lblID()) in the slot
//
// The exec/tag/lblID trio is what the options wrapper's dialog interface asks for.
#include "platform/db/datasource.h"
#include "catalogue/optionsdialog.h"
#include "platform/ui/settingsdialog.h"

#include <QPointer>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace mx {

class DataGrid;
class FieldBinder;
struct ShopState;

class frmOpzioni : public SettingsDialog, public OptionsDialog {
    Q_OBJECT
public:
    explicit frmOpzioni(ShopState& state, QWidget* parent = nullptr);
    ~frmOpzioni() override;

    // The load; false (the message shown) when the option tables cannot be read.
    bool carica() { return m_caricato; }
    // Locates txtID's option and shows the dialog modally until it hides; after a failed load
    // it returns at once with the reply "".
    void exec(const QString& txtID) override;
    using QDialog::exec;
    QString tag() const override { return SettingsDialog::tag(); }
    // The current option's number as text ("" without one).
    QString lblID() const override;
    // Sets txtID's text as the caller does: locates the option.
    void setTxtID(const QString& text);

    // The translation tip beside a row, at anchor (dialog coordinates): an option's names and
    // a value's texts in the shop's other languages, read from the store.
    void TraduciVariante(qint64 opzId, QPoint anchor);
    void TraduciOpzione(qint64 opzId, QPoint anchor);
    // Places the preselection marker over the preselected value's mark cell, when it is one of
    // the first 16 rows shown; hidden otherwise.
    void AggiornaSel();

    // The buttons' actions (also reached by a click).
    void cmdNuova_Click();
    void cmdDuplica_Click();
    void cmdElimina_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    // The button of a value's mark cell: that value becomes the preselected one.
    void preseleziona(int row);
    // The viewer's icon carried by the pointer (cmdView or picView clicked; the next click ends it).
    bool portaIcona() const { return m_porta; }

    DataSource& dataOpzioni() { return m_opzioni; }
    DataSource& dataDettagli() { return m_dettagli; }
    DataSource& dataGenerale() { return m_generale; }

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kColID = 8; // the values grid's hidden number column
    QGroupBox* creaVarianti();
    QGroupBox* creaValori();
    void carico();
    void opzioneCambiata();
    void valoreCambiato();
    void riapriValori(qint64 currentValue);
    qint64 idCorrente() const;
    void ok() override;
    void inizioPorta();
    void finePorta();
    void sopraGriglia(DataGrid* grid, QPoint viewportPos);
    void mostraTip(const QString& text, QPoint anchor);
    void errore(const QString& text);
    // Puts the titles above the values grid over their columns.
    void allineaTitoli();

    ShopState& m_state;
    DataSource m_opzioni, m_generale, m_dettagli;
    FieldBinder* m_bindGenerale = nullptr;
    DataGrid* m_grid1 = nullptr;
    DataGrid* m_grid2 = nullptr;
    QPushButton *m_cmdNuova = nullptr, *m_cmdDuplica = nullptr, *m_cmdElimina = nullptr;
    QPushButton *m_cmdAdd = nullptr, *m_cmdDel = nullptr;
    QGroupBox *m_frame1 = nullptr, *m_frame2 = nullptr;
    QLabel* m_picSel = nullptr;
    QList<QWidget*> m_titoli; // over columns 0, 1 (with its icon), 5, 6, 7
    QCheckBox *m_chkNoDiff = nullptr, *m_chkShowSigns = nullptr;
    QToolButton* m_cmdView = nullptr;
    QLabel* m_picView = nullptr;
    QFrame* m_picTraduci = nullptr;
    QLabel* m_lblTraduci = nullptr;
    QLineEdit* m_txtID = nullptr;
    QLabel* m_lblID = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    bool m_caricato = false;
    bool m_porta = false;
};

} // namespace mx
