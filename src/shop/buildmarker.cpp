/*
 * Makes the build token, writes the marker file named after it into the site folder, stores the
 * token in the settings record, and reads the marker back to learn how many languages the last
 * build made. writeBuildMarker orders its steps so that marker and stored token change together:
 * the new marker first, then the database, and only then the older markers go.
 */
#include "shop/buildmarker.h"

#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "shop/shopstate.h"

#include <QRandomGenerator>
#include <cmath>

namespace mx {

QString drawBuildToken()
{
    QString token;
    token.reserve(20);
    for (int i = 0; i < 20; ++i)
        token += QChar(u'a' + QRandomGenerator::system()->bounded(26));
    return token;
}

QString buildMarkerText(int languages)
{
    // For example, 2 gives " 2 \r\n", which builtLanguageCount later reads back through Val.
    return QStringLiteral(" %1 \r\n").arg(languages);
}

QString buildMarkerPath(const QString& siteFolder, const QString& token)
{
    return joinPath(siteFolder, token + QStringLiteral(".sc"));
}

MarkerWrite writeBuildMarker(const ShopState& shop, const QString& token)
{
    const QString site = shop.CartellaSito;
    if (!folderExists(site))
        return MarkerWrite::SiteFolderUnusable;
    const QString marker = buildMarkerPath(site, token);
    // A failed write is reported like a missing folder, before the database is touched.
    if (!writeFileAtomic(marker, toCp1252(buildMarkerText(shop.NumeroLingue))))
        return MarkerWrite::SiteFolderUnusable;
    try {
        shop.DatabaseNegozio->execute(QStringLiteral("UPDATE generale SET db_security = ?"), {Value(token)});
    } catch (...) {
        (void)fs::remove(marker);
        throw;
    }
    // Only now do the previous markers go: until the token is stored, the previous build's
    // marker is the one that publishing reads.
    const QString name = token + QStringLiteral(".sc");
    for (const QString& old : listFiles(site, QStringLiteral("*.sc")))
        if (old != name)
            (void)fs::remove(joinPath(site, old));
    return MarkerWrite::Written;
}

QString storedBuildToken(const DataSource& generale)
{
    const Value v = generale.field(QStringLiteral("db_security"));
    // A Null field reads as "", the same as no build.
    return v.isNull() ? QString() : v.toString();
}

std::optional<QString> buildMarkerLine(const QString& siteFolder, const QString& token)
{
    const auto lines = readLines(buildMarkerPath(siteFolder, token));
    if (!lines)
        return std::nullopt;
    // A readable but empty file gives "", not nullopt; both end as 0 in builtLanguageCount.
    return lines->isEmpty() ? QString() : lines->first();
}

int builtLanguageCount(const QString& siteFolder, const QString& token)
{
    const std::optional<QString> line = buildMarkerLine(siteFolder, token);
    if (!line || line->isEmpty())
        return 0;
    const double n = std::nearbyint(Val(*line));
    // For example, " 2 " gives 2, 150 is clamped to 99 and -3 to 0; under the default rounding
    // mode, 2.5 rounds to 2.
    return n < 0 ? 0 : n > 99 ? 99 : int(n);
}

} // namespace mx
