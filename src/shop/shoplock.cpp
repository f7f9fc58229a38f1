#include "shop/shoplock.h"

#include "platform/db/database.h"
#include "platform/files.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mx {

namespace {

// Opens the ordinary file at path for its lock: for writing where it can (a network file system
// lends an exclusive lock only to a file open for writing; nothing is written), else for
// reading. -1 when there is no such file.
int apriPerBlocco(const QString& path, struct stat* st)
{
    const QByteArray name = QFile::encodeName(path);
    // Never waiting on a pipe put under the name.
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0 && (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

} // namespace

BloccoNegozio::BloccoNegozio(const QString& folder)
    : m_catalogo(joinPath(folder, QStringLiteral("catalog.mdb")))
{
    const auto inUso = [&] { return DbError(DbErrorKind::InUse, QStringLiteral("shop in use: ") + m_catalogo); };
    for (int tentativo = 0; tentativo < 16; ++tentativo) {
        // This process has the shop open (its database holds the lock): no other process holds
        // it, nor works on the folder. No descriptor of the file is opened then: closing one
        // would drop every POSIX lock this process holds on it, the open database's own among
        // them.
        if (Database::isOpenHere(m_catalogo))
            return;
        struct stat aperto {};
        const int fd = apriPerBlocco(m_catalogo, &aperto);
        if (fd < 0)
            return;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            throw inUso();
        }
        struct stat nominato {};
        if (::stat(QFile::encodeName(m_catalogo).constData(), &nominato) == 0 && nominato.st_dev == aperto.st_dev
            && nominato.st_ino == aperto.st_ino) {
            m_fds.append(fd);
            return;
        }
        ::close(fd); // another file took the name meanwhile: that one
    }
    throw inUso();
}

BloccoNegozio::~BloccoNegozio()
{
    for (const int fd : std::as_const(m_fds)) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
}

bool BloccoNegozio::segui(const QString& path)
{
    struct stat aperto {};
    const int fd = apriPerBlocco(path, &aperto);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fds.append(fd);
        return true;
    }
    if (fd >= 0)
        ::close(fd);
    return false;
}

} // namespace mx
