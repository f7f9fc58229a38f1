/*
 * Reads the names of a product's four option groups for the current price list. gruppiOpzioni
 * reads the four slot columns of the current articoli record, using the suffix from
 * suffissoOpzioni. MostraOpzioni binds those IDs to the opzioni source through SelectLingua, then
 * looks up each slot's name in its recordset.
 */
#include "catalogue/options.h"

#include "catalogue/language.h"
#include "platform/db/datasource.h"
#include "shop/shopstate.h"

namespace mx {

QString suffissoOpzioni(int listino)
{
    // Any listino above zero gets a suffix, so 3 gives "_3"; zero and negative values give the
    // bare column names.
    return listino > 0 ? QStringLiteral("_") + QString::number(listino) : QString();
}

std::array<qint64, 4> gruppiOpzioni(const DataSource& articoli, int listino)
{
    std::array<qint64, 4> ids {};
    const QString suffix = suffissoOpzioni(listino);
    for (int k = 1; k <= 4; ++k) {
        const Value v = articoli.field(QStringLiteral("opzione") + QString::number(k) + suffix);
        const qint64 id = v.isNull() ? 0 : v.toInt();
        // Zero is also mapped to 1, so no ID is ever 0. With listino 2, a Null opzione3_2 gives
        // ids[2] == 1.
        ids[size_t(k - 1)] = id == 0 ? 1 : id;
    }
    return ids;
}

std::array<QString, 4> MostraOpzioni(DataSource& articoli, DataSource& opzioni, const ShopState& state)
{
    std::array<QString, 4> names;
    if (!articoli.hasCurrentRecord())
        return names;
    const std::array<qint64, 4> ids = gruppiOpzioni(articoli, state.ListinoCorrente);
    // Several slots may hold the same ID. The four bound values still fill the four placeholders,
    // and each slot is matched on its own below.
    opzioni.setRecordSource(SelectLingua(QStringLiteral("opzioni"), state.LinguaCorrente,
                                         QStringLiteral("WHERE ID=? OR ID=? OR ID=? OR ID=?")),
                            { Value(ids[0]), Value(ids[1]), Value(ids[2]), Value(ids[3]) });
    // A failed refresh or an empty result returns four empty names, but opzioni keeps the new
    // record source.
    if (!opzioni.refresh() || !opzioni.hasCurrentRecord())
        return names;
    Recordset* rs = opzioni.recordset();
    for (size_t k = 0; k < 4; ++k) {
        try {
            // Each slot runs its own findFirst, so a group named by several slots fills each of
            // their boxes.
            if (rs->findFirst([&](const Recordset& r) { return r.value(QStringLiteral("ID")).toInt() == ids[k]; })) {
                const Value nome = rs->value(QStringLiteral("nome"));
                names[k] = nome.isNull() ? QString() : nome.toString();
            }
        } catch (const DbError&) {
            // A group that cannot be read leaves its box empty.
        }
    }
    return names;
}

} // namespace mx
