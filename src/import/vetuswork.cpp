// The work folder of the Vetus import: the source's files are copied beside the shop's work
// folder while the import's transaction is open, and take its place after the commit
// (shop/workswap.h).
#include "import/vetus_p.h"

#include "platform/files.h"
#include "platform/filesystem.h"
#include "shop/workswap.h"

#include <QDir>
#include <QFileInfo>

namespace mx::vetus {

QString preparaLavoro(const QString& sourceWork, const QString& shopFolder, quint32* numero)
{
    // Each entry by its own bytes: two names that read alike (one in UTF-8, one in the code
    // page) are two files, and both arrive.
    const fs::Place source = fs::place(sourceWork);
    QList<fs::DirEntry> entries;
    if (!sourceWork.isEmpty() && QFileInfo(sourceWork).isDir() && !fs::listEntries(source, &entries))
        throw ErroreImportazione { fs::lastError() };
    const QString folder = nuovaCartellaLavoro(shopFolder, numero);
    if (folder.isEmpty())
        throw ErroreImportazione { fs::lastError() };
    const fs::Place target = fs::place(folder);
    for (const fs::DirEntry& e : entries) {
        const fs::Place from = fs::entryPlace(source, e);
        // Ordinary files only: a link is never followed out of the source's folder.
        if (e.kind == fs::EntryKind::Link || e.kind == fs::EntryKind::Other)
            logSkipped(from.path);
        if (e.kind != fs::EntryKind::File || e.name.startsWith(QLatin1Char('.')))
            continue; // a sub-folder, a hidden file
        if (!fs::copy(from, fs::copyPlace(target, e))) {
            const QString reason = fs::lastError();
            QDir(folder).removeRecursively();
            throw ErroreImportazione { QStringLiteral("Impossibile copiare il file \"") + from.path + QStringLiteral("\"")
                                       + (reason.isEmpty() ? QString() : QStringLiteral(":\r\n") + reason) };
        }
    }
    // Each copy reached the disk before its rename; the folder's entries, and the folder in the
    // shop folder, are on the disk too before the commit makes them the shop's.
    if (!fs::syncFiles({ folder })) {
        const QString reason = fs::lastError();
        QDir(folder).removeRecursively();
        throw ErroreImportazione { reason };
    }
    return folder;
}

} // namespace mx::vetus
