#pragma once
// frmVetrina, "Mercatix - Impostazioni vetrina": the showcase settings of the shop's generale
// record (the current record of the main window's data source). OK stores them, Annulla
// stores nothing; the reply (tag) is "OK" after OK and "" otherwise.
#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace mx {

class DataSource;

class frmVetrina : public QDialog {
    Q_OBJECT
public:
    explicit frmVetrina(DataSource& dataGenerale, QWidget* parent = nullptr);

    QString tag() const { return m_tag; }
    static QString helpTopic() { return QStringLiteral("pagine/vetrina.htm"); }

signals:
    // "?" or F1: the program's guide should open at topic.
    void guida(const QString& topic);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica();
    void ok();
    void annulla();

    DataSource& m_data;
    QString m_tag;
    QRadioButton* m_optAllineamento[5] = {};
    QButtonGroup* m_allineamento = nullptr;
    QComboBox* m_cboSize = nullptr;
    QComboBox* m_cboColonne = nullptr;
    QCheckBox* m_chkOpzioni[5] = {};
    QRadioButton* m_optLink[2] = {};
};

} // namespace mx
