#pragma once
// Windows-1252, the code page of every 8-bit text file the program reads or writes
// (templates, language modules, tag files, pages, scripts, logs, ini files).
// The mapping is total both ways on bytes: every byte value decodes to one code point and
// encodes back to the same byte. The five bytes Windows leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control code points of the same value.
#include <QByteArray>
#include <QString>

namespace mx {

// Decodes code-page bytes to text. Never fails.
QString fromCp1252(const QByteArray& bytes);
QString fromCp1252(const char* bytes, qsizetype len);

// Encodes text to code-page bytes. A character outside the code page becomes one '?' (also
// a character beyond the BMP, held as a surrogate pair).
QByteArray toCp1252(const QString& text);

// Encodes text for HTML or XML output: a character outside the code page becomes a numeric
// character reference of its code point ("&#256;"; a lone surrogate gives "&#65533;").
// The euro and the other characters the code page has stay bytes.
QByteArray toCp1252Html(const QString& text);
// The same appended to out (so that a caller can reuse one buffer for many pages).
void appendCp1252Html(QStringView text, QByteArray& out);

// True when every character of text exists in the code page.
bool isCp1252(const QString& text);

} // namespace mx
