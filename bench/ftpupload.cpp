// Upload of many small files to the loopback pyftpdlib server, and the decide phase (record
// lookups) of a run in which nothing changed.
//   bench_ftpupload [files=2000] [unchanged=5600]
// Beside each figure it prints its floor: for the upload one NOOP round trip of the same
// server (a send needs several), writing the same bytes to local files, and the same files
// sent by bare STORs (with the CPU time of client and server, as the server's own work bounds
// what the client can reach); for the decide phase listing and reading the dates of the
// same files.
// The server runs with its log at WARNING (test::PyFtpd) for the upload and its floors alike:
// at pyftpdlib's default it formats and writes a line per transfer, RNFR and RNTO, work of
// the test server that is no part of what the client costs.
#include "../tests/publish/fakeftp_pyftpd.h"
#include "publish/uploadftp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace mx;

namespace {

void makeFiles(const QString& folder, int n)
{
    QDir().mkpath(folder);
    for (int i = 0; i < n; ++i) {
        QFile f(folder + QStringLiteral("/p%1.htm").arg(i, 5, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(600 + i % 400, 'x'));
    }
}

QString newRecord(const QString& dir)
{
    const QString db = dir + QStringLiteral("/mxftp.mdb");
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/program/new/mxftp.mdb"), db);
    QFile(db).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return db;
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// CPU seconds this process (the client) has used so far.
double cpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds the server process has used so far (0 when /proc cannot tell).
double serverCpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = f.readAll();
    // The fields after the command name (which is in parentheses): utime and stime are the
    // 12th and 13th of them.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? atoi(argv[1]) : 2000;
    const int unchanged = argc > 2 ? atoi(argv[2]) : 5600;
    test::PyFtpd server;
    if (!server.ready()) {
        std::fprintf(stderr, "pyftpdlib did not start\n");
        return 1;
    }
    QTemporaryDir shop;
    const QString site = shop.path() + QStringLiteral("/online");
    makeFiles(site, files);
    QDir(server.root()).mkpath(QStringLiteral("www"));

    auto run = [&](const QString& db, const QString& folder, bool active) {
        UploadFtp up;
        up.options().CartellaSito = folder;
        up.options().PercorsoDB = db;
        up.client().settings().port = server.port();
        up.client().settings().active = active;
        QElapsedTimer t;
        t.start();
        const bool ok = up.UpdateFTP(QStringLiteral("bench"), folder, shop.path() + QStringLiteral("/mxftp1.log"),
                                     QStringLiteral("127.0.0.1"), test::PyFtpd::user(), test::PyFtpd::password(),
                                     QStringLiteral("/www"), true);
        const double s = seconds(t);
        return ok ? s : -1.0;
    };

    // Floor 1: one NOOP round trip of this server.
    FtpClient c;
    c.settings().host = QStringLiteral("127.0.0.1");
    c.settings().port = server.port();
    c.settings().user = test::PyFtpd::user();
    c.settings().password = test::PyFtpd::password();
    c.connectAndLogin();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 500; ++i)
        c.quote(QStringLiteral("NOOP"));
    const double noopMs = seconds(t) * 1000 / 500;
    // Floor 3: the same files sent by bare STORs on one session (no record, no size
    // announcement, no rename).
    c.cwd(QStringLiteral("/www"));
    const QFileInfoList all = QDir(site).entryInfoList(QDir::Files, QDir::Name);
    double serverCpu0 = serverCpuSeconds(server.pid());
    double cpu0 = cpuSeconds();
    t.start();
    for (const QFileInfo& fi : all) {
        if (!c.stor(fi.filePath(), fi.fileName()).ok()) {
            std::fprintf(stderr, "bare STOR failed\n");
            return 1;
        }
    }
    const double storMs = seconds(t) * 1000 / files;
    const double storCpu = (cpuSeconds() - cpu0) * 1000 / files;
    const double storServerCpu = (serverCpuSeconds(server.pid()) - serverCpu0) * 1000 / files;
    c.quit();
    // Floor 2: writing the same bytes to local files.
    QTemporaryDir copy;
    t.start();
    for (const QFileInfo& fi : QDir(site).entryInfoList(QDir::Files)) {
        QFile in(fi.filePath());
        in.open(QIODevice::ReadOnly);
        QFile out(copy.path() + QLatin1Char('/') + fi.fileName());
        out.open(QIODevice::WriteOnly);
        out.write(in.readAll());
    }
    const double localMs = seconds(t) * 1000 / files;
    std::printf("floors: NOOP round trip %.3f ms; local write %.3f ms per file; bare STOR of the same files on one session "
                "%.3f ms per file (client CPU %.3f ms, server CPU %.3f ms)\n",
                noopMs, localMs, storMs, storCpu, storServerCpu);

    for (const bool active : { false, true }) {
        QTemporaryDir rec;
        serverCpu0 = serverCpuSeconds(server.pid());
        cpu0 = cpuSeconds();
        const double s = run(newRecord(rec.path()), site, active);
        const double cpu = cpuSeconds() - cpu0;
        const double serverCpu = serverCpuSeconds(server.pid()) - serverCpu0;
        if (s < 0) {
            std::fprintf(stderr, "upload failed\n");
            return 1;
        }
        std::printf("upload %d files (%s): %.3f ms per file (goal < 1.5; bare STOR %.3f), client CPU %.3f ms, server CPU %.3f ms\n",
                    files, active ? "active" : "passive", s * 1000 / files, storMs, cpu * 1000 / files, serverCpu * 1000 / files);
    }

    // Decide phase: every file already in the record, nothing sent.
    const QString big = shop.path() + QStringLiteral("/big");
    makeFiles(big, unchanged);
    QTemporaryDir rec;
    const QString db = newRecord(rec.path());
    if (run(db, big, false) < 0)
        return 1;
    const double decide = run(db, big, false);
    t.start();
    qint64 sum = 0;
    for (const QFileInfo& fi : QDir(big).entryInfoList(QDir::Files, QDir::Name))
        sum += fi.lastModified().toSecsSinceEpoch() + fi.size();
    const double floor = seconds(t);
    std::printf("decide phase, %d unchanged files: %.3f s (goal < 0.3)   floor: list and stat the files %.3f s%s\n", unchanged,
                decide, floor, sum ? "" : " ");
    return 0;
}
