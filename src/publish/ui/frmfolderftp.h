#pragma once
// frmFolderFTP: lets the user pick a folder on the shop's FTP server. It logs in with the
// host, user name and password put into its three fields, lists the folders of the current
// remote folder, walks the tree, and answers ">" + the chosen folder relative to the login
// folder (empty when cancelled). The shop's firewall.net applies to its session (not DISC).
#include "publish/ftpclient.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace mx {

class frmFolderFTP : public QDialog {
    Q_OBJECT
public:
    // shopFolder: where firewall.net is read from.
    explicit frmFolderFTP(const QString& shopFolder, QWidget* parent = nullptr);
    ~frmFolderFTP() override;

    // txt 0, 1, 2: host, user name, password (the caller fills them before showing).
    void setFields(const QString& host, const QString& user, const QString& password);
    // CartellaFTPScelta: ">" + the relative folder after OK, "" otherwise.
    QString reply() const { return m_reply; }
    FtpClient& client() { return m_ftp; }
    static QString helpTopic() { return QStringLiteral("pagine/cartelleftp.htm"); }

signals:
    void guida(const QString& topic);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Op { Other, ChangeFolder };
    void ConnettiFTP();
    void ElencaCartella();
    void VaiACartella();
    void itemClick(QListWidgetItem* item);
    void dblClick();
    void up();
    void ok();
    void annulla();
    // Handles the end of an operation; false when the window is closing.
    bool finished(Op op, const FtpResult& r);
    // Runs one operation with the wait panel shown; false when it failed.
    bool run(Op op, const std::function<FtpResult()>& operation);
    // The same, then PWD to learn where the session is.
    bool thenLocate(Op op, const std::function<FtpResult()>& operation);
    void busy(bool on);
    void showCurrent(bool select);
    void protocolLine(const QString& line);
    void listingLine(const QString& line);
    bool quitIfCancelled();

    FtpClient m_ftp;
    QString m_failure;
    QString m_reply;
    QString m_loginFolder;
    QString m_lastFolder;
    bool m_started = false;
    bool m_error = false;
    bool m_running = false;
    bool m_cancelPending = false;
    QLineEdit* m_txt[3] = {};
    QLineEdit* m_txtPath = nullptr;
    QPushButton* m_cmdUP = nullptr;
    QListWidget* m_lstData = nullptr;
    QWidget* m_picWait = nullptr;
    QLineEdit* m_txtSelFolder = nullptr;
    QPlainTextEdit* m_txtLog = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace mx
