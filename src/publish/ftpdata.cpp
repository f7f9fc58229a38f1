// The data connections of FtpClient (sends and listings) and its SOCKS handshakes.
#include "publish/ftpclient.h"

#include "platform/codepage.h"
#include "platform/filesystem.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace mx {

namespace {

constexpr qint64 kChunk = 256 * 1024;

// ASCII mode: every line end goes out as CR LF (a lone LF gets its CR; CR LF stays).
// lastWasCr carries a CR at the end of one chunk over to the next.
QByteArray toNetworkLines(const QByteArray& in, bool& lastWasCr)
{
    QByteArray out;
    out.reserve(in.size() + in.size() / 32 + 2);
    for (const char c : in) {
        if (c == '\n' && !lastWasCr)
            out += '\r';
        out += c;
        lastWasCr = c == '\r';
    }
    return out;
}

} // namespace

bool parsePasvReply(const QString& reply, QString* address, quint16* port)
{
    static const QRegularExpression group(QStringLiteral(
        "(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)"));
    const QRegularExpressionMatch m = group.match(reply, qMin<qsizetype>(3, reply.size()));
    if (!m.hasMatch())
        return false;
    int v[6] = {};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        v[i] = m.captured(i + 1).toInt(&ok);
        if (!ok || v[i] > 255)
            return false;
    }
    *address = QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
    *port = quint16(v[4] * 256 + v[5]);
    return true;
}

bool FtpClient::useSocksForData() const
{
    return m_settings.firewallKind == int(FirewallKind::Socks4) || m_settings.firewallKind == int(FirewallKind::Socks5);
}

void FtpClient::dropData()
{
    m_dataPort = 0;
    if (m_data) {
        m_data->abort();
        m_data.reset();
    }
    if (m_listen) {
        m_listen->close();
        m_listen.reset();
    }
}

FtpResult FtpClient::applyType()
{
    if (m_appliedType == int(m_type))
        return {};
    Reply r;
    const FtpResult res = command(m_type == TransferType::Ascii ? QStringLiteral("TYPE A") : QStringLiteral("TYPE I"), &r);
    if (!res.ok())
        return res;
    if (r.code / 100 != 2)
        return failFrom(r);
    m_appliedType = int(m_type);
    return {};
}

FtpResult FtpClient::openData()
{
    dropData();
    // Over IPv6 the extended forms EPSV / EPRT take the place of PASV / PORT.
    bool mapped = false;
    const QHostAddress peer = m_ctrl->peerAddress();
    peer.toIPv4Address(&mapped);
    const bool v6 = peer.protocol() == QAbstractSocket::IPv6Protocol && !mapped;
    // The server as the data connection reaches it (through SOCKS: by its name, via the proxy).
    const QString server = useSocksForData() ? m_settings.host : peer.toString();
    // Behind a SOCKS proxy nothing can connect back to us: the data connection is passive.
    if (!m_settings.active || useSocksForData()) {
        FtpResult res = sendLine(v6 ? QStringLiteral("EPSV") : QStringLiteral("PASV"));
        if (!res.ok())
            return res;
        // The socket is made ready while the server answers.
        auto data = std::make_unique<QTcpSocket>();
        data->setProxy(QNetworkProxy::NoProxy);
        Reply r;
        res = readReply(&r);
        if (!res.ok())
            return res;
        if (r.code != (v6 ? 229 : 227))
            return failFrom(r);
        auto bad = [&] { return fail(FtpCode::BadReply, QStringLiteral("Risposta non valida dal server: %1").arg(r.text)); };
        QString host = server;
        int port = 0;
        if (v6) {
            // 229 Entering Extended Passive Mode (|||port|)
            const qsizetype open = r.text.indexOf(QLatin1Char('('));
            const qsizetype close = r.text.indexOf(QLatin1Char(')'), open);
            if (open < 0 || close < open)
                return bad();
            const QString inside = r.text.mid(open + 1, close - open - 1);
            const QStringList f = inside.split(inside.isEmpty() ? QLatin1Char('|') : inside.at(0));
            bool ok = f.size() == 5;
            port = ok ? f[3].toInt(&ok) : 0;
            if (!ok || port <= 0 || port > 65535)
                return bad();
        } else {
            // 227 Entering Passive Mode (h1,h2,h3,h4,p1,p2); some servers leave out the parentheses.
            QString given;
            quint16 p = 0;
            if (!parsePasvReply(r.text, &given, &p))
                return bad();
            if (given != QStringLiteral("0.0.0.0"))
                host = given;
            port = p;
        }
        m_data = std::move(data);
        if (!useSocksForData()) {
            // The connection is made by startTransfer, once the transfer command is out.
            m_dataHost = host;
            m_dataPort = quint16(port);
            m_dataTarget = QStringLiteral("%1 (porta %2)").arg(host).arg(port);
            return {};
        }
        res = openSocket(*m_data, host, quint16(port), true);
        if (!res.ok()) {
            dropData();
            return res;
        }
        return {};
    }
    m_listen = std::exchange(m_nextListen, nullptr);
    if (!m_listen) {
        QString error;
        m_listen = listenForData(&error);
        if (!m_listen)
            return { FtpCode::ConnectFailed, QStringLiteral("Impossibile aprire la connessione dati attiva: %1").arg(error) };
    }
    const QHostAddress local = m_listen->serverAddress();
    const quint16 p = m_listen->serverPort();
    QString line;
    if (v6) {
        line = QStringLiteral("EPRT |2|%1|%2|").arg(local.toString()).arg(p);
    } else {
        const quint32 a = local.toIPv4Address();
        line = QStringLiteral("PORT %1,%2,%3,%4,%5,%6")
                   .arg(a >> 24).arg((a >> 16) & 255).arg((a >> 8) & 255).arg(a & 255).arg(p >> 8).arg(p & 255);
    }
    Reply r;
    const FtpResult res = command(line, &r);
    if (!res.ok())
        return res;
    return r.code / 100 == 2 ? FtpResult {} : failFrom(r);
}

