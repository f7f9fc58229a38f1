// firewall.net: the dialog's load and OK, Reset, and the reader that every FTP session applies.
#include "common/testutil.h"
#include "platform/files.h"
#include "platform/scripted_interaction.h"
#include "publish/firewall.h"
#include "publish/ui/frmfirewall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace mx;

namespace {

// Writes the text as raw bytes to firewall.net in the temporary folder and returns its path, so
// each case starts from exactly those bytes, CRLF endings included.
QString fileWith(const mx::test::TempDir& dir, const char* text)
{
    const QString path = dir.file(QStringLiteral("firewall.net"));
    mx::test::writeBytes(path, QByteArray(text));
    return path;
}

// Finds a child widget by object name. A missing one fails the current test with its name in the
// message, but null is still returned to the caller.
template <class T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

} // namespace

TEST(Firewall, UntouchedDialogWritesTheEightDefaultLines)
{
    mx::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("firewall.net"));
    {
        // The dialog opens on a path where no file exists yet. The inner block destroys it after
        // OK, so the file is read back only once the dialog is gone.
        frmFirewall dlg(path);
        child<QPushButton>(dlg, "cmdOK")->click();
    }
    // The untouched dialog writes eight CRLF-ended lines, keyed in the order MODE, HOST, TYPE,
    // PORT, FPRT, USER, PASS, DISC. Text fields the user never filled are written with empty
    // values, and the FTP port is written as 21.
    EXPECT_EQ(mx::test::readBytes(path),
              QByteArray("MODE: 1\r\nHOST: \r\nTYPE: 0\r\nPORT: \r\nFPRT: 21\r\nUSER: \r\nPASS: \r\nDISC: 0\r\n"));
    // Loaded again, the dialog shows the same state.
    frmFirewall again(path);
    // Each saved value maps back to one control. MODE 1 checks optConn_1, TYPE 0 selects the first
    // combo entry, an empty PORT stays empty, FPRT shows 21 and DISC 0 clears the box.
    EXPECT_TRUE(child<QRadioButton>(again, "optConn_1")->isChecked());
    EXPECT_EQ(child<QComboBox>(again, "cboType")->currentText(), QStringLiteral("Nessun firewall"));
    EXPECT_EQ(child<QLineEdit>(again, "txtPort")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(again, "txtFTPport")->text(), QStringLiteral("21"));
    EXPECT_FALSE(child<QCheckBox>(again, "chkDisc")->isChecked());
}

TEST(Firewall, DialogLoadReadsEachLineByItsRules)
{
    // One file text and the form values loadFirewallForm must give for it. Any key the text lacks
    // keeps the defaults seen above: passive, first type, empty port, FTP port 21, DISC off.
    struct Case {
        const char* file;
        bool passive;
        int type;
        const char* port;
        const char* ftpPort;
        bool disc;
    };
    const Case cases[] = {
        { "type: 3\r\n", true, 3, "", "21", false },                 // a key in lower case counts
        { "TYPE: 9\r\n", true, 0, "", "21", false },                 // out of the list: the first entry stays
        { "TYPE: -1\r\n", true, 0, "", "21", false },
        { "TYPE: 2.5\r\n", true, 2, "", "21", false },               // halves to even
        { "TYPE: 6.6\r\n", true, 7, "", "21", false },
        { "TYPE: 7.4\r\n", true, 0, "", "21", false },               // above the last entry, even though it rounds to it
        { "TYPE: -0.4\r\n", true, 0, "", "21", false },
        { "MODE: x\r\n", false, 0, "", "21", false },                // a letter reads as zero: active
        { "MODE: 0\r\nMODE: 1\r\n", true, 0, "", "21", false },      // the later line wins
        { "PORT:    \r\nFPRT: abc\r\n", true, 0, "", "21", false },  // empty port, FTP port not a number
        { "PORT: 1080  \r\nFPRT: 2121\r\nDISC: 1\r\nXXXX: 5\r\n", true, 0, "1080", "2121", true },
        { "PORT: 0\r\n", true, 0, "", "21", false },                 // zero shows empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        mx::test::TempDir dir;
        // loadFirewallForm parses the file without building any widget, so the line rules are
        // checked apart from the dialog.
        const FirewallForm f = loadFirewallForm(fileWith(dir, c.file));
        EXPECT_EQ(f.passive, c.passive);
        EXPECT_EQ(f.typeIndex, c.type);
        EXPECT_EQ(f.port, QString::fromLatin1(c.port));
        EXPECT_EQ(f.ftpPort, QString::fromLatin1(c.ftpPort));
        EXPECT_EQ(f.disconnect, c.disc);
    }
}

TEST(Firewall, OkWritesTrimmedValuesAndWholePorts)
{
    // Every field is set by hand. firewallLines returns the lines without separators or any file
    // write.
    FirewallForm f;
    f.passive = false;
    f.host = QStringLiteral("  proxy.lan ");
    f.typeIndex = 2;
    f.port = QStringLiteral("8080.6");
    f.ftpPort = QStringLiteral("21abc");
    f.user = QStringLiteral(" mario ");
    f.password = QStringLiteral(" pw ");
    f.disconnect = true;
    // Host, user and password come out trimmed. The port "8080.6" rounds to 8081, and "21abc"
    // keeps only its leading digits, 21.
    EXPECT_EQ(firewallLines(f), (QStringList { QStringLiteral("MODE: 0"), QStringLiteral("HOST: proxy.lan"), QStringLiteral("TYPE: 2"),
                                               QStringLiteral("PORT: 8081"), QStringLiteral("FPRT: 21"), QStringLiteral("USER: mario"),
                                               QStringLiteral("PASS: pw"), QStringLiteral("DISC: 1") }));
}

