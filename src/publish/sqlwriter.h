#pragma once
// The MySQL script writer of the full export: the drop script and the data script (CREATE
// TABLE and rows) of one site language, from the staging database.
#include "publish/sqlwriter_escape.h"
#include "publish/sqlwriter_table.h"

#include <QString>

namespace mx {

// Writes the drop script and then the data script of the language whose table suffix is
// suffix ("" for language 1, "_l2" .. "_l4"), with the build token on their first line.
// Each script is written whole or not at all (never a truncated file at its name). On an
// error the description is shown to the user (OK only), neither script is left at its name
// and false is returned.
bool ScriviTabelleSQL(const QString& databasePath, const QString& dataScriptPath, const QString& dropScriptPath,
                      const QString& suffix, const QString& token, const SqlScriptOptions& options);

} // namespace mx
