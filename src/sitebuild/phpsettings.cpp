#include "sitebuild/phpsettings.h"

#include "sitebuild/buildsession.h"
#include "generation/links.h"
#include "generation/textfuncs.h"
#include "platform/numbers.h"
#include "shop/shopstate.h"

namespace mx {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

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
    text.chop(1);
    return line(text + QStringLiteral(");"));
}

// The typed value of a regional number text, when it is one.
std::optional<float> typedSingle(const QString& text)
{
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
    const QString d1 = in.formatoDecimali1 != QLatin1String("0") ? QStringLiteral("2") : QStringLiteral("0");
    const QString d2 = in.formatoDecimali2 != QLatin1String("0") ? QStringLiteral("2") : QStringLiteral("0");
    const QChar dq = QLatin1Char('"');
    QString s;
    s += line(QStringLiteral("$ivacompresa = ") + flag(in.ivaCompresa) + QStringLiteral(";"));
    s += line(QStringLiteral("$visdec = array(") + d1 + QStringLiteral(",") + d2 + QStringLiteral(", 2);"));
    s += line(QStringLiteral("$vissconto = ") + flag(in.visSconto == 1) + QStringLiteral(";"));
    s += line(QStringLiteral("$valuta = array(") + dq + phpString(in.valuta1) + dq + QStringLiteral(",") + dq
              + phpString(in.valuta2) + dq + QStringLiteral(");"));
    if (in.usaCambio == 1)
        s += line(QStringLiteral("$cambio = ") + Str(in.cambio) + QStringLiteral(";"));
    else
        s += line(QStringLiteral("$cambio = 0;"));
    s += line(QStringLiteral("$notazione = ") + QString::number(qint64(Val(in.notazione))) + QStringLiteral(";"));
    s += line(QStringLiteral("$regobbl = ") + flag(in.regObbl == 1) + QStringLiteral(";"));
    if (in.regPrices == 1)
        s += line(QStringLiteral("$regpr = 1;"));
    if (in.subtitleInCart == 1)
        s += line(QStringLiteral("$subtitleincart = 1;"));
    const QString offerta = in.visOfferta == 1 ? phpString(in.badgeOfferta) : QString();
    s += line(QStringLiteral("$visofferta = ") + dq + offerta + dq + QStringLiteral(";"));
    s += line(QStringLiteral("$visnovita = ") + dq + phpString(in.badgeNovita) + dq + QStringLiteral(";"));

    std::array<float, 10> perc{};
    std::array<float, 10> soglie{};
    for (size_t i = 0; i < 10; ++i) {
        perc[i] = in.fattoreSconto;
        if (const auto x = typedSingle(in.scontoImporto[i])) {
            const float step = (100.0f - *x) / 100.0f;
            perc[i] = step * in.fattoreSconto;
        }
        soglie[i] = typedSingle(in.sogliaImporto[i]).value_or(0.0f);
    }
    s += numberArray(QStringLiteral("$scontoperc = array("), perc);
    s += numberArray(QStringLiteral("$scontoimp = array("), soglie);
    return s;
}

PhpSettingsInputs phpSettingsInputs(BuildSession& session)
{
    const ShopState& shop = session.shop();
    PhpSettingsInputs in;
    in.ivaCompresa = session.settings().ivaCompresa;
    in.formatoDecimali1 = shop.FormatoDecimali1;
    in.formatoDecimali2 = shop.FormatoDecimali2;
    in.visSconto = session.checkValue(QStringLiteral("vis_sconto"));
    in.valuta1 = shop.SimboloValuta1;
    in.valuta2 = shop.SimboloValuta2;
    in.usaCambio = session.checkValue(QStringLiteral("usa_cambio"));
    in.cambio = shop.CambioValuta;
    in.notazione = session.controlText(QStringLiteral("notazione"));
    in.regObbl = session.checkValue(QStringLiteral("regobbl"));
    in.regPrices = session.checkValue(QStringLiteral("regprices"));
    in.subtitleInCart = session.checkValue(QStringLiteral("subtitleincart"));
    in.visOfferta = session.checkValue(QStringLiteral("vis_offerta"));
    in.badgeOfferta = CreaTagImg(QStringLiteral("mrcx_offerta.gif"), session.programFolder(), shop.CartellaTemplate);
    in.badgeNovita = CreaTagImg(QStringLiteral("mrcx_novita.gif"), session.programFolder(), shop.CartellaTemplate);
    in.fattoreSconto = session.settings().fattoreSconto;
    const auto& lists = session.settings().suffissiListino;
    for (size_t i = 0; i < 10; ++i) {
        in.scontoImporto[i] = session.controlText(QStringLiteral("scimp") + lists[i]);
        in.sogliaImporto[i] = session.controlText(QStringLiteral("importo") + lists[i]);
    }
    return in;
}

} // namespace mx
