/*
 * Loads and saves one payment method's settings folder according to its table row. caricaConf
 * reads conf.ini and sorts each entry into skipped, own or kept lines. salvaConf first fills every
 * output template in memory, then writes conf.ini, the description and the script pages in that
 * order, stopping at the first failure with a message. fillItems builds the placeholder list for
 * one template, and salvaConf calls it once per output.
 */
#include "commerce/gatewaysettings.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/textfile.h"

#include <optional>

namespace mx {

namespace {

QString codeFolder(const QString& shopFolder, const GatewayFamily& g)
{
    return joinPath(joinPath(shopFolder, QStringLiteral("code")), g.folder);
}

QString reason()
{
    const QString r = fs::lastError();
    // Wraps the platform's last error as " (text)", or gives nothing when the error is empty, so
    // the messages read correctly either way.
    return r.isEmpty() ? QString() : QStringLiteral(" (") + r + QLatin1Char(')');
}

QString writeFailure(const QString& path)
{
    return QStringLiteral("Impossibile scrivere il file \"") + path + QLatin1Char('"') + reason()
        + QStringLiteral(": il file precedente resta invariato.");
}

struct Output {
    QString templatePath;
    QString outputPath;
    std::optional<QString> text; // nullopt: the template could not be read
    bool html;
};

} // namespace

QString GatewayLoad::message() const
{
    if (state != ConfFile::State::Unreadable)
        return QString();
    return QStringLiteral("Impossibile leggere il file \"") + path
        + QStringLiteral("\". La finestra mostra i valori iniziali e non salverà le impostazioni finché il file non "
                         "sarà leggibile.");
}

GatewayLoad caricaConf(const QString& shopFolder, const GatewayFamily& g)
{
    GatewayLoad load;
    load.path = joinPath(codeFolder(shopFolder, g), QStringLiteral("conf.ini"));
    const ConfFile conf = readConf(load.path);
    load.state = conf.state;
    for (const ConfEntry& e : conf.entries) {
        // Skipped keys are tested first, so a key listed as both own and skipped, such as "val" in
        // several rows, is neither loaded nor kept.
        if (g.skipped.contains(e.key))
            continue;
        if (g.ownKeys.contains(e.key))
            load.own.append(e);
        else
            load.altreRighe += confLine(e.key, e.value);
    }
    return load;
}

QList<FillItem> fillItems(const GatewayFamily& g, const GatewaySave& s, bool description)
{
    QList<FillItem> items;
    for (const QString& name : description ? g.descPlaceholders : g.scriptPlaceholders) {
        if (description && g.secrets.contains(name))
            continue;
        QString value;
        // An explicit value wins. Otherwise the last own entry with that key is used, and a name
        // found in neither place is filled with an empty string.
        if (s.values.contains(name)) {
            value = s.values.value(name);
        } else {
            for (const ConfEntry& e : s.own)
                if (e.key == name)
                    value = e.value;
        }
        // asIs text goes in unchanged, but value still holds the raw value, because ElaboraPG's
        // guard tests that.
        const QString inserted = s.asIs.contains(name)
            ? s.asIs.value(name)
            : fillForm(value, description ? FillForm::Attribute : FillForm::PhpString);
        items.append({QLatin1Char('#') + name, value, inserted});
    }
    return items;
}

SaveOutcome salvaConf(const QString& shopFolder, const GatewayFamily& g, const GatewaySave& s)
{
    SaveOutcome out;
    const QString folder = codeFolder(shopFolder, g);
    if (!folderExists(folder)) {
        out.messages.append(QStringLiteral("La cartella \"") + folder
                            + QStringLiteral("\" del sistema di pagamento non esiste: le impostazioni non sono state "
                                             "salvate."));
        return out;
    }

    // Every output is filled before anything is written: a fill stopped at its bound writes
    // nothing.
    QList<Output> outputs;
    const QString description = s.description.isEmpty() ? g.description : s.description;
    // The description always comes first and is written beside the folder as <folder>.xpg, not
    // inside it. Each script follows; an explicitly given empty scripts list leaves only the
    // description.
    outputs.append({joinPath(folder, description), folder + QStringLiteral(".xpg"), std::nullopt, true});
    for (const QString& script : s.scriptsGiven ? s.scripts : g.scripts)
        outputs.append({joinPath(folder, script + QStringLiteral(".new")), joinPath(folder, script + QStringLiteral(".php")),
                        std::nullopt, false});
    for (Output& o : outputs) {
        const std::optional<QString> text = readTextFile(o.templatePath);
        // An unreadable template is not reported yet. Its text stays nullopt, and the write loop
        // reports it after conf.ini has been saved.
        if (!text)
            break; // this output and the later ones stay as they are
        o.text = ElaboraPG(*text, fillItems(g, s, o.html));
        if (!o.text) {
            out.messages.append(QStringLiteral("La sostituzione dei valori nel modello \"") + o.templatePath
                                + QStringLiteral("\" produce un testo troppo lungo: nessun file è stato scritto."));
            return out;
        }
    }

    const QString confPath = joinPath(folder, QStringLiteral("conf.ini"));
    // conf.ini is written before any generated file, so confSaved true means the settings are
    // stored even when a later output fails.
    if (!writeFileAtomic(confPath, toCp1252(confText(s.altreRighe, s.own)))) {
        out.messages.append(QStringLiteral("Impossibile scrivere il file \"") + confPath + QLatin1Char('"') + reason()
                            + QStringLiteral(": le impostazioni non sono state salvate."));
        return out;
    }
    out.confSaved = true;
    for (const Output& o : outputs) {
        if (!o.text) {
            out.messages.append(QStringLiteral("Impossibile leggere il modello \"") + o.templatePath
                                + QStringLiteral("\": il file \"") + o.outputPath
                                + QStringLiteral("\" e i successivi non sono stati aggiornati."));
            return out;
        }
        const QByteArray bytes = o.html ? toCp1252Html(*o.text) : toCp1252(*o.text);
        if (!writeFileAtomic(o.outputPath, bytes)) {
            out.messages.append(writeFailure(o.outputPath));
            return out;
        }
    }
    out.complete = true;
    return out;
}

} // namespace mx
