#pragma once
// The PHP settings block: the shop's price-display and discount settings as PHP assignments,
// made once per build and given unchanged to every page record (tag php_globals).
#include <QString>
#include <array>

namespace mx {

struct BuildContext;

// What the block is made of, as the settings record and the open-shop state hold it.
struct PhpSettingsInputs {
    bool vatIncluded = false;            // prices shown with VAT
    QString formatoDecimali1 = QStringLiteral("0"), formatoDecimali2 = QStringLiteral("0");
    int visSconto = 0;                   // check box values: 0, 1, 2 (grey)
    QString valuta1, valuta2;            // SimboloValuta1/2: trimmed symbol + one blank
    int usaCambio = 0;
    double cambio = 0;                   // CambioValuta
    QString notazione;                   // text of the notation box ("0" or "1")
    int regObbl = 0, regPrices = 0, subtitleInCart = 0, visOfferta = 0;
    QString badgeOfferta, badgeNovita;   // picture tags of mrcx_offerta.gif and mrcx_novita.gif
    float shopDiscount = 1.0f;           // shop discount factor
    std::array<QString, 10> scontoImporto; // texts of the ten amount-discount percentages
    std::array<QString, 10> sogliaImporto; // texts of the ten amount thresholds
};

// The block: up to thirteen lines, each ended by CR LF.
QString composePhpGlobals(const PhpSettingsInputs& in);

// The inputs of the running build, from what its set-up read.
PhpSettingsInputs phpSettingsInputs(const BuildContext& build);

} // namespace mx
