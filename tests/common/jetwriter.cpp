/*
 * Writes a small Jet 3 or Jet 4 Access file from a list of tables, building the whole file in
 * memory and writing it once. For each table, describeColumns gives the column codes, fixed
 * offsets and variable indexes, and plan encodes the rows with encodeRow, packs them into pages
 * with packRows and sizes the definition. writeJetDatabase numbers the pages, adds a catalogue
 * table naming each table's definition page, builds the usage maps inline or through map pages,
 * then places definitions (tdefBlock, tdefPages) and rows (rowPage). Unsuitable input throws
 * std::invalid_argument through refuse; a failed write throws std::runtime_error.
 */
#include "common/jetwriter.h"

#include "platform/codepage.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace mx::test {
namespace {

// Column type codes of the file format.
enum : quint8 { kBool = 0x01, kByte = 0x02, kInt = 0x03, kLong = 0x04, kMoney = 0x05, kFloat = 0x06,
                kDouble = 0x07, kDate = 0x08, kText = 0x0A, kOle = 0x0B, kMemo = 0x0C };

struct Format {
    bool jet4;
    int page;        // page size
    int dataHeader;  // bytes before the row offsets of a data page
    int mapRow;      // bytes of one usage-map row
    // The room of a page holding one row: Jet 4 gives 4096 - 14 - 2 = 4080.
    int rowLimit;    // largest row
};

Format formatOf(JetVersion v)
{
    if (v == JetVersion::Jet4)
        return { true, 4096, 14, 64, 4096 - 14 - 2 };
    return { false, 2048, 10, 128, 2048 - 10 - 2 };
}

[[noreturn]] void refuse(const QString& what) { throw std::invalid_argument(what.toStdString()); }

// Byte i of v, little-endian; bytes past its eighth are zero (a longer field is zero-filled).
char byteOf(quint64 v, int i) { return i < 8 ? char((v >> (8 * i)) & 0xFF) : char(0); }

void put(QByteArray& b, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(byteOf(v, i));
}
// Overwrites bytes that must already exist, unlike put, which appends.
void putAt(QByteArray& b, int pos, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[pos + i] = byteOf(v, i);
}

// A column as the file describes it.
struct Col {
    QString name;
    JetType type;
    quint8 code;
    int chars = 0;      // Text
    // fixedOffset counts from the start of the fixed area, which follows the row's column count.
    int fixedSize = 0;  // bytes in the fixed area (0 for Yes/No, whose value is its mask bit)
    int colLen = 0;     // the definition's length
    bool fixed = false;
    int fixedOffset = 0;
    int varIndex = 0;
};

// Fixed columns get consecutive offsets in declaration order and the others consecutive varIndex
// values: Long, Text, Double gives offsets 0 and 4 and varIndex 0 for the Text. A Yes/No is fixed
// but takes no room.
QList<Col> describeColumns(const QList<JetColumn>& columns, const Format& f, bool system)
{
    QList<Col> cols;
    int fixedAt = 0, varAt = 0;
    for (const JetColumn& c : columns) {
        Col col { c.name, c.type, 0 };
        switch (c.type) {
        case JetType::YesNo: col.code = kBool; col.colLen = 1; col.fixed = true; break;
        case JetType::Byte: col.code = kByte; col.fixedSize = 1; break;
        case JetType::Integer: col.code = kInt; col.fixedSize = 2; break;
        case JetType::Long:
        case JetType::Counter: col.code = kLong; col.fixedSize = 4; break;
        case JetType::Currency: col.code = kMoney; col.fixedSize = 8; break;
        case JetType::Single: col.code = kFloat; col.fixedSize = 4; break;
        case JetType::Double: col.code = kDouble; col.fixedSize = 8; break;
        case JetType::DateTime: col.code = kDate; col.fixedSize = 8; break;
        case JetType::Text:
            col.code = kText;
            // A size of 0 means 255 characters.
            col.chars = c.size == 0 ? 255 : c.size;
            if (col.chars < 1 || col.chars > 255)
                refuse(QStringLiteral("text size of ") + c.name);
            // Jet 4 keeps text as two bytes per character.
            col.colLen = f.jet4 ? 2 * col.chars : col.chars;
            break;
        case JetType::Memo: col.code = kMemo; break;
        case JetType::Unknown:
            if (!system)
                refuse(QStringLiteral("unsupported type of ") + c.name);
            col.code = kOle; // the catalogue's LvProp
            break;
        }
        if (col.fixedSize > 0) {
            col.fixed = true;
            col.colLen = col.fixedSize;
        }
        if (col.fixed) {
            col.fixedOffset = fixedAt;
            fixedAt += col.fixedSize;
        } else {
            col.varIndex = varAt++;
        }
        cols << col;
    }
    if (cols.isEmpty() || cols.size() > 255)
        refuse(QStringLiteral("a table needs 1 to 255 columns"));
    return cols;
}

QByteArray textBytes(const QString& text, const Format& f, const QString& column)
{
    if (f.jet4) {
        QByteArray b;
        // Jet 4 text is each UTF-16 code unit, little-endian, with no compression; Jet 3 text must
        // be Windows-1252.
        for (const QChar c : text)
            put(b, c.unicode(), 2);
        return b;
    }
    if (!isCp1252(text))
        refuse(QStringLiteral("text outside Windows-1252 in ") + column);
    return toCp1252(text);
}

// Days since 1899-12-30, the time as the fraction (away from zero before that day).
double dateValue(const QDateTime& d)
{
    const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(d.date());
    const double frac = d.time().msecsSinceStartOfDay() / 86400000.0;
    // 1900-01-01 12:00 gives 2 + 0.5 = 2.5; 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
    return days < 0 ? double(days) - frac : double(days) + frac;
}

void fail(const Value& v, const Col& c)
{
    refuse(QStringLiteral("value %1 does not suit column %2").arg(describe(v), c.name));
}

QByteArray fixedBytes(const Value& v, const Col& c)
{
    QByteArray b;
    // Integer types are range-checked before being cut to width; Single and Double store their
    // IEEE bit patterns little-endian; a Yes/No or variable column gives no bytes.
    switch (c.code) {
    case kByte:
        if (v.type() != Value::Type::Int || v.toInt() < 0 || v.toInt() > 255)
            fail(v, c);
        put(b, quint64(v.toInt()), 1);
        break;
    case kInt:
        if (v.type() != Value::Type::Int || v.toInt() < -32768 || v.toInt() > 32767)
            fail(v, c);
        put(b, quint64(v.toInt()), 2);
        break;
    case kLong:
        if (v.type() != Value::Type::Int || v.toInt() < INT32_MIN || v.toInt() > INT32_MAX)
            fail(v, c);
        put(b, quint64(v.toInt()), 4);
        break;
    case kMoney:
        if (!v.isNumber())
            fail(v, c);
        put(b, quint64(v.toCurrency().raw()), 8);
        break;
    case kFloat: {
        if (!v.isNumber())
            fail(v, c);
        const float x = float(v.toDouble());
        quint32 bits;
        std::memcpy(&bits, &x, 4);
        put(b, bits, 4);
        break;
    }
    case kDouble:
    case kDate: {
        if (c.code == kDate ? v.type() != Value::Type::Date : !v.isNumber())
            fail(v, c);
        const double x = c.code == kDate ? dateValue(v.toDateTime()) : v.toDouble();
        quint64 bits;
        std::memcpy(&bits, &x, 8);
        put(b, bits, 8);
        break;
    }
    default:
        break;
    }
    return b;
}

QByteArray varBytes(const Value& v, const Col& c, const Format& f)
{
    if (v.type() != Value::Type::Text)
        fail(v, c);
    const QString text = v.toString();
    if (c.code == kText) {
        // The limit counts QString units, the same units Jet 4 stores as two bytes each.
        if (text.size() > c.chars)
            fail(v, c);
        return textBytes(text, f, c.name);
    }
    // A memo: its 12-byte header (length, "inline" flag, no page pointer), then the text.
    const QByteArray data = textBytes(text, f, c.name);
    QByteArray b;
    // The length counts encoded bytes, not characters: "abc" in Jet 4 gives 6.
    put(b, quint64(data.size()), 3);
    put(b, 0x80, 1);
    put(b, 0, 8);
    return b + data;
}

// Jet 3 keeps each offset of a row's variable data in one byte: a row longer than 256 bytes
// carries a jump table, one entry per 256-byte boundary the row crosses (its own length, the
// table included, decides how many), each the index of the first variable column (the end of
// the data counting as the last) at or past that boundary. The reader ignores the last entry
// when the data ends before its boundary. Laid out last entry first.
QByteArray jet3JumpTable(const QList<int>& offsets, int end, int lengthWithout)
{
    int count = 0;
    // The smallest count that equals (lengthWithout + count - 1) / 256: 300 gives 1, 511 gives 1,
    // 512 gives 2, because the table's own bytes push the row across another boundary.
    while (count != (lengthWithout + count - 1) / 256)
        count = (lengthWithout + count - 1) / 256;
    // Refused rather than write a table with more than one entry past the end of the data.
    if (count > 0 && end / 256 < count - 1)
        refuse(QStringLiteral("a Jet 3 row whose offsets need more than one unused jump"));
    QList<int> starts = offsets;
    starts << end;
    QByteArray table(count, '\0');
    for (int j = 0; j < count; ++j) {
        int first = int(starts.size()); // an unused entry
        for (int i = 0; i < starts.size(); ++i)
            if (starts[i] >= 256 * (j + 1)) {
                first = i;
                break;
            }
        // Entry j describes boundary 256 * (j + 1) and is stored from the back.
        table[count - 1 - j] = char(first);
    }
    return table;
}

// Layout: column count, fixed area, variable data, end of the data, variable offsets in reverse,
// the Jet 3 jump table, variable count, null mask. Jet 4 with Long 5 and Text "ab": count 2 bytes,
// fixed 4, text at 6 to 10, end 10, offset 6, count 1, mask 0x03: 17 bytes.
QByteArray encodeRow(const QList<Col>& cols, const QList<Value>& values, const Format& f)
{
    if (values.size() != cols.size())
        refuse(QStringLiteral("a row needs one value per column"));
    const int w = f.jet4 ? 2 : 1;
    QByteArray mask((cols.size() + 7) / 8, '\0');
    int fixedSize = 0, varCount = 0;
    for (const Col& c : cols) {
        fixedSize = std::max(fixedSize, c.fixed ? c.fixedOffset + c.fixedSize : 0);
        varCount += c.fixed ? 0 : 1;
    }
    QByteArray row;
    put(row, quint64(cols.size()), w);
    row.append(QByteArray(fixedSize, '\0'));
    QList<int> offsets(varCount);
    for (int i = 0; i < cols.size(); ++i) {
        const Col& c = cols[i];
        const Value& v = values[i];
        bool present = !v.isNull();
        if (c.code == kBool) {
            if (!v.isNull() && v.type() != Value::Type::Bool)
                fail(v, c);
            // A Yes/No set to false clears its bit, the same as Null.
            present = v.toBool(); // a Yes/No is its mask bit
        } else if (c.fixed && present) {
            const QByteArray b = fixedBytes(v, c);
            row.replace(w + c.fixedOffset, b.size(), b);
        }
        if (present)
            mask[i / 8] = char(mask[i / 8] | (1 << (i % 8)));
    }
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i].fixed)
            continue;
        // The offset is taken even for a Null value, which then has zero length because the next
        // offset is the same.
        offsets[cols[i].varIndex] = int(row.size());
        if (!values[i].isNull())
            row.append(varBytes(values[i], cols[i], f));
    }
    if (varCount > 0) {
        const int end = int(row.size()); // end of the variable data
        put(row, quint64(end), w);
        for (int i = varCount - 1; i >= 0; --i)
            put(row, quint64(offsets[i]), w);
        if (!f.jet4)
            row.append(jet3JumpTable(offsets, end, int(row.size()) + 1 + int(mask.size())));
        put(row, quint64(varCount), w);
    }
    row.append(mask);
    if (row.size() > f.rowLimit)
        refuse(QStringLiteral("a row of %1 bytes is too long for this format").arg(row.size()));
    return row;
}

