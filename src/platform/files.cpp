#include "platform/files.h"

#include "platform/filesystem.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include <algorithm>

namespace mx {

namespace {

// "*" and "?" are the only wildcards; every other character stands for itself. "*.*" matches
// every name, with or without an extension, as the program's callers expect.
QRegularExpression patternRegex(const QString& pattern)
{
    if (pattern == QLatin1String("*.*"))
        return patternRegex(QStringLiteral("*"));
    QString rx;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            rx += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

void sortNoCase(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

// Names of the files (or sub-folders) of folder, hidden ones skipped; none when it cannot be read.
QStringList entries(const QString& folder, bool folders)
{
    QStringList names;
    if (folder.isEmpty() || !fs::list(folder, folders, &names))
        return {};
    names.removeIf([](const QString& n) { return n.startsWith(QLatin1Char('.')); });
    return names;
}

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

} // namespace

QStringList listFiles(const QString& folder, const QString& pattern)
{
    const QRegularExpression rx = patternRegex(pattern);
    QStringList names;
    for (const QString& n : entries(folder, false))
        if (rx.match(n).hasMatch())
            names << n;
    sortNoCase(names);
    return names;
}

QStringList listFolders(const QString& folder)
{
    QStringList names = entries(folder, true);
    sortNoCase(names);
    return names;
}

QString findNoCase(const QString& folder, const QString& name)
{
    if (name.isEmpty() || folder.isEmpty())
        return {};
    if (QFileInfo::exists(joinPath(folder, name)))
        return name;
    const QStringList all = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot);
    for (const QString& n : all)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

std::optional<FileStamp> fileStamp(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return FileStamp{qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

bool fileExists(const QString& path)
{
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.exists() && !fi.isDir();
}

bool folderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool copyFile(const QString& from, const QString& to)
{
    QByteArray bytes;
    if (!fs::readFile(from, &bytes))
        return false;
    return fs::writeAtomic(to, bytes, fs::Durability::Synced, QFileInfo(from).lastModified());
}

bool copyFileScratch(const QString& from, const QString& to)
{
    QByteArray bytes;
    return fs::readFile(from, &bytes)
        && fs::writeAtomic(to, bytes, fs::Durability::Scratch, QFileInfo(from).lastModified());
}

namespace {

void logSkipped(const QString& path)
{
    qWarning().noquote() << QStringLiteral("Saltato perché non è un file né una cartella: ") + path;
}

} // namespace

QStringList logSkippedEntries(const QString& folder)
{
    const QStringList names = fs::skippedEntries(folder);
    for (const QString& name : names)
        logSkipped(joinPath(folder, name));
    return names;
}

bool copyFolder(const QString& from, const QString& to)
{
    if (!folderExists(from) || !fs::makeFolder(to))
        return false;
    bool ok = true;
    const QDir src(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = joinPath(to, src.relativeFilePath(path));
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !(info.isDir() || info.isFile())) {
            logSkipped(path);
            continue;
        }
        if (info.isDir())
            ok = fs::makeFolder(target) && ok;
        else
            ok = copyFile(path, target) && ok;
    }
    return ok;
}

bool writeFileAtomic(const QString& path, const QByteArray& bytes)
{
    return fs::writeAtomic(path, bytes);
}

QByteArray readFileBytes(const QString& path, bool* ok)
{
    QByteArray bytes;
    const bool read = fs::readFile(path, &bytes);
    if (ok)
        *ok = read;
    return bytes;
}

QString TogliBackslash(const QString& path)
{
    if (!path.isEmpty() && isSeparator(path.back()))
        return path.left(path.size() - 1);
    return path;
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    qsizetype end = folder.size();
    while (end > 0 && isSeparator(folder.at(end - 1)))
        --end;
    qsizetype start = 0;
    while (start < name.size() && isSeparator(name.at(start)))
        ++start;
    return folder.left(end) + QLatin1Char('/') + name.mid(start);
}

bool isPlainSegment(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

} // namespace mx
