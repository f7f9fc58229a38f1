/*
 * Connects the shop export to the main window. esportaHooks fills each hook of EsportaHooks with
 * the window's dialogs, work-folder boxes and shop store, and comandoEsportaNegozio runs
 * EsportaNegozio with them.
 */
#include "mainwindow/ui/esporta_ui.h"

#include "mainwindow/ui/frmmain.h"
#include "platform/ui/windowservices.h"
#include "publish/ui/frmesporta.h"
#include "publish/ui/frmstoplogo.h"
#include "shop/shopstate.h"

#include <QLineEdit>

namespace mx {

EsportaHooks esportaHooks(frmMain& w)
{
    // Looks up txtSetting_<index> by object name on each call. txtSetting reads the box directly,
    // while setTxtSetting goes through the window.
    const auto box = [&w](int index) { return w.findChild<QLineEdit*>(QStringLiteral("txtSetting_%1").arg(index)); };
    EsportaHooks hooks;
    // The chooser starts in the shop's folder (the user's home when none is open).
    hooks.scegliCartella = [&w](const QString& title) { return BrowseFolder(&w, title, w.state().CartellaNegozio); };
    // The dialog is laid out from layout before it is shown, and its tag is the answer.
    hooks.opzioni = [&w](const EsportaLayout& layout) {
        frmEsporta dialog(&w);
        QObject::connect(&dialog, &frmEsporta::guida, &w, &frmMain::MostraGuida);
        dialog.disponi(layout);
        dialog.exec();
        return dialog.tag();
    };
    hooks.personalizza = [&w](const QString& folder) {
        frmStoPlogo branding(w.programFolder(), folder, &w);
        branding.exec();
    };
    hooks.txtSetting = [box](int index) { return box(index)->text(); };
    hooks.setTxtSetting = [&w](int index, const QString& text) { w.setTxtSetting(index, text); };
    hooks.ridisegna = [&w] { w.repaint(); };
    // The action runs through the shop store's closed-shop hand-over rather than being called
    // directly.
    hooks.conNegozioChiuso = [&w](const std::function<void()>& action) { w.store().conNegozioChiuso(action); };
    return hooks;
}

void comandoEsportaNegozio(frmMain& w) { EsportaNegozio(w.state(), w.programFolder(), esportaHooks(w)); }

} // namespace mx
