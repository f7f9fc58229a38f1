#pragma once
// "Mercatix - Variazione prezzi": changes the prices of the ticked lists by a percentage, for
// one department's products or the whole shop, with their offers and option values on request.
#include <QDialog>
#include <functional>

class QCheckBox;
class QRadioButton;

namespace mx {

class Database;
class VariazioneBox;

class frmVariaPrezzi : public QDialog {
    Q_OBJECT
public:
    // reparto: the main window's current department ("" or the root "###" for none); listino:
    // the price list its tab shows (1..10); aggiorna shows the new prices in the main window.
    frmVariaPrezzi(Database& db, const QString& reparto, int listino, std::function<void()> aggiorna,
                   QWidget* parent = nullptr);

private:
    void ModificaPrezzi();

    Database& m_db;
    QString m_reparto;
    std::function<void()> m_aggiorna;
    QCheckBox* m_chkListino[10];
    QRadioButton* m_optEstensione[2];
    QCheckBox *m_chkOfferte, *m_chkVarianti, *m_chkTondi;
    VariazioneBox* m_cboVariazione;
};

} // namespace mx
