#pragma once
// The shop's lock: the advisory lock (flock) that the exclusive open of the shop's database
// takes on catalog.mdb (platform/db/database.h), taken here without waiting around what is done
// to the folder's databases while the shop is not open: the clean-up of a stopped conversion,
// the conversion itself and the compaction. So a copy of the program that has the shop open
// keeps them out, and each of them keeps out every other copy (a second start, or another
// computer on a shared folder: a network file system takes flock to its server) until it is
// done, instead of finding its temporary files and removing them, or writing into a file that
// is about to lose the name.
// The lock is the file's, not the name's, and a conversion or a compaction gives the name
// catalog.mdb to another file: it locks that file before the rename (segui), so whatever file
// holds the name is locked from the first step to the last. Whoever locks the file just as it
// loses the name finds so and tries the file that holds it now.
#include <QList>
#include <QString>

namespace mx {

class BloccoNegozio {
public:
    // Throws DbError(InUse) when another process holds the lock; where this process holds it
    // (the shop database open here), nothing more is taken, and no descriptor of the file is
    // opened (closing one would drop the open database's own POSIX locks). A folder without
    // catalog.mdb (or with something else than a file under that name) has no lock to take.
    explicit BloccoNegozio(const QString& folder);
    ~BloccoNegozio();
    BloccoNegozio(const BloccoNegozio&) = delete;
    BloccoNegozio& operator=(const BloccoNegozio&) = delete;

    // Whether the lock was taken here (false where there is no catalog.mdb, or where this
    // process has the shop open).
    bool preso() const { return !m_fds.isEmpty(); }
    // Locks the file at path as well, before it takes the name catalog.mdb. False when it
    // cannot be locked (another process holds it, or there is no such file).
    [[nodiscard]] bool segui(const QString& path);

private:
    QString m_catalogo;
    QList<int> m_fds;
};

} // namespace mx
