/*
 * Reads the pagamento record, the paesi table and the zone tables, and produces the country and
 * payment selectors, the preselected shipping slot and the currency script of the checkout. The
 * pagamento record is always read through openPagamento, which turns an empty table into a
 * CheckoutSettingsError whose Italian text points the user at the dialog named by kDialog. The
 * selector builders write '|' for every attribute quote and turn it into '"' as their last step.
 * The functions share no state and can be called in any order.
 */
#include "generation/shipping.h"

#include "catalogue/language.h"
#include "generation/cartscripts_settings.h"
#include "generation/shipping_p.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "shop/shopstate.h"

#include <algorithm>

namespace mx {

namespace {

// The dialog's name with its double quotes, appended to the messages so they tell the user where
// to correct the setting.
const QString kDialog = QStringLiteral("\"Spese di spedizione\"");

// The content of a double-quoted JavaScript string that holds exactly text.
QString jsString(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

// The zone of the preselected country (pagamento.paesesel).
qint64 preselectedZone(const Database& db, const Value& paesesel)
{
    Recordset country = Recordset::open(db, QStringLiteral("SELECT * FROM paesi WHERE StrID=?"), RecordsetType::Snapshot,
                                        {Value(paesesel.toString())});
    // A missing country and a country whose zona is not a number are refused with a message naming
    // the setting, so MakeTipoSel never builds a slot from a guessed zone.
    if (country.eof())
        throw CheckoutSettingsError(QStringLiteral("Il paese preselezionato per la spedizione non è nell'elenco dei paesi. "
                                                   "Sceglierne uno nelle ") + kDialog + QLatin1Char('.'));
    const Value zone = country.value(QStringLiteral("zona"));
    if (!zone.isNumber())
        throw CheckoutSettingsError(QStringLiteral("Il paese preselezionato per la spedizione (")
                                    + country.value(QStringLiteral("paese")).toString()
                                    + QStringLiteral(") non ha una zona. Assegnargliela nelle ") + kDialog + QLatin1Char('.'));
    return zone.toInt();
}

} // namespace

// Keeps the QString next to the UTF-8 text of what(), so message() returns the Italian text
// without converting it back.
CheckoutSettingsError::CheckoutSettingsError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

Recordset openPagamento(const Database& db, const QString& lingua)
{
    // The query of the language view comes from SelectLingua; callers read the record the
    // recordset is positioned on after opening.
    Recordset rs = Recordset::open(db, SelectLingua(QStringLiteral("pagamento"), lingua), RecordsetType::Snapshot);
    if (rs.eof())
        throw CheckoutSettingsError(QStringLiteral("Mancano le impostazioni dei metodi di pagamento (tabella pagamento vuota). "
                                                   "Aprire le ") + kDialog + QStringLiteral(" e confermarle."));
    return rs;
}

Recordset openZone(const Database& db, int zone)
{
    Recordset rs = Recordset::open(db, zoneTable(zone), RecordsetType::Snapshot);
    if (rs.eof())
        throw CheckoutSettingsError(QStringLiteral("Mancano le spese di spedizione della zona %1 (tabella zona%1 vuota).").arg(zone));
    return rs;
}

QString emptyZoneValueMessage(int zone, int method, ZoneColumn column, int row)
{
    // Passes the grid position as {method, column, row} to zoneValueMessage, with "è vuoto" (is
    // empty) as the reason.
    return zoneValueMessage(zone, { method, column, row }, QStringLiteral("è vuoto"));
}

QString MakePaesi(const Database& db)
{
    QString out = QStringLiteral("<select size=|1| name=|LSStato| onChange=|SpedPaese()|>") + kCrLf;
    Recordset pay = openPagamento(db, QString());
    const Value preselected = pay.value(QStringLiteral("paesesel"));
    // With alfabetico set, the countries come sorted by name; otherwise the table is opened by
    // name and read in its stored order.
    Recordset countries = pay.value(QStringLiteral("alfabetico")).toBool()
        ? Recordset::open(db, QStringLiteral("SELECT * FROM paesi ORDER BY paese"), RecordsetType::Snapshot)
        : Recordset::open(db, QStringLiteral("paesi"), RecordsetType::Snapshot);
    for (; !countries.eof(); countries.moveNext()) {
        const Value id = countries.value(QStringLiteral("strID"));
        const Value zone = countries.value(QStringLiteral("zona"));
        out += QLatin1String("<option ");
        // Marked only when both IDs are non-null and equal as text, so with no preselected country
        // no option is selected.
        if (!id.isNull() && !preselected.isNull() && id.toString() == preselected.toString())
            out += QLatin1String("selected ");
        // The option value is the country's zone number; a country without a zone gets an empty
        // value rather than 0.
        out += QLatin1String("value =|") + (zone.isNull() ? QString() : QString::number(zone.toInt())) + QLatin1String("|>")
            + countries.value(QStringLiteral("paese")).toString() + QLatin1String("</option>") + kCrLf;
    }
    out += QLatin1String("</select>");
    out.replace(QLatin1Char('|'), QLatin1Char('"'));
    return out;
}

QString MakePagamenti(const Database& db, const QString& lingua)
{
    QString out = QStringLiteral("<select size=|1| name=|Pagamento| onChange=|SpedPaese()|>") + kCrLf;
    Recordset pay = openPagamento(db, lingua);
    const Value preselected = pay.value(QStringLiteral("selezionato"));
    // Methods are numbered 1..4. An inactive method gets no option, so the options follow the
    // active-method order that the shipping slots use.
    for (int k = 1; k <= 4; ++k) {
        if (!pay.value(QStringLiteral("attivo%1").arg(k)).toBool())
            continue;
        // Only a numeric selezionato can select an option; if the preselected method is inactive,
        // no option is marked.
        const bool selected = preselected.isNumber() && preselected.toInt() == k;
        out += (selected ? QLatin1String("<option selected>") : QLatin1String("<option>"))
            + pay.value(QStringLiteral("nome%1").arg(k)).toString() + QLatin1String("</option>") + kCrLf;
    }
    out += QLatin1String("</select>");
    out.replace(QLatin1Char('|'), QLatin1Char('"'));
    return out;
}

int MakeTipoSel(const Database& db)
{
    Recordset pay = openPagamento(db, QString());
    const Value selValue = pay.value(QStringLiteral("selezionato"));
    // Unlike MakePagamenti, a non-numeric selezionato is an error here, because the slot cannot be
    // derived without it.
    if (!selValue.isNumber())
        throw CheckoutSettingsError(QStringLiteral("Il metodo di pagamento preselezionato non è impostato. Sceglierlo nelle ")
                                    + kDialog + QLatin1Char('.'));
    const qint64 selected = selValue.toInt();
    // This is the position of the preselected method among the active ones, counted from 0:
    // selezionato minus one, less one for each inactive method up to and including it. For
    // example, selezionato 3 with method 2 inactive gives 3 - 1 - 1 = 1.
    qint64 n = selected - 1;
    for (qint64 i = 1; i <= std::min<qint64>(selected, 4); ++i)
        if (!pay.value(QStringLiteral("attivo%1").arg(i)).toBool())
            --n;
    n = std::max<qint64>(n, 0);
    // Slot + 1 = position * 8 + zone, so position 1 and zone 5 give 13, that is, slot 12.
    const qint64 r = n * 8 + preselectedZone(db, pay.value(QStringLiteral("paesesel")));
    // Any result outside the 32 slots falls back to 1. For example, selezionato 5 with all methods
    // active gives 4 * 8 + zone.
    return r < 1 || r > 32 ? 1 : int(r);
}

QString JavaValuta(const ShopState& shop, const SettingsRecord& generale)
{
    // The flag text carries a leading space and its semicolon, for example " 1;".
    const auto flag = [](bool on) { return on ? QStringLiteral(" 1;") : QStringLiteral(" 0;"); };
    const auto suffix = [](int i) { return i == 0 ? QString() : QString::number(i); };
    QStringList amounts, factors;
    // Index 0 reads importo and scimp, and 1..9 read importo1..importo9 and scimp1..scimp9. Each
    // discount percentage is written as the factor that multiplies the amount, so scimp 15 gives
    // 0.85.
    for (int i = 0; i <= 9; ++i) {
        amounts << Str(generale.number(QStringLiteral("importo") + suffix(i)));
        factors << Str((100 - generale.number(QStringLiteral("scimp") + suffix(i), true)) / 100);
    }
    QString out;
    out += QLatin1String("var valuta=\"") + jsString(shop.SimboloValuta1) + QLatin1String("\";") + kCrLf;
    out += QLatin1String("var valuta2=\"") + jsString(shop.SimboloValuta2) + QLatin1String("\";") + kCrLf;
    // A zero exchange rate is written as 1, and SecVal is 1 only when the rate is positive and
    // usa_cambio is set.
    out += QLatin1String("var exch=") + Str(shop.CambioValuta == 0 ? 1.0 : shop.CambioValuta) + QLatin1Char(';') + kCrLf;
    out += QLatin1String("var SecVal=") + flag(shop.CambioValuta > 0 && generale.yes(QStringLiteral("usa_cambio"))) + kCrLf;
    out += QLatin1String("var sepmigl=\"") + jsString(shop.SeparatoreMigliaia) + QLatin1String("\";") + kCrLf;
    out += QLatin1String("var sepdec=\"") + jsString(shop.SeparatoreDecimali) + QLatin1String("\";") + kCrLf;
    // Decimals show unless the format is exactly "0"; any other value, including an empty one,
    // gives 1.
    out += QLatin1String("var PutDec=") + flag(shop.FormatoDecimali1 != QLatin1String("0")) + kCrLf;
    out += QLatin1String("var PutDec2=") + flag(shop.FormatoDecimali2 != QLatin1String("0")) + kCrLf;
    out += QLatin1String("var scimp = new Array(") + amounts.join(QLatin1Char(',')) + QLatin1String(");") + kCrLf;
    out += QLatin1String("var scperc = new Array(") + factors.join(QLatin1Char(',')) + QLatin1String(");") + kCrLf;
    return out;
}

} // namespace mx
