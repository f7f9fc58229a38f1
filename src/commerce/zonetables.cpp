/*
 * Maps zone numbers and grid columns to table and field names, and parses those names back: zone 3
 * is "zona3", and method 2's weight row 5 is "m2peso5". kGrids gives each column kind its field
 * word, row count and heading, and every function here reads from it.
 */
#include "commerce/zonetables.h"

#include <QRegularExpression>

namespace mx {

namespace {

struct Grid {
    ZoneColumn column;
    const char* word;
    int rows;
    const char* heading;
};

constexpr Grid kGrids[] = {
    { ZoneColumn::Peso, "peso", 9, "Peso fino a" },
    { ZoneColumn::Spp, "spp", 10, "Importo spese" },
    { ZoneColumn::Imp, "imp", 2, "Ordini fino a" },
    { ZoneColumn::Sp, "sp", 3, "Importo spese" },
};

const Grid& grid(ZoneColumn column)
{
    for (const Grid& g : kGrids)
        if (g.column == column)
            return g;
    // A column kind missing from kGrids falls back to its first entry, the weight column.
    return kGrids[0];
}

} // namespace

QString zoneTable(int zone) { return QStringLiteral("zona%1").arg(zone); }

QString zoneFlag(int method) { return QStringLiteral("pag%1").arg(method); }

QString zoneColumn(int method, ZoneColumn column, int row)
{
    return QStringLiteral("m%1").arg(method) + QLatin1String(grid(column).word) + QString::number(row);
}

int zoneRows(ZoneColumn column) { return grid(column).rows; }

QString zoneHeading(ZoneColumn column) { return QString::fromUtf8(grid(column).heading); }

bool parseZoneColumn(const QString& name, ZoneField* field)
{
    // The anchors make the whole name match. Only methods 1 to 4 are accepted, and case is
    // ignored, so "M1PESO2" parses too.
    static const QRegularExpression pattern(QStringLiteral("^m([1-4])(peso|spp|imp|sp)([0-9]+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return false;
    for (const Grid& g : kGrids) {
        if (m.captured(2).compare(QLatin1String(g.word), Qt::CaseInsensitive) != 0)
            continue;
        const int row = m.captured(3).toInt();
        // A row past the column's count is refused; for example, "m1imp3" fails because the amount
        // column has 2 rows.
        if (row < 1 || row > g.rows)
            return false;
        *field = { m.captured(1).toInt(), g.column, row };
        return true;
    }
    return false;
}

QString zoneValueMessage(int zone, const ZoneField& field, const QString& problem)
{
    // The arguments fill in order. Zone 2 with field {3, Imp, 1} gives "zona 2, metodo di
    // pagamento 3", the heading "Ordini fino a" and "riga 1", followed by the problem text.
    return QStringLiteral("Nelle \"Spese di spedizione\", zona %1, metodo di pagamento %2: il valore \"%3\" della riga %4 ")
               .arg(zone)
               .arg(field.method)
               .arg(zoneHeading(field.column))
               .arg(field.row)
        + problem + QStringLiteral(". Inserire un numero (anche 0).");
}

} // namespace mx
