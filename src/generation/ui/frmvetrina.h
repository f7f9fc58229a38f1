#pragma once
// frmVetrina, "Mercatix - Impostazioni vetrina": the showcase settings of the shop's generale
// record (the current record of the main window's data source). OK stores them, Annulla
// stores nothing; the reply (tag) is "OK" after OK and "" otherwise.
#include "platform/ui/settingsdialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace mx {

class DataSource;

class frmVetrina : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmVetrina(DataSource& dataGenerale, QWidget* parent = nullptr);

private:
    void carica();
    void ok() override;

    DataSource& m_data;
    QRadioButton* m_optAllineamento[5] = {};
    QButtonGroup* m_allineamento = nullptr;
    QComboBox* m_cboSize = nullptr;
    QComboBox* m_cboColonne = nullptr;
    QCheckBox* m_chkOpzioni[5] = {};
    QRadioButton* m_optLink[2] = {};
};

} // namespace mx
