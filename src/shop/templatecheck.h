#pragma once
// The shop's template: the page models of its folder, which fill the page-model list of the
// main window, and the choice of another template through the template chooser.
#include "shop/shopstore.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace mx {

class DataSource;
struct ShopState;

// Shows the template chooser with the current template name; returns the chosen name, or ""
// when the user cancelled.
using TemplateChooser = std::function<QString(const QString& current)>;
// Replaces the entries of the page-model list (cboTemplate).
using ModelListSetter = std::function<void(const QStringList& models)>;

// The entries of the page-model list for the template folder (relative to the program
// folder): every "modello*.htm" of it, without ".htm" and cut to 50 characters.
QStringList CaricaModelli(const QString& programFolder, const QString& cartellaTemplate);

// Lets the user choose the shop's template, starting from generale.template of dataGenerale's
// current record. On a choice the name is stored in that record, CartellaTemplate follows it
// and the page-model list is filled from the new template; returns true. Returns false when
// the chooser was cancelled (nothing changes). A failure to store the name is ignored.
bool VerificaTemplate(ShopState& state, const QString& programFolder, DataSource& dataGenerale,
                      const TemplateChooser& choose, const ModelListSetter& setModels);

// The shop store's template hooks working through the two procedures above.
TemplateHooks templateHooks(ShopState& state, const QString& programFolder, DataSource& dataGenerale,
                            TemplateChooser choose, ModelListSetter setModels);

} // namespace mx
