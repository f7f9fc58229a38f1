#include "shop/about.h"

#include "shop/shopstate.h"

namespace mx {

QString testoVersione(const VersioneProgramma& v)
{
    return QStringLiteral("Versione %1.%2.%3 ").arg(v.major).arg(v.minor).arg(v.revision);
}

void impostaNomiFile(ShopState& state)
{
    state.NomeFileCatalogo = QStringLiteral("/catalog.mdb");
    state.NomeFileSorgente = QStringLiteral("/source.new");
    state.CartellaLavoro = QStringLiteral("work");
}

} // namespace mx
