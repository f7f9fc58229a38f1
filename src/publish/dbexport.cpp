#include "publish/dbexport.h"

#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "publish/sqlwriter.h"

#include <QFile>
#include <cmath>

namespace mx {

QString languageSuffix(int language)
{
    return language <= 1 ? QString() : QStringLiteral("_l%1").arg(language);
}

int builtLanguageCount(const QString& markerPath)
{
    const auto lines = readLines(markerPath);
    if (!lines || lines->isEmpty())
        return 0;
    const double n = std::nearbyint(Val(lines->first()));
    return n < 0 ? 0 : n > 99 ? 99 : int(n);
}

bool copyCachedScripts(const QString& base, const QString& site, const QString& dataName, const QString& dropName)
{
    bool ok = true;
    for (int i = 1; i <= 4; ++i) {
        const QString suffix = languageSuffix(i);
        const std::pair<QString, QString> copies[] = {{dataName, QStringLiteral("db")}, {dropName, QStringLiteral("dbdel")}};
        for (const auto& [from, to] : copies) {
            const QString cached = base + from + suffix + QStringLiteral(".sc");
            if (fileExists(cached))
                ok = copyFile(cached, joinPath(site, to + suffix + QStringLiteral(".sql"))) && ok;
        }
    }
    return ok;
}

bool EsportaDB(const ExportFolders& folders, const QString& token, const SqlScriptOptions& options)
{
    const QString base = joinPath(folders.site, token);
    const QString cached = base + QStringLiteral("db.sc");
    if (fileExists(cached) && !cachedScriptFits(cached))
        QFile::remove(cached);
    bool ok = true;
    if (!fileExists(cached)) {
        const int languages = qMin(builtLanguageCount(base + QStringLiteral(".sc")), 4);
        if (languages == 0)
            return false;
        const QString staging = joinPath(joinPath(folders.shop, QStringLiteral("db")), QStringLiteral("sql.mdb"));
        for (int i = 1; i <= languages && ok; ++i) {
            const QString suffix = languageSuffix(i);
            const QString data = base + QStringLiteral("db") + suffix + QStringLiteral(".sc");
            const QString drop = base + QStringLiteral("dbdel") + suffix + QStringLiteral(".sc");
            QFile::remove(data);
            QFile::remove(drop);
            ok = ScriviTabelleSQL(staging, data, drop, suffix, token, options);
        }
        if (!ok) {
            // A half-made cache must not be reused by the next run of this build.
            for (int i = 1; i <= 4; ++i) {
                QFile::remove(base + QStringLiteral("db") + languageSuffix(i) + QStringLiteral(".sc"));
                QFile::remove(base + QStringLiteral("dbdel") + languageSuffix(i) + QStringLiteral(".sc"));
            }
            return false;
        }
    }
    return copyCachedScripts(base, folders.site, QStringLiteral("db"), QStringLiteral("dbdel"));
}

} // namespace mx
