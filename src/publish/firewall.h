#pragma once
// The per-shop FTP connection settings, firewall.net in the shop folder: one "KEY: value"
// line per setting (MODE, HOST, TYPE, PORT, FPRT, USER, PASS, DISC), CR LF line ends.
// The grammar is in docs/formats.md; docs/ftp.md tells what each firewall kind does.
#include "publish/ftpclient.h"

#include <QString>
#include <QStringList>

namespace mx {

// The labels of the firewall kinds, in the order of their index.
QStringList firewallKindLabels();

// What the settings dialog shows: its controls' values.
struct FirewallForm {
    bool passive = true;          // optConn 1 (PASV) or 0 (PORT)
    bool disconnect = false;      // chkDisc
    QString host;                 // txtHost
    int typeIndex = 0;            // cboType, "Nessun firewall" until the file says otherwise
    QString port;                 // txtPort
    QString user;                 // txtUsername
    QString password;             // txtPassword
    QString ftpPort = QStringLiteral("21"); // txtFTPport
};

// The dialog's load: the defaults, changed by each line of the file that can be read.
FirewallForm loadFirewallForm(const QString& path);
// The eight lines the dialog's OK writes, in their order.
QStringList firewallLines(const FirewallForm& form);
// Replaces the file with those lines (atomically). False with the error text on failure;
// the file is then as it was.
bool saveFirewallForm(const QString& path, const FirewallForm& form, QString* error);

// LeggiFirewall: applies the file to the settings of an FTP session. A missing line leaves
// the session's own value; a missing file applies nothing. A port outside 0-65535 (or a
// value that cannot be converted) ends the reading at its line: the lines before it stay
// applied. usaDisconnessione (when given) receives the DISC line when there is one.
void LeggiFirewall(const QString& path, FtpSettings& settings, bool* usaDisconnessione = nullptr);

} // namespace mx
