// The shipping tables of the checkout, by order amount and by weight, computed once per build.
#include "generation/shipping.h"
#include "platform/text.h"
#include "generation/shipping_p.h"
#include "generation/textfuncs.h"
#include "platform/numbers.h"

#include <array>

namespace mx {

namespace {

constexpr int kZones = 8;
constexpr int kSlots = 32;
constexpr int kLimits = 9; // weight limits per slot; costs have one more (above the last limit)


// One array statement: head, the elements each followed by ",", the last "," made ");".
QString arrayText(const QString& head, const QStringList& elements)
{
    return head + elements.join(QLatin1Char(',')) + QLatin1String(");") + kCrLf;
}

// A cost as the checkout shows it: raised by the shipping VAT, with the main currency's
// decimals. The single-precision rate is widened before 1 is added: 1 + rate in single
// precision would move a cost whose VAT falls on half a cent by one cent (1.25 at 22 %).
QString costText(Currency cost, float ivaSpese, const ShopState& shop)
{
    return FormatoPrezzo(cost.toDouble() * (1.0 + double(ivaSpese)), shop);
}

// A threshold or cost of the amount grid: 0 when the field is missing or holds no number.
Currency tolerantAmount(const Recordset& zone, const QString& name)
{
    if (!zone.hasField(name))
        return Currency();
    const Value v = zone.value(name);
    return v.isNumber() ? v.toCurrency() : Currency();
}

// The active methods in the order 1..4: element k - 1 is the method number K.
QList<int> activeMethods(const Recordset& pay)
{
    QList<int> methods;
    for (int k = 1; k <= 4; ++k)
        if (pay.value(QStringLiteral("attivo%1").arg(k)).toBool())
            methods << k;
    return methods;
}

int slotOf(int position, int zone)
{
    return position * kZones + zone - 1;
}

} // namespace

void ShippingTables::clear()
{
    m_amountsDone = false;
    m_amounts = Amounts();
    m_weightsDone = false;
    m_weightArrays.clear();
}

ShippingTables::Amounts ShippingTables::MakeImporti(const Database& db, const ShopState& shop, float ivaSpese)
{
    Recordset pay = openPagamento(db, QString());
    if (m_amountsDone)
        return m_amounts;

    std::array<Currency, kSlots> limit1{}, cost1{}, limit2{}, cost2{}, cost3{};
    std::array<QString, kSlots> allowed{};
    QString vatFlags, totiva, spediva;
    const Value zonasel = pay.value(QStringLiteral("zonasel"));
    const QList<int> methods = activeMethods(pay);
    for (int z = 1; z <= kZones; ++z) {
        Recordset zone = openZone(db, z);
        const bool vat = pay.value(QStringLiteral("ivaok%1").arg(z)).toBool();
        vatFlags += vat ? QLatin1Char('1') : QLatin1Char('0');
        if (zonasel.isNumber() && zonasel.toInt() == z) {
            totiva = vat ? QString() : QStringLiteral("totiva = 0;");
            spediva = vat ? QString() : QStringLiteral("spediva = 0;");
        }
        for (int pos = 0; pos < methods.size(); ++pos) {
            const int s = slotOf(pos, z);
            const int k = methods[pos];
            limit1[s] = tolerantAmount(zone, zoneColumn(k, ZoneColumn::Imp, 1));
            cost1[s] = tolerantAmount(zone, zoneColumn(k, ZoneColumn::Sp, 1));
            limit2[s] = tolerantAmount(zone, zoneColumn(k, ZoneColumn::Imp, 2));
            cost2[s] = tolerantAmount(zone, zoneColumn(k, ZoneColumn::Sp, 2));
            cost3[s] = tolerantAmount(zone, zoneColumn(k, ZoneColumn::Sp, 3));
            if (limit1[s] > limit2[s]) {
                std::swap(limit1[s], limit2[s]);
                std::swap(cost1[s], cost2[s]);
            }
            allowed[s] = zone.value(zoneFlag(k)).toBool() ? QStringLiteral("1") : QStringLiteral("0");
        }
    }

    QStringList l1, c1, l2, c2, c3;
    for (int s = 0; s < kSlots; ++s) {
        l1 << Str(limit1[s]).trimmed();
        c1 << costText(cost1[s], ivaSpese, shop);
        l2 << Str(limit2[s]).trimmed();
        c2 << costText(cost2[s], ivaSpese, shop);
        c3 << costText(cost3[s], ivaSpese, shop);
    }
    Amounts a;
    a.arrays = arrayText(QStringLiteral("impord1=new Array("), l1) + arrayText(QStringLiteral("impspese1=new Array("), c1)
        + arrayText(QStringLiteral("impord2=new Array("), l2) + arrayText(QStringLiteral("impspese2=new Array("), c2)
        + arrayText(QStringLiteral("impspese3=new Array("), c3);
    QString spOk;
    for (const QString& flag : allowed)
        spOk += flag;
    a.permissions = QStringLiteral("var SpOk='") + spOk + QStringLiteral("';") + kCrLf + QStringLiteral("var IvaOk='") + vatFlags
        + QStringLiteral("';");
    a.totiva = totiva;
    a.spediva = spediva;
    m_amounts = a;
    m_amountsDone = true;
    return m_amounts;
}

ShippingTables::Weights ShippingTables::MakeImportiPeso(const Database& db, const ShopState& shop, float ivaSpese)
{
    Recordset pay = openPagamento(db, QString());
    if (!m_weightsDone) {
        struct Slot {
            std::array<float, kLimits> limits{};
            std::array<Currency, kLimits + 1> costs{};
        };
        std::array<Slot, kSlots> table{};
        const QList<int> methods = activeMethods(pay);
        for (int z = 1; z <= kZones; ++z) {
            Recordset zone = openZone(db, z);
            for (int pos = 0; pos < methods.size(); ++pos) {
                Slot& slot = table[slotOf(pos, z)];
                const int k = methods[pos];
                // No tolerance here: a missing field fails (DbError), an empty one is named.
                for (int j = 1; j <= kLimits + 1; ++j) {
                    if (j <= kLimits) {
                        const Value limit = zone.value(zoneColumn(k, ZoneColumn::Peso, j));
                        if (!limit.isNumber())
                            throw CheckoutSettingsError(emptyZoneValueMessage(z, k, ZoneColumn::Peso, j));
                        slot.limits[j - 1] = float(limit.toDouble());
                    }
                    const Value cost = zone.value(zoneColumn(k, ZoneColumn::Spp, j));
                    if (!cost.isNumber())
                        throw CheckoutSettingsError(emptyZoneValueMessage(z, k, ZoneColumn::Spp, j));
                    slot.costs[j - 1] = cost.toCurrency();
                }
            }
        }

        std::array<QStringList, kLimits> limitTexts;
        std::array<QStringList, kLimits + 1> costTexts;
        for (Slot& slot : table) {
            // Bubble sort of the nine (limit, cost) pairs by limit; equal limits keep their
            // order and the tenth cost, above the last limit, stays where it is.
            for (bool swapped = true; swapped;) {
                swapped = false;
                for (int j = 0; j < kLimits - 1; ++j) {
                    if (slot.limits[j] > slot.limits[j + 1]) {
                        std::swap(slot.limits[j], slot.limits[j + 1]);
                        std::swap(slot.costs[j], slot.costs[j + 1]);
                        swapped = true;
                    }
                }
            }
            for (int j = 0; j < kLimits; ++j)
                limitTexts[j] << StrSingle(slot.limits[j]).trimmed();
            for (int j = 0; j <= kLimits; ++j)
                costTexts[j] << costText(slot.costs[j], ivaSpese, shop);
        }
        m_weightArrays.clear();
        for (int j = 0; j < kLimits; ++j)
            m_weightArrays += arrayText(QStringLiteral("imppeso%1=new Array(").arg(j + 1), limitTexts[j])
                + arrayText(QStringLiteral("impspp%1=new Array(").arg(j + 1), costTexts[j]);
        m_weightArrays += arrayText(QStringLiteral("impspp%1=new Array(").arg(kLimits + 1), costTexts[kLimits]);
        m_weightsDone = true;
    }
    const Value mode = pay.value(QStringLiteral("imppeso"));
    return {m_weightArrays, mode.isNumber() && mode.toInt() == 1 ? QStringLiteral("1") : QStringLiteral("0")};
}

} // namespace mx
