#pragma once
// Compaction of the shop database when the user quits: on every tenth counted close, unless
// switched off by the setting "Compact" = "0". The count lives in the setting "Times".
#include <QString>
#include <functional>

namespace mx {

struct CompactionHooks {
    // Shows (true) and hides (false) the notice "Compattazione del database in corso...".
    std::function<void(bool)> notice;
};

// Counts the close and compacts folder/catalog.mdb when it is the tenth: the database is
// compacted into catalog.tm0 and synced, the previous database is kept as catalog.tmp (a second
// name of the same file where the file system allows, else a copy), and the compacted copy
// replaces catalog.mdb in one atomic rename, so the folder never lacks catalog.mdb. It all runs
// under the shop's lock (shop/shoplock.h): a shop open here or in another copy of the program
// is not compacted, and a copy that opens it meanwhile finds it in use. True when the tenth
// close was reached and the run ended (compacted, or switched off); false when nothing was due,
// the folder holds no catalog.mdb, the shop is open, or any step failed (the compaction, the
// safety copy, the sync or the swap) — catalog.mdb is then the previous database, untouched.
// Silent: the caller ignores the result, which tests read.
bool CompattaCatalogo(const QString& folder, const CompactionHooks& hooks = {});

} // namespace mx
