#pragma once
// Readers shared by the shipping generators: the one record of pagamento and of each zone
// table, refused with a message naming the setting when it is missing.
#include "commerce/zonetables.h"
#include "platform/db/recordset.h"

#include <QString>

namespace mx {

// The first record of the language view of pagamento (lingua "" for language 1).
// CheckoutSettingsError when the table has no record.
Recordset openPagamento(const Database& db, const QString& lingua);

// The record of table "zona" + zone. CheckoutSettingsError when the table has no record;
// DbError when the table is missing.
Recordset openZone(const Database& db, int zone);

// The message for a zone-table value left empty: which zone, method and row of the shipping
// dialog's grid ("Peso fino a" or "Importo spese").
QString emptyZoneValueMessage(int zone, int method, ZoneColumn column, int row);

} // namespace mx
