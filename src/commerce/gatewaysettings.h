#pragma once
// The load and save of a payment method's settings (CaricaConf, SalvaConf) after its row of the
// family table: conf.ini, the generated description and the PHP pages of its script templates.
#include "commerce/confini.h"
#include "commerce/gatewayfamily.h"
#include "commerce/placeholderfill.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace mx {

struct GatewayLoad {
    ConfFile::State state = ConfFile::State::Missing;
    QString path;        // conf.ini
    QString altreRighe;  // the kept lines, each key "=" value CR LF
    QList<ConfEntry> own; // the own keys' entries in file order (a later one overrides)
    // The message for an unreadable file, "" otherwise.
    QString message() const;
};
GatewayLoad caricaConf(const QString& shopFolder, const GatewayFamily& g);

struct GatewaySave {
    QString altreRighe;
    QList<ConfEntry> own;          // conf.ini's own lines, in save order
    QMap<QString, QString> values; // placeholder name -> raw value (the own keys' values unless given)
    QMap<QString, QString> asIs;   // placeholder name -> text inserted unchanged (fixed values, HTML)
    QString description;           // template, "" for the row's
    QStringList scripts;           // templates; the row's when scriptsGiven is false
    bool scriptsGiven = false;
};

struct SaveOutcome {
    bool confSaved = false; // false: nothing was written and the window stays open
    bool complete = false;  // every file of the save written
    QStringList messages;   // one per failure, naming the file
};
SaveOutcome salvaConf(const QString& shopFolder, const GatewayFamily& g, const GatewaySave& s);

// The fill items of one template. Secret keys are left out of a description; typed values are
// put in the template's form, those of asIs unchanged.
QList<FillItem> fillItems(const GatewayFamily& g, const GatewaySave& s, bool description);

} // namespace mx
