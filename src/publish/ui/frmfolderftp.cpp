/*
 * Lets the user pick a folder on an FTP server. Once the window is first shown or painted, a 500
 * ms single-shot Timer1 logs in with the three read-only fields, asks PWD for the login folder and
 * lists it. Each remote step goes through run or thenLocate: these show the wait panel and cursor,
 * wait for the FtpClient result and pass it to finished. finished reports denied access, ends the
 * session on any other failure and carries out a pending cancel. Listing lines become folder
 * items, protocol lines go to the log, and OK replies with the selection relative to the login
 * folder.
 */
#include "publish/ui/frmfolderftp.h"

#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "publish/firewall.h"
#include "publish/ftplisting.h"

#include "platform/ui/windowservices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace mx {

frmFolderFTP::frmFolderFTP(const QString& shopFolder, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFolderFTP"));
    setWindowTitle(QStringLiteral("Mercatix - Selezione cartelle FTP"));
    auto* root = new QVBoxLayout(this);

    auto* params = new QGroupBox(QStringLiteral("Parametri FTP"));
    auto* form = new QFormLayout(params);
    const QString labels[3] = { QStringLiteral("Host:"), QStringLiteral("Username:"), QStringLiteral("Password:") };
    for (int i = 0; i < 3; ++i) {
        m_txt[i] = new QLineEdit;
        m_txt[i]->setObjectName(QStringLiteral("txt_%1").arg(i));
        m_txt[i]->setReadOnly(true);
        form->addRow(labels[i], m_txt[i]);
    }
    // Only the password field is masked; host and user name are shown as given.
    m_txt[2]->setEchoMode(QLineEdit::Password);
    root->addWidget(params);

    auto* pathRow = new QHBoxLayout;
    m_txtPath = new QLineEdit;
    m_txtPath->setObjectName(QStringLiteral("txtPath"));
    m_txtPath->setReadOnly(true);
    // Up stays disabled until busy(false) runs with a connected session.
    m_cmdUP = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogToParent), QString());
    m_cmdUP->setObjectName(QStringLiteral("cmdUP"));
    m_cmdUP->setEnabled(false);
    pathRow->addWidget(new QLabel(QStringLiteral("Percorso:")));
    pathRow->addWidget(m_txtPath);
    pathRow->addWidget(m_cmdUP);
    root->addLayout(pathRow);

    auto* listBox = new QGroupBox(QStringLiteral("Elenco cartelle"));
    auto* listLayout = new QVBoxLayout(listBox);
    m_lstData = new QListWidget;
    m_lstData->setObjectName(QStringLiteral("lstData"));
    m_picWait = new QLabel(QStringLiteral("Comunicazione con l'host in corso..."));
    m_picWait->setObjectName(QStringLiteral("picWait"));
    listLayout->addWidget(m_picWait);
    listLayout->addWidget(m_lstData);
    root->addWidget(listBox);

    auto* selBox = new QGroupBox(QStringLiteral("Cartella selezionata"));
    auto* selLayout = new QVBoxLayout(selBox);
    m_txtSelFolder = new QLineEdit;
    m_txtSelFolder->setObjectName(QStringLiteral("txtSelFolder"));
    m_txtSelFolder->setReadOnly(true);
    selLayout->addWidget(m_txtSelFolder);
    root->addWidget(selBox);

    auto* logBox = new QGroupBox(QStringLiteral("Log"));
    auto* logLayout = new QVBoxLayout(logBox);
    m_txtLog = new QPlainTextEdit;
    m_txtLog->setObjectName(QStringLiteral("txtLog"));
    m_txtLog->setReadOnly(true);
    logLayout->addWidget(m_txtLog);
    root->addWidget(logBox);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) { return addRowButton(buttons, name, caption); };
    QPushButton* okButton = button("cmdOK", QStringLiteral("OK"));
    QPushButton* quit = button("cmdQuit", QStringLiteral("Annulla"));
    QPushButton* help = button("cmdHelp", QStringLiteral("?"));
    root->addLayout(buttons);

    // The timer is single-shot so the login starts only once. m_started, set when it fires, keeps
    // showEvent and paintEvent from arming it again.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(500);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_started = true;
        ConnettiFTP();
    });
    connect(m_cmdUP, &QPushButton::clicked, this, &frmFolderFTP::up);
    connect(m_lstData, &QListWidget::itemClicked, this, &frmFolderFTP::itemClick);
    connect(m_lstData, &QListWidget::itemDoubleClicked, this, [this] { dblClick(); });
    connect(okButton, &QPushButton::clicked, this, &frmFolderFTP::ok);
    connect(quit, &QPushButton::clicked, this, &frmFolderFTP::annulla);
    connect(help, &QPushButton::clicked, this, [this] { emit guida(helpTopic()); });

    ImpostaForm(this);
    // The single message for every failure except the access-denied code handled in finished.
    m_failure = QStringLiteral("Impossibile comunicare con l'host specificato:\r\n"
                               "ricontrollare il nome dell'host, lo username, la password e riprovare\r\n"
                               "(oppure modificare le impostazioni FTP avanzate).");
    // The firewall settings are loaded into the client now. Host, user and password are added to
    // the same settings only in ConnettiFTP.
    LeggiFirewall(joinPath(shopFolder, QStringLiteral("firewall.net")), m_ftp.settings());
    // Protocol lines feed the log and listing lines feed the folder list, both while an operation
    // runs.
    m_ftp.setProtocolLineHandler([this](const QString& l) { protocolLine(l); });
    m_ftp.setListingLineHandler([this](const QString& l) { listingLine(l); });
}

