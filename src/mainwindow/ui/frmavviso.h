#pragma once
// frmAvviso: the notice before a site update, reminding to build the shop first. Answers "OK"
// in its tag on "Sì"; "" on "No" or the close box. Its check box switches the notice off.
#include <QDialog>
#include <QString>

class QCheckBox;

namespace mx {

class frmAvviso : public QDialog {
    Q_OBJECT
public:
    explicit frmAvviso(QWidget* parent = nullptr);

    QString tag() const { return m_tag; }
    void cmdSi_Click();
    void cmdNo_Click();

private:
    QCheckBox* m_chkNoShow;
    QString m_tag;
};

} // namespace mx
