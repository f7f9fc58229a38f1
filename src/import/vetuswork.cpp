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
    QStringList names;
    if (!sourceWork.isEmpty() && QFileInfo(sourceWork).isDir()) {
        // Ordinary files only: a link is never followed out of the source's folder.
        if (!fs::list(sourceWork, false, &names))
            throw ErroreImportazione { fs::lastError() };
        logSkippedEntries(sourceWork);
    }
    const QString folder = nuovaCartellaLavoro(shopFolder, numero);
    if (folder.isEmpty())
        throw ErroreImportazione { fs::lastError() };
    QStringList copied;
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('.')))
            continue; // hidden
        const QString from = joinPath(sourceWork, name);
        copied << joinPath(folder, name);
        if (!copyFile(from, copied.last())) {
            const QString reason = fs::lastError();
            QDir(folder).removeRecursively();
            throw ErroreImportazione { QStringLiteral("Impossibile copiare il file \"") + from + QStringLiteral("\"")
                                       + (reason.isEmpty() ? QString() : QStringLiteral(":\r\n") + reason) };
        }
    }
    // The folder's entries are on the disk too before the commit makes them the shop's.
    if (!fs::syncFiles(copied.isEmpty() ? QStringList { folder } : copied)) {
        const QString reason = fs::lastError();
        QDir(folder).removeRecursively();
        throw ErroreImportazione { reason };
    }
    return folder;
}

} // namespace mx::vetus
