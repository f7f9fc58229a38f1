#pragma once
// Files and paths. Paths use "/" separators. Names are matched without regard to case where
// the program relies on it; a "hidden" file is a dot-file. A name on disk that is not UTF-8
// reads as Windows-1252 and is found again from that text (platform/filesystem.h); copies and
// new files are named in UTF-8, but for twin names (a name in UTF-8 and in the code page side
// by side), which a copy of their folder keeps under their own bytes.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace mx {

// Names (not paths) of the files of folder matching pattern ("*", "?" wildcards, every other
// character literal; case ignored; "*.*" matches every name), hidden files skipped, sorted
// without regard to case. An empty or missing folder has no files.
QStringList listFiles(const QString& folder, const QString& pattern = QStringLiteral("*"));
// Names of the sub-folders of folder, hidden ones skipped, sorted without regard to case.
QStringList listFolders(const QString& folder);
// The actual name of an entry of folder that matches name without regard to case, or "".
// An exact match wins over others.
QString findNoCase(const QString& folder, const QString& name);

bool fileExists(const QString& path);   // a file (not a folder)

// What tells one version of a file from another: a file rewritten (in place, or through a
// temporary file and a rename) gets another stamp. One status read; nullopt when the path
// cannot be read. For caches of what was read from a file.
struct FileStamp {
    qint64 device = 0, inode = 0, size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> fileStamp(const QString& path);
bool folderExists(const QString& path); // a folder

// Every operation below goes through the file-system seam (platform/filesystem.h), where a test
// can make any step fail.

// Copies a file over any existing one, keeping the source's modification time. The copy is
// written beside the target, synced and renamed into place, so a failed copy leaves the target
// as it was. False when the source cannot be read or the target cannot be written.
[[nodiscard]] bool copyFile(const QString& from, const QString& to);
// Copies a file over any existing one, keeping the source's modification time, without
// waiting for the disk: for working copies that every use remakes (a pool, a database's scratch
// copy). Written beside the target and renamed into place. False when it cannot.
[[nodiscard]] bool copyFileScratch(const QString& from, const QString& to);
// Copies a folder tree (hidden files included) into to, which is made when missing: every
// sub-folder is made, every file copied over files of the same name; links and special files
// are left out (named in the log, see logSkippedEntries), and so is whatever becomes one
// between the listing and the copy. Twin names are copied each with its own content under its
// own bytes (fs::copyPlace). Failures are skipped; returns false when anything failed.
[[nodiscard]] bool copyFolder(const QString& from, const QString& to);
// Names in the program's log (a warning line each: "Saltato perché non è un file né una
// cartella: " and the path) the entries of folder that the listings leave out: links, whatever
// they point to, and special files. Returns their names.
QStringList logSkippedEntries(const QString& folder);
// Names path in the log with that line: for a walk that lists the folder itself.
void logSkipped(const QString& path);

// Replaces path with bytes atomically: writes a temporary file beside it, then renames it.
// The temporary file is synced before the rename. On failure the old file (if any) is intact
// and false is returned.
[[nodiscard]] bool writeFileAtomic(const QString& path, const QByteArray& bytes);

// The whole content of a file; ok (when given) tells whether it could be read.
QByteArray readFileBytes(const QString& path, bool* ok = nullptr);

// Drops one trailing "/" (or "\"), as the program's callers expect: "C:/" -> "C:", "a//" -> "a/".
QString TogliBackslash(const QString& path);
// Whether name is one plain path segment: not empty, not "." or "..", no separator, no drive
// colon, no control character. Names taken from shop data must pass before they become part of
// a path.
bool isPlainSegment(const QString& name);

// Joins folder and name with one "/". An empty folder gives name, an empty name gives folder.
QString joinPath(const QString& folder, const QString& name);

} // namespace mx
