#pragma once
// The programs the tests run beside themselves (php, the MariaDB client, bash, node), started
// with posix_spawn.
//
// Not QProcess: this Qt starts a child in the parent's memory until it runs the program (a
// clone sharing the address space). Under ThreadSanitizer the child then runs the sanitizer's
// own fork handling in that shared memory, which turns off the starting thread's view of every
// lock taken afterwards, and the build's threads report races that are not there. A child
// made by posix_spawn runs nothing of ours before the program.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace mx::test {

struct ChildRun {
    bool started = false;  // the program could be started
    bool finished = false; // it ended by itself before the time-out (else it was killed)
    int exitCode = -1;     // its exit status when it exited (-1 when a signal ended it)
    QByteArray out, err;   // what it wrote (err empty when merged into out)
    bool ok() const { return finished && exitCode == 0; }
};

struct ChildOptions {
    QByteArray input;                            // its standard input, then closed
    QList<QPair<QString, QString>> environment;  // set on top of the tests' own
    bool mergeErrors = false;                    // standard error into out
    int timeoutMs = 120000;
};

// Runs program (looked up in PATH) to its end. It is waited for until it exits, not until its
// output closes (a script that starts servers leaves them holding it), and killed at the
// time-out.
ChildRun runChild(const QString& program, const QStringList& arguments, const ChildOptions& options = {});

// A program that runs until the object goes (a server): its output goes to logFile (or nowhere),
// environment is set on top of the tests' own. It runs in a process group of its own, which is
// told to stop (SIGTERM) and killed when the program has not stopped within 5 seconds: the
// processes it started (a server's workers) end with it.
class ChildProcess {
public:
    ChildProcess(const QString& program, const QStringList& arguments, const QString& logFile = {},
                 const QList<QPair<QString, QString>>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    bool started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

} // namespace mx::test
