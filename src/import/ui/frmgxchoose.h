#pragma once
// frmGXChoose, "Mercatix - Importazione da Gestix": the Gestix editions whose settings name a
// database, in the editions' order, each line with the edition's index as item data. OK
// answers with the selected line's index ("0".."5"), or "" without a selection; Annulla and the
// close box answer "".
#include <QDialog>

class QListWidget;

namespace mx {

class frmGXChoose final : public QDialog {
    Q_OBJECT
public:
    explicit frmGXChoose(QWidget* parent = nullptr);
    QString tag() const { return m_tag; }

    void cmdOK_Click();

private:
    QListWidget* m_lstGX = nullptr;
    QString m_tag;
};

// Shows the chooser modally and returns its reply, trimmed.
QString scegliEdizioneGX(QWidget* owner);

} // namespace mx
