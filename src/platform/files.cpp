#include "platform/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace mx {

namespace {

bool g_failBeforeRename = false;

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

QStringList entries(const QString& folder, QDir::Filters kind)
{
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList(kind | QDir::NoDotAndDotDot, QDir::Unsorted);
}

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

} // namespace

QStringList listFiles(const QString& folder, const QString& pattern)
{
    const QRegularExpression rx = patternRegex(pattern);
    QStringList names;
    for (const QString& n : entries(folder, QDir::Files))
        if (rx.match(n).hasMatch())
            names << n;
    sortNoCase(names);
    return names;
}

QStringList listFolders(const QString& folder)
{
    QStringList names = entries(folder, QDir::Dirs);
    sortNoCase(names);
    return names;
}

QString findNoCase(const QString& folder, const QString& name)
{
    if (name.isEmpty() || folder.isEmpty())
        return {};
    if (QFileInfo::exists(joinPath(folder, name)))
        return name;
    const QStringList all = entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& n : all)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

bool fileExists(const QString& path)
{
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.exists() && !fi.isDir();
}

bool folderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool copyFile(const QString& from, const QString& to)
{
    QFile src(from);
    if (QFileInfo(from).isDir() || !src.open(QIODevice::ReadOnly))
        return false;
    const QDateTime modified = QFileInfo(src).lastModified();
    // The copy goes to a temporary file first, so a failed copy never leaves half a file at to.
    QSaveFile dst(to);
    if (!dst.open(QIODevice::WriteOnly))
        return false;
    char buf[64 * 1024];
    for (;;) {
        const qint64 n = src.read(buf, sizeof buf);
        if (n < 0) {
            dst.cancelWriting();
            break;
        }
        if (n == 0)
            break;
        if (dst.write(buf, n) != n) {
            dst.cancelWriting();
            break;
        }
    }
    if (!dst.commit())
        return false;
    QFile out(to);
    return out.open(QIODevice::ReadOnly) && out.setFileTime(modified, QFileDevice::FileModificationTime);
}

bool copyFolder(const QString& from, const QString& to)
{
    if (!folderExists(from) || !QDir().mkpath(to))
        return false;
    bool ok = true;
    const QDir src(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = joinPath(to, src.relativeFilePath(path));
        if (it.fileInfo().isDir())
            ok = QDir().mkpath(target) && ok;
        else
            ok = copyFile(path, target) && ok;
    }
    return ok;
}

bool writeFileAtomic(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size() || g_failBeforeRename)
        f.cancelWriting(); // commit() then removes the temporary file and reports the failure
    return f.commit();
}

void setAtomicFailBeforeRenameForTest(bool fail) { g_failBeforeRename = fail; }

QByteArray readFileBytes(const QString& path, bool* ok)
{
    QFile f(path);
    const bool opened = !QFileInfo(path).isDir() && f.open(QIODevice::ReadOnly);
    QByteArray bytes;
    if (opened)
        bytes = f.readAll();
    if (ok)
        *ok = opened && f.error() == QFileDevice::NoError;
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
