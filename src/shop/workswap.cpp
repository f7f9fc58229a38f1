#include "shop/workswap.h"

#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "shop/shopfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace mx {

namespace {

const QString kPreparata = QStringLiteral(".work-import-");
const QString kPrecedente = QStringLiteral(".work-old-");

// A hidden name of folder that nothing holds yet: left-overs are never listed as shop files.
QString nomeLibero(const QString& folder, const QString& prefix, quint32* numero = nullptr)
{
    for (;;) {
        // Never 0: the header holds 0 when no swap is pending.
        const quint32 n = QRandomGenerator::global()->bounded(1u, 0x7fffffffu);
        const QString path = joinPath(folder, prefix + QString::number(n, 16));
        if (!QFileInfo::exists(path)) {
            if (numero)
                *numero = n;
            return path;
        }
    }
}

// Moves into work what emptying the previous work folder old would have left there
// (SvuotaCartella: sub-folders, hidden entries, read-only files, links and special files),
// removes the rest of old and, when nothing is left in it, old itself. Each entry by its own
// bytes.
void conserva(const QString& old, const QString& work)
{
    const fs::Place from = fs::place(old), to = fs::place(work);
    QList<fs::DirEntry> entries;
    (void)fs::listEntries(from, &entries);
    for (const fs::DirEntry& e : entries) {
        const fs::Place entry = fs::entryPlace(from, e), target = fs::copyPlace(to, e);
        if (eliminataSvuotando(e, entry))
            (void)fs::remove(entry);
        else if (!fs::entryStatus(target))
            (void)fs::rename(entry, target);
    }
    QDir().rmdir(old);
}

QStringList cartelleConPrefisso(const QString& shopFolder, const QString& prefix)
{
    QStringList found;
    for (const QFileInfo& entry :
         QDir(shopFolder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (entry.fileName().startsWith(prefix))
            found << entry.absoluteFilePath();
    return found;
}

} // namespace

QString nuovaCartellaLavoro(const QString& shopFolder, quint32* numero)
{
    const QString folder = nomeLibero(shopFolder, kPreparata, numero);
    return fs::makeFolder(folder) ? folder : QString();
}

void segnaCartellaLavoro(Database& db, quint32 numero)
{
    db.execute(QStringLiteral("PRAGMA user_version = %1").arg(numero));
}

void sostituisciLavoro(const QString& prepared, const QString& work)
{
    const QFileInfo info(work);
    if (!info.exists() && !info.isSymLink()) {
        if (fs::rename(prepared, work))
            return;
    } else if (info.isDir()) {
        const QString old = nomeLibero(info.absolutePath(), kPrecedente);
        if (fs::rename(work, old)) {
            if (fs::rename(prepared, work)) {
                conserva(old, work);
                return;
            }
            (void)fs::rename(old, work);
        }
    }
    // The folders could not be swapped: the files one by one, as far as they go, each by its
    // own bytes (twin names stay two files).
    (void)fs::makeFolder(work);
    SvuotaCartella(work);
    const fs::Place from = fs::place(prepared), to = fs::place(work);
    QList<fs::DirEntry> entries;
    (void)fs::listEntries(from, &entries);
    for (const fs::DirEntry& e : entries) {
        if (e.kind != fs::EntryKind::File || e.name.startsWith(QLatin1Char('.')))
            continue;
        const fs::Place file = fs::entryPlace(from, e), target = fs::copyPlace(to, e);
        if (!fs::rename(file, target))
            (void)fs::copy(file, target);
    }
    QDir(prepared).removeRecursively();
}

void riparaLavoro(Database& db, const QString& shopFolder, const QString& workName)
{
    const QStringList preparate = cartelleConPrefisso(shopFolder, kPreparata);
    const QStringList precedenti = cartelleConPrefisso(shopFolder, kPrecedente);
    if (preparate.isEmpty() && precedenti.isEmpty())
        return;
    quint32 segnata = 0;
    try {
        segnata = quint32(db.scalar(QStringLiteral("PRAGMA user_version")).toInt());
    } catch (const DbError&) {
    }
    const QString work = joinPath(shopFolder, workName);
    const QString committed = segnata ? joinPath(shopFolder, kPreparata + QString::number(segnata, 16)) : QString();
    for (const QString& folder : preparate) {
        if (folder != committed)
            QDir(folder).removeRecursively(); // its change never committed
        else if (!QFileInfo::exists(work))
            (void)fs::rename(folder, work); // stopped between the two renames of the swap
        else
            sostituisciLavoro(folder, work); // stopped between the commit and the swap
    }
    // A previous work folder moved aside: emptied into the new one, or put back when there is
    // none (the swap had not begun).
    for (const QString& old : precedenti) {
        if (!QFileInfo::exists(work))
            (void)fs::rename(old, work);
        else
            conserva(old, work);
    }
}

} // namespace mx
