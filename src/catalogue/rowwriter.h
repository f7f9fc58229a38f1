#pragma once
// The write of one row's changed values by a bulk run (replications, price changes).
#include "platform/db/value.h"

#include <QList>
#include <QPair>
#include <QString>

namespace mx {

class Database;

using ValoriRiga = QList<QPair<QString, Value>>; // column, new value

// Whether a write failure is a value the column refuses (type, range, required, unique, a
// trigger) rather than a failure of the database, which stops a run.
bool valoreRifiutato(const class DbError& e);

// Writes values into the row of table whose keyColumn holds key: one UPDATE; when the row
// is refused, each value alone, so that only the values a column refuses are skipped.
// Returns how many values were skipped. Failures of the database reach the caller.
int scriviValori(Database& db, const QString& table, const QString& keyColumn, const Value& key,
                 const ValoriRiga& values);

} // namespace mx
