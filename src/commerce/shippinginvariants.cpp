/*
 * Runs every invariant check on the shop's payment and shipping tables and collects each failure
 * as a ShippingViolation, so one call reports them all. It reads table zone for the zone numbers
 * and opens one snapshot of each zone table. It then scans the grid columns for negative numbers,
 * checks each paesi row, and finally checks the pagamento record against the countries' zones. Two
 * gaps end the check early because the later checks depend on them: an empty pagamento, and a
 * preselected country that is not in paesi.
 */
#include "commerce/shippinginvariants.h"

#include "commerce/shippingrules.h"
#include "platform/db/recordset.h"

#include <QSet>
#include <vector>

namespace mx {

namespace {

// The decimal text of a number, for the messages.
QString n(qint64 v) { return QString::number(v); }

} // namespace

QList<ShippingViolation> checkShippingTables(const Database& database)
{
    Database db = database;
    QList<ShippingViolation> out;
    // Appends a violation and lets the checks go on.
    const auto fail = [&out](int invariant, const QString& detail) { out.append({ invariant, detail }); };

    // The zones of table zone, and each zone's record.
    QSet<qint64> zones;
    // A zona that is not a number (a Null, say) is skipped, so that row adds no zone.
    for (const QList<Value>& row : db.query(QStringLiteral("SELECT zona FROM zone")))
        if (row[0].isNumber())
            zones.insert(row[0].toInt());
    // Only the zones 1..kZoneCount are required; extra zone numbers in the table are not reported.
    for (int z = 1; z <= kZoneCount; ++z)
        if (!zones.contains(z))
            fail(0, QStringLiteral("la tabella zone non ha la zona ") + n(z));
    // Indexed by zone number, so slot 0 stays unused; a slot is filled only when its table has a
    // record.
    std::vector<Recordset> zoneRecords(kZoneCount + 1);
    for (int z = 1; z <= kZoneCount; ++z) {
        Recordset rs = Recordset::open(db, zoneTable(z), RecordsetType::Snapshot);
        // An empty zone table is reported as 0 and its slot keeps its default-constructed
        // recordset, which hasRecord tests with isOpen.
        if (rs.eof())
            fail(0, QStringLiteral("la tabella ") + zoneTable(z) + QStringLiteral(" è vuota"));
        else
            zoneRecords[size_t(z)] = std::move(rs);
    }
    const auto hasRecord = [&](qint64 z) { return zoneRecords[size_t(z)].isOpen(); };
    // Reads a field of the record the zone's snapshot was opened on.
    const auto zoneValue = [&](qint64 z, const QString& name) { return zoneRecords[size_t(z)].value(name); };

    // 8: nothing negative in the grids.
    for (int z = 1; z <= kZoneCount; ++z) {
        // A zone without a record has already been reported as 0 and is left out of check 8.
        if (!hasRecord(z))
            continue;
        // Every method, each of the four column kinds, and every row number zoneRows gives for
        // that kind.
        for (int k = 1; k <= kMethodCount; ++k)
            for (ZoneColumn c : { ZoneColumn::Peso, ZoneColumn::Spp, ZoneColumn::Imp, ZoneColumn::Sp })
                for (int j = 1; j <= zoneRows(c); ++j) {
                    const Value v = zoneValue(z, zoneColumn(k, c, j));
                    // Only numbers below zero fail; a Null or non-numeric cell passes this check.
                    if (v.isNumber() && v.toDouble() < 0)
                        fail(8, zoneTable(z) + QLatin1Char('.') + zoneColumn(k, c, j) + QStringLiteral(" è negativo"));
                }
    }

    // Countries: 3, 5, 6, 7.
    const QList<QList<Value>> countries = db.query(QStringLiteral("SELECT ID, strID, paese, zona FROM paesi"));
    // With no country the loop below does nothing, and the paesesel check further down fails as
    // well.
    if (countries.isEmpty())
        fail(3, QStringLiteral("la tabella paesi è vuota"));
    QHash<QString, qint64> zoneOfCountry;
    for (const QList<Value>& c : countries) {
        const QString id = c[0].toString();
        // The strID must equal strIDPaese of the row's ID, the same text a new country gets.
        if (c[1].toString() != strIDPaese(c[0].toInt()))
            fail(6, QStringLiteral("il paese ") + id + QStringLiteral(" ha strID \"") + c[1].toString() + QLatin1Char('"'));
        // Counts QChars, so a name of 51 characters fails.
        if (c[2].toString().size() > 50)
            fail(7, QStringLiteral("il nome del paese ") + id + QStringLiteral(" supera 50 caratteri"));
        // A Null zone and a number absent from table zone both fail 5.
        if (!c[3].isNumber() || !zones.contains(c[3].toInt()))
            fail(5, QStringLiteral("il paese ") + id + QStringLiteral(" non ha una zona valida"));
        // Keyed by strID: a duplicate strID keeps the last row's zone, and a Null zone is stored
        // as 0, which the zone range tests below reject.
        zoneOfCountry.insert(c[1].toString(), c[3].isNumber() ? c[3].toInt() : 0);
    }

    // The pagamento record: 1, 2, 4.
    const QList<QList<Value>> pay = db.query(
        QStringLiteral("SELECT attivo1, attivo2, attivo3, attivo4, selezionato, paesesel, zonasel FROM pagamento"));
    // Without the pagamento record nothing else can be checked, so the violations found so far are
    // returned.
    if (pay.isEmpty()) {
        fail(0, QStringLiteral("la tabella pagamento è vuota"));
        return out;
    }
    // Only the first pagamento record is checked.
    const QList<Value>& p = pay.first();
    bool any = false;
    // The first kMethodCount columns of the query are the attivo flags.
    for (int k = 0; k < kMethodCount; ++k)
        any = any || p[k].toBool();
    if (!any)
        fail(1, QStringLiteral("nessun metodo di pagamento è attivo"));
    // A Null selezionato becomes 0 and fails the range test. The short-circuit keeps p[method - 1]
    // in range, so selezionato 3 tests attivo3.
    const qint64 method = p[4].isNumber() ? p[4].toInt() : 0;
    if (method < 1 || method > kMethodCount || !p[int(method - 1)].toBool())
        fail(2, QStringLiteral("il metodo preselezionato (") + p[4].toString() + QStringLiteral(") non è attivo"));
    const QString paesesel = p[5].toString();
    // Without the country's zone the checks of 4 cannot be made.
    if (!zoneOfCountry.contains(paesesel)) {
        fail(3, QStringLiteral("il paese preselezionato (") + paesesel + QStringLiteral(") non è nella tabella paesi"));
        return out;
    }
    const qint64 zone = zoneOfCountry.value(paesesel);
    // Tested only when both the zone and the method are in range and the zone has its record;
    // zoneFlag gives the zone's flag column of that method.
    if (zone >= 1 && zone <= kZoneCount && method >= 1 && method <= kMethodCount && hasRecord(zone)
        && !zoneValue(zone, zoneFlag(int(method))).toBool())
        fail(4, QStringLiteral("il metodo preselezionato non è offerto nella zona ") + n(zone) + QStringLiteral(" del paese preselezionato"));
    // zonasel must be a number equal to the zone found for paesesel.
    if (!p[6].isNumber() || p[6].toInt() != zone)
        fail(4, QStringLiteral("zonasel (") + p[6].toString() + QStringLiteral(") non è la zona del paese preselezionato (") + n(zone)
                 + QLatin1Char(')'));
    return out;
}

} // namespace mx
