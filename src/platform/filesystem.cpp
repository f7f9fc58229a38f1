#include "platform/filesystem.h"

#include "platform/serialworker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mx::fs {

namespace {

std::atomic<FaultInjection*> g_faults{nullptr}; // read by a collector's sync thread too
thread_local QString t_lastError;
thread_local int t_lastErrorCode = 0;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool fail(const QString& what, const QString& path, int error)
{
    t_lastError = what + QStringLiteral(" ") + path + QStringLiteral(": ")
        + QString::fromLocal8Bit(std::strerror(error));
    t_lastErrorCode = error;
    errno = error;
    return false;
}

bool failInjected(Op op, const QString& path)
{
    const FaultInjection* plan = g_faults.load();
    if (!injected(op, path))
        return false;
    fail(QStringLiteral("(guasto simulato)"), path, plan ? plan->error() : EIO);
    return true;
}

// Closes fd, keeping errno of an earlier failure.
void closeQuietly(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

bool writeAll(int fd, const QString& path, const char* data, qint64 size)
{
    if (failInjected(Op::Write, path))
        return false;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("Scrittura di"), path, errno);
        }
        data += n;
        size -= n;
    }
    return true;
}

bool syncFd(int fd, const QString& path)
{
    if (failInjected(Op::Sync, path))
        return false;
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("Sincronizzazione di"), path, errno);
    return true;
}

bool syncPath(const QString& path, bool folder)
{
    const int fd = ::open(native(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("Apertura di"), path, errno);
    const bool ok = syncFd(fd, path);
    closeQuietly(fd);
    return ok;
}

bool setModified(int fd, const QString& path, const QDateTime& modified)
{
    const qint64 ms = modified.toMSecsSinceEpoch();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000L;
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000L;
    }
    if (::futimens(fd, times) != 0)
        return fail(QStringLiteral("Data di modifica di"), path, errno);
    return true;
}

QString parentOf(const QString& path)
{
    const QString p = QFileInfo(path).path();
    return p.isEmpty() ? QStringLiteral(".") : p;
}

} // namespace

FaultInjection::FaultInjection(std::function<bool(Op, const QString&)> fail, int error)
    : m_fail(std::move(fail)), m_error(error), m_previous(g_faults)
{
    g_faults = this;
}

FaultInjection::~FaultInjection() { g_faults = m_previous; }

bool injected(Op op, const QString& path)
{
    FaultInjection* plan = g_faults.load();
    if (!plan || !plan->m_fail || !plan->m_fail(op, path))
        return false;
    ++plan->m_failures;
    return true;
}

namespace {

// Opens a file to read it whole or in part: its descriptor and size, or -1 (the failure noted).
int openToRead(const QString& path, qint64* size)
{
    if (failInjected(Op::Open, path))
        return -1;
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(QStringLiteral("Apertura di"), path, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        closeQuietly(fd);
        fail(QStringLiteral("Lettura di"), path, e);
        return -1;
    }
    if (failInjected(Op::Read, path)) {
        closeQuietly(fd);
        return -1;
    }
    *size = qint64(st.st_size);
    return fd;
}

} // namespace

bool readFile(const QString& path, QByteArray* out, qint64 limit)
{
    out->clear();
    qint64 size = 0;
    const int fd = openToRead(path, &size);
    if (fd < 0)
        return false;
    QByteArray bytes;
    const qint64 wanted = limit < 0 ? size : std::min<qint64>(limit, size);
    bytes.reserve(qsizetype(wanted));
    char buf[64 * 1024];
    for (;;) {
        const qint64 room = limit < 0 ? qint64(sizeof buf) : std::min<qint64>(qint64(sizeof buf), limit - bytes.size());
        if (room <= 0)
            break;
        const ssize_t n = ::read(fd, buf, size_t(room));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            closeQuietly(fd);
            return fail(QStringLiteral("Lettura di"), path, e);
        }
        if (n == 0)
            break;
        bytes.append(buf, n);
    }
    ::close(fd);
    *out = std::move(bytes);
    return true;
}

bool readFileTail(const QString& path, qint64 count, QByteArray* out)
{
    out->clear();
    qint64 size = 0;
    const int fd = openToRead(path, &size);
    if (fd < 0)
        return false;
    const qint64 wanted = std::min<qint64>(std::max<qint64>(count, 0), size);
    QByteArray bytes(qsizetype(wanted), Qt::Uninitialized);
    qint64 done = 0;
    while (done < wanted) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(wanted - done), off_t(size - wanted + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : EIO;
            closeQuietly(fd);
            return fail(QStringLiteral("Lettura di"), path, e);
        }
        done += n;
    }
    ::close(fd);
    *out = std::move(bytes);
    return true;
}

bool writeAtomic(const QString& path, const QByteArray& bytes, Durability durability, const QDateTime& modified,
                 SyncCollector* collector)
{
    const QString temporary = path + QStringLiteral(".mxnew");
    if (failInjected(Op::Open, temporary))
        return false;
    const QByteArray target = native(path);
    const QByteArray tmp = native(temporary);
    mode_t mode = 0666;
    struct stat old {};
    const bool hadOld = ::stat(target.constData(), &old) == 0;
    if (hadOld)
        mode = old.st_mode & 07777;
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return fail(QStringLiteral("Creazione di"), temporary, errno);
    if (hadOld)
        ::fchmod(fd, mode); // the umask may have narrowed it; a failure keeps the default
    if (durability != Durability::Deferred)
        collector = nullptr;
    bool ok = writeAll(fd, temporary, bytes.constData(), bytes.size());
    if (ok && modified.isValid())
        ok = setModified(fd, temporary, modified);
    if (ok && !collector && durability != Durability::Scratch)
        ok = syncFd(fd, temporary);
    if (::close(fd) != 0 && ok)
        ok = fail(QStringLiteral("Chiusura di"), temporary, errno);
    if (ok)
        ok = rename(temporary, path);
    if (!ok) {
        ::unlink(tmp.constData());
        return false;
    }
    if (collector)
        collector->record(path);
    return true;
}

