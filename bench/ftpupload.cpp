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
// the test server that is no part of what the client costs. The floor and each mode send into
// an empty folder of their own: replacing files costs the server's file system more than
// writing new ones, and more with every round on ext4 (it writes a replacing file's data out
// at once), so a mode sent over the files of the one before would measure the disk. A last
// line sends once more over files already there, beside a bare STOR doing the same.
#include "../tests/publish/fakeftp_pyftpd.h"
#include "publish/uploadftp.h"
#include "processcpu.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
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
    return std::max(0.0, bench::processCpuSeconds(pid));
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
    for (const char* f : { "www/stor", "www/passive", "www/active", "www/decide" })
        QDir(server.root()).mkpath(QString::fromLatin1(f));

    // Client and server CPU of a job, in ms per file.
    struct Cost {
        double ms = -1;
        double clientCpu = 0;
        double serverCpu = 0;
    };
    auto measure = [&](const std::function<bool()>& job) {
        const double serverCpu0 = serverCpuSeconds(server.pid());
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        if (!job())
            return Cost {};
        return Cost { seconds(t) * 1000 / files, (cpuSeconds() - cpu0) * 1000 / files,
                      (serverCpuSeconds(server.pid()) - serverCpu0) * 1000 / files };
    };
    auto run = [&](const QString& db, const QString& folder, bool active, const QString& remote) {
        UploadFtp up;
        up.options().CartellaSito = folder;
        up.options().PercorsoDB = db;
        up.client().settings().port = server.port();
        up.client().settings().active = active;
        return up.UpdateFTP(QStringLiteral("bench"), folder, shop.path() + QStringLiteral("/mxftp1.log"),
                            QStringLiteral("127.0.0.1"), test::PyFtpd::user(), test::PyFtpd::password(), remote, true);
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
    c.cwd(QStringLiteral("/www/stor"));
    const QFileInfoList all = QDir(site).entryInfoList(QDir::Files, QDir::Name);
    auto bareStor = [&] {
        for (const QFileInfo& fi : all) {
            if (!c.stor(fi.filePath(), fi.fileName()).ok()) {
                std::fprintf(stderr, "bare STOR failed\n");
                return false;
            }
        }
        return true;
    };
    const Cost stor = measure(bareStor);
    if (stor.ms < 0)
        return 1;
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
                noopMs, localMs, stor.ms, stor.clientCpu, stor.serverCpu);

    // Each mode sends into a folder of its own, empty as the floor's was.
    for (const bool active : { false, true }) {
        QTemporaryDir rec;
        const QString db = newRecord(rec.path());
        const QString remote = active ? QStringLiteral("/www/active") : QStringLiteral("/www/passive");
        const Cost up = measure([&] { return run(db, site, active, remote); });
        if (up.ms < 0) {
            std::fprintf(stderr, "upload failed\n");
            return 1;
        }
        std::printf("upload %d files (%s): %.3f ms per file (goal < 1.5; bare STOR %.3f), client CPU %.3f ms, server CPU %.3f ms\n",
                    files, active ? "active" : "passive", up.ms, stor.ms, up.clientCpu, up.serverCpu);
    }
    // The same again over the files already there. The server's file system then replaces
    // them, which costs it more than writing new ones (on ext4 more with every round).
    {
        const Cost again = measure(bareStor);
        QTemporaryDir rec;
        const QString db = newRecord(rec.path());
        const Cost up = measure([&] { return run(db, site, false, QStringLiteral("/www/passive")); });
        if (again.ms < 0 || up.ms < 0)
            return 1;
        std::printf("again over the same files (passive): %.3f ms per file (bare STOR %.3f), client CPU %.3f ms, server CPU %.3f ms\n",
                    up.ms, again.ms, up.clientCpu, up.serverCpu);
    }
    c.quit();

    // Decide phase: every file already in the record, nothing sent.
    const QString big = shop.path() + QStringLiteral("/big");
    makeFiles(big, unchanged);
    QTemporaryDir rec;
    const QString db = newRecord(rec.path());
    if (!run(db, big, false, QStringLiteral("/www/decide")))
        return 1;
    QElapsedTimer decideClock;
    decideClock.start();
    if (!run(db, big, false, QStringLiteral("/www/decide")))
        return 1;
    const double decide = seconds(decideClock);
    t.start();
    qint64 sum = 0;
    for (const QFileInfo& fi : QDir(big).entryInfoList(QDir::Files, QDir::Name))
        sum += fi.lastModified().toSecsSinceEpoch() + fi.size();
    const double floor = seconds(t);
    std::printf("decide phase, %d unchanged files: %.3f s (goal < 0.3)   floor: list and stat the files %.3f s%s\n", unchanged,
                decide, floor, sum ? "" : " ");
    return 0;
}
