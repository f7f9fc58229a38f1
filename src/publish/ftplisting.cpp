/*
 * Turns the lines of an FTP folder listing into folder names. Lines that start with d or l (Unix
 * style) or hold <DIR> (DOS style) give an entry, and every other line gives none. A full path is
 * made relative to the folder of the log-in.
 */
#include "publish/ftplisting.h"

#include "platform/text.h" // trimBlanks: blanks only, as the listing rules want
#include "publish/ftpclient.h"

namespace mx {

QString NomeDaListaFTP(const QString& line)
{
    QString s = line;
    // Drops eight blank-separated fields, as far as the time in an ls-style line; a line with
    // fewer fields keeps its last one.
    for (int i = 0; i < 8; ++i) {
        const qsizetype blank = s.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            s = s.mid(blank + 1);
        s = trimBlanks(s);
    }
    return chopLineEnds(s);
}

QString NomeVirtualDirectory(const QString& line)
{
    const QString s = NomeDaListaFTP(line);
    // A link line ends in " -> target", which is cut off.
    const qsizetype arrow = s.indexOf(QStringLiteral(" ->"));
    return arrow >= 0 ? s.left(arrow) : s;
}

QString NomeDirectoryDOS(const QString& line)
{
    const qsizetype dir = line.indexOf(QStringLiteral("<DIR>"));
    return chopLineEnds(trimBlanks(dir < 0 ? line : line.mid(dir + 5)));
}

std::optional<FolderEntry> folderEntry(const QString& line)
{
    // Case is ignored, so "D" and "d" both give kind 1; "l" gives kind 2.
    const QChar first = line.isEmpty() ? QChar() : line.at(0).toUpper();
    if (first == QLatin1Char('D'))
        return FolderEntry { NomeDaListaFTP(line), 1 };
    if (first == QLatin1Char('L'))
        return FolderEntry { NomeVirtualDirectory(line), 2 };
    if (line.contains(QStringLiteral("<DIR>")))
        return FolderEntry { NomeDirectoryDOS(line), 1 };
    return std::nullopt;
}

QString CartellaRelativa(const QString& loginFolder, const QString& path)
{
    if (loginFolder.isEmpty())
        return path;
    // With loginFolder /home/web, the path /home/web/site gives site and /home/web itself gives an
    // empty string; any other path comes back unchanged.
    if (path.startsWith(loginFolder + QLatin1Char('/')))
        return path.mid(loginFolder.size() + 1);
    // Only whole levels count: /home/webshop is not inside /home/web.
    if (path == loginFolder || (loginFolder.endsWith(QLatin1Char('/')) && path.startsWith(loginFolder)))
        return path.mid(loginFolder.size());
    return path;
}

} // namespace mx
