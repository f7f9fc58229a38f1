#pragma once
// The opener through which the shop database (and the other databases of a shop) are opened.
// TitoloFinestra and ImpostaForm, the caption and set-up hooks, live in platform/sysservices.h.
#include "platform/db/database.h"

#include <QString>

namespace mx {

// Opens path shared or exclusively. Every failure reaches the caller as DbError: NotFound
// (nothing is created), InUse (another process holds it), ReadOnly, NotADatabase.
Database ApriDatabase(const QString& path, bool exclusive);

} // namespace mx