std::unique_ptr<QTcpServer> FtpClient::listenForData(QString* error) const
{
    auto l = std::make_unique<QTcpServer>();
    if (!l->listen(m_ctrl->localAddress(), 0)) {
        *error = l->errorString();
        return nullptr;
    }
    return l;
}

void FtpClient::prepareListener()
{
    // A fresh port for every transfer, as a server that connects from its port 20 could not
    // connect to the same port again soon; only the moment it is opened changes.
    if (!m_settings.active || useSocksForData() || m_nextListen || !m_ctrl)
        return;
    QString ignored;
    m_nextListen = listenForData(&ignored); // a failure is reported by the next transfer
}

FtpResult FtpClient::startTransfer(const QString& line)
{
    FtpResult res = sendLine(line);
    if (!res.ok())
        return res;
    // While the server takes the command, the passive connection is made, or the server's
    // active connection taken if it has already come (when they are there is no matter to
    // the server: the two connections are independent, and their order on the network is
    // never certain). A connection not made at once is awaited after the reply.
    if (m_dataPort && m_data->state() == QAbstractSocket::UnconnectedState) {
        m_data->connectToHost(m_dataHost, m_dataPort);
        connecting(*m_data, true)(0);
    } else if (m_listen) {
        m_listen->waitForNewConnection(0);
    }
    Reply r;
    res = readReply(&r);
    if (!res.ok())
        return res;
    if (r.code / 100 != 1) {
        dropData();
        return r.code / 100 == 2 ? fail(FtpCode::BadReply, r.text) : failFrom(r);
    }
    if (m_listen) {
        // Active mode: the server connects to us.
        const int w = waitUntil([&] { return m_listen->hasPendingConnections(); }, m_ctrl.get(),
                                [this](int ms) { return m_listen->waitForNewConnection(ms); });
        if (w)
            return fail(w, {});
        m_data.reset(m_listen->nextPendingConnection());
        m_data->setParent(nullptr);
        m_spent.push_back(std::move(m_listen));
        return {};
    }
    if (m_data->state() != QAbstractSocket::ConnectedState) {
        // Passive mode: the connection begun as the command went out.
        QTcpSocket& d = *m_data;
        const int w = waitUntil([&d] { return d.state() == QAbstractSocket::ConnectedState || d.state() == QAbstractSocket::UnconnectedState; },
                                m_ctrl.get(), connecting(d, true));
        if (w)
            return fail(w, {});
        if (d.state() != QAbstractSocket::ConnectedState) {
            const FtpResult refused { FtpCode::ConnectFailed,
                                      QStringLiteral("Impossibile connettersi a %1: %2").arg(m_dataTarget, d.errorString()) };
            // The server may still be waiting for this connection and answer late: the
            // session's state is unknown, and it ends here.
            closeSession();
            return refused;
        }
        d.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    return {};
}

FtpResult FtpClient::finishTransfer()
{
    Reply r;
    const FtpResult res = readReply(&r);
    if (!res.ok())
        return res;
    return r.code / 100 == 2 ? FtpResult {} : failFrom(r);
}

FtpResult FtpClient::abortTransfer(FtpResult why)
{
    dropData();
    return fail(why.code, why.message);
}

FtpResult FtpClient::sendData(QIODevice& in)
{
    bool lastWasCr = false;
    QTcpSocket& d = *m_data;
    const Block written = [&d](int ms) { return d.waitForBytesWritten(ms); };
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        // Read until nothing comes: no size or end-of-file queries per chunk.
        const qint64 n = in.read(chunk.data(), kChunk);
        if (n < 0)
            return { FtpCode::LocalFile, QStringLiteral("Impossibile leggere il file: %1").arg(in.errorString()) };
        if (n == 0)
            break; // end of the file
        QByteArray out = m_type == TransferType::Ascii ? toNetworkLines(chunk.left(n), lastWasCr) : chunk.left(n);
        if (d.state() != QAbstractSocket::ConnectedState)
            return fail(FtpCode::ConnectionLost, {});
        d.write(out);
        d.flush();
        // Keep the buffer short: wait until most of it is on its way.
        const int w = waitUntil([&d] { return d.bytesToWrite() < kChunk; }, &d, written);
        if (w)
            return fail(w, {});
    }
    const int w = waitUntil([&d] { return d.bytesToWrite() == 0; }, &d, written);
    if (w)
        return fail(w, {});
    d.disconnectFromHost();
    return {};
}

