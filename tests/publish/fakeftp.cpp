/*
 * An in-memory FTP server for tests, driven by the event loop of the thread that owns it. It keeps
 * folders in m_folders and files in m_files and answers control lines one at a time. Each accepted
 * connection replaces the previous Session along with its sockets, so one client is served at a
 * time. A line first meets the m_silent prefixes (no answer), then the replyTo knobs (canned
 * answer), then the built-in handlers. LIST sends a listing built from the folders and files, and
 * STOR collects bytes until the client closes the data connection, then stores them unless
 * m_holdStor or m_dropAfter intervenes.
 */
#include "publish/fakeftp.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace mx::test {

// Per-connection state: in buffers control bytes until a full line; cwd and type follow CWD and
// TYPE; portHost and portPort hold the PORT or EPRT target; pasv is the PASV or EPSV listener, and
// passive picks which one openData uses; renameFrom carries RNFR's path to RNTO; the stor fields
// follow the upload under way.
struct FakeFtpServer::Session {
    std::unique_ptr<QTcpSocket> ctrl;
    std::unique_ptr<QTcpServer> pasv;
    std::unique_ptr<QTcpSocket> data;
    QHostAddress portHost;
    quint16 portPort = 0;
    bool passive = false;
    QByteArray in;
    QString cwd = QStringLiteral("/");
    QString type = QStringLiteral("A");
    QString renameFrom;
    QString storPath;
    QByteArray storBytes;
    bool storing = false;
};

// Port 0 lets the system choose a free port, read back through port(); the backlog bounds how many
// connections queue while accepting is paused; the folder set starts with the root.
FakeFtpServer::FakeFtpServer(const QHostAddress& address, int backlog) : m_server(std::make_unique<QTcpServer>())
{
    m_folders << QStringLiteral("/");
    m_server->setListenBacklogSize(backlog);
    m_server->listen(address, 0);
    connect(m_server.get(), &QTcpServer::newConnection, this, &FakeFtpServer::accept);
}

FakeFtpServer::~FakeFtpServer() = default;

quint16 FakeFtpServer::port() const { return m_server->serverPort(); }

// While paused, new connections wait in the listen backlog without a greeting.
void FakeFtpServer::pauseAccepting(bool pause)
{
    if (pause)
        m_server->pauseAccepting();
    else
        m_server->resumeAccepting();
}

// Adds every ancestor as well: "/a/b" adds "/a" and "/a/b", so CWD, MKD and LIST find the whole
// chain.
void FakeFtpServer::addFolder(const QString& absPath)
{
    QString p;
    for (const QString& part : absPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        p += QLatin1Char('/') + part;
        m_folders << p;
    }
}

// The prefix is upper-cased because onLine matches it against the upper-cased line; times counts
// answers left, and a negative count never runs out.
void FakeFtpServer::replyTo(const QString& prefix, const QString& reply, int times)
{
    m_knobs.append({ prefix.toUpper(), reply, times });
}

// Loops because one signal can announce several pending connections; each socket is taken from the
// server's ownership so the Session's unique_ptr alone owns it, and the session starts in m_home.
void FakeFtpServer::accept()
{
    while (m_server->hasPendingConnections()) {
        QTcpSocket* sock = m_server->nextPendingConnection();
        sock->setParent(nullptr);
        sock->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        ++m_connections;
        m_session = std::make_unique<Session>();
        m_session->ctrl.reset(sock);
        m_session->cwd = m_home;
        Session* s = m_session.get();
        connect(sock, &QTcpSocket::readyRead, this, [this, s] {
            s->in += s->ctrl->readAll();
            qsizetype nl;
            // The session check comes before s->in is read on each pass, so if handling a line
            // replaced the session the loop stops without touching the old one.
            while (s == m_session.get() && (nl = s->in.indexOf('\n')) >= 0) {
                // Split at LF with CR removed, decoded as Latin-1 so each byte becomes one
                // character.
                QString line = QString::fromLatin1(s->in.left(nl)).remove(QLatin1Char('\r'));
                s->in.remove(0, nl + 1);
                onLine(*s, line);
            }
        });
        reply(*s, QStringLiteral("220 Fake FTP ready"));
    }
}

