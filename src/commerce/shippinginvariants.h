#pragma once
// The invariants of the payment and shipping tables (pagamento, paesi, zone, zona1..zona8),
// checked on a shop database: what the shipping dialog keeps and a fresh shop must satisfy.
//   1. at least one method is active;
//   2. the preselected method (selezionato) is active;
//   3. there is at least one country, and the preselected one (paesesel) exists;
//   4. paesesel is the strID of a country, the preselected method is offered (pag<K>) in that
//      country's zone, and zonasel is that zone;
//   5. every country has a zone, one of table zone's;
//   6. every strID is the decimal text of its ID;
//   7. no country name is longer than 50 characters;
//   8. limits and costs are not negative.
// Also that pagamento and each zone table hold their record and zone names zones 1..8.
#include <QList>
#include <QString>

namespace mx {

class Database;

struct ShippingViolation {
    int invariant = 0; // 1..8 as above; 0 for a missing record or zone
    QString detail;
};

// Every violation found; empty when the tables keep every invariant. Database errors (a
// missing table or column) reach the caller as DbError.
QList<ShippingViolation> checkShippingTables(const Database& db);

} // namespace mx