// A page of rows: data pages and the pages that hold usage maps.
QByteArray rowPage(const QList<QByteArray>& rows, quint32 tdefPage, const Format& f)
{
    QByteArray page(f.page, '\0');
    page[0] = 0x01;
    page[1] = 0x01;
    putAt(page, 4, tdefPage, 4);
    const int countAt = f.jet4 ? 12 : 8;
    putAt(page, countAt, quint64(rows.size()), 2);
    int end = f.page;
    int used = 0;
    for (int i = 0; i < rows.size(); ++i) {
        end -= int(rows[i].size());
        used += int(rows[i].size()) + 2;
        page.replace(end, rows[i].size(), rows[i]);
        putAt(page, countAt + 2 + 2 * i, quint64(end), 2);
    }
    putAt(page, 2, quint64(f.page - f.dataHeader - used), 2);
    return page;
}

// Splits rows over pages in order.
QList<QList<QByteArray>> packRows(const QList<QByteArray>& rows, const Format& f)
{
    QList<QList<QByteArray>> pages;
    int used = f.page; // forces a first page
    for (const QByteArray& r : rows) {
        if (used + r.size() + 2 > f.page) {
            pages.append(QList<QByteArray>());
            used = f.dataHeader;
        }
        pages.back().append(r);
        used += int(r.size()) + 2;
    }
    return pages;
}

