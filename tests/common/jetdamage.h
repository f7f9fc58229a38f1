#pragma once
// Damaged copies of an Access file written by the tests' Jet writer, as a copy cut short by a
// full disk or a bad stick leaves them: the file cut at several lengths; the first data page of
// the first table, the page of usage maps, that table's definition page and the catalogue's
// data page each overwritten with 0x00 and with 0xFF; and single bits flipped, at fixed seeds, in
// the structure of the data pages (row count, row offsets, the owning table's pointer). A bit
// flipped inside a stored value cannot be told from a real value (the format has no checksum)
// and is not made.
//
// A cut copy lacks pages the file's structure names, and a filled page is no longer the page the
// structure says it is: a reader must refuse each of these (mustRefuse). A flipped bit may land
// where it changes nothing the reader relies on; such a copy is read whole or refused.
#include "common/jetwriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace mx::test {

struct JetDamage {
    QString name;     // what was done, for the test's trace
    QByteArray bytes; // the damaged file
    bool mustRefuse;  // a cut or a filled page of the structure
};

QList<JetDamage> damagedJetCopies(const QByteArray& clean, JetVersion version, int flips);

} // namespace mx::test
