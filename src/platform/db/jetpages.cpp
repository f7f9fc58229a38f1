#include "platform/db/jetpages.h"

#include <QSet>

namespace mx::foreigndb {

namespace {

// Page kinds, from a page's first byte.
constexpr unsigned char kDataPage = 0x01;
constexpr unsigned char kDefinitionPage = 0x02;
constexpr unsigned char kMapPage = 0x05;

// A row offset: its low bits are the place in the page; the top ones are flags (0x4000 a
// deleted row, 0x8000 a row that points to another).
constexpr int kOffsetMask = 0x1FFF;
constexpr int kDeleted = 0x4000;

quint32 jetU16(const unsigned char* p, int at) { return quint32(p[at]) | quint32(p[at + 1]) << 8; }
quint32 jetU32(const unsigned char* p, int at) { return jetU16(p, at) | jetU16(p, at + 2) << 16; }
const unsigned char* jetBytes(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

} // namespace

JetPages::JetPages(const QString& path, const JetLayout& layout)
    : m_file(path), m_layout(layout)
{
    if (m_file.open(QIODevice::ReadOnly))
        m_pageCount = quint32(m_file.size() / layout.pageSize);
}

const QByteArray& JetPages::page(quint32 number)
{
    if (number != m_cached) {
        m_cached = 0xFFFFFFFF;
        m_page.clear();
        if (number < m_pageCount && m_file.seek(qint64(number) * m_layout.pageSize)) {
            m_page = m_file.read(m_layout.pageSize);
            if (m_page.size() == m_layout.pageSize)
                m_cached = number;
            else
                m_page.clear();
        }
    }
    return m_page;
}

bool JetPages::definitionChain(quint32 first)
{
    if (first == 0)
        return false;
    QSet<quint32> seen;
    for (quint32 p = first; p != 0; p = jetU32(jetBytes(m_page), 4)) {
        if (seen.contains(p) || page(p).isEmpty() || jetBytes(m_page)[0] != kDefinitionPage)
            return false;
        seen.insert(p);
    }
    return true;
}

bool JetPages::rowOf(const QByteArray& bytes, int index, int* start, int* size) const
{
    const unsigned char* p = jetBytes(bytes);
    const int at = m_layout.rowCountAt;
    const int count = int(jetU16(p, at));
    if (index >= count || at + 2 + 2 * count > m_layout.pageSize)
        return false;
    const int end = index == 0 ? m_layout.pageSize : int(jetU16(p, at + 2 * index)) & kOffsetMask;
    *start = int(jetU16(p, at + 2 + 2 * index)) & kOffsetMask;
    *size = end - *start;
    return *start >= at + 2 + 2 * count && *size > 0 && end <= m_layout.pageSize;
}

bool JetPages::mapRow(quint32 pointer, QByteArray* row)
{
    const QByteArray& bytes = page(pointer >> 8);
    int start = 0, size = 0;
    if (bytes.isEmpty() || jetBytes(bytes)[0] != kDataPage || !rowOf(bytes, int(pointer & 0xFF), &start, &size))
        return false;
    *row = bytes.mid(start, size);
    return true;
}

bool JetPages::mapPages(quint32 definitionPage, QList<quint32>* pages)
{
    if (page(definitionPage).isEmpty())
        return false;
    const quint32 usage = jetU32(jetBytes(m_page), m_layout.usageMapAt);
    const quint32 free = jetU32(jetBytes(m_page), m_layout.freeMapAt);
    QByteArray row, freeRow;
    if (!mapRow(usage, &row) || !mapRow(free, &freeRow) || row.size() < 5)
        return false;
    const unsigned char* r = jetBytes(row);
    pages->clear();
    // A set bit names a page: bit i of a map that starts at first.
    const auto addBits = [&](const unsigned char* bits, int bytes, quint32 first) {
        for (int i = 0; i < bytes * 8; ++i)
            if (bits[i / 8] & (1 << (i % 8))) {
                if (first + quint32(i) >= m_pageCount)
                    return false;
                pages->append(first + quint32(i));
            }
        return true;
    };
    if (r[0] == 0) {
        if (!addBits(r + 5, int(row.size()) - 5, jetU32(r, 1)))
            return false;
    } else if (r[0] == 1) {
        // Pointers to map pages, each of which covers the next range of pages.
        const quint32 span = quint32(m_layout.pageSize - 4) * 8;
        for (int i = 0; 1 + 4 * i + 4 <= row.size(); ++i) {
            const quint32 mapPage = jetU32(r, 1 + 4 * i);
            if (mapPage == 0)
                continue;
            if (page(mapPage).isEmpty() || jetBytes(m_page)[0] != kMapPage)
                return false;
            const QByteArray bits = m_page.mid(4);
            if (!addBits(jetBytes(bits), int(bits.size()), quint32(i) * span))
                return false;
        }
    } else {
        return false;
    }
    for (quint32 p : *pages)
        if (page(p).isEmpty() || !dataPage(jetBytes(m_page), definitionPage))
            return false;
    return true;
}

bool JetPages::dataPage(const unsigned char* p, quint32 owner) const
{
    const int at = m_layout.rowCountAt;
    if (p[0] != kDataPage || jetU32(p, 4) != owner)
        return false;
    const int count = int(jetU16(p, at));
    const int header = at + 2 + 2 * count;
    if (header > m_layout.pageSize)
        return false;
    // Rows lie from the page's end backwards, in their order; a deleted one may be empty.
    int end = m_layout.pageSize;
    for (int i = 0; i < count; ++i) {
        const int raw = int(jetU16(p, at + 2 + 2 * i));
        const int start = raw & kOffsetMask;
        if (start < header || start > end || (start == end && !(raw & kDeleted)))
            return false;
        end = start;
    }
    return true;
}

bool JetPages::row(const unsigned char* p, int start, int size, const QList<JetRowColumn>& columns) const
{
    const int w = m_layout.jet4 ? 2 : 1;
    if (size <= w)
        return false;
    const int n = int(m_layout.jet4 ? jetU16(p, start) : p[start]);
    const int mask = (n + 7) / 8;
    if (n < 1 || w + mask > size)
        return false;
    int fixedEnd = 0;
    bool variable = false;
    for (const JetRowColumn& c : columns) {
        variable = variable || !c.fixed;
        if (c.fixed && c.rowColumn < n)
            fixedEnd = std::max(fixedEnd, c.fixedOffset + c.fixedSize);
    }
    if (w + fixedEnd + mask > size)
        return false;
    // Jet 3 rows of 256 bytes or more carry a jump table in their trailer; their variable
    // data is left to libmdb.
    if (!variable || (!m_layout.jet4 && size >= 256))
        return true;
    // The trailer, from the row's end backwards: null mask, count of variable columns, their
    // offsets in reverse, and the offset where the variable data ends, which is where the
    // trailer starts.
    const auto get = [&](int at) { return int(m_layout.jet4 ? jetU16(p, start + at) : p[start + at]); };
    const int countAt = size - mask - w;
    if (countAt < w + fixedEnd)
        return false;
    const int count = get(countAt);
    const int endAt = countAt - (count + 1) * w;
    if (count > n || endAt < w + fixedEnd || get(endAt) != endAt)
        return false;
    int previous = w + fixedEnd;
    for (int i = 0; i <= count; ++i) {
        const int offset = get(countAt - (i + 1) * w); // the last one read is the end
        if (offset < previous || offset > endAt)
            return false;
        previous = offset;
    }
    return true;
}

bool JetPages::memo(const unsigned char* header, int size)
{
    if (size < 12)
        return false;
    const quint32 word = jetU32(header, 0);
    const int length = int(word & 0x3FFFFFFF);
    const quint32 kind = word & 0xC0000000;
    if (kind == 0x80000000)
        return length <= size - 12;
    if (kind == 0xC0000000)
        return false;
    // On pages of long values: one row (0x40) or a chain whose rows start with the pointer to
    // the next (none).
    QSet<quint32> seen;
    qint64 total = 0;
    for (quint32 pointer = jetU32(header, 4); pointer != 0;) {
        int start = 0, rowSize = 0;
        const QByteArray& bytes = page(pointer >> 8);
        if (seen.contains(pointer) || bytes.isEmpty() || jetBytes(bytes)[0] != kDataPage
            || !rowOf(bytes, int(pointer & 0xFF), &start, &rowSize))
            return false;
        seen.insert(pointer);
        if (kind == 0x40000000)
            return length <= rowSize;
        if (rowSize < 4)
            return false;
        total += rowSize - 4;
        pointer = jetU32(jetBytes(bytes), start);
    }
    return total >= length;
}

} // namespace mx::foreigndb
