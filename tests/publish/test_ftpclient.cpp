// The FTP session against the scripted fake server: commands on the wire, result codes,
// the two data-connection modes, ASCII line ends, time-outs, lost connections, aborts and
// the login sequences of the proxy kinds.
#include "common/testutil.h"
#include "publish/fakeftp.h"
#include "publish/ftpclient.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace mx;
using mx::test::FakeFtpServer;

namespace {

struct Session {
    FakeFtpServer server;
    FtpClient client;
    QStringList protocol;
    Session()
    {
        client.settings().host = QStringLiteral("127.0.0.1");
        client.settings().port = server.port();
        client.settings().user = QStringLiteral("web");
        client.settings().password = QStringLiteral("segreta");
        client.settings().timeoutMs = 2000;
        client.setProtocolLineHandler([this](const QString& l) { protocol << l; });
    }
};

// Writes the bytes into the temporary folder and returns the full path, ready for stor().
QString writeFile(const mx::test::TempDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.file(name);
    mx::test::writeBytes(path, bytes);
    return path;
}

} // namespace

// Both modes run the same session (login, folder moves, a binary send and quit), then the server's
// file and command log are checked.
TEST(FtpClient, LogsInWalksFoldersAndSendsInBothModes)
{
    for (const bool active : { false, true }) {
        SCOPED_TRACE(active ? "active" : "passive");
        Session s;
        s.server.addFolder(QStringLiteral("/www"));
        s.client.settings().active = active;
        mx::test::TempDir dir;
        // The explicit length of 16 keeps the NUL; with 0x80 and 0xFF it shows that a binary send
        // passes every byte unchanged.
        const QString local = writeFile(dir, QStringLiteral("index.htm"), QByteArray("<html>\x80\x00\xff</html>", 16));

        // Code 0 means success.
        ASSERT_EQ(s.client.connectAndLogin().code, 0);
        EXPECT_TRUE(s.client.isConnected());
        ASSERT_TRUE(s.client.pwd().ok());
        EXPECT_EQ(s.client.currentFolder(), QStringLiteral("/"));
        ASSERT_TRUE(s.client.cwd(QStringLiteral("www")).ok());
        ASSERT_TRUE(s.client.mkd(QStringLiteral("shop")).ok());
        ASSERT_TRUE(s.client.cwd(QStringLiteral("shop")).ok());
        // ALLO announces the 16 bytes about to be sent.
        ASSERT_TRUE(s.client.allo(16).ok());
        const FtpResult sent = s.client.stor(local, QStringLiteral("index.htm"));
        ASSERT_TRUE(sent.ok()) << sent.message.toStdString();
        ASSERT_TRUE(s.client.cdup().ok());
        ASSERT_TRUE(s.client.pwd().ok());
        EXPECT_EQ(s.client.currentFolder(), QStringLiteral("/www"));
        EXPECT_TRUE(s.client.quit().ok());
        EXPECT_FALSE(s.client.isConnected());

        EXPECT_EQ(s.server.files().value(QStringLiteral("/www/shop/index.htm")), QByteArray("<html>\x80\x00\xff</html>", 16));
        const QStringList expected {
            QStringLiteral("USER web"), QStringLiteral("PASS segreta"), QStringLiteral("PWD"),
            QStringLiteral("CWD www"), QStringLiteral("MKD shop"), QStringLiteral("CWD shop"),
            QStringLiteral("ALLO 16"), QStringLiteral("TYPE I"),
        };
        EXPECT_EQ(s.server.commands().mid(0, expected.size()), expected);
        // Command 8 is the data command: PORT with the client's address 127,0,0,1 in active mode,
        // PASV in passive mode. STOR follows at 9.
        EXPECT_TRUE(s.server.commands().at(8).startsWith(active ? QStringLiteral("PORT 127,0,0,1,") : QStringLiteral("PASV")));
        EXPECT_EQ(s.server.commands().at(9), QStringLiteral("STOR index.htm"));
        // The protocol lines hold both sides with their line breaks.
        EXPECT_TRUE(s.protocol.contains(QStringLiteral("PASS segreta\r\n")));
        EXPECT_TRUE(s.protocol.contains(QStringLiteral("226 Transfer complete\r\n")));
    }
}

