#pragma once
// frmFirewall, "Mercatix FTP - Impostazioni avanzate": edits the shop's firewall.net (the
// data-connection mode, the firewall in front of the server, the server's port and the
// disconnection between folders). No input, no reply: its only result is the file.
#include "publish/firewall.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mx {

class frmFirewall : public QDialog {
    Q_OBJECT
public:
    // path: the shop's firewall.net; the dialog loads it at once.
    explicit frmFirewall(const QString& path, QWidget* parent = nullptr);

    FirewallForm form() const; // what the controls hold
    static QString helpTopic() { return QStringLiteral("pagine/ftpadv.htm"); }

signals:
    void guida(const QString& topic);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show(const FirewallForm& f);
    void ok();
    void reset();

    QString m_path;
    QRadioButton* m_optConn[2] = {};
    QCheckBox* m_chkDisc = nullptr;
    QLineEdit* m_txtHost = nullptr;
    QComboBox* m_cboType = nullptr;
    QLineEdit* m_txtPort = nullptr;
    QLineEdit* m_txtUsername = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QLineEdit* m_txtFTPport = nullptr;
};

} // namespace mx
