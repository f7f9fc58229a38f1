#pragma once
// The catalogue's clipboard: products and one department copied into the shop database's
// tables cliparticoli and clipcategorie (so a copy outlives a close of the shop) and pasted
// back as new rows. A paste makes its rows as the inserts do (keys, department link, order
// numbers and inelenco come from there) and then takes every other column from the copy.
//
// Columns never copied nor pasted, compared in lower case: for products id, catid, inelenco
// and ordinamento; for departments id, pagina, genitore, hafigli, livello, contatore and
// ordinamento.
//
// Transactions: a copy, and a paste of products or of a department with its products, is one
// transaction; a failure writes nothing (the clipboard or the catalogue stays as it was, the
// data sources and the tree show it so) and reaches the caller as DbError. A paste of n
// products reads the product list once, at the end; its order numbers are those of n
// successive InserisciArticoloDopo calls.
#include <QString>

namespace mx
{

struct ShopState;
class VistaCatalogo;

// What the clipboard needs of the main window besides the catalogue's view.
class VistaAppunti
{
public:
    virtual ~VistaAppunti() = default;
    // The availability of a context key: "incolla articolo", "incolla categoria".
    virtual void AggiornaComandi(const QString& key, bool enabled) = 0;
    // The hourglass pointer on the main window (on) or the normal one.
    virtual void clessidra(bool on) = 0;
};

// The current product of dataArticoli into cliparticoli (command 5); nothing without one.
void CopiaArticolo(ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti);
// All products of the current department into cliparticoli, in their order; nothing when it
// has none.
void CopiaArticoliReparto(ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti);
// The current department into clipcategorie (command 12), after asking whether its products
// go too (not for an empty department); nothing with the root selected.
void CopiaReparto(ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti);
// The products of cliparticoli after the selected product of the selected department
// (command 6), the last pasted one current afterwards.
void IncollaArticoli(ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti);
// The department of clipcategorie as a new department (command 11): a top-level one with the
// root selected, else just before the selected one; with its products when it was copied
// with them. Asks about the products before the department is made.
void IncollaReparto(ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti);
// After a shop was opened: pasting products is available when cliparticoli holds rows;
// pasting a department only after a department copy made since.
void AggiornaAppunti(ShopState& state, VistaAppunti& appunti);

} // namespace mx
