#pragma once
// Processor time of another process, for the benchmarks that print a server's own share of
// their figures beside the wall time (on a busy machine the wall time waits for other work too);
// and the processors this one may run on, which the benchmarks print beside their goals.
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <sched.h>
#include <unistd.h>

namespace mx::bench {

// Processor seconds (user and system) process pid has used so far, or -1 when /proc cannot
// tell.
inline double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name (which may hold blanks and is in parentheses) start
    // with the state, field 3; utime and stime are the 12th and 13th of them.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return f.size() > 12 ? double(f[11].toLongLong() + f[12].toLongLong()) / double(sysconf(_SC_CLK_TCK)) : -1;
}

// The same for pid and its child processes (a php -S with several workers does its work in
// the workers it forks).
inline double processTreeCpuSeconds(qint64 pid)
{
    double total = processCpuSeconds(pid);
    if (total < 0)
        return -1;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number || child == pid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 1 && f[1].toLongLong() == pid) {
            const double c = processCpuSeconds(child);
            if (c > 0)
                total += c;
        }
    }
    return total;
}

// The number of processors this process may run on (taskset), or -1 when it cannot be told.
inline int availableCores()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : -1;
}

} // namespace mx::bench
