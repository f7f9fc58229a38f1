// The work folder of the Vetus import: the source's files are copied beside the shop's work
// folder while the import's transaction is open, and take its place after the commit.
#include "import/vetus_p.h"

#include "platform/files.h"
#include "platform/filesystem.h"
#include "shop/shopfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace mx::vetus {

namespace {

// A hidden name of folder that nothing holds yet: left-overs are never listed as shop files.
QString nomeLibero(const QString& folder, const QString& prefix)
{
    for (;;) {
        const QString path = joinPath(folder, prefix + QString::number(QRandomGenerator::global()->generate(), 16));
        if (!QFileInfo::exists(path))
            return path;
    }
}

// What emptying a folder of its files leaves there (SvuotaCartella): sub-folders, hidden
// entries and read-only files.
bool restaNellaCartella(const QFileInfo& entry)
{
    return !entry.isFile() || entry.fileName().startsWith(QLatin1Char('.'))
        || !(entry.permissions() & QFileDevice::WriteOwner);
}

// Moves into work what emptying the previous work folder old would have left there, removes
// the rest of old and, when nothing is left in it, old itself.
void conserva(const QString& old, const QString& work)
{
    const QFileInfoList entries =
        QDir(old).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = joinPath(work, entry.fileName());
        if (!restaNellaCartella(entry))
            (void)fs::remove(entry.filePath());
        else if (!QFileInfo::exists(target))
            (void)fs::rename(entry.filePath(), target);
    }
    QDir().rmdir(old);
}

} // namespace

QString preparaLavoro(const QString& sourceWork, const QString& shopFolder)
{
    QStringList names;
    if (!sourceWork.isEmpty() && QFileInfo(sourceWork).isDir() && !fs::list(sourceWork, false, &names))
        throw ErroreImportazione { fs::lastError() };
    const QString folder = nomeLibero(shopFolder, QStringLiteral(".work-import-"));
    if (!fs::makeFolder(folder))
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

void sostituisciLavoro(const QString& prepared, const QString& work)
{
    const QFileInfo info(work);
    if (!info.exists() && !info.isSymLink()) {
        if (fs::rename(prepared, work))
            return;
    } else if (info.isDir()) {
        const QString old = nomeLibero(info.absolutePath(), QStringLiteral(".work-old-"));
        if (fs::rename(work, old)) {
            if (fs::rename(prepared, work)) {
                conserva(old, work);
                return;
            }
            (void)fs::rename(old, work);
        }
    }
    // The folders could not be swapped: the files one by one, as far as they go.
    (void)fs::makeFolder(work);
    SvuotaCartella(work);
    for (const QString& name : listFiles(prepared)) {
        const QString from = joinPath(prepared, name);
        const QString to = joinPath(work, name);
        if (!fs::rename(from, to))
            (void)copyFile(from, to);
    }
    QDir(prepared).removeRecursively();
}

} // namespace mx::vetus
