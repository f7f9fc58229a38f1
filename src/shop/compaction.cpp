#include "shop/compaction.h"

#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/pump.h"
#include "platform/settings.h"

#include <QFile>

namespace mx {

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
    const auto rename = [&](const QString& from, const QString& to) {
        return hooks.rename ? hooks.rename(from, to) : QFile::rename(from, to);
    };
    notice(true);
    pump();

    const QString tmp = joinPath(folder, QStringLiteral("catalog.tmp"));
    const QString tm0 = joinPath(folder, QStringLiteral("catalog.tm0"));
    QFile::remove(tmp);
    QFile::remove(tm0);
    try {
        Database::compact(mdb, tm0);
    } catch (const DbError&) {
        notice(false);
        return false;
    }
    if (!rename(mdb, tmp)) {
        notice(false);
        return false;
    }
    // From here one of catalog.mdb and catalog.tmp always holds the whole database.
    if (!rename(tm0, mdb))
        rename(tmp, mdb);
    notice(false);
    return true;
}

} // namespace mx
