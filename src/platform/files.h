#pragma once
// Files and paths. Paths use "/" separators. Names are matched without regard to case where
// the program relies on it; a "hidden" file is a dot-file.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace mx {

// Names (not paths) of the files of folder matching pattern ("*", "?" wildcards; case
// ignored), hidden files skipped, sorted without regard to case.
QStringList listFiles(const QString& folder, const QString& pattern = QStringLiteral("*"));
// Names of the sub-folders of folder, hidden ones skipped, sorted without regard to case.
QStringList listFolders(const QString& folder);
// The actual name of an entry of folder that matches name without regard to case, or "".
QString findNoCase(const QString& folder, const QString& name);

bool fileExists(const QString& path);   // a file (not a folder)
bool folderExists(const QString& path); // a folder

// Copies a file over any existing one, keeping the source's modification time.
bool copyFile(const QString& from, const QString& to);
// Copies a folder tree into an existing folder: every sub-folder is made, every file copied
// over files of the same name. Failures are skipped; returns false when anything failed.
bool copyFolder(const QString& from, const QString& to);

// Replaces path with bytes atomically: writes a temporary file beside it, then renames it.
// On failure the old file (if any) is intact and false is returned.
bool writeFileAtomic(const QString& path, const QByteArray& bytes);
// Test seam: when set, writeFileAtomic fails after writing the temporary file and before the
// rename (the temporary file is removed).
void setAtomicFailBeforeRenameForTest(bool fail);

QByteArray readFileBytes(const QString& path, bool* ok = nullptr);

// Drops one trailing "/" (or "\"), as the program's callers expect: "C:/" -> "C:", "a//" -> "a/".
QString TogliBackslash(const QString& path);
// Joins folder and name with one "/".
QString joinPath(const QString& folder, const QString& name);

} // namespace mx
