/*
 * Reads and writes code-page text files. Reads go through readFileBytes and fromCp1252, and
 * splitLines cuts the text into lines. Writes go through toCp1252 and writeFileAtomic, and
 * writeLines first joins its lines with CR LF.
 */
#include "platform/textfile.h"

#include "platform/codepage.h"
#include "platform/files.h"

namespace mx {

std::optional<QString> readTextFile(const QString& path)
{
    bool ok = false;
    const QByteArray bytes = readFileBytes(path, &ok);
    if (!ok)
        return std::nullopt;
    return fromCp1252(bytes);
}

std::optional<QStringList> readLines(const QString& path, LineEnds ends)
{
    const auto text = readTextFile(path);
    if (!text)
        return std::nullopt;
    return splitLines(*text, ends);
}

QStringList splitLines(const QString& text, LineEnds ends)
{
    const QChar cr = QLatin1Char('\r');
    const QChar lf = QLatin1Char('\n');
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        qsizetype endLen = 0; // length of the line ending found at i
        // CR LF always ends a line. Example: a CR LF b CR c LF gives a and b CR c under CrLf, but
        // a, b and c under CrOrCrLf.
        if (c == cr && i + 1 < n && text.at(i + 1) == lf)
            endLen = 2;
        else if (c == cr && ends != LineEnds::CrLf)
            endLen = 1;
        else if (c == lf && ends != LineEnds::CrOnly)
            endLen = 1;
        if (endLen == 0) {
            ++i;
            continue;
        }
        lines.append(text.mid(start, i - start));
        i += endLen;
        start = i;
    }
    // Text after the last ending counts as a line; when nothing follows the last ending, no empty
    // line is added.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool writeTextFile(const QString& path, const QString& text)
{
    return writeFileAtomic(path, toCp1252(text));
}

bool writeLines(const QString& path, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1String("\r\n");
    return writeTextFile(path, text);
}

} // namespace mx
