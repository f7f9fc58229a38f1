#pragma once
// Processor time of another process, for the benchmarks that print a server's own share of
// their figures beside the wall time (on a busy machine the wall time waits for other work too);
// and the processors this one may run on, which the benchmarks print beside their goals.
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

// The number of processors this process may run on (taskset), or -1 when it cannot be told.
inline int availableCores()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : -1;
}

} // namespace mx::bench
