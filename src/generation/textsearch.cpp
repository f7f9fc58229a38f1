#include "generation/textsearch.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mx {

qsizetype findCharPair(QStringView hay, char16_t a, qsizetype distance, char16_t b, qsizetype from)
{
    const char16_t* h = hay.utf16();
    const qsizetype n = hay.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i vb = _mm_set1_epi16(short(b));
    for (; i + distance + 8 <= n; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + distance));
        const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(x, va), _mm_cmpeq_epi16(y, vb)));
        if (mask) // two bits per position
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i + distance < n; ++i)
        if (h[i] == a && h[i + distance] == b)
            return i;
    return -1;
}

qsizetype findEither(QStringView hay, char16_t a, char16_t b, qsizetype from)
{
    const char16_t* h = hay.utf16();
    const qsizetype n = hay.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i vb = _mm_set1_epi16(short(b));
    for (; i + 8 <= n; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(x, va), _mm_cmpeq_epi16(x, vb)));
        if (mask)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (h[i] == a || h[i] == b)
            return i;
    return -1;
}

qsizetype findText(QStringView hay, QStringView needle, qsizetype from)
{
    const qsizetype m = needle.size();
    if (m < 2)
        return m == 1 ? hay.indexOf(needle.front(), from) : (from <= hay.size() ? from : -1);
    const char16_t* nd = needle.utf16();
    for (qsizetype i = findCharPair(hay, nd[0], m - 1, nd[m - 1], from); i >= 0;
         i = findCharPair(hay, nd[0], m - 1, nd[m - 1], i + 1))
        if (std::equal(nd + 1, nd + m - 1, hay.utf16() + i + 1))
            return i;
    return -1;
}

} // namespace mx