void FakeFtpServer::reply(Session& s, const QString& text)
{
    // Written at once: the client under test may be waiting on its socket rather than on
    // this event loop.
    if (s.ctrl && s.ctrl->state() == QAbstractSocket::ConnectedState) {
        s.ctrl->write(text.toLatin1() + "\r\n");
        s.ctrl->flush();
    }
}

// Resolves like a Unix path: an absolute argument starts at the root, otherwise at cwd; "." is
// skipped and ".." drops one part but never goes above the root. With cwd "/a/b", "../c/./d" gives
// "/a/c/d"; an empty argument gives cwd.
QString FakeFtpServer::resolve(const Session& s, const QString& arg) const
{
    QStringList parts = arg.startsWith(QLatin1Char('/')) ? QStringList() : s.cwd.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : arg.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QStringLiteral(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QStringLiteral("."))
            parts << p;
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QStringList FakeFtpServer::listLines(const QString& folder) const
{
    // A listing set in m_listings for this folder replaces the generated one.
    if (m_listings.contains(folder))
        return m_listings.value(folder);
    QStringList lines;
    // The trailing slash keeps "/a" from matching "/ab"; the root already ends in one.
    const QString prefix = folder == QStringLiteral("/") ? folder : folder + QLatin1Char('/');
    QStringList folders(m_folders.cbegin(), m_folders.cend());
    folders.sort();
    // Direct children only, sorted folders first, then files with their byte size; the length test
    // skips the folder itself, such as "/" when listing the root.
    for (const QString& f : std::as_const(folders))
        if (f.startsWith(prefix) && f.size() > prefix.size() && !f.mid(prefix.size()).contains(QLatin1Char('/')))
            lines << QStringLiteral("drwxr-xr-x 2 web web 512 Jan 1 2004 ") + f.mid(prefix.size());
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains(QLatin1Char('/')))
            lines << QStringLiteral("-rw-r--r-- 1 web web %1 Jan 1 2004 %2").arg(it.value().size()).arg(it.key().mid(prefix.size()));
    return lines;
}

bool FakeFtpServer::openData(Session& s)
{
    // Passive mode takes the client's connection to the listener, waiting up to 2 s, then releases
    // the listener; active mode connects to the PORT or EPRT target with a 2 s timeout. Both waits
    // block the event loop.
    if (s.passive) {
        if (!s.pasv->hasPendingConnections() && !s.pasv->waitForNewConnection(2000))
            return false;
        s.data.reset(s.pasv->nextPendingConnection());
        s.data->setParent(nullptr);
        s.pasv.reset();
        return true;
    }
    s.data = std::make_unique<QTcpSocket>();
    s.data->connectToHost(s.portHost, s.portPort);
    return s.data->waitForConnected(2000);
}

