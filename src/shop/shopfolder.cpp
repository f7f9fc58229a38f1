#include "shop/shopfolder.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mx {

namespace {

const QString kServerPath = QStringLiteral("serverpath.net");
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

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

bool CopiaCartella(const QString& source, const QString& destination)
{
    return folderExists(destination) && copyFolder(source, destination);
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
