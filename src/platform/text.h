#pragma once
// Small text helpers that every library may use.
#include <QString>

namespace mx {

// The line end of every text file the program writes (Windows-1252 text with CR LF).
inline const QString kCrLf = QStringLiteral("\r\n");

// Removes blanks (spaces only; tabs and line ends stay) from both ends of s.
QString trimBlanks(const QString& s);

// The content of a PHP string literal delimited by quote ('"' or '\''), escaped so that the
// literal holds exactly text: in a double-quoted literal \ " and $ are escaped (no variable
// interpolation), in a single-quoted one \ and '.
QString phpString(const QString& text, QChar quote = QLatin1Char('"'));

} // namespace mx
