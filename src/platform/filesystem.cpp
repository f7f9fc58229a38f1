#include "platform/filesystem.h"

#include "platform/codepage.h"
#include "platform/serialworker.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace mx::fs {

namespace {

std::atomic<FaultInjection*> g_faults{nullptr}; // read by a collector's sync thread too
thread_local QString t_lastError;
thread_local int t_lastErrorCode = 0;

QByteArray native(const QString& path) { return nativePath(path); }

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

bool sameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool syncPath(const QString& path, bool folder)
{
    const int fd = ::open(native(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("Apertura di"), path, errno);
    const bool ok = syncFd(fd, path);
    closeQuietly(fd);
    return ok;
}

bool setModified(int fd, const QString& path, const timespec& modified)
{
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = modified;
    if (::futimens(fd, times) != 0)
        return fail(QStringLiteral("Data di modifica di"), path, errno);
    return true;
}

QString parentOf(const QString& path)
{
    const QString p = QFileInfo(path).path();
    return p.isEmpty() ? QStringLiteral(".") : p;
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes); // decoded here, when it becomes text
    return !utf8.hasError();
}

} // namespace

QString decodeName(const QByteArray& name)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(name);
    return utf8.hasError() ? fromCp1252(name) : text;
}

namespace {

// The bytes of name in the folder whose path on disk is prefix (ended by "/", or empty): the
// name in UTF-8, unless only its code-page spelling exists there (only bytes that are not UTF-8
// read as the code page).
QByteArray spelled(const QByteArray& prefix, const QString& name)
{
    const QByteArray utf8 = prefix + name.toUtf8();
    struct stat st {};
    if (isAscii(name.toUtf8()) || ::lstat(utf8.constData(), &st) == 0 || errno != ENOENT || !isCp1252(name))
        return utf8;
    const QByteArray codePage = toCp1252(name);
    if (!isUtf8(codePage) && ::lstat((prefix + codePage).constData(), &st) == 0)
        return prefix + codePage;
    return utf8;
}

// The path on disk of the entry name (bytes) of the folder at folder (bytes).
QByteArray inFolder(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString inFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

QByteArray nativePath(const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    if (isAscii(utf8))
        return utf8; // one spelling only
    struct stat st {};
    if (::lstat(utf8.constData(), &st) == 0 || errno != ENOENT)
        return utf8;
    // Some part is missing as UTF-8: its folder spelled as on disk, then the name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return spelled(slash < 0 ? QByteArray() : nativePath(path.left(slash)) + '/', path.mid(slash + 1));
}

Place place(const QString& path) { return { path, nativePath(path) }; }

Place entryPlace(const Place& folder, const DirEntry& entry)
{
    return { inFolder(folder.path, entry.name), inFolder(folder.native, entry.native), true };
}

Place copyPlace(const Place& to, const DirEntry& entry)
{
    const QByteArray prefix = inFolder(to.native, QByteArray());
    return { inFolder(to.path, entry.name), entry.twin ? prefix + entry.native : spelled(prefix, entry.name), true };
}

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

// Opens a file to read it whole or in part: its descriptor and size (and, when asked, its
// status), or -1 (the failure noted). With onlyFile, nothing but an ordinary file: a pipe opens
// without waiting for a writer, to be refused; and at a place found by a listing, only the
// entry itself: a link put under its name is refused (ELOOP), never followed.
int openToRead(const Place& file, qint64* size, struct stat* info = nullptr, bool onlyFile = false)
{
    const QString& path = file.path;
    if (failInjected(Op::Open, path))
        return -1;
    const int flags = (onlyFile ? O_NONBLOCK : 0) | (onlyFile && file.listed ? O_NOFOLLOW : 0);
    const int fd = ::open(file.native.constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) {
        fail(QStringLiteral("Apertura di"), path, errno);
        return -1;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || S_ISDIR(st.st_mode) || (onlyFile && !S_ISREG(st.st_mode))) {
        const int e = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        closeQuietly(fd);
        fail(QStringLiteral("Lettura di"), path, e);
        return -1;
    }
    if (failInjected(Op::Read, path)) {
        closeQuietly(fd);
        return -1;
    }
    *size = qint64(st.st_size);
    if (info)
        *info = st;
    return fd;
}

// Reads the file open as fd (size bytes long, as it was opened) whole, or its first limit bytes,
// and closes it.
bool readOpen(int fd, const QString& path, qint64 limit, qint64 size, QByteArray* out)
{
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

} // namespace

bool readFile(const QString& path, QByteArray* out, qint64 limit)
{
    out->clear();
    qint64 size = 0;
    const int fd = openToRead(place(path), &size);
    return fd >= 0 && readOpen(fd, path, limit, size, out);
}

bool readFileTail(const QString& path, qint64 count, QByteArray* out)
{
    out->clear();
    qint64 size = 0;
    const int fd = openToRead(place(path), &size);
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

namespace {

const QByteArray kTemporarySuffix = QByteArrayLiteral(".mxnew");
// Temporary names a write tries before it gives up: the entries that can hold them all are
// links, pipes and files of running writes, never left-overs (those are removed).
constexpr int kTemporaryNames = 16;

// The temporary file of a write: its path as text (for messages and the fault plan) and on disk.
struct Temporary {
    QString path;
    QByteArray native;
};

// The temporary name number n of a write to path (target on disk): the name + ".mxnew", then
// ".mxnew1" and on. shortName: a hidden name made from a hash of the name, for a name too long
// to take the suffix.
Temporary temporaryName(const QString& path, const QByteArray& target, int n, bool shortName)
{
    const QByteArray suffix = n == 0 ? kTemporarySuffix : kTemporarySuffix + QByteArray::number(n);
    if (!shortName)
        return { path + QString::fromLatin1(suffix), target + suffix };
    const qsizetype cut = target.lastIndexOf('/') + 1;
    const QByteArray name = '.' + QCryptographicHash::hash(target.mid(cut), QCryptographicHash::Sha1).toHex().left(16)
        + suffix;
    return { path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + QString::fromLatin1(name), target.left(cut) + name };
}

// Locks the file open as fd (path: its name, for the fault plan) against other writes: 0, or
// why it could not: EWOULDBLOCK when another holds it, anything else where the file system
// has no locks.
int lockFile(int fd, const QString& path)
{
    if (failInjected(Op::Lock, path))
        return lastErrorCode();
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

// Whether the name on disk still holds the file open as fd.
bool stillNamed(int fd, const QByteArray& name)
{
    struct stat mine {}, named {};
    return ::fstat(fd, &mine) == 0 && ::lstat(name.constData(), &named) == 0 && sameEntry(mine, named);
}

// Where the file system has no locks, a temporary file that nothing changed for so long is
// taken for the left-over of a stopped write. A running write changes its file at every step
// up to the sync before its rename; a write held up for longer loses its file and fails at its
// rename, reporting it (putInPlace).
constexpr qint64 kLeftoverAge = 60 * 60;

std::atomic<qint64> g_clockShift{0};

// Whether the file of status st last changed kLeftoverAge ago or earlier. The change time,
// which no write can set back (unlike the modification time a copy sets).
bool unchangedForLong(const struct stat& st)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) + g_clockShift.load() - qint64(st.st_ctim.tv_sec) >= kLeftoverAge;
}

// Removes the file at temporary when a write that stopped before its end left it: an ordinary
// file that no running write holds locked (where there are no locks: one unchanged for
// kLeftoverAge). Anything else (a link, a pipe, a folder, a file whose write runs) stays. True
// when the name is free afterwards.
bool removeLeftover(const Temporary& temporary)
{
    const QByteArray& name = temporary.native;
    struct stat named {};
    if (::lstat(name.constData(), &named) != 0)
        return errno == ENOENT;
    if (!S_ISREG(named.st_mode))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened {};
    bool leftover = ::fstat(fd, &opened) == 0 && sameEntry(opened, named);
    if (leftover) {
        // Locked here, no write can take it any more; without locks, a write that took the name
        // meanwhile has a new file there, which the check of the name below tells apart.
        const int locked = lockFile(fd, temporary.path);
        leftover = locked == 0 || (locked != EWOULDBLOCK && unchangedForLong(opened));
    }
    leftover = leftover && stillNamed(fd, name);
    const bool removed = leftover && (::unlink(name.constData()) == 0 || errno == ENOENT);
    closeQuietly(fd);
    return removed;
}

// Creates the temporary file of a write to target: new, never through a link, locked until the
// write ends. The descriptor, or -1 with the failure noted.
int createTemporary(const Place& target, mode_t mode, Temporary* temporary)
{
    bool shortName = false;
    bool retried = false;
    for (int n = 0; n < kTemporaryNames; ++n) {
        *temporary = temporaryName(target.path, target.native, n, shortName);
        if (failInjected(Op::Open, temporary->path))
            return -1;
        const int fd = ::open(temporary->native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Another write may take the new file for a left-over before it is locked: held
            // locked by it right now, or gone from the name (then another file may be there).
            // A file system without locks leaves it unlocked; its age keeps it from the others.
            if (lockFile(fd, temporary->path) != EWOULDBLOCK && stillNamed(fd, temporary->native))
                return fd;
            ::close(fd); // the next name
        } else if (errno == ENAMETOOLONG && !shortName) {
            shortName = true;
            n = -1;
            continue;
        } else if (errno != EEXIST) {
            fail(QStringLiteral("Creazione di"), temporary->path, errno);
            return -1;
        } else if (!retried && removeLeftover(*temporary)) {
            retried = true;
            --n; // the same name again
            continue;
        }
        retried = false;
    }
    t_lastError = QStringLiteral("Impossibile scrivere ") + target.path
        + QStringLiteral(": i nomi dei file provvisori, da ") + temporaryName(target.path, target.native, 0, shortName).path
        + QStringLiteral(" a ") + temporaryName(target.path, target.native, kTemporaryNames - 1, shortName).path
        + QStringLiteral(", sono tutti occupati (file di altre scritture, in corso o interrotte, o altro). "
                         "Se nessun'altra scrittura è in corso, eliminarli.");
    t_lastErrorCode = errno = EEXIST;
    return -1;
}

// Puts the temporary file (held open by fd) in the place of target, when its name still holds it.
bool putInPlace(int fd, const Temporary& temporary, const QString& path, const QByteArray& target)
{
    if (failInjected(Op::Rename, path))
        return false;
    struct stat mine {}, named {};
    if (::fstat(fd, &mine) != 0)
        return fail(QStringLiteral("Lettura di"), temporary.path, errno);
    if (::lstat(temporary.native.constData(), &named) != 0 || !sameEntry(mine, named))
        return fail(QStringLiteral("Il file provvisorio è stato sostituito da un altro:"), temporary.path,
                    S_ISLNK(named.st_mode) ? ELOOP : ESTALE);
    if (::rename(temporary.native.constData(), target.constData()) != 0)
        return fail(QStringLiteral("Cambio di nome di ") + temporary.path + QStringLiteral(" in"), path, errno);
    return true;
}

// Removes the temporary file held open by fd, unless its name holds something else by now.
void removeTemporary(int fd, const QByteArray& temporary)
{
    struct stat mine {}, named {};
    if (::fstat(fd, &mine) == 0 && ::lstat(temporary.constData(), &named) == 0 && sameEntry(mine, named))
        ::unlink(temporary.constData());
}

bool writeAtomicWithTime(const Place& file, const QByteArray& bytes, Durability durability,
                         const std::optional<timespec>& modified, SyncCollector* collector)
{
    const QString& path = file.path;
    const QByteArray& target = file.native;
    // The mode of the file under that name itself, never of what a link there points to, and
    // never a set-ID or sticky bit.
    mode_t mode = 0666;
    struct stat old {};
    const bool hadOld = ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    if (hadOld)
        mode = old.st_mode & 0777;
    Temporary temporary;
    const int fd = createTemporary(file, mode, &temporary);
    if (fd < 0)
        return false;
    if (hadOld)
        ::fchmod(fd, mode); // the umask may have narrowed it; a failure keeps the default
    if (durability != Durability::Deferred)
        collector = nullptr;
    bool ok = writeAll(fd, temporary.path, bytes.constData(), bytes.size());
    if (ok && modified)
        ok = setModified(fd, temporary.path, *modified);
    if (ok && !collector && durability != Durability::Scratch)
        ok = syncFd(fd, temporary.path);
    // A second descriptor keeps the lock (and the file) until it is in place; closing the first
    // reports a write the system had delayed.
    const int held = ok ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (ok && held < 0)
        ok = fail(QStringLiteral("Chiusura di"), temporary.path, errno);
    if (!ok) {
        removeTemporary(fd, temporary.native);
        closeQuietly(fd);
        return false;
    }
    if (::close(fd) != 0)
        ok = fail(QStringLiteral("Chiusura di"), temporary.path, errno);
    if (ok)
        ok = putInPlace(held, temporary, path, target);
    if (!ok)
        removeTemporary(held, temporary.native);
    closeQuietly(held);
    if (!ok)
        return false;
    if (collector)
        collector->record(path);
    return true;
}

} // namespace

bool writeAtomic(const QString& path, const QByteArray& bytes, Durability durability, const QDateTime& modified,
                 SyncCollector* collector)
{
    std::optional<timespec> time;
    if (modified.isValid()) {
        const qint64 ms = modified.toMSecsSinceEpoch();
        timespec t {};
        t.tv_sec = time_t(ms / 1000);
        t.tv_nsec = long(ms % 1000) * 1000000L;
        if (t.tv_nsec < 0) {
            t.tv_sec -= 1;
            t.tv_nsec += 1000000000L;
        }
        time = t;
    }
    return writeAtomicWithTime(place(path), bytes, durability, time, collector);
}

bool copy(const Place& from, const Place& to, Durability durability)
{
    qint64 size = 0;
    struct stat st {};
    const int fd = openToRead(from, &size, &st, true);
    if (fd < 0)
        return false;
    QByteArray bytes;
    const bool read = readOpen(fd, from.path, -1, size, &bytes);
    if (!read)
        return false;
    return writeAtomicWithTime(to, bytes, durability, st.st_mtim, nullptr);
}

bool copy(const QString& from, const QString& to, Durability durability)
{
    return copy(place(from), place(to), durability);
}

bool createNew(const QString& path)
{
    if (failInjected(Op::Open, path))
        return false;
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(QStringLiteral("Creazione di"), path, errno);
    ::close(fd);
    return true;
}

bool openForWriting(QFile& file, const QString& path, bool append)
{
    file.close();
    if (failInjected(Op::Open, path))
        return false;
    // O_NONBLOCK: a pipe without a reader must not hold the program; it is refused below anyway.
    const int fd = ::open(native(path).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0), 0666);
    if (fd < 0)
        return fail(QStringLiteral("Apertura di"), path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISREG(st.st_mode) ? errno : EEXIST;
        closeQuietly(fd);
        return fail(QStringLiteral("Apertura di"), path, e);
    }
    if (::fcntl(fd, F_SETFL, append ? O_APPEND : 0) != 0 || (!append && ::ftruncate(fd, 0) != 0)) {
        const int e = errno;
        closeQuietly(fd);
        return fail(QStringLiteral("Scrittura di"), path, e);
    }
    if (!file.open(fd, append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly,
                   QFileDevice::AutoCloseHandle)) {
        closeQuietly(fd);
        return fail(QStringLiteral("Apertura di"), path, EIO);
    }
    return true;
}

bool rename(const Place& from, const Place& to)
{
    if (failInjected(Op::Rename, to.path))
        return false;
    struct stat moved {}, replaced {};
    if (::lstat(from.native.constData(), &moved) == 0 && S_ISLNK(moved.st_mode)
        && ::lstat(to.native.constData(), &replaced) == 0 && !S_ISLNK(replaced.st_mode))
        return fail(QStringLiteral("Cambio di nome di ") + from.path + QStringLiteral(" (un collegamento) in"), to.path,
                    ELOOP);
    if (::rename(from.native.constData(), to.native.constData()) != 0)
        return fail(QStringLiteral("Cambio di nome di ") + from.path + QStringLiteral(" in"), to.path, errno);
    return true;
}

bool rename(const QString& from, const QString& to) { return rename(place(from), place(to)); }

bool link(const QString& from, const QString& to)
{
    if (failInjected(Op::Write, to))
        return false;
    if (::link(native(from).constData(), native(to).constData()) != 0)
        return fail(QStringLiteral("Collegamento di ") + from + QStringLiteral(" come"), to, errno);
    return true;
}

bool remove(const Place& file)
{
    if (failInjected(Op::Remove, file.path))
        return false;
    if (::unlink(file.native.constData()) != 0 && errno != ENOENT)
        return fail(QStringLiteral("Eliminazione di"), file.path, errno);
    return true;
}

bool remove(const QString& path) { return remove(place(path)); }

namespace {

bool isFolder(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes folder and its missing parents (each existing part as it is spelled on disk); errno
// tells why not.
bool makePath(const QString& folder)
{
    struct stat st {};
    if (::stat(native(folder).constData(), &st) == 0) {
        errno = S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        return S_ISDIR(st.st_mode);
    }
    if (errno != ENOENT)
        return false;
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && !makePath(folder.left(slash)))
        return false;
    const QByteArray path = native(folder);
    if (::mkdir(path.constData(), 0777) == 0)
        return true;
    return errno == EEXIST && isFolder(path); // made meanwhile
}

} // namespace

bool makeFolder(const QString& folder)
{
    if (failInjected(Op::MakeFolder, folder))
        return false;
    if (makePath(folder))
        return true;
    return fail(QStringLiteral("Creazione della cartella"), folder, errno ? errno : EACCES);
}

bool makeFolder(const Place& folder)
{
    if (failInjected(Op::MakeFolder, folder.path))
        return false;
    if (::mkdir(folder.native.constData(), 0777) == 0)
        return true;
    const int error = errno;
    // One there already: a folder itself, never a link to one.
    struct stat st {};
    if (error == EEXIST && ::lstat(folder.native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    return fail(QStringLiteral("Creazione della cartella"), folder.path, error == EEXIST ? ENOTDIR : error);
}

namespace {

bool exists(const QString& path)
{
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0;
}

// A file removed since it was written (a scratch merge) leaves nothing to sync but its
// folder's entry.
bool syncRecordedFile(const QString& p)
{
    if (!exists(p) && exists(parentOf(p)))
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

namespace {

EntryKind kindOf(mode_t mode)
{
    return S_ISREG(mode) ? EntryKind::File : S_ISDIR(mode) ? EntryKind::Folder : S_ISLNK(mode) ? EntryKind::Link : EntryKind::Other;
}

} // namespace

std::optional<EntryStatus> entryStatus(const Place& at)
{
    struct stat st {};
    if (::lstat(at.native.constData(), &st) != 0)
        return std::nullopt;
    return EntryStatus { kindOf(st.st_mode), (st.st_mode & S_IWUSR) != 0 };
}

bool listEntries(const QString& folder, QList<DirEntry>* entries) { return listEntries(place(folder), entries); }

bool listEntries(const Place& folder, QList<DirEntry>* entries)
{
    entries->clear();
    if (failInjected(Op::List, folder.path))
        return false;
    const QByteArray& dirPath = folder.native;
    const int fd = ::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.listed ? O_NOFOLLOW : 0));
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return fail(QStringLiteral("Lettura della cartella"), folder.path, error);
    }
    QHash<QString, int> seen;
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        const QByteArray bytes(n);
        EntryKind kind = e->d_type == DT_REG ? EntryKind::File
            : e->d_type == DT_DIR            ? EntryKind::Folder
            : e->d_type == DT_LNK            ? EntryKind::Link
                                             : EntryKind::Other;
        if (e->d_type == DT_UNKNOWN) {
            // The entry itself, never what a link points to.
            const std::optional<EntryStatus> status = entryStatus({ QString(), inFolder(dirPath, bytes) });
            if (!status)
                continue; // gone meanwhile
            kind = status->kind;
        }
        entries->append(DirEntry { decodeName(bytes), kind, bytes });
        ++seen[entries->last().name];
    }
    ::closedir(dir);
    for (DirEntry& e : *entries)
        e.twin = seen.value(e.name) > 1;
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

ClockShift::ClockShift(qint64 seconds) : m_previous(g_clockShift.exchange(seconds)) {}

ClockShift::~ClockShift() { g_clockShift = m_previous; }

QString lastError() { return t_lastError; }

int lastErrorCode() { return t_lastErrorCode; }

} // namespace mx::fs
