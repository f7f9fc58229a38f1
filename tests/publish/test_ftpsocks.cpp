// FTP sessions through a SOCKS firewall: SOCKS 5 with user and password through the loopback
// microsocks server, and SOCKS 4 through a small relay in the test that checks its request.
#include "common/testutil.h"
#include "publish/fakeftp.h"
#include "publish/fakeftp_pyftpd.h"
#include "publish/ftpclient.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::FakeFtpServer;

namespace {

// Starts the microsocks binary on a free loopback port with user fw and password fwpw, and kills
// it on destruction. The constructor waits up to 3 s for the process to start and the port to
// listen, so a test can connect right after construction.
class Microsocks {
public:
    Microsocks() : m_port(mx::test::freeLoopbackPort())
    {
        m_proc.start(QStringLiteral("/usr/bin/microsocks"), { QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                                              QString::number(m_port), QStringLiteral("-u"), QStringLiteral("fw"),
                                                              QStringLiteral("-P"), QStringLiteral("fwpw") });
        m_proc.waitForStarted(3000);
        mx::test::waitForListening(m_port, 3000);
    }
    ~Microsocks()
    {
        // Kills the process and waits up to 2 s for it to end before m_proc is destroyed.
        m_proc.kill();
        m_proc.waitForFinished(2000);
    }
    quint16 port() const { return m_port; }

private:
    quint16 m_port;
    QProcess m_proc;
};

// A SOCKS 4 proxy on the test's event loop: keeps each request, grants it, and relays.
class Socks4Relay : public QObject {
public:
    // Each SOCKS 4 request as it arrived, in arrival order, including the NUL that ends its user
    // id.
    QList<QByteArray> requests;
    Socks4Relay()
    {
        // Port 0 lets the system choose a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* in = m_server.nextPendingConnection();
            // out is a child of in, so it is deleted with in. buf has no parent and is freed by
            // the destroyed connection below.
            auto* out = new QTcpSocket(in);
            auto* buf = new QByteArray;
            connect(in, &QObject::destroyed, [buf] { delete buf; });
            connect(in, &QTcpSocket::readyRead, this, [this, in, out, buf] {
                // Once the outgoing side is connected, every later byte from the client is relayed
                // unchanged.
                if (out->state() == QAbstractSocket::ConnectedState) {
                    out->write(in->readAll());
                    return;
                }
                *buf += in->readAll();
                if (buf->size() < 9 || !buf->endsWith('\0'))
                    return;
                requests << *buf;
                // Bytes 2 and 3 hold the destination port, most significant byte first: 0x15 0x03
                // gives 5379. The address in bytes 4–7 is ignored, and the relay always connects
                // to 127.0.0.1.
                const quint16 port = quint16((quint8((*buf)[2]) << 8) | quint8((*buf)[3]));
                out->connectToHost(QStringLiteral("127.0.0.1"), port);
                // This blocking wait keeps the grant from going out before the target is reached.
                out->waitForConnected(2000);
                // The 8-byte SOCKS 4 reply is a null byte, status 0x5a (request granted) and six
                // port and address bytes that the client ignores.
                in->write(QByteArray("\x00\x5a\x00\x00\x00\x00\x00\x00", 8));
            });
            connect(out, &QTcpSocket::readyRead, this, [in, out] { in->write(out->readAll()); });
            // Whichever side closes, the other is closed as well.
            connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
            connect(in, &QTcpSocket::disconnected, out, &QTcpSocket::disconnectFromHost);
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// Points the client at the FTP server on loopback with login web/pw and a 3 s timeout, and routes
// it through a firewall of the given kind at fwPort with user fw.
void viaFirewall(FtpClient& c, FirewallKind kind, quint16 ftpPort, quint16 fwPort, const QString& fwPassword)
{
    c.settings().host = QStringLiteral("127.0.0.1");
    c.settings().port = ftpPort;
    c.settings().user = QStringLiteral("web");
    c.settings().password = QStringLiteral("pw");
    c.settings().timeoutMs = 3000;
    c.settings().firewallKind = int(kind);
    c.settings().firewallHost = QStringLiteral("127.0.0.1");
    c.settings().firewallPort = fwPort;
    c.settings().firewallUser = QStringLiteral("fw");
    c.settings().firewallPassword = fwPassword;
}

} // namespace

TEST(FtpSocks, Socks5WithUserAndPasswordCarriesBothConnections)
{
    Microsocks proxy;
    FakeFtpServer server;
    server.addFolder(QStringLiteral("/www"));
    mx::test::TempDir dir;
    mx::test::writeBytes(dir.file(QStringLiteral("a.htm")), "through the proxy");
    FtpClient c;
    viaFirewall(c, FirewallKind::Socks5, server.port(), proxy.port(), QStringLiteral("fwpw"));
    c.settings().active = true; // nothing can connect back through SOCKS: the data goes passive
    const FtpResult login = c.connectAndLogin();
    ASSERT_TRUE(login.ok()) << login.message.toStdString();
    ASSERT_TRUE(c.cwd(QStringLiteral("/www")).ok());
    const FtpResult sent = c.stor(dir.file(QStringLiteral("a.htm")), QStringLiteral("a.htm"));
    ASSERT_TRUE(sent.ok()) << sent.message.toStdString();
    EXPECT_EQ(server.files().value(QStringLiteral("/www/a.htm")), QByteArray("through the proxy"));
    EXPECT_TRUE(server.commands().contains(QStringLiteral("PASV")));
    EXPECT_TRUE(c.quit().ok());
}

TEST(FtpSocks, Socks5WrongPasswordIsRefusedWithAMessage)
{
    Microsocks proxy;
    FakeFtpServer server;
    FtpClient c;
    viaFirewall(c, FirewallKind::Socks5, server.port(), proxy.port(), QStringLiteral("wrong"));
    const FtpResult r = c.connectAndLogin();
    EXPECT_EQ(r.code, FtpCode::ProxyRefused);
    EXPECT_TRUE(r.message.contains(QStringLiteral("SOCKS 5")));
    // No connection at the FTP server shows that the proxy refused before it opened the onward
    // connection.
    EXPECT_EQ(server.connections(), 0);
    EXPECT_FALSE(c.isConnected());
}

TEST(FtpSocks, Socks4SendsItsRequestAndRelays)
{
    Socks4Relay proxy;
    FakeFtpServer server;
    mx::test::TempDir dir;
    mx::test::writeBytes(dir.file(QStringLiteral("a.htm")), "x");
    FtpClient c;
    // The password is left empty because SOCKS 4 has no field for one.
    viaFirewall(c, FirewallKind::Socks4, server.port(), proxy.port(), QString());
    ASSERT_TRUE(c.connectAndLogin().ok());
    ASSERT_TRUE(c.stor(dir.file(QStringLiteral("a.htm")), QStringLiteral("a.htm")).ok());
    ASSERT_EQ(proxy.requests.size(), 2); // control, then data
    QByteArray expected("\x04\x01", 2);
    expected += char(server.port() >> 8);
    expected += char(server.port() & 255);
    expected += QByteArray("\x7f\x00\x00\x01" "fw\x00", 7);
    EXPECT_EQ(proxy.requests[0], expected);
    EXPECT_EQ(server.files().value(QStringLiteral("/a.htm")), QByteArray("x"));
}