// Fields have fixed widths, so only the columns and their names decide the size; the first 4 bytes
// get the block's full length once it is built.
QByteArray tdefBlock(const QList<Col>& cols, int rowCount, qint64 nextAuto, bool system, quint32 usedMap,
                     quint32 freeMap, const Format& f)
{
    int varCount = 0;
    for (const Col& c : cols)
        varCount += c.fixed ? 0 : 1;
    QByteArray b;
    put(b, 0, 4); // length, filled below
    if (f.jet4)
        put(b, 0, 4);
    put(b, quint64(rowCount), 4);
    put(b, quint64(nextAuto), 4);
    if (f.jet4) {
        // The autonumber flag is set only when the table has a Counter with rows (nextAuto > 0).
        put(b, nextAuto > 0 ? 1 : 0, 1);
        put(b, 0, 3 + 4 + 8);
    }
    put(b, system ? 0x53 : 0x4E, 1);
    put(b, quint64(cols.size()), 2);
    put(b, quint64(varCount), 2);
    put(b, quint64(cols.size()), 2);
    put(b, 0, 4); // no logical indexes
    put(b, 0, 4); // no index entries
    put(b, usedMap, 4);
    put(b, freeMap, 4);
    for (int i = 0; i < cols.size(); ++i) {
        const Col& c = cols[i];
        const bool text = c.code == kText || c.code == kMemo;
        quint8 flags = c.fixed ? 0x03 : 0x02;
        if (c.type == JetType::Counter)
            flags |= 0x04;
        put(b, c.code, 1);
        if (f.jet4)
            put(b, 0, 4);
        put(b, quint64(i), 2);
        put(b, quint64(c.varIndex), 2);
        put(b, quint64(i), 2);
        if (f.jet4) {
            put(b, text ? 0x409 : 0, 2);
            put(b, 0, 2);
            put(b, flags, 1);
            put(b, 0, 1 + 4);
        } else {
            put(b, text ? 0x409 : 0, 2);
            put(b, text ? 0x4E4 : 0, 2);
            put(b, 0, 2);
            put(b, flags, 1);
        }
        put(b, quint64(c.fixedOffset), 2);
        put(b, quint64(c.colLen), 2);
    }
    for (const Col& c : cols) {
        const QByteArray name = textBytes(c.name, f, c.name);
        put(b, quint64(name.size()), f.jet4 ? 2 : 1);
        b.append(name);
    }
    putAt(b, 0, quint64(b.size()), 4);
    return b;
}

