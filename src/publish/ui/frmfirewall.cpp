/*
 * Builds the advanced FTP settings window for one shop's firewall.net: the connection mode, the
 * disconnection box, the firewall's host, type, port, user name and password, and the FTP port.
 * The constructor reads the file through loadFirewallForm and copies it into the controls. OK
 * gathers the controls into a FirewallForm and saves it, Reset may delete the file, and Annulla
 * leaves the file untouched.
 */
#include "publish/ui/frmfirewall.h"

#include "platform/filesystem.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "platform/ui/windowservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mx {

namespace {

// A word-wrapped note label without a parent; the layout that receives it takes it over.
QLabel* note(const QString& text)
{
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

} // namespace

frmFirewall::frmFirewall(const QString& path, QWidget* parent) : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("frmFirewall"));
    setWindowTitle(QStringLiteral("Mercatix FTP - Impostazioni avanzate"));
    auto* root = new QVBoxLayout(this);

    auto* conn = new QGroupBox(QStringLiteral("Metodo di connessione FTP"));
    auto* connLayout = new QVBoxLayout(conn);
    // Index 0 is active and index 1 is passive. show() and form() rely on this order when they map
    // FirewallForm::passive.
    const QString captions[2] = { QStringLiteral("Connessione attiva (usa PORT)"), QStringLiteral("Connessione passiva (usa PASV)") };
    for (int i = 0; i < 2; ++i) {
        m_optConn[i] = new QRadioButton(captions[i]);
        m_optConn[i]->setObjectName(QStringLiteral("optConn_%1").arg(i));
        connLayout->addWidget(m_optConn[i]);
    }
    m_chkDisc = new QCheckBox(QStringLiteral("Usa disconnessione / riconnessione"));
    m_chkDisc->setObjectName(QStringLiteral("chkDisc"));
    connLayout->addWidget(m_chkDisc);
    connLayout->addWidget(note(QStringLiteral("Se le connessioni FTP sembrano non funzionare, provare a cambiare il metodo di connessione.")));
    root->addWidget(conn);

    auto* fw = new QGroupBox(QStringLiteral("Parametri avanzati del firewall"));
    auto* fwLayout = new QFormLayout(fw);
    auto edit = [](const char* name) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_txtHost = edit("txtHost");
    m_cboType = new QComboBox;
    m_cboType->setObjectName(QStringLiteral("cboType"));
    // typeIndex in FirewallForm is read and written as a position in this list, so the labels must
    // keep the order the stored index expects.
    m_cboType->addItems(firewallKindLabels());
    m_txtPort = edit("txtPort");
    m_txtUsername = edit("txtUsername");
    m_txtPassword = edit("txtPassword");
    // The firewall password is masked on screen, but it is loaded and saved as plain text in the
    // form.
    m_txtPassword->setEchoMode(QLineEdit::Password);
    fwLayout->addRow(QStringLiteral("Firewall Host:"), m_txtHost);
    fwLayout->addRow(QStringLiteral("Tipo firewall:"), m_cboType);
    fwLayout->addRow(QStringLiteral("Porta del firewall:"), m_txtPort);
    fwLayout->addRow(QStringLiteral("Username:"), m_txtUsername);
    fwLayout->addRow(QStringLiteral("Password:"), m_txtPassword);
    fwLayout->addRow(note(QStringLiteral("Non è necessario impostare tutti i campi: se, ad esempio, il proprio firewall non richiede "
                                         "l'autenticazione dell'utente, non sarà necessario impostare Username e Password.")));
    fwLayout->addRow(note(QStringLiteral("I parametri avanzati del firewall devono essere forniti dall'amministratore di rete o dal proprio ISP.")));
    root->addWidget(fw);

    auto* ftp = new QGroupBox(QStringLiteral("Porta FTP"));
    auto* ftpLayout = new QFormLayout(ftp);
    m_txtFTPport = edit("txtFTPport");
    ftpLayout->addRow(QStringLiteral("Porta FTP:"), m_txtFTPport);
    ftpLayout->addRow(note(QStringLiteral("(può differire dalla porta del firewall)")));
    root->addWidget(ftp);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) { return addRowButton(buttons, name, caption); };
    QPushButton* ok = button("cmdOK", QStringLiteral("OK"));
    QPushButton* annulla = button("cmdAnnulla", QStringLiteral("Annulla"));
    QPushButton* reset = button("cmdReset", QStringLiteral("Reset"));
    reset->setToolTip(QStringLiteral("Ripristina la configurazione di default"));
    QPushButton* help = button("cmdHelp", QStringLiteral("?"));
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmFirewall::ok);
    // Annulla only rejects, and nothing is written.
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, &frmFirewall::reset);
    connect(help, &QPushButton::clicked, this, [this] { emit guida(helpTopic()); });

    ImpostaForm(this);
    // This is the private show(const FirewallForm&), not QWidget::show: it fills the controls and
    // does not display the window.
    show(loadFirewallForm(m_path));
}

void frmFirewall::show(const FirewallForm& f)
{
    // One radio button always ends up checked, so form() always reads a definite mode.
    m_optConn[f.passive ? 1 : 0]->setChecked(true);
    m_chkDisc->setChecked(f.disconnect);
    m_txtHost->setText(f.host);
    m_cboType->setCurrentIndex(f.typeIndex);
    m_txtPort->setText(f.port);
    m_txtUsername->setText(f.user);
    m_txtPassword->setText(f.password);
    m_txtFTPport->setText(f.ftpPort);
}

FirewallForm frmFirewall::form() const
{
    FirewallForm f;
    // The mode is read from the passive button only; unless it is checked, the form counts as
    // active.
    f.passive = m_optConn[1]->isChecked();
    f.disconnect = m_chkDisc->isChecked();
    f.host = m_txtHost->text();
    f.typeIndex = m_cboType->currentIndex();
    f.port = m_txtPort->text();
    f.user = m_txtUsername->text();
    f.password = m_txtPassword->text();
    f.ftpPort = m_txtFTPport->text();
    return f;
}

void frmFirewall::ok()
{
    QString error;
    // When saving fails the user sees the error text, and the window still closes as accepted.
    if (!saveFirewallForm(m_path, form(), &error))
        MsgBox(error, MsgIcon::Exclamation);
    accept();
}

void frmFirewall::reset()
{
    // Only OK removes firewall.net, and the result of the removal is ignored. Either answer closes
    // the window as rejected.
    if (MsgBox(QStringLiteral("Le impostazioni avanzate saranno riportate alle condizioni di default"), MsgIcon::Information,
               MsgButtons::OkCancel, 1) == MsgResult::Ok)
        (void)fs::remove(m_path);
    reject();
}

void frmFirewall::keyPressEvent(QKeyEvent* event)
{
    // F1 is consumed here. Every other key, Escape included, goes on to QDialog's own handling.
    if (event->key() == Qt::Key_F1) {
        emit guida(helpTopic());
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mx
