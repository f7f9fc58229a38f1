#include "import/backupcatalogo.h"

#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "shop/shopstate.h"

#include <QFileInfo>
#include <algorithm>

namespace mx {

namespace {

const QString kPrefix = QStringLiteral("catalog.");

// A backup by its name: "catalog." at the start, and "." and three digits at the end.
bool isBackup(const QString& name)
{
    if (!name.startsWith(kPrefix, Qt::CaseInsensitive) || name[name.size() - 4] != QLatin1Char('.'))
        return false;
    return std::all_of(name.end() - 3, name.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

QString CreaBackupCatalogo(const ShopState& state)
{
    const QString folder = state.CartellaNegozio;
    QStringList names;
    if (folder.isEmpty() || !fs::list(folder, false, &names))
        return QString();
    QStringList backups;
    for (const QString& name : names)
        if (isBackup(name))
            backups << name;
    std::sort(backups.begin(), backups.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    int number = backups.isEmpty() ? 0 : backups.last().right(3).toInt() + 1;

    QString name;
    for (;; ++number) {
        name = kPrefix + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
        if (findNoCase(folder, name).isEmpty())
            break;
    }
    const QString database = folder + state.NomeFileCatalogo;
    const QString backup = joinPath(folder, name);
    try {
        // Open while it is copied: refused while another process holds the shop, and no other
        // process can take it meanwhile.
        const Database hold = Database::open(database, OpenMode::Shared, true);
        if (!copyFile(database, backup))
            return QString();
    } catch (const DbError&) {
        return QString();
    }
    return backup;
}

} // namespace mx