bool rename(const QString& from, const QString& to)
{
    if (failInjected(Op::Rename, to))
        return false;
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        return fail(QStringLiteral("Cambio di nome di ") + from + QStringLiteral(" in"), to, errno);
    return true;
}

bool link(const QString& from, const QString& to)
{
    if (failInjected(Op::Write, to))
        return false;
    if (::link(native(from).constData(), native(to).constData()) != 0)
        return fail(QStringLiteral("Collegamento di ") + from + QStringLiteral(" come"), to, errno);
    return true;
}

bool remove(const QString& path)
{
    if (failInjected(Op::Remove, path))
        return false;
    if (::unlink(native(path).constData()) != 0 && errno != ENOENT)
        return fail(QStringLiteral("Eliminazione di"), path, errno);
    return true;
}

bool makeFolder(const QString& folder)
{
    if (failInjected(Op::MakeFolder, folder))
        return false;
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return true;
    return fail(QStringLiteral("Creazione della cartella"), folder, errno ? errno : EACCES);
}

namespace {

// A file removed since it was written (a scratch merge) leaves nothing to sync but its
// folder's entry.
bool syncRecordedFile(const QString& p)
{
    if (!QFileInfo::exists(p) && QFileInfo::exists(parentOf(p)))
        return true;
    return syncPath(p, false);
}

bool syncFolders(const QStringList& paths)
{
    bool ok = true;
    QSet<QString> folders;
    for (const QString& p : paths)
        folders.insert(parentOf(p));
    for (const QString& f : std::as_const(folders))
        ok = syncPath(f, true) && ok;
    return ok;
}

} // namespace

bool syncFiles(const QStringList& paths)
{
    bool ok = true;
    QSet<QString> files;
    for (const QString& p : paths) {
        if (files.contains(p))
            continue; // a file written twice is synced once
        files.insert(p);
        ok = syncRecordedFile(p) && ok;
    }
    return syncFolders(paths) && ok;
}

bool listEntries(const QString& folder, QList<DirEntry>* entries)
{
    entries->clear();
    if (failInjected(Op::List, folder))
        return false;
    const QByteArray dirPath = native(folder);
    DIR* dir = ::opendir(dirPath.constData());
    if (!dir)
        return fail(QStringLiteral("Lettura della cartella"), folder, errno);
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            // The entry itself, never what a link points to.
            struct stat st {};
            const QByteArray full = dirPath + '/' + n;
            if (::lstat(full.constData(), &st) != 0)
                continue; // gone meanwhile
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
        }
        const EntryKind kind = type == DT_REG ? EntryKind::File
            : type == DT_DIR                  ? EntryKind::Folder
            : type == DT_LNK                  ? EntryKind::Link
                                              : EntryKind::Other;
        entries->append(DirEntry { QFile::decodeName(n), kind });
    }
    ::closedir(dir);
    return true;
}

bool list(const QString& folder, bool folders, QStringList* names)
{
    names->clear();
    QList<DirEntry> entries;
    if (!listEntries(folder, &entries))
        return false;
    for (const DirEntry& e : entries)
        if (e.kind == (folders ? EntryKind::Folder : EntryKind::File))
            names->append(e.name);
    return true;
}

QStringList skippedEntries(const QString& folder)
{
    QList<DirEntry> entries;
    QStringList names;
    if (listEntries(folder, &entries))
        for (const DirEntry& e : entries)
            if (e.kind == EntryKind::Link || e.kind == EntryKind::Other)
                names << e.name;
    return names;
}

// Syncs recorded files one after the other on a thread of its own. Every file is tried (a
// failed sync does not stop the others); the first failure's text is kept. A file recorded
// again (written again) is synced again: the later version is the one that counts.
class SyncCollector::Background {
public:
    void push(const QString& path)
    {
        m_worker.post([this, path] {
            if (!syncRecordedFile(path) && m_ok) {
                m_ok = false; // the worker's alone until drain()
                m_error = t_lastError;
            }
        });
    }

    // Waits until every file pushed so far is synced. False, with the first failure's text,
    // when any sync failed.
    bool finish(QString* error)
    {
        m_worker.drain();
        *error = m_error;
        return m_ok;
    }

    ~Background() { m_worker.close(); } // no sync outlives what it uses

private:
    bool m_ok = true;
    QString m_error;
    SerialWorker m_worker;
};

SyncCollector::SyncCollector(When when) : m_when(when) {}

SyncCollector::~SyncCollector()
{
    m_background.reset(); // its running sync ends; the files not synced yet are dropped
}

QStringList SyncCollector::pending() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_files;
}

void SyncCollector::record(const QString& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_files.append(path);
    if (m_when == When::AsRecorded) {
        if (!m_background)
            m_background = std::make_unique<Background>(); // started by the first file
        m_background->push(path);
    }
}

bool SyncCollector::sync()
{
    std::lock_guard<std::mutex> guard(m_lock);
    const QStringList files = std::move(m_files);
    m_files.clear();
    if (!m_background)
        return syncFiles(files);
    QString error;
    const bool filesOk = m_background->finish(&error);
    m_background.reset(); // files recorded from now on start another
    const bool foldersOk = syncFolders(files);
    if (!filesOk)
        t_lastError = error; // the first failure is the one to report
    return filesOk && foldersOk;
}

QString lastError() { return t_lastError; }

int lastErrorCode() { return t_lastErrorCode; }

} // namespace mx::fs
