#pragma once
// Compaction of the shop database when the user quits: on every tenth counted close, unless
// switched off by the setting "Compact" = "0". The count lives in the setting "Times".
#include <QString>
#include <functional>

namespace mx {

struct CompactionHooks {
    // Shows (true) and hides (false) the notice "Compattazione del database in corso...".
    std::function<void(bool)> notice;
    // Renames a file; replaceable so that a test can make a rename fail.
    std::function<bool(const QString& from, const QString& to)> rename;
};

// Counts the close and compacts folder/catalog.mdb when it is the tenth: the database is
// compacted into catalog.tm0, moved aside to catalog.tmp, and the compacted copy takes its
// name (undone when that last rename fails). True when the tenth close was reached and the run
// ended (compacted, restored, or switched off); false when nothing was due, the folder holds no
// catalog.mdb, or the compaction failed. Silent.
bool CompattaCatalogo(const QString& folder, const CompactionHooks& hooks = {});

} // namespace mx
