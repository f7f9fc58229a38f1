#pragma once
// The operations of the navigation and checkout services that the build calls while it
// prepares a language and fills the common page tags. The session holds one set; the default
// set (buildservices.cpp) calls the services' own functions. Tests may replace single entries.
#include <QString>
#include <QStringList>
#include <functional>

namespace mx {

class BuildSession;

// The four texts of the shipping tables (MakeImporti) and the two of the weight tables
// (MakeImportiPeso).
struct ShippingTexts {
    QString importi, permessi, iva, ivaSpese;
};
struct WeightTexts {
    QString importiPeso, tipoPeso;
};

struct BuildServices {
    // Navigation: menu snippets of mrcx_menu.ini (CaricaClFile), showcase snippet
    // (CaricaVetFile), XML department menu of the categories set (CatEsploraXML from the
    // root), colour number to "#RRGGBB" (HTMLColor), picture tag of a template picture
    // (CreaTagImg).
    std::function<QStringList(BuildSession&)> caricaClFile;
    std::function<QString(BuildSession&)> caricaVetFile;
    std::function<QString(BuildSession&)> catEsploraXML;
    std::function<QString(unsigned colour)> htmlColor;
    std::function<QString(BuildSession&, const QString& picture)> creaTagImg;
    // Option texts of a group in the language being built (CreaNomeOpzione, InserisciOpzione).
    std::function<QString(BuildSession&, qint64 group)> creaNomeOpzione;
    std::function<QString(BuildSession&, qint64 group, const QString& name)> inserisciOpzione;
    // Checkout scripts.
    std::function<QString(BuildSession&)> makePaesi;
    std::function<QString(BuildSession&)> makePagamenti;
    std::function<int(BuildSession&)> makeTipoSel;
    std::function<ShippingTexts(BuildSession&, float rate)> makeImporti;
    std::function<WeightTexts(BuildSession&, float rate)> makeImportiPeso;
    std::function<QString(BuildSession&)> javaValuta;
    std::function<QString(const QString&)> makePerl;
    std::function<QString(const QString& text, bool php)> creaMail;
    std::function<QString(BuildSession&)> makeObbligatori;
    std::function<QString(BuildSession&)> makeRedirect;
    // Clears the already-computed flags of the shipping tables (set-up step 10).
    std::function<void()> resetShippingCache;
};

// The services' own functions.
BuildServices defaultBuildServices();

} // namespace mx
