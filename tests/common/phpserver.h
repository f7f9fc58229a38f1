#pragma once
// A php -S of a test's own on a free loopback port, serving a shop folder as a shopper reaches
// it (the site and script folders under it), with the mail written to a file through a
// sendmail stand-in.
#include "common/childprocess.h"
#include "common/testutil.h"

#include <QFile>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>

namespace mx::test {

// A php -S of its own, serving a folder, with the mail going to a file; with workers above 1,
// that many requests are answered at once (as a real server does), else one after the other.
// settings: more php.ini settings ("name=value") for this server.
class PhpServer {
public:
    PhpServer(const QString& docRoot, const QString& mailFile, const QString& sendmail, int workers = 1,
              const QStringList& settings = {})
    {
        writeBytes(sendmail, "#!/bin/sh\n{ cat; echo '----'; } >> '" + mailFile.toLocal8Bit() + "'\n");
        QFile::setPermissions(sendmail, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        QStringList args{QStringLiteral("-d"), QStringLiteral("default_charset=windows-1252"), QStringLiteral("-d"),
                         QStringLiteral("sendmail_path=") + sendmail};
        for (const QString& setting : settings)
            args << QStringLiteral("-d") << setting;
        args << QStringLiteral("-S") << QStringLiteral("127.0.0.1:%1").arg(port) << QStringLiteral("-t") << docRoot;
        // The workers' count reaches php -S only through its environment.
        m_php = std::make_unique<ChildProcess>(
            QStringLiteral("php"), args,
            sendmail + QStringLiteral(".log"),
            workers > 1 ? QList<QPair<QString, QString>>{{QStringLiteral("PHP_CLI_SERVER_WORKERS"), QString::number(workers)}}
                        : QList<QPair<QString, QString>>{});
        for (int i = 0; i < 100; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            if (s.waitForConnected(100))
                break;
            QThread::msleep(50);
        }
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(path); }
    int port = 0;

private:
    std::unique_ptr<ChildProcess> m_php; // its requests logged beside the sendmail stand-in
};

} // namespace mx::test
