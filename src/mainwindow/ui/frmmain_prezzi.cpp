// The bulk changes of the File, Department and Product menus (language replication,
// price-list replication and price variation) and the shipping and payment dialog, each run
// after the panels' pending edits are saved.
#include "catalogue/ui/frmreplica.h"
#include "catalogue/ui/frmreplicalistini.h"
#include "catalogue/ui/frmvariaprezzi.h"
#include "commerce/ui/frmspedizione.h"
#include "mainwindow/istantanee.h"
#include "mainwindow/ui/frmmain.h"
#include "platform/db/datasource.h"
#include "shop/shopstate.h"

#include <QTabBar>

namespace mx {

// The pending edits of the panels go to the database before a window reads or changes it.
void frmMain::salvaModifiche()
{
    for (ShopData which : { ShopData::Generale, ShopData::Categorie, ShopData::Articoli })
        dataSource(which).updateRecord();
}

void frmMain::mostraReplicaLingue()
{
    salvaModifiche();
    frmReplica dialog(m_state, [this](int lingua) { SetLingua(lingua); }, this);
    connect(&dialog, &frmReplica::guida, this, &frmMain::MostraGuida);
    dialog.exec();
}

void frmMain::mostraReplicaListini()
{
    salvaModifiche();
    // The sources show the new values, on the same department and product.
    frmReplicaListini dialog(*m_state.DatabaseNegozio, [this] { SetLingua(m_state.LinguaCorrente); }, this);
    dialog.exec();
}

void frmMain::mostraVariaPrezzi()
{
    salvaModifiche();
    DataSource& categorie = dataSource(ShopData::Categorie);
    const QString reparto = categorie.hasCurrentRecord() ? categorie.field(QStringLiteral("ID")).toString() : QString();
    const int listino = findChild<QTabBar*>(QStringLiteral("tabListino_0"))->currentIndex() + 1;
    frmVariaPrezzi dialog(*m_state.DatabaseNegozio, reparto, listino, [this] { SetLingua(m_state.LinguaCorrente); }, this);
    dialog.exec();
}

// "Spese di spedizione...": the dialog inside a snapshot of the tables it edits, so that Annulla
// undoes everything. The dialog reads and writes the open shop, so a load that did not finish
// is tried once more beside it (no unload of the window).
void frmMain::mostraSpedizione()
{
    salvaModifiche();
    SpedizioneHooks hooks;
    hooks.dialogo = [this]() -> std::unique_ptr<ShippingDialog> {
        auto dialog = std::make_unique<frmSpedizione>(m_state, dataSource(ShopData::Generale), this);
        connect(dialog.get(), &SettingsDialog::guida, this, &frmMain::MostraGuida);
        return dialog;
    };
    SpeseSpedizione(m_state, hooks);
}

} // namespace mx
