/*
 * Produces damaged copies of one clean file written by the tests' Jet writer. It first scans the
 * pages for data pages and the definition page each names, then adds cut copies, copies with a
 * whole page filled with 0x00 or 0xFF, and copies with one bit flipped, in that order. Page size
 * and the offset of a page's row count depend on the version.
 */
#include "common/jetdamage.h"

#include <random>

namespace mx::test {

namespace {

// Little-endian: the bytes 03 00 00 00 at `at` give 3.
quint32 damageU32(const QByteArray& b, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | quint8(b[at + i]);
    return v;
}

} // namespace

QList<JetDamage> damagedJetCopies(const QByteArray& clean, JetVersion version, int flips)
{
    const bool jet4 = version == JetVersion::Jet4;
    const qsizetype page = jet4 ? 4096 : 2048;
    const qsizetype countAt = jet4 ? 12 : 8;
    const qsizetype pages = clean.size() / page;
    QList<JetDamage> out;

    // The writer puts the catalogue's definition at page 2 and the first table's at page 3;
    // data pages name their table's definition page.
    QList<qsizetype> dataPages;
    qsizetype firstTableData = -1, catalogueData = -1;
    // Pages from 3 on whose first byte is 0x01 hold rows; catalogueData ends up as the last page
    // owned by page 2.
    for (qsizetype p = 3; p < pages; ++p) {
        if (clean[p * page] != 0x01)
            continue;
        const quint32 owner = damageU32(clean, p * page + 4);
        if (owner == 0)
            continue; // a page of usage maps
        dataPages << p;
        if (owner == 3 && firstTableData < 0)
            firstTableData = p;
        if (owner == 2)
            catalogueData = p;
    }

    // Cut lengths for a Jet 4 file of 10 pages (40960 bytes): 12288, 20480, 36864 and 38912; pages
    // / 2 is divided before multiplying.
    for (const qsizetype length : { 3 * page, pages / 2 * page, (pages - 1) * page, clean.size() - page / 2 })
        out << JetDamage { QStringLiteral("cut at %1 bytes").arg(length), clean.left(length), true };

    const struct {
        const char* what;
        qsizetype page;
    } overwritten[] = { { "first data page", firstTableData }, { "usage maps", 1 }, { "definition", 3 },
                        { "catalogue's rows", catalogueData } };
    for (const auto& o : overwritten)
        for (const char fill : { '\x00', '\xFF' }) {
            QByteArray bytes = clean;
            bytes.replace(o.page * page, page, QByteArray(page, fill));
            out << JetDamage { QStringLiteral("%1 (page %2) filled with 0x%3")
                                   .arg(QString::fromUtf8(o.what))
                                   .arg(o.page)
                                   .arg(quint8(fill), 2, 16, QLatin1Char('0')),
                               bytes, true };
        }

    // Flipped bits in the structure of a data page: its owner (4 bytes at 4), its row count,
    // its row offsets.
    for (int seed = 1; seed <= flips; ++seed) {
        // Each seed gets its own generator, so a given seed yields the same flip however many
        // flips are asked for.
        std::mt19937 pick { quint32(seed) };
        const qsizetype p = dataPages[qsizetype(pick() % quint32(dataPages.size()))] * page;
        const qsizetype rows = qsizetype(quint8(clean[p + countAt])) | qsizetype(quint8(clean[p + countAt + 1])) << 8;
        qsizetype at = 0;
        const char* field = "";
        switch (pick() % 3) {
        case 0: at = p + 4 + qsizetype(pick() % 4); field = "owner"; break;
        case 1: at = p + countAt + qsizetype(pick() % 2); field = "row count"; break;
        // Row offsets are 2 bytes each right after the 2-byte count, so 2 * rows bytes are
        // candidates.
        default: at = p + countAt + 2 + qsizetype(pick() % quint32(2 * rows)); field = "row offsets"; break;
        }
        const int bit = int(pick() % 8);
        QByteArray bytes = clean;
        // XOR changes exactly one bit of one byte; the flip copies carry mustRefuse false.
        bytes[at] = char(quint8(bytes[at]) ^ (1 << bit));
        out << JetDamage { QStringLiteral("seed %1: bit %2 of byte %3 flipped (%4 of page %5)")
                               .arg(seed)
                               .arg(bit)
                               .arg(at)
                               .arg(QString::fromUtf8(field))
                               .arg(p / page),
                           bytes, false };
    }
    return out;
}

} // namespace mx::test
