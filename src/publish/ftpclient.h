#pragma once
// mx::FtpClient: one synchronous FTP session over Qt sockets.
//
// Every operation sends its commands, waits for the server while it lets the event loop run
// (so windows repaint and a Cancel button can call abort()), and returns an FtpResult:
//   code <= 0          success
//   20000 + reply      the server refused (20550 for reply 550, 20503 for 503, ...)
//   10001 .. 10099     a local failure (FtpCode below): time-out, lost connection, ...
// Every wait has the time-out of settings().timeoutMs; a silent server or a lost connection
// ends the operation with an error, and a time-out closes the session (its state is unknown).
//
// Protocol lines (commands as sent, replies as received, each with its CR LF) go to the
// protocol-line handler; the lines of a folder listing go to the listing-line handler.
// The password is passed to the protocol-line handler as sent: whoever logs it writes
// "PASS (hidden)" instead.
//
// The firewall kinds (FirewallKind) change how the control and data connections are made and
// how the log-in goes; docs/ftp.md gives each one's sequence on the wire.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;
class QTcpServer;
class QAbstractSocket;

namespace mx {

enum class FirewallKind {
    None = 0,
    Socks4 = 1,
    Socks5 = 2,
    ProxyUser = 3,
    ProxySite = 4,
    ProxyProxy = 5,
    ProxyOpen = 6,
    SimplePipe = 7,
};

namespace FtpCode {
constexpr int TimedOut = 10001;      // the server did not answer in time
constexpr int ConnectionLost = 10002; // the connection closed during the operation
constexpr int ConnectFailed = 10003; // no connection could be made
constexpr int LocalFile = 10004;     // the local file cannot be read
constexpr int Aborted = 10005;       // abort() stopped the operation
constexpr int BadName = 10006;       // a name with CR or LF, refused before it is sent
constexpr int NotConnected = 10007;  // no session is open
constexpr int ProxyRefused = 10008;  // the SOCKS proxy refused the connection
constexpr int BadReply = 10009;      // a reply that is not FTP (or an unusable PASV answer)
} // namespace FtpCode

// The text without the CR and LF characters at its end.
QString chopLineEnds(QString text);

// The address and port of a passive-mode reply ("227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)"):
// the first six comma-separated numbers after the reply code, with or without parentheses,
// as servers differ there. False when the reply holds no such group or a number above 255.
bool parsePasvReply(const QString& reply, QString* address, quint16* port);

struct FtpResult {
    int code = 0;
    QString message; // the server's reply text, or the local failure in Italian
    bool ok() const { return code <= 0; }
};

struct FtpSettings {
    QString host;
    QString user;
    QString password;
    quint16 port = 21;
    bool active = false; // false: passive (PASV), true: active (PORT)
    int firewallKind = 0; // FirewallKind; other values work as None
    QString firewallHost;
    quint16 firewallPort = 21;
    QString firewallUser;
    QString firewallPassword;
    int timeoutMs = 30000;
};

class FtpClient : public QObject {
public:
    enum class TransferType { Ascii = 0, Binary = 1 };

    FtpClient();
    ~FtpClient() override;
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    FtpSettings& settings() { return m_settings; }
    const FtpSettings& settings() const { return m_settings; }
    void setProtocolLineHandler(std::function<void(const QString&)> h) { m_onProtocol = std::move(h); }
    void setListingLineHandler(std::function<void(const QString&)> h) { m_onListing = std::move(h); }

    // Connects (through the firewall of the settings) and logs in.
    FtpResult connectAndLogin();
    bool isConnected() const;

    FtpResult pwd();                       // asks the folder; currentFolder() then holds it
    QString currentFolder() const { return m_currentFolder; }
    FtpResult cwd(const QString& folder);
    FtpResult cdup();
    FtpResult mkd(const QString& folder);
    FtpResult list();                      // lines go to the listing-line handler
    FtpResult dele(const QString& name);
    FtpResult rename(const QString& from, const QString& to);
    FtpResult allo(qint64 size);           // announces the size of the next file
    FtpResult quote(const QString& line);  // a raw command ("SITE chmod 755 cgi.pl")
    // Sends a local file into the current remote folder. ASCII transfers send every line end
    // as CR LF; binary ones send the bytes as they are.
    FtpResult stor(const QString& localPath, const QString& remoteName);
    // Applies to the transfers that follow (TYPE is sent before the next one when it changes).
    void setTransferType(TransferType t) { m_type = t; }
    TransferType transferType() const { return m_type; }

