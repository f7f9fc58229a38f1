/*
 * Draws a random build token, then writes the matching marker file and stores the token, in an
 * order that leaves the previous build's marker and token still paired when either write fails.
 */
#include "sitebuild/buildtoken.h"

#include "sitebuild/buildsession.h"
#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "shop/shopstate.h"

#include <QFile>
#include <QRandomGenerator>

namespace mx {

QString drawToken()
{
    QString token;
    token.reserve(20);
    for (int i = 0; i < 20; ++i)
        token += QChar(u'a' + QRandomGenerator::system()->bounded(26));
    return token;
}

QString markerText(int languages)
{
    // Two languages give " 2 \r\n".
    return QStringLiteral(" %1 \r\n").arg(languages);
}

void writeMarkerAndToken(ShopState& shop, const QString& token)
{
    const QString site = shop.CartellaSito;
    if (!folderExists(site))
        throw WorkFolderMissing(site);
    const QString name = token + QStringLiteral(".sc");
    const QString marker = joinPath(site, name);
    // The marker is written as Windows-1252 bytes before the token is stored.
    if (!writeFileAtomic(marker, toCp1252(markerText(shop.NumeroLingue))))
        throw WorkFolderMissing(site);
    try {
        shop.DatabaseNegozio->execute(QStringLiteral("UPDATE generale SET db_security = ?"), {Value(token)});
    } catch (...) {
        // The new marker is removed before rethrowing, because the stored token still names the
        // previous marker.
        QFile::remove(marker);
        throw;
    }
    // Only now do the previous markers go: until the token is stored, the previous build's
    // marker is the one that publishing reads.
    for (const QString& old : listFiles(site, QStringLiteral("*.sc")))
        if (old != name)
            QFile::remove(joinPath(site, old));
}

} // namespace mx
