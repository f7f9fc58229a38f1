#pragma once
// The order settings dialogs of the main window, each on the live settings record:
// - frmObbligatori, "Mercatix - Campi obbligatori": the mandatory order-form fields
//   (generale.campi_obbligatori);
// - frmP3P, "Mercatix - Compact Privacy Policy": the compact privacy policy (generale.p3p);
// - frmEmail, "Mercatix - Testo e-mail di conferma": the confirmation e-mail, edited in the main
//   window's box txtTestoEmail (bound to generale.testo_email of the editing language).
// The first two store through the main window's data source dataGenerale: a record that
// cannot be stored is reported and the dialog stays open, with the stored value unchanged.
#include "platform/ui/settingsdialog.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace mx {

class DataSource;
class Value;

class frmObbligatori : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmObbligatori(DataSource& dataGenerale, QWidget* parent = nullptr);

private:
    void ok() override;
    void reset();

    DataSource& m_data;
    std::array<QCheckBox*, 4> m_chk {};
};

class frmP3P : public SettingsDialog {
    Q_OBJECT
public:
    // programFolder: the working folder the links open in.
    frmP3P(DataSource& dataGenerale, const QString& programFolder, QWidget* parent = nullptr);

private:
    void ok() override;

    DataSource& m_data;
    QString m_program;
    QLineEdit* m_txt = nullptr;
};

class frmEmail : public SettingsDialog {
    Q_OBJECT
public:
    // mainBox: the main window's txtTestoEmail, read on load and written by OK.
    explicit frmEmail(QPlainTextEdit* mainBox, QWidget* parent = nullptr);

    // A tag button: inserts tagEmail(index) at the caret.
    void cmdTag_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ok() override;

    QPlainTextEdit* m_main;
    QPlainTextEdit* m_txt = nullptr;
};

// Stores value into field of the settings record, after the edits the record already holds;
// false (reported) when the record cannot be stored, which then holds its stored value again.
bool salvaImpostazione(DataSource& dataGenerale, const QString& field, const Value& value);

} // namespace mx
