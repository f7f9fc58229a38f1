#pragma once
// Column defaults. A default comes from a schema, which for an imported database is the other
// program's: it is never run as SQL. It is read as a literal, or as one of the few functions
// Jet allows in a default.
#include "platform/db/value.h"

#include <optional>

namespace mx {

// The value a default gives a new record, in the form the database stores: a number (Int or
// Double), a quoted text ('...' with '' for a quote, or "..." with "" as Jet writes it), TRUE or
// FALSE (1, 0), NULL, or Jet's Date(), Now() or Time() (ISO text of today at midnight, of now,
// of the time on 1899-12-30), or SQLite's CURRENT_TIMESTAMP, CURRENT_DATE or CURRENT_TIME (in
// universal time, as SQLite gives them). The text may stand in parentheses or after "=".
// nullopt for anything else: such a default gives nothing.
std::optional<Value> defaultValue(const QString& defaultText);

// Whether the text may stand after DEFAULT in a column declaration: a number, a text in single
// quotes, TRUE, FALSE, NULL or one of SQLite's three date keywords, optionally in parentheses.
bool isDeclarableDefault(const QString& defaultText);

} // namespace mx
