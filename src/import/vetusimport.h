#pragma once
// The import of a shop made with the Vetus editions into the open shop: its catalogue,
// shipping and payment tables and most of its general settings replace those of the open
// shop, its product options are converted to the values of dettagliop, and the files of its
// work folder replace those of the open shop's.
#include <QString>

namespace mx {

struct ShopState;

// What ImportaNegozioPrecedente returns.
enum : int {
    kImportato = -1,   // imported: the shop's database and work folder hold the source's data
    kNonImportato = 1, // nothing changed; the user has been told why
};

// Precondition: a shop is open (state.DatabaseNegozio).
//
// Imports the shop whose database is sourceCatalog (the source folder's catalog.mdb, an
// Access file of a Vetus edition) into the open shop of state (its DatabaseNegozio, its
// folder's work folder). The source is only read.
//
// Refused with a message (kNonImportato): a source that cannot be opened ("Impossibile
// importare a causa del seguente errore: " CR LF and the reason) and one whose generale.versione
// is not 200 to 299 ("Impossibile importare: la versione del database di origine non è
// supportata" CR LF and the reason the version could not be read, if any); this program's own
// shops (1000 to 1099) among them.
//
// The import is all or nothing. In one transaction of the shop database: the tables articoli,
// categorie, lingue, paesi, pagamento, zona1 to zona4 and opzioni are emptied and filled with
// the source's rows, column by column by name, keys kept (a row whose value a column cannot
// hold, or whose key is taken, is skipped; a source column the shop's table lacks, or a
// missing source table, fails the import); dettagliop is emptied and every used inline slot of
// the imported option groups becomes a dettagliop record, the slot emptied; every field of
// zona5 to zona8 is set to 0; the fields of generale are copied from the source except the
// Internet and server settings, versione, merchantid, estensione and template (which becomes
// ""), and the discounts by amount are reset (scimp takes the source's sconto). A field of
// generale that cannot be written keeps the shop's value. Before the commit the ordinary files
// of the source's work folder (no sub-folders, no hidden files) are copied into a new folder
// beside the shop's work folder; after it that folder takes the place of work, keeping what
// emptying work of its files would keep (sub-folders, hidden and read-only files). Any failure
// before the commit rolls everything back, removes the copy and tells the user ("Impossibile
// importare a causa del seguente errore: " CR LF and the reason): the shop is as it was.
int ImportaNegozioPrecedente(ShopState& state, const QString& sourceCatalog);

} // namespace mx
