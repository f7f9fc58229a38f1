#include "generation/textsearch.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mx {

namespace {

#ifdef __SSE2__
// The eight characters from p, and the lanes among them equal to c.
__m128i lanesAt(const char16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
__m128i equal(__m128i lanes, char16_t c) { return _mm_cmpeq_epi16(lanes, _mm_set1_epi16(short(c))); }
#endif

// The first position i >= from (with i + reach inside the text) where one(h + i) holds. With
// SSE2 eight positions are tried at a time: eight(h + i) gives the byte mask of the positions
// that hold from i on (two bits per position), 0 when none.
template <typename Eight, typename One>
qsizetype scan(QStringView hay, qsizetype from, qsizetype reach, [[maybe_unused]] Eight eight, One one)
{
    const char16_t* h = hay.utf16();
    const qsizetype n = hay.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#ifdef __SSE2__
    for (; i + reach + 8 <= n; i += 8)
        if (const int mask = eight(h + i))
            return i + __builtin_ctz(unsigned(mask)) / 2;
#endif
    for (; i + reach < n; ++i)
        if (one(h + i))
            return i;
    return -1;
}

} // namespace

qsizetype findCharPair(QStringView hay, char16_t a, qsizetype distance, char16_t b, qsizetype from)
{
    return scan(
        hay, from, distance,
        [=](const char16_t* p) {
#ifdef __SSE2__
            return _mm_movemask_epi8(_mm_and_si128(equal(lanesAt(p), a), equal(lanesAt(p + distance), b)));
#else
            return 0;
#endif
        },
        [=](const char16_t* p) { return p[0] == a && p[distance] == b; });
}

qsizetype findEither(QStringView hay, char16_t a, char16_t b, qsizetype from)
{
    return scan(
        hay, from, 0,
        [=](const char16_t* p) {
#ifdef __SSE2__
            const __m128i x = lanesAt(p);
            return _mm_movemask_epi8(_mm_or_si128(equal(x, a), equal(x, b)));
#else
            return 0;
#endif
        },
        [=](const char16_t* p) { return *p == a || *p == b; });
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
