#pragma once
// The shop store: loads the shop named by the open-shop state into the main window, opens a
// folder chosen by the user, creates a new shop from the program's empty one and closes the
// open shop. Closing reloads the main window's content through ShopWindow; the reload reads
// serverpath.net, so every change of shop goes through that file.
#include "platform/db/dberror.h"
#include "shop/compaction.h"

#include <QString>
#include <functional>

namespace mx {

struct ShopState;
class ShopWindow;

// The template check, which lives with the template chooser: CaricaModelli fills the page-model
// list from the template folder; VerificaTemplate lets the user choose a template and returns
// whether one with page models was chosen (it then sets CartellaTemplate and fills the list).
struct TemplateHooks {
    std::function<void()> CaricaModelli;
    std::function<bool()> VerificaTemplate;
};

class ShopStore {
public:
    ShopStore(ShopState& state, ShopWindow& window, QString programFolder, TemplateHooks templates = {});

    // The main window's load as far as the shop is concerned: takes the shop folder from
    // serverpath.net, offers another shop when it holds no catalog.mdb, runs CaricaNegozio and
    // hands the result to the window. Returns that result (0, 1 or 2).
    int CaricaFinestra();

    // Loads the shop of CartellaNegozio: 0 = not loaded, 1 = loaded, 2 = another shop was chosen
    // and has been loaded by a nested reload.
    int CaricaNegozio();

    // Validates folder (or lets the user choose one with "*") and makes it the current shop;
    // True when it was accepted (the window has then been reloaded for it).
    bool ApriNegozio(const QString& folder);

    // Creates a shop from the program's empty shop in a folder the user chooses, then opens it.
    void NuovoNegozio();

    // Clears the open-shop state, unloads the window's content and loads it again.
    void ChiudiNegozio();

    // The hand-over of the closed shop, for whatever needs the shop database closed (the
    // numbered backup, the Vetus import, the export, the outside import module): the window is
    // unloaded as program code unloads it (the shop database is closed and never compacted;
    // the open-shop state still names the shop), action runs, ChiudiNegozio reloads the shop
    // that serverpath.net names, and AvvioCompletato is set again so that the reloaded window
    // does not repeat its first activation. silent reloads as RicaricaSilenziosa does (no
    // template chooser). The shop is reloaded also when action throws; the exception then
    // goes on to the caller.
    void conNegozioChiuso(const std::function<void()>& action, bool silent = false);

    // The main window's activation: the first one ends the start-up (AvvioCompletato; the
    // window closes the splash), every one takes the page extension again. Returns whether this
    // was the first.
    bool AttivaFinestra();

    // The main window's unload: releases its content and closes the shop database; on a close
    // by the user (UscitaUtente) it then counts the close for the compaction.
    void ScaricaFinestra();

    // Hooks of the compaction run by a user's close (the notice window).
    void setCompactionHooks(CompactionHooks hooks) { m_compaction = std::move(hooks); }

private:
    void chiudiDatabase();
    // The load's handler of a database error: its message by kind (motivo in place of the one
    // of a damaged database, where the error says why better), then the offer of another shop.
    int gestisciErrore(DbErrorKind kind, const QString& motivo = {});
    // A shop whose catalog.mdb is an Access file, met by the load: -1 when the load goes on
    // (converted), otherwise the load's result.
    int caricaAccess(const QString& path);
    // The conversion of an Access shop folder, asked first: True when converted; False when
    // the user declined it or it failed (the folder is then as it was; a failure is shown), or
    // when catalog.mdb took its conversion but a companion not yet (said; the next opening
    // finishes it). Throws DbError(InUse) when another copy of the program holds the shop.
    bool convertiAccess(const QString& folder);
    // The message about a conversion that catalog.mdb took but a companion not yet.
    static QString conversioneIncompleta(const QString& motivo);
    // The message about a shop that another copy of the program holds.
    static QString negozioInUso();
    void riparaSolaLettura();
    void impostaCartelleLavoro();
    void verificaTemplate();

    ShopState& m_state;
    ShopWindow& m_window;
    QString m_program;
    TemplateHooks m_templates;
    CompactionHooks m_compaction;
};

} // namespace mx
