#pragma once
// The loopback pyftpdlib server (Debian's python3-pyftpdlib, run by /usr/bin/python3) for the
// upload tests and the upload benchmark: one user with write rights on a temporary root,
// on 127.0.0.1 and a free port below 32768. Header-only, so the benchmark can use it too.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace mx::test {

// A free port on 127.0.0.1 from 20000 to 29999.
inline quint16 freeLoopbackPort()
{
    const quint16 base = quint16(20000 + QRandomGenerator::global()->bounded(9700));
    for (quint16 p = base; p < base + 280; p += 7) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, p))
            return p;
    }
    return 0;
}

// Waits until a server accepts connections on 127.0.0.1:port (and, when greeting is given,
// sends a first line that begins with it).
inline bool waitForListening(quint16 port, int ms, const char* greeting = nullptr)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (s.waitForConnected(200) && (!greeting || (s.waitForReadyRead(2000) && s.readAll().startsWith(greeting))))
            return true;
        QThread::msleep(30);
    }
    return false;
}

class PyFtpd {
public:
    static bool available() { return QFile::exists(QStringLiteral("/usr/bin/python3")) && QProcess::execute(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QStringLiteral("import pyftpdlib") }) == 0; }

    PyFtpd()
    {
        m_port = freeLoopbackPort();
        // pyftpdlib's own passive ports: a free range below 32768 too.
        const int pasv = 30000 + int(QRandomGenerator::global()->bounded(2000));
        m_proc.setProgram(QStringLiteral("/usr/bin/python3"));
        // pyftpdlib's own command line, run with its log at WARNING: at its default (INFO) it
        // formats and writes a line per transfer, RNFR and RNTO, work of the test rig that is
        // no part of what the client costs. Errors still reach standard error.
        m_proc.setArguments({ QStringLiteral("-c"),
                              QStringLiteral("import logging, runpy, sys\n"
                                             "logging.basicConfig(level=logging.WARNING)\n"
                                             "sys.argv[0] = 'pyftpdlib'\n"
                                             "runpy.run_module('pyftpdlib', run_name='__main__', alter_sys=True)\n"),
                              QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-w"), QStringLiteral("-d"), m_root.path(),
                              QStringLiteral("-u"), user(), QStringLiteral("-P"), password(), QStringLiteral("-r"),
                              QStringLiteral("%1-%2").arg(pasv).arg(pasv + 500) });
        m_proc.setStandardErrorFile(QProcess::nullDevice());
        m_proc.start();
        m_proc.waitForStarted(5000);
        m_ready = waitForListening(m_port, 10000, "220");
    }
    ~PyFtpd()
    {
        m_proc.kill();
        m_proc.waitForFinished(3000);
    }
    bool ready() const { return m_ready; }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_proc.processId(); }
    QString root() const { return m_root.path(); }
    static QString user() { return QStringLiteral("web"); }
    static QString password() { return QStringLiteral("pw-segreta"); }

private:
    QTemporaryDir m_root;
    QProcess m_proc;
    quint16 m_port = 0;
    bool m_ready = false;
};

} // namespace mx::test
