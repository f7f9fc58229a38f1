#pragma once
// 8-bit code-page text files with CR LF line ends.
#include <QString>
#include <QStringList>
#include <optional>

namespace mx {

enum class LineEnds {
    CrLf,     // a line ends at LF, a CR before it is dropped (CR LF or a lone LF)
    CrOrCrLf, // a line ends at CR LF, at a lone CR or at a lone LF
    CrOnly,   // a line ends at CR LF or at a lone CR; a lone LF stays inside the line
              // (the classic "Line Input" rule of tag files and language modules)
};

// Reads a whole code-page file as text; nullopt when it cannot be read.
std::optional<QString> readTextFile(const QString& path);
// Reads a code-page file as lines; a last line without an ending counts, an empty last
// line after the final ending does not. nullopt when the file cannot be read.
std::optional<QStringList> readLines(const QString& path, LineEnds ends = LineEnds::CrLf);
// Splits text in lines as readLines does.
QStringList splitLines(const QString& text, LineEnds ends = LineEnds::CrLf);

// Writes text as code-page bytes, atomically (temporary file then rename). False on failure,
// in which case a file already at path is left as it was.
[[nodiscard]] bool writeTextFile(const QString& path, const QString& text);
// Writes each line followed by CR LF, atomically.
[[nodiscard]] bool writeLines(const QString& path, const QStringList& lines);
// Characters outside the code page are written as '?' by both writers.

} // namespace mx
