/*
 * Lists, finds, tests and copies files and folders, and builds paths. Listings and copies go
 * through the fs layer: entries lists a folder and drops dot-names, the wildcard regex filters
 * those names and sortNoCase orders them. Existence checks, findNoCase and fileStamp read the file
 * status with stat. copyFolder makes the target and then walks the source with copyFolderEntries,
 * which goes down one level per sub-folder, copies files, and logs links and special files as
 * skipped. joinPath, TogliBackslash and isPlainSegment are string-only path helpers.
 */
#include "platform/files.h"

#include "platform/filesystem.h"

#include <QDebug>
#include <QRegularExpression>

#include <sys/stat.h>

#include <algorithm>

namespace mx {

namespace {

// "*" and "?" are the only wildcards; every other character stands for itself. "*.*" matches
// every name, with or without an extension, as the program's callers expect.
QRegularExpression patternRegex(const QString& pattern)
{
    // "*.*" becomes "*" so names without a dot match too; the recursion runs only once.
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
    // Anchoring makes the whole name match: "a?.txt" matches "AB.TXT" but not "xab.txt";
    // DotMatchesEverything lets "*" and "?" cover any character of a name.
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

void sortNoCase(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only by case are ordered by the case-sensitive comparison, so the
        // order is the same on every run: "ABC" comes before "abc".
        return c != 0 ? c < 0 : a < b;
    });
}

// Names of the files (or sub-folders) of folder, hidden ones skipped; none when it cannot be read.
QStringList entries(const QString& folder, bool folders)
{
    QStringList names;
    // An empty folder path, a folder that cannot be listed and an empty folder all give no names.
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
    struct stat st {};
    // One stat on the exact name comes first, so an exact match wins; otherwise the first
    // case-insensitive match in listing order is returned.
    if (::stat(fs::nativePath(joinPath(folder, name)).constData(), &st) == 0)
        return name;
    QList<fs::DirEntry> all;
    if (!fs::listEntries(folder, &all))
        return {};
    for (const fs::DirEntry& e : all)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e.name;
    return {};
}

std::optional<FileStamp> fileStamp(const QString& path)
{
    struct stat st {};
    if (::stat(fs::nativePath(path).constData(), &st) != 0)
        return std::nullopt;
    // Seconds and nanoseconds make one count per time, so a rewrite within the same second still
    // changes the stamp.
    auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return FileStamp{qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

bool fileExists(const QString& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a file counts as a file and a link to a folder as
    // a folder.
    return !path.isEmpty() && ::stat(fs::nativePath(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folderExists(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(fs::nativePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool copyFile(const QString& from, const QString& to) { return fs::copy(from, to); }

bool copyFileScratch(const QString& from, const QString& to) { return fs::copy(from, to, fs::Durability::Scratch); }

void logSkipped(const QString& path)
{
    qWarning().noquote() << QStringLiteral("Saltato perché non è un file né una cartella: ") + path;
}

QStringList logSkippedEntries(const QString& folder)
{
    const QStringList names = fs::skippedEntries(folder);
    for (const QString& name : names)
        logSkipped(joinPath(folder, name));
    return names;
}

namespace {

// Copies the entries of the folder from into the existing folder to, sub-folders first made.
// Each entry is reached by its own bytes, so that twin names are two files in the copy too.
bool copyFolderEntries(const fs::Place& from, const fs::Place& to)
{
    QList<fs::DirEntry> entries;
    if (!fs::listEntries(from, &entries))
        return false;
    bool ok = true;
    for (const fs::DirEntry& e : entries) {
        const fs::Place path = fs::entryPlace(from, e);
        const fs::Place target = fs::copyPlace(to, e);
        if (e.kind == fs::EntryKind::Folder)
            ok = fs::makeFolder(target) && copyFolderEntries(path, target) && ok;
        else if (e.kind == fs::EntryKind::File)
            ok = fs::copy(path, target) && ok;
        else
            logSkipped(path.path);
    }
    return ok;
}

} // namespace

bool copyFolder(const QString& from, const QString& to)
{
    // The source must be an existing folder before the target is made.
    return folderExists(from) && fs::makeFolder(to) && copyFolderEntries(fs::place(from), fs::place(to));
}

bool writeFileAtomic(const QString& path, const QByteArray& bytes)
{
    return fs::writeAtomic(path, bytes);
}

QByteArray readFileBytes(const QString& path, bool* ok)
{
    QByteArray bytes;
    const bool read = fs::readFile(path, &bytes);
    // ok is written only when a pointer is given.
    if (ok)
        *ok = read;
    return bytes;
}

QString TogliBackslash(const QString& path)
{
    // Only one separator is dropped, so "a//" keeps one.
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
    // Every trailing separator of folder and every leading separator of name is dropped before one
    // "/" is put between them: "a//" and "/b" give "a/b", and folder "/" gives "/b".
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
        // Separators, the drive colon, control characters below 0x20 and 0x7F each make the name
        // unplain.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

} // namespace mx