TEST(Firewall, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    mx::test::TempDir dir;
    // FailingRenames makes renames fail while it is in scope, so OK cannot replace the file. The
    // old bytes must survive, and exactly one exclamation message naming the path must appear.
    const QString path = fileWith(dir, "MODE: 0\r\n");
    ScriptedInteraction user;
    {
        mx::test::FailingRenames fail;
        frmFirewall dlg(path);
        child<QPushButton>(dlg, "cmdOK")->click();
    }
    EXPECT_EQ(mx::test::readBytes(path), QByteArray("MODE: 0\r\n"));
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(user.lastMessage().text.contains(path));
}

TEST(Firewall, ResetDeletesTheFileOnlyWhenConfirmed)
{
    // Runs once with Cancel and once with Ok. Each round scripts the answer to the confirmation
    // text and checks that the question offered OkCancel with button 1 as default. The file
    // survives only on Cancel, and either way the dialog ends Rejected.
    for (const MsgResult answer : { MsgResult::Cancel, MsgResult::Ok }) {
        mx::test::TempDir dir;
        const QString path = fileWith(dir, "MODE: 0\r\n");
        ScriptedInteraction user;
        user.answer(answer, QStringLiteral("Le impostazioni avanzate saranno riportate alle condizioni di default"));
        frmFirewall dlg(path);
        child<QPushButton>(dlg, "cmdReset")->click();
        // Prints the interaction report only when ok() is false.
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        EXPECT_EQ(user.lastMessage().defaultButton, 1);
        EXPECT_EQ(user.lastMessage().buttons, MsgButtons::OkCancel);
        EXPECT_EQ(fileExists(path), answer == MsgResult::Cancel);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
}

TEST(Firewall, SessionReaderAppliesTheLinesItCan)
{
    // One file text and the session fields LeggiFirewall must leave: active flag, firewall kind,
    // firewall port, FTP port, the DISC flag and the firewall host.
    struct Case {
        const char* file;
        bool active;
        int kind;
        int fwPort;
        int port;
        bool disc;
        const char* fwHost;
    };
    // Session defaults before reading: passive, kind 0, ports 2100 / 2200, DISC false, host "-".
    const Case cases[] = {
        { "", false, 0, 2100, 2200, false, "-" },                                        // empty file: nothing set
        { "MODE: 0\r\nTYPE: 9\r\nDISC: 2\r\nHOST: fw\r\n", true, 9, 2100, 2200, true, "fw" },
        { "TYPE: -1\r\nMODE: x\r\n", true, 0, 2100, 2200, false, "-" },
        { "PORT: \r\nFPRT: abc\r\n", false, 0, 21, 21, false, "-" },                     // not numbers: 21
        { "PORT: 1080,9\r\nFPRT: 40000\r\nHOST: fw\r\n", false, 0, 1080, 40000, false, "fw" }, // up to 65535 applies
        { "HOST: fw\r\nFPRT: 70000\r\nMODE: 0\r\n", false, 0, 2100, 2200, false, "fw" }, // beyond: reading ends there
        { "host: a\r\nHOST: b\r\n", false, 0, 2100, 2200, false, "b" },
    };
    // The cases show how LeggiFirewall differs from the dialog's reader. PORT fills firewallPort
    // and FPRT fills port. TYPE 9 is applied as it stands, DISC 2 counts as true, and "1080,9"
    // gives 1080. FPRT 70000 stops the reading, so the earlier HOST line is applied but the later
    // MODE: 0 is not. In "TYPE: -1" plus "MODE: x", the letter reads as zero, so the session turns
    // active while the kind stays 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        mx::test::TempDir dir;
        FtpSettings s;
        // The nonzero defaults 2100 and 2200, and the host "-", make visible which lines were
        // applied. A PORT or FPRT value that is not a number gives 21 rather than leaving the
        // default.
        s.firewallPort = 2100;
        s.port = 2200;
        s.firewallHost = QStringLiteral("-");
        bool disc = false;
        // The optional third argument receives the DISC flag.
        LeggiFirewall(fileWith(dir, c.file), s, &disc);
        EXPECT_EQ(s.active, c.active);
        EXPECT_EQ(s.firewallKind, c.kind);
        EXPECT_EQ(s.firewallPort, c.fwPort);
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(disc, c.disc);
        EXPECT_EQ(s.firewallHost, QString::fromLatin1(c.fwHost));
    }
    // A missing file applies nothing.
    FtpSettings s;
    // With no file, a default FtpSettings stays passive with port 21.
    LeggiFirewall(QStringLiteral("/nonexistent/firewall.net"), s);
    EXPECT_FALSE(s.active);
    EXPECT_EQ(s.port, 21);
}