// The definition block spread over pages: each page has the 8-byte header and the next part.
QList<QByteArray> tdefPages(const QByteArray& block, quint32 firstPage, const Format& f)
{
    const int room = f.page - 8;
    const int count = int((block.size() + room - 1) / room);
    QList<QByteArray> pages;
    for (int i = 0; i < count; ++i) {
        QByteArray page(f.page, '\0');
        page[0] = 0x02;
        page[1] = 0x01;
        const QByteArray part = block.mid(qsizetype(i) * room, room);
        if (f.jet4)
            putAt(page, 2, quint64(room - part.size()), 2);
        else
            page.replace(2, 2, "VC");
        putAt(page, 4, i + 1 < count ? firstPage + i + 1 : 0, 4);
        page.replace(8, part.size(), part);
        pages << page;
    }
    return pages;
}

struct Planned {
    QList<Col> cols;
    // Points at rows owned by the caller's JetTable or by catalogueRows in writeJetDatabase, which
    // must outlive the plan.
    const QList<QList<Value>>* rows = nullptr;
    QList<QList<QByteArray>> dataPages;
    int tdefCount = 0;
    quint32 tdefPage = 0, firstData = 0;
    qint64 nextAuto = 0;
    bool system = false;
    QString name;
    QString properties;
};

int tdefPageCount(const QList<Col>& cols, const Format& f)
{
    const int size = int(tdefBlock(cols, 0, 0, false, 0, 0, f).size());
    // Zero counts and map pointers still give the right size, as those fields have fixed widths; a
    // 5000-byte Jet 4 block needs (5000 + 4087) / 4088 = 2 pages.
    return (size + f.page - 9) / (f.page - 8);
}

