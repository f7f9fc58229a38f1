#pragma once
// Damaged copies of an Access file written by the tests' Jet writer, as a copy cut short by a
// full disk or a bad stick leaves them: the file cut at several lengths; the first data page of
// the first table, the page of usage maps, that table's definition page and the catalogue's
// data page each overwritten with 0x00 and with 0xFF; and single bits flipped, at fixed seeds, in
// the structure of the data pages (row count, row offsets, the owning table's pointer). A bit
// flipped inside a stored value cannot be told from a real value (the format has no checksum)
// and is not made.
#include "common/jetwriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace mx::test {

struct JetDamage {
    QString name;     // what was done, for the test's trace
    QByteArray bytes; // the damaged file
};

QList<JetDamage> damagedJetCopies(const QByteArray& clean, JetVersion version, int flips);

} // namespace mx::test
