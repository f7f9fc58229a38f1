#pragma once
// The loopback servers of the test rig (scripts/services.sh): MariaDB, php -S and an FTP
// server on 127.0.0.1. The first test that asks for them starts them, once per test binary;
// they keep running afterwards (`scripts/services.sh stop` ends them). A test that needs them
// begins with MX_REQUIRE_SERVICES(); it is skipped, with the reason, only when a server cannot
// start on this machine.
//
//   TEST(Upload, Something) {
//       MX_REQUIRE_SERVICES();
//       const auto& s = mx::test::services();
//       ... s.ftpPort, s.ftpUser, s.ftpPassword, s.docRoot, s.httpPort, s.mysqlPort ...
//       auto r = mx::test::mysql({QStringLiteral("-e"), QStringLiteral("SELECT 1")});
//   }
#include "common/childprocess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace mx::test {

struct Services {
    bool ok = false;
    QString reason;   // why the servers are not available (when !ok)
    QString host = QStringLiteral("127.0.0.1");
    int mysqlPort = 0;
    QString mysqlSocket;
    QString mysqlUser;
    QString mysqlPassword;
    int httpPort = 0;
    int ftpPort = 0;
    QString ftpUser;
    QString ftpPassword;
    QString docRoot;  // served by php -S and the FTP user's home

    QString httpUrl(const QString& path = QString()) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(httpPort).arg(path);
    }
};

namespace detail {

inline QString servicesDir()
{
    const QByteArray env = qgetenv("MX_SERVICES_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral(MX_BINARY_DIR) + QStringLiteral("/services");
}

inline Services startServices()
{
    Services s;
    const QString dir = servicesDir();
    ChildOptions options;
    options.environment = {{QStringLiteral("MX_SERVICES_DIR"), dir}};
    options.mergeErrors = true;
    options.timeoutMs = 180000;
    const ChildRun run = runChild(QStringLiteral("bash"),
                                  {QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/scripts/services.sh"),
                                   QStringLiteral("start")},
                                  options);
    if (!run.started) {
        s.reason = QStringLiteral("bash did not start");
        return s;
    }
    if (!run.finished) {
        s.reason = QStringLiteral("scripts/services.sh start did not finish in 3 minutes");
        return s;
    }
    if (!run.ok()) {
        s.reason = QStringLiteral("scripts/services.sh start failed: ") + QString::fromLocal8Bit(run.out).trimmed();
        return s;
    }
    QFile f(dir + QStringLiteral("/services.env"));
    if (!f.open(QIODevice::ReadOnly)) {
        s.reason = QStringLiteral("no settings file ") + f.fileName();
        return s;
    }
    while (!f.atEnd()) {
        const QString line = QString::fromLocal8Bit(f.readLine()).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("MYSQL_PORT")) s.mysqlPort = value.toInt();
        else if (key == QLatin1String("MYSQL_SOCKET")) s.mysqlSocket = value;
        else if (key == QLatin1String("MYSQL_USER")) s.mysqlUser = value;
        else if (key == QLatin1String("MYSQL_PASSWORD")) s.mysqlPassword = value;
        else if (key == QLatin1String("HTTP_PORT")) s.httpPort = value.toInt();
        else if (key == QLatin1String("FTP_PORT")) s.ftpPort = value.toInt();
        else if (key == QLatin1String("FTP_USER")) s.ftpUser = value;
        else if (key == QLatin1String("FTP_PASSWORD")) s.ftpPassword = value;
        else if (key == QLatin1String("DOCROOT")) s.docRoot = value;
    }
    s.ok = s.mysqlPort > 0 && s.httpPort > 0 && s.ftpPort > 0 && !s.docRoot.isEmpty();
    if (!s.ok)
        s.reason = QStringLiteral("incomplete settings in ") + f.fileName();
    return s;
}

} // namespace detail

// The running servers; started on first use, once per test binary.
inline const Services& services()
{
    static const Services s = detail::startServices();
    return s;
}

struct MysqlResult {
    int exitCode = -1;
    QByteArray out;  // standard output (tab-separated rows in batch mode)
    QByteArray err;
};

// The MariaDB command-line client's login as the test account over TCP, in batch mode; its
// password goes in the environment (MYSQL_PWD), never on the command line.
inline QStringList mysqlLogin()
{
    const Services& s = services();
    return {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"), QStringLiteral("-h127.0.0.1"),
            QStringLiteral("-P%1").arg(s.mysqlPort), QStringLiteral("-u") + s.mysqlUser, QStringLiteral("--batch"),
            QStringLiteral("--default-character-set=latin1")};
}

// Runs the MariaDB command-line client as the test account over TCP, with `input` on its
// standard input. Arguments such as "-N", "-e", "SQL", or a database name follow the login.
inline MysqlResult mysql(const QStringList& args, const QByteArray& input = QByteArray(), int timeoutMs = 120000)
{
    const Services& s = services();
    MysqlResult r;
    ChildOptions options;
    options.input = input;
    options.environment = {{QStringLiteral("MYSQL_PWD"), s.mysqlPassword}}; // not on the command line
    options.timeoutMs = timeoutMs;
    const ChildRun run = runChild(QStringLiteral("mariadb"), mysqlLogin() + args, options);
    if (!run.started)
        return r;
    if (!run.finished) {
        r.err = "time-out";
        return r;
    }
    r.exitCode = run.exitCode;
    r.out = run.out;
    r.err = run.err;
    return r;
}

// A session of the client on a database, left running: each statement written to it runs as it
// comes, so a transaction or a lock it takes is held until a later statement ends it, or until
// the session ends (its input closed). Its standard output has the rows, without column names.
inline std::unique_ptr<QProcess> mysqlSession(const QString& database)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), services().mysqlPassword);
    p->setProcessEnvironment(env);
    p->start(QStringLiteral("mariadb"), mysqlLogin() + QStringList{QStringLiteral("--unbuffered"), QStringLiteral("-N"), database});
    return p;
}

// The rows of a query on a database, tab-separated, one each (the test fails when the client does).
inline QList<QByteArray> mysqlRows(const QString& database, const QString& select)
{
    auto r = mysql({QStringLiteral("-N"), database, QStringLiteral("-e"), select});
    EXPECT_EQ(r.exitCode, 0) << select.toStdString() << ": " << r.err.toStdString();
    QList<QByteArray> out = r.out.split('\n');
    if (!out.isEmpty() && out.back().isEmpty())
        out.pop_back();
    return out;
}

} // namespace mx::test

// Skips the current test, with the reason, when the servers cannot run here.
#define MX_REQUIRE_SERVICES()                                                          \
    do {                                                                               \
        const auto& mxServices_ = ::mx::test::services();                             \
        if (!mxServices_.ok)                                                           \
            GTEST_SKIP() << "test servers unavailable: " << mxServices_.reason.toStdString(); \
    } while (0)
