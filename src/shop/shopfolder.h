#pragma once
// The shop folder as a place on disk: the hand-over file serverpath.net of the program folder,
// the emptying of a work folder, the folder-tree copy and the small path tests that opening and
// creating a shop rely on.
#include <QString>

namespace mx {

namespace fs {
struct DirEntry;
struct Place;
} // namespace fs

// The shop folder the next load opens, as the main window's load reads it from serverpath.net
// in the program folder: the program folder when the file is missing, unreadable or empty,
// otherwise its first line with blanks trimmed (which may be empty: no folder named).
QString LeggiServerPath(const QString& programFolder);

// Records folder as the current shop: deletes serverpath.net when folder is the program folder
// itself (a failed deletion is ignored), otherwise replaces it with the one line folder + CR LF.
// The line is code-page text; a path the code page cannot hold is written as UTF-8 behind a
// byte-order mark, which LeggiServerPath recognises. False when the file could not be written.
[[nodiscard]] bool ScriviServerPath(const QString& programFolder, const QString& folder);

// Deletes the ordinary files of folder, names in the code page included: sub-folders, hidden
// files and read-only files (no owner write permission) stay; a file that cannot be deleted is
// skipped. Never reports.
void SvuotaCartella(const QString& folder);
// Whether SvuotaCartella deletes entry, listed in its folder at place.
bool eliminataSvuotando(const fs::DirEntry& entry, const fs::Place& at);

// The folder-tree copy, which the shop store and the shop export share.
//
// ListaFile lists the tree below root + relative (relative "" for root itself, or a path that
// begins with "/") as text: one line per entry, each ended by CR LF, the root itself without a
// line. A folder's line is ">" and its path relative to root, a file's line its path relative
// to root; relative paths begin with "/" ("/a.txt", ">/x", "/x/b.txt"). A folder's own entries
// come first, files and sub-folders mixed in the listing's order (by name without regard to
// case), then, for each of its sub-folders in that order, that sub-folder's whole list: a
// folder's line comes before everything inside it. Not listed: hidden entries (dot-files and
// dot-folders), links to folders (never followed, so a link loop ends), and names holding a
// CR or LF, which would break the list into lines that name other paths. Empty when the folder
// is empty or cannot be read.
QString ListaFile(const QString& root, const QString& relative);

// Copies the tree that ListaFile lists for source into destination, which must exist (it is
// not created): each listed folder is made, each listed file copied over a file of that name
// (written beside it, synced and renamed, keeping its modification time); files of destination
// that source lacks stay. Each entry is reached by its own bytes: two names that read alike
// (one in UTF-8, one in the code page), listed twice, are two entries of the copy too. Every
// failure is skipped and the copy goes on. Returns how many entries were not copied: failed
// folders and files, entries left out of the list (links, special files, names with CR or LF)
// and folders that could not be read (a missing source counts one). With a missing
// destination every entry fails.
int CopiaCartella(const QString& source, const QString& destination);

// True for the root of a file system ("/", and the drive form "C:/" or "C:\"), where no shop
// may be opened or created.
bool isDriveRoot(const QString& folder);

// Whether two folders are the same: their canonical paths (links resolved; for a folder that
// does not exist, the cleaned absolute path) are equal, letter case included, as names are on
// Linux.
bool sameFolder(const QString& a, const QString& b);

} // namespace mx