    // Sends QUIT and closes the connection (the reply is awaited within the time-out).
    FtpResult quit();
    // Sends QUIT without waiting and closes the connection.
    void quitNow();
    // Work that can wait for the server (writing down what was confirmed, flushing a log):
    // it runs once, as soon as the next command has gone out and its reply is awaited, so it
    // costs no time of its own; runDeferred() runs it at once if it is still pending. A new
    // job first runs the pending one.
    void deferUntilNextWait(std::function<void()> job);
    void runDeferred();

    // Stops the running operation (called from inside a wait, by a Cancel button): the data
    // connection is dropped, ABOR is sent, the operation returns FtpCode::Aborted and the
    // session ends. Without a running operation it does nothing.
    void abort();

private:
    struct Reply {
        int code = 0;
        QString text; // every line of the reply, joined by CR LF
    };
    using Pred = std::function<bool()>;
    // Blocks on one socket for at most ms milliseconds; true when something happened there.
    using Block = std::function<bool(int ms)>;
    // Marks one public operation as running (abort() applies to it) for its length.
    struct Operation {
        explicit Operation(FtpClient& c) : client(c) { c.m_busy = true; c.m_abort = false; }
        ~Operation() { client.m_busy = false; }
        FtpClient& client;
    };

    // Waits until pred() holds; returns 0, TimedOut, Aborted or ConnectionLost (when watch,
    // if given, closed before pred held). With block, the wait sleeps on that one socket and
    // lets the event loop run only every few milliseconds (and whenever the socket stays
    // quiet for a moment); without it, the event loop runs throughout.
    int waitUntil(const Pred& pred, QAbstractSocket* watch, const Block& block = {});
    FtpResult fail(int code, const QString& message);
    FtpResult failFrom(const Reply& r) { return { 20000 + r.code, r.text }; }
    void closeSession();

    // Opens a TCP connection to host:port, through the SOCKS proxy of the settings when
    // socks is true.
    FtpResult openSocket(QTcpSocket& s, const QString& host, quint16 port, bool socks);
    // A Block for a connection under way. It polls the socket rather than calling Qt's
    // waitForConnected with a slice, which would give the attempt up when the slice ends.
    // oneAddress: the host is an address, not a name that may stand for several.
    Block connecting(QAbstractSocket& s, bool oneAddress) const;
    FtpResult socks4(QTcpSocket& s, const QString& host, quint16 port);
    FtpResult socks5(QTcpSocket& s, const QString& host, quint16 port);
    FtpResult readExactly(QTcpSocket& s, int n, QByteArray* out);

    FtpResult sendLine(const QString& line);
    FtpResult readReply(Reply* r);
    FtpResult command(const QString& line, Reply* r);
    // A command that succeeds on a 2xx reply.
    FtpResult simple(const QString& line);
    FtpResult login(const QString& user, const QString& password, bool* loggedIn = nullptr);
    bool takeLine(QByteArray* line);

    // Data connections.
    FtpResult applyType();
    FtpResult openData(); // PASV, or listen and PORT
    FtpResult startTransfer(const QString& line); // sends line, connects, waits for 1xx and the data socket
    // Active mode: opens the listening socket of the next transfer while the server works.
    void prepareListener();
    std::unique_ptr<QTcpServer> listenForData(QString* error) const;
    FtpResult finishTransfer();                   // waits for the final reply
    FtpResult sendData(QIODevice& in);
    FtpResult abortTransfer(FtpResult why);
    void dropData();
    bool useSocksForData() const;
    static bool hasLineBreak(const QString& s);

    FtpSettings m_settings;
    std::function<void(const QString&)> m_onProtocol;
    std::function<void(const QString&)> m_onListing;
    std::unique_ptr<QTcpSocket> m_ctrl;
    std::unique_ptr<QTcpSocket> m_data;
    std::unique_ptr<QTcpServer> m_listen;
    std::unique_ptr<QTcpServer> m_nextListen; // active mode: ready for the next transfer
    // Sockets a transfer is done with: closed in the next wait, while the server works.
    std::vector<std::unique_ptr<QObject>> m_spent;
    QByteArray m_in;
    QString m_currentFolder;
    TransferType m_type = TransferType::Binary;
    int m_appliedType = -1; // the TYPE last accepted by the server, -1 none
    QString m_dataHost; // the passive data connection's address, made once the command is out
    quint16 m_dataPort = 0;
    QString m_dataTarget; // the same, for messages
    std::function<void()> m_deferred;
    QElapsedTimer m_pumped; // since the event loop last ran inside a wait
    bool m_passFirst = false; // waits begin with a pass of the event loop (see waitUntil)
    bool m_loggedIn = false;
    bool m_busy = false;
    bool m_abort = false;
};

} // namespace mx