TEST(FtpClient, EverySendHasADataConnectionOfItsOwn)
{
    // The data connection is made (passive) or taken (active) while the server answers STOR,
    // and the next active port is opened while the server confirms a send: a refused STOR
    // leaves nothing that the next send could pick up, and every send has its own port.
    for (const bool active : { false, true }) {
        SCOPED_TRACE(active ? "active" : "passive");
        Session s;
        s.client.settings().active = active;
        // The 553 refusal is given once, only to STOR b.htm.
        s.server.replyTo(QStringLiteral("STOR b.htm"), QStringLiteral("553 Not allowed"), 1);
        mx::test::TempDir dir;
        ASSERT_TRUE(s.client.connectAndLogin().ok());
        ASSERT_TRUE(s.client.stor(writeFile(dir, QStringLiteral("a.htm"), "first"), QStringLiteral("a.htm")).ok());
        // A refused reply comes back as 20000 plus the FTP code, here 20553.
        EXPECT_EQ(s.client.stor(writeFile(dir, QStringLiteral("b.htm"), "refused"), QStringLiteral("b.htm")).code, 20553);
        ASSERT_TRUE(s.client.stor(writeFile(dir, QStringLiteral("c.htm"), "third"), QStringLiteral("c.htm")).ok());
        ASSERT_TRUE(s.client.stor(writeFile(dir, QStringLiteral("d.htm"), "fourth"), QStringLiteral("d.htm")).ok());
        EXPECT_TRUE(s.client.quit().ok());
        const QMap<QString, QByteArray> expected { { QStringLiteral("/a.htm"), "first" },
                                                   { QStringLiteral("/c.htm"), "third" },
                                                   { QStringLiteral("/d.htm"), "fourth" } };
        EXPECT_EQ(s.server.files(), expected);
        // Four sends make four data commands, the refused one included.
        const QStringList data = s.server.commands().filter(QRegularExpression(QStringLiteral("^(PORT|PASV)")));
        ASSERT_EQ(data.size(), 4);
        if (active) {
            // In active mode each PORT names a different port, so no send reuses another's.
            EXPECT_EQ(QSet<QString>(data.begin(), data.end()).size(), 4) << data.join(QLatin1Char(' ')).toStdString();
        }
    }
}

// Against a server on ::1 the client uses the extended commands: EPRT with address family 2 in
// active mode, EPSV in passive mode.
TEST(FtpClient, Ipv6ServersGetTheExtendedDataCommands)
{
    for (const bool active : { false, true }) {
        SCOPED_TRACE(active ? "active" : "passive");
        FakeFtpServer server { QHostAddress(QHostAddress::LocalHostIPv6) };
        FtpClient c;
        c.settings().host = QStringLiteral("::1");
        c.settings().port = server.port();
        c.settings().active = active;
        c.settings().timeoutMs = 2000;
        mx::test::TempDir dir;
        ASSERT_TRUE(c.connectAndLogin().ok());
        const FtpResult r = c.stor(writeFile(dir, QStringLiteral("a.htm"), "six"), QStringLiteral("a.htm"));
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(server.files().value(QStringLiteral("/a.htm")), QByteArray("six"));
        // The data command is the one right before STOR.
        const QString data = server.commands().value(server.commands().indexOf(QStringLiteral("STOR a.htm")) - 1);
        EXPECT_TRUE(active ? data.startsWith(QStringLiteral("EPRT |2|::1|")) : data == QStringLiteral("EPSV")) << data.toStdString();
    }
}

// In ASCII mode a bare LF becomes CR LF, an existing CR LF stays as it is, and a file without a
// final line end gets none.
TEST(FtpClient, AsciiModeSendsEveryLineEndAsCrLf)
{
    struct Case {
        QByteArray local;
        QByteArray wire;
    };
    const Case cases[] = {
        { "a\nb\n", "a\r\nb\r\n" },
        { "a\r\nb\r\n", "a\r\nb\r\n" },
        { "a\r\n\nb", "a\r\n\r\nb" },
        { "no end", "no end" },
    };
    Session s;
    mx::test::TempDir dir;
    ASSERT_TRUE(s.client.connectAndLogin().ok());
    s.client.setTransferType(FtpClient::TransferType::Ascii);
    int i = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("f%1.pl").arg(i++);
        ASSERT_TRUE(s.client.stor(writeFile(dir, name, c.local), name).ok());
        EXPECT_EQ(s.server.files().value(QLatin1Char('/') + name), c.wire) << c.local.toStdString();
    }
    // TYPE A went out once, before the first ASCII send.
    EXPECT_EQ(s.server.commands().count(QStringLiteral("TYPE A")), 1);
    // Back in binary mode the LF in "x\ny" reaches the server unchanged.
    s.client.setTransferType(FtpClient::TransferType::Binary);
    ASSERT_TRUE(s.client.stor(writeFile(dir, QStringLiteral("b.bin"), "x\ny"), QStringLiteral("b.bin")).ok());
    EXPECT_EQ(s.server.files().value(QStringLiteral("/b.bin")), QByteArray("x\ny"));
}

