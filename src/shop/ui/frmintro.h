#pragma once
// frmIntro, "Mercatix - Per iniziare": the getting-started guide. Each of its nine step buttons
// brings the main window to the tab and the controls of one step, paints them light green and
// gives the last of them the focus; closing the guide restores every control.
#include <QColor>
#include <QDialog>
#include <QPixmap>

class QPushButton;

namespace mx {

// What the guide needs of the main window.
class IntroHost {
public:
    virtual ~IntroHost() = default;
    virtual void selezionaScheda(const QString& tabKey) = 0;  // tabGestione by key
    virtual QWidget* controllo(const QString& name) = 0;      // a control by name; nullptr when none
    virtual QString nodoSelezionato() const = 0;              // key of the tree's selected node
    virtual QString secondoNodo() const = 0;                  // key of the tree's second node, "" when none
    // Selects the department of key in the tree and its data source, then applies the tab.
    virtual void selezionaReparto(const QString& key) = 0;
    virtual void CambiaScheda() = 0;
    virtual void setImmaginePulsante(int imgButton, bool evidenziato) = 0; // 1 build, 2 update
    virtual QColor coloreSfondo() const = 0;                  // the main window's background
};

class frmIntro : public QDialog {
    Q_OBJECT
public:
    explicit frmIntro(IntroHost& host, QWidget* parent = nullptr);

    static QColor evidenziato() { return QColor(0, 255, 0); }

    void AttivaTextBox(const QString& scheda, QWidget* txtText);
    void AttivaTasto(const QString& scheda, QWidget* cmdCommand);
    void DisattivaTextBox();
    void cmdStep_Click(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static void colora(QWidget* w, const QColor& colour);

    IntroHost& m_host;
    QList<QPushButton*> m_steps;
};

} // namespace mx
