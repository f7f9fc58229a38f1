#pragma once
// The export of the open shop for the sibling client program Ultrion Desk (which lies outside
// this system): a copy of the shop into an empty folder of the user's choice, built on the
// program's empty shop and carrying the shop's database, pictures, scripts, databases of its
// db folder, custom tags and publishing files, and on request its template and language
// modules. Headless but for its dialogs, which the caller hands in: the folder browser, the
// options dialog frmEsporta and the branding window frmStoPlogo.
//
// The exported catalog.mdb is this program's own database file. It reaches the export folder
// under a temporary name and is renamed into place only when whole; when the reset of the work
// folders is chosen, they are emptied in that copy, never in the open shop's record.
#include <QString>
#include <functional>

namespace mx {

struct ShopState;

// What frmEsporta offers besides its fixed options.
struct EsportaLayout {
    bool script = false;  // "Esporta gli script:" with the scripts list
    bool tag = false;     // the two custom-tag options (the program holds personal.tag)
    QString listaScript;  // the scripts list, each name followed by CR LF
};

struct EsportaHooks {
    // BrowseFolder(main window, title, no start folder): the folder, "" when cancelled.
    std::function<QString(const QString& title)> scegliCartella;
    // frmEsporta laid out as given: its reply ("OK" and the letters T L S R P; "" cancelled).
    std::function<QString(const EsportaLayout&)> opzioni;
    // frmStoPlogo with the export folder as its input.
    std::function<void(const QString& folder)> personalizza;
    // The main window's work-folder boxes txtSetting 0 (site) and 1 (scripts).
    std::function<QString(int index)> txtSetting;
    std::function<void(int index, const QString& text)> setTxtSetting;
    // Repaints the main window before the copies begin.
    std::function<void()> ridisegna;
    // Runs the action with the shop closed and reloads it afterwards
    // (ShopStore::conNegozioChiuso).
    std::function<void(const std::function<void()>& action)> conNegozioChiuso;
};

// The export, from the File menu entry "Esp&orta negozio per Ultrion Desk".
void EsportaNegozio(ShopState& state, const QString& programFolder, const EsportaHooks& hooks);

// The names of the ordinary files *.php, then *.js, directly in codeFolder, in listing order,
// each preceded by prefix and followed by CR LF.
QString listaScript(const QString& codeFolder, const QString& prefix = QString());

// The closing summary of an export into folder with the reply, whether the export holds
// shoptag.tag, and the list of the exported scripts ("" when none stayed).
QString riepilogoEsportazione(const QString& folder, const QString& reply, bool shoptag, const QString& scripts);

} // namespace mx
