#pragma once
// The structure of the catalogue: departments inserted after, before or under the selected one
// and deleted with their products, products inserted after or before the selected one, a
// product or department moved one place among its siblings, and a product shown from
// elsewhere. The command buttons, the clipboard paste and the catalogue imports call these
// procedures; nothing here is a widget. They work on the window's department, sibling and
// product data sources and reach the tree and the tabs through VistaCatalogo.
//
// Numbering: siblings and the products of a department are ordered by ordinamento, which need
// only increase. An insert takes the current number + 1 (after) or - 1 (before) and shifts the
// following rows up one by one only when no gap is left; each shift is one UPDATE.
//
// Transactions: every insert, delete and move writes in one transaction (the renumbering and
// the new row together), or joins the transaction already open (a paste or an import may wrap
// many). A failure writes nothing of the command and leaves the data sources and the tree as
// they were; it reaches the caller as DbError (an insert clears SpostamentoInCorso on every
// way out). The caller says so: the main window's commands show a message.
//
// On return from an insert the new department or product is the current record of dataCategorie
// or dataArticoli (the product list is bound to the selected department's products first), so
// a paste or an import fills its other columns there.
#include "platform/db/value.h"
#include "shop/shopwindow.h"

#include <QString>

namespace mx {

class DataSource;
struct ShopState;

// The order of departments (the tree, the department and sibling lists) and of the products of
// a department; equal numbers keep the order of the shop load's numbering.
inline const QString kOrdineReparti = QStringLiteral("livello, ordinamento, contatore, ID");
inline const QString kOrdineArticoli = QStringLiteral("ordinamento, ID");

// What the procedures need of the window that shows the catalogue. The main window is one; an
// import without widgets gives its own (a tree refresh that waits for its end, for one).
class VistaCatalogo {
public:
    virtual ~VistaCatalogo() = default;
    // dataArticoli, dataCategorie, dataFratelli.
    virtual DataSource& dataSource(ShopData which) = 0;
    // Rebuilds the department tree from categorie; database errors reach the caller.
    virtual void RiempiAlbero(bool reload) = 0;
    // Shows TotaleArticoli and ArticoliReparto.
    virtual void AggiornaTotaleArticoli() = 0;
    // The first page model of the shop's template (the first entry of cboTemplate); "" when
    // there is none.
    virtual QString primoModello() const = 0;
    // Selects the tree's node of key ("###" the root) and makes it visible.
    virtual void selezionaNodo(const QString& key) = 0;
    // Lays the tab out for the selection.
    virtual void CambiaScheda() = 0;
    // Selects the tab of tabKey ("kArticoli").
    virtual void selezionaScheda(const QString& tabKey) = 0;
};

// The record sources of the product list (the products of department key) and of the sibling
// list (the departments under parent; under the root also those without a parent; "#" gives an
// empty list), in the editing language and the orders above. Only set: the caller refreshes.
void impostaArticoliReparto(DataSource& articoli, const ShopState& state, const QString& key);
void impostaFratelli(DataSource& fratelli, const ShopState& state, const QString& parent);

// A new department's key: "cat" and its counter with at least three digits (cat007, cat1234).
QString chiaveReparto(qint64 contatore);
// A department key as the tree reads it: Null is the root, "###".
QString chiaveNodo(const Value& key);

// --- Departments ---------------------------------------------------------------------------
// Insert a sibling "Nuovo Reparto" after / before the selected department (commands 14, 15);
// nothing without a selected department.
void InserisciRepartoDopo(ShopState& state, VistaCatalogo& vista);
void InserisciRepartoPrima(ShopState& state, VistaCatalogo& vista);
// Creates the sibling of the selected department with ordinamento n and shows it (the two
// procedures above, after their renumbering).
void CreaReparto(ShopState& state, VistaCatalogo& vista, qint64 ordinamento);
// Inserts "Nuovo Reparto" as the last child of the selected department (whose hafigli becomes
// True), or as the last top-level department when none is selected (command 20).
void InserisciSottoreparto(ShopState& state, VistaCatalogo& vista);
// Deletes the selected department with its products (command 13, after the dispatcher's
// checks). Refused with a warning when it is the shop's only department. Afterwards the parent
// is selected (its hafigli False when it has no other child), or the root.
void EliminaReparto(ShopState& state, VistaCatalogo& vista);

// --- Products and moves --------------------------------------------------------------------
// Insert an empty product after / before the selected one (commands 3, 2); with no product
// selected, after the last / before the first. Nothing without a selected department.
void InserisciArticoloDopo(ShopState& state, VistaCatalogo& vista);
void InserisciArticoloPrima(ShopState& state, VistaCatalogo& vista);
// Creates a product of the selected department with ordinamento n and shows it.
void CreaArticolo(ShopState& state, VistaCatalogo& vista, qint64 ordinamento);

// Moves the selected product (tipo 0) or department (tipo 1) one place up (direzione -1) or
// down (1) among its siblings: the two rows exchange their ordinamento. The moved row stays
// current; a department's tree is rebuilt and its node selected. The dispatcher sets
// SpostamentoInCorso around it.
void SpostaElemento(ShopState& state, VistaCatalogo& vista, int tipo, int direzione);

// Selects the product's department and the product and shows the products tab. A product ID
// that no longer exists (or whose department is gone) changes nothing; false then.
bool MostraArticolo(ShopState& state, VistaCatalogo& vista, qint64 id);

} // namespace mx
