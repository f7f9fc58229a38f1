#include "publish/ftpclient.h"

#include "platform/codepage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <poll.h>

namespace mx {

namespace {

QString hostPort(const QString& host, quint16 port)
{
    return port == 21 ? host : host + QLatin1Char(':') + QString::number(port);
}

} // namespace

QString chopLineEnds(QString text)
{
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

FtpClient::FtpClient() = default;

FtpClient::~FtpClient()
{
    if (m_ctrl)
        m_ctrl->abort();
}

bool FtpClient::isConnected() const
{
    return m_loggedIn && m_ctrl && m_ctrl->state() == QAbstractSocket::ConnectedState;
}

bool FtpClient::hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

int FtpClient::waitUntil(const Pred& pred, QAbstractSocket* watch, const Block& block)
{
    // With block, a wait sleeps on its socket (one poll per reply, no event-loop pass). The
    // event loop still runs at least every kPumpMs, so windows repaint and Cancel is seen, and
    // whenever the socket stayed quiet for a slice; slices start at 1 ms and grow.
    // A peer served by this very event loop (a server in the same thread) answers only when
    // the loop runs: when the socket answers at once after a pass that followed a quiet slice,
    // the pass brought the answer, and waits begin with a pass until the socket answers later
    // than at once again.
    constexpr int kPumpMs = 10;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QTimer> tick;
    int sliceMs = 1;
    bool pumpNow = block && m_passFirst;
    bool passAfterQuiet = pumpNow; // the loop ran after nothing came (or first, as learnt)
    bool nothingToSleepOn = false;
    while (!pred()) {
        if (m_abort)
            return FtpCode::Aborted;
        if (watch && watch->state() != QAbstractSocket::ConnectedState && !watch->bytesAvailable())
            return FtpCode::ConnectionLost;
        const qint64 left = m_settings.timeoutMs - clock.elapsed();
        if (left < 0)
            return FtpCode::TimedOut;
        runDeferred();
        m_spent.clear();
        if (block && !pumpNow && m_pumped.isValid() && m_pumped.elapsed() < kPumpMs) {
            const int slice = int(std::min<qint64>({ left + 1, sliceMs, kPumpMs - m_pumped.elapsed() }));
            QElapsedTimer blocked;
            blocked.start();
            pumpNow = !block(qMax(slice, 1));
            if (pumpNow)
                sliceMs = qMin(2 * sliceMs, kPumpMs);
            else
                m_passFirst = passAfterQuiet && blocked.nsecsElapsed() < 100000;
            // A socket that gave up at once has nothing to sleep on (a host name is being
            // looked up): the pass then waits for events.
            nothingToSleepOn = pumpNow && blocked.nsecsElapsed() < 500000;
            passAfterQuiet = false;
            continue;
        }
        if (block && !nothingToSleepOn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        } else {
            // The tick wakes the loop up so that the time-out is seen on a silent connection.
            if (!tick) {
                tick = std::make_unique<QTimer>();
                tick->setInterval(25);
                tick->start();
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        m_pumped.start();
        passAfterQuiet = pumpNow;
        pumpNow = false;
        nothingToSleepOn = false;
    }
    return 0;
}

void FtpClient::deferUntilNextWait(std::function<void()> job)
{
    runDeferred();
    m_deferred = std::move(job);
}

void FtpClient::runDeferred()
{
    if (m_deferred)
        std::exchange(m_deferred, nullptr)();
}

FtpResult FtpClient::fail(int code, const QString& message)
{
    // After a time-out, a lost connection or an abort the session's state is unknown (a late
    // reply would be taken for the next command's): it ends here.
    // An abort tells the server by ABOR; its replies are not awaited (a Cancel never waits for
    // a server that may be the reason for it).
    if (code == FtpCode::Aborted && m_ctrl && m_ctrl->state() == QAbstractSocket::ConnectedState)
        sendLine(QStringLiteral("ABOR"));
    if (code == FtpCode::TimedOut || code == FtpCode::ConnectionLost || code == FtpCode::BadReply || code == FtpCode::Aborted)
        closeSession();
    switch (code) {
    case FtpCode::TimedOut:
        return { code, QStringLiteral("Tempo scaduto: il server non risponde") };
    case FtpCode::ConnectionLost:
        return { code, QStringLiteral("La connessione con il server si è interrotta") };
    case FtpCode::Aborted:
        return { code, QStringLiteral("Operazione annullata") };
    default:
        return { code, message };
    }
}

FtpClient::Block FtpClient::connecting(QAbstractSocket& s, bool oneAddress) const
{
    const int timeoutMs = m_settings.timeoutMs;
    return [&s, oneAddress, timeoutMs](int ms) {
        // A host name being looked up has no socket yet: the event loop carries it on.
        if (s.state() != QAbstractSocket::ConnectingState)
            return false;
        pollfd p {};
        p.fd = int(s.socketDescriptor());
        p.events = POLLOUT;
        if (p.fd < 0 || ::poll(&p, 1, ms) <= 0)
            return false;
        // The attempt has its outcome (made or refused). Qt takes it at once when the host
        // has one address; with several, a refused one leads on to the next, which only the
        // event loop follows without a time-out of its own.
        return oneAddress && s.waitForConnected(timeoutMs);
    };
}

void FtpClient::closeSession()
{
    dropData();
    m_nextListen.reset();
    m_spent.clear();
    if (m_ctrl) {
        // What was written goes out before the connection closes (QUIT, ABOR).
        m_ctrl->flush();
        m_ctrl->disconnectFromHost();
        m_ctrl.reset();
    }
    m_in.clear();
    m_loggedIn = false;
    m_appliedType = -1;
}

// ---- control connection --------------------------------------------------------------------

FtpResult FtpClient::openSocket(QTcpSocket& s, const QString& host, quint16 port, bool socks)
{
    const QString target = socks ? m_settings.firewallHost : host;
    const quint16 targetPort = socks ? m_settings.firewallPort : port;
    s.setProxy(QNetworkProxy::NoProxy); // the firewall settings are ours, not the system's
    s.connectToHost(target, targetPort);
    bool failed = false;
    QObject::connect(&s, &QAbstractSocket::errorOccurred, &s, [&failed](QAbstractSocket::SocketError) { failed = true; });
    const int w = waitUntil([&] { return failed || s.state() == QAbstractSocket::ConnectedState || s.state() == QAbstractSocket::UnconnectedState; },
                            nullptr, connecting(s, !QHostAddress(target).isNull()));
    QObject::disconnect(&s, &QAbstractSocket::errorOccurred, &s, nullptr);
    if (w)
        return fail(w, {});
    if (s.state() == QAbstractSocket::ConnectedState) // short commands go out at once (no Nagle delay)
        s.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (s.state() != QAbstractSocket::ConnectedState)
        return { FtpCode::ConnectFailed,
                 QStringLiteral("Impossibile connettersi a %1 (porta %2): %3").arg(target).arg(targetPort).arg(s.errorString()) };
    if (!socks)
        return {};
    return m_settings.firewallKind == int(FirewallKind::Socks4) ? socks4(s, host, port) : socks5(s, host, port);
}

FtpResult FtpClient::sendLine(const QString& line)
{
    if (hasLineBreak(line)) {
        // The refusal names the line, except a password, which never reaches a message.
        if (line.startsWith(QStringLiteral("PASS ")))
            return { FtpCode::BadName, QStringLiteral("Password non valida (contiene un a capo)") };
        return { FtpCode::BadName, QStringLiteral("Nome non valido (contiene un a capo): %1").arg(line.simplified()) };
    }
    if (!m_ctrl || m_ctrl->state() != QAbstractSocket::ConnectedState)
        return { FtpCode::NotConnected, QStringLiteral("Nessuna connessione con il server") };
    const QString withEnd = line + QStringLiteral("\r\n");
    m_ctrl->write(toCp1252(withEnd));
    m_ctrl->flush();
    if (m_onProtocol)
        m_onProtocol(withEnd);
    return {};
}

bool FtpClient::takeLine(QByteArray* line)
{
    const qsizetype nl = m_in.indexOf('\n');
    if (nl < 0)
        return false;
    *line = m_in.left(nl + 1);
    m_in.remove(0, nl + 1);
    return true;
}

FtpResult FtpClient::readReply(Reply* r)
{
    r->code = 0;
    r->text.clear();
    int first = -1;
    for (;;) {
        QByteArray raw;
        const int w = waitUntil([&] {
            if (m_ctrl)
                m_in += m_ctrl->readAll();
            return m_in.contains('\n');
        }, m_ctrl.get(), [this](int ms) { return m_ctrl && m_ctrl->waitForReadyRead(ms); });
        if (w)
            return fail(w, {});
        while (takeLine(&raw)) {
            QString line = fromCp1252(raw);
            if (m_onProtocol)
                m_onProtocol(line.endsWith(QStringLiteral("\r\n")) ? line : line.chopped(1) + QStringLiteral("\r\n"));
            line = chopLineEnds(line);
            if (!r->text.isEmpty())
                r->text += QStringLiteral("\r\n");
            r->text += line;
            bool isNum = false;
            const int code = line.left(3).toInt(&isNum);
            if (first < 0) {
                if (!isNum || line.size() < 3)
                    return fail(FtpCode::BadReply, QStringLiteral("Risposta non valida dal server: %1").arg(line));
                first = code;
                if (line.size() == 3 || line.at(3) != QLatin1Char('-')) {
                    r->code = code;
                    return {};
                }
            } else if (isNum && code == first && (line.size() == 3 || line.at(3) == QLatin1Char(' '))) {
                r->code = code;
                return {};
            }
        }
    }
}

FtpResult FtpClient::command(const QString& line, Reply* r)
{
    FtpResult res = sendLine(line);
    if (!res.ok())
        return res;
    return readReply(r);
}

FtpResult FtpClient::simple(const QString& line)
{
    if (!isConnected())
        return { FtpCode::NotConnected, QStringLiteral("Nessuna connessione con il server") };
    Operation op(*this);
    Reply r;
    const FtpResult res = command(line, &r);
    if (!res.ok())
        return res;
    return r.code / 100 == 2 ? FtpResult {} : failFrom(r);
}

FtpResult FtpClient::login(const QString& user, const QString& password, bool* loggedIn)
{
    Reply r;
    FtpResult res = command(QStringLiteral("USER ") + user, &r);
    if (!res.ok())
        return res;
    if (r.code == 331 || r.code == 332) {
        res = command(QStringLiteral("PASS ") + password, &r);
        if (!res.ok())
            return res;
    }
    if (r.code / 100 != 2)
        return failFrom(r);
    if (loggedIn)
        *loggedIn = true;
    return {};
}

FtpResult FtpClient::connectAndLogin()
{
    closeSession();
    Operation op(*this);
    const auto kind = FirewallKind(m_settings.firewallKind);
    const bool socks = kind == FirewallKind::Socks4 || kind == FirewallKind::Socks5;
    const bool viaProxy = kind >= FirewallKind::ProxyUser && kind <= FirewallKind::SimplePipe;
    m_ctrl = std::make_unique<QTcpSocket>();
    FtpResult res = viaProxy ? openSocket(*m_ctrl, m_settings.firewallHost, m_settings.firewallPort, false)
                             : openSocket(*m_ctrl, m_settings.host, m_settings.port, socks);
    if (!res.ok()) {
        closeSession();
        return res;
    }
    Reply r;
    do {
        res = readReply(&r);
        if (!res.ok())
            return res;
    } while (r.code / 100 == 1);
    if (r.code / 100 != 2) {
        closeSession();
        return failFrom(r);
    }
    const QString& fwUser = m_settings.firewallUser;
    const QString& fwPass = m_settings.firewallPassword;
    const QString target = hostPort(m_settings.host, m_settings.port);
    auto fwLogin = [&]() -> FtpResult {
        return fwUser.isEmpty() ? FtpResult {} : login(fwUser, fwPass);
    };
    auto hostCommand = [&](const QString& verb) -> FtpResult {
        Reply hr;
        FtpResult hres = command(verb + target, &hr);
        if (!hres.ok())
            return hres;
        return hr.code / 100 == 2 ? FtpResult {} : failFrom(hr);
    };
    switch (kind) {
    case FirewallKind::ProxyUser:
        res = fwLogin();
        if (res.ok())
            res = login(m_settings.user + QLatin1Char('@') + target, m_settings.password);
        break;
    case FirewallKind::ProxySite:
    case FirewallKind::ProxyOpen:
        res = fwLogin();
        if (res.ok())
            res = hostCommand(kind == FirewallKind::ProxySite ? QStringLiteral("SITE ") : QStringLiteral("OPEN "));
        if (res.ok())
            res = login(m_settings.user, m_settings.password);
        break;
    case FirewallKind::ProxyProxy:
        // One log-in carries both: user@firewall-user@host, password@firewall-password.
        res = fwUser.isEmpty()
            ? login(m_settings.user + QLatin1Char('@') + target, m_settings.password)
            : login(m_settings.user + QLatin1Char('@') + fwUser + QLatin1Char('@') + target,
                    m_settings.password + QLatin1Char('@') + fwPass);
        break;
    default:
        res = login(m_settings.user, m_settings.password);
        break;
    }
    if (!res.ok()) {
        if (m_ctrl && res.code > 20000)
            quitNow();
        closeSession();
        return res;
    }
    m_loggedIn = true;
    return {};
}

FtpResult FtpClient::pwd()
{
    if (!isConnected())
        return { FtpCode::NotConnected, QStringLiteral("Nessuna connessione con il server") };
    Operation op(*this);
    Reply r;
    const FtpResult res = command(QStringLiteral("PWD"), &r);
    if (!res.ok())
        return res;
    if (r.code != 257)
        return failFrom(r);
    // 257 "<folder>" comment; a doubled quote stands for one quote in the name.
    const QString& t = r.text;
    const qsizetype open = t.indexOf(QLatin1Char('"'));
    if (open < 0) {
        m_currentFolder = t.mid(4).section(QLatin1Char(' '), 0, 0);
        return {};
    }
    QString folder;
    for (qsizetype i = open + 1; i < t.size(); ++i) {
        if (t.at(i) == QLatin1Char('"')) {
            if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('"')) {
                folder += QLatin1Char('"');
                ++i;
                continue;
            }
            break;
        }
        folder += t.at(i);
    }
    m_currentFolder = folder;
    return {};
}

FtpResult FtpClient::cwd(const QString& folder) { return simple(QStringLiteral("CWD ") + folder); }
FtpResult FtpClient::cdup() { return simple(QStringLiteral("CDUP")); }
FtpResult FtpClient::mkd(const QString& folder) { return simple(QStringLiteral("MKD ") + folder); }
FtpResult FtpClient::dele(const QString& name) { return simple(QStringLiteral("DELE ") + name); }
FtpResult FtpClient::allo(qint64 size) { return simple(QStringLiteral("ALLO ") + QString::number(size)); }
FtpResult FtpClient::quote(const QString& line) { return simple(line); }

FtpResult FtpClient::rename(const QString& from, const QString& to)
{
    if (hasLineBreak(to))
        return sendLine(to); // the same refusal, before RNFR goes out
    if (!isConnected())
        return { FtpCode::NotConnected, QStringLiteral("Nessuna connessione con il server") };
    Operation op(*this);
    Reply r;
    FtpResult res = command(QStringLiteral("RNFR ") + from, &r);
    if (!res.ok())
        return res;
    if (r.code != 350)
        return failFrom(r);
    res = command(QStringLiteral("RNTO ") + to, &r);
    if (!res.ok())
        return res;
    return r.code / 100 == 2 ? FtpResult {} : failFrom(r);
}

FtpResult FtpClient::quit()
{
    if (!m_ctrl)
        return {};
    Operation op(*this);
    Reply r;
    FtpResult res = command(QStringLiteral("QUIT"), &r);
    closeSession();
    if (!res.ok())
        return res;
    return r.code / 100 == 2 ? FtpResult {} : failFrom(r);
}

void FtpClient::quitNow()
{
    if (m_ctrl && m_ctrl->state() == QAbstractSocket::ConnectedState) {
        sendLine(QStringLiteral("QUIT"));
        m_ctrl->flush();
    }
    closeSession();
}

void FtpClient::abort()
{
    if (m_busy)
        m_abort = true;
}

} // namespace mx
