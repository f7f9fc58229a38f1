/*
 * Turns a price list number 1..10 into what the list switch shows: the tab caption, the suffix of
 * the price columns, the named controls of one strip with only the chosen list's members visible,
 * and the other strips that follow a click.
 */
#include "catalogue/pricelists.h"

namespace mx {

QString didascaliaListino(int p)
{
    return p < 10 ? QStringLiteral("Listino %1").arg(p) : QStringLiteral("Listino10");
}

QString suffissoListino(int p) { return p > 1 ? QString::number(p - 1) : QString(); }

QList<QPair<QString, bool>> controlliListino(int strip, int p)
{
    static const QList<QStringList> families { { QStringLiteral("fraPrezzi") },
                                               { QStringLiteral("txtScontoRep"), QStringLiteral("chkInaccessibile") },
                                               { QStringLiteral("txtScontoNegozio"), QStringLiteral("txtImportoNeg") } };
    QList<QPair<QString, bool>> controls;
    if (strip < 0 || strip >= families.size())
        return controls;
    // Each list adds every member of the strip's family with index i - 1. For strip 1 and p 3 that
    // is twenty pairs, and only txtScontoRep_2 and chkInaccessibile_2 are true.
    for (int i = 1; i <= kListini; ++i)
        for (const QString& family : families[strip])
            controls.append({ family + QLatin1Char('_') + QString::number(i - 1), i == p });
    return controls;
}

QList<int> stripDaAllineare(int strip)
{
    switch (strip) {
    case 0: return { 1, 2 };
    case 1: return { 0, 2 };
    case 2: return { 0, 1 };
    default: return {};
    }
}

} // namespace mx
