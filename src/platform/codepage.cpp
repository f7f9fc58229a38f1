#include "platform/codepage.h"

#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mx {

namespace {

// Code points of the bytes 0x80..0x9F. The five bytes Windows leaves undefined keep
// their C1 control code point so that every byte survives a round trip.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

// The byte of a UTF-16 code unit, or -1 when the code page has no such character.
inline int byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < int(kHigh.size()); ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

// Walks text character by character (a surrogate pair is one character); for a character
// outside the code page calls onMissing with its code point (0xFFFD for a lone surrogate).
// The bytes are appended to out.
template <typename OnMissing>
void encodeInto(QStringView text, QByteArray& out, OnMissing onMissing)
{
    // Most text maps one code unit to one byte: write straight into a buffer of that size and
    // fall back to appending only from the first character the code page lacks.
    const qsizetype n = text.size();
    const char16_t* src = text.utf16();
    const qsizetype base = out.size();
    out.resize(base + n);
    char* d = out.data() + base;
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight characters at a time while they are all ASCII.
    const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, nonAscii), _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < n; ++i) {
        const int b = byteOf(src[i]);
        if (b < 0)
            break;
        d[i] = char(b);
    }
    if (i == n)
        return;
    out.truncate(base + i);
    for (; i < n; ++i) {
        const char16_t c = src[i];
        const int b = byteOf(c);
        if (b >= 0) {
            out.append(char(b));
            continue;
        }
        char32_t cp = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1])) {
            cp = QChar::surrogateToUcs4(c, src[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            cp = 0xFFFD;
        }
        onMissing(out, cp);
    }
}

template <typename OnMissing>
QByteArray encode(const QString& text, OnMissing onMissing)
{
    QByteArray out;
    encodeInto(text, out, onMissing);
    return out;
}

void htmlReference(QByteArray& out, char32_t cp)
{
    out.append("&#").append(QByteArray::number(uint(cp))).append(';');
}

} // namespace

QString fromCp1252(const char* bytes, qsizetype len)
{
    QString out(len, Qt::Uninitialized);
    QChar* d = out.data();
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time while they are all ASCII.
    for (; i + 16 <= len; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(v) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_unpackhi_epi8(v, _mm_setzero_si128()));
    }
#endif
    for (; i < len; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QString fromCp1252(const QByteArray& bytes)
{
    return fromCp1252(bytes.constData(), bytes.size());
}

QByteArray toCp1252(const QString& text)
{
    return encode(text, [](QByteArray& out, char32_t) { out.append('?'); });
}

QByteArray toCp1252Html(const QString& text)
{
    return encode(text, htmlReference);
}

void appendCp1252Html(QStringView text, QByteArray& out)
{
    encodeInto(text, out, htmlReference);
}

bool isCp1252(const QString& text)
{
    for (const QChar c : text)
        if (byteOf(c.unicode()) < 0)
            return false;
    return true;
}

} // namespace mx
