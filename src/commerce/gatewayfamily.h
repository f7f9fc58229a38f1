#pragma once
// The fifteen payment methods with settings of their own: one row per method, from which the
// settings windows load and save (code/<Folder>/conf.ini, code/<Folder>.xpg from a description
// template, PHP pages from script templates), and the fixed addresses of the gateways.
#include <QList>
#include <QString>
#include <QStringList>

namespace mx {

struct GatewayFamily {
    int index;              // the chooser's cmdConfigura index
    QString button;         // the chooser's caption
    QString window;         // the settings window's class name
    QString folder;         // code/<folder>
    QString caption;        // the settings window's caption
    QStringList ownKeys;    // written after the kept lines, in this order
    QStringList skipped;    // dropped at load: neither handed over nor kept
    QStringList descPlaceholders;   // names filled into the description, in this order
    QStringList scriptPlaceholders; // names filled into the script templates, in this order
    QString description;    // the description template ("form.xpg")
    QStringList scripts;    // script templates' base names, in fill order
    QStringList secrets;    // keys never filled into a description (it is published)
};

// The rows in chooser order (index 0..14).
const QList<GatewayFamily>& gatewayFamily();
// The row of a settings window's class name; nullptr when there is none.
const GatewayFamily* gatewayByWindow(const QString& window);

// The fixed addresses. The gateways' own hosts are stand-ins under the reserved ".example" domain.
namespace gatewayaddress {
extern const QString kBankpassProduzione, kBankpassProduzioneVecchio, kBankpassTest, kBankpassTestVecchio,
    kBankpassPrefissoTest;
extern const QString kTelepayTest, kTelepayProduzione; // Cartafacile and Telepay Light
extern const QString kSysPay;
} // namespace gatewayaddress

// The fixed values of the family.
inline const QString kJavaImporto = QStringLiteral("importo = Math.round(importo1 * 100);");

// Banca Sella's security modes (optMetodo index 0..2).
struct SellaMode {
    QString caption, phpDefault, php, script; // script "" for "Compatibile"
};
const QList<SellaMode>& sellaModes();
// The mode the kept lines (AltreRighe taken as one text) choose.
int sellaModeFrom(const QString& altreRighe);
// The three addresses of the answers for site address site: server-to-server, positive, negative.
struct SellaAddresses {
    QString s2s, ok, err;
};
SellaAddresses sellaAddresses(int mode, const QString& site);
// Whether the FTP host goes into txtIP: a dotted IPv4 address (four numbers 0..255).
bool sellaHostIsAddress(const QString& host);

} // namespace mx