// Each refusal keeps the server's text as its message and maps reply code n to 20000 + n.
TEST(FtpClient, RefusalsCarryTheReplyCode)
{
    Session s;
    s.server.replyTo(QStringLiteral("CWD nowhere"), QStringLiteral("550 No such directory"));
    s.server.replyTo(QStringLiteral("SITE chmod"), QStringLiteral("500 Unknown SITE command"));
    // PASV is refused only once, so the second send's passive request succeeds.
    s.server.replyTo(QStringLiteral("PASV"), QStringLiteral("503 Use PORT"), 1);
    ASSERT_TRUE(s.client.connectAndLogin().ok());

    const FtpResult cwd = s.client.cwd(QStringLiteral("nowhere"));
    EXPECT_EQ(cwd.code, 20550);
    EXPECT_EQ(cwd.message, QStringLiteral("550 No such directory"));
    EXPECT_EQ(s.client.quote(QStringLiteral("SITE chmod 755 a.pl")).code, 20500);
    mx::test::TempDir dir;
    // The send fails with the code of the refused PASV, 20503.
    EXPECT_EQ(s.client.stor(writeFile(dir, QStringLiteral("a.htm"), "x"), QStringLiteral("a.htm")).code, 20503);
    // The session is still usable after a refusal.
    EXPECT_TRUE(s.client.isConnected());
    EXPECT_TRUE(s.client.stor(dir.file(QStringLiteral("a.htm")), QStringLiteral("a.htm")).ok());
    // A missing local file is a local failure.
    EXPECT_EQ(s.client.stor(dir.file(QStringLiteral("missing.htm")), QStringLiteral("m.htm")).code, FtpCode::LocalFile);
}

// A 530 answer to PASS fails the login with 20530 and leaves no session open.
TEST(FtpClient, WrongPasswordAndNoServerFailTheLogin)
{
    Session s;
    s.server.replyTo(QStringLiteral("PASS"), QStringLiteral("530 Login incorrect"));
    const FtpResult r = s.client.connectAndLogin();
    EXPECT_EQ(r.code, 20530);
    EXPECT_FALSE(s.client.isConnected());

    FtpClient nobody;
    nobody.settings().host = QStringLiteral("127.0.0.1");
    nobody.settings().port = 1; // nothing listens there
    nobody.settings().timeoutMs = 2000;
    EXPECT_EQ(nobody.connectAndLogin().code, FtpCode::ConnectFailed);
    // Operations without a session fail instead of hanging.
    EXPECT_EQ(nobody.pwd().code, FtpCode::NotConnected);
}

TEST(FtpClient, SlowConnectionIsAwaitedToTheEnd)
{
    // The server's queue is full, so the system drops the first connection request and
    // retries it about a second later: a connection as slow as one to a far server. It is
    // awaited within the time-out, for an address and for a name alike.
    for (const char* host : { "127.0.0.1", "localhost" }) {
        SCOPED_TRACE(host);
        FakeFtpServer server(QHostAddress(QHostAddress::LocalHost), 0);
        // While accepting is paused, the filler connection keeps the server from taking the client
        // at once.
        server.pauseAccepting(true);
        QTcpSocket filler;
        filler.connectToHost(QHostAddress(QHostAddress::LocalHost), server.port());
        ASSERT_TRUE(filler.waitForConnected(2000));
        // Accepting resumes after 300 ms, well inside the 5000 ms time-out.
        QTimer::singleShot(300, &server, [&server] { server.pauseAccepting(false); });
        FtpClient c;
        c.settings().host = QString::fromLatin1(host);
        c.settings().port = server.port();
        c.settings().user = QStringLiteral("web");
        c.settings().password = QStringLiteral("segreta");
        c.settings().timeoutMs = 5000;
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(c.connectAndLogin().code, 0);
        EXPECT_GE(t.elapsed(), 300); // the connection did wait
        EXPECT_TRUE(c.pwd().ok());
    }
}

