#pragma once
// frmTags, "Mercatix - Tag personalizzati": edits the custom tag table in memory (names,
// bodies, whether a tag belongs to the open shop only, new and deleted tags) and on OK writes
// personal.tag and shoptag.tag and stores whether the build interprets custom tags
// (generale.personaltags through the main window's data source). Annulla writes nothing; the
// edits stay in the table until its next load. The reply (tag) is "OK" after a save.
#include "platform/ui/settingsdialog.h"

class QCheckBox;
class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace mx {

class DataSource;
class TagTables;
struct ShopState;

class frmTags : public SettingsDialog {
    Q_OBJECT
public:
    // Loads the custom tags of shop and programFolder into tags (the program's custom tag table).
    frmTags(TagTables& tags, const ShopState& shop, const QString& programFolder, DataSource& dataGenerale,
            QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int selectedSlot() const; // slot of the selected line, 0 when none
    void seleziona();
    void nomeCambiato(const QString& text);
    void contenutoCambiato();
    void validita(int option);
    void nuovo();
    void elimina();
    void ok() override;

    TagTables& m_tags;
    const ShopState& m_shop;
    QString m_programFolder;
    DataSource& m_data;
    bool m_showing = false; // the dialog is filling the detail: the edit handlers stay out
    QListWidget* m_lstTags = nullptr;
    QPushButton* m_cmdElimina = nullptr;
    QLineEdit* m_txtNome = nullptr;
    QPlainTextEdit* m_txtContenuto = nullptr;
    QRadioButton* m_optValidita[3] = {};
    QCheckBox* m_chkInterpreta = nullptr;
};

} // namespace mx
