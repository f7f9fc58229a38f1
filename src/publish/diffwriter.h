#pragma once
// The difference script writer of the incremental export: from the difference database
// (upd.mdb after the difference step) the delete script (keys of the rows to remove, 50 to a
// statement) and the insert script (the new and changed rows) of one site language.
#include "publish/sqlwriter_table.h"

#include <QString>

namespace mx {

// Writes the delete script to fileDel and then the insert script to fileIns. Each script is
// written whole or not at all; on an error its description is shown (OK only), neither
// script is left at its name and false is returned.
bool ScriviDifferenzeSQL(const QString& databasePath, const QString& fileIns, const QString& fileDel,
                         const QString& suffix, const QString& token, const SqlScriptOptions& options);

} // namespace mx