FtpResult FtpClient::stor(const QString& localPath, const QString& remoteName)
{
    if (hasLineBreak(remoteName))
        return sendLine(remoteName);
    if (!isConnected())
        return { FtpCode::NotConnected, QStringLiteral("Nessuna connessione con il server") };
    Operation op(*this);
    QFile file(localPath);
    if (fs::injected(fs::Op::Open, localPath) || !file.open(QIODevice::ReadOnly))
        return { FtpCode::LocalFile, QStringLiteral("Impossibile leggere il file %1: %2").arg(localPath, file.errorString()) };
    FtpResult res = applyType();
    if (res.ok())
        res = openData();
    if (res.ok())
        res = startTransfer(QStringLiteral("STOR ") + remoteName);
    if (res.ok())
        res = sendData(file);
    if (!res.ok())
        return abortTransfer(res);
    prepareListener();
    res = finishTransfer();
    if (!res.ok())
        return abortTransfer(res);
    m_dataPort = 0;
    m_spent.push_back(std::move(m_data));
    return res;
}

FtpResult FtpClient::list()
{
    if (!isConnected())
        return { FtpCode::NotConnected, QStringLiteral("Nessuna connessione con il server") };
    Operation op(*this);
    // Listings are text: TYPE A.
    const TransferType keep = m_type;
    m_type = TransferType::Ascii;
    FtpResult res = applyType();
    m_type = keep;
    if (res.ok())
        res = openData();
    if (res.ok())
        res = startTransfer(QStringLiteral("LIST"));
    if (!res.ok())
        return abortTransfer(res);
    QByteArray buffer;
    auto emitLines = [&](bool all) {
        for (;;) {
            qsizetype nl = buffer.indexOf('\n');
            if (nl < 0 && !(all && !buffer.isEmpty()))
                return;
            if (nl < 0)
                nl = buffer.size() - 1;
            const QString line = chopLineEnds(fromCp1252(buffer.left(nl + 1)));
            buffer.remove(0, nl + 1);
            if (m_onListing)
                m_onListing(line);
        }
    };
    const int w = waitUntil([&] {
        buffer += m_data->readAll();
        emitLines(false);
        return m_data->state() == QAbstractSocket::UnconnectedState;
    }, nullptr, [this](int ms) { return m_data->waitForReadyRead(ms); });
    if (w)
        return abortTransfer(fail(w, {}));
    buffer += m_data->readAll();
    emitLines(true);
    res = finishTransfer();
    if (!res.ok())
        return abortTransfer(res);
    dropData();
    return res;
}