// A server that never answers CWD makes the client end the session on its time-out, so later
// commands fail at once with NotConnected.
TEST(FtpClient, SilentServerTimesOutAndEndsTheSession)
{
    Session s;
    s.server.silentOn(QStringLiteral("CWD"));
    ASSERT_TRUE(s.client.connectAndLogin().ok());
    s.client.settings().timeoutMs = 300; // for the silent command only, however slow the login
    const FtpResult r = s.client.cwd(QStringLiteral("www"));
    EXPECT_EQ(r.code, FtpCode::TimedOut);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_FALSE(s.client.isConnected());
    EXPECT_EQ(s.client.pwd().code, FtpCode::NotConnected);
}

// The server drops the connection during the first send; the 3 MiB file (3 << 20 bytes) keeps the
// transfer going long enough for the drop to land mid-send.
TEST(FtpClient, ConnectionDroppedDuringASendIsAFailure)
{
    Session s;
    s.server.dropDuringStor(1);
    mx::test::TempDir dir;
    ASSERT_TRUE(s.client.connectAndLogin().ok());
    const FtpResult r = s.client.stor(writeFile(dir, QStringLiteral("big.bin"), QByteArray(3 << 20, 'x')), QStringLiteral("big.bin"));
    EXPECT_GT(r.code, 0);
    // Either a lost connection or a time-out is accepted, and any positive code is a failure.
    EXPECT_TRUE(r.code == FtpCode::ConnectionLost || r.code == FtpCode::TimedOut) << r.code;
    EXPECT_FALSE(s.client.isConnected());
    EXPECT_TRUE(s.server.files().isEmpty());
}

// holdStor keeps the transfer open, and onStor schedules abort() 50 ms after the server sees STOR,
// so it fires while stor() is still waiting.
TEST(FtpClient, AbortStopsASendAndSendsAbor)
{
    Session s;
    s.server.holdStor(true);
    s.server.onStor = [&](const QString&) { QTimer::singleShot(50, [&] { s.client.abort(); }); };
    mx::test::TempDir dir;
    ASSERT_TRUE(s.client.connectAndLogin().ok());
    const FtpResult r = s.client.stor(writeFile(dir, QStringLiteral("a.htm"), "abc"), QStringLiteral("a.htm"));
    EXPECT_EQ(r.code, FtpCode::Aborted);
    // The server reads the ABOR line once the test's event loop runs again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.server.commands().contains(QStringLiteral("ABOR")); }, 2000));
    EXPECT_TRUE(s.server.files().isEmpty());
}

// Names with CR or LF are refused with BadName before anything is sent, so a name cannot end the
// command line and start another one, such as DELE.
TEST(FtpClient, LineBreaksInNamesNeverReachTheServer)
{
    Session s;
    mx::test::TempDir dir;
    const QString local = writeFile(dir, QStringLiteral("a.htm"), "x");
    ASSERT_TRUE(s.client.connectAndLogin().ok());
    // Drops the login commands so only commands from the calls below could appear.
    s.server.clearCommands();
    EXPECT_EQ(s.client.cwd(QStringLiteral("www\r\nDELE index.htm")).code, FtpCode::BadName);
    EXPECT_EQ(s.client.mkd(QStringLiteral("a\nb")).code, FtpCode::BadName);
    EXPECT_EQ(s.client.stor(local, QStringLiteral("a\r.htm")).code, FtpCode::BadName);
    EXPECT_EQ(s.client.rename(QStringLiteral("a.htm"), QStringLiteral("b\n.htm")).code, FtpCode::BadName);
    EXPECT_TRUE(s.server.commands().isEmpty()) << s.server.commands().join(QLatin1Char('|')).toStdString();
    // The refusals are local, so the session stays connected.
    EXPECT_TRUE(s.client.isConnected());

    // A password with a line break is refused as well, and its refusal does not show it.
    s.client.settings().password = QStringLiteral("segr\neta");
    const FtpResult login = s.client.connectAndLogin();
    EXPECT_EQ(login.code, FtpCode::BadName);
    // Neither half of the password appears in the refusal text.
    EXPECT_FALSE(login.message.contains(QStringLiteral("segr"))) << login.message.toStdString();
    EXPECT_FALSE(login.message.contains(QStringLiteral("eta"))) << login.message.toStdString();
    EXPECT_FALSE(s.server.commands().join(QLatin1Char('|')).contains(QStringLiteral("PASS")));
}