void FakeFtpServer::startTransfer(Session& s, const QString& verb, const QString& path)
{
    // Without a data connection the client gets 425 and no 150.
    if (!openData(s)) {
        reply(s, QStringLiteral("425 Can't open data connection"));
        return;
    }
    reply(s, QStringLiteral("150 Opening data connection"));
    if (verb == QStringLiteral("LIST")) {
        for (const QString& l : listLines(path))
            s.data->write(l.toLatin1() + "\r\n");
        s.data->flush();
        s.data->disconnectFromHost();
        // 226 goes out only after the data socket has closed or the 1 s wait has run out.
        if (s.data->state() != QAbstractSocket::UnconnectedState)
            s.data->waitForDisconnected(1000);
        s.data.reset();
        reply(s, QStringLiteral("226 Transfer complete"));
        return;
    }
    s.storPath = path;
    s.storBytes.clear();
    s.storing = true;
    // onStor receives only the file name, the last part of the path.
    if (onStor)
        onStor(path.section(QLatin1Char('/'), -1));
    QTcpSocket* d = s.data.get();
    Session* sp = &s;
    auto take = [this, sp, d] {
        sp->storBytes += d->readAll();
        // Once m_dropAfter bytes have arrived (when it is non-negative), both the data and control
        // connections are cut; clearing storing first keeps the disconnect handler from storing
        // the partial upload.
        if (m_dropAfter >= 0 && sp->storBytes.size() >= m_dropAfter) {
            sp->storing = false;
            d->abort();
            sp->ctrl->abort();
            return;
        }
    };
    connect(d, &QTcpSocket::readyRead, this, take);
    connect(d, &QTcpSocket::disconnected, this, [this, sp, take] {
        if (!sp->storing)
            return;
        // Reads bytes left on the socket before finishing; if that read hit the drop limit,
        // storing is now false and nothing is stored.
        take();
        if (sp->storing)
            finishStor(*sp);
    });
    // Picks up bytes that arrived before the handlers were connected.
    take();
}

void FakeFtpServer::finishStor(Session& s)
{
    s.storing = false;
    // With m_holdStor set the upload is neither stored nor answered, leaving the client waiting
    // for its 226.
    if (m_holdStor)
        return;
    m_files[s.storPath] = s.storBytes;
    reply(s, QStringLiteral("226 Transfer complete"));
}

