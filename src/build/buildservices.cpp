// The navigation and checkout operations the build calls. An operation whose service is not
// part of the program yet fails with a message naming it, so a build never passes it over.
#include "build/buildservices.h"

#include "build/buildsession.h"

namespace mx {

namespace {

// Throws BuildError with code 5 and a message naming the operation. Because it is [[noreturn]],
// each lambda below can declare a non-void return type without a return statement.
[[noreturn]] void unavailable(const char* name)
{
    throw BuildError(5, QStringLiteral("Funzione non disponibile: ") + QString::fromLatin1(name));
}

} // namespace

// Every entry except resetShippingCache throws through unavailable as soon as it is called. A
// build that reaches any of these operations therefore stops with an error naming it, rather than
// getting an empty text back.
BuildServices defaultBuildServices()
{
    BuildServices s;
    s.caricaClFile = [](BuildSession&) -> QStringList { unavailable("CaricaClFile"); };
    s.caricaVetFile = [](BuildSession&) -> QString { unavailable("CaricaVetFile"); };
    s.catEsploraXML = [](BuildSession&) -> QString { unavailable("CatEsploraXML"); };
    s.htmlColor = [](unsigned) -> QString { unavailable("HTMLColor"); };
    s.creaTagImg = [](BuildSession&, const QString&) -> QString { unavailable("CreaTagImg"); };
    s.creaNomeOpzione = [](BuildSession&, qint64) -> QString { unavailable("CreaNomeOpzione"); };
    s.inserisciOpzione = [](BuildSession&, qint64, const QString&) -> QString { unavailable("InserisciOpzione"); };
    s.makePaesi = [](BuildSession&) -> QString { unavailable("MakePaesi"); };
    s.makePagamenti = [](BuildSession&) -> QString { unavailable("MakePagamenti"); };
    s.makeTipoSel = [](BuildSession&) -> int { unavailable("MakeTipoSel"); };
    s.makeImporti = [](BuildSession&, float) -> ShippingTexts { unavailable("MakeImporti"); };
    s.makeImportiPeso = [](BuildSession&, float) -> WeightTexts { unavailable("MakeImportiPeso"); };
    s.javaValuta = [](BuildSession&) -> QString { unavailable("JavaValuta"); };
    s.makePerl = [](const QString&) -> QString { unavailable("MakePerl"); };
    s.creaMail = [](const QString&, bool) -> QString { unavailable("CreaMail"); };
    s.makeObbligatori = [](BuildSession&) -> QString { unavailable("MakeObbligatori"); };
    s.makeRedirect = [](BuildSession&) -> QString { unavailable("MakeRedirect"); };
    // This entry is the one that does nothing, so the set-up step that clears the shipping flags
    // runs without failing.
    s.resetShippingCache = [] {};
    return s;
}

} // namespace mx
