/*
 * Lists a template folder's page models and runs the template chooser, which stores a chosen name
 * in the settings record and the open-shop state; templateHooks wraps both as the closures the
 * shop store calls, bound to the given state and data source.
 */
#include "shop/templatecheck.h"

#include "platform/db/datasource.h"
#include "platform/files.h"
#include "shop/shopstate.h"

namespace mx {

QStringList CaricaModelli(const QString& programFolder, const QString& cartellaTemplate)
{
    QStringList models;
    for (const QString& name : listFiles(joinPath(programFolder, cartellaTemplate), QStringLiteral("modello*.htm")))
        models << name.left(name.size() - 4).left(50);
    return models;
}

bool VerificaTemplate(ShopState& state, const QString& programFolder, DataSource& dataGenerale,
                      const TemplateChooser& choose, const ModelListSetter& setModels)
{
    const QString tag = choose ? choose(dataGenerale.field(QStringLiteral("template")).toString()) : QString();
    if (tag.isEmpty())
        return false;
    // The settings record and its boxes are brought in step first (a refused edit is dropped).
    dataGenerale.SalvaRecord();
    if (dataGenerale.setField(QStringLiteral("template"), tag))
        dataGenerale.updateRecord();
    state.CartellaTemplate = QStringLiteral("template/") + tag;
    if (setModels)
        setModels(CaricaModelli(programFolder, state.CartellaTemplate));
    return true;
}

TemplateHooks templateHooks(ShopState& state, const QString& programFolder, DataSource& dataGenerale,
                            TemplateChooser choose, ModelListSetter setModels)
{
    TemplateHooks hooks;
    // state and dataGenerale are captured by reference, so they must outlive the hooks; the folder
    // and callbacks are copied in.
    hooks.CaricaModelli = [&state, programFolder, setModels] {
        if (setModels)
            setModels(CaricaModelli(programFolder, state.CartellaTemplate));
    };
    hooks.VerificaTemplate = [&state, programFolder, &dataGenerale, choose, setModels] {
        return VerificaTemplate(state, programFolder, dataGenerale, choose, setModels);
    };
    return hooks;
}

} // namespace mx
