#pragma once
// Searches in page text that look at several positions at once: HTML holds "<" every few
// characters, so a search that stops at each one to compare the rest is slow on a whole page.
#include <QStringView>

namespace mx {

// The first position i >= from where hay[i] is a and hay[i + distance] is b (distance > 0),
// or -1.
qsizetype findCharPair(QStringView hay, char16_t a, qsizetype distance, char16_t b, qsizetype from = 0);

// The first position at or after from that holds a or b, or -1.
qsizetype findEither(QStringView hay, char16_t a, char16_t b, qsizetype from = 0);

// The first occurrence of needle at or after from, or -1 (an empty needle: from).
qsizetype findText(QStringView hay, QStringView needle, qsizetype from = 0);

} // namespace mx
