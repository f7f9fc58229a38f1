#include "shop/compaction.h"

#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/numbers.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "shop/shoplock.h"

namespace mx {

namespace {

// The steps of compactInPlace, with the lock held.
bool swapCompacted(BloccoNegozio& blocco, const QString& mdb, const QString& tmp, const QString& tm0)
{
    if (!fs::remove(tmp) || !fs::remove(tm0))
        return false;
    if (fs::injected(fs::Op::Write, tm0))
        return false;
    // A connection of its own, which takes no lock of its own beside the shop's.
    Database::openPrivate(mdb, true).compactTo(tm0);
    // The compacted copy is on the disk before it takes the database's name.
    if (!fs::syncFiles({ tm0 }))
        return false;
    // The previous database stays as catalog.tmp until the next compaction.
    if (!fs::link(mdb, tmp) && !copyFile(mdb, tmp)) {
        (void)fs::remove(tmp);
        return false;
    }
    if (!blocco.segui(tm0) || !fs::rename(tm0, mdb))
        return false;
    return fs::syncFiles({ mdb });
}

// Compacts mdb into catalog.tm0 and swaps it in, under the shop's lock from the first step to
// the last (shoplock.h): another copy of the program that opens the shop meanwhile is told that
// it is in use, instead of writing into the file that the compacted copy is about to replace
// (its changes would stay in catalog.tmp). False when any step failed, or when the shop is open
// (here or elsewhere); mdb is then the database as it was.
bool compactInPlace(const QString& folder, const QString& mdb)
{
    const QString tmp = joinPath(folder, QStringLiteral("catalog.tmp"));
    const QString tm0 = joinPath(folder, QStringLiteral("catalog.tm0"));
    try {
        BloccoNegozio blocco(folder);
        if (!blocco.preso())
            return false;
        return swapCompacted(blocco, mdb, tmp, tm0);
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

bool CompattaCatalogo(const QString& folder, const CompactionHooks& hooks)
{
    const QString mdb = joinPath(folder, QStringLiteral("catalog.mdb"));
    if (folder.isEmpty() || !fileExists(mdb))
        return false;

    const QString section = QStringLiteral("AppIni");
    // Kept as the number it reads as: a value beyond the integer range still counts as due.
    const double old = Val(GetSetting(section, QStringLiteral("Times")));
    SaveSetting(section, QStringLiteral("Times"), QString::number(old + 1, 'g', 15));
    if (old < 9)
        return false;
    SaveSetting(section, QStringLiteral("Times"), QStringLiteral("0"));
    if (GetSetting(section, QStringLiteral("Compact")) == QLatin1String("0"))
        return true;

    const auto notice = [&](bool on) {
        if (hooks.notice)
            hooks.notice(on);
    };
    notice(true);
    pump();
    const bool compacted = compactInPlace(folder, mdb);
    notice(false);
    return compacted;
}

} // namespace mx
