#pragma once
// frmImpostaFTP: the publishing options dialog shown before every site update. It loads
// mxftp.ini into its controls, disables "Aggiorna solo i record modificati" when an upload
// of the changed records is impossible, and on OK stores the settings (deleting the file when
// they are the defaults). It answers "OK" in its tag; "" when cancelled, closed, when saving
// failed or when the shop has not been built.
#include "publish/mxftpini.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QRadioButton;
class QPushButton;

namespace mx {

class frmImpostaFTP : public QDialog {
    Q_OBJECT
public:
    // updParzialePossibile: UpdParzialePossibile with its question allowed.
    frmImpostaFTP(QString shopFolder, std::function<bool()> updParzialePossibile, QWidget* parent = nullptr);

    QString tag() const { return m_tag; }
    // The controls' state as the file stores it.
    PublishingForm form() const;

    // Loads mxftp.ini into the controls, then the incremental-upload test.
    void AvanzateTrasf();
    void Form_Activate();
    void Form_KeyDown(int key);
    void chkImpo_Click(int index);
    void optFTP_Click(int index);
    void cmdOK_Click();
    void cmdAnnulla_Click();
    void cmdReset_Click();
    void cmdHelp_Click();

signals:
    // The help page to open, relative to the help folder.
    void guida(const QString& page);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyLine(const ColonLine& line);
    void tipoTutti(); // every class box ticked and disabled

    QString m_shop;
    std::function<bool()> m_updParziale;
    QString m_tag;
    bool m_attivato = false;
    std::array<QCheckBox*, 3> m_chkImpo{};
    std::array<QCheckBox*, 4> m_chkTipo{};
    std::array<QRadioButton*, 2> m_optFTP{};
    std::array<QRadioButton*, 2> m_opDb{};
    std::array<QRadioButton*, 2> m_opMySql{};
    QCheckBox* m_chkAdvanced = nullptr;
};

} // namespace mx
