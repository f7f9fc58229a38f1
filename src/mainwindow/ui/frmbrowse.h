#pragma once
// frmBrowse, "Mercatix - Selezione cartelle": the site and script work folders of the open
// shop. Each folder keeps its state in the Tag of its cmdCartReset button: "2" unchanged, ""
// changed by the user, "1" reset to the default. OK sets CartellaSito and CartellaScript at once
// and the stored settings (txtSetting_0/1 of the main window) by state; a folder that cannot
// serve gets a warning naming it and changes nothing.
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace mx {

struct ShopState;

class frmBrowse : public QDialog {
    Q_OBJECT
public:
    // setSetting(i, text) writes txtSetting_i of the main window.
    frmBrowse(ShopState& state, QString programFolder, std::function<void(int, const QString&)> setSetting,
              QWidget* parent = nullptr);

    // The caller's filling, before the first activation: it counts as no change.
    void setCartella(int index, const QString& folder);
    static QString helpTopic() { return QStringLiteral("pagine/cartelle.htm"); }

    void Form_Activate();
    void cmdCart_Click(int index);
    void cmdCartReset_Click(int index);
    void cmdOK_Click();

signals:
    void guida(const QString& topic);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void txtCart_Change(int index);
    // The warning for path, or "" when it may serve as a work folder.
    QString avviso(const QString& path) const;

    ShopState& m_state;
    QString m_program;
    std::function<void(int, const QString&)> m_setSetting;
    QLineEdit* m_txtCart[2] = {};
    QToolButton* m_cmdCartReset[2] = {};
    QCheckBox* m_chkReset = nullptr;
    bool m_reset = false; // a reset is filling a text box
    bool m_attivata = false;
};

} // namespace mx
