#pragma once
// frmImportaGX and frmImportaGX3, "Mercatix - Importazione da Gestix": the options of a Gestix
// 2 or Gestix 3 import (the Gestix 3 dialog adds the visibility flags). They open with their
// defaults, then with the last options of gx.ini / gx3.ini in the shop folder, the destination
// price list left unchosen. OK answers with the options string once a price list is chosen;
// Annulla and the close box hide the dialog with the empty reply.
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace mx {

class frmImportaGX final : public QDialog {
    Q_OBJECT
public:
    frmImportaGX(const QString& cartellaNegozio, bool gestix3, QWidget* parent = nullptr);
    QString tag() const { return m_tag; }

    void cmdOK_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void leggiOpzioni(const QString& cartellaNegozio);

    bool m_gestix3;
    QCheckBox* m_chkContrassegna = nullptr;
    QComboBox* m_cboPrezzo = nullptr;
    QComboBox* m_cboOfferta = nullptr;
    QCheckBox* m_chkIva = nullptr;
    QComboBox* m_cboListino = nullptr;
    std::array<QRadioButton*, 2> m_optAggiornamento {};
    std::array<QCheckBox*, 4> m_chkVista {};
    QCheckBox* m_chkBackup = nullptr;
    QString m_tag;
};

} // namespace mx
