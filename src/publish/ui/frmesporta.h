#pragma once
// frmEsporta: the options of a shop export. The export lays it out before showing it (the
// scripts option with its list when the shop has scripts of its own, the two custom-tag
// options when the program has custom tags) and reads its reply: "OK" followed by a letter for
// each chosen option in the order T, L, S, R, P; "" when cancelled or closed.
#include "publish/esportanegozio.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace mx {

class frmEsporta final : public QDialog {
    Q_OBJECT
public:
    explicit frmEsporta(QWidget* parent = nullptr);

    // Shows the options the export offers; the window fits them.
    void disponi(const EsportaLayout& layout);
    QString tag() const { return m_tag; }

    void cmdOK_Click();
    void cmdAnnulla_Click();
    void cmdHelp_Click();

signals:
    // The help page to open, relative to the help folder.
    void guida(const QString& page);

private:
    std::array<QCheckBox*, 4> m_chkEsporta {};
    std::array<QRadioButton*, 2> m_optEsporta {};
    QLabel* m_lblScript = nullptr;
    QPlainTextEdit* m_txtScript = nullptr;
    QString m_tag;
};

} // namespace mx
