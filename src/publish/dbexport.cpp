#include "publish/dbexport.h"

#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "publish/sqlwriter.h"
#include "shop/buildmarker.h"

#include <cmath>

namespace mx {

QString languageSuffix(int language)
{
    return language <= 1 ? QString() : QStringLiteral("_l%1").arg(language);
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

int languagesToWrite(const QString& site, const QString& token, const QString& cachedName)
{
    const QString base = joinPath(site, token);
    const QString cached = base + cachedName + QStringLiteral(".sc");
    if (fileExists(cached) && !cachedScriptFits(cached))
        (void)fs::remove(cached);
    if (fileExists(cached))
        return 0;
    const int languages = qMin(builtLanguageCount(site, token), 4);
    return languages > 0 ? languages : -1;
}

bool writeCachedScripts(const QString& base, int languages, const QString& dataName, const QString& dropName,
                        const std::function<bool(const QString&, const QString&, const QString&)>& write)
{
    auto data = [&](int i) { return base + dataName + languageSuffix(i) + QStringLiteral(".sc"); };
    auto drop = [&](int i) { return base + dropName + languageSuffix(i) + QStringLiteral(".sc"); };
    for (int i = 1; i <= languages; ++i) {
        (void)fs::remove(data(i));
        (void)fs::remove(drop(i));
        if (!write(data(i), drop(i), languageSuffix(i))) {
            // A half-made cache must not be reused by the next run of this build.
            for (int j = 1; j <= 4; ++j) {
                (void)fs::remove(data(j));
                (void)fs::remove(drop(j));
            }
            return false;
        }
    }
    return true;
}

bool EsportaDB(const ExportFolders& folders, const QString& token, const SqlScriptOptions& options)
{
    const QString base = joinPath(folders.site, token);
    const int languages = languagesToWrite(folders.site, token, QStringLiteral("db"));
    if (languages < 0)
        return false;
    if (languages > 0) {
        const QString staging = joinPath(joinPath(folders.shop, QStringLiteral("db")), QStringLiteral("sql.mdb"));
        if (!writeCachedScripts(base, languages, QStringLiteral("db"), QStringLiteral("dbdel"),
                                [&](const QString& data, const QString& drop, const QString& suffix) {
                                    return ScriviTabelleSQL(staging, data, drop, suffix, token, options);
                                }))
            return false;
    }
    return copyCachedScripts(base, folders.site, QStringLiteral("db"), QStringLiteral("dbdel"));
}

} // namespace mx
