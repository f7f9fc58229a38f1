#pragma once
// Folder entries of FTP listings, as the remote folder picker reads them, and the folder
// relative to the login folder that the picker answers.
#include <QString>
#include <optional>

namespace mx {

// NomeDaListaFTP: the name of a Unix-style listing line, after its eight fields (runs of
// blanks count as one separator, blanks inside the name are kept; a line with fewer fields
// gives its last field), without trailing CR and LF.
QString NomeDaListaFTP(const QString& line);
// NomeVirtualDirectory: the same, cut before " ->" (a link's own name without its target).
QString NomeVirtualDirectory(const QString& line);
// NomeDirectoryDOS: the text after the first "<DIR>", trimmed, without trailing CR and LF.
QString NomeDirectoryDOS(const QString& line);

struct FolderEntry {
    QString name;
    int picture = 1; // 1 a folder, 2 a linked folder
};
// One listing line: a folder ("d..."), a linked folder ("l...") or a DOS "<DIR>" line gives
// an entry; anything else (files, the "total" line) gives none.
std::optional<FolderEntry> folderEntry(const QString& line);

// CartellaRelativa: path relative to the login folder (path unchanged when the login folder
// is empty or the path lies outside it; a path that only begins with the login folder's
// text, /home/webshop for /home/web, lies outside).
QString CartellaRelativa(const QString& loginFolder, const QString& path);

} // namespace mx
