/*
 * Writes the PHP global assignments for the shop's settings, one CRLF-ended line each, from a
 * PhpSettingsInputs value. phpSettingsInputs fills that value from the build context: the settings
 * record's checkboxes and controls, the shop state, and the badge image tags. composePhpGlobals
 * then turns those inputs into text with no further access to the build. The last two lines are
 * ten-value arrays, one entry per price list suffix.
 */
#include "sitebuild/phpsettings.h"

#include "platform/text.h"
#include "sitebuild/buildsession.h"
#include "sitebuild/buildsetup.h"
#include "generation/links.h"
#include "generation/textfuncs.h"
#include "platform/numbers.h"
#include "shop/shopstate.h"

namespace mx {

namespace {

QString line(const QString& text)
{
    return text + kCrLf;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// "name = array(a,b,...);" with the plain number texts of the ten values.
QString numberArray(const QString& opening, const std::array<float, 10>& values)
{
    QString text = opening;
    for (float v : values)
        text += StrSingle(v).trimmed() + QLatin1Char(',');
    // The chop drops the trailing comma. With ten values there is always one to drop, so the
    // opening text is never cut.
    text.chop(1);
    return line(text + QStringLiteral(");"));
}

// The typed value of a regional number text, when it is one.
std::optional<float> typedSingle(const QString& text)
{
    // Text that IsNumeric rejects, or that parseNumber cannot read, gives no value.
    if (!IsNumeric(text))
        return std::nullopt;
    const auto n = parseNumber(text);
    if (!n)
        return std::nullopt;
    return toSingle(*n);
}

} // namespace

QString composePhpGlobals(const PhpSettingsInputs& in)
{
    // Any format other than "0" gives two decimals, and the third array entry is fixed at 2.
    const QString d1 = in.formatoDecimali1 != QLatin1String("0") ? QStringLiteral("2") : QStringLiteral("0");
    const QString d2 = in.formatoDecimali2 != QLatin1String("0") ? QStringLiteral("2") : QStringLiteral("0");
    const QChar dq = QLatin1Char('"');
    QString s;
    s += line(QStringLiteral("$ivacompresa = ") + flag(in.vatIncluded) + QStringLiteral(";"));
    s += line(QStringLiteral("$visdec = array(") + d1 + QStringLiteral(",") + d2 + QStringLiteral(", 2);"));
    s += line(QStringLiteral("$vissconto = ") + flag(in.visSconto == 1) + QStringLiteral(";"));
    s += line(QStringLiteral("$valuta = array(") + dq + phpString(in.valuta1) + dq + QStringLiteral(",") + dq
              + phpString(in.valuta2) + dq + QStringLiteral(");"));
    // The exchange rate is written only when usa_cambio is checked, otherwise 0.
    if (in.usaCambio == 1)
        s += line(QStringLiteral("$cambio = ") + Str(in.cambio) + QStringLiteral(";"));
    else
        s += line(QStringLiteral("$cambio = 0;"));
    s += line(QStringLiteral("$notazione = ") + QString::number(qint64(Val(in.notazione))) + QStringLiteral(";"));
    s += line(QStringLiteral("$regobbl = ") + flag(in.regObbl == 1) + QStringLiteral(";"));
    // The regpr and subtitleincart lines appear only when their checkbox is 1; there is no line
    // for 0.
    if (in.regPrices == 1)
        s += line(QStringLiteral("$regpr = 1;"));
    if (in.subtitleInCart == 1)
        s += line(QStringLiteral("$subtitleincart = 1;"));
    // With the offer badge off, $visofferta is the empty string. The new-item badge is always
    // written.
    const QString offerta = in.visOfferta == 1 ? phpString(in.badgeOfferta) : QString();
    s += line(QStringLiteral("$visofferta = ") + dq + offerta + dq + QStringLiteral(";"));
    s += line(QStringLiteral("$visnovita = ") + dq + phpString(in.badgeNovita) + dq + QStringLiteral(";"));

    std::array<float, 10> perc{};
    std::array<float, 10> soglie{};
    for (size_t i = 0; i < 10; ++i) {
        perc[i] = in.shopDiscount;
        // A readable discount x scales the shop discount by (100 - x)/100. With x = 10 and a shop
        // discount of 1, the entry is 0.9. An unreadable text keeps the shop discount itself.
        if (const auto x = typedSingle(in.scontoImporto[i])) {
            const float step = (100.0f - *x) / 100.0f;
            perc[i] = step * in.shopDiscount;
        }
        // An unreadable threshold becomes 0.
        soglie[i] = typedSingle(in.sogliaImporto[i]).value_or(0.0f);
    }
    s += numberArray(QStringLiteral("$scontoperc = array("), perc);
    s += numberArray(QStringLiteral("$scontoimp = array("), soglie);
    return s;
}

PhpSettingsInputs phpSettingsInputs(const BuildContext& build)
{
    const ShopState& shop = *build.shop;
    const auto check = [&](const char* field) { return boundCheckValue(build.generale.field(QString::fromLatin1(field))); };
    const auto control = [&](const QString& field) { return boundControlText(build.generale.field(field)); };
    PhpSettingsInputs in;
    in.vatIncluded = build.settings.vatIncluded;
    in.formatoDecimali1 = shop.FormatoDecimali1;
    in.formatoDecimali2 = shop.FormatoDecimali2;
    in.visSconto = check("vis_sconto");
    in.valuta1 = shop.SimboloValuta1;
    in.valuta2 = shop.SimboloValuta2;
    in.usaCambio = check("usa_cambio");
    in.cambio = shop.CambioValuta;
    in.notazione = control(QStringLiteral("notazione"));
    in.regObbl = check("regobbl");
    in.regPrices = check("regprices");
    in.subtitleInCart = check("subtitleincart");
    in.visOfferta = check("vis_offerta");
    in.badgeOfferta = CreaTagImg(QStringLiteral("mrcx_offerta.gif"), build.programFolder, shop.CartellaTemplate);
    in.badgeNovita = CreaTagImg(QStringLiteral("mrcx_novita.gif"), build.programFolder, shop.CartellaTemplate);
    in.shopDiscount = build.settings.shopDiscount;
    const auto& lists = build.settings.suffissiListino;
    for (size_t i = 0; i < 10; ++i) {
        // The field names join "scimp" and "importo" with each of the ten price list suffixes, in
        // list order.
        in.scontoImporto[i] = control(QStringLiteral("scimp") + lists[i]);
        in.sogliaImporto[i] = control(QStringLiteral("importo") + lists[i]);
    }
    return in;
}

} // namespace mx
