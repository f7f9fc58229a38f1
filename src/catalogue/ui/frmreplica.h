#pragma once
// "Mercatix - Replica lingue": copies the texts of one site language into another.
#include "catalogue/replicalingue.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace mx {

struct ShopState;

class frmReplica : public QDialog {
    Q_OBJECT
public:
    // setLingua shows the editing language again in the main window (its panels bound to the
    // copied texts); it runs after a copy into the editing language only.
    frmReplica(ShopState& state, std::function<void(int)> setLingua, QWidget* parent = nullptr);

    static QString helpTopic() { return QStringLiteral("pagine/lingue1.htm"); }
    bool inCorso() const { return m_inCorso; }
    void reject() override;

signals:
    void guida(const QString& topic);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cboOrigine_Click();
    void cmdOK_Click();
    QString voceLingua(int n) const;

    ShopState& m_state;
    std::function<void(int)> m_setLingua;
    QComboBox* m_cboOrigine;
    QComboBox* m_cboDestinazione;
    QCheckBox* m_chkCopy[4];
    QRadioButton* m_optCopy[2];
    QPushButton* m_cmdOK;
    QLabel* m_lblProg;
    QProgressBar* m_barProg;
    ReplicaLingue* m_replica = nullptr;
    bool m_inCorso = false;
    bool m_chiusura = false; // asked to close while a copy runs: it stops before its next write
};

} // namespace mx