frmFolderFTP::~frmFolderFTP() = default;

void frmFolderFTP::setFields(const QString& host, const QString& user, const QString& password)
{
    m_txt[0]->setText(host);
    m_txt[1]->setText(user);
    m_txt[2]->setText(password);
}

void frmFolderFTP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Either event may come first. The checks keep the timer from restarting while it counts down
    // or after it has fired.
    if (!m_started && !m_timer->isActive())
        m_timer->start();
}

void frmFolderFTP::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (!m_started && !m_timer->isActive())
        m_timer->start();
}

void frmFolderFTP::busy(bool on)
{
    // While m_running is set, dblClick and up do nothing, and annulla and closeEvent abort instead
    // of quitting at once.
    m_running = on;
    m_picWait->setVisible(on);
    m_cmdUP->setEnabled(!on && m_ftp.isConnected());
    // Override cursors stack, so each busy(true) in run is matched by exactly one busy(false).
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool frmFolderFTP::quitIfCancelled()
{
    if (!m_cancelPending)
        return false;
    // A cancel requested during an operation is carried out here, once the aborted operation has
    // returned: the session ends and the window closes as rejected.
    m_ftp.quitNow();
    reject();
    return true;
}

bool frmFolderFTP::finished(Op op, const FtpResult& r)
{
    if (quitIfCancelled())
        return false;
    // This code is handled as access denied: a message only, and the session stays. After a failed
    // change of folder, VaiACartella moves back to the last good folder and lists it again.
    if (r.code == 20550) {
        MsgBox(QStringLiteral("Accesso negato"), MsgIcon::Exclamation);
        if (op == Op::ChangeFolder)
            VaiACartella();
        return false;
    }
    // Any other failure is final. m_error blocks further listings, the session ends and the window
    // closes as rejected.
    if (!r.ok()) {
        m_error = true;
        MsgBox(m_failure, MsgIcon::Exclamation);
        m_ftp.quitNow();
        reject();
        return false;
    }
    return true;
}

bool frmFolderFTP::run(Op op, const std::function<FtpResult()>& operation)
{
    busy(true);
    const FtpResult r = operation();
    busy(false);
    return finished(op, r);
}

bool frmFolderFTP::thenLocate(Op op, const std::function<FtpResult()>& operation)
{
    // The && short-circuits, so PWD runs only after the first operation succeeded; a failed or
    // denied step never asks where the session is.
    return run(op, operation) && run(Op::Other, [this] { return m_ftp.pwd(); });
}

void frmFolderFTP::showCurrent(bool select)
{
    // The path field always follows the session, but the selection changes only when select is
    // true, so going up keeps the previous selection.
    m_txtPath->setText(m_ftp.currentFolder());
    if (select)
        m_txtSelFolder->setText(m_ftp.currentFolder());
}

void frmFolderFTP::ConnettiFTP()
{
    // The fields are copied just before connecting, so values set with setFields after
    // construction but before the timer fires are used.
    m_ftp.settings().host = m_txt[0]->text();
    m_ftp.settings().user = m_txt[1]->text();
    m_ftp.settings().password = m_txt[2]->text();
    if (!thenLocate(Op::Other, [this] { return m_ftp.connectAndLogin(); }))
        return;
    showCurrent(false);
    // The login folder is the base for the relative reply in ok() and the fallback target of
    // VaiACartella.
    m_loginFolder = m_ftp.currentFolder();
    ElencaCartella();
}

void frmFolderFTP::ElencaCartella()
{
    // After a fatal error the window is closing, and nothing more is listed.
    if (m_error)
        return;
    // The list is cleared first because listingLine appends each entry as its line arrives.
    m_lstData->clear();
    run(Op::Other, [this] { return m_ftp.list(); });
}

void frmFolderFTP::listingLine(const QString& line)
{
    // Lines that folderEntry does not turn into a folder are skipped. Picture 2 gets the link icon
    // and any other value the folder icon, and the value is kept in UserRole.
    const std::optional<FolderEntry> e = folderEntry(line);
    if (!e)
        return;
    auto* item = new QListWidgetItem(style()->standardIcon(e->picture == 2 ? QStyle::SP_DirLinkIcon : QStyle::SP_DirIcon), e->name);
    item->setData(Qt::UserRole, e->picture);
    m_lstData->addItem(item);
}

void frmFolderFTP::itemClick(QListWidgetItem* item)
{
    // Example: with path /www and item " shop", the selection becomes /www/shop; at the root it
    // becomes /shop, not //shop.
    const QString name = item->text().trimmed();
    m_txtSelFolder->setText(m_txtPath->text() == QStringLiteral("/") ? QLatin1Char('/') + name
                                                                      : m_txtPath->text() + QLatin1Char('/') + name);
}

void frmFolderFTP::dblClick()
{
    QListWidgetItem* item = m_lstData->currentItem();
    if (!item || m_running || !m_ftp.isConnected())
        return;
    // The name goes to CWD untrimmed, unlike the one itemClick puts into the selection.
    const QString name = item->text();
    if (!thenLocate(Op::ChangeFolder, [this, name] { return m_ftp.cwd(name); }))
        return;
    // m_lastFolder records only folders reached by double-click; these are where VaiACartella
    // returns after a denied change.
    m_lastFolder = m_ftp.currentFolder();
    m_txtSelFolder->setFocus();
    showCurrent(true);
    ElencaCartella();
}

void frmFolderFTP::VaiACartella()
{
    // Before any change of folder has succeeded the login folder is the way back.
    const QString back = m_lastFolder.isEmpty() ? m_loginFolder : m_lastFolder;
    // The move back runs as Op::Other, so if it is denied as well, finished does not call
    // VaiACartella again.
    if (!thenLocate(Op::Other, [this, back] { return m_ftp.cwd(back); }))
        return;
    m_txtSelFolder->setFocus();
    showCurrent(true);
    ElencaCartella();
}

void frmFolderFTP::up()
{
    if (m_running || !m_ftp.isConnected())
        return;
    // The selection is left as it was, and only the path and the list follow the parent folder.
    if (!thenLocate(Op::Other, [this] { return m_ftp.cdup(); }))
        return;
    showCurrent(false);
    ElencaCartella();
}

void frmFolderFTP::protocolLine(const QString& line)
{
    // A PASS command is logged without its password. CR is removed so each CR LF line gives a
    // single line break, and the view then scrolls to the last line.
    const QString shown = line.startsWith(QStringLiteral("PASS ")) ? QStringLiteral("PASS (hidden)\r\n") : line;
    m_txtLog->moveCursor(QTextCursor::End);
    m_txtLog->insertPlainText(QString(shown).remove(QLatin1Char('\r')));
    m_txtLog->verticalScrollBar()->setValue(m_txtLog->verticalScrollBar()->maximum());
}

void frmFolderFTP::ok()
{
    // The reply is ">" plus the selection expressed by CartellaRelativa against the login folder,
    // and it is built even when no folder was selected.
    m_reply = QLatin1Char('>') + CartellaRelativa(m_loginFolder, m_txtSelFolder->text());
    accept();
}

void frmFolderFTP::annulla()
{
    if (m_running) {
        // The operation in progress ends first; its handler then quits and closes.
        m_cancelPending = true;
        // abort makes the running operation return; finished then finds m_cancelPending through
        // quitIfCancelled and closes the window.
        m_ftp.abort();
        return;
    }
    m_ftp.quitNow();
    reject();
}

void frmFolderFTP::closeEvent(QCloseEvent* event)
{
    // A close during an operation is turned into a pending cancel, in the same way as Annulla.
    if (m_running) {
        m_cancelPending = true;
        m_ftp.abort();
        event->ignore(); // closes once the operation has ended
        return;
    }
    // With nothing running, the session ends and the wait panel is hidden before the close goes
    // ahead.
    m_ftp.quitNow();
    m_picWait->hide();
    QDialog::closeEvent(event);
}

void frmFolderFTP::keyPressEvent(QKeyEvent* event)
{
    // F1 opens help without closing the window or touching the session.
    if (event->key() == Qt::Key_F1) {
        emit guida(helpTopic());
        return;
    }
    if (event->key() == Qt::Key_Escape) { // as Annulla: the session is closed too
        annulla();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mx
