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
#include <optional>

namespace mx {

namespace {

const QString kServerPath = QStringLiteral("serverpath.net");
const QByteArray kUtf8Bom("\xEF\xBB\xBF");


// The entries of folder that its list holds, in the list's order (by name without regard to
// case): ordinary files and real folders, hidden ones left out. Links and special files (named
// in the log) and names holding a CR or LF are left out and counted in skipped; a folder that
// cannot be read has none and counts one.
QList<fs::DirEntry> listed(const fs::Place& folder, int& skipped)
{
    QList<fs::DirEntry> all, entries;
    if (!fs::listEntries(folder, &all)) {
        ++skipped;
        return {};
    }
    for (const fs::DirEntry& e : all) {
        if (e.kind != fs::EntryKind::File && e.kind != fs::EntryKind::Folder) {
            logSkipped(fs::entryPlace(folder, e).path); // never followed out of the tree
            ++skipped;
        } else if (e.name.startsWith(QLatin1Char('.'))) {
            continue; // hidden
        } else if (e.name.contains(QLatin1Char('\r')) || e.name.contains(QLatin1Char('\n'))) {
            ++skipped;
        } else {
            entries << e;
        }
    }
    std::sort(entries.begin(), entries.end(), [](const fs::DirEntry& a, const fs::DirEntry& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name != b.name ? a.name < b.name : a.native < b.native;
    });
    return entries;
}

// Appends the list of folder, whose path relative to the root is relative, to list; counts
// what it leaves out in skipped.
void appendList(const fs::Place& folder, const QString& relative, QString& list, int& skipped)
{
    const QList<fs::DirEntry> entries = listed(folder, skipped);
    for (const fs::DirEntry& e : entries)
        list += (e.kind == fs::EntryKind::Folder ? QStringLiteral(">") : QString()) + relative + QLatin1Char('/') + e.name
            + kCrLf;
    for (const fs::DirEntry& e : entries)
        if (e.kind == fs::EntryKind::Folder)
            appendList(fs::entryPlace(folder, e), relative + QLatin1Char('/') + e.name, list, skipped);
}

// Copies what the list of from names into to, in the list's order, each entry reached by its own
// bytes (two names that read alike, one in UTF-8 and one in the code page, are two files in the
// copy too); counts in failed what was not copied.
void copyListed(const fs::Place& from, const fs::Place& to, int& failed)
{
    const QList<fs::DirEntry> entries = listed(from, failed);
    for (const fs::DirEntry& e : entries) {
        const fs::Place target = fs::copyPlace(to, e);
        const bool ok = e.kind == fs::EntryKind::Folder ? fs::makeFolder(target) : fs::copy(fs::entryPlace(from, e), target);
        failed += ok ? 0 : 1;
    }
    for (const fs::DirEntry& e : entries)
        if (e.kind == fs::EntryKind::Folder)
            copyListed(fs::entryPlace(from, e), fs::copyPlace(to, e), failed);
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
    // Each file by its own bytes: a name in the code page goes too, and so do both twins.
    const fs::Place at = fs::place(folder);
    QList<fs::DirEntry> entries;
    if (folder.isEmpty() || !fs::listEntries(at, &entries))
        return;
    for (const fs::DirEntry& e : entries) {
        const fs::Place file = fs::entryPlace(at, e);
        if (eliminataSvuotando(e, file))
            (void)fs::remove(file);
    }
}

bool eliminataSvuotando(const fs::DirEntry& entry, const fs::Place& at)
{
    if (entry.kind != fs::EntryKind::File || entry.name.startsWith(QLatin1Char('.')))
        return false;
    const std::optional<fs::EntryStatus> status = fs::entryStatus(at);
    return status && status->kind == fs::EntryKind::File && status->ownerWritable; // read-only files stay
}

QString ListaFile(const QString& root, const QString& relative)
{
    QString list;
    int skipped = 0;
    const QString folder = relative.startsWith(QLatin1Char('/')) ? root + relative : joinPath(root, relative);
    appendList(fs::place(folder), relative, list, skipped);
    return list;
}

int CopiaCartella(const QString& source, const QString& destination)
{
    // A destination that does not exist is not made: each entry fails there.
    int failed = 0;
    copyListed(fs::place(source), fs::place(destination), failed);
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
