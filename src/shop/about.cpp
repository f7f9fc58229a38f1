/*
 * Builds the version label, the version id and the update-check address from VersioneProgramma,
 * and sets the fixed file names in a shop state.
 */
#include "shop/about.h"

#include "shop/shopstate.h"

namespace mx {

QString testoVersione(const VersioneProgramma& v)
{
    return QStringLiteral("Versione %1.%2.%3 ").arg(v.major).arg(v.minor).arg(v.revision);
}

QString idVersione(const VersioneProgramma& v)
{
    const QLatin1Char zero('0');
    // Example: version 1.0.8 gives "01", "00", "008" and "001", that is "0100008001".
    return QStringLiteral("%1").arg(v.major, 2, 10, zero) + QStringLiteral("%1").arg(v.minor, 2, 10, zero)
        + QStringLiteral("%1").arg(v.revision, 3, 10, zero) + QStringLiteral("001");
}

QString indirizzoAggiornamenti(const VersioneProgramma& v)
{
    QString site = QString::fromLatin1(kSitoProduttore);
    // Every trailing slash is chopped, so exactly one joins the site to "/update".
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/update/checkupdate.php?id=") + idVersione(v);
}

void impostaNomiFile(ShopState& state)
{
    state.NomeFileCatalogo = QStringLiteral("/catalog.mdb");
    state.NomeFileSorgente = QStringLiteral("/source.new");
    state.CartellaLavoro = QStringLiteral("work");
}

} // namespace mx