// The listing handler gets each line of the LIST output separately, in order and without its line
// end.
TEST(FtpClient, ListingLinesArriveOneByOne)
{
    Session s;
    s.server.setListing(QStringLiteral("/"), { QStringLiteral("total 2"), QStringLiteral("drwxr-xr-x 2 web web 512 Jan 1 2004 My Site"),
                                               QStringLiteral("-rw-r--r-- 1 web web 2048 Jan 1 2004 index.htm") });
    QStringList lines;
    s.client.setListingLineHandler([&](const QString& l) { lines << l; });
    ASSERT_TRUE(s.client.connectAndLogin().ok());
    ASSERT_TRUE(s.client.list().ok());
    EXPECT_EQ(lines, (QStringList { QStringLiteral("total 2"), QStringLiteral("drwxr-xr-x 2 web web 512 Jan 1 2004 My Site"),
                                    QStringLiteral("-rw-r--r-- 1 web web 2048 Jan 1 2004 index.htm") }));
    // Listings go in ASCII mode.
    EXPECT_TRUE(s.server.commands().contains(QStringLiteral("TYPE A")));
}

// Each firewall kind has its own login sequence. The host is named inside USER, SITE or OPEN, and
// firewall credentials go first, or are joined to the user's in ProxyProxy. SimplePipe sends only
// the plain USER and PASS even with them set.
TEST(FtpClient, ProxyKindsLogInWithTheirOwnSequences)
{
    struct Case {
        FirewallKind kind;
        bool firewallUser;
        std::vector<const char*> lines;
    };
    const QString host = QStringLiteral("ftp.negozio.it");
    const Case cases[] = {
        { FirewallKind::ProxyUser, false, { "USER web@ftp.negozio.it", "PASS segreta" } },
        { FirewallKind::ProxyUser, true, { "USER fw", "PASS fwpw", "USER web@ftp.negozio.it", "PASS segreta" } },
        { FirewallKind::ProxySite, true, { "USER fw", "PASS fwpw", "SITE ftp.negozio.it", "USER web", "PASS segreta" } },
        { FirewallKind::ProxySite, false, { "SITE ftp.negozio.it", "USER web", "PASS segreta" } },
        { FirewallKind::ProxyOpen, true, { "USER fw", "PASS fwpw", "OPEN ftp.negozio.it", "USER web", "PASS segreta" } },
        { FirewallKind::ProxyProxy, true, { "USER web@fw@ftp.negozio.it", "PASS segreta@fwpw" } },
        { FirewallKind::ProxyProxy, false, { "USER web@ftp.negozio.it", "PASS segreta" } },
        { FirewallKind::SimplePipe, true, { "USER web", "PASS segreta" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Session s;
        // The firewall is the fake server; the real host is only named to it.
        s.client.settings().host = host;
        // Port 21 is the default, so no ":21" is added to the host name.
        s.client.settings().port = 21;
        s.client.settings().firewallKind = int(c.kind);
        s.client.settings().firewallHost = QStringLiteral("127.0.0.1");
        // The client connects to the firewall address and port, here the fake server.
        s.client.settings().firewallPort = s.server.port();
        if (c.firewallUser) {
            s.client.settings().firewallUser = QStringLiteral("fw");
            s.client.settings().firewallPassword = QStringLiteral("fwpw");
        }
        ASSERT_TRUE(s.client.connectAndLogin().ok());
        QStringList expected;
        for (const char* l : c.lines)
            expected << QString::fromLatin1(l);
        EXPECT_EQ(s.server.commands(), expected);
    }
    // A server port other than 21 travels with the host name.
    Session s;
    s.client.settings().host = host;
    s.client.settings().port = 2121;
    s.client.settings().firewallKind = int(FirewallKind::ProxyUser);
    s.client.settings().firewallHost = QStringLiteral("127.0.0.1");
    s.client.settings().firewallPort = s.server.port();
    ASSERT_TRUE(s.client.connectAndLogin().ok());
    // With port 2121 the port joins the host name after a colon.
    EXPECT_EQ(s.server.commands().value(0), QStringLiteral("USER web@ftp.negozio.it:2121"));
}

// Reads address and port from a 227 reply with or without parentheses, spaces or a trailing
// period; the port is the fifth number times 256 plus the sixth, e.g. (4,1) gives 1025 and
// (19,137) gives 5001.
TEST(FtpClient, PassiveRepliesWithAndWithoutParentheses)
{
    const struct {
        const char* reply;
        const char* address; // "" when the reply cannot be used
        quint16 port;
    } cases[] = {
        { "227 Entering Passive Mode (127,0,0,1,4,1)", "127.0.0.1", 1025 },
        { "227 Entering Passive Mode 10,1,2,3,200,7", "10.1.2.3", 51207 },
        { "227 =192,168,0,9,0,21", "192.168.0.9", 21 },
        { "227 Entering Passive Mode (10, 0, 0, 1, 19, 137).", "10.0.0.1", 5001 },
        { "227 Entering Passive Mode (0,0,0,0,4,1)", "0.0.0.0", 1025 },
        { "227 Entering Passive Mode (127,0,0,1,256,1)", "", 0 },
        { "227 Entering Passive Mode (127,0,0,1,4)", "", 0 },
        { "227 Passive", "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        QString address;
        quint16 port = 0;
        const bool ok = parsePasvReply(QString::fromLatin1(c.reply), &address, &port);
        // An empty expected address means the parser must refuse the reply, as for a number above
        // 255, only five numbers or no numbers.
        EXPECT_EQ(ok, *c.address != 0);
        if (ok) {
            EXPECT_EQ(address.toStdString(), c.address);
            EXPECT_EQ(port, c.port);
        }
    }
}

// deferUntilNextWait keeps one job that runs when the client next waits for a reply, after the
// command line has gone out.
TEST(FtpClient, DeferredWorkRunsWhileTheNextReplyIsAwaited)
{
    Session s;
    ASSERT_TRUE(s.client.connectAndLogin().ok());
    QStringList order;
    // chopLineEnds removes the line end so the order list holds bare lines.
    s.client.setProtocolLineHandler([&](const QString& l) { order << chopLineEnds(l); });
    s.client.deferUntilNextWait([&] { order << QStringLiteral("job"); });
    EXPECT_TRUE(order.isEmpty());
    ASSERT_TRUE(s.client.quote(QStringLiteral("NOOP")).ok());
    // After the command went out, before its reply was read; and once only.
    EXPECT_EQ(order, (QStringList { QStringLiteral("NOOP"), QStringLiteral("job"), QStringLiteral("200 OK") }));
    // Running again after the job has run adds nothing.
    s.client.runDeferred();
    EXPECT_EQ(order.count(QStringLiteral("job")), 1);
    // A pending job runs when a new one comes, or when asked, without any wait.
    int runs = 0;
    // runs becomes 1 when the second job arrives, since the pending first job runs then;
    // runDeferred runs the second and makes it 11.
    s.client.deferUntilNextWait([&] { ++runs; });
    s.client.deferUntilNextWait([&] { runs += 10; });
    EXPECT_EQ(runs, 1);
    s.client.runDeferred();
    EXPECT_EQ(runs, 11);
}

// A host name is looked up before connecting; localhost must reach the fake server.
TEST(FtpClient, HostGivenByNameIsLookedUpAndReached)
{
    Session s;
    s.client.settings().host = QStringLiteral("localhost");
    ASSERT_TRUE(s.client.connectAndLogin().ok());
    mx::test::TempDir dir;
    ASSERT_TRUE(s.client.stor(writeFile(dir, QStringLiteral("a.htm"), "a"), QStringLiteral("a.htm")).ok());
    EXPECT_EQ(s.server.files().value(QStringLiteral("/a.htm")), QByteArray("a"));
}

// The PASV answer points at a port where nothing listens, so the passive data connection is
// refused.
TEST(FtpClient, PassiveDataConnectionRefusedEndsTheSession)
{
    Session s;
    quint16 closed = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    // The port is split into its high and low byte, e.g. 5001 gives 19 and 137.
    s.server.replyTo(QStringLiteral("PASV"), QStringLiteral("227 Entering Passive Mode (127,0,0,1,%1,%2)").arg(closed >> 8).arg(closed & 255));
    // The server says it opens the transfer and waits for the connection that never comes.
    s.server.replyTo(QStringLiteral("STOR"), QStringLiteral("150 Opening data connection"));
    mx::test::TempDir dir;
    ASSERT_TRUE(s.client.connectAndLogin().ok());
    const FtpResult r = s.client.stor(writeFile(dir, QStringLiteral("a.htm"), "a"), QStringLiteral("a.htm"));
    // The refused data connection ends the send with ConnectFailed and a message naming the
    // address and port.
    EXPECT_EQ(r.code, FtpCode::ConnectFailed);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Impossibile connettersi a 127.0.0.1 (porta %1): ").arg(closed))) << r.message.toStdString();
    // A late answer of the server could be taken for the next command's: the session is over.
    EXPECT_FALSE(s.client.isConnected());
    EXPECT_EQ(s.client.cwd(QStringLiteral("/")).code, FtpCode::NotConnected);
}
