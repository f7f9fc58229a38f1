/*
 * Builds the hooks that CmdAggiornaSito calls on frmMain: a notice dialog, saving the open
 * records, comparing server access with the last build, the FTP options dialog and the publishing
 * window. Every hook captures the window by reference, so the hooks can only be used while the
 * window exists. Each dialog is modal, and where a hook returns an answer it is the dialog's tag.
 */
#include "mainwindow/ui/aggiornasito_ui.h"

#include "mainwindow/aggiornasito.h"
#include "mainwindow/ui/frmavviso.h"
#include "mainwindow/ui/frmmain.h"
#include "publish/publishrun.h"
#include "publish/ui/frmftp.h"
#include "publish/ui/frmimpostaftp.h"
#include "shop/shopstate.h"

namespace mx {

void comandoAggiornaSito(frmMain& w)
{
    AggiornaSitoHooks hooks;
    hooks.avviso = [&w] {
        frmAvviso avviso(&w);
        avviso.exec();
        return avviso.tag();
    };
    hooks.salvaModifiche = [&w] {
        // Saves the three sources in order and returns false at the first failure; a source
        // without a current record is skipped.
        for (ShopData which : { ShopData::Articoli, ShopData::Categorie, ShopData::Generale }) {
            DataSource& ds = w.dataSource(which);
            if (ds.hasCurrentRecord() && !ds.updateRecord())
                return false;
        }
        return true;
    };
    hooks.accessoServer = [&w] {
        return compareBuiltServerAccess(w.state().CartellaNegozio, w.dataSource(ShopData::Generale));
    };
    hooks.impostaFTP = [&w] {
        // in and folders are copied into the check closure, so the dialog can rerun the
        // partial-update check after these locals are gone.
        const PublishInputs in = publishInputs(w.state(), w.dataSource(ShopData::Generale));
        const ExportFolders folders{ in.shopFolder, in.siteFolder };
        frmImpostaFTP dialog(
            in.shopFolder, [in, folders] { return UpdParzialePossibile(folders, in.token, in.target(), true); }, &w);
        QObject::connect(&dialog, &frmImpostaFTP::guida, &w, &frmMain::MostraGuida);
        dialog.exec();
        return dialog.tag();
    };
    hooks.pubblica = [&w] {
        frmFTP window(publishInputs(w.state(), w.dataSource(ShopData::Generale)), &w);
        window.exec();
    };
    CmdAggiornaSito(w.state().CartellaNegozio, hooks);
}

} // namespace mx
