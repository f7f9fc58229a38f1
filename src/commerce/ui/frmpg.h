#pragma once
// The settings windows of the payment methods (frmPG_*): one frame for all fifteen, driven by the
// method's row of the family table. A window loads code/<Folder>/conf.ini into its controls when
// shown (Form_Load), and on OK saves conf.ini, the description and the PHP pages (SalvaConf).
// "Annulla" and the close box write nothing.
#include "commerce/gatewaysettings.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace mx {

class DataSource;

// What the windows take from the main window.
struct PGContesto {
    QString shopFolder;
    DataSource* dataGenerale = nullptr; // generale in the editing language (Contrassegno, Anticipato)
    std::function<QString()> host, emailOrdini, siteURL; // txtHost, txtEmailOrdini, SiteURL (Banca Sella)
    std::function<void(QWidget*)> apriOTP;               // frmOTP; cmdPwd stays disabled without it
    std::function<void(const QString&)> guida;           // MostraGuida
};

class frmPG : public QDialog {
    Q_OBJECT
public:
    const GatewayFamily& famiglia() const { return m_g; }
    // ImpostaForm, then CaricaConf and what the window does after it.
    void Form_Load();
    // The window's save; false when the window stays open.
    bool SalvaConf();
    // The fill of the window's placeholders over a template's whole text, as its save runs it
    // into a description; nullopt past the bound.
    std::optional<QString> ElaboraPG(const QString& sTesto);

protected:
    frmPG(const GatewayFamily& g, PGContesto ctx, QWidget* parent);

    // The layout under the caption, and helpers that add to it.
    QVBoxLayout* corpo() const { return m_corpo; }
    QLabel* nota(const QString& text, QWidget* parent = nullptr);
    QLineEdit* campo(QGridLayout* grid, int row, const QString& key, const char* control, const QString& label,
                     QWidget* parent = nullptr);
    void fisso(const QString& key, const QString& value) { m_fissi.insert(key, value); }

    // Start values before the file is read; an own key handed over; the end of the load (read:
    // the file was read to its end).
    virtual void inizio() {}
    virtual void applica(const QString& key, const QString& value);
    virtual void dopo(bool read) { Q_UNUSED(read); }
    // The own values at the save (save order), and what the fill takes beside them.
    virtual GatewaySave valori();
    virtual QString valore(const QString& key) const { Q_UNUSED(key); return QString(); }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Grows the window to the height its wrapped notes need at its width.
    void adattaAltezza();

    PGContesto m_ctx;
    QString m_altreRighe;

private:
    const GatewayFamily& m_g;
    QVBoxLayout* m_corpo;
    QMap<QString, QLineEdit*> m_campi;
    QMap<QString, QString> m_fissi;
    bool m_unreadable = false;
};

// The settings window of a chooser row (0..14), built but not loaded.
std::unique_ptr<frmPG> creaFinestraPG(int index, const PGContesto& ctx, QWidget* parent = nullptr);

} // namespace mx