void FakeFtpServer::onLine(Session& s, const QString& line)
{
    // Every line is recorded and passed to onCommand before silence or knobs apply, so tests also
    // see commands that get no answer.
    m_commands << line;
    if (onCommand)
        onCommand(line);
    const QString upper = line.toUpper();
    for (const QString& p : std::as_const(m_silent))
        if (upper.startsWith(p))
            return;
    for (Knob& k : m_knobs) {
        // The first matching knob with answers left wins; a knob whose count reached zero is
        // passed over.
        if (k.times != 0 && upper.startsWith(k.prefix)) {
            if (k.times > 0)
                --k.times;
            reply(s, k.reply);
            return;
        }
    }
    const QString verb = upper.section(QLatin1Char(' '), 0, 0);
    // The verb is upper-cased, while the argument keeps its case and is everything after the first
    // space.
    const QString arg = line.section(QLatin1Char(' '), 1);
    if (verb == QStringLiteral("USER"))
        reply(s, QStringLiteral("331 Password required"));
    else if (verb == QStringLiteral("PASS") || verb == QStringLiteral("ACCT"))
        reply(s, QStringLiteral("230 Logged in"));
    else if (verb == QStringLiteral("SITE") || verb == QStringLiteral("OPEN"))
        reply(s, QStringLiteral("200 OK"));
    else if (verb == QStringLiteral("PWD"))
        reply(s, QStringLiteral("257 \"%1\" is the current directory").arg(s.cwd));
    else if (verb == QStringLiteral("CWD") || verb == QStringLiteral("CDUP")) {
        // CDUP is handled as CWD ".."; only folders already known are accepted.
        const QString p = resolve(s, verb == QStringLiteral("CDUP") ? QStringLiteral("..") : arg);
        if (m_folders.contains(p)) {
            s.cwd = p;
            reply(s, QStringLiteral("250 OK"));
        } else {
            reply(s, QStringLiteral("550 No such directory"));
        }
    } else if (verb == QStringLiteral("MKD")) {
        const QString p = resolve(s, arg);
        // Fails when the folder exists or its parent is unknown; the parent of "/a" comes out as
        // an empty section, taken as "/", and the parent of "/a/b" is "/a".
        if (m_folders.contains(p) || !m_folders.contains(p.section(QLatin1Char('/'), 0, -2).isEmpty()
                                                            ? QStringLiteral("/")
                                                            : p.section(QLatin1Char('/'), 0, -2))) {
            reply(s, QStringLiteral("550 Cannot create"));
        } else {
            m_folders << p;
            reply(s, QStringLiteral("257 \"%1\" created").arg(p));
        }
    } else if (verb == QStringLiteral("TYPE")) {
        s.type = arg.toUpper();
        reply(s, QStringLiteral("200 Type set"));
    } else if (verb == QStringLiteral("ALLO")) {
        reply(s, QStringLiteral("202 No storage allocation necessary"));
    } else if (verb == QStringLiteral("PASV")) {
        s.pasv = std::make_unique<QTcpServer>();
        s.pasv->listen(QHostAddress::LocalHost, 0);
        s.passive = true;
        const quint16 p = s.pasv->serverPort();
        // The port is sent as two bytes: 50000 becomes 195,80, since 195*256+80 is 50000; the
        // address is always 127,0,0,1, whereas EPSV listens on the control socket's local address.
        reply(s, QStringLiteral("227 Entering Passive Mode (127,0,0,1,%1,%2)").arg(p >> 8).arg(p & 255));
    } else if (verb == QStringLiteral("EPSV")) {
        s.pasv = std::make_unique<QTcpServer>();
        s.pasv->listen(s.ctrl->localAddress(), 0);
        s.passive = true;
        reply(s, QStringLiteral("229 Entering Extended Passive Mode (|||%1|)").arg(s.pasv->serverPort()));
    } else if (verb == QStringLiteral("EPRT")) {
        const QStringList f = arg.split(QLatin1Char('|'));
        s.portHost = QHostAddress(f.value(2));
        s.portPort = quint16(f.value(3).toInt());
        s.passive = false;
        reply(s, QStringLiteral("200 EPRT OK"));
    } else if (verb == QStringLiteral("PORT")) {
        const QStringList n = arg.split(QLatin1Char(','));
        s.portHost = QHostAddress(QStringLiteral("%1.%2.%3.%4").arg(n.value(0), n.value(1), n.value(2), n.value(3)));
        s.portPort = quint16(n.value(4).toInt() * 256 + n.value(5).toInt());
        s.passive = false;
        reply(s, QStringLiteral("200 PORT OK"));
    } else if (verb == QStringLiteral("STOR")) {
        startTransfer(s, verb, resolve(s, arg));
    } else if (verb == QStringLiteral("LIST")) {
        // LIST always lists cwd; any argument is ignored.
        startTransfer(s, verb, s.cwd);
    } else if (verb == QStringLiteral("DELE")) {
        reply(s, m_files.remove(resolve(s, arg)) ? QStringLiteral("250 Deleted") : QStringLiteral("550 No such file"));
    } else if (verb == QStringLiteral("RNFR")) {
        s.renameFrom = resolve(s, arg);
        reply(s, m_files.contains(s.renameFrom) ? QStringLiteral("350 Ready") : QStringLiteral("550 No such file"));
    } else if (verb == QStringLiteral("RNTO")) {
        // m_refuseRename makes every RNTO fail with 553.
        if (m_refuseRename) {
            reply(s, QStringLiteral("553 Rename not allowed"));
        } else {
            m_files[resolve(s, arg)] = m_files.take(s.renameFrom);
            reply(s, QStringLiteral("250 Renamed"));
        }
    } else if (verb == QStringLiteral("ABOR")) {
        // With a data connection open the client gets 426 followed by 226; otherwise only 226.
        if (s.data) {
            s.storing = false;
            s.data->abort();
            s.data.reset();
            reply(s, QStringLiteral("426 Transfer aborted"));
        }
        reply(s, QStringLiteral("226 ABOR OK"));
    } else if (verb == QStringLiteral("QUIT")) {
        reply(s, QStringLiteral("221 Bye"));
        // The control connection closes after the goodbye has been written.
        s.ctrl->disconnectFromHost();
    } else if (verb == QStringLiteral("NOOP")) {
        reply(s, QStringLiteral("200 OK"));
    } else {
        reply(s, QStringLiteral("502 Command not implemented"));
    }
}

} // namespace mx::test