// nextAuto becomes one past the largest Counter value, so a table without rows keeps 0.
void plan(Planned& p, const Format& f)
{
    QList<QByteArray> rows;
    for (const QList<Value>& r : *p.rows)
        rows << encodeRow(p.cols, r, f);
    p.dataPages = packRows(rows, f);
    p.tdefCount = tdefPageCount(p.cols, f);
    for (int i = 0; i < p.cols.size(); ++i)
        if (p.cols[i].type == JetType::Counter)
            for (const QList<Value>& r : *p.rows)
                p.nextAuto = std::max(p.nextAuto, r[i].toInt() + 1);
}

} // namespace

void writeJetDatabase(const QString& path, JetVersion version, const QList<JetTable>& tables)
{
    const Format f = formatOf(version);
    // Jet 4 figures: an inline map covers 472 pages, a map page 32736, and an indirect map names
    // up to 15 map pages.
    const int mapBits = (f.mapRow - 5) * 8;     // pages an inline map covers
    const int mapPageBits = (f.page - 4) * 8;   // pages one map page covers
    const int mapPointers = (f.mapRow - 1) / 4; // map pages an indirect map can name

    // Pages: 0 definition, 1 usage maps, 2 the catalogue's definition, then each table's
    // definition and rows, the catalogue's rows, further usage-map pages, and map pages.
    QList<Planned> planned;
    // Pages 0 to 2 are fixed, so the first table's definition is always page 3.
    quint32 next = 3;
    for (const JetTable& t : tables) {
        Planned p;
        p.name = t.name;
        p.properties = t.properties;
        p.cols = describeColumns(t.columns, f, false);
        p.rows = &t.rows;
        plan(p, f);
        p.tdefPage = next;
        next += quint32(p.tdefCount);
        p.firstData = next;
        next += quint32(p.dataPages.size());
        planned << p;
    }
    // The Id of each catalogue row is the table's definition page, which ties the name to the
    // table.
    QList<QList<Value>> catalogueRows;
    for (const Planned& p : planned)
        catalogueRows.append(QList<Value> { Value(qint64(p.tdefPage)), Value(p.name), Value(1), Value(0),
                                            p.properties.isEmpty() ? Value() : Value(p.properties) });
    {
        Planned cat;
        cat.name = QStringLiteral("MSysObjects");
        cat.system = true;
        cat.cols = describeColumns({ { QStringLiteral("Id"), JetType::Long }, { QStringLiteral("Name"), JetType::Text },
                              { QStringLiteral("Type"), JetType::Integer }, { QStringLiteral("Flags"), JetType::Long },
                              { QStringLiteral("LvProp"), JetType::Unknown } },
                            f, true);
        cat.rows = &catalogueRows;
        plan(cat, f);
        // Page 3 already belongs to the first table, so the catalogue's definition must fit page 2
        // alone.
        if (cat.tdefCount != 1)
            refuse(QStringLiteral("catalogue definition"));
        cat.tdefPage = 2;
        cat.firstData = next;
        next += quint32(cat.dataPages.size());
        // Prepending makes the catalogue planned[0], so its usage-map rows are 0 and 1; its data
        // pages follow every table's.
        planned.prepend(cat);
    }

    // Usage maps: two rows per table (its pages, and its pages with free room: none).
    const int mapsPerPage = (f.page - f.dataHeader) / (f.mapRow + 2);
    const int mapRows = 2 * int(planned.size());
    // Jet 3 with 10 tables plus the catalogue needs 22 rows, so page 1 and one more map page.
    const int mapPageCount = (mapRows + mapsPerPage - 1) / mapsPerPage;
    QList<quint32> mapPages { 1 };
    for (int i = 1; i < mapPageCount; ++i)
        mapPages << next++;
    // The page number sits above the row index, which takes the low byte: with 15 rows per page,
    // row 16 gives mapPages[1] << 8 | 1.
    const auto mapPointer = [&](int row) { return (mapPages[row / mapsPerPage] << 8) | quint32(row % mapsPerPage); };

    QList<QByteArray> mapRowBytes;
    QList<std::pair<quint32, QByteArray>> bitmapPages; // page number, content
    for (const Planned& p : planned) {
        const quint32 first = p.firstData, count = quint32(p.dataPages.size());
        QByteArray used(f.mapRow, '\0');
        // Inline map: byte 0 is 0, bytes 1 to 4 give the first page and bit i marks page first +
        // i; an empty table gets its start page and no bits.
        if (count <= quint32(mapBits)) {
            putAt(used, 1, first, 4);
            for (quint32 i = 0; i < count; ++i)
                used[5 + int(i / 8)] = char(used[5 + int(i / 8)] | (1 << (i % 8)));
        } else {
            // Indirect map: slot m names the map page for file pages m * mapPageBits up to the
            // next multiple, counted from page 0, so the last page must fall within the slots a
            // row has.
            used[0] = 0x01;
            const quint32 lastPage = first + count - 1;
            if (lastPage / quint32(mapPageBits) >= quint32(mapPointers))
                refuse(QStringLiteral("file too large for the usage map"));
            for (quint32 m = first / quint32(mapPageBits); m <= lastPage / quint32(mapPageBits); ++m) {
                QByteArray page(f.page, '\0');
                page[0] = 0x05;
                page[1] = 0x01;
                for (quint32 pg = std::max(first, m * mapPageBits); pg <= std::min(lastPage, (m + 1) * mapPageBits - 1);
                     ++pg) {
                    const quint32 bit = pg - m * quint32(mapPageBits);
                    page[4 + int(bit / 8)] = char(page[4 + int(bit / 8)] | (1 << (bit % 8)));
                }
                putAt(used, 1 + 4 * int(m), next, 4);
                bitmapPages.append({ next++, page });
            }
        }
        // The second row stays empty: no page is listed as having free room.
        mapRowBytes << used << QByteArray(f.mapRow, '\0');
    }

    // Pages not placed below stay all zero.
    QByteArray file(qsizetype(next) * f.page, '\0');
    const auto place = [&](quint32 page, const QByteArray& bytes) {
        file.replace(qsizetype(page) * f.page, f.page, bytes);
    };

    QByteArray def(f.page, '\0');
    def[1] = 0x01;
    def.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    putAt(def, 0x14, f.jet4 ? 1 : 0, 4);
    putAt(def, 0x3E, 0x4EBC8AFB, 4); // the database key as an unencrypted file stores it
    place(0, def);

    // Map pages are row pages owned by page 0, which is how a reader of the file, and the damage
    // scan, tells them from data pages.
    for (int m = 0; m < mapPageCount; ++m)
        place(mapPages[m], rowPage(mapRowBytes.mid(qsizetype(m) * mapsPerPage, mapsPerPage), 0, f));
    for (const auto& [page, bytes] : bitmapPages)
        place(page, bytes);
    for (int t = 0; t < planned.size(); ++t) {
        const Planned& p = planned[t];
        // Table t's map rows are 2 * t and 2 * t + 1, matching the order mapRowBytes was built in.
        const QByteArray block = tdefBlock(p.cols, int(p.rows->size()), p.nextAuto, p.system, mapPointer(2 * t),
                                           mapPointer(2 * t + 1), f);
        const QList<QByteArray> pages = tdefPages(block, p.tdefPage, f);
        for (int i = 0; i < pages.size(); ++i)
            place(p.tdefPage + quint32(i), pages[i]);
        for (int i = 0; i < p.dataPages.size(); ++i)
            place(p.firstData + quint32(i), rowPage(p.dataPages[i], p.tdefPage, f));
    }

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace mx::test
