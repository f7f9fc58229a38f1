/*
 * Starts the programs the tests need with posix_spawnp, with argument and environment lists built
 * by Lists from the caller's strings on top of the current environ. runChild connects the child's
 * standard input, output and error to non-blocking pipes and loops on poll: it drains output,
 * feeds input in pieces and checks with waitpid until the child exits or the deadline passes, then
 * kills it. ChildProcess starts a long-running program in a process group of its own, with output
 * appended to a log file, and its destructor stops that group with SIGTERM and then SIGKILL.
 */
#include "common/childprocess.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace mx::test {

namespace {

// The argument and environment lists as posix_spawn takes them.
struct Lists {
    std::vector<QByteArray> args, env;
    std::vector<char*> argv, envp;

    // argv and envp hold pointers into the buffers of args and env, so each pointer list is built
    // only once its byte list is complete; a later push_back could move those buffers.
    Lists(const QString& program, const QStringList& arguments, const QList<QPair<QString, QString>>& extra)
    {
        args.push_back(QFile::encodeName(program));
        for (const QString& a : arguments)
            args.push_back(a.toLocal8Bit());
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Each override key becomes "KEY=" so that an inherited entry starting with it is dropped:
        // with extra {PATH, /x}, "PATH=/usr/bin" goes and "PATH=/x" is appended, while "PATHX=1"
        // stays because of the '='.
        QList<QByteArray> overridden;
        for (const auto& [key, value] : extra)
            overridden << key.toLocal8Bit() + '=';
        for (char** e = environ; *e; ++e) {
            const QByteArray entry(*e);
            bool replaced = false;
            for (const QByteArray& o : overridden)
                replaced = replaced || entry.startsWith(o);
            if (!replaced)
                env.push_back(entry);
        }
        // Overrides follow the inherited entries in the order given; a key repeated in extra is
        // appended twice.
        for (const auto& [key, value] : extra)
            env.push_back(key.toLocal8Bit() + '=' + value.toLocal8Bit());
        for (QByteArray& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
};

// Reads what is there without waiting; false at the end of the output.
bool drain(int fd, QByteArray& into)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // True only when the pipe is empty but still open; end of output (n == 0) or any other
        // error gives false, and the caller then closes the descriptor.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// Leaves fd at -1, so closing twice is harmless; runChild treats -1 as "already closed" in every
// test of inFd, outFd and errFd.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

int exitCodeOf(int status)
{
    // A child ended by a signal, such as the SIGKILL at the time-out, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ChildRun runChild(const QString& program, const QStringList& arguments, const ChildOptions& options)
{
    ChildRun run;
    int in[2], out[2], err[2];
    // When any pipe cannot be made, run comes back with started false and every pipe made so far
    // is closed.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return run;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]);
        return run;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The dup2 actions run in the child; O_CLOEXEC on the pipes closes the original descriptors at
    // exec, so the child keeps only 0, 1 and 2.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // With mergeErrors the err pipe gets no writer, so run.err stays empty.
    posix_spawn_file_actions_adddup2(&actions, options.mergeErrors ? out[1] : err[1], 2);
    Lists lists(program, arguments, options.environment);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, lists.argv[0], &actions, nullptr, lists.argv.data(), lists.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]), ::close(out[1]), ::close(err[1]);
    // The parent has already closed its copies of the child's ends; were out[1] still open here,
    // reading outFd would never reach end of output.
    int inFd = in[1], outFd = out[0], errFd = err[0];
    if (spawned != 0) {
        closeFd(inFd), closeFd(outFd), closeFd(errFd);
        return run;
    }
    run.started = true;
    // Non-blocking, so drain and write return EAGAIN instead of stopping the loop while the child
    // runs.
    for (int fd : {inFd, outFd, errFd})
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::signal(SIGPIPE, SIG_IGN); // a child that does not read its input ends the writing, not us
    qsizetype written = 0;
    // Empty input closes standard input at once, so the child sees end of input immediately.
    if (options.input.isEmpty())
        closeFd(inFd);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    int status = 0;
    for (;;) {
        pollfd fds[3];
        nfds_t n = 0;
        for (int fd : {outFd, errFd})
            if (fd >= 0)
                fds[n++] = {fd, POLLIN, 0};
        if (inFd >= 0)
            fds[n++] = {inFd, POLLOUT, 0};
        ::poll(fds, n, 20);
        if (outFd >= 0 && !drain(outFd, run.out))
            closeFd(outFd);
        if (errFd >= 0 && !drain(errFd, run.err))
            closeFd(errFd);
        // Writes until the input is all sent or the pipe is full (EAGAIN), in which case the rest
        // waits for a later pass; a zero write or another error, such as EPIPE with SIGPIPE
        // ignored, gives up on the input.
        while (inFd >= 0 && written < options.input.size()) {
            const ssize_t w = ::write(inFd, options.input.constData() + written, size_t(options.input.size() - written));
            if (w > 0) {
                written += w;
            } else {
                if (w < 0 && (errno == EAGAIN || errno == EINTR))
                    break;
                closeFd(inFd); // the child closed its input
            }
        }
        // Closing after the last byte lets the child see end of input.
        if (inFd >= 0 && written == options.input.size())
            closeFd(inFd);
        // The loop ends when the child is reaped, even while something it started still holds the
        // pipes open.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            run.finished = true;
            run.exitCode = exitCodeOf(status);
            break;
        }
        // Past the deadline the child is killed and reaped; finished stays false and exitCode
        // stays -1.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
    }
    // What the child wrote before it ended (servers it started may hold the pipes open).
    if (outFd >= 0)
        drain(outFd, run.out);
    if (errFd >= 0)
        drain(errFd, run.err);
    closeFd(inFd), closeFd(outFd), closeFd(errFd);
    return run;
}

// Standard input reads /dev/null; standard output is opened for appending (created with mode
// 0644); standard error duplicates it. setpgroup 0 makes the child lead a new group whose id is
// its pid, which is why the destructor can signal -m_pid.
ChildProcess::ChildProcess(const QString& program, const QStringList& arguments, const QString& logFile,
                           const QList<QPair<QString, QString>>& environment)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray log = logFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(logFile);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    Lists lists(program, arguments, environment);
    if (::posix_spawnp(&m_pid, lists.argv[0], &actions, &attributes, lists.argv.data(), lists.envp.data()) != 0)
        m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess()
{
    if (m_pid <= 0)
        return;
    // The group: the program and whatever it started.
    ::kill(-m_pid, SIGTERM);
    int status = 0;
    // Polls 250 times at 20 ms, about 5 seconds, for the program itself to exit.
    for (int i = 0; i < 250; ++i) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            ::kill(-m_pid, SIGKILL); // what outlived the program
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
}

} // namespace mx::test