// ---- SOCKS ---------------------------------------------------------------------------------

FtpResult FtpClient::readExactly(QTcpSocket& s, int n, QByteArray* out)
{
    const int w = waitUntil([&] { return s.bytesAvailable() >= n; }, &s, [&s](int ms) { return s.waitForReadyRead(ms); });
    if (w)
        return fail(w, {});
    *out = s.read(n);
    return {};
}

FtpResult FtpClient::socks4(QTcpSocket& s, const QString& host, quint16 port)
{
    // 4, CONNECT, port, address, user id, 0; a name that is no IPv4 address goes after the
    // user id with the address 0.0.0.1 (the 4A form).
    QHostAddress addr(host);
    const bool literal = addr.protocol() == QAbstractSocket::IPv4Protocol;
    QByteArray req;
    req += char(4);
    req += char(1);
    req += char(port >> 8);
    req += char(port & 255);
    const quint32 a = literal ? addr.toIPv4Address() : 1;
    for (int shift = 24; shift >= 0; shift -= 8)
        req += char((a >> shift) & 255);
    req += toCp1252(m_settings.firewallUser);
    req += char(0);
    if (!literal) {
        req += host.toLatin1();
        req += char(0);
    }
    s.write(req);
    QByteArray rep;
    FtpResult res = readExactly(s, 8, &rep);
    if (!res.ok())
        return res;
    if (quint8(rep[1]) != 0x5A)
        return { FtpCode::ProxyRefused, QStringLiteral("Il firewall (SOCKS 4) ha rifiutato la connessione a %1 (codice %2)")
                                            .arg(host).arg(quint8(rep[1])) };
    return {};
}

FtpResult FtpClient::socks5(QTcpSocket& s, const QString& host, quint16 port)
{
    const QByteArray user = toCp1252(m_settings.firewallUser);
    const QByteArray pass = toCp1252(m_settings.firewallPassword);
    const bool auth = !user.isEmpty();
    QByteArray hello;
    hello += char(5);
    hello += char(auth ? 2 : 1);
    hello += char(0);
    if (auth)
        hello += char(2);
    s.write(hello);
    QByteArray rep;
    FtpResult res = readExactly(s, 2, &rep);
    if (!res.ok())
        return res;
    const quint8 method = quint8(rep[1]);
    auto refused = [&](const QString& why) {
        return FtpResult { FtpCode::ProxyRefused, QStringLiteral("Il firewall (SOCKS 5) ha rifiutato la connessione: %1").arg(why) };
    };
    if (quint8(rep[0]) != 5 || (method != 0 && !(auth && method == 2)))
        return refused(QStringLiteral("nessun metodo di autenticazione accettato"));
    if (method == 2) {
        QByteArray login;
        login += char(1);
        login += char(qMin<qsizetype>(user.size(), 255));
        login += user.left(255);
        login += char(qMin<qsizetype>(pass.size(), 255));
        login += pass.left(255);
        s.write(login);
        res = readExactly(s, 2, &rep);
        if (!res.ok())
            return res;
        if (rep[1] != 0)
            return refused(QStringLiteral("username o password del firewall errati"));
    }
    QByteArray req;
    req += char(5);
    req += char(1);
    req += char(0);
    QHostAddress addr(host);
    if (addr.protocol() == QAbstractSocket::IPv4Protocol) {
        req += char(1);
        const quint32 a = addr.toIPv4Address();
        for (int shift = 24; shift >= 0; shift -= 8)
            req += char((a >> shift) & 255);
    } else {
        const QByteArray name = host.toLatin1().left(255);
        req += char(3);
        req += char(name.size());
        req += name;
    }
    req += char(port >> 8);
    req += char(port & 255);
    s.write(req);
    res = readExactly(s, 4, &rep);
    if (!res.ok())
        return res;
    if (rep[1] != 0)
        return refused(QStringLiteral("codice %1").arg(quint8(rep[1])));
    int rest = 2;
    if (rep[3] == 1)
        rest += 4;
    else if (rep[3] == 4)
        rest += 16;
    else {
        QByteArray len;
        res = readExactly(s, 1, &len);
        if (!res.ok())
            return res;
        rest += quint8(len[0]);
    }
    return readExactly(s, rest, &rep);
}

} // namespace mx
