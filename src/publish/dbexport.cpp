/*
 * Builds and publishes the database scripts of a site. languagesToWrite decides, from the build
 * marker and the cached .sc files, whether the cache can be reused. writeCachedScripts makes the
 * cache again, language by language, and copyCachedScripts copies it to the hashed names from
 * publishedScriptName. EsportaDB runs these steps in that order. A cache found incomplete, or left
 * half-made by a failed write, is removed so that the next run builds it again.
 */
#include "publish/dbexport.h"

#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "publish/sqlwriter.h"
#include "shop/buildmarker.h"

#include <QCryptographicHash>
#include <cmath>

namespace mx {

QString languageSuffix(int language)
{
    // Language 1 and any smaller value have no suffix: 1 gives "" and 3 gives "_l3".
    return language <= 1 ? QString() : QStringLiteral("_l%1").arg(language);
}

QString publishedScriptName(const QString& token, const QString& stem)
{
    // The hashed text holds the token and the stem, so each stem of each build gets its own name.
    const QByteArray digest = QCryptographicHash::hash((token + QLatin1Char('/') + stem + QStringLiteral(".sql")).toUtf8(),
                                                       QCryptographicHash::Sha256);
    // 32 hexadecimal digits are the first 16 bytes of the digest; stem db gives ".htdb-" followed
    // by those digits and ".sql".
    return QStringLiteral(".ht") + stem + QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(32))
           + QStringLiteral(".sql");
}

QStringList publishedScripts(const QString& site, const QString& token, int languages)
{
    QStringList paths;
    // At most four languages are listed, however many are asked for.
    for (int i = 1; i <= qMin(languages, 4); ++i)
        for (const char* stem : {"db", "dbdel"})
            paths << joinPath(site, publishedScriptName(token, QLatin1String(stem) + languageSuffix(i)));
    return paths;
}

void removePublishedScripts(const QString& site)
{
    QStringList names;
    // A site folder that cannot be listed is left as it is.
    if (!fs::list(site, false, &names))
        return;
    for (const QString& name : names)
        if (name.endsWith(QStringLiteral(".sql"), Qt::CaseInsensitive)
            && (!name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1String(".htdb"))))
            (void)fs::remove(joinPath(site, name));
}

bool copyCachedScripts(const QString& base, const QString& site, const QString& token, const QString& dataName,
                       const QString& dropName)
{
    bool ok = true;
    for (int i = 1; i <= 4; ++i) {
        const QString suffix = languageSuffix(i);
        // The cache names dataName and dropName map onto the fixed published stems db and dbdel.
        const std::pair<QString, QString> copies[] = {{dataName, QStringLiteral("db")}, {dropName, QStringLiteral("dbdel")}};
        for (const auto& [from, to] : copies) {
            const QString cached = base + from + suffix + QStringLiteral(".sc");
            if (fileExists(cached))
                ok = copyFile(cached, joinPath(site, publishedScriptName(token, to + suffix))) && ok;
        }
    }
    return ok;
}

int languagesToWrite(const QString& site, const QString& token, const QString& dataName, const QString& dropName)
{
    // Capped at four, the number of suffixes the cache uses.
    const int languages = qMin(builtLanguageCount(site, token), 4);
    if (languages <= 0)
        return -1;
    const QString base = joinPath(site, token);
    auto cached = [&](const QString& name, int i) { return base + name + languageSuffix(i) + QStringLiteral(".sc"); };
    bool whole = true;
    for (int i = 1; i <= languages && whole; ++i)
        whole = cachedScriptFits(cached(dataName, i)) && cachedScriptFits(cached(dropName, i));
    if (whole)
        return 0;
    // All four languages are cleared, not only the built ones, so leftovers of a build with more
    // languages go too.
    for (int i = 1; i <= 4; ++i) {
        (void)fs::remove(cached(dataName, i));
        (void)fs::remove(cached(dropName, i));
    }
    return languages;
}

bool writeCachedScripts(const QString& base, int languages, const QString& dataName, const QString& dropName,
                        const std::function<bool(const QString&, const QString&, const QString&)>& write)
{
    auto data = [&](int i) { return base + dataName + languageSuffix(i) + QStringLiteral(".sc"); };
    auto drop = [&](int i) { return base + dropName + languageSuffix(i) + QStringLiteral(".sc"); };
    for (int i = 1; i <= languages; ++i) {
        (void)fs::remove(data(i));
        (void)fs::remove(drop(i));
        // The old files of this language were removed just before, so a failing write cannot leave
        // an earlier script under the current name.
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
    const int languages = languagesToWrite(folders.site, token, QStringLiteral("db"), QStringLiteral("dbdel"));
    // -1 means the build marker announced no language, so nothing is written or published.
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
    // Runs both when the cache was reused (0) and when it was rewritten, so the published copies
    // always come from the cache.
    return copyCachedScripts(base, folders.site, token, QStringLiteral("db"), QStringLiteral("dbdel"));
}

} // namespace mx
