#pragma once
// The Gestix catalogue import: the categories and products of a Gestix database become
// departments and products of the open shop. One engine serves the four editions' procedures
// (ImportaGX2, ImportaGX2Multi, ImportaGX3, ImportaGX3Multi), set by the family (the options'
// layout, the price sources, the visibility filter) and the company mode (the database the
// settings name is the company register, and the user chooses the company).
//
// A run:
//  1. writes the options into gx.ini / gx3.ini of the shop folder (atomically; a failure is
//     ignored), then decodes them (gxopzioni.h);
//  2. with the backup option, closes the shop, copies its database to the next catalog.NNN
//     and reloads it (ShopStore::conNegozioChiuso); tells the copy's name, or asks whether to
//     import without one (No ends the run);
//  3. finds the Gestix database through the edition's settings ("Gestix non è stato trovato"
//     when there is none: for a single-company edition also when the path names no file) and,
//     in company mode, lets the user choose the company (a cancel ends silently; a company
//     missing from Nomi ends with "Non è stato possibile importare i dati");
//  4. in one transaction, imports the categories (new keys "qgx" + Id only; each new
//     department right after the one inserted before it, the first after the department
//     current in the main window, or at the top level when none is) and then the products
//     (filtered by their visibility flag; skipped when their department "qgx" + IdCategoria
//     does not exist or IdCategoria is empty; added at the end of their department's list when
//     their code is new; with the update option, every shop product with the code, found
//     without regard to case, gets the Gestix code, title and prices), the titles in the
//     editing language; the progress window advances once per record;
//  5. ends with "Importazione completata"; the main window shows the result.
// Any error of step 4 (the database cannot be read, a table or field it lacks, a value the
// shop cannot hold) rolls everything back and ends with "Non è stato possibile importare i
// dati". The main window is visible again on every way out.
#include "import/gxopzioni.h"
#include "import/gxprogresso.h"

#include <QString>
#include <optional>

namespace mx {

class ShopStore;
struct ShopState;

// What the import needs of the main window. Its own data sources and tree are not driven
// record by record: the import works through a view of its own and hands over its result.
class FinestraImportazioneGX {
public:
    virtual ~FinestraImportazioneGX() = default;
    // Saves what the window's panels hold; false when it cannot be saved.
    virtual bool salvaModifiche() = 0;
    // The key of the window's current department; none when no department is current (the
    // root is selected).
    virtual std::optional<QString> repartoCorrente() = 0;
    // The first page model of the shop's template: the template of new departments.
    virtual QString primoModello() = 0;
    // Reads the catalogue again (the departments and their tree, the product counters), makes
    // reparto the current department (none: the root) and reads its products again.
    virtual void mostraRisultato(const std::optional<QString>& reparto) = 0;
};

struct AmbienteGX {
    ShopState& state;
    ShopStore* store; // closes and reloads the shop for the backup (none: no backup possible)
    FinestraImportazioneGX& finestra;
    ProgressoGX& progresso;
};

// One run for an edition with the options string of its options dialog.
void importaGX(const EdizioneGX& edizione, const QString& opzioni, AmbienteGX& ambiente);

// The procedures by their names: the single-company ones take the edition's application name.
void ImportaGX3Multi(const QString& opzioni, AmbienteGX& ambiente);
void ImportaGX3(const QString& opzioni, const QString& applicazione, AmbienteGX& ambiente);
void ImportaGX2Multi(const QString& opzioni, AmbienteGX& ambiente);
void ImportaGX2(const QString& opzioni, const QString& applicazione, AmbienteGX& ambiente);

} // namespace mx
