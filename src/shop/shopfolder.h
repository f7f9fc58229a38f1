#pragma once
// The shop folder as a place on disk: the hand-over file serverpath.net of the program folder,
// the emptying of a work folder, the folder-tree copy and the small path tests that opening and
// creating a shop rely on.
#include <QString>

namespace mx {

// The shop folder the next load opens, as the main window's load reads it from serverpath.net
// in the program folder: the program folder when the file is missing, unreadable or empty,
// otherwise its first line with blanks trimmed (which may be empty: no folder named).
QString LeggiServerPath(const QString& programFolder);

// Records folder as the current shop: deletes serverpath.net when folder is the program folder
// itself (a failed deletion is ignored), otherwise replaces it with the one line folder + CR LF.
// The line is code-page text; a path the code page cannot hold is written as UTF-8 behind a
// byte-order mark, which LeggiServerPath recognises. False when the file could not be written.
bool ScriviServerPath(const QString& programFolder, const QString& folder);

// Deletes the ordinary files of folder: sub-folders, hidden files and read-only files (no
// owner write permission) stay; a file that cannot be deleted is skipped. Never reports.
void SvuotaCartella(const QString& folder);

// Copies the tree of source into destination, which must exist; every failure is skipped and
// the rest copied. False when anything was not copied (or destination is missing).
[[nodiscard]] bool CopiaCartella(const QString& source, const QString& destination);

// True for the root of a file system ("/", and the drive form "C:/" or "C:\"), where no shop
// may be opened or created.
bool isDriveRoot(const QString& folder);

// Whether two folders are the same: their canonical paths (links resolved; for a folder that
// does not exist, the cleaned absolute path) are equal, letter case included, as names are on
// Linux.
bool sameFolder(const QString& a, const QString& b);

} // namespace mx
