#pragma once
// "Mercatix - Replica listini": fills price lists from another one, changed by a percentage.
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace mx {

class Database;
class VariazioneBox;

class frmReplicaListini : public QDialog {
    Q_OBJECT
public:
    // aggiorna shows the new values in the main window, on the same product and department.
    frmReplicaListini(Database& db, std::function<void()> aggiorna, QWidget* parent = nullptr);

private:
    void cboListino_Click();
    void chkListino_Click();
    void ReplicaListino();

    Database& m_db;
    std::function<void()> m_aggiorna;
    QComboBox* m_cboListino;
    QCheckBox* m_chkListino[10];
    QCheckBox *m_chkOfferte, *m_chkScq, *m_chkVarianti, *m_chkTondi, *m_chkScRep, *m_chkRestr, *m_chkScImp;
    VariazioneBox* m_cboVariazione;
    QPushButton* m_cmdOK;
    bool m_destinazione = false; // at least one destination list ticked
};

} // namespace mx
