#pragma once
// Small text helpers that every library may use.
#include <QString>

namespace mx {

// Removes blanks (spaces only; tabs and line ends stay) from both ends of s.
QString trimBlanks(const QString& s);

} // namespace mx
