#include "shop/shopfolder.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace mx {

namespace {

const QString kServerPath = QStringLiteral("serverpath.net");
const QByteArray kUtf8Bom("\xEF\xBB\xBF");


// Appends the list of root + relative to list; counts what it leaves out in skipped.
void appendList(const QString& root, const QString& relative, QString& list, int& skipped)
{
    const QString folder = relative.startsWith(QLatin1Char('/')) ? root + relative : joinPath(root, relative);
    // Ordinary files and real folders only: a link is never followed out of the tree.
    QStringList files, folders;
    if (!fs::list(folder, false, &files) || !fs::list(folder, true, &folders)) {
        ++skipped;
        return;
    }
    skipped += int(logSkippedEntries(folder).size());
    struct Entry {
        QString name;
        bool folder;
    };
    QList<Entry> entries;
    for (const QString& name : files)
        entries.append({ name, false });
    for (const QString& name : folders)
        entries.append({ name, true });
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    QStringList subfolders;
    for (const Entry& e : entries) {
        if (e.name.startsWith(QLatin1Char('.')))
            continue; // hidden
        if (e.name.contains(QLatin1Char('\r')) || e.name.contains(QLatin1Char('\n'))) {
            ++skipped;
            continue;
        }
        const QString path = relative + QLatin1Char('/') + e.name;
        list += (e.folder ? QStringLiteral(">") : QString()) + path + kCrLf;
        if (e.folder)
            subfolders << path;
    }
    for (const QString& sub : subfolders)
        appendList(root, sub, list, skipped);
}

QString cleanAbsolute(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(p).absolutePath());
}

} // namespace

QString LeggiServerPath(const QString& programFolder)
{
    bool ok = false;
    const QByteArray bytes = readFileBytes(joinPath(programFolder, kServerPath), &ok);
    if (!ok || bytes.isEmpty())
        return programFolder;
    const QString text = bytes.startsWith(kUtf8Bom) ? QString::fromUtf8(bytes.mid(kUtf8Bom.size()))
                                                    : fromCp1252(bytes);
    return splitLines(text, LineEnds::CrOrCrLf).value(0).trimmed();
}

bool ScriviServerPath(const QString& programFolder, const QString& folder)
{
    const QString file = joinPath(programFolder, kServerPath);
    if (sameFolder(folder, programFolder)) {
        QFile::remove(file);
        return true;
    }
    const QString line = folder + QStringLiteral("\r\n");
    const QByteArray bytes = isCp1252(line) ? toCp1252(line) : kUtf8Bom + line.toUtf8();
    return writeFileAtomic(file, bytes);
}

void SvuotaCartella(const QString& folder)
{
    for (const QString& name : listFiles(folder, QStringLiteral("*"))) {
        const QString path = joinPath(folder, name);
        const QFileInfo info(path);
        if (!info.isFile() || !(info.permissions() & QFileDevice::WriteOwner))
            continue; // read-only files stay, as the listing of ordinary files leaves them
        QFile::remove(path);
    }
}

QString ListaFile(const QString& root, const QString& relative)
{
    QString list;
    int skipped = 0;
    appendList(root, relative, list, skipped);
    return list;
}

int CopiaCartella(const QString& source, const QString& destination)
{
    QString list;
    int failed = 0;
    appendList(source, QString(), list, failed);
    const bool destinationExists = folderExists(destination);
    for (const QString& line : list.split(kCrLf, Qt::SkipEmptyParts)) {
        const bool folder = line.startsWith(QLatin1Char('>'));
        QString rest = folder ? line.mid(1) : line;
        if (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        if (rest.isEmpty())
            continue;
        const bool ok = destinationExists
            && (folder ? fs::makeFolder(joinPath(destination, rest))
                       : copyFile(joinPath(source, rest), joinPath(destination, rest)));
        failed += ok ? 0 : 1;
    }
    return failed;
}

bool isDriveRoot(const QString& folder)
{
    if (folder == QLatin1String("/"))
        return true;
    return folder.size() == 3 && folder[1] == QLatin1Char(':')
        && (folder[2] == QLatin1Char('\\') || folder[2] == QLatin1Char('/'));
}

bool sameFolder(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // The real path where the folder exists (links resolved), else the cleaned absolute path;
    // names compare exactly, as the file system does.
    const auto canonical = [](const QString& path) {
        const QString clean = cleanAbsolute(path);
        const QString real = QFileInfo(clean).canonicalFilePath();
        return real.isEmpty() ? clean : real;
    };
    return canonical(a) == canonical(b);
}

} // namespace mx
